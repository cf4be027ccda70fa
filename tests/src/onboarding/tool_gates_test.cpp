// The tool gates and their file: transitions, a missing, unreadable or partial file, the
// returning-player rule at the start and again after the first pull, and a skip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "src/core/global.h"
#include "src/core/server_sync.h"
#include "src/core/singletons.h"
#include "src/onboarding/tool_gates.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using Gate = ToolGates::Gate;

struct Change {
  std::string gate;
  Gate state;
  std::string via;
  bool operator==(const Change&) const = default;
};

class ToolGatesTest : public ::testing::Test {
 protected:
  // A store as a start makes it: loaded, its changes recorded.
  std::unique_ptr<ToolGates> start(bool played) {
    auto gates = std::make_unique<ToolGates>();
    gates->gate_changed.connect([this](const std::string& g, Gate s, const std::string& via) {
      changes.push_back({g, s, via});
    });
    gates->load(played);
    return gates;
  }
  nlohmann::json file() const { return engine::parse_json(data.read(ToolGates::FILE_NAME)).value_or(nullptr); }
  void expect_all(const ToolGates& gates, Gate state) {
    for (const char* id : ToolGates::GATE_IDS) EXPECT_EQ(gates.state(id), state) << id;
  }

  test::DataFolder data;
  std::vector<Change> changes;
};

TEST(ToolGateIds, ToolsAndGatesMapBothWays) {
  for (auto [tool, gate] : std::vector<std::pair<std::string, std::string>>{
           {"left", "tool.left"}, {"right", "tool.right"}, {"bomb", "tool.bomb"}, {"undo", "tool.undo"}}) {
    EXPECT_EQ(ToolGates::gate_of_tool(tool), gate);
    EXPECT_EQ(ToolGates::tool_of_gate(gate), tool);
  }
  EXPECT_EQ(ToolGates::gate_of_tool("hammer"), "");
  EXPECT_EQ(ToolGates::gate_of_tool("tool.left"), "");
  EXPECT_EQ(ToolGates::tool_of_gate("left"), "");
}

TEST_F(ToolGatesTest, AFreshInstallStartsLockedAndWritesNothingUntilAGateMoves) {
  auto gates = start(false);
  expect_all(*gates, Gate::LOCKED);
  EXPECT_FALSE(gates->has_file());
  EXPECT_FALSE(engine::file_exists(data.file(ToolGates::FILE_NAME)));
  EXPECT_TRUE(changes.empty());
}

TEST_F(ToolGatesTest, EachGateGoesLockedTeachingOpenAndNeverBack) {
  auto gates = start(false);
  // Asked in order on "tool.bomb"; each row: the call, whether it took, the state after.
  enum Op { TEACH, ABORT, OPEN };
  const std::vector<std::tuple<Op, bool, Gate>> rows = {
      {ABORT, false, Gate::LOCKED},  {TEACH, true, Gate::TEACHING}, {TEACH, false, Gate::TEACHING},
      {ABORT, true, Gate::LOCKED},   {TEACH, true, Gate::TEACHING}, {OPEN, true, Gate::OPEN},
      {OPEN, false, Gate::OPEN},     {TEACH, false, Gate::OPEN},    {ABORT, false, Gate::OPEN},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto [op, took, after] = rows[i];
    const bool did = op == TEACH ? gates->begin_teaching(ToolGates::BOMB)
                     : op == ABORT ? gates->abort_teaching(ToolGates::BOMB)
                                   : gates->open(ToolGates::BOMB, ToolGates::VIA_TUTORIAL);
    EXPECT_EQ(did, took) << "row " << i;
    EXPECT_EQ(gates->state(ToolGates::BOMB), after) << "row " << i;
  }
  // Only what changed was told, and the others never moved.
  EXPECT_EQ(changes, (std::vector<Change>{{"tool.bomb", Gate::TEACHING, "tutorial"},
                                          {"tool.bomb", Gate::LOCKED, "tutorial"},
                                          {"tool.bomb", Gate::TEACHING, "tutorial"},
                                          {"tool.bomb", Gate::OPEN, "tutorial"}}));
  EXPECT_EQ(gates->state(ToolGates::LEFT), Gate::LOCKED);
  EXPECT_FALSE(gates->begin_teaching("tool.hammer"));
  EXPECT_FALSE(gates->open("tool.hammer", "tutorial"));
  EXPECT_EQ(gates->state("tool.hammer"), Gate::LOCKED);
}

TEST_F(ToolGatesTest, ChangesReachTheFileAndTheNextStartReadsThem) {
  {
    auto gates = start(false);
    gates->open(ToolGates::LEFT, ToolGates::VIA_TUTORIAL);
    gates->begin_teaching(ToolGates::UNDO);
    EXPECT_TRUE(gates->has_file());
  }
  EXPECT_EQ(file(), (nlohmann::json{{"tool.left", "OPEN"}, {"tool.right", "LOCKED"},
                                    {"tool.bomb", "LOCKED"}, {"tool.undo", "TEACHING"}}));
  // Even a played game keeps what the file says.
  auto gates = start(true);
  EXPECT_TRUE(gates->has_file());
  EXPECT_EQ(gates->state(ToolGates::LEFT), Gate::OPEN);
  EXPECT_EQ(gates->state(ToolGates::RIGHT), Gate::LOCKED);
  // A lesson cut short by the end of the run is taught again, not left free for good.
  EXPECT_EQ(gates->state(ToolGates::UNDO), Gate::LOCKED);
}

TEST_F(ToolGatesTest, APartialFileSetsItsGatesAndLeavesTheRestLocked) {
  data.write(ToolGates::FILE_NAME, R"({"tool.right": "OPEN", "tool.bomb": 2, "tool.undo": "open", "x": "OPEN"})");
  test::LogCapture log;
  auto gates = start(true);
  EXPECT_TRUE(gates->has_file());
  EXPECT_EQ(gates->state(ToolGates::RIGHT), Gate::OPEN);
  for (const char* id : {ToolGates::LEFT, ToolGates::BOMB, ToolGates::UNDO}) EXPECT_EQ(gates->state(id), Gate::LOCKED);
  EXPECT_EQ(log.count_containing("2 gates not readable"), 1);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ToolGatesTest, AnUnreadableFileIsKeptAsBadAndCountsAsMissing) {
  for (const std::string bytes : {"{not json", "[\"tool.left\"]", "\"OPEN\"", ""}) {
    SCOPED_TRACE(bytes);
    for (bool played : {false, true}) {
      std::filesystem::remove(data.file(ToolGates::FILE_NAME + std::string(".bad")));
      data.write(ToolGates::FILE_NAME, bytes);
      changes.clear();
      auto gates = start(played);
      EXPECT_EQ(data.read(ToolGates::FILE_NAME + std::string(".bad")), bytes);
      expect_all(*gates, played ? Gate::OPEN : Gate::LOCKED);
      // A new player's file stays unwritten; a played game's opened gates are kept.
      EXPECT_EQ(engine::file_exists(data.file(ToolGates::FILE_NAME)), played);
      EXPECT_EQ(changes.size(), played ? 4u : 0u);
    }
  }
}

TEST_F(ToolGatesTest, APlayedGameWithoutAFileStartsWithEveryGateOpen) {
  auto gates = start(true);
  expect_all(*gates, Gate::OPEN);
  EXPECT_EQ(file(), (nlohmann::json{{"tool.left", "OPEN"}, {"tool.right", "OPEN"},
                                    {"tool.bomb", "OPEN"}, {"tool.undo", "OPEN"}}));
  ASSERT_EQ(changes.size(), 4u);
  for (const Change& c : changes) EXPECT_EQ(c.via, "returning_player");
  // Nothing left for the rule after the pull.
  EXPECT_FALSE(gates->apply_returning_player_rule(true));
}

TEST_F(ToolGatesTest, TheRuleAfterTheFirstPullOpensEveryGateForAReturningPlayer) {
  // A fresh install: nothing played yet on this device.
  auto gates = start(false);
  expect_all(*gates, Gate::LOCKED);
  // The pull brought nothing played: still locked, still no file.
  EXPECT_FALSE(gates->apply_returning_player_rule(false));
  expect_all(*gates, Gate::LOCKED);
  EXPECT_FALSE(gates->has_file());
  // The pull brought a played game: every tool open, before any lesson.
  EXPECT_TRUE(gates->apply_returning_player_rule(true));
  expect_all(*gates, Gate::OPEN);
  EXPECT_EQ(changes.size(), 4u);
  // And so on the next start, whatever the pull says then.
  changes.clear();
  auto again = start(false);
  expect_all(*again, Gate::OPEN);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ToolGatesTest, TheRuleLeavesALessonsGatesAlone) {
  auto gates = start(false);
  gates->begin_teaching(ToolGates::LEFT);
  // A gate was decided here: the file holds it, and the rule no longer applies.
  EXPECT_FALSE(gates->apply_returning_player_rule(true));
  EXPECT_EQ(gates->state(ToolGates::LEFT), Gate::TEACHING);
  EXPECT_EQ(gates->state(ToolGates::BOMB), Gate::LOCKED);
}

TEST_F(ToolGatesTest, ASkipOpensEveryGateViaSkipAndSurvivesARestart) {
  {
    auto gates = start(false);
    gates->begin_teaching(ToolGates::BOMB);
    gates->open(ToolGates::LEFT, ToolGates::VIA_TUTORIAL);
    changes.clear();
    EXPECT_TRUE(gates->skip_all());
    expect_all(*gates, Gate::OPEN);
    // The three that were not open, each via "skip" (so no reveal).
    EXPECT_EQ(changes, (std::vector<Change>{{"tool.right", Gate::OPEN, "skip"},
                                            {"tool.bomb", Gate::OPEN, "skip"},
                                            {"tool.undo", Gate::OPEN, "skip"}}));
    EXPECT_FALSE(gates->skip_all());
  }
  auto gates = start(false);
  expect_all(*gates, Gate::OPEN);
}

TEST_F(ToolGatesTest, AFileClosedToUsIsNeverWrittenOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  data.write(ToolGates::FILE_NAME, R"({"tool.left": "OPEN"})");
  ASSERT_EQ(::chmod(data.file(ToolGates::FILE_NAME).c_str(), 0), 0);
  auto gates = start(true);
  // Open for this run, and the file as it was.
  expect_all(*gates, Gate::OPEN);
  ASSERT_EQ(::chmod(data.file(ToolGates::FILE_NAME).c_str(), 0600), 0);
  EXPECT_EQ(file(), (nlohmann::json{{"tool.left", "OPEN"}}));
  EXPECT_FALSE(engine::file_exists(data.file(ToolGates::FILE_NAME + std::string(".bad"))));
}

// What the played-game test reads, each found on its singleton.
class FakeLevels : public engine::Node, public LevelProgressSync {
 public:
  nlohmann::json levels = nlohmann::json::object();
  nlohmann::json server_levels() const override { return levels; }
  void apply_server_progress(const nlohmann::json&, bool) override {}
  void reset_all_progress() override {}
};

class FakeCups : public engine::Node, public AchievementSync {
 public:
  nlohmann::json earned = nlohmann::json::object();
  nlohmann::json server_achievements() const override { return earned; }
  nlohmann::json server_cabinet() const override { return nlohmann::json::object(); }
  void apply_server_state(const nlohmann::json&, const nlohmann::json&) override {}
};

TEST(HasPlayedGame, ABestScoreALevelOrACupMakesAPlayedGame) {
  test::DataFolder data;
  engine::SceneTree tree;
  auto* global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
  auto* levels = tree.add_singleton(std::make_unique<FakeLevels>(), LEVELMANAGER_NAME);
  auto* cups = tree.add_singleton(std::make_unique<FakeCups>(), ACHIEVEMENTS_NAME);
  const engine::Node* from = tree.root();
  // A fresh game: level 1 open, nothing scored.
  levels->levels = {{"1", {{"stars", 0}, {"best_score", 0}, {"unlocked", true}}}};
  cups->earned = {{"rotate", 0}};
  EXPECT_FALSE(has_played_game(from));

  const std::vector<std::pair<const char*, std::function<void()>>> played = {
      {"best score", [&] { global->player_score = 120; }},
      {"level reached", [&] { global->current_level = 2; }},
      {"level scored", [&] { levels->levels["1"]["best_score"] = 40; }},
      {"level starred", [&] { levels->levels["3"] = {{"stars", 1}}; }},
      {"cup", [&] { cups->earned["bomb"] = 1; }},
  };
  for (const auto& [what, make] : played) {
    global->player_score = 0;
    global->current_level = 1;
    levels->levels = {{"1", {{"stars", 0}, {"best_score", 0}}}};
    cups->earned = nlohmann::json::object();
    make();
    EXPECT_TRUE(has_played_game(from)) << what;
  }
  // Without any of the three services nothing is played.
  EXPECT_FALSE(has_played_game(nullptr));
}

}  // namespace
}  // namespace wobbin
