/*
 * Builds and runs a small screen that starts the API's reset-and-verify flow, compiled only when
 * WOBBIN_DEBUG_BUILD is set. build creates the nodes without any behaviour; ready later finds the
 * two buttons by name and connects them, so the names in both places must match. The back key and
 * the back button share go_back. The flow itself belongs to the API node, not to this screen.
 */
#include "src/menu/test_screen.h"

#if WOBBIN_DEBUG_BUILD

#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/art/menu_art.h"
#include "src/art/paint.h"
#include "src/art/ui_art.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/ui/screen_kit.h"
#include "src/ui/ui_kit.h"

namespace wobbin {

namespace {

using engine::Color;
using engine::Vec2;

// The positions in build are relative to this panel, so a change of size means placing its
// contents again.
const Vec2 kPanelSize{600, 430};

engine::TextStyle centred(double size, bool bold, const Color& color = screen_kit::palette::kInk) {
  engine::TextStyle s = screen_kit::text_style(size, bold, color);
  s.align = engine::TextAlign::Center;
  return s;
}

// A candy button face of `base`, sinking onto its lip when pressed.
void style_button(engine::Button* button, const Color& base, double caption_size) {
  // The normal face is the pattern: pressed and disabled are copied from it once it is complete,
  // so they share its corners and border width, and a shared property must be set before the
  // copies. Pressing leaves 3 of the shadow's 7 units showing, which makes the lip look shorter.
  // Hover uses the normal face unchanged.
  engine::StyleBox face;
  face.bg_color = base;
  face.corner_radius = 36;
  face.border_width = 3;
  face.border_color = paint::darker(base, 0.25);
  face.shadow_color = Color(0.12, 0.06, 0.3, 0.5);
  face.shadow_offset = {0, 7};
  engine::StyleBox pressed = face;
  pressed.bg_color = paint::darker(base, 0.1);
  pressed.shadow_offset = {0, 3};
  engine::StyleBox disabled = face;
  disabled.bg_color = Color(0.66, 0.62, 0.76, 1);
  disabled.border_color = paint::darker(disabled.bg_color, 0.2);
  button->set_style(engine::BaseButton::DrawMode::Normal, face);
  button->set_style(engine::BaseButton::DrawMode::Hover, face);
  button->set_style(engine::BaseButton::DrawMode::Pressed, pressed);
  button->set_style(engine::BaseButton::DrawMode::Disabled, disabled);
  engine::TextStyle caption = centred(caption_size, true, screen_kit::palette::kWhite);
  caption.shadow = engine::TextShadow{{0, 2}, Color(0.1, 0.05, 0.3, 0.45)};
  button->set_text_style(caption);
}

}  // namespace

TestScreen::TestScreen() : Control("test") {}

std::unique_ptr<TestScreen> TestScreen::build() {
  auto screen = std::make_unique<TestScreen>();
  screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  screen_kit::cover_picture(screen.get(), "BG", menu_art::BACKGROUND);

  auto* panel = screen->make_child<engine::TextureRect>("Panel", engine::TextureLibrary::shared().get(ui_art::DIALOG_PANEL));
  screen_kit::place_centred(panel, kPanelSize);
  screen_kit::label(panel, "Title", "آزمایش سرور", {50, 40, 500, 60}, centred(40, true));
  auto* note = screen_kit::label(panel, "Note", "امتیاز و سکه‌ها صفر می‌شوند، به سرور می‌روند و دوباره خوانده می‌شوند.",
                                 {60, 104, 480, 90}, centred(26, false));
  note->set_autowrap(true);

  auto* test = panel->make_child<engine::Button>("testbutton", BUTTON_TEXT);
  style_button(test, screen_kit::palette::kAccent, 30);
  // Centred by hand in the 600-wide panel: 60 + 480 leaves 60 on the right. The back button below
  // does the same with 180 + 240, leaving 180.
  screen_kit::place(test, {60, 200, 480, 92});

  auto* back = panel->make_child<engine::Button>("BackButton", "بازگشت");
  style_button(back, screen_kit::palette::kOrange, 30);
  screen_kit::place(back, {180, 308, 240, 76});
  return screen;
}

void TestScreen::ready() {
  // The handler captures this screen, so exit_tree has to unregister it before the screen goes;
  // otherwise the back key could call into a freed object.
  if (auto* global = singleton<Global>(this, GLOBAL)) global->register_back_handler(this, [this] { go_back(); });
  if (auto* test = find_child_as<engine::Button>("testbutton")) {
    UIKit::add_press_feedback(test);
    test->pressed.connect(this, [this] { _on_testbutton_pressed(); });
  }
  if (auto* back = find_child_as<engine::Button>("BackButton")) {
    UIKit::add_press_feedback(back);
    back->pressed.connect(this, [this] { go_back(); });
  }
}

void TestScreen::exit_tree() {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->unregister_back_handler();
}

void TestScreen::_on_testbutton_pressed() {
  // The sound comes before the checks, so a press is heard even when there is no API to start the
  // flow.
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  auto* api = singleton<Api>(this, API_NAME);
  auto* button = find_child_as<engine::Button>("testbutton");
  if (!api || !button) return;
  // Under the API, so leaving the screen mid-way does not cut a push short; the flow lets
  // go of the button when the screen goes.
  engine::start_task(api, api->test_reset_and_verify(button));
}

void TestScreen::go_back() {
  // Without the scene switcher the screen simply stays open.
  if (auto* switcher = singleton<SceneSwitch>(this, SCENE_CACHE)) switcher->go_to_main_menu();
}

}  // namespace wobbin

#endif
