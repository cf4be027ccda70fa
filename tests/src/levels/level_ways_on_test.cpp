/*
 * Plays level 50 to its end while a season change is pending and checks where the win panel's next
 * button leads: out of the game scene, with the mode back at none and the level number still 50.
 */
#include "src/levels/level_ways_on.h"

#include <gtest/gtest.h>

#include "level_panels_fixture.h"
#include "src/core/season_nav.h"
#include "src/core/singletons.h"

namespace wobbin::testing_levels {
namespace {

class PendingChange : public engine::Node, public PendingSeason {
 public:
  PendingChange() : Node("PendingNextSeason") {}
  bool is_pending() const override { return true; }
};

TEST_F(LevelPanelsTest, NextAfterLevel50WithAPendingChangeOpensTheMap) {
  // Added before the level opens, so the pending change is already in place when the button is
  // pressed.
  tree.add_singleton(std::make_unique<PendingChange>(), PENDING_NEXT_SEASON_NAME);
  HUDLevel* hud = open_level(50);
  ASSERT_NE(hud, nullptr);
  hud->show_win(600, 50, 3);
  run_for(2.0);
  button("WinPanel", "NextButton")->pressed.emit();
  tree.step(0.0);
  tree.step(0.0);
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  EXPECT_EQ(levels->game_mode, GameMode::none);
  EXPECT_EQ(levels->current_level_number, 50);
  EXPECT_EQ(dynamic_cast<Game*>(tree.current_scene()), nullptr);
}

}  // namespace
}  // namespace wobbin::testing_levels
