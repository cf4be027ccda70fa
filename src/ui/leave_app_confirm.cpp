/*
 * Runs a modal yes-or-no dialog and returns the choice as the value of a coroutine. ask() makes
 * the dialog from its template, fills in the texts, adds it to the parent and waits; ready() wires
 * the named elements from build() and starts the opening animation. The buttons, a press on the
 * dimmed backdrop and the back key end in answer(), which accepts the first call, plays the
 * closing animation, emits decided and frees the dialog. ask() listens to decided and tree_exiting
 * through a signal of its own, so it resumes in either case.
 */
#include "src/ui/leave_app_confirm.h"

#include <memory>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/art/paint.h"
#include "src/art/ui_art.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"
#include "src/ui/ui_kit.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;

namespace {

constexpr int kDialogLayer = 100;
// The rectangles in build() are measured inside this size: the buttons span 52 to 292 and 308 to
// 548, leaving 52 on both sides of the 600.
const Vec2 kPanelSize{600, 430};

Sounds* sounds_of(engine::Node* n) { return singleton<Sounds>(n, SOUNDAUTOLOAD_NAME); }

engine::TextStyle text_style(double size, bool bold) {
  engine::TextStyle s = screen_kit::text_style(size, bold);
  s.align = engine::TextAlign::Center;
  return s;
}

void set_alpha(engine::CanvasItem* item, double a) {
  // Only the alpha changes; a tint already on the item stays.
  engine::Color m = item->modulate();
  m.a = a;
  item->set_modulate(m);
}

}  // namespace

LeaveAppConfirm::LeaveAppConfirm() : CanvasLayer("LeaveAppConfirm", kDialogLayer) {}

std::unique_ptr<LeaveAppConfirm> LeaveAppConfirm::build() {
  auto dialog = std::make_unique<LeaveAppConfirm>();
  auto& art = engine::TextureLibrary::shared();

  auto* root = dialog->make_child<Control>("Root");
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  auto* dim = root->make_child<engine::ColorRect>("Dim", engine::Color(0.05, 0.02, 0.15, 0.62));
  dim->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);

  auto* panel = root->make_child<engine::TextureRect>("Panel", art.get(ui_art::DIALOG_PANEL));
  screen_kit::place_centred(panel, kPanelSize);

  screen_kit::label(panel, "Title", "", {50, 44, 500, 60}, text_style(40, true));

  auto* message = panel->make_child<engine::Label>("Message");
  engine::TextStyle body = text_style(30, false);
  body.line_spacing = 6;
  message->set_style(body);
  message->set_autowrap(true);
  message->set_position({60, 116});
  message->set_size({480, 160});
  message->set_vertical_alignment(engine::VerticalAlignment::Center);

  // Right to left: confirm on the right, cancel on the left.
  screen_kit::picture_button(panel, "CancelB", ui_art::BUTTON_CANCEL, {52, 298, 240, 96});
  // ShareB and OkB below take the same slot, and ready() shows just one of them.
  screen_kit::picture_button(panel, "ShareB", ui_art::BUTTON_SHARE, {308, 298, 240, 96});

  auto* ok = panel->make_child<engine::Button>("OkB");
  engine::StyleBox face;
  face.bg_color = screen_kit::palette::kGreen;
  face.corner_radius = 38;
  face.border_width = 3;
  face.border_color = paint::darker(screen_kit::palette::kGreen, 0.25);
  face.shadow_color = engine::Color(0.1, 0.3, 0.15, 0.55);
  face.shadow_offset = {0, 7};
  engine::StyleBox pressed = face;
  // A darker face and a shadow offset cut from 7 to 3 make the button look pushed down.
  pressed.bg_color = paint::darker(screen_kit::palette::kGreen, 0.1);
  pressed.shadow_offset = {0, 3};
  ok->set_style(engine::BaseButton::DrawMode::Normal, face);
  ok->set_style(engine::BaseButton::DrawMode::Hover, face);
  ok->set_style(engine::BaseButton::DrawMode::Pressed, pressed);
  engine::TextStyle caption = text_style(34, true);
  caption.color = screen_kit::palette::kWhite;
  caption.shadow = engine::TextShadow{{0, 2}, engine::Color(0.05, 0.25, 0.1, 0.5)};
  ok->set_text_style(caption);
  ok->set_position({308, 298});
  ok->set_size({240, 88});
  return dialog;
}

Control* LeaveAppConfirm::element(const char* name) const { return find_child_as<Control>(name); }

void LeaveAppConfirm::press_shrink(engine::BaseButton* button) {
  if (!button) return;
  // Scaling works around the pivot, so it has to sit at the middle and follow a resize; otherwise
  // the button would shrink off centre.
  auto centre = [button] { button->set_pivot_offset(button->size() * 0.5); };
  centre();
  button->resized.connect(button, centre);
  button->button_down.connect(button, [button] { button->set_scale({0.94, 0.94}); });
  button->button_up.connect(button, [button] { button->set_scale({1.0, 1.0}); });
}

void LeaveAppConfirm::ready() {
  add_to_group(ModalBack::GROUP);
  auto* root = element("Root");
  auto* dim = element("Dim");
  auto* panel = element("Panel");
  if (root) root->set_mouse_filter(engine::MouseFilter::Stop);
  if (dim) {
    dim->set_mouse_filter(engine::MouseFilter::Stop);
    dim->gui_input.connect(this, [this](engine::InputEvent& e) {
      if (e.type == engine::InputType::PointerButton && e.pressed) answer(false);
    });
  }
  if (auto* t = find_child_as<engine::Label>("Title")) t->set_text(title);
  if (auto* m = find_child_as<engine::Label>("Message")) m->set_text(message);

  auto* cancel = find_child_as<engine::BaseButton>("CancelB");
  auto* share = find_child_as<engine::BaseButton>("ShareB");
  auto* ok = find_child_as<engine::BaseButton>("OkB");
  // The wording picks the button: a confirm_text containing this word shows ShareB, and other
  // texts, such as DEFAULT_CONFIRM, show OkB with the text as its caption.
  const bool share_art = confirm_text.find("اشتراک") != std::string::npos;
  if (share) share->set_visible(share_art);
  if (ok) ok->set_visible(!share_art);
  // OkB need not be a Button: OnboardingSkipConfirm::build() puts a picture button under that
  // name, so the caption is set only if the cast succeeds.
  if (auto* ok_text = dynamic_cast<engine::Button*>(ok)) ok_text->set_text(confirm_text);
  engine::BaseButton* confirm = share_art ? share : ok;

  press_shrink(cancel);
  press_shrink(share);
  UIKit::add_press_feedback(ok);
  if (cancel) cancel->pressed.connect(this, [this] { answer(false); });
  if (confirm) confirm->pressed.connect(this, [this] { answer(true); });

  if (panel) {
    panel->resized.connect(panel, [panel] { panel->set_pivot_offset(panel->size() * 0.5); });
    // Hidden until the opening tween starts a frame later, so the dialog does not flash at full
    // strength first.
    set_alpha(panel, 0.0);
  }
  if (dim) set_alpha(dim, 0.0);

  // The lambda captures nothing and takes its pointers as parameters, because a coroutine keeps
  // parameters in its frame but not the captures of a temporary lambda.
  start([](LeaveAppConfirm* self, Control* dim, Control* panel) -> engine::Task<void> {
    co_await engine::next_frame();
    // A back press or tap may have come during that frame; opening now would run against the
    // closing tween.
    if (self->answered_) co_return;
    if (panel) {
      panel->set_pivot_offset(panel->size() * 0.5);
      panel->set_scale({0.85, 0.85});
    }
    auto tween = self->create_tween();
    tween->set_parallel(true);
    if (dim) tween->tween_property(engine::prop::opacity(*dim), 1.0, 0.2);
    if (panel) {
      tween->tween_property(engine::prop::opacity(*panel), 1.0, 0.18);
      // Back with Out overshoots full size a little before settling at 1.
      tween->tween_property(engine::prop::scale(*panel), Vec2{1, 1}, 0.28)
          .set_trans(engine::Trans::Back)
          .set_ease(engine::Ease::Out);
    }
    if (auto* s = sounds_of(self)) s->play_menu_open_sound();
  }(this, dim, panel));
}

void LeaveAppConfirm::handle_back() { answer(false); }

void LeaveAppConfirm::answer(bool ok) {
  // Further taps or back presses during the closing animation change nothing; the first choice
  // stands.
  if (answered_) return;
  answered_ = true;
  if (auto* s = sounds_of(this)) s->play_button_press_sound();
  auto* dim = element("Dim");
  auto* panel = element("Panel");
  auto tween = create_tween();
  tween->set_parallel(true);
  if (dim) tween->tween_property(engine::prop::opacity(*dim), 0.0, 0.15);
  if (panel) {
    tween->tween_property(engine::prop::opacity(*panel), 0.0, 0.15);
    tween->tween_property(engine::prop::scale(*panel), Vec2{0.9, 0.9}, 0.15);
  }
  // chain() makes this step wait for the parallel fades. decided goes out before queue_free(), so
  // ask() gets the real choice before tree_exiting sends its false.
  tween->chain().tween_callback([this, ok] {
    decided.emit(ok);
    queue_free();
  });
}

engine::Task<bool> LeaveAppConfirm::ask(engine::Node* parent, std::string title, std::string message,
                                        std::string confirm_text, std::string cancel_text, std::string scene_path) {
  if (!parent || !parent->is_inside_tree()) co_return false;
  std::unique_ptr<engine::Node> made;
  if (auto scene = engine::SceneTemplates::shared().load(scene_path)) made = scene->instantiate();
  auto* typed = dynamic_cast<LeaveAppConfirm*>(made.get());
  if (!typed) {
    engine::log::error("[LeaveAppConfirm] the template '" + scene_path + "' is not a confirm dialog");
    co_return false;
  }
  // ready() copies title and message into the labels and reads confirm_text to pick the button, so
  // they have to be in place before add_child().
  typed->title = std::move(title);
  typed->message = std::move(message);
  typed->confirm_text = std::move(confirm_text);
  typed->cancel_text = std::move(cancel_text);
  // Ownership moves to a typed pointer; the dynamic_cast above has already proved the type, and
  // typed stays a plain, non-owning pointer.
  std::unique_ptr<LeaveAppConfirm> dialog(static_cast<LeaveAppConfirm*>(made.release()));

  // Outlives the dialog, so a dialog freed with its screen still answers (false).
  auto answer = std::make_shared<engine::Signal<bool>>();
  dialog->decided.connect([answer](bool ok) { answer->emit(ok); });
  // After a real answer this second one finds nobody waiting.
  dialog->tree_exiting.connect([answer] { answer->emit(false); });
  parent->add_child(std::move(dialog));
  co_return co_await engine::wait_for(*answer);
}

}  // namespace wobbin
