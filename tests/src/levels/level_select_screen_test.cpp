#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/render/texture_library.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/art/level_map_art.h"
#include "src/audio/sounds.h"
#include "src/core/save_config.h"
#include "src/core/season_nav.h"
#include "src/core/singletons.h"
#include "src/levels/dragon_portal.h"
#include "src/levels/level_data.h"
#include "src/levels/level_manager.h"
#include "src/levels/level_select.h"
#include "src/levels/level_select_season_nav.h"
#include "src/levels/level_ways_on.h"
#include "src/levels/pending_next_season.h"
#include "src/levels/season_intro_panel.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using test::RecordingAnalytics;
using test::RecordingSounds;

class LevelSelectScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneTemplates::shared().clear();
    register_scenes();
    register_singletons(tree);
    tree.step(0.0);
    sounds = test::replace_singleton(tree, SOUNDAUTOLOAD_NAME,
                                     test::recording<RecordingSounds>({"button", "win", "menu_close"}));
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<RecordingAnalytics>({"track", "screen"}));
    levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    pending = singleton<PendingNextSeason>(tree, PENDING_NEXT_SEASON_NAME);
    nav = singleton<LevelSelectSeasonNav>(tree, LEVEL_SELECT_SEASON_NAV_NAME);
    cache = singleton<SceneCache>(tree, SCENE_CACHE);
  }
  void TearDown() override { engine::SceneTemplates::shared().clear(); }

  LevelSelect* map() const { return dynamic_cast<LevelSelect*>(tree.current_scene()); }
  LevelSelect* open_map(int season = 0) {
    cache->go_to_level_select(season);
    tree.step(1.0 / 60);
    tree.step(1.0 / 60);
    return map();
  }
  // The first win of level 50, as the board makes it.
  void win_level_50() {
    for (int n = 1; n <= 49; ++n) levels->complete_level(n, 1, 100);
    const bool first = levels->get_stars(50) == 0;
    levels->complete_level(50, 2, 100);
    if (first) nav->reserve_season_transition(1);
  }
  SeasonIntroPanel* intro() const { return map()->find_child_as<SeasonIntroPanel>("IntroPanel"); }
  engine::TextureButton* button(int k) const {
    return map()->find_child("Level" + std::to_string(k))->find_child_as<engine::TextureButton>("Btn");
  }
  double camera_y() const { return map()->find_child_as<engine::Camera2D>("Camera2D")->position().y; }

  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  RecordingSounds* sounds = nullptr;
  RecordingAnalytics* analytics = nullptr;
  LevelManager* levels = nullptr;
  PendingNextSeason* pending = nullptr;
  LevelSelectSeasonNav* nav = nullptr;
  SceneCache* cache = nullptr;
};

TEST_F(LevelSelectScreen, SeasonChangeFlow) {
  win_level_50();
  EXPECT_TRUE(pending->is_pending());
  EXPECT_EQ(nav->pending_season(), 1);
  ASSERT_NE(open_map(), nullptr);
  EXPECT_EQ(map()->season, 1);
  EXPECT_TRUE(intro()->is_shown());
  tree.advance(1.5);
  auto* next = intro()->find_child_as<engine::TextureButton>("NextButton");
  ASSERT_NE(next, nullptr);
  sounds->clear();
  next->pressed.emit();
  next->pressed.emit();  // only the first counts
  EXPECT_EQ(sounds->lines(), std::vector<std::string>{"win"});
  tree.step(0.1);
  EXPECT_EQ(map()->season, 1);
  tree.step(0.06);
  tree.step(1.0 / 60);
  ASSERT_NE(map(), nullptr);
  EXPECT_EQ(map()->season, 2);
  EXPECT_FALSE(pending->is_pending());
  // Back on season 2: the backward portal leads to season 1, and from there back does nothing.
  nav->go_backward();
  tree.step(1.0 / 60);
  EXPECT_EQ(map()->season, 1);
  nav->go_backward();
  tree.step(1.0 / 60);
  EXPECT_EQ(map()->season, 1);
  // The forward portal after the change still opens season 2.
  auto* forward = map()->find_child_as<DragonPortal>("DragonForward");
  ASSERT_TRUE(forward->is_visible());
  nav->go_forward();
  tree.step(1.0 / 60);
  EXPECT_EQ(map()->season, 2);
}

TEST_F(LevelSelectScreen, BackHidesTheIntroFirst) {
  win_level_50();
  open_map();
  tree.step(0.1);  // mid-animation
  pointer.key(engine::Key::Escape);
  EXPECT_FALSE(intro()->is_visible());
  EXPECT_DOUBLE_EQ(intro()->modulate().a, 1.0);
  EXPECT_DOUBLE_EQ(intro()->offset(engine::Side::Top), -380);
  tree.advance(1.0);
  EXPECT_FALSE(intro()->is_visible());
  EXPECT_TRUE(pending->is_pending());
  pointer.key(engine::Key::Escape);
  tree.step(1.0 / 60);
  EXPECT_EQ(map(), nullptr);  // the main menu
}

TEST_F(LevelSelectScreen, RestartWhilePendingShowsTheIntroAgainAndLaterWinsReserveNothing) {
  win_level_50();
  // A fresh start reads the section again.
  auto* again = test::replace_singleton(tree, PENDING_NEXT_SEASON_NAME, std::make_unique<PendingNextSeason>());
  EXPECT_TRUE(again->is_pending());
  open_map();
  EXPECT_TRUE(intro()->is_shown());
  again->clear_pending();
  win_level_50();  // a second win of 50
  nav->reserve_season_transition(2);  // and a win of 100
  EXPECT_FALSE(again->is_pending());
}

// The board's season reserve and the win panel's routing reach the real map singletons:
// Next after the first win of level 50 opens season 1's map with the change on offer.
TEST_F(LevelSelectScreen, TheWinPanelsNextAfterLevelFiftyOpensTheMapWithTheChange) {
  ASSERT_EQ(singleton<SeasonTransitions>(tree, LEVEL_SELECT_SEASON_NAV_NAME), nav);
  ASSERT_EQ(singleton<PendingSeason>(tree, PENDING_NEXT_SEASON_NAME), pending);
  win_level_50();
  levels->current_level_number = 50;
  levels->current_level_data = LevelData::get_level(50);
  ASSERT_NE(open_map(), nullptr);
  ASSERT_TRUE(level_ways_on::next_level(*map()));
  tree.step(1.0 / 60);
  tree.step(1.0 / 60);
  ASSERT_NE(map(), nullptr);
  EXPECT_EQ(map()->season, 1);
  EXPECT_TRUE(intro()->is_shown());
  nav->go_forward();
  tree.advance(0.5);
  levels->current_level_number = 50;
  ASSERT_TRUE(level_ways_on::next_level(*tree.current_scene()));
  tree.step(1.0 / 60);
  // Without a pending change Next goes on to level 51's game screen.
  EXPECT_EQ(map(), nullptr);
  EXPECT_EQ(levels->current_level_number, 51);
}

TEST_F(LevelSelectScreen, StalePendingSeasonIsNone) {
  win_level_50();
  levels->reset_all_progress();  // the logout's reset clears the section
  EXPECT_FALSE(pending->is_pending());
  auto* reread = test::replace_singleton(tree, PENDING_NEXT_SEASON_NAME, std::make_unique<PendingNextSeason>());
  EXPECT_FALSE(reread->is_pending());
  // A login that replaces the progress: the section says pending, level 50 has no star.
  reread->set_pending(1);
  levels->apply_server_progress(nlohmann::json::object(), true);
  EXPECT_FALSE(reread->is_pending());
  EXPECT_EQ(nav->pending_season(), -1);
  open_map();
  EXPECT_FALSE(intro()->is_visible());
}

// Only a season of the game can be pending; any other number in the file is none, and
// the map opened without a season is the one of the highest level reached.
TEST_F(LevelSelectScreen, AStoredSeasonThatIsNoSeasonIsNone) {
  win_level_50();
  pending->clear_pending();
  const int64_t stored[] = {
      0, -1, 3,
      42949673,      // times 50 leaves the int range
      85899346,      // times 50 wraps round to level 4, which has a star
      4294967297,    // 2^32 + 1: cut to an int it would be season 1
      INT64_MAX,
  };
  for (const int64_t season : stored) {
    SCOPED_TRACE(season);
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    cfg.set_value(PendingNextSeason::SECTION, "enabled", true);
    cfg.set_value(PendingNextSeason::SECTION, "season", season);
    ASSERT_EQ(SaveConfig().save(cfg), engine::Error::OK);
    pending = test::replace_singleton(tree, PENDING_NEXT_SEASON_NAME, std::make_unique<PendingNextSeason>());
    EXPECT_FALSE(pending->is_pending());
    EXPECT_EQ(pending->pending_season(), 0);
    EXPECT_EQ(nav->pending_season(), -1);
    ASSERT_NE(open_map(), nullptr);
    EXPECT_EQ(map()->season, 2);
    EXPECT_FALSE(intro()->is_visible());
  }
  // The same file with a season of the game: the change is on offer.
  pending->set_pending(1);
  pending = test::replace_singleton(tree, PENDING_NEXT_SEASON_NAME, std::make_unique<PendingNextSeason>());
  EXPECT_TRUE(pending->is_pending());
  ASSERT_NE(open_map(), nullptr);
  EXPECT_EQ(map()->season, 1);
  EXPECT_TRUE(intro()->is_shown());
}

TEST_F(LevelSelectScreen, LockedTapShakesAndTracksWithoutOpeningTheGame) {
  open_map(1);
  auto* locked = button(5);
  const double home = locked->position().x;
  locked->pressed.emit();
  EXPECT_EQ(sounds->lines().back(), "button");
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "screen_view");
  EXPECT_EQ(analytics->events[0].params,
            (nlohmann::json{{"screen", "level_select"}, {"action", "locked_level_tap"}, {"level", 5}}));
  std::vector<double> seen;
  for (int i = 0; i < 5; ++i) {
    tree.step(i < 4 ? 0.05 : 0.04);
    seen.push_back(locked->position().x - home);
  }
  EXPECT_EQ(seen, (std::vector<double>{8, -8, 5, -5, 0}));
  EXPECT_FALSE(map()->is_transitioning());
  // A level without a record only shakes.
  map()->_on_level_pressed(101);
  EXPECT_EQ(analytics->events.size(), 1u);
  tree.step(1.0 / 60);
  EXPECT_NE(map(), nullptr);
}

TEST_F(LevelSelectScreen, OpenLevelHandsOffToTheGame) {
  open_map(1);
  map()->_on_level_pressed(1);
  EXPECT_EQ(levels->game_mode, GameMode::level);
  EXPECT_EQ(levels->current_level_number, 1);
  ASSERT_TRUE(levels->current_level_data.has_value());
  EXPECT_EQ(analytics->args_of("screen").back(), "game");
  tree.step(1.0 / 60);
  EXPECT_EQ(map(), nullptr);
}

TEST_F(LevelSelectScreen, AHiddenPortalAsksNoFrames) {
  // No way on yet: the portal to the next season and its marker are hidden; their breath
  // and sway must not hold the loop at the full rate while the map only idles.
  open_map(1);
  tree.advance(6.0, 1.0 / 60);
  auto* portal = map()->find_child_as<DragonPortal>("DragonForward");
  ASSERT_NE(portal, nullptr);
  EXPECT_FALSE(portal->is_visible());
  EXPECT_FALSE(tree.wants_full_rate());
  // A drag is not idle.
  const engine::Vec2 free{40, 700};
  pointer.press(free);
  pointer.move(free + engine::Vec2{0, 30}, true);
  EXPECT_TRUE(tree.wants_full_rate());
  pointer.release(free + engine::Vec2{0, 30});
}

TEST_F(LevelSelectScreen, PressOnAButtonNeverScrolls) {
  open_map(1);
  const double y = camera_y();
  const engine::Vec2 at = test::Pointer::centre(*button(1), button(1)->size());
  pointer.press(at);
  for (int i = 0; i < 5; ++i) pointer.move(at - engine::Vec2{0, 40.0 * (i + 1)}, true);
  pointer.release(at - engine::Vec2{0, 200});
  tree.advance(1.0);
  EXPECT_DOUBLE_EQ(camera_y(), y);
  // Off the buttons a drag scrolls.
  const engine::Vec2 free{40, 700};
  pointer.drag(free, free + engine::Vec2{0, 60}, 6);
  EXPECT_LT(camera_y(), y);
}

TEST_F(LevelSelectScreen, CupsAreMarkedOnceAndOnlyAfterTheirCelebration) {
  auto* cups = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
  for (int n = 1; n <= 7; ++n) levels->complete_level(n, 1, 100);  // 8 open: 16 %
  open_map(1);
  tree.advance(0.25 + 0.5);  // the 15 cup mid-celebration
  EXPECT_FALSE(cups->was_milestone_celebrated("1:15"));
  cache->go_to_main_menu();
  tree.advance(3.0);
  EXPECT_FALSE(cups->was_milestone_celebrated("1:15"));
  open_map(1);
  tree.advance(0.25 + 1.5 + 0.1);
  EXPECT_TRUE(cups->was_milestone_celebrated("1:15"));
  EXPECT_FALSE(cups->was_milestone_celebrated("1:65"));
  // Next visit: no celebration, so no win sound.
  sounds->clear();
  open_map(1);
  tree.advance(2.0);
  EXPECT_EQ(sounds->count("win"), 0);
}

// A landscape window: the road and its stops spread about the centre line by the full
// factor, but each button, its number and its stars keep their own shape.
TEST_F(LevelSelectScreen, WideWindowSpreadsTheRoadAndKeepsButtonsRound) {
  engine::GuiRouter::of(tree).set_visible_rect({-780, 0, 2280, 1280});
  ASSERT_NE(open_map(1), nullptr);
  ASSERT_DOUBLE_EQ(map()->stretch_factor(), 2.0);
  const double centre = map()->find_child_as<engine::Camera2D>("Camera2D")->position().x;
  for (int k : {1, 3, 6}) {
    SCOPED_TRACE(k);
    auto* level = map()->find_child("Level" + std::to_string(k));
    auto* star = level->find_child("Stars")->find_child_as<engine::CanvasItem>("Star2");
    for (const engine::CanvasItem* item : {static_cast<engine::CanvasItem*>(button(k)),
                                           static_cast<engine::CanvasItem*>(button(k)->find_child("NumLabel")),
                                           star}) {
      const auto t = item->global_transform();
      EXPECT_NEAR(t.basis_xform({1, 0}).x, t.basis_xform({0, 1}).y, 1e-9) << item->name();
    }
    const double x = dynamic_cast<engine::CanvasItem*>(level)->global_position().x;
    EXPECT_NEAR(x - centre, 2.0 * (level_map_art::stop_position(k).x - centre), 1e-9);
  }
}

TEST_F(LevelSelectScreen, EveryButtonShowsItsSeasonNumberLockedOrNot) {
  for (int n = 1; n <= 51; ++n) levels->complete_level(n, 1, 100);  // 52 is the current one
  ASSERT_NE(open_map(2), nullptr);
  const struct {
    int k;
    const char* texture;
  } cases[] = {{1, level_map_art::BTN_COMPLETED}, {2, level_map_art::BTN_CURRENT}, {3, level_map_art::BTN_LOCKED},
               {50, level_map_art::BTN_LOCKED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    auto* label = button(c.k)->find_child_as<engine::Label>("NumLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->is_visible_in_tree());
    EXPECT_EQ(label->text(), std::to_string(c.k));
    EXPECT_EQ(button(c.k)->texture_normal(), engine::TextureLibrary::shared().get(c.texture));
  }
}

// A cup celebrated while the season intro animates in flies under the intro's overlay and
// panel, on the bar's own timing.
TEST_F(LevelSelectScreen, CupCelebrationsFlyBelowTheSeasonIntro) {
  win_level_50();
  ASSERT_NE(open_map(), nullptr);
  ASSERT_TRUE(intro()->is_shown());
  tree.advance(0.25 + 0.2);  // the bar reaches 15 and its cup takes off
  auto* ui = map()->find_child_as<engine::CanvasLayer>("UI", false);
  ASSERT_NE(ui, nullptr);
  auto* copy = ui->find_child_as<engine::TextureRect>("MilestoneCelebration", false);
  ASSERT_NE(copy, nullptr);
  auto* overlay = ui->find_child("OverLay", false);
  ASSERT_TRUE(overlay && overlay->parent() == ui);
  EXPECT_LT(copy->index_in_parent(), overlay->index_in_parent());
  EXPECT_LT(copy->index_in_parent(), intro()->index_in_parent());
  // Still above the header it rose from.
  EXPECT_GT(copy->index_in_parent(), ui->find_child("Top", false)->index_in_parent());
}

}  // namespace
}  // namespace wobbin
