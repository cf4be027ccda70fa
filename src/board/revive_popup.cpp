/*
 * Shows a card over the board and then takes it away. build() makes a holder with the card inside
 * it, ready() stretches the holder over the visible screen and hides the card, and play() reveals
 * the card, animates it and ends the popup's life. The card is found by its node name each time,
 * so the names given in build() must match the lookups in box() and play().
 */
#include "src/board/revive_popup.h"

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/art/panel_art.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;

RevivePopup::RevivePopup() : Control("RevivePopup") {}

std::unique_ptr<RevivePopup> RevivePopup::build() {
  auto popup = std::make_unique<RevivePopup>();
  const Vec2 size = panel_art::REVIVE_CARD_SIZE;
  auto* box = screen_kit::picture(popup.get(), "Box", panel_art::REVIVE_CARD, {{}, size});
  // Centred in the holder whatever size the holder takes.
  screen_kit::place_centred(box, size);

  engine::TextStyle style = screen_kit::text_style(40, true, screen_kit::palette::kWhite);
  style.align = engine::TextAlign::Center;
  style.outline = engine::TextOutline{4, engine::Color(0.05, 0.35, 0.16)};
  style.shadow = engine::TextShadow{{0, 3}, engine::Color(0.02, 0.15, 0.05, 0.45)};
  // The text box keeps 130 units free on the left and 30 on the right, since 130 + (width - 160)
  // ends 30 short of the card's edge.
  screen_kit::label(box, "Label", "برگشتی! ادامه بده", {130, 14, size.x - 160, size.y - 46}, style);
  return popup;
}

Control* RevivePopup::box() const { return find_child_as<Control>("Box"); }

void RevivePopup::ready() {
  set_mouse_filter(engine::MouseFilter::Ignore);
  // Without a tree or a router the holder falls back to the design size at the origin.
  const engine::GuiRouter* router = tree() ? engine::GuiRouter::find(*tree()) : nullptr;
  const engine::Rect2 visible = router ? router->visible_rect() : engine::Rect2({}, engine::Viewport::kDesignSize);
  // The screen's origin whatever the parent: the parent's transform is undone.
  if (auto* parent = parent_item()) {
    set_position(parent->to_local(visible.position));
  } else {
    set_position(visible.position);
  }
  set_size(visible.size);
  if (auto* card = box()) card->hide();
}

engine::Task<void> RevivePopup::play(std::string text) {
  Control* card = box();
  if (!text.empty()) {
    if (auto* label = find_child_as<engine::Label>("Label")) label->set_text(text);
  }
  if (card) {
    // Scaled to nothing before it is shown, so the card does not flash at full size during the
    // frame that passes before the tween starts.
    card->set_scale({0, 0});
    card->show();
  }
  co_await engine::next_frame();
  // Looked up again because the card may have gone while the coroutine was suspended.
  if ((card = box())) {
    card->set_position(card->position() + Vec2(0, vertical_offset));
    // The pivot sits at the card's middle so that it grows and shrinks about its centre, not its
    // corner.
    card->set_pivot_offset(card->size() * 0.5);
    if (play_open_sound) {
      if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_open_sound();
    }
    auto tween = card->create_tween();
    tween->tween_property(engine::prop::scale(*card), Vec2(1, 1), open_seconds)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    tween->tween_interval(hold_seconds);
    tween->tween_property(engine::prop::scale(*card), Vec2(0, 0), close_seconds)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::In);
    co_await engine::wait_for(tween->finished);
  }
  // Reached even when there is no card, so a listener waiting for the signal is still released. It
  // is sent before the removal is queued.
  finished.emit();
  queue_free();
}

}  // namespace wobbin
