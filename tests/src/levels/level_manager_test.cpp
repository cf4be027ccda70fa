/*
 * Runs LevelManager inside whole starts of the game and checks three things against each other:
 * the progress table in memory, the progress file on disk, and the coins and current level held by
 * Global. A test seeds the files first and builds a GameRun after that, because loading happens
 * during start-up. It then plays levels or merges server data and reads the results back from both
 * memory and disk. Every GameRun of one test shares the same data folder, so a second one acts as
 * a restart. Tests that prove nothing was saved delete the progress file and check that it stays
 * away.
 */
#include "src/levels/level_manager.h"

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/io/json.h"
#include "engine/io/unprivileged.h"
#include "src/app/register_singletons.h"
#include "src/core/counts.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "src/levels/level_data.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using nlohmann::json;
using Entry = LevelProgressEntry;

// One run of the game: a tree with the start-up singletons over the test's data folder.
struct GameRun {
  engine::SceneTree tree;
  // Both pointers are looked up in the tree and must not be used after this run ends.
  Global* global = nullptr;
  LevelManager* levels = nullptr;
  // Registering the singletons already reads the settings and the progress file, so anything a
  // test seeds has to be written before this constructor runs. The lookups can only follow the
  // registration.
  GameRun() {
    register_singletons(tree);
    global = singleton<Global>(tree, GLOBAL);
    levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  }
};

// The values fill the aggregate by position, so this order has to match the fields of
// LevelProgressEntry: stars, best score, unlocked, reward claimed. Swapping the two flags would
// still compile.
Entry entry(int stars, int64_t best, bool unlocked, bool claimed) { return {stars, best, unlocked, claimed}; }

class LevelManagerTest : public ::testing::Test {
 protected:
  // Reads the disk again on each call. Text that does not parse comes back as JSON null, which
  // equals no table and fails the comparison instead of ending the test early.
  json progress_file() const {
    return engine::parse_json(data.read(LevelManager::PROGRESS_PATH)).value_or(json());
  }
  void write_progress(const std::string& text) const { data.write(LevelManager::PROGRESS_PATH, text); }
  // Call it before building a GameRun. The assertion needs a void function, and when it fails it
  // leaves only this helper, with the test marked as failed.
  void write_settings_level(int64_t level) const {
    engine::ConfigFile cfg;
    cfg.set_value("save", "current_level", level);
    ASSERT_EQ(SaveConfig().save(cfg), engine::Error::OK);
  }
  // Loads from disk rather than from Global, so callers check what was really saved. They pass -1
  // as the default, which makes a missing key differ from a stored 0.
  engine::ConfigFile settings() const {
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    return cfg;
  }

  // The fixture is built anew for each test, so tests share no files, while the loops and restarts
  // inside one test do.
  test::DataFolder data;
};

TEST_F(LevelManagerTest, FirstStartWritesAFreshTableAtOnce) {
  GameRun run;
  LevelManager& lm = *run.levels;
  EXPECT_EQ(lm.game_mode, GameMode::none);
  EXPECT_EQ(lm.current_level_number, 0);
  EXPECT_FALSE(lm.current_level_data.has_value());
  ASSERT_EQ(lm.progress.size(), 100u);
  // In a fresh table all 100 levels have an entry and only level 1 is open.
  for (const auto& [n, e] : lm.progress) EXPECT_EQ(e, entry(0, 0, n == 1, false)) << n;
  EXPECT_TRUE(lm.is_level_unlocked(1));
  EXPECT_FALSE(lm.is_level_unlocked(2));

  const std::string text = data.read(LevelManager::PROGRESS_PATH);
  // The first newline is also the last character, so the text holds exactly one and ends with it.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one compact line";
  const json file = progress_file();
  ASSERT_TRUE(file.is_object());
  EXPECT_EQ(file.size(), 100u);
  EXPECT_EQ(file.at("1"), json({{"stars", 0}, {"best_score", 0}, {"unlocked", true}, {"reward_claimed", false}}));
  EXPECT_EQ(file.at("100").at("unlocked"), false);
}

TEST_F(LevelManagerTest, SettingsLevelOpensEveryLevelUpToIt) {
  write_settings_level(12);
  GameRun run;
  LevelManager& lm = *run.levels;
  // A table built from the settings has entries only for the opened levels: 12 here, not 100.
  // Level 13 has no entry, and a missing entry reads as locked.
  ASSERT_EQ(lm.progress.size(), 12u);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(lm.progress.at(n), entry(0, 0, true, false)) << n;
  EXPECT_FALSE(lm.is_level_unlocked(13));
  EXPECT_EQ(progress_file().size(), 12u);
}

TEST_F(LevelManagerTest, SettingsLevelBeyondTheCatalogueStopsAtTheLastLevel) {
  // 250 is cut to the catalogue's 100 levels, so no entry is made for a level that does not exist.
  write_settings_level(250);
  GameRun run;
  EXPECT_EQ(run.levels->progress.size(), 100u);
  EXPECT_TRUE(run.levels->is_level_unlocked(100));
}

TEST_F(LevelManagerTest, LoadNormalisesEntriesAndRewritesTheFile) {
  // Levels 1 to 5 are usable and get converted: the text "1" becomes 1 star, unlocked 1 becomes
  // true, 9 stars become 3, -40 and -2 become 0, and 12.7 becomes 12. A field that is absent falls
  // back to 0 or false.
  write_progress(R"({"1":{"stars":2,"best_score":150,"unlocked":true,"reward_claimed":false},)"
                 R"("2":{"stars":"1"},"3":{"unlocked":1},"4":{"stars":9,"best_score":-40,"unlocked":"true"},)"
                 R"("5":{"stars":-2,"best_score":12.7,"reward_claimed":true},"6":"open","7":[1,2],)"
                 R"("0":{"stars":3},"101":{"stars":3},"abc":{"stars":1},"07":{"stars":1},"-1":{},)"
                 R"(" 8":{},"9.0":{},"1e1":{}})");
  test::LogCapture log;
  GameRun run;
  const LevelManager::Progress expected = {
      {1, entry(2, 150, true, true)},  // stars mean the reward was paid
      {2, entry(1, 0, false, true)},
      {3, entry(0, 0, true, false)},
      {4, entry(3, 0, true, true)},
      {5, entry(0, 12, false, true)},
  };
  EXPECT_EQ(run.levels->progress, expected);
  EXPECT_EQ(progress_file(), LevelManager::progress_to_json(expected));
  // The ten are levels 6 and 7, whose values are not objects, and eight keys that are not plain
  // numbers from 1 to 100: "0", "101", "abc", "07", "-1", " 8", "9.0" and "1e1".
  EXPECT_EQ(log.count_containing("[LevelManager] 10 progress file entries skipped"), 1);
}

TEST_F(LevelManagerTest, UnreadableFileIsKeptAsideAndRebuilt) {
  const std::string cases[] = {"{\"1\":{\"stars\":3", "[1, 2, 3]", "42", "", "{\"1\": nope}",
                               // Objects of another shape: not one entry could be taken.
                               R"({"volume":3})", R"({"1":"open","2":[1],"3":null})",
                               R"({"level_1":{"stars":3},"0":{"stars":1}})"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    write_progress(text);
    // The cases share one folder, so the copy left by the case before is removed. The one found
    // below was then made by this start.
    std::filesystem::remove(data.file(std::string(LevelManager::PROGRESS_PATH) + ".bad"));
    test::LogCapture log;
    GameRun run;
    EXPECT_EQ(run.levels->progress, LevelManager::fresh_progress());
    // The copy must match the damaged text exactly, so nothing a player had is lost when the table
    // is rebuilt.
    EXPECT_EQ(data.read(std::string(LevelManager::PROGRESS_PATH) + ".bad"), text);
    EXPECT_EQ(progress_file(), LevelManager::progress_to_json(LevelManager::fresh_progress()));
    ASSERT_EQ(log.warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the warning.
    EXPECT_EQ(log.warnings[0].rfind("[LevelManager] ", 0), 0u) << log.warnings[0];
  }
}

// Closed by its rights is not damaged: neither moved aside nor written over by a win.
TEST_F(LevelManagerTest, AFileClosedByItsRightsIsNeitherKeptAsideNorReplaced) {
  const std::string held = R"({"1":{"stars":2,"best_score":300,"unlocked":true,"reward_claimed":true}})";
  write_progress(held);
  const std::string file = data.file(LevelManager::PROGRESS_PATH);
  // With no rights left on the file, opening it fails for an ordinary user. The superuser would
  // still get through, which is why the run below drops its privileges.
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  // The folder itself stays writable, so a rename over the file would succeed. That the file
  // survives therefore shows the manager holding back, not the system refusing.
  ASSERT_EQ(::chmod(data.path().c_str(), 0777), 0);
  // The body reports by number: 1 when the start did not give a fresh table, 2 when no warning
  // spoke of the file's rights, 0 when both were right.
  const int step = engine::test::run_unprivileged([] {
    test::LogCapture log;
    GameRun run;
    if (run.levels->progress != LevelManager::fresh_progress()) return 1;
    run.levels->complete_level(1, 3, 500);
    bool warned = false;
    for (const std::string& line : log.warnings) warned = warned || line.find("its rights") != std::string::npos;
    return warned ? 0 : 2;
  });
  EXPECT_EQ(step, 0);
  // The rights have to come back before the file can be read for the comparison.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(data.read(LevelManager::PROGRESS_PATH), held);
  EXPECT_FALSE(data.exists(std::string(LevelManager::PROGRESS_PATH) + ".bad"));
}

// An empty table is ours (nothing to keep), and one good entry makes the file a table.
TEST_F(LevelManagerTest, AnEmptyObjectOrOneGoodEntryIsReadInPlace) {
  // The second text has one usable entry beside the bad key "x". That is enough to treat the file
  // as a table and skip only the bad part.
  for (const std::string text : {"{}", R"({"2":{"stars":1},"x":{"stars":3}})"}) {
    SCOPED_TRACE(text);
    write_progress(text);
    GameRun run;
    EXPECT_FALSE(data.exists(std::string(LevelManager::PROGRESS_PATH) + ".bad"));
    EXPECT_EQ(run.levels->get_stars(2), text == "{}" ? 0 : 1);
  }
}

TEST_F(LevelManagerTest, CountsFromTheFileAndTheServerAreHeldToTheirRange) {
  struct Case {
    // Raw JSON text pasted into the file, so a value with inner quotes arrives as a string and one
    // without as a number.
    const char* best_score;
    int64_t expected;
  };
  // Covers values that a plain cast would spoil: 1e300 does not fit a 64-bit integer, and
  // 18446744073709551615 is the largest unsigned one and would turn into -1 when signed. Too large
  // ends at MAX_COUNT, negative ends at 0, and 999999999 passes unchanged.
  const Case cases[] = {
      {"5000000000000000000", MAX_COUNT}, {"1e300", MAX_COUNT},  {"\"123456789012\"", MAX_COUNT},
      {"-9223372036854775808", 0},        {"-1e300", 0},         {"999999999", 999'999'999},
      {"18446744073709551615", MAX_COUNT}, {"\"-5\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best_score);
    write_progress(std::string(R"({"3":{"stars":1,"best_score":)") + c.best_score + "}}");
    GameRun run;
    LevelManager& lm = *run.levels;
    EXPECT_EQ(lm.progress.at(3).best_score, c.expected);
    EXPECT_EQ(progress_file().at("3").at("best_score"), c.expected);

    // The seeded file has no level 4, so the score checked next comes from the server's value
    // alone.
    lm.apply_server_progress(*engine::parse_json(std::string(R"({"4":{"best_score":)") + c.best_score + "}}"));
    EXPECT_EQ(lm.progress.at(4).best_score, c.expected);
  }

  GameRun run;
  // A score from play passes the same upper limit as one from a file or the server.
  run.levels->complete_level(5, 1, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(run.levels->progress.at(5).best_score, MAX_COUNT);
}

TEST_F(LevelManagerTest, FirstWinPaysOpensTheNextLevelAndRaisesTheCurrentLevel) {
  write_settings_level(7);
  GameRun run;
  LevelManager& lm = *run.levels;
  Global& g = *run.global;

  // The result tells whether this call opened the next level, not whether it paid. Level 7 was
  // open through the settings and level 8 had no entry, so the win opens 8 and returns true.
  EXPECT_TRUE(lm.complete_level(7, 1, 120));
  EXPECT_EQ(g.coins, 5);
  EXPECT_TRUE(g.local_currency_tools_dirty);
  EXPECT_EQ(g.current_level, 8);
  EXPECT_EQ(lm.progress.at(7), entry(1, 120, true, true));
  EXPECT_EQ(lm.progress.at(8), entry(0, 0, true, false));
  EXPECT_TRUE(lm.is_level_unlocked(8));
  // Coins and current level are read from disk, which shows that the win saved them and did not
  // only change Global.
  EXPECT_EQ(settings().get_value("shop", "coins", -1).to_int(), 5);
  EXPECT_EQ(settings().get_value("save", "current_level", -1).to_int(), 8);
  EXPECT_EQ(progress_file().at("7").at("reward_claimed"), true);
  EXPECT_EQ(progress_file().at("8").at("unlocked"), true);

  // A better win later pays nothing and opens nothing new; a worse one lowers nothing.
  EXPECT_FALSE(lm.complete_level(7, 3, 200));
  EXPECT_FALSE(lm.complete_level(7, 2, 90));
  EXPECT_EQ(g.coins, 5);
  // Stars and best score each keep their own maximum: 3 and 200 stay although the last run brought
  // 2 and 90.
  EXPECT_EQ(lm.progress.at(7), entry(3, 200, true, true));
  EXPECT_EQ(lm.get_stars(7), 3);
}

TEST_F(LevelManagerTest, LostRunOnlyRecordsTheScore) {
  GameRun run;
  LevelManager& lm = *run.levels;
  // Set in memory so that a loss which moved the current level would show below.
  run.global->current_level = 1;
  // Zero stars count as a loss: the best score may rise, but nothing is paid, claimed or opened.
  EXPECT_FALSE(lm.complete_level(1, 0, 70));
  EXPECT_EQ(lm.progress.at(1), entry(0, 70, true, false));
  EXPECT_FALSE(lm.is_level_unlocked(2));
  EXPECT_EQ(run.global->coins, 0);
  EXPECT_EQ(run.global->current_level, 1);
  engine::ConfigFile cfg;
  cfg.parse(data.read("save.cfg"));
  EXPECT_FALSE(cfg.has_section("save")) << "a loss does not save the core state";
  EXPECT_EQ(progress_file().at("1").at("best_score"), 70);
}

TEST_F(LevelManagerTest, ARunOfALevelWithoutAnEntryCreatesItOpen) {
  // One usable entry keeps the table at the size of the file, so level 30 is really missing when
  // it is played.
  write_progress(R"({"1":{"unlocked":true}})");
  GameRun run;
  EXPECT_FALSE(run.levels->complete_level(30, 0, 10));
  // The new entry is open even after a loss, because the level has been played. Level 31 gets no
  // entry, since only a win opens the next one.
  EXPECT_EQ(run.levels->progress.at(30), entry(0, 10, true, false));
  EXPECT_FALSE(run.levels->progress.count(31));
}

TEST_F(LevelManagerTest, LastLevelOpensNothing) {
  write_settings_level(100);
  GameRun run;
  // A win, yet the result is false because there is no level 101 to open. The reward of 30 is
  // still paid, and the current level stays at 100.
  EXPECT_FALSE(run.levels->complete_level(100, 2, 600));
  EXPECT_EQ(run.global->current_level, 100);
  EXPECT_EQ(run.levels->progress.size(), 100u);
  EXPECT_EQ(run.global->coins, 30);
}

TEST_F(LevelManagerTest, RewardByPositionInSeason) {
  struct Case {
    int level;
    int coins;
  };
  // A season has 50 levels in bands of ten. Season one pays 5, 8, 12, 17 and 22, and season two
  // starts one step higher: level 51 is first in its season and pays 8 where level 1 pays 5, up to
  // 30 from level 91. Numbers outside 1 to 100 pay 0.
  const Case cases[] = {{1, 5},   {10, 5},  {11, 8},  {20, 8},  {21, 12}, {30, 12}, {31, 17}, {40, 17},
                        {41, 22}, {50, 22}, {51, 8},  {60, 8},  {61, 12}, {71, 17}, {80, 17}, {81, 22},
                        {90, 22}, {91, 30}, {100, 30}, {0, 0},  {101, 0}, {-3, 0}};
  for (const Case& c : cases) EXPECT_EQ(LevelManager::level_reward(c.level), c.coins) << c.level;

  GameRun run;
  // Level 91 is still locked in the fresh table. complete_level does not ask for an open level, so
  // the win counts and pays.
  EXPECT_TRUE(run.levels->complete_level(91, 3, 999));
  EXPECT_EQ(run.global->coins, 30);
}

TEST_F(LevelManagerTest, RewardIsPaidOnceAcrossARestart) {
  {
    // The inner scope ends the first run before the next one starts, so only what reached the disk
    // carries over.
    GameRun run;
    EXPECT_TRUE(run.levels->complete_level(1, 2, 130));
    EXPECT_EQ(run.global->coins, 5);
  }
  GameRun again;
  EXPECT_EQ(again.global->coins, 5);
  EXPECT_EQ(again.levels->progress.at(1), entry(2, 130, true, true));
  EXPECT_TRUE(again.levels->is_level_unlocked(2));
  // False because level 2 is already open. The claim loaded from the file keeps the better win
  // from paying again.
  EXPECT_FALSE(again.levels->complete_level(1, 3, 160));
  EXPECT_EQ(again.global->coins, 5);
}

TEST_F(LevelManagerTest, AStopBeforeTheCoinsAreWrittenNeverPaysTwice) {
  {
    // This run only makes sure a settings file with no coins exists, so there is an earlier state
    // to put back later.
    GameRun run;
    run.global->save_data();
  }
  const std::string settings_before = data.read("save.cfg");
  {
    GameRun run;
    run.levels->complete_level(4, 1, 110);
  }
  // As if the app died after the progress file was written but before the coins were.
  data.write("save.cfg", settings_before);
  GameRun again;
  // The claim survives in the progress file while the coins are gone. Saving the claim before
  // paying means a stop in between can lose a reward but cannot double it.
  EXPECT_EQ(again.levels->progress.at(4).reward_claimed, true);
  again.levels->complete_level(4, 1, 110);
  EXPECT_EQ(again.global->coins, 0) << "the claim went to disk first, so nothing is paid again";
}

TEST_F(LevelManagerTest, ProgressThatCannotBeWrittenPaysNothingUntilItCan) {
  GameRun run;
  const std::string path = data.file(LevelManager::PROGRESS_PATH);
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // a rename cannot replace a folder
  test::LogCapture log;
  // True although saving failed: level 2 opens in memory and the return value reports just that.
  EXPECT_TRUE(run.levels->complete_level(1, 1, 100));
  EXPECT_EQ(log.count_containing("LevelManager: فایل پیشرفت قابل باز شدن نیست: " + path), 1);
  EXPECT_EQ(run.global->coins, 0);
  // The claim must not stay set after a failed save, or the later win would find the reward taken
  // and never pay it.
  EXPECT_FALSE(run.levels->progress.at(1).reward_claimed);
  EXPECT_TRUE(run.levels->is_level_unlocked(2)) << "play goes on with the table in memory";

  std::filesystem::remove(path);
  // The file can be written again, so the claim is stored and the 5 coins are paid. The result is
  // false because level 2 was opened by the first win.
  EXPECT_FALSE(run.levels->complete_level(1, 1, 100));
  EXPECT_EQ(run.global->coins, 5);
  EXPECT_TRUE(progress_file().at("1").at("reward_claimed"));
  run.levels->complete_level(1, 1, 100);
  EXPECT_EQ(run.global->coins, 5);
}

TEST_F(LevelManagerTest, LevelsOutsideTheCatalogueAndWildValues) {
  GameRun run;
  LevelManager& lm = *run.levels;
  const LevelManager::Progress before = lm.progress;
  // With the file gone, any save would bring it back, so its absence below proves that refused
  // levels write nothing.
  std::filesystem::remove(data.file(LevelManager::PROGRESS_PATH));
  for (int n : {0, 101, -1, 1000}) EXPECT_FALSE(lm.complete_level(n, 3, 500)) << n;
  EXPECT_EQ(lm.progress, before);
  EXPECT_FALSE(data.exists(LevelManager::PROGRESS_PATH)) << "nothing was saved";
  EXPECT_EQ(run.global->coins, 0);
  EXPECT_EQ(run.global->current_level, 0);

  // Stars beyond three and negative scores are held to what play can reach.
  EXPECT_TRUE(lm.complete_level(5, 9, -10));
  EXPECT_EQ(lm.progress.at(5).stars, 3);
  EXPECT_EQ(lm.progress.at(5).best_score, 0);
  // -4 stars are raised to 0, which makes the run a loss, so level 7 is not opened.
  EXPECT_FALSE(lm.complete_level(6, -4, 30));
  EXPECT_EQ(lm.progress.at(6).stars, 0);
}

TEST_F(LevelManagerTest, LevelOneIsAlwaysOpen) {
  // The file says level 1 is closed, and it must be open all the same, or a player could have
  // nothing to play. Levels 0 and 3 have no such exception.
  write_progress(R"({"1":{"unlocked":false},"2":{"unlocked":true}})");
  GameRun run;
  EXPECT_TRUE(run.levels->is_level_unlocked(1));
  EXPECT_TRUE(run.levels->is_level_unlocked(2));
  EXPECT_FALSE(run.levels->is_level_unlocked(3));
  EXPECT_FALSE(run.levels->is_level_unlocked(0));
}

TEST_F(LevelManagerTest, HighestReachedLevel) {
  struct Case {
    const char* file;
    int64_t current_level;
    int highest;
  };
  // The result is the larger of the current level and the highest entry that is unlocked or has a
  // score or stars. Locked level 9 counts through its score of 5 and beats 3, while the empty
  // entry 80 does not count, so 60 wins over 55. A closed, unplayed level 1 gives 0.
  const Case cases[] = {
      {R"({"1":{"unlocked":false}})", 0, 0},
      {R"({"1":{"unlocked":false}})", 6, 6},
      {R"({"1":{"unlocked":true},"9":{"unlocked":false,"best_score":5}})", 3, 9},
      {R"({"4":{"stars":1}})", -2, 4},
      {R"({"60":{"unlocked":true},"80":{}})", 55, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_progress(c.file);
    GameRun run;
    // Changed after start-up, so the method has to read Global at the time of the call.
    run.global->current_level = c.current_level;
    EXPECT_EQ(run.levels->get_highest_reached_level(), c.highest);
  }
}

TEST_F(LevelManagerTest, EnsureFirstLevelUnlocked) {
  write_progress(R"({"1":{"stars":2,"best_score":130,"unlocked":false,"reward_claimed":false}})");
  GameRun run;
  LevelManager& lm = *run.levels;
  EXPECT_EQ(lm.current_level_number, 0);
  // Opens level 1 without touching its stars or score, and selects it because the number 0 means
  // no level is chosen yet.
  lm.ensure_first_level_unlocked();
  EXPECT_EQ(lm.progress.at(1), entry(2, 130, true, true));
  EXPECT_EQ(progress_file().at("1").at("unlocked"), true);
  EXPECT_EQ(lm.current_level_number, 1);

  // A level that is already chosen must be left alone.
  lm.current_level_number = 7;
  std::filesystem::remove(data.file(LevelManager::PROGRESS_PATH));
  lm.ensure_first_level_unlocked();
  EXPECT_EQ(lm.current_level_number, 7);
  EXPECT_FALSE(data.exists(LevelManager::PROGRESS_PATH)) << "nothing changed, nothing saved";
}

TEST_F(LevelManagerTest, ResetAllProgress) {
  write_settings_level(20);
  GameRun run;
  LevelManager& lm = *run.levels;
  lm.complete_level(20, 3, 400);
  lm.game_mode = GameMode::level;
  lm.current_level_number = 20;
  lm.current_level_data = LevelData::get_level(20);
  lm.reset_all_progress();
  EXPECT_EQ(lm.progress, LevelManager::fresh_progress());
  EXPECT_EQ(lm.game_mode, GameMode::none);
  // After a reset level 1 is selected, unlike a first start, which leaves the number at 0.
  EXPECT_EQ(lm.current_level_number, 1);
  EXPECT_FALSE(lm.current_level_data.has_value());
  EXPECT_EQ(progress_file(), LevelManager::progress_to_json(LevelManager::fresh_progress()));
}

TEST_F(LevelManagerTest, ServerProgressMerges) {
  struct Case {
    const char* name;
    // Empty means that level 17 has no entry before the merge.
    std::optional<Entry> local;
    json server;
    bool replace;
    std::optional<Entry> expected;
  };
  // A merge takes the larger stars and score, and a flag set on either side stays set; stars above
  // 0 also set the claim. So 1 star and 100 merged with 3 and 300 gives 3 and 300. With replace
  // the local entry is ignored: 3 stars and 400 against a lone score of 20 leaves 0 stars, 20 and
  // both flags off.
  const Case cases[] = {
      {"server better", entry(1, 100, true, true), {{"stars", 3}, {"best_score", 300}}, false, entry(3, 300, true, true)},
      {"local better", entry(3, 400, true, true), {{"stars", 1}, {"unlocked", true}}, false, entry(3, 400, true, true)},
      {"new level from server", std::nullopt, {{"stars", 2}, {"unlocked", true}}, false, entry(2, 0, true, true)},
      {"server claims without stars", entry(0, 50, true, false), {{"reward_claimed", true}}, false,
       entry(0, 50, true, true)},
      {"server says unclaimed but has stars", std::nullopt, {{"stars", 1}, {"reward_claimed", false}}, false,
       entry(1, 0, false, true)},
      {"never locks", entry(0, 0, true, false), {{"unlocked", false}}, false, entry(0, 0, true, false)},
      {"wild values are limited", std::nullopt, {{"stars", 12}, {"best_score", -7}}, false, entry(3, 0, false, true)},
      {"texts read as values", std::nullopt, {{"stars", "2"}, {"unlocked", "true"}}, false, entry(2, 0, true, true)},
      {"not an object is skipped", entry(1, 10, true, true), "garbage", false, entry(1, 10, true, true)},
      {"replace drops the local entry", entry(3, 400, true, true), {{"best_score", 20}}, true,
       entry(0, 20, false, false)},
      {"replace keeps the server's stars", entry(1, 80, true, true), {{"stars", 2}, {"unlocked", true}}, true,
       entry(2, 0, true, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run;
    LevelManager& lm = *run.levels;
    lm.progress.erase(17);
    if (c.local) lm.progress[17] = *c.local;
    // Some cases change nothing, and a merge without changes does not save. Writing the prepared
    // table first keeps the file comparison at the end valid for those too.
    lm.save_progress();
    lm.apply_server_progress(json{{"17", c.server}}, c.replace);
    const auto it = lm.progress.find(17);
    ASSERT_EQ(it != lm.progress.end(), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(it->second, *c.expected);
    }
    EXPECT_EQ(progress_file(), LevelManager::progress_to_json(lm.progress));
  }
}

TEST_F(LevelManagerTest, ServerProgressKeysAndSaving) {
  GameRun run;
  LevelManager& lm = *run.levels;
  const LevelManager::Progress before = lm.progress;
  const std::string file_path = data.file(LevelManager::PROGRESS_PATH);

  // Anything but an object does nothing at all.
  std::filesystem::remove(file_path);
  test::LogCapture log;
  // json("{}") is a string holding two braces, not an empty object, so it is refused like the
  // others.
  for (const json& levels : {json::array({1}), json(nullptr), json("{}"), json(3)}) lm.apply_server_progress(levels);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(data.exists(LevelManager::PROGRESS_PATH));

  // Keys outside "1".."100" are refused; an unchanged merge saves nothing.
  lm.apply_server_progress(json{{"0", {{"stars", 3}}}, {"101", {{"stars", 3}}}, {"abc", {{"stars", 3}}},
                                {"05", {{"stars", 3}}}, {"1", {{"unlocked", true}}}});
  EXPECT_EQ(lm.progress, before);
  EXPECT_FALSE(data.exists(LevelManager::PROGRESS_PATH));
  // The applied count covers all five entries sent, including the four refused ones that the next
  // line reports. Level 1 is valid but already open, so the table does not change.
  EXPECT_EQ(log.count_containing("[LevelManager] apply_server_progress: 5 مرحله از سرور اعمال شد"), 1);
  EXPECT_EQ(log.count_containing("[LevelManager] 4 server entries skipped"), 1);

  lm.apply_server_progress(json{{"100", {{"unlocked", true}}}});
  EXPECT_TRUE(lm.is_level_unlocked(100));
  EXPECT_EQ(progress_file().at("100").at("unlocked"), true);

  // Replace with nothing from the server: the fresh table, in memory and on disk.
  lm.complete_level(1, 3, 160);
  // With replace, an empty object is a real answer: the win on level 1 is dropped. Without replace
  // there would be nothing to merge.
  lm.apply_server_progress(json::object(), true);
  EXPECT_EQ(lm.progress, LevelManager::fresh_progress());
  EXPECT_EQ(progress_file(), LevelManager::progress_to_json(LevelManager::fresh_progress()));
  EXPECT_EQ(log.count_containing("apply_server_progress: 0 مرحله از سرور اعمال شد"), 1);
}

TEST_F(LevelManagerTest, LevelKeysAreThePlainNumbersOfTheCatalogue) {
  for (const char* good : {"1", "9", "50", "100"}) EXPECT_TRUE(LevelManager::level_key(good)) << good;
  // One spelling per level means two keys can never name the same entry. The last value does not
  // fit a 32-bit integer and must be refused, not wrapped into the range.
  for (const char* bad : {"", "0", "101", "-1", "+1", "01", " 1", "1 ", "1.0", "1e2", "x", "99999999999"}) {
    EXPECT_FALSE(LevelManager::level_key(bad)) << bad;
  }
  EXPECT_EQ(LevelManager::level_key("42"), 42);
}

}  // namespace
}  // namespace wobbin
