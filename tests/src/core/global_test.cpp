/*
 * Runs the game's start-up singletons over a temporary data folder and checks how Global keeps its
 * state in save.cfg: defaults, restarts, conversions and ranges, batched and delayed writes,
 * damaged or unreadable files, and the reactions to app notices and debug keys. A test that needs
 * a given file writes it first, then makes a GameRun, whose constructor loads it, and compares
 * Global's fields with what read_config finds on disk. Memory and file are looked at apart because
 * they can differ, for instance inside a batch or after a reset.
 */
#include "src/core/global.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/io/unprivileged.h"
#include "src/app/register_singletons.h"
#include "src/audio/sounds.h"
#include "src/core/save_config.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/levels/pending_next_season.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::ConfigFile;

using test::RecordingApi;

// One run of the game: a tree with the start-up singletons over a data folder.
struct GameRun {
  engine::SceneTree tree;
  Global* global = nullptr;
  // Registering the singletons already reads the data folder, so a test's DataFolder and its
  // save.cfg have to exist before a GameRun is made.
  GameRun() {
    register_singletons(tree);
    global = singleton<Global>(tree, GLOBAL);
  }
  Sounds* sounds() { return singleton<Sounds>(tree, SOUNDAUTOLOAD_NAME); }
  // Swaps the registered api for one that records its pushes. queue_free only marks the old node;
  // the step of no time lets it go, so that its name is free for the replacement.
  RecordingApi* use_recording_api() {
    tree.singleton(API_NAME)->queue_free();
    tree.step(0.0);
    return tree.add_singleton(test::recording<RecordingApi>({"push"}), API_NAME);
  }
};

ConfigFile read_config() {
  ConfigFile cfg;
  // Reads the file itself and not Global's memory, and reports a failure when the file cannot be
  // loaded.
  EXPECT_EQ(SaveConfig().load(cfg), engine::Error::OK);
  return cfg;
}

class GlobalTest : public ::testing::Test {
 protected:
  test::DataFolder data;
};

TEST_F(GlobalTest, FirstStartHasTheDefaultsAndClosingWritesThem) {
  GameRun run;
  Global& g = *run.global;
  EXPECT_EQ(g.player_username, "test");
  EXPECT_EQ(g.coins, 0);
  EXPECT_EQ(g.player_score, 0);
  EXPECT_EQ(g.current_level, 0);
  EXPECT_EQ(g.tool_uses(), (std::map<std::string, int64_t>{{"left", 3}, {"right", 3}, {"bomb", 3}, {"undo", 3}}));
  EXPECT_DOUBLE_EQ(g.saved_music_volume_db, -10.0);
  EXPECT_DOUBLE_EQ(g.saved_sfx_volume_db, 0.0);
  EXPECT_FALSE(g.server_data_confirmed);
  EXPECT_FALSE(g.local_currency_tools_dirty);
  // A start writes the device id but not the defaults; the other sections appear with the first
  // save.
  EXPECT_EQ(read_config().get_sections(), std::vector<std::string>{"device"}) << "the device id alone";

  run.tree.notify_app(engine::AppNotice::CloseRequest);
  EXPECT_TRUE(run.tree.quit_requested());
  ConfigFile cfg = read_config();
  // The fallbacks here and below differ from the expected values, so a key that was not written
  // fails the check instead of passing by its fallback.
  EXPECT_EQ(cfg.get_value("shop", "coins", -1).to_int(), 0);
  for (const char* tool : Global::TOOL_IDS) EXPECT_EQ(cfg.get_value("tools", tool, -1).to_int(), 3);
  EXPECT_EQ(cfg.get_value("audio", "music_volume", 0), engine::ConfigValue(-10.0));
  EXPECT_EQ(cfg.get_value("audio", "sfx_volume", 1), engine::ConfigValue(0.0));
  EXPECT_EQ(cfg.get_value("sync", "server_data_confirmed", true), engine::ConfigValue(false));
  EXPECT_EQ(cfg.get_value("sync", "local_currency_tools_dirty", true), engine::ConfigValue(false));
}

TEST_F(GlobalTest, StateSurvivesARestartWithTypesKept) {
  {
    // This run ends with the block, before the second one starts, so the file is what carries the
    // values over.
    GameRun run;
    Global& g = *run.global;
    g.player_score = 4321;
    g.current_level = 57;
    // Negative infinity stands for silence and has to come back from the file as a real number.
    g.saved_music_volume_db = -std::numeric_limits<double>::infinity();
    g.saved_sfx_volume_db = -6.5;
    // Ids left out of the map keep their count, so left and right are still 3 after the restart.
    g.set_tool_uses(std::map<std::string, int64_t>{{"bomb", 0}, {"undo", 9}});
    g.set_coins(250);
    g.server_data_confirmed = true;
    g.save_data();
  }
  ConfigFile cfg = read_config();
  EXPECT_TRUE(cfg.get_value("save", "player_score")->is_int());
  EXPECT_TRUE(cfg.get_value("audio", "music_volume")->is_real());
  EXPECT_TRUE(cfg.get_value("sync", "server_data_confirmed")->is_bool());
  EXPECT_EQ(cfg.get_value("sync", "server_data_confirmed", false), engine::ConfigValue(true));

  GameRun again;
  Global& g = *again.global;
  EXPECT_EQ(g.player_score, 4321);
  EXPECT_EQ(g.current_level, 57);
  EXPECT_TRUE(std::isinf(g.saved_music_volume_db) && g.saved_music_volume_db < 0);
  EXPECT_DOUBLE_EQ(g.saved_sfx_volume_db, -6.5);
  EXPECT_EQ(g.coins, 250);
  EXPECT_EQ(g.tool_uses(), (std::map<std::string, int64_t>{{"left", 3}, {"right", 3}, {"bomb", 0}, {"undo", 9}}));
  // Raised by set_coins and set_tool_uses above, stored, and loaded again by the new run. The next
  // flag is stored as well but is not taken over.
  EXPECT_TRUE(g.local_currency_tools_dirty);
  // A confirmation stored by an earlier run does not count, not even after the boot's load.
  EXPECT_FALSE(g.server_data_confirmed);
  g.load_data();
  EXPECT_FALSE(g.server_data_confirmed);
}

TEST_F(GlobalTest, ValuesOfAnotherTypeAreConverted) {
  // The text "77" gives 77, 12.9 is cut to 12, "lots" holds no number and gives 0, true counts as
  // 1 use, and 1 as a flag means true. The integer -3 is accepted as a volume and becomes -3.0.
  data.write("save.cfg",
             "[save]\nplayer_score=\"77\"\ncurrent_level=12.9\n[shop]\ncoins=\"lots\"\n"
             "[tools]\nleft=true\n[audio]\nmusic_volume=-3\n[sync]\nlocal_currency_tools_dirty=1\n");
  GameRun run;
  Global& g = *run.global;
  EXPECT_EQ(g.player_score, 77);
  EXPECT_EQ(g.current_level, 12);
  EXPECT_EQ(g.coins, 0);
  EXPECT_EQ(g.rotate_left_uses, 1);
  EXPECT_DOUBLE_EQ(g.saved_music_volume_db, -3.0);
  EXPECT_TRUE(g.local_currency_tools_dirty);
}

TEST_F(GlobalTest, OtherOwnersKeysSurviveSavesAndReset) {
  // The auth, popup and device keys show that a save and a reset change their own keys within the
  // file instead of writing a new file from Global's fields.
  data.write("save.cfg",
             "[auth]\nusername=\"sara\"\nuser_id=42\n[popup]\ndismissed_popup_id=\"p7\"\n"
             "[device]\nid=\"0123456789abcdef0123456789abcdef\"\n[audio]\nmusic_volume=-20.0\n");
  GameRun run;
  Global& g = *run.global;
  g.set_coins(90);
  g.player_score = 500;
  g.current_level = 8;
  g.rotate_right_uses = 0;
  g.save_data();
  g.reset_progress();

  EXPECT_EQ(g.coins, 0);
  EXPECT_EQ(g.player_score, 0);
  EXPECT_EQ(g.rotate_right_uses, 3);
  EXPECT_TRUE(g.local_currency_tools_dirty) << "the flags in memory are left as they are";
  ConfigFile cfg = read_config();
  EXPECT_EQ(cfg.get_value("auth", "username", ""), engine::ConfigValue("sara"));
  EXPECT_EQ(cfg.get_value("auth", "user_id", 0), engine::ConfigValue(42));
  EXPECT_EQ(cfg.get_value("device", "id", "").to_text(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(cfg.get_value("popup", "dismissed_popup_id", ""), engine::ConfigValue("p7"));
  EXPECT_EQ(cfg.get_value("audio", "music_volume", 0), engine::ConfigValue(-20.0));
  EXPECT_EQ(cfg.get_value("save", "player_score", -1), engine::ConfigValue(0));
  EXPECT_EQ(cfg.get_value("shop", "coins", -1), engine::ConfigValue(0));
  EXPECT_EQ(cfg.get_value("tools", "right", -1), engine::ConfigValue(3));
  // Cleared in the file, although the flag in memory is still up at this point.
  EXPECT_EQ(cfg.get_value("sync", "local_currency_tools_dirty", true), engine::ConfigValue(false));
}

TEST_F(GlobalTest, ResetRemovesTheLegacyFiles) {
  // The content is no valid data and need not be: the reset removes these files by their paths.
  for (const char* f : {Global::COINS_PATH, Global::LEGACY_TOOL_USES_PATH, Global::LEGACY_BEST_PATH}) data.write(f, "x");
  GameRun run;
  run.global->reset_progress();
  for (const char* f : {Global::COINS_PATH, Global::LEGACY_TOOL_USES_PATH, Global::LEGACY_BEST_PATH}) {
    EXPECT_FALSE(data.exists(f)) << f;
  }
}

// One event's saves (a move's milestones, rewards and new best) share a write: inside
// batches, nested too, nothing is written until the outermost ends, and then once, with
// the values as they stand at the end; the files waiting with it go first.
TEST_F(GlobalTest, SavesInsideABatchWriteOnceWhenTheOutermostEnds) {
  GameRun run;
  run.tree.step(0.0);
  // The write gate is a hook outside the run, and the lambda set below refers to this local. The
  // destructor takes the hook off even when an assertion ends the test early, and it does so
  // before run is destroyed, as gate is declared later.
  struct Gate {
    ~Gate() { engine::set_write_gate(nullptr); }
    std::vector<std::string> asked;
  } gate;
  engine::set_write_gate([&gate](const std::string& path) {
    // Keeps just the file name, as the folder is a temporary one. Returning true lets the write go
    // ahead, so the file can be read back afterwards.
    gate.asked.push_back(path.substr(path.rfind('/') + 1));
    return true;
  });
  run.global->save_batch_ending.connect([&gate] { gate.asked.push_back("(ending)"); });
  {
    Global::SaveBatch outer(run.global);
    run.global->set_coins(40);
    {
      Global::SaveBatch inner(run.global);
      run.global->set_tool_uses(std::map<std::string, int64_t>{{"bomb", 1}});
      run.global->player_score = 900;
      run.global->save_data();
    }
    // The inner batch has ended with a save waiting, but the outer one still holds it back.
    EXPECT_TRUE(run.global->saves_batched());
    // Replaces the 40 set earlier. The one write takes the values as they are when the outer batch
    // ends, so the file gets 55.
    run.global->set_coins(55);
    EXPECT_TRUE(gate.asked.empty());
  }
  EXPECT_FALSE(run.global->saves_batched());
  // Four saves were asked for inside the batches, yet there is one write. The signal comes before
  // it, which gives listeners the chance to write their own files ahead of save.cfg.
  EXPECT_EQ(gate.asked, (std::vector<std::string>{"(ending)", "save.cfg"}));
  const ConfigFile cfg = read_config();
  EXPECT_EQ(cfg.get_value("shop", "coins", 0), engine::ConfigValue(55));
  EXPECT_EQ(cfg.get_value("tools", "bomb", 0), engine::ConfigValue(1));
  EXPECT_EQ(cfg.get_value("save", "player_score", 0), engine::ConfigValue(900));

  // A batch with no save writes nothing; outside one, a save writes at once.
  gate.asked.clear();
  { Global::SaveBatch idle(run.global); }
  // The signal goes out for an idle batch too, so a listener cannot take it as a sign that a save
  // follows.
  EXPECT_EQ(gate.asked, std::vector<std::string>{"(ending)"});
  run.global->set_coins(60);
  EXPECT_EQ(gate.asked, (std::vector<std::string>{"(ending)", "save.cfg"}));
}

TEST_F(GlobalTest, AudioSaveWritesOnceAfterABurst) {
  GameRun run;
  run.tree.step(0.0);
  test::LogCapture log;
  // Writes are counted by the log line that the writing function leaves.
  auto writes = [&] { return log.count_containing("_write_audio_settings_to_disk()"); };
  Sounds* sounds = run.sounds();
  // Ten changes 0.02 s apart, each starting the 0.3 s wait anew; the last one, at i = 9, sets
  // -9.0. After the loop and the step of 0.25 s, 0.27 s have passed since then, so nothing is
  // written yet; another 0.06 s makes 0.33 s and the write happens.
  for (int i = 0; i < 10; ++i) {
    sounds->set_music_volume(-1.0 * i);
    run.global->save_audio_settings();
    run.tree.step(0.02);
  }
  EXPECT_EQ(writes(), 0);
  run.tree.step(0.25);
  EXPECT_EQ(writes(), 0) << "0.3 s count from the last change";
  run.tree.step(0.06);
  EXPECT_EQ(writes(), 1);
  EXPECT_EQ(read_config().get_value("audio", "music_volume", 0), engine::ConfigValue(-9.0));
  EXPECT_EQ(log.count_containing("[Global] load_err=0 save_err=0"), 1) << "the start wrote the device id";
  run.tree.advance(1.0);
  EXPECT_EQ(writes(), 1);

  // save_data writes the volumes too, so a pending write is dropped.
  sounds->set_sfx_volume(-4.0);
  run.global->save_audio_settings();
  run.global->save_data();
  run.tree.advance(1.0);
  EXPECT_EQ(writes(), 1);
  EXPECT_EQ(read_config().get_value("audio", "sfx_volume", 0), engine::ConfigValue(-4.0));

  // A flush writes at once, with what the last save took, and nothing follows.
  sounds->set_sfx_volume(-12.0);
  run.global->save_audio_settings();
  // Changed without another save_audio_settings, so it is not part of the pending write: the
  // volume was copied when the save was asked for, and the flush writes -12.0 and not -30.0.
  sounds->set_sfx_volume(-30.0);
  run.global->flush_audio_settings();
  EXPECT_EQ(writes(), 2);
  EXPECT_EQ(read_config().get_value("audio", "sfx_volume", 0), engine::ConfigValue(-12.0));
  run.tree.advance(1.0);
  EXPECT_EQ(writes(), 2);
}

TEST_F(GlobalTest, GarbledSettingsFileIsKeptAsideAndTheGameStarts) {
  const std::string garbled = "[save]\nplayer_score=12\n[sho";  // cut mid-write
  data.write("save.cfg", garbled);
  test::LogCapture log;
  GameRun run;
  // The line with 12 could be read by itself, but a broken line costs the whole file, so the score
  // is the default.
  EXPECT_EQ(run.global->player_score, 0);
  EXPECT_EQ(run.global->rotate_left_uses, 3);
  EXPECT_EQ(data.read("save.cfg.bad"), garbled);
  ASSERT_FALSE(log.warnings.empty());
  EXPECT_NE(log.warnings[0].find("[Global]"), std::string::npos);
  run.global->save_data();
  EXPECT_EQ(read_config().get_value("tools", "bomb", 0), engine::ConfigValue(3));
  // The save has made a new save.cfg by now; the copy still holds the damaged text unchanged.
  EXPECT_EQ(data.read("save.cfg.bad"), garbled);
}

// A settings file as a player's device holds it, one key per line.
const std::vector<std::string> kSavedLines = {
    "[save]",                        // line 1
    "player_score=120",              // 2
    "current_level=7",               // 3
    "[audio]",                       // 4
    "sfx_volume=-6.0",               // 5
    "[shop]",                        // 6
    "coins=900",                     // 7
    "[tools]",                       // 8
    "left=1",                        // 9
    "[popup]",                       // 10
    "dismissed_popup_id=\"spring\"",  // 11
    "[pending_next_season]",         // 12
    "enabled=true",                  // 13
    "season=1",                      // 14
    "[device]",                      // 15
    "id=\"0123456789abcdef0123456789abcdef\"",  // 16
};

// The saved lines with line `n` (1-based) replaced; every line ends in a newline.
std::string saved_with(std::map<int, std::string> replaced) {
  std::string text;
  for (size_t i = 0; i < kSavedLines.size(); ++i) {
    // The map counts from 1 and the vector from 0, hence the + 1. The keys are thus the same line
    // numbers that the warnings name.
    auto it = replaced.find(static_cast<int>(i) + 1);
    text += (it == replaced.end() ? kSavedLines[i] : it->second) + "\n";
  }
  return text;
}

// What a start made of the file.
struct Loaded {
  // The initial values are those of the undamaged kSavedLines, so a case states just what its
  // damage changes. A field added here also needs a line there and a place in defaults.
  int64_t score = 120, level = 7, coins = 900, left = 1;
  double sfx = -6.0;
  std::string popup = "spring";
  bool pending = true;
  bool operator==(const Loaded&) const = default;
};
// Lets a failed comparison print the loaded values by name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Loaded& l) {
  return os << "{score " << l.score << ", level " << l.level << ", coins " << l.coins << ", left " << l.left
            << ", sfx " << l.sfx << ", popup \"" << l.popup << "\", pending " << l.pending << "}";
}

// Damaged settings files on the start-up path: a bad value costs only its key, and the
// file is copied aside once, staying for the services that read it; a broken line still
// moves the whole file aside and the game starts from the defaults.
TEST(GlobalDamagedFile, WhatLoadsWhatIsKeptAsideAndTheWarning) {
  enum class Aside { Copied, Moved };
  struct Case {
    const char* what;
    std::string text;
    Loaded loaded;
    Aside aside;
    std::string warning;  // a part of the one warning about the file
  };
  const Loaded defaults{0, 0, 0, 3, 0.0, "", false};
  // Builds the expected result for a bad value: starts from the undamaged values and lets the
  // given function overwrite what the damage costs.
  auto but = [](auto change) {
    Loaded l;
    change(l);
    return l;
  };
  const std::string one = "the value of ";
  const Case cases[] = {
      {"an integer beyond 64 bits", saved_with({{3, "current_level=99999999999999999999"}}),
       but([](Loaded& l) { l.level = 0; }), Aside::Copied, one + "save/current_level (line 3) could not be read"},
      {"an integer with letters", saved_with({{7, "coins=12abc"}}), but([](Loaded& l) { l.coins = 0; }),
       Aside::Copied, one + "shop/coins (line 7)"},
      {"a real cut short", saved_with({{5, "sfx_volume=-6."}}), but([](Loaded& l) { l.sfx = 0.0; }), Aside::Copied,
       one + "audio/sfx_volume (line 5)"},
      {"an empty boolean", saved_with({{13, "enabled="}}), but([](Loaded& l) { l.pending = false; }), Aside::Copied,
       one + "pending_next_season/enabled (line 13)"},
      {"a text not closed", saved_with({{11, "dismissed_popup_id=\"spring"}}), but([](Loaded& l) { l.popup = ""; }),
       Aside::Copied, one + "popup/dismissed_popup_id (line 11)"},
      {"a list not closed", saved_with({{9, "left=[1, 2"}}), but([](Loaded& l) { l.left = 3; }), Aside::Copied,
       one + "tools/left (line 9)"},
      {"two bad values", saved_with({{2, "player_score=1 2"}, {14, "season=yes"}}),
       but([](Loaded& l) {
         l.score = 0;
         // A season that cannot be read leaves nothing pending, even though enabled in the line
         // before it still reads true.
         l.pending = false;
       }),
       Aside::Copied,
       "the values of save/player_score (line 2), pending_next_season/season (line 14) could not be read and are "
       "left at their defaults"},
      {"a section line not closed", saved_with({{8, "[tools"}}), defaults, Aside::Moved, "could not be read (line 8)"},
      {"a line without =", saved_with({{9, "left"}}), defaults, Aside::Moved, "could not be read (line 9)"},
      {"a file cut short", saved_with({}).substr(0, saved_with({}).size() - 1), defaults, Aside::Moved,
       "could not be read (line 16)"},
      {"a bad value and a broken line", saved_with({{3, "current_level="}, {10, "popup]"}}), defaults, Aside::Moved,
       "could not be read (line 10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::DataFolder data;
    data.write("save.cfg", c.text);
    test::LogCapture log;
    GameRun run;
    run.global->load_data();  // the boot screen reads it again
    auto* levels = singleton<LevelManager>(run.tree, LEVELMANAGER_NAME);
    auto* pending = singleton<PendingNextSeason>(run.tree, PENDING_NEXT_SEASON_NAME);
    ASSERT_TRUE(levels && pending);
    // Other singletons may warn about their own matters, so only the warnings that name save.cfg
    // are counted. There must be one, although the file has been loaded at least twice by now.
    std::vector<std::string> warnings;
    for (const std::string& line : log.warnings)
      if (line.find("save.cfg") != std::string::npos) warnings.push_back(line);

    // Whatever the damage, nothing but the start has written the file yet.
    if (c.aside == Aside::Copied) {
      EXPECT_EQ(data.read("save.cfg"), c.text);
      ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
      EXPECT_NE(warnings[0].find("; the rest is loaded; a copy is kept as " + data.file("save.cfg.bad")),
                std::string::npos)
          << warnings[0];
    } else {
      // Only the start's device id is written in its place.
      ConfigFile fresh;
      ASSERT_EQ(fresh.parse(data.read("save.cfg")), engine::Error::OK);
      EXPECT_EQ(fresh.get_sections(), std::vector<std::string>{"device"});
      ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
      EXPECT_NE(warnings[0].find("kept as " + data.file("save.cfg.bad") + ", starting from defaults"),
                std::string::npos)
          << warnings[0];
    }
    // Holds for both outcomes: the warning names the key or the line at fault, and the kept text
    // equals the damaged file byte for byte.
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    EXPECT_EQ(data.read("save.cfg.bad"), c.text);
    EXPECT_FALSE(data.exists("save.cfg.bad.1"));

    Global& g = *run.global;
    levels->complete_level(50, 1, 100);  // the season's last level, so a stored change counts
    const Loaded loaded{g.player_score, g.current_level, g.coins, g.rotate_left_uses, g.saved_sfx_volume_db,
                        g.get_dismissed_popup_id(), pending->is_pending()};
    Loaded expected = c.loaded;
    expected.coins += LevelManager::level_reward(50);  // paid by that win
    // Winning level 50 moves the progress to 51, whether the file gave 7 or the damage left 0, so
    // the expected level is the larger of the two.
    expected.level = std::max<int64_t>(expected.level, 51);
    EXPECT_EQ(loaded, expected);

    // The win wrote the file: the bad keys are gone from it, the copy stays the only one.
    std::vector<ConfigFile::SkippedValue> skipped;
    // Values that cannot be read are listed in skipped apart from the parse result, so both are
    // checked.
    ConfigFile written;
    EXPECT_EQ(written.parse(data.read("save.cfg"), &skipped), engine::Error::OK);
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(data.read("save.cfg.bad"), c.text);
    EXPECT_FALSE(data.exists("save.cfg.bad.1"));
  }
}

// Once a run: a restart that finds the same bad value copies it again, a different
// damage within a run is copied too, and a clean file after a write copies nothing.
TEST(GlobalDamagedFile, ABadValueIsCopiedOnceARun) {
  test::DataFolder data;
  // An empty value is no number, so coins is skipped and becomes 0 while the rest of the file
  // still loads.
  const std::string damaged = saved_with({{7, "coins="}});
  data.write("save.cfg", damaged);
  test::LogCapture log;
  {
    GameRun run;
    // The start has read the file once; this load and the popup lookup read it again. The three
    // reads meet the same damage and must leave one warning and one copy.
    run.global->load_data();
    run.global->get_dismissed_popup_id();
    EXPECT_EQ(run.global->coins, 0);
    EXPECT_EQ(run.global->player_score, 120);
  }
  EXPECT_EQ(log.count_containing("shop/coins (line 7)"), 1);
  EXPECT_EQ(data.read("save.cfg"), damaged);
  EXPECT_FALSE(data.exists("save.cfg.bad.1"));
  {
    GameRun run;
    // The new run does not know of the earlier copy and makes its own. The name save.cfg.bad is
    // taken, so it gets the suffix .1 and the first copy is not overwritten.
    EXPECT_EQ(data.read("save.cfg.bad.1"), damaged);
    const std::string other = saved_with({{9, "left="}});
    data.write("save.cfg", other);
    run.global->load_data();
    // Another text within the same run is new damage, so it is copied as well, under the next free
    // number.
    EXPECT_EQ(data.read("save.cfg.bad.2"), other);
    // The save writes the file without the bad key, so the load after it finds nothing to copy or
    // to warn about.
    run.global->save_data();
    run.global->load_data();
  }
  EXPECT_EQ(log.count_containing("shop/coins (line 7)"), 2);
  EXPECT_EQ(log.count_containing("tools/left (line 9)"), 1);
  GameRun clean;
  EXPECT_EQ(clean.global->player_score, 120);
  EXPECT_FALSE(data.exists("save.cfg.bad.3"));
  // Two warnings for shop/coins, from the two runs that met it, and one for tools/left. The last
  // start adds none.
  EXPECT_EQ(log.count_containing("could not be read"), 3);
}

TEST(GlobalSeasons, Arithmetic) {
  EXPECT_EQ(Global::season_count(), 2);
  EXPECT_EQ(Global::total_level_slots(), 100);
  struct Case { int level; int season; };
  // Two seasons of 50 levels, so 50 is the last level of the first and 51 the first of the second.
  // Levels outside 1 to 100 are held to the nearest season: 0 and -7 give 1, 150 gives 2.
  for (Case c : {Case{1, 1}, {50, 1}, {51, 2}, {100, 2}, {0, 1}, {-7, 1}, {150, 2}}) {
    EXPECT_EQ(Global::season_of_level(c.level), c.season) << c.level;
  }
  // A season out of range takes the nearest one's scene as well: 0 gives that of season 1 and 3
  // that of season 2.
  EXPECT_EQ(Global::season_scene_path(0), "scenes/LevelSelectScene");
  EXPECT_EQ(Global::season_scene_path(1), "scenes/LevelSelectScene");
  EXPECT_EQ(Global::season_scene_path(2), "scenes/LevelSelect2");
  EXPECT_EQ(Global::season_scene_path(3), "scenes/LevelSelect2");
}

TEST_F(GlobalTest, GuestNameForm) {
  GameRun run;
  // The letter u, a number from 0 to 99 without a leading zero, then 14 digits: 1 + 1 + 14 = 16 or
  // 1 + 2 + 14 = 17 characters.
  const std::regex form("u([0-9]|[1-9][0-9])[0-9]{14}");
  for (int i = 0; i < 50; ++i) {
    std::string name = run.global->_generate_username();
    EXPECT_TRUE(std::regex_match(name, form)) << name;
    EXPECT_TRUE(name.size() == 16 || name.size() == 17) << name;
  }
}

TEST_F(GlobalTest, DismissedPopup) {
  GameRun run;
  Global& g = *run.global;
  EXPECT_EQ(g.get_dismissed_popup_id(), "");
  // An empty id means no popup, so it does not count as dismissed although the stored id is empty
  // too.
  EXPECT_FALSE(g.is_popup_dismissed(""));
  test::LogCapture log;
  g.set_dismissed_popup_id("spring");
  EXPECT_EQ(log.count_containing("[Global] dismissed_popup_id → \"spring\""), 1);
  EXPECT_TRUE(g.is_popup_dismissed("spring"));
  EXPECT_FALSE(g.is_popup_dismissed("autumn"));

  // Changes the file without going through Global. The next lookup reads it afresh and strips the
  // quotes that are part of the value itself.
  data.write("save.cfg", "[popup]\ndismissed_popup_id=\"\\\"quoted\\\"\"\n");
  EXPECT_EQ(g.get_dismissed_popup_id(), "quoted");
  g.set_dismissed_popup_id("");
  // An empty id erases the key instead of storing an empty text.
  EXPECT_FALSE(read_config().has_section_key("popup", "dismissed_popup_id"));
  EXPECT_FALSE(g.is_popup_dismissed(""));
}

TEST_F(GlobalTest, PauseAndCloseSaveAndPushSkippingTheScoreInLevelMode) {
  GameRun run;
  RecordingApi* api = run.use_recording_api();
  // Set on the field and not through set_coins, so that the pause is what brings the 5 into the
  // file.
  run.global->coins = 5;
  run.tree.notify_app(engine::AppNotice::Paused);
  run.tree.step(0.0);
  EXPECT_EQ(read_config().get_value("shop", "coins", 0), engine::ConfigValue(5));
  ASSERT_EQ(api->pushes.size(), 1u);
  // The first flag follows the game mode: false here, true in level mode below.
  EXPECT_EQ(api->pushes[0], std::make_pair(false, false));

  singleton<LevelManager>(run.tree, LEVELMANAGER_NAME)->game_mode = GameMode::level;
  run.tree.notify_app(engine::AppNotice::CloseRequest);
  run.tree.step(0.0);
  ASSERT_EQ(api->pushes.size(), 2u);
  EXPECT_EQ(api->pushes[1], std::make_pair(true, false));
  EXPECT_TRUE(run.tree.quit_requested());

  // Without pending sessions a return from the background pushes nothing.
  auto* gm = singleton<GameManager>(run.tree, GAME_MANAGER);
  // Hands the pending list back as if it had been sent, which empties it, so that the return from
  // the background finds nothing to push.
  gm->clear_sent_sessions(gm->pending_sessions());
  run.tree.notify_app(engine::AppNotice::Resumed);
  run.tree.step(0.0);
  EXPECT_EQ(api->pushes.size(), 2u);
}

}  // namespace
}  // namespace wobbin

namespace wobbin {
namespace {

TEST_F(GlobalTest, ToolUsesFromADictionaryAreConvertedAndAbsentIdsKept) {
  GameRun run;
  // The text "4" gives 4, 2.9 is cut to 2 and true gives 1. The unknown id extra is ignored, and
  // undo, which is not named, keeps its 3. The false at the end leaves local_currency_tools_dirty
  // down.
  run.global->set_tool_uses(nlohmann::json{{"left", "4"}, {"right", 2.9}, {"bomb", true}, {"extra", 7}}, false);
  EXPECT_EQ(run.global->tool_uses(),
            (std::map<std::string, int64_t>{{"left", 4}, {"right", 2}, {"bomb", 1}, {"undo", 3}}));
  EXPECT_FALSE(run.global->local_currency_tools_dirty);
  // A null or a text without a number counts as 0 when its id is present; only an absent id keeps
  // its count.
  run.global->set_tool_uses(nlohmann::json{{"undo", nullptr}, {"left", "many"}});
  EXPECT_EQ(run.global->undo_uses, 0);
  EXPECT_EQ(run.global->rotate_left_uses, 0);
  EXPECT_TRUE(run.global->local_currency_tools_dirty);
  // The 2 came from the first call. The save of the second one writes it although that call names
  // just undo and left.
  EXPECT_EQ(read_config().get_value("tools", "right", 0), engine::ConfigValue(2));
}

}  // namespace
}  // namespace wobbin

namespace wobbin {
namespace {

TEST_F(GlobalTest, CountsInTheFileAreHeldInRangeAndSavedSo) {
  struct Case {
    const char* spelling;
    int64_t count;
  };
  const Case cases[] = {{"1e300", MAX_COUNT}, {"-5", 0}, {"-1e300", 0}, {"nan", 0},
                        {"9223372036854775807", MAX_COUNT}, {"42", 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelling);
    const std::string v = c.spelling;
    // The same spelling goes into every count Global loads, so score, level, coins and tools are
    // shown to follow one rule.
    data.write("save.cfg", "[save]\nplayer_score=" + v + "\ncurrent_level=" + v + "\n[shop]\ncoins=" + v +
                               "\n[tools]\nleft=" + v + "\nright=" + v + "\nbomb=" + v + "\nundo=" + v + "\n");
    GameRun run;
    Global& g = *run.global;
    EXPECT_EQ(g.player_score, c.count);
    EXPECT_EQ(g.current_level, c.count);
    EXPECT_EQ(g.coins, c.count);
    for (const auto& [id, uses] : g.tool_uses()) EXPECT_EQ(uses, c.count) << id;
    // The next milestone or reward cannot turn the balance negative.
    g.set_coins(add_count(g.coins, 70));
    // 42 becomes 112 and 0 becomes 70, while MAX_COUNT stays where it is.
    EXPECT_EQ(g.coins, std::min(c.count + 70, MAX_COUNT));
    ConfigFile cfg = read_config();
    EXPECT_EQ(cfg.get_value("shop", "coins", -1), engine::ConfigValue(g.coins));
    // Not changed since the load, yet the save has replaced the file's old spelling: 1e300 is now
    // stored as MAX_COUNT.
    EXPECT_EQ(cfg.get_value("save", "player_score", -1), engine::ConfigValue(c.count));
    EXPECT_EQ(cfg.get_value("tools", "undo", -1), engine::ConfigValue(c.count));
  }
}

TEST_F(GlobalTest, CountsHandedInAreHeldInRange) {
  GameRun run;
  Global& g = *run.global;
  g.set_coins(-3);
  EXPECT_EQ(g.coins, 0);
  g.set_coins(std::numeric_limits<int64_t>::max(), false);
  EXPECT_EQ(g.coins, MAX_COUNT);
  // As the server's dictionary comes.
  g.set_tool_uses(nlohmann::json{{"left", -5}, {"right", 1e300}, {"bomb", "-2"}, {"undo", 4}}, false);
  // The range applies after the conversion: the number -5 and the text "-2" both end at 0, and
  // 1e300 at MAX_COUNT.
  EXPECT_EQ(g.tool_uses(),
            (std::map<std::string, int64_t>{{"left", 0}, {"right", MAX_COUNT}, {"bomb", 0}, {"undo", 4}}));
  g.set_tool_uses(std::map<std::string, int64_t>{{"left", -1}, {"undo", std::numeric_limits<int64_t>::max()}});
  EXPECT_EQ(g.rotate_left_uses, 0);
  EXPECT_EQ(g.undo_uses, MAX_COUNT);
}

TEST_F(GlobalTest, AVolumeThatIsNoVolumeFallsBackToTheDefault) {
  constexpr double kSilence = -std::numeric_limits<double>::infinity();
  struct Case {
    const char* spelling;
    double music;  // what music_volume gives; sfx_volume is read the same way
    double sfx;
  };
  // Volumes are stricter than counts: a text or a boolean is not converted, so a quoted -3 gives
  // the default while a bare -3 is taken. Negative infinity is a valid volume, but nan, positive
  // infinity and values above the slider's top are not.
  const Case cases[] = {
      {"nan", Global::DEFAULT_MUSIC_DB, Global::DEFAULT_SFX_DB},
      {"inf", Global::DEFAULT_MUSIC_DB, Global::DEFAULT_SFX_DB},
      {"\"loud\"", Global::DEFAULT_MUSIC_DB, Global::DEFAULT_SFX_DB},
      {"\"-3\"", Global::DEFAULT_MUSIC_DB, Global::DEFAULT_SFX_DB},
      {"true", Global::DEFAULT_MUSIC_DB, Global::DEFAULT_SFX_DB},
      {"[1]", Global::DEFAULT_MUSIC_DB, Global::DEFAULT_SFX_DB},
      {"6.0", Global::DEFAULT_MUSIC_DB, Global::DEFAULT_SFX_DB},  // louder than the slider's top
      {"-inf", kSilence, kSilence},
      {"-3", -3.0, -3.0},
      {"-6.5", -6.5, -6.5},
      {"0.0", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelling);
    data.write("save.cfg", std::string("[audio]\nmusic_volume=") + c.spelling + "\nsfx_volume=" + c.spelling + "\n");
    GameRun run;
    // Compared exactly, which also works for silence, as infinity equals itself. A nan that got
    // through would fail, since it equals nothing.
    EXPECT_EQ(run.global->saved_music_volume_db, c.music);
    EXPECT_EQ(run.global->saved_sfx_volume_db, c.sfx);
    run.global->save_data();
    ConfigFile cfg = read_config();
    // The save writes the volume in use, so a spelling that was turned down is replaced in the
    // file by the default.
    EXPECT_EQ(cfg.get_value("audio", "music_volume", 1), engine::ConfigValue(c.music));
    EXPECT_EQ(cfg.get_value("audio", "sfx_volume", 1), engine::ConfigValue(c.sfx));
  }
}

TEST_F(GlobalTest, ASecondDamagedFileKeepsTheFirstCopy) {
  data.write("save.cfg", "[shop]\ncoins=900\n[too");
  test::LogCapture log;
  GameRun run;
  // The start has moved the first file aside, so this is a second damage within the same run.
  // save.cfg.bad is taken and stays as it is; the new text goes to the next name.
  data.write("save.cfg", "[tools\n");
  run.global->load_data();
  EXPECT_EQ(data.read("save.cfg.bad"), "[shop]\ncoins=900\n[too");
  EXPECT_EQ(data.read("save.cfg.bad.1"), "[tools\n");
  EXPECT_EQ(log.count_containing("kept as " + data.file("save.cfg.bad.1")), 1);
}

// A settings file of an earlier version may hold the account's tokens, and may have been
// written readable by others: what is kept of it is the owner's alone.
TEST_F(GlobalTest, CopiesKeptAsideAreOwnerOnly) {
  // The first text ends in a broken line, so the file is moved aside; the second has an unreadable
  // value, so it is copied. Both ways have to end with the same rights.
  for (const char* text : {"[auth]\naccess_token=\"A\"\n[too", "[auth]\naccess_token=\"A\"\ncoins=nope\n"}) {
    // A folder of its own for each text, so that the kept file is called save.cfg.bad both times.
    test::DataFolder fresh;
    fresh.write("save.cfg", text);
    ::chmod(fresh.file("save.cfg").c_str(), 0644);
    GameRun run;
    struct stat st {};
    ASSERT_EQ(::stat(fresh.file("save.cfg.bad").c_str(), &st), 0) << text;
    // The mask leaves the permission bits alone. 0600 is read and write for the owner, although
    // the file started out as 0644.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << text;
  }
}

// The rights keep us from reading it: the player's data is there, only closed to us.
TEST_F(GlobalTest, AnUnreadableFileIsNeitherKeptAsideNorReplaced) {
  const std::string held = "[shop]\ncoins=900\n";
  data.write("save.cfg", held);
  ASSERT_EQ(::chmod(data.file("save.cfg").c_str(), 0), 0);
  // Open to anyone, so only the file's own rights stand in the way.
  ASSERT_EQ(::chmod(data.path().c_str(), 0777), 0);
  // Root may open a file whatever its rights, so the body runs without that privilege. It answers
  // with a number that tells where it stopped: 1 for coins that were loaded after all, 2 for a
  // load and 3 for a save that gave another error, 0 when everything held.
  const int step = engine::test::run_unprivileged([] {
    GameRun run;
    if (run.global->coins != 0) return 1;
    run.global->set_coins(5);
    run.global->reset_progress();
    run.global->set_dismissed_popup_id("spring");
    run.global->flush_audio_settings();
    ConfigFile cfg;
    const SaveConfig file = SaveConfig::of(run.global);
    if (file.load(cfg) != engine::Error::ERR_FILE_NO_PERMISSION) return 2;
    // A save refuses with the same error as the load. Otherwise this run's 5 coins and defaults
    // would take the place of the player's 900.
    if (file.save(cfg) != engine::Error::ERR_FILE_NO_PERMISSION) return 3;
    return 0;
  });
  EXPECT_EQ(step, 0);
  EXPECT_EQ(data.read("save.cfg"), held);
  EXPECT_FALSE(data.exists("save.cfg.bad"));
}

TEST_F(GlobalTest, AFailedSaveWarnsOncePerKind) {
  GameRun run;
  // A plain file where a folder would be needed: a path below it fails with ENOTDIR, the reason
  // the warning has to spell out.
  data.write("blocker", "x");
  // A data folder below a file cannot be made: every write fails the same way.
  ::setenv("WOBBIN_DATA_DIR", data.file("blocker/wobbin").c_str(), 1);
  test::LogCapture log;
  run.global->save_data();
  run.global->save_data();
  run.global->set_dismissed_popup_id("spring");
  run.global->reset_progress();
  run.global->set_coins(4);
  int warned = 0;
  for (const std::string& line : log.warnings) {
    // Failed writes of other owners may be logged too; just Global's own warnings are counted.
    if (line.find("[Global]") == std::string::npos) continue;
    ++warned;
    EXPECT_NE(line.find("could not be saved"), std::string::npos) << line;
    EXPECT_NE(line.find(std::strerror(ENOTDIR)), std::string::npos) << line;
  }
  // Five calls fail for the same reason and leave one warning: the reason decides whether to warn
  // again, not the call.
  EXPECT_EQ(warned, 1);
}

TEST_F(GlobalTest, TheStartRemovesTemporariesOfAnInterruptedWrite) {
  // A child that has exited and been waited for leaves an id that no running process holds. The
  // temporary's name carries such an id, which marks it as left over from a writer that is gone.
  pid_t dead = ::fork();
  // _exit ends the child without running the destructors and exit handlers it inherited from the
  // test program.
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string temp = "save.cfg.tmp." + std::to_string(dead) + ".0";
  data.write(temp, "[shop]\ncoins=");
  data.write("save.cfg", "[shop]\ncoins=12\n");
  GameRun run;
  EXPECT_FALSE(data.exists(temp));
  EXPECT_EQ(run.global->coins, 12);
}

TEST_F(GlobalTest, F9AndF10OnlyWithTheDebugKeysOn) {
  // The switch is static and outlives the run, so the value found here is put back at the end.
  const bool was = Global::debug_keys();
  GameRun run;
  RecordingApi* api = run.use_recording_api();
  test::Pointer keys{run.tree};
  // Set on the field, so there is no shop section in the file until F9 saves.
  run.global->coins = 5;

  Global::set_debug_keys(false);
  keys.key(engine::Key::F9);
  EXPECT_FALSE(read_config().has_section("shop"));
  EXPECT_TRUE(api->pushes.empty());

  Global::set_debug_keys(true);
  test::LogCapture log;
  // F9 plays the game going to the background: it saves and pushes as the real notice does, but
  // without leaving the game.
  keys.key(engine::Key::F9);
  EXPECT_EQ(log.count_containing("── شبیه‌سازی رفتن به پس‌زمینه ──"), 1);
  EXPECT_EQ(read_config().get_value("shop", "coins", 0), engine::ConfigValue(5));
  EXPECT_EQ(api->pushes.size(), 1u);
  keys.key(engine::Key::F10);
  EXPECT_EQ(log.count_containing("── شبیه‌سازی برگشت از پس‌زمینه ──"), 1);
  EXPECT_FALSE(run.tree.quit_requested());
  Global::set_debug_keys(was);
}

TEST_F(GlobalTest, F8OpensTheDebugScreenOnlyWithTheDebugKeysOn) {
  const bool was = Global::debug_keys();
  // The templates are shared by the whole program, so the screen is registered only if it is not
  // there already.
  auto& templates = engine::SceneTemplates::shared();
  // Debug builds register the screen itself; elsewhere a stand-in shows the key's effect.
  if (!templates.has(SceneSwitch::PATH_TEST)) {
    templates.register_template(SceneSwitch::PATH_TEST, [] { return std::make_unique<engine::Node>("test"); });
  }
  GameRun run;
  test::Pointer keys{run.tree};
  // Gives an empty name while there is no scene, so the checks below need no test for null.
  auto shown = [&run] { return run.tree.current_scene() ? run.tree.current_scene()->name() : std::string(); };

  Global::set_debug_keys(false);
  keys.key(engine::Key::F8);
  EXPECT_NE(shown(), "test");
  Global::set_debug_keys(true);
  keys.key(engine::Key::F8);
  EXPECT_EQ(shown(), "test");
  Global::set_debug_keys(was);
}

}  // namespace
}  // namespace wobbin
