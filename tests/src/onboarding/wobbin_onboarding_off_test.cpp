// A game without the tutorial add-on: one warning at start, and every hook of the bridge
// leaves the game to play as it would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/onboarding/tool_lock_badge.h"
#include "bridge_board_fixture.h"

namespace wobbin::testing_board {
namespace {

// Runs the tutorial bridge in a tree whose add-on singleton has been freed, and checks that its
// vetoes allow, its queries come back empty and its screen notices change nothing. SetUp builds
// the base fixture, removes the add-on, then puts a new bridge in place. The single test calls the
// hooks directly, then plays a move and a tool on the real screen to show that the game itself is
// unaffected.
class BridgeWithoutAddonTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    tree.singleton(OnboardingManager::ONBOARDING_NAME)->queue_free();
    // The queued free takes effect during a step, so the new bridge has to be made after this one
    // or it could still find the add-on.
    tree.step(0.0);
    bridge = test::replace_singleton(tree, WOBBIN_ONBOARDING_NAME, std::make_unique<WobbinOnboarding>());
  }
  test::LogCapture log;
  WobbinOnboarding* bridge = nullptr;
};

TEST_F(BridgeWithoutAddonTest, EveryHookIsHarmless) {
  EXPECT_EQ(log.count_containing("[WobbinOnboarding]"), 1);
  EXPECT_EQ(bridge->addon(), nullptr);
  EXPECT_EQ(bridge->find_child("AnalyticsSink"), nullptr);
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  EXPECT_EQ(bridge->attached_board(), b);
  EXPECT_EQ(bridge->play_ready_count(), 1);

  EXPECT_TRUE(bridge->export_state().is_object());
  EXPECT_TRUE(bridge->export_state().empty());
  EXPECT_FALSE(bridge->consume_back());
  EXPECT_TRUE(bridge->allow_input(b, engine::InputEvent::pointer_button({1, 1}, true)));
  EXPECT_TRUE(bridge->allow_drop(b, 0, {0, 4}));
  EXPECT_TRUE(bridge->tool_press(b, "bomb"));
  EXPECT_FALSE(bridge->is_free_use(b, "bomb"));
  engine::Node screen("Elsewhere");
  bridge->menu_entered(&screen);
  bridge->achievements_entered(&screen);
  bridge->mode_selected("endless");
  EXPECT_EQ(bridge->current_menu(), nullptr);
  EXPECT_EQ(bridge->attached_board(), b);

  drop_first_cell_at(1, BoardGrid::to_tile({0, 0}));
  EXPECT_EQ(b->run().move_count, 1);
  // The tools work as ever, with no gate drawn on them.
  b->store().set_rotate_left_uses(2);
  tap(dynamic_cast<engine::Control*>(b->tool_bar().left_rotate_button.get()));
  // A tap on the left button sets -1; a refused press would leave 0, so this shows that the press
  // went through.
  EXPECT_EQ(b->run().pending_rotation, -1);
  for (const auto& [tool, nodes] : b->presets().ob_tool_nodes()) {
    SCOPED_TRACE(tool);
    ASSERT_NE(nodes.button, nullptr);
    EXPECT_EQ(nodes.button->find_child(WobbinOnboarding::LOCK_BADGE_NAME), nullptr);
    if (nodes.label) {
      EXPECT_TRUE(nodes.label->is_visible());
    }
  }
  // Still the one warning from the start: the hooks called above must not warn again.
  EXPECT_EQ(log.count_containing("[WobbinOnboarding]"), 1);
}

}  // namespace
}  // namespace wobbin::testing_board
