/*
 * Takes the debug screen through one whole visit in a debug build: a function key opens it, a tap
 * on its button zeroes the player's score and coins, and Escape goes back to the main menu. A
 * scripted Api replaces the registered one before the screen opens, so the button's check gets its
 * answers from here, and the push counter is read afterwards.
 */
#include "src/menu/test_screen.h"

#if WOBBIN_DEBUG_BUILD

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

// The server's side of the check, scripted: it takes the zeroes.
class ZeroingApi : public Api {
 public:
  engine::Task<ApiResult> push_player_state(bool, bool) override {
    ++pushes;
    ApiResult ok;
    ok.dict = {{"success", true}};
    co_return ok;
  }
  engine::Task<nlohmann::json> get_player_data(bool) override {
    co_return nlohmann::json{{"high_score", 0}, {"extra", {{"coins", 0}}}};
  }
  int pushes = 0;
};

TEST(TestScreen, F8OpensItItsButtonChecksTheServerAndBackReturnsToTheMenu) {
  // The switch outlives this test, so its value is kept here and put back on the last line.
  const bool was = Global::debug_keys();
  Global::set_debug_keys(true);
  test::DataFolder data;
  test::GameWindow window;
  ASSERT_NO_FATAL_FAILURE(window.open("debug screen", 1080, 1920));
  engine::SceneTree& tree = *window.tree();
  auto* api = test::replace_singleton(tree, API_NAME, std::make_unique<ZeroingApi>());
  auto* global = singleton<Global>(tree, GLOBAL);
  // Without non-zero values to begin with, the zeroes expected after the tap would prove nothing.
  global->player_score = 300;
  global->set_coins(40, false);
  test::Pointer keys{tree};

  keys.key(engine::Key::F8);
  tree.advance(0.3);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "test");
  auto* button = tree.current_scene()->find_child_as<engine::Button>("testbutton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), TestScreen::BUTTON_TEXT);
  test::save_picture(window.frame(), "core", "debug_screen.png");

  keys.tap(test::Pointer::centre(*button, button->size()));
  // The label changes last, so the state is read once it shows the result.
  ASSERT_TRUE(test::step_until(tree, [&] { return button->text() == "✅ سرور صفر کرد!"; }));
  EXPECT_FALSE(button->is_disabled());
  EXPECT_EQ(api->pushes, 1);
  EXPECT_EQ(global->player_score, 0);
  EXPECT_EQ(global->coins, 0);

  keys.key(engine::Key::Escape);
  tree.advance(0.3);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "MainMenu");
  Global::set_debug_keys(was);
}

}  // namespace
}  // namespace wobbin

#endif
