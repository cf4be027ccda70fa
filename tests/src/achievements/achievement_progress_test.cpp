// Progress reports: counters, unlocks with their signals and popups, near hints and the
// completed levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "achievements_fixture.h"

namespace wobbin::testing_achievements {
namespace {

using Strings = std::vector<std::string>;

// A counter keeps the highest value reported. 1500 is below 5000 and a second 5000 only equals it,
// so neither is a rise.
TEST_F(AchievementsTest, AReportBelowTheCounterChangesNothingAndWritesNothing) {
  start();
  ach->report_score(5000);
  ASSERT_TRUE(data.exists("achievements.save"));
  ASSERT_EQ(unlocks, Strings{"score_milestone:0"});
  // With the file deleted, any write by the two later reports would bring it back, so its absence
  // proves that nothing was saved.
  std::remove(data.file("achievements.save").c_str());
  int changes = 0;
  ach->achievement_progress_changed.connect([&](const std::string&) { ++changes; });

  ach->report_score(1500);
  ach->report_score(5000);

  EXPECT_EQ(changes, 0);
  EXPECT_EQ(unlocks, Strings{"score_milestone:0"});
  EXPECT_FALSE(data.exists("achievements.save"));
  EXPECT_EQ(ach->get_progress_value("score_milestone"), 5000);
}

// Both signals write into one list, so the list holds their order relative to each other and not
// just their number.
TEST_F(AchievementsTest, ProgressChangedComesBeforeTheUnlocksOfThatRise) {
  start();
  Strings heard;
  ach->achievement_progress_changed.connect([&](const std::string& id) { heard.push_back("progress " + id); });
  ach->achievement_unlocked.connect(
      [&](const std::string& id, int tier, const AchievementTier&) { heard.push_back(id + ":" + std::to_string(tier)); });
  for (int i = 0; i < 19; ++i) ach->report_special("multi_row");
  // The first 19 reports left progress signals, the unlock of tier 1 and popups behind. Clearing
  // both lists leaves only what the twentieth report causes.
  heard.clear();
  ach->popup_queue().clear();

  ach->report_special("multi_row");

  // Tiers 2 and 3 both ask 20: one report unlocks both, in tier order.
  EXPECT_EQ(heard, (Strings{"progress multi_row", "multi_row:1", "multi_row:2"}));
  EXPECT_EQ(popups(), (Strings{"unlock multi_row:1", "unlock multi_row:2"}));
  EXPECT_TRUE(ach->is_fully_unlocked("multi_row"));
}

// Each counter is checked after reports that must raise it and reports that must not. Rotate ends
// at 1 because "left" adds nothing, and combo at 2 because report_special and report_combo feed
// the same counter. Economical ends at 700, since the 20000 made with a tool would otherwise have
// stayed as the higher value. Neither report that concerns the first game moves first_game.
TEST_F(AchievementsTest, ReportsRaiseTheirOwnCounters) {
  start();
  ach->report_tool_used("rotate");
  ach->report_tool_used("left");  // the board says "rotate" for both directions
  ach->report_special("combo");   // any catalogue id counts
  ach->report_special("first_game");
  ach->report_combo();
  ach->report_color_row();
  ach->report_level_score(900);
  ach->report_economical(20000, true);  // a tool was used: nothing
  ach->report_economical(700, false);
  ach->report_game_started();
  EXPECT_EQ(ach->get_progress_value("rotate"), 1);
  EXPECT_EQ(ach->get_progress_value("combo"), 2);
  EXPECT_EQ(ach->get_progress_value("full_house"), 1);
  EXPECT_EQ(ach->get_progress_value("legend_score"), 900);
  EXPECT_EQ(ach->get_progress_value("economical"), 700);
  EXPECT_EQ(ach->get_progress_value("first_game"), 0);
}

// A band runs from 80 % of a tier's requirement up to the requirement itself, and the first report
// inside it gives the hint.
TEST_F(AchievementsTest, NearHintsComeOncePerTierAndNeverAgainAfterARestart) {
  start();
  struct Step {
    int to;
    Strings queued;
  };
  // Requirement 10: hint from 8; after tier 1, requirement 20: hint from 16.
  const Step steps[] = {{7, {}}, {8, {"near rotate:0=8"}}, {9, {}}, {10, {"unlock rotate:0"}},
                        {15, {}}, {16, {"near rotate:1=16"}}, {17, {}}};
  int at = 0;
  for (const Step& s : steps) {
    ach->popup_queue().clear();
    // The steps name totals while the helper adds uses, so the difference to the last total is
    // reported. From 10 to 15 that is 5 more uses.
    bump_tool("rotate", s.to - at);
    at = s.to;
    EXPECT_EQ(popups(), s.queued) << s.to;
  }
  // A mark is keyed by achievement and tier index, so the hint of tier 1 does not use up that of
  // tier 2.
  EXPECT_EQ(saved()["near_shown"], (nlohmann::json{{"rotate:0", true}, {"rotate:1", true}}));

  // The same bands on another start: the marks came back from the file.
  start();
  EXPECT_EQ(ach->get_progress_value("rotate"), 17);
  // 17 + 2 = 19 is still inside the band from 16 to 20, so without the saved marks the hint of
  // tier 2 would come a second time here.
  bump_tool("rotate", 2);
  EXPECT_TRUE(popups().empty());
  // The next tier's band is new.
  bump_tool("rotate", 1);  // 20: tier 2
  bump_tool("rotate", 20);  // 40: the hint of tier 3 (50)
  EXPECT_EQ(popups(), (Strings{"unlock rotate:1", "near rotate:2=40"}));
}

// For combos the limit is the game and not the tier. The hint at 8 uses up the first game's only
// one, so 16 stays silent. The next game clears the flag, and its first combo, number 17 overall,
// gives the hint of tier 2.
TEST_F(AchievementsTest, TheComboHintComesOncePerGame) {
  start();
  ach->report_game_started();
  for (int i = 0; i < 8; ++i) ach->report_combo();
  EXPECT_EQ(popups(), Strings{"near combo:0=8"});
  for (int i = 8; i < 16; ++i) ach->report_combo();
  // Tier 1 came at 10; 16 is in tier 2's band but this game had its hint.
  EXPECT_EQ(popups(), (Strings{"near combo:0=8", "unlock combo:0"}));
  ach->report_game_started();
  ach->report_combo();
  EXPECT_EQ(popups(), (Strings{"near combo:0=8", "unlock combo:0", "near combo:1=17"}));
  // Not kept as a mark: only the flag of the game holds it.
  EXPECT_EQ(saved()["near_shown"], nlohmann::json::object());
}

TEST_F(AchievementsTest, OnlyProgressiveAchievementsGiveNearHints) {
  start();
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing and get the manager
    // as their argument.
    void (*report)(AchievementManager&);
    Strings queued;
  };
  // The cases share one manager and run in this order, so the counters carry over. The coins go
  // from 1600 (80 % of 2000) to 3999, which earns tier 1 but is one short of the next band, and
  // then to 4000 (80 % of 5000).
  const Case cases[] = {
      {"economical is special", [](AchievementManager& a) { a.report_economical(2900, false); }, {}},
      {"legend score is special", [](AchievementManager& a) { a.report_level_score(16000); }, {}},
      {"level cups", [](AchievementManager& a) { for (int l = 1; l <= 7; ++l) a.report_level_completed(l, 1); }, {}},
      // 80 % of 2000 and of 5000 in whole numbers.
      {"coins at 1600", [](AchievementManager& a) { a.report_coins_total(1600); }, {"near coin_milestone:0=1600"}},
      {"coins at 3999", [](AchievementManager& a) { a.report_coins_total(3999); }, {"unlock coin_milestone:0"}},
      {"coins at 4000", [](AchievementManager& a) { a.report_coins_total(4000); }, {"near coin_milestone:1=4000"}},
      {"score at 1600", [](AchievementManager& a) { a.report_score(1600); }, {"near score_milestone:0=1600"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ach->popup_queue().clear();
    c.report(*ach);
    EXPECT_EQ(popups(), c.queued);
  }
}

// Rewards are coins too, so a paid unlock can raise the coin counter while the first report is
// still running. The signals still come in tier order, but with the board paying tier 1's popup is
// queued last, after those of the tiers nested inside it. Without pay nothing nests and the queue
// follows the tiers.
TEST_F(AchievementsTest, ACoinCascadeUnlocksEachTierOnceAndQueuesTheInnermostFirst) {
  struct Case {
    const char* name;
    bool paying;
    Strings popups;
    int64_t counter;
  };
  // The paid case ends at 10170 because the three rewards, 170 in all, come on top of the 10000
  // reported. The saved counter must hold that sum and not the outer report's 10000.
  const Case cases[] = {
      {"the board pays", true, {"unlock coin_milestone:2", "unlock coin_milestone:1", "unlock coin_milestone:0"}, 10170},
      {"nobody pays", false, {"unlock coin_milestone:0", "unlock coin_milestone:1", "unlock coin_milestone:2"}, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case needs a manager with no tier earned, so the file of the first goes before
    // start() can read it.
    std::remove(data.file("achievements.save").c_str());
    unlocks.clear();
    paying = c.paying;
    coins = 10000;
    start();
    ach->report_coins_total(10000);
    EXPECT_EQ(unlocks, (Strings{"coin_milestone:0", "coin_milestone:1", "coin_milestone:2"}));
    EXPECT_EQ(popups(), c.popups);
    EXPECT_EQ(ach->get_progress_value("coin_milestone"), c.counter);
    EXPECT_EQ(saved()["progress"]["coin_milestone"], c.counter);
  }
}

// 12000 passes the tiers at 2000, 7000 and 12000 in a single report. The achievement has one live
// description, which has moved past all three by the time a popup shows, so each score entry must
// carry its own text.
TEST_F(AchievementsTest, AScoreUnlockPopupNamesItsOwnTier) {
  start();
  ach->report_score(12000);
  ASSERT_EQ(ach->popup_queue().size(), 3u);
  const Strings want{"آفرین! تو حالت رکوردی به ۲۰۰۰ امتیاز رسیدی", "آفرین! تو حالت رکوردی به ۷۰۰۰ امتیاز رسیدی",
                     "آفرین! تو حالت رکوردی به ۱۲۰۰۰ امتیاز رسیدی"};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(ach->popup_queue()[i].shown_description(), want[i]);
  // The live texts moved on to "all done".
  EXPECT_EQ(ach->get_achievement("score_milestone").description, "آفرین! همهٔ سطح\u200cهای امتیاز رو کامل کردی");
  // Other entries show the live record.
  ach->report_combo();
  // Seven more make eight combos, enough for the hint, so the last entry in the queue belongs to
  // combo and not to score.
  for (int i = 0; i < 7; ++i) ach->report_combo();
  EXPECT_EQ(ach->popup_queue().back().shown_description(), ach->get_achievement("combo").description);
}

// The cup goes by the number of levels and not by the share of the total passed in: 8 of 100 is
// only 8 %, yet progress_15 is earned. A total of 0 gives 0 percent instead of a division by zero.
TEST_F(AchievementsTest, LevelCupsPayButQueueNoPopup) {
  start();
  std::vector<int64_t> rewards;
  ach->achievement_unlocked.connect(
      [&](const std::string&, int, const AchievementTier& tier) { rewards.push_back(tier.reward_coins); });
  for (int level = 1; level <= 8; ++level) ach->report_level_completed(level, level == 8 ? 0 : 2, 100);
  // A level won with 0 stars still counts.
  EXPECT_EQ(ach->get_completed_levels_count(), 8);
  EXPECT_EQ(unlocks, Strings{"progress_15:0"});
  EXPECT_EQ(rewards, std::vector<int64_t>{15});
  EXPECT_TRUE(popups().empty());
  EXPECT_DOUBLE_EQ(ach->get_level_completion_percent(100), 8.0);
  EXPECT_DOUBLE_EQ(ach->get_level_completion_percent(0), 0.0);
}

// Levels below 1 or above 100 are dropped by both ways in. The sync also skips a key that is no
// number, stars given as text and a level with 0 stars. Stars above 3 are cut to 3, so only levels
// 9 and 10 remain, each with 3.
TEST_F(AchievementsTest, LevelsOutsideOneToAHundredNeverCount) {
  start();
  for (int level : {0, -3, 101, 500}) ach->report_level_completed(level, 3, 100);
  ach->sync_completed_levels({{"0", 3}, {"101", 2}, {"abc", 3}, {"7", 0}, {"8", "3"}, {"9", 9}}, 100);
  ach->report_level_completed(10, 7, 100);
  EXPECT_EQ(ach->get_completed_levels_count(), 2);
  EXPECT_EQ(saved()["completed_levels"], (nlohmann::json{{"9", 3}, {"10", 3}}));
}

// Level 64 alone has 2 stars. That is enough for both season cups, which ask only for completed
// levels, but it holds back the legend until a later run brings the third star.
TEST_F(AchievementsTest, LegendWobbinNeedsEveryLevelAtThreeStars) {
  start();
  nlohmann::json levels = nlohmann::json::object();
  for (int level = 1; level <= 100; ++level) levels[std::to_string(level)] = level == 64 ? 2 : 3;
  ach->sync_completed_levels(levels, 100);
  EXPECT_FALSE(ach->is_earned("legend_wobbin"));
  EXPECT_TRUE(ach->is_earned("season_cup"));
  EXPECT_TRUE(ach->is_earned("season_2_cup"));
  ach->report_level_completed(64, 1, 100);  // a worse run keeps the best stars
  EXPECT_FALSE(ach->is_earned("legend_wobbin"));
  ach->report_level_completed(64, 3, 100);
  EXPECT_TRUE(ach->is_earned("legend_wobbin"));
  EXPECT_EQ(popups().back(), "unlock legend_wobbin:0");
}

// 30 levels of the first season and 20 of the second make 50 for the season cup and for
// progress_65. The second season's cup sees only levels 51 to 70 and stands at 20.
TEST_F(AchievementsTest, TheSeasonCupCountsBothSeasonsAndTheSecondOnlyItsOwn) {
  start();
  for (int level = 1; level <= 30; ++level) ach->report_level_completed(level, 1, 100);
  for (int level = 51; level <= 70; ++level) ach->report_level_completed(level, 1, 100);
  EXPECT_TRUE(ach->is_earned("season_cup"));
  EXPECT_TRUE(ach->is_earned("progress_65"));
  EXPECT_FALSE(ach->is_earned("season_2_cup"));
  EXPECT_EQ(ach->get_progress_value("season_2_cup"), 20);
  EXPECT_EQ(ach->get_progress_value("season_cup"), 50);
}

}  // namespace
}  // namespace wobbin::testing_achievements
