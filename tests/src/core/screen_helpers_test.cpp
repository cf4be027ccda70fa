/*
 * Drives `Global`'s screen helpers in a real scene tree, with simulated input and time moved by
 * hand. The fixture registers the singletons and puts a screen-sized control under the root; tests
 * add elements to it, call a helper, then step or advance the tree so that deferred connections,
 * deletions and fades can happen before they look. One sound test builds its own tree, since its
 * recording backend has to be supplied at registration. The last test checks the volume conversion
 * alone, with no tree.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/recording_backend.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/texture_button.h"
#include "src/app/register_singletons.h"
#include "src/audio/sound_catalogue.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/screen_marks.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::MouseFilter;
using engine::Vec2;

// Members are destroyed in reverse order, so `pointer`, which refers to `tree`, goes before it,
// and `data` outlasts both. `global` and `screen` are plain pointers to nodes the tree owns.
class ScreenHelpersTest : public ::testing::Test {
 protected:
  // Registration comes first because the lookup of `Global` depends on it. The step of 0 runs one
  // frame without moving the clock.
  ScreenHelpersTest() {
    register_singletons(tree);
    global = singleton<Global>(tree, GLOBAL);
    screen = tree.root()->make_child<Control>("Screen");
    screen->set_size({720, 1280});
    tree.step(0.0);
  }
  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  Global* global = nullptr;
  Control* screen = nullptr;
};

TEST_F(ScreenHelpersTest, BackSlotHoldsOneHandlerAndOutlivesNoOwner) {
  std::vector<std::string> calls;
  engine::InputEvent back = engine::InputEvent::key_event(engine::Key::Escape, true);

  global->register_back_handler(screen, [&] { calls.push_back("first"); });
  // The connection is made a frame later: a press in this frame is not seen.
  tree.dispatch_input(back);
  EXPECT_FALSE(back.handled);
  tree.step(0.0);
  tree.step(0.0);

  // Registering again replaces the handler instead of adding one: the single press below reaches
  // "second" only.
  global->register_back_handler(screen, [&] { calls.push_back("second"); });
  pointer.key(engine::Key::Escape);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

  global->unregister_back_handler();
  back.handled = false;
  tree.dispatch_input(back);
  EXPECT_TRUE(back.handled) << "an empty slot still takes the press";
  EXPECT_EQ(calls.size(), 1u);

  // The handler is tied to its owner. `queue_free` only marks the node, the step deletes it, and
  // the press after that must not run the dead owner's callback, so the count stays at 1.
  auto* doomed = tree.root()->make_child<engine::Node>("Doomed");
  global->register_back_handler(doomed, [&] { calls.push_back("doomed"); });
  doomed->queue_free();
  tree.step(0.0);
  pointer.key(engine::Key::Escape);
  EXPECT_EQ(calls.size(), 1u);

  // A release or another key is left alone.
  engine::InputEvent release = engine::InputEvent::key_event(engine::Key::Escape, false);
  tree.dispatch_input(release);
  EXPECT_FALSE(release.handled);
}

// Showing the same overlay twice must leave one tap handler, or a single tap would run both. The
// fade starts from alpha 0 at the call and is complete within 0.3 s.
TEST_F(ScreenHelpersTest, OverlayKeepsOnlyTheLastTapHandler) {
  auto* overlay = screen->make_child<engine::ColorRect>("Overlay", engine::Color(0, 0, 0, 0.5));
  overlay->set_size({720, 1280});
  overlay->hide();
  int first = 0, second = 0;
  global->show_overlay(overlay, [&] { ++first; });
  global->show_overlay(overlay, [&] { ++second; });
  EXPECT_TRUE(overlay->is_visible());
  EXPECT_EQ(overlay->mouse_filter(), MouseFilter::Stop);
  EXPECT_DOUBLE_EQ(overlay->modulate().a, 0.0);
  tree.advance(0.3);
  EXPECT_NEAR(overlay->modulate().a, 1.0, 1e-9);

  pointer.tap({100, 100}, 3);  // right button
  EXPECT_EQ(second, 0);
  pointer.tap({100, 100});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // Input is released at the call, while the overlay is still fading; it turns invisible only when
  // the fade is over. Taps therefore reach the screen beneath straight away.
  global->hide_overlay(overlay);
  EXPECT_EQ(overlay->mouse_filter(), MouseFilter::Ignore);
  EXPECT_FALSE(overlay->gui_input.has_connections());
  tree.advance(0.25);
  EXPECT_FALSE(overlay->is_visible());
}

// The controls start with different filters and one slider starts locked, so a restore that merely
// set `Stop` and editable throughout would fail. `reference` and its child stand for the layer on
// top, which has to stay usable during the cut.
TEST_F(ScreenHelpersTest, CutAndRestoreGiveBackExactlyWhatWasThere) {
  auto* panel = screen->make_child<Control>("Panel");
  auto* button = screen->make_child<engine::TextureButton>("Button");
  auto* passer = screen->make_child<Control>("Passer");
  passer->set_mouse_filter(MouseFilter::Pass);
  auto* ignored = screen->make_child<Control>("Ignored");
  ignored->set_mouse_filter(MouseFilter::Ignore);
  auto* slider = screen->make_child<engine::HSlider>("Slider");
  auto* locked = screen->make_child<engine::HSlider>("Locked");
  locked->set_editable(false);
  auto* inner = panel->make_child<Control>("Inner");
  auto* beneath_plain = ignored->make_child<engine::Node>("Plain");
  auto* unreached = beneath_plain->make_child<Control>("Unreached");  // behind a plain node
  auto* reference = screen->make_child<Control>("Intro");
  auto* in_reference = reference->make_child<Control>("IntroButton");

  // If the second cut saved the state again, it would record `Ignore` as the original, and the
  // restore would leave the controls dead.
  global->cut_input_below(reference, screen);
  global->cut_input_below(reference, screen);  // a second cut changes nothing more
  EXPECT_EQ(screen->mouse_filter(), MouseFilter::Ignore);
  EXPECT_EQ(button->mouse_filter(), MouseFilter::Ignore);
  EXPECT_EQ(passer->mouse_filter(), MouseFilter::Ignore);
  EXPECT_EQ(inner->mouse_filter(), MouseFilter::Ignore);
  // Sliders are cut through their editable flag instead of their filter, so that flag is what the
  // restore has to bring back.
  EXPECT_FALSE(slider->is_editable());
  EXPECT_EQ(slider->mouse_filter(), MouseFilter::Stop) << "a slider keeps its filter";
  EXPECT_EQ(unreached->mouse_filter(), MouseFilter::Stop);
  EXPECT_EQ(reference->mouse_filter(), MouseFilter::Stop);
  EXPECT_EQ(in_reference->mouse_filter(), MouseFilter::Stop);

  global->restore_input_recursive(screen);
  EXPECT_EQ(screen->mouse_filter(), MouseFilter::Stop);
  EXPECT_EQ(button->mouse_filter(), MouseFilter::Stop);
  EXPECT_EQ(passer->mouse_filter(), MouseFilter::Pass);
  EXPECT_EQ(ignored->mouse_filter(), MouseFilter::Ignore);
  EXPECT_EQ(inner->mouse_filter(), MouseFilter::Stop);
  EXPECT_TRUE(slider->is_editable());
  EXPECT_FALSE(locked->is_editable());
  // The saved state goes with the restore, so a later cut records the filters afresh.
  EXPECT_FALSE(button->attachments().has<InputCut>());
}

// A second call only logs: with doubled connections each event would start two competing
// animations. The pivot is half of 200 × 80, which makes the button scale about its centre.
TEST_F(ScreenHelpersTest, ButtonAnimationIsGivenOnce) {
  auto* button = screen->make_child<engine::TextureButton>("Play");
  button->set_size({200, 80});
  test::LogCapture log;
  global->add_button_animation(button);
  global->add_button_animation(button);
  EXPECT_EQ(log.count_containing("Global.add_button_animation: button 'Play' already animated!"), 1);
  EXPECT_EQ(button->mouse_entered.connection_count(), 1u);
  EXPECT_EQ(button->pivot_offset(), Vec2(100, 40));

  // The squeeze reaches 0.9 within 0.05 s and is back at 1.0 by 0.17 s.
  button->pressed.emit();
  tree.advance(0.05);
  EXPECT_NEAR(button->scale().x, 0.9, 1e-6);
  tree.advance(0.12);
  EXPECT_NEAR(button->scale().x, 1.0, 1e-6);
}

TEST_F(ScreenHelpersTest, HoverWaitsWhileAPieceIsDraggedButPressStillSqueezes) {
  auto* button = screen->make_child<engine::TextureButton>("Tool");
  button->set_size({100, 100});
  global->add_button_hover_press(button);
  // The flag is changed after the button was set up, so it has to be read when the event arrives.
  // It holds back the hover growth only; `button_down` below still squeezes to 0.9.
  global->hover_enabled = false;
  button->mouse_entered.emit();
  tree.advance(0.15);
  EXPECT_DOUBLE_EQ(button->scale().x, 1.0);
  button->button_down.emit();
  tree.advance(0.06);
  EXPECT_NEAR(button->scale().x, 0.9, 1e-6);
  global->hover_enabled = true;
  // Release and hover come in the same frame, and the hover's 1.1 is the scale that remains.
  button->button_up.emit();
  button->mouse_entered.emit();
  tree.advance(0.15);
  EXPECT_NEAR(button->scale().x, 1.1, 1e-6);
}

// A press that changes the screen runs the button's later handlers after the screen
// left the tree: its animation is not started there, and nothing is logged.
TEST_F(ScreenHelpersTest, APressThatLeavesTheScreenAnimatesNothing) {
  for (bool hover_press : {false, true}) {
    SCOPED_TRACE(hover_press ? "add_button_hover_press" : "add_button_animation");
    auto* leaving = tree.root()->make_child<Control>("Leaving");
    auto* button = leaving->make_child<engine::TextureButton>("MainB");
    // Placed so that the tap at (360, 640) hits the middle: 300 + 60 and 600 + 40.
    button->set_position({300, 600});
    button->set_size({120, 80});
    // Takes ownership of the removed screen. Without it the button would be destroyed while its
    // own `pressed` signal is still calling handlers.
    std::unique_ptr<engine::Node> gone;
    // Connected first, as a screen's own handler is: it takes the screen away.
    button->pressed.connect(leaving, [&] { gone = tree.root()->remove_child(leaving); });
    if (hover_press) {
      global->add_button_hover_press(button);
    } else {
      global->add_button_animation(button);
    }
    tree.step(0.0);
    test::LogCapture log;
    pointer.tap({360, 640});
    ASSERT_NE(gone, nullptr) << "the press left the screen";
    // A pointer leaving the detached button must not start an animation either.
    button->mouse_exited.emit();
    tree.advance(0.2);
    EXPECT_EQ(log.count_containing("[Tween]"), 0);
    // `front()` on an empty list would be undefined, but a message is evaluated only when its
    // expectation fails.
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
  }
}

// The overlay and panel helpers on elements outside the tree take their end state at once.
TEST_F(ScreenHelpersTest, OverlaysAndPanelsOutsideTheTreeJumpToTheirEnd) {
  // `act` receives the counter by reference so that a helper with a callback can show how often it
  // ran. A dismissed panel is hidden yet ends at alpha 1, ready to be shown again.
  struct Case {
    const char* what;
    std::function<void(Global&, Control&, int&)> act;
    bool visible_after;
    double alpha_after;
    int callbacks;
  };
  const Case cases[] = {
      {"show_overlay", [](Global& g, Control& c, int&) { g.show_overlay(&c); }, true, 1.0, 0},
      {"hide_overlay", [](Global& g, Control& c, int&) { g.hide_overlay(&c); }, false, 0.0, 0},
      {"dismiss_panel", [](Global& g, Control& c, int& n) { g.dismiss_panel(&c, [&n] { ++n; }); }, false, 1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* element = screen->make_child<Control>("Detached");
    element->set_size({200, 100});
    // Removing the child hands over its ownership; `held` keeps the element alive outside the tree
    // until the pass ends.
    std::unique_ptr<engine::Node> held = screen->remove_child(element);
    test::LogCapture log;
    int callbacks = 0;
    // The tree is not stepped between this call and the checks, so a result that needed a frame
    // would fail.
    c.act(*global, *element, callbacks);
    EXPECT_EQ(element->is_visible(), c.visible_after);
    EXPECT_DOUBLE_EQ(element->modulate().a, c.alpha_after);
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  }
}

// The slider's value decides the direction: from above 0 it goes to 0 and the toggle shows its
// disabled texture, from 0 it goes to 65, not back to the earlier 30. Each change is reported
// once.
TEST_F(ScreenHelpersTest, SoundToggleAndSliders) {
  auto* toggle = screen->make_child<engine::TextureButton>("MusicToggle");
  auto on = std::make_shared<engine::Texture>(engine::Image::create(4, 4));
  auto off = std::make_shared<engine::Texture>(engine::Image::create(2, 2));
  toggle->set_texture_normal(on);
  toggle->set_texture_disabled(off);
  auto* slider = screen->make_child<engine::HSlider>("MusicSlider");
  // A step of 0 lets the slider hold fractions such as the 31.62 expected below.
  slider->set_step(0);
  std::vector<double> changes;
  slider->value_changed.connect([&](double v) { changes.push_back(v); });

  slider->set_value(30);
  global->toggle_sound_button(toggle, slider);
  EXPECT_DOUBLE_EQ(slider->value(), 0.0);
  EXPECT_EQ(toggle->texture_normal(), off);
  global->toggle_sound_button(toggle, slider);
  EXPECT_DOUBLE_EQ(slider->value(), 65.0);
  EXPECT_EQ(toggle->texture_normal(), on);
  EXPECT_EQ(changes, (std::vector<double>{30, 0, 65}));

  auto* sounds = singleton<Sounds>(tree, SOUNDAUTOLOAD_NAME);
  // −10 dB is 100 × 10^(−10/20), about 31.62 on the slider. Minus infinity is silence and maps to
  // 0.
  sounds->music_volume = -10.0;
  sounds->sfx_volume = -std::numeric_limits<double>::infinity();
  auto* sfx = screen->make_child<engine::HSlider>("SfxSlider");
  sfx->set_step(0);
  sfx->set_value(50);
  global->sync_sound_sliders(slider, sfx);
  EXPECT_NEAR(slider->value(), 31.62, 0.01);
  EXPECT_DOUBLE_EQ(sfx->value(), 0.0);
}

// Global reaches the audio service only through the hooks the start-up sets.
TEST(ScreenHelpersSound, TheTogglePlaysTheButtonPressAndTheSlidersReadTheService) {
  test::DataFolder data;
  engine::SceneTree tree;
  engine::RecordingBackend* rec = nullptr;
  Services services;
  // The service takes ownership of the backend, and `rec` keeps a plain pointer for looking at
  // what was played. It is valid only while the tree's audio service lives, and is set once this
  // factory has run.
  services.audio_backend = [&rec] {
    auto backend = std::make_unique<engine::RecordingBackend>(8000);
    rec = backend.get();
    return backend;
  };
  register_singletons(tree, services);
  tree.step(0.0);
  ASSERT_NE(rec, nullptr);
  auto* global = singleton<Global>(tree, GLOBAL);
  auto* toggle = tree.root()->make_child<engine::TextureButton>("SfxToggle");
  auto* slider = tree.root()->make_child<engine::HSlider>("SfxSlider");
  slider->set_step(0);
  slider->set_value(30);

  global->toggle_sound_button(toggle, slider);
  EXPECT_EQ(rec->plays(sound_catalogue::BUTTON_PRESS).size(), 1u);
  singleton<Sounds>(tree, SOUNDAUTOLOAD_NAME)->sfx_volume = -20.0;
  // A null slider is skipped, so one of the two can be synced alone. −20 dB gives 10.
  global->sync_sound_sliders(nullptr, slider);
  EXPECT_NEAR(slider->value(), 10.0, 1e-9);

  // Without the hooks (no audio service) a toggle still switches, silently, and a sync
  // leaves the sliders.
  global->button_press_sound = nullptr;
  global->live_volumes = nullptr;
  rec->clear();
  // The slider stands at 10, so this toggle takes it to 0. The volume is still −20 dB, so a sync
  // that still read it would put the slider back to 10.
  global->toggle_sound_button(toggle, slider);
  EXPECT_DOUBLE_EQ(slider->value(), 0.0);
  EXPECT_TRUE(rec->plays().empty());
  global->sync_sound_sliders(nullptr, slider);
  EXPECT_DOUBLE_EQ(slider->value(), 0.0);
}

// The rule is 20 × log10(slider / 100), checked in both directions: 50 gives −6.0206 dB. The
// logarithm of 0 is minus infinity, which has to convert back to 0.
TEST(VolumeSlider, DecibelRule) {
  struct Case { double slider; double db; };
  for (Case c : {Case{100, 0.0}, Case{31.6227766, -10.0}, Case{10, -20.0}, Case{50, -6.0206}}) {
    EXPECT_NEAR(Global::slider_to_db(c.slider), c.db, 1e-3) << c.slider;
    EXPECT_NEAR(Global::db_to_slider(c.db), c.slider, 1e-3) << c.db;
  }
  EXPECT_TRUE(std::isinf(Global::slider_to_db(0)) && Global::slider_to_db(0) < 0);
  EXPECT_DOUBLE_EQ(Global::db_to_slider(-std::numeric_limits<double>::infinity()), 0.0);
}

}  // namespace
}  // namespace wobbin
