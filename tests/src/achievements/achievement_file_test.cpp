// The achievements file, the silent start-up and the server merge.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "achievements_fixture.h"
#include "engine/io/unprivileged.h"
#include "src/core/global.h"
#include "src/levels/level_manager.h"

namespace wobbin::testing_achievements {
namespace {

using Strings = std::vector<std::string>;
using nlohmann::json;

class AchievementFileTest : public AchievementsTest {
 protected:
  // Replaces the whole save; it takes effect only at the next start(), which loads the file.
  void write(const json& file) { data.write("achievements.save", file.dump()); }
  std::vector<std::string> keys(const json& object) const {
    std::vector<std::string> out;
    // A json object iterates in sorted key order, so expected key lists are written
    // alphabetically, not in the order the game saves them.
    for (const auto& [k, v] : object.items()) out.push_back(k);
    return out;
  }
};

TEST_F(AchievementFileTest, WithoutAFileEverythingStartsLockedAndTheFirstSaveHasNineKeys) {
  start();
  // Starting with nothing to load writes nothing; the first report below creates the file.
  EXPECT_FALSE(data.exists("achievements.save"));
  EXPECT_DOUBLE_EQ(ach->get_overall_percent(), 0.0);
  ach->report_tool_used("bomb");
  const json file = saved();
  EXPECT_EQ(keys(file), (Strings{"cabinet", "cabinet_push_pending", "carousel_index", "celebrated_milestones",
                                 "completed_levels", "near_shown", "progress", "tips_seen", "unlocked"}));
  EXPECT_EQ(file["progress"].size(), 17u);
  // There is one flag per tier, so bomb has three and legend_score one, even while all are locked.
  EXPECT_EQ(file["unlocked"]["bomb"], json::array({false, false, false}));
  EXPECT_EQ(file["unlocked"]["legend_score"], json::array({false}));
  EXPECT_EQ(file["progress"]["bomb"], 1);
}

TEST_F(AchievementFileTest, StartUpBringsTheTiersInLineWithTheCountersSilently) {
  struct Case {
    const char* name;
    json file;
    std::string id;
    Strings unlocked_tiers;
    bool rewritten = true;
  };
  // The counter decides and the flags follow it. A rotate count of 15 reaches only the first tier,
  // so two of its three flags are revoked; an undo count of 25 reaches two, so the lone third flag
  // is replaced by the first two.
  const Case cases[] = {
      {"flags above the counter are revoked", {{"progress", {{"rotate", 15}}}, {"unlocked", {{"rotate", {true, true, true}}}}},
       "rotate", {"0"}},
      {"a counter without flags is granted", {{"progress", {{"bomb", 25}}}}, "bomb", {"0", "1"}},
      {"a gap above the counter", {{"progress", {{"undo", 25}}}, {"unlocked", {{"undo", {false, false, true}}}}},
       "undo", {"0", "1"}},
      {"extra flags are ignored", {{"progress", {{"combo", 60}}}, {"unlocked", {{"combo", {true, true, true, true}}}}},
       "combo", {"0", "1", "2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.file);
    // The list outlives each start, so it is cleared to show that this start announced nothing.
    unlocks.clear();
    start();
    Strings tiers;
    for (int t = 0; t < 3; ++t) {
      if (ach->is_tier_unlocked(c.id, t)) tiers.push_back(std::to_string(t));
    }
    EXPECT_EQ(tiers, c.unlocked_tiers);
    EXPECT_TRUE(unlocks.empty());
    EXPECT_TRUE(popups().empty());
    // Written only when the tiers changed.
    json flags = json::array();
    // Flags are built from the cup's own number of tiers, so they match the length the game
    // writes.
    for (size_t t = 0; t < ach->get_achievement(c.id).levels.size(); ++t) flags.push_back(ach->is_tier_unlocked(c.id, static_cast<int>(t)));
    // In the case that is not rewritten the file still holds four flags for combo's three tiers,
    // which shows that surplus flags alone cause no save.
    EXPECT_EQ(saved()["unlocked"][c.id], c.rewritten ? flags : c.file["unlocked"][c.id]);
  }
}

TEST_F(AchievementFileTest, TheBestScoreSeedsTheScoreCupsAndTheLegendCounterSilently) {
  auto* global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
  // The score must be in place before start(), as it is read during start-up.
  global->player_score = 12000;
  start();
  EXPECT_TRUE(unlocks.empty());
  EXPECT_TRUE(ach->is_fully_unlocked("score_milestone"));
  EXPECT_EQ(ach->get_progress_value("legend_score"), 12000);
  // 12000 fills every score_milestone tier but falls short of the 17000 legend_score needs, so
  // that cup keeps a counter and stays locked.
  EXPECT_FALSE(ach->is_earned("legend_score"));
  EXPECT_EQ(ach->get_achievement("score_milestone").description, "آفرین! همهٔ سطح\u200cهای امتیاز رو کامل کردی");
  EXPECT_EQ(saved()["progress"]["legend_score"], 12000);
}

TEST_F(AchievementFileTest, AnOldCoinsFileSeedsNothing) {
  // The old engine's value form: not a format this game reads.
  data.write("coins.save", std::string("\x02\x00\x00\x00\x70\x17\x00\x00", 8));
  tree.add_singleton(std::make_unique<Global>(), GLOBAL);
  start();
  EXPECT_EQ(ach->get_progress_value("coin_milestone"), 0);
  EXPECT_FALSE(data.exists("achievements.save"));
}

TEST_F(AchievementFileTest, LevelsWithStarsCountAtStartUp) {
  auto* levels = tree.add_singleton(std::make_unique<LevelManager>(), LEVELMANAGER_NAME);
  // Stars run through 2, 3, 1 and round again, so every level has at least one; level 2 gets 2 % 3
  // + 1 = 3, the value looked up in the save below.
  for (int level = 1; level <= 8; ++level) levels->progress[level].stars = level % 3 + 1;
  levels->progress[9].unlocked = true;  // open, not won: not counted
  start();
  EXPECT_TRUE(unlocks.empty());
  EXPECT_TRUE(ach->is_earned("progress_15"));
  EXPECT_EQ(ach->get_completed_levels_count(), 8);
  EXPECT_EQ(saved()["completed_levels"]["2"], 3);
}

TEST_F(AchievementFileTest, ARepeatedCupAndForeignKeysAreDroppedOnLoadAndTheRestKept) {
  // Each group mixes good and bad entries. Of the levels, 0, 101 and the zero-padded 07 are
  // dropped and 1.9 stars become 1. On the shelf the second combo, cells 9, -1 and x, and the
  // unknown cup go, leaving cells 2 and 4.
  const json file = {
      {"progress", {{"combo", 12}, {"not_ours", 4}, {"bomb", 1e300}, {"undo", "7"}, {"rotate", -3}}},
      {"unlocked", {{"combo", {true}}}},
      {"completed_levels", {{"0", 3}, {"101", 2}, {"5", 2}, {"6", 1.9}, {"07", 3}}},
      {"cabinet", {{"6", "combo"}, {"2", "combo"}, {"9", "bomb"}, {"-1", "undo"}, {"x", "rotate"}, {"3", "not_ours"},
                   {"4", "coin_milestone"}}},
      {"celebrated_milestones", {{"1:15", true}, {"1:65", false}}},
      {"tips_seen", {{"achievement", true}}},
      {"near_shown", {{"rotate:0", true}}},
      {"carousel_index", 4},
      {"cabinet_push_pending", true},
  };
  write(file);
  test::LogCapture log;
  start();

  using Cells = TrophyShelf::Cells;
  // Of the two combos the one in cell 2 stays. coin_milestone stays as well although its counter
  // is 0: loading does not ask whether a shelved cup was earned.
  EXPECT_EQ(ach->get_cabinet(), (Cells{{2, "combo"}, {4, "coin_milestone"}}));
  // Several entries were dropped from each group, but each group logs one line.
  EXPECT_EQ(log.count_containing("shelf entries dropped"), 1);
  EXPECT_EQ(log.count_containing("completed levels dropped"), 1);
  EXPECT_EQ(ach->get_completed_levels_count(), 2);
  // A huge number is clamped to the top of the range, a negative one to 0, and a number given as
  // text counts as 0.
  EXPECT_EQ(ach->get_progress_value("bomb"), MAX_COUNT);
  EXPECT_EQ(ach->get_progress_value("undo"), 0);
  EXPECT_EQ(ach->get_progress_value("rotate"), 0);
  EXPECT_TRUE(ach->was_milestone_celebrated("1:15"));
  EXPECT_FALSE(ach->was_milestone_celebrated("1:65"));
  EXPECT_TRUE(ach->was_tip_seen("achievement"));
  EXPECT_EQ(ach->get_carousel_index(), 4);
  EXPECT_TRUE(ach->cabinet_push_pending());

  // Written back with the shelf mended and every small mark still there.
  const json again = saved();
  EXPECT_EQ(again["cabinet"], (json{{"2", "combo"}, {"4", "coin_milestone"}}));
  // A mark stored as false means the same as no mark, so it is not written back.
  EXPECT_EQ(again["celebrated_milestones"], (json{{"1:15", true}}));
  EXPECT_EQ(again["tips_seen"], file["tips_seen"]);
  EXPECT_EQ(again["near_shown"], file["near_shown"]);
  EXPECT_EQ(again["carousel_index"], 4);
  EXPECT_EQ(again["cabinet_push_pending"], true);
  // The star count is saved as it was read: 1.9 became 1.
  EXPECT_EQ(again["completed_levels"], (json{{"5", 2}, {"6", 1}}));
}

TEST_F(AchievementFileTest, AShelfWithoutRepeatsIsNotRewritten) {
  write({{"cabinet", {{"0", "bomb"}, {"8", "rotate"}}}});
  start();
  // The whole file is compared: a rewrite would have added the other seven keys, so equality
  // proves that nothing was saved. Cells 0 and 8 are both accepted.
  EXPECT_EQ(saved(), (json{{"cabinet", {{"0", "bomb"}, {"8", "rotate"}}}}));
}

TEST_F(AchievementFileTest, AGarbledFileIsKeptAsideAndTheStateStartsAsBuilt) {
  // The text is cut off in the middle of an object, so it cannot be parsed at all, unlike the
  // files below that parse but hold wrong members.
  data.write("achievements.save", "{\"progress\": {\"rotate\": 12");
  start();
  EXPECT_EQ(data.read("achievements.save.bad"), "{\"progress\": {\"rotate\": 12");
  // The damaged file no longer stands under its own name, and none replaces it until the first
  // report saves a fresh state.
  EXPECT_FALSE(data.exists("achievements.save"));
  EXPECT_EQ(ach->get_progress_value("rotate"), 0);
  ach->report_tool_used("rotate");
  EXPECT_EQ(saved()["progress"]["rotate"], 1);
}

// Members of the wrong type, or not ours, are lost at the next save: the file as it was
// is kept under the next free kept-aside name first, then the load goes on with the rest.
TEST_F(AchievementFileTest, ALoadThatDropsMembersKeepsACopyOfTheFileThenRewritesIt) {
  struct Case {
    const char* name;
    std::string text;
    // Where to look in the rewritten file, and what must be there (null: nothing).
    std::vector<std::pair<std::string, json>> after;
  };
  // Each case pairs a bad member with a good one where it can, to show that only the bad one is
  // lost. Lost flags are rebuilt from the counter: undo at 20 gets its first two tiers back
  // although one flag was text, while rotate has no counter and ends with three false.
  const Case cases[] = {
      {"a counter as text", R"({"progress":{"rotate":"12","bomb":3}})",
       {{"/progress/rotate", 0}, {"/progress/bomb", 3}}},
      {"a counter as a boolean", R"({"progress":{"bomb":true,"undo":4}})",
       {{"/progress/bomb", 0}, {"/progress/undo", 4}}},
      {"tier flags as text", R"({"progress":{"combo":12},"unlocked":{"rotate":"yes","combo":[true]}})",
       {{"/unlocked/rotate", json::array({false, false, false})}, {"/unlocked/combo/0", true}}},
      {"one tier flag as text", R"({"unlocked":{"undo":["yes",true]},"progress":{"undo":20}})",
       {{"/unlocked/undo", json::array({true, true, false})}}},
      {"progress not an object", R"({"progress":[1,2],"tips_seen":{"achievement":true}})",
       {{"/progress/rotate", 0}, {"/tips_seen/achievement", true}}},
      {"a mark as text", R"({"tips_seen":{"achievement":"yes"},"near_shown":{"rotate:0":true}})",
       {{"/tips_seen", json::object()}, {"/near_shown/rotate:0", true}}},
      {"a shelf cup that is no id", R"({"cabinet":{"0":7,"1":"bomb"}})", {{"/cabinet", {{"1", "bomb"}}}}},
      {"the carousel as text", R"({"carousel_index":"3"})", {{"/carousel_index", 0}}},
      {"the pending flag as a number", R"({"cabinet_push_pending":1})", {{"/cabinet_push_pending", false}}},
      {"an id not ours", R"({"progress":{"first_game":1,"bomb":2}})",
       {{"/progress/first_game", nullptr}, {"/progress/bomb", 2}}},
      {"a key not ours", R"({"extra":{"a":1},"progress":{"bomb":2}})", {{"/extra", nullptr}, {"/progress/bomb", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain .bad name is taken by an older copy and .bad.1 is cleared, so .bad.1 is the next
    // free name in every case.
    std::remove(data.file("achievements.save.bad.1").c_str());
    data.write("achievements.save.bad", "an older copy");
    data.write("achievements.save", c.text);
    test::LogCapture log;
    start();
    // The copy holds the text exactly as it was, so even the dropped members can still be
    // recovered by hand.
    EXPECT_EQ(data.read("achievements.save.bad.1"), c.text);
    EXPECT_EQ(data.read("achievements.save.bad"), "an older copy") << "an earlier copy is never replaced";
    EXPECT_EQ(log.count_containing("kept as " + data.file("achievements.save.bad.1")), 1);
    const json file = saved();
    for (const auto& [where, want] : c.after) {
      // Paths are JSON pointers, in which only slash and tilde are special, so a key such as
      // rotate:0 needs no escaping.
      const json::json_pointer at(where);
      if (want.is_null()) {
        EXPECT_FALSE(file.contains(at)) << where;
      } else {
        // at() throws on a missing path; a null stands in for it, so the check fails with its path
        // instead of ending the test.
        EXPECT_EQ(file.contains(at) ? file.at(at) : json(), want) << where;
      }
    }
    // Rewritten clean: the next start keeps no further copy.
    std::remove(data.file("achievements.save.bad.1").c_str());
    start();
    EXPECT_FALSE(data.exists("achievements.save.bad.1"));
  }
}

TEST_F(AchievementFileTest, ALoadThatDropsNothingKeepsNoCopy) {
  // Clamped numbers, unset marks, numeric flags and flags past the tiers are all read.
  const std::string text =
      R"({"progress":{"rotate":-3,"bomb":12.7},"unlocked":{"bomb":[1,0],"combo":[false,false,false,true]},)"
      R"("celebrated_milestones":{"1:65":false},"carousel_index":2.5})";
  data.write("achievements.save", text);
  test::LogCapture log;
  start();
  EXPECT_FALSE(data.exists("achievements.save.bad"));
  EXPECT_EQ(log.count_containing("entries dropped"), 0);
  EXPECT_EQ(ach->get_progress_value("bomb"), 12);
  EXPECT_EQ(ach->get_carousel_index(), 2);
  // Clamping and rounding happen in memory only; they do not by themselves cause a save.
  EXPECT_EQ(data.read("achievements.save"), text) << "nothing changed, nothing written";
}

// Closed by its rights is not damaged: never kept aside, never written over, one warning;
// play goes on in memory and a tier still unlocks and pays.
TEST_F(AchievementFileTest, AFileOurRightsForbidReadingIsNeverWrittenOver) {
  const std::string held = R"({"progress":{"rotate":9}})";
  data.write("achievements.save", held);
  // Root can read a file whatever its mode, so the check has to run without those rights to meet
  // the refusal.
  ASSERT_EQ(::chmod(data.file("achievements.save").c_str(), 0), 0);
  // Open to anyone, so only the file's own rights stand in the way.
  ASSERT_EQ(::chmod(data.path().c_str(), 0777), 0);
  // The body reports by number: 0 means all is well, and 1 to 4 name the first check that failed.
  const int step = engine::test::run_unprivileged([this] {
    test::LogCapture log;
    paying = true;
    start();
    // The file holds 9, so a 0 shows that its content was not read.
    if (ach->get_progress_value("rotate") != 0) return 1;
    // Ten uses counted from 0 reach the first tier. With the file's 9 included the counter would
    // stand at 19.
    bump_tool("rotate", 10);
    if (!ach->is_tier_unlocked("rotate", 0) || unlocks != Strings{"rotate:0"}) return 2;
    if (coins != 20) return 3;
    // One more change that would normally be saved; the warning must still have come just once.
    ach->mark_tip_seen("achievement");
    if (log.warnings.size() != 1 || log.warnings[0].find("its rights") == std::string::npos) return 4;
    return 0;
  });
  EXPECT_EQ(step, 0);
  // The rights are restored so the content can be read back and compared with what was put there.
  ASSERT_EQ(::chmod(data.file("achievements.save").c_str(), 0600), 0);
  EXPECT_EQ(data.read("achievements.save"), held);
  EXPECT_FALSE(data.exists("achievements.save.bad"));
}

TEST_F(AchievementFileTest, AFailedWriteGivesOneErrorLineAndKeepsTheState) {
  // The start comes before the folder is broken, so the failure belongs to the report's save and
  // not to the load.
  start();
  data.write("plain", "x");
  // A data folder below a plain file cannot be made, even by root.
  ::setenv("WOBBIN_DATA_DIR", (data.file("plain") + "/sub").c_str(), 1);
  test::LogCapture log;
  ach->report_tool_used("undo");
  ::setenv("WOBBIN_DATA_DIR", data.path().c_str(), 1);
  // The data folder's own warning, and one line of ours.
  EXPECT_EQ(log.count_containing("[Achievements]"), 1);
  EXPECT_EQ(log.count_containing("could not be written"), 1);
  // The count is raised in memory although the write failed.
  EXPECT_EQ(ach->get_progress_value("undo"), 1);
  ach->report_tool_used("undo");
  // With the folder back, the next save carries both uses, so the failed write cost nothing but
  // time.
  EXPECT_EQ(saved()["progress"]["undo"], 2);
}

TEST_F(AchievementFileTest, TheServerMergeRaisesButNeverLocksAndEmitsNothing) {
  write({{"progress", {{"rotate", 12}, {"bomb", 60}}}, {"cabinet", {{"0", "bomb"}, {"4", "rotate"}}}});
  start();
  ASSERT_TRUE(ach->is_fully_unlocked("bomb"));
  // Counts every progress signal from here on; the merge must stay silent even where it raises a
  // counter.
  int changes = 0;
  ach->achievement_progress_changed.connect([&](const std::string&) { ++changes; });

  // The first argument holds tiers earned, not counters. Two rotate tiers lift the counter from 12
  // to 20, the second tier's requirement; one bomb tier is below the local three, so bomb stays at
  // 60. Unknown cups are skipped.
  ach->apply_server_state({{"rotate", 2}, {"bomb", 1}, {"not_ours", 3}}, {{"0", "rotate"}});

  EXPECT_TRUE(ach->is_tier_unlocked("rotate", 1));
  EXPECT_FALSE(ach->is_tier_unlocked("rotate", 2));
  EXPECT_EQ(ach->get_progress_value("rotate"), 20);
  EXPECT_TRUE(ach->is_fully_unlocked("bomb"));
  EXPECT_EQ(ach->get_progress_value("bomb"), 60);
  // The shelf is replaced, not merged: bomb in cell 0 and rotate in cell 4 give way to the
  // server's single cell.
  EXPECT_EQ(ach->get_cabinet(), (TrophyShelf::Cells{{0, "rotate"}}));
  EXPECT_TRUE(unlocks.empty());
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(saved()["progress"]["rotate"], 20);
  EXPECT_EQ(saved()["cabinet"], (json{{"0", "rotate"}}));

  // Nothing new: nothing written.
  std::remove(data.file("achievements.save").c_str());
  // One rotate tier is below what is held, and cell 12 is outside the shelf, so after dropping it
  // the shelf equals the current one.
  ach->apply_server_state({{"rotate", 1}, {"legend_score", 0}}, {{"0", "rotate"}, {"12", "bomb"}});
  EXPECT_FALSE(data.exists("achievements.save"));
  // A tier count above the tiers raises the counter to the last requirement.
  ach->apply_server_state({{"legend_score", 5}}, json::object());
  EXPECT_EQ(ach->get_progress_value("legend_score"), 17000);
  EXPECT_TRUE(ach->is_earned("legend_score"));
}

TEST_F(AchievementFileTest, WithAShelfPushPendingTheServerShelfIsNotApplied) {
  write({{"cabinet", {{"0", "bomb"}, {"4", "rotate"}}}, {"cabinet_push_pending", true}});
  start();
  // A pending push means the local shelf has changes the server has not received, so its shelf is
  // passed over while its tiers still count: one undo tier raises the counter to 10.
  ach->apply_server_state({{"undo", 1}}, {{"0", "rotate"}});
  EXPECT_EQ(ach->get_cabinet(), (TrophyShelf::Cells{{0, "bomb"}, {4, "rotate"}}));
  EXPECT_TRUE(ach->is_earned("undo"));
  EXPECT_EQ(saved()["progress"]["undo"], 10);
}

// A reset (the logout) forgets the shelf push with the shelf: the next account's pull then
// brings that account's shelf, rather than the emptied one being pushed over it.
TEST_F(AchievementFileTest, AResetForgetsProgressAndThePendingShelfPushButKeepsTheCarousel) {
  // The marks, the shelf and the flag come from the file and the rest is earned after start, so
  // the reset has both loaded and new state to clear.
  write({{"carousel_index", 3}, {"cabinet_push_pending", true}, {"cabinet", {{"1", "bomb"}}},
         {"tips_seen", {{"achievement", true}}}, {"near_shown", {{"rotate:0", true}}}});
  start();
  bump_tool("rotate", 12);
  ach->report_level_completed(3, 3, 100);
  ach->mark_milestone_celebrated("1:15");
  // The uses and the level above may have unlocked tiers; clearing here leaves only what the reset
  // itself would announce.
  unlocks.clear();

  ach->reset_achievements();

  EXPECT_TRUE(unlocks.empty());
  EXPECT_EQ(ach->get_progress_value("rotate"), 0);
  EXPECT_FALSE(ach->is_earned("rotate"));
  EXPECT_EQ(ach->get_completed_levels_count(), 0);
  EXPECT_TRUE(ach->get_cabinet().empty());
  EXPECT_FALSE(ach->was_milestone_celebrated("1:15"));
  EXPECT_FALSE(ach->was_tip_seen("achievement"));
  // The carousel place is the one value kept, both in memory and in the file.
  EXPECT_EQ(ach->get_carousel_index(), 3);
  EXPECT_FALSE(ach->cabinet_push_pending());
  const json file = saved();
  EXPECT_EQ(file["near_shown"], json::object());
  EXPECT_EQ(file["carousel_index"], 3);
  EXPECT_EQ(file["cabinet_push_pending"], false);

  // This would be ignored if the pending flag had survived, as the test above shows; the server's
  // shelf arriving proves that it did not.
  ach->apply_server_state(json::object(), {{"0", "rotate"}});
  EXPECT_EQ(ach->get_cabinet(), (TrophyShelf::Cells{{0, "rotate"}}));
}

TEST_F(AchievementFileTest, TheCarouselIndexIsWrittenOnlyWhenItChanges) {
  start();
  // 0 is already the index in a fresh state, so setting it is no change and leaves no file behind.
  ach->set_carousel_index(0);
  EXPECT_FALSE(data.exists("achievements.save"));
  ach->set_carousel_index(5);
  EXPECT_EQ(saved()["carousel_index"], 5);
}

}  // namespace
}  // namespace wobbin::testing_achievements
