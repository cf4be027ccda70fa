#include "src/ui/toast.h"

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

namespace {

// Above the dialogs, below the busy overlay.
constexpr int kToastLayer = 105;
const engine::Rect2 kPill{70, 1060, 580, 96};

}  // namespace

Toast::Toast(std::string text) : CanvasLayer(NODE_NAME, kToastLayer), text_(std::move(text)) {}

Toast* Toast::show(engine::Node* parent, std::string text) {
  if (!parent) return nullptr;
  if (auto* shown = parent->find_child_as<Toast>(NODE_NAME, false)) {
    // Renamed, so the new one takes the name while this one is freed at the frame's end.
    shown->set_name(std::string(NODE_NAME) + "Gone");
    shown->queue_free();
  }
  return parent->make_child<Toast>(std::move(text));
}

void Toast::ready() {
  auto* root = make_child<engine::Control>("Root");
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  root->set_mouse_filter(engine::MouseFilter::Ignore);

  auto* pill = root->make_child<engine::Panel>("Pill");
  screen_kit::place_in_design(pill, kPill);
  engine::StyleBox face;
  face.bg_color = screen_kit::palette::kDeepInk.with_alpha(0.92);
  face.corner_radius = kPill.size.y / 2;
  face.border_width = 3;
  face.border_color = screen_kit::palette::kWhite.with_alpha(0.35);
  face.shadow_color = screen_kit::palette::kLabelShadow;
  face.shadow_offset = {0, 6};
  pill->set_style(face);
  pill->set_mouse_filter(engine::MouseFilter::Ignore);

  engine::TextStyle style = screen_kit::text_style(30, true, screen_kit::palette::kWhite);
  style.align = engine::TextAlign::Center;
  auto* label = screen_kit::label(pill, "Text", text_, {30, 0, kPill.size.x - 60, kPill.size.y}, style);
  label->set_autowrap(true);
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  // A note of more lines than the pill holds grows it upwards, its bottom edge kept.
  if (const double extra = label->text_size().y + 24 - kPill.size.y; extra > 0) {
    screen_kit::place_in_design(pill, {kPill.position - engine::Vec2{0, extra}, kPill.size + engine::Vec2{0, extra}});
    screen_kit::place(label, {30, 0, kPill.size.x - 60, kPill.size.y + extra});
  }

  pill->set_modulate(engine::Color(1, 1, 1, 0));
  start([](Toast* self, engine::Panel* pill) -> engine::Task<void> {
    auto in = self->create_tween();
    in->tween_property(engine::prop::opacity(*pill), 1.0, FADE_IN);
    co_await engine::wait_seconds(FADE_IN + HOLD);
    auto out = self->create_tween();
    out->tween_property(engine::prop::opacity(*pill), 0.0, FADE_OUT);
    co_await engine::wait_seconds(FADE_OUT);
    self->queue_free();
  }(this, pill));
}

}  // namespace wobbin
