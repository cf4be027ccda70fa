// The achievements through the game screen: the board's own events raise the counters,
// unlocks are paid by the board once, and the file carries them to the next start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "src/core/save_config.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2i;

class AchievementsScreenTest : public GameScreenTest {
 protected:
  AchievementManager* achievements() const { return singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME); }

  // One rotation of tray slot 1, the way a player does it.
  void rotate(const char* button) {
    tap(probe().button(button));
    pointer.press(slot_centre(1));
    pointer.release(slot_centre(1));
    tree.advance(0.2);
  }

  std::vector<std::string> queued() const {
    std::vector<std::string> out;
    for (const AchievementPopupEntry& e : achievements()->popup_queue()) {
      out.push_back(std::string(e.kind == AchievementPopupEntry::Kind::near ? "near " : "unlock ") + e.def->id + ":" +
                    std::to_string(e.tier->level - 1) + "=" + std::to_string(e.value));
    }
    return out;
  }

  // A cross of one colour through the centre (a cross clear and two colour rows) ready to
  // be closed by the single in slot 0, as the third clearing move in a row, at a score
  // that the move takes over the thousand.
  TileMap* deal_cross_move() {
    TileMap* b = board();
    fill_centre_cross(6);
    b->presets().ob_set_deal({{"single", 0, 6, {}}, {"three", 0, 1, {}}});
    b->run().score = 700;
    b->run().combo_count = 2;
    return b;
  }

  int64_t saved_coins() const {
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    return cfg.get_value("shop", "coins", -1).to_int();
  }
};

TEST_F(AchievementsScreenTest, TenRotationsUnlockTheRotateCupWhoseCoinsTheBoardPaysOnce) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  Global* global = singleton<Global>(tree, GLOBAL);
  global->rotate_left_uses = 5;
  global->rotate_right_uses = 5;
  global->set_coins(100);
  b->presets().ob_set_deal({{"l", 0, 1, {}}, {"t", 2, 2, {}}, {"s", 0, 3, {}}});

  for (int i = 0; i < 8; ++i) rotate(i % 2 == 0 ? "BigPanel/LeftB" : "BigPanel/RightB");
  EXPECT_EQ(queued(), std::vector<std::string>{"near rotate:0=8"});
  EXPECT_EQ(b->store().coins(), 100);

  rotate("BigPanel/LeftB");
  rotate("BigPanel/RightB");
  EXPECT_EQ(b->store().rotate_left_uses() + b->store().rotate_right_uses(), 0);
  EXPECT_TRUE(achievements()->is_tier_unlocked("rotate", 0));
  EXPECT_FALSE(achievements()->is_tier_unlocked("rotate", 1));
  // The unlock waits behind the hint for the popups to show it.
  EXPECT_EQ(queued(), (std::vector<std::string>{"near rotate:0=8", "unlock rotate:0=0"}));
  tree.advance(1.0);
  EXPECT_EQ(b->store().coins(), 120);
  EXPECT_EQ(probe().text("CoinBox/Coin"), "120");
  EXPECT_EQ(saved_coins(), 120);
  // The balance the board saved reached the coin cup's counter.
  EXPECT_EQ(achievements()->get_progress_value("coin_milestone"), 120);

  // Another start of the app reads the cup back, silently.
  test::replace_singleton(tree, ACHIEVEMENTS_NAME, std::make_unique<AchievementManager>());
  EXPECT_TRUE(achievements()->is_tier_unlocked("rotate", 0));
  EXPECT_EQ(achievements()->get_progress_value("rotate"), 10);
  EXPECT_TRUE(achievements()->popup_queue().empty());
  EXPECT_EQ(global->coins, 120);
}

// The app dies right after the first file an unlock writes: every later write fails, and
// the next start reads only what reached the disk.
TEST_F(AchievementsScreenTest, AStopAfterTheFirstWriteOfAnUnlockNeverPaysItsCoinsTwice) {
  singleton<Global>(tree, GLOBAL)->set_coins(100);
  // The coin cup far ahead of the balance, so the reward's own coin report writes nothing.
  data.write("achievements.save", R"({"progress":{"rotate":9,"coin_milestone":5000}})");
  test::replace_singleton(tree, ACHIEVEMENTS_NAME, std::make_unique<AchievementManager>());
  ASSERT_NE(open_game(), nullptr);

  struct Gate {
    ~Gate() { engine::set_write_gate(nullptr); }
    std::vector<std::string> asked;
  } gate;
  engine::set_write_gate([&gate](const std::string& path) {
    gate.asked.push_back(path);
    return gate.asked.size() == 1;
  });
  achievements()->report_tool_used("rotate");
  engine::set_write_gate(nullptr);
  ASSERT_FALSE(gate.asked.empty());
  EXPECT_EQ(board()->store().coins(), 120) << "paid in the run that stopped";

  Global* global = test::replace_singleton(tree, GLOBAL, std::make_unique<Global>());
  test::replace_singleton(tree, ACHIEVEMENTS_NAME, std::make_unique<AchievementManager>());
  ASSERT_NE(open_game(), nullptr);
  const int64_t restarted = global->coins;
  EXPECT_TRUE(achievements()->is_tier_unlocked("rotate", 0)) << "first written: " << gate.asked.front();
  achievements()->report_tool_used("rotate");
  tree.advance(1.0);
  EXPECT_EQ(global->coins, restarted);
  // The tier's coins are lost with the stop rather than paid a second time.
  EXPECT_EQ(restarted, 100);
}

TEST_F(AchievementsScreenTest, AGarbledFileIsKeptAsideAndTheGameStarts) {
  data.write("achievements.save", "\x01garbled{");
  test::replace_singleton(tree, ACHIEVEMENTS_NAME, std::make_unique<AchievementManager>());
  EXPECT_EQ(data.read("achievements.save.bad"), "\x01garbled{");

  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  EXPECT_TRUE(b->run().game_running);
  b->presets().ob_set_deal({{"l", 0, 1, {}}, {"t", 2, 2, {}}, {"s", 0, 3, {}}});
  rotate("BigPanel/LeftB");
  EXPECT_EQ(achievements()->get_progress_value("rotate"), 1);
  EXPECT_NE(data.read("achievements.save").find("\"rotate\":1"), std::string::npos);
}

TEST_F(AchievementsScreenTest, AMoveReportsItsClearsAndTheThirdComboBeforeTheMilestoneCoins) {
  // What reaches the achievements from a move, in the order it is sent.
  auto* reports = test::replace_singleton(
      tree, ACHIEVEMENTS_NAME, test::recording<RecordingAchievements>({"special", "colour_row", "combo", "coins"}));
  ASSERT_NE(open_game(), nullptr);
  singleton<Global>(tree, GLOBAL)->set_coins(15);
  deal_cross_move();
  reports->clear();

  drop_first_cell_at(0, {4, 8});

  const std::vector<std::string> want{"special cross_clear", "colour_row", "colour_row", "combo", "coins 35"};
  EXPECT_EQ(reports->lines(), want);
}

// A move raises several counters; each write of the file waits for the disk, so the move's
// reports share one, and only an unlock's mark is written ahead of it.
TEST_F(AchievementsScreenTest, AMoveWritesTheAchievementFileOncePlusOncePerUnlock) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = deal_cross_move();
  int unlocked = 0, bursts = 0;
  achievements()->achievement_unlocked.connect([&unlocked](const std::string&, int, const AchievementTier&) { ++unlocked; });
  b->events.score_changed.connect([&bursts](const ScoreChange&) { ++bursts; });
  b->events.special_clears.connect([&bursts](const MoveResult&) { ++bursts; });
  struct Gate {
    ~Gate() { engine::set_write_gate(nullptr); }
    int writes = 0;
  } gate;
  engine::set_write_gate([&gate](const std::string& path) {
    if (path.ends_with("achievements.save")) ++gate.writes;
    return true;
  });

  drop_first_cell_at(0, {4, 8});
  engine::set_write_gate(nullptr);

  const std::vector<std::string> ids{"cross_clear", "full_house", "combo", "score_milestone", "legend_score"};
  std::vector<int64_t> counted;
  for (const std::string& id : ids) counted.push_back(achievements()->get_progress_value(id));
  EXPECT_GE(counted[0], 1);
  EXPECT_GE(counted[1], 2);
  EXPECT_GE(counted[2], 1);
  EXPECT_GE(counted[3], 1000);
  // Each report of the score and of the clears one write, and one mark per unlock.
  EXPECT_GE(bursts, 2);
  EXPECT_LE(gate.writes, bursts + unlocked);
  // The last write holds every counter.
  const auto file = engine::parse_json(data.read("achievements.save"));
  ASSERT_TRUE(file && file->contains("progress"));
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ((*file)["progress"].value(ids[i], int64_t{-1}), counted[i]) << ids[i];
}

// The move of the test above, one cross clear short of the cross cup, also pays the cup,
// crosses a coin milestone and raises the best score: each a save of the core state.
class MoveSavesTest : public AchievementsScreenTest {
 protected:
  void SetUp() override {
    AchievementsScreenTest::SetUp();
    data.write("achievements.save", R"({"progress":{"cross_clear":9}})");
    test::replace_singleton(tree, ACHIEVEMENTS_NAME, std::make_unique<AchievementManager>());
    ASSERT_NE(open_game(), nullptr);
    TileMap* b = deal_cross_move();
    achievements()->achievement_unlocked.connect(
        [this](const std::string& id, int tier, const AchievementTier&) { unlocks.emplace_back(id, tier); });
    b->events.coins_earned.connect([this](const CoinsEarned&) { ++milestones; });
  }
  void TearDown() override { engine::set_write_gate(nullptr); }

  // Lifts slot 0 over `cell` and lets go, then runs until the move has played out; the
  // files asked to be written in that last frame, by name, in order. `allowed` is how many
  // of them may reach the disk: the rest fail as they would after a stop.
  std::vector<std::string> play_move(engine::Vec2i cell, size_t allowed = 99) {
    pointer.press(slot_centre(0));
    tree.advance(0.25);
    const engine::Vec2 over = pointer_for_first_cell(cell);
    pointer.move(over, true);
    pointer.move(over, true);
    pointer.release(over);
    std::vector<std::string> asked;
    engine::set_write_gate([&asked, allowed](const std::string& path) {
      asked.push_back(path.substr(path.rfind('/') + 1));
      return asked.size() <= allowed;
    });
    for (int i = 0; i < 120; ++i) {
      const bool placing = board()->move().is_placing;
      asked.clear();
      tree.step(1.0 / 60.0);
      if (placing && !board()->move().is_placing) break;
    }
    engine::set_write_gate(nullptr);
    return asked;
  }

  std::vector<std::pair<std::string, int>> unlocks;
  int milestones = 0;
};

TEST_F(MoveSavesTest, AMoveWritesEachFileOnceTheCupsMarksFirst) {
  Global* global = singleton<Global>(tree, GLOBAL);
  const std::vector<std::string> written = play_move({4, 8});
  ASSERT_FALSE(unlocks.empty());
  ASSERT_EQ(milestones, 1);
  ASSERT_GT(board()->run().best_score, 1000);
  EXPECT_EQ(written, (std::vector<std::string>{"achievements.save", "save.cfg"}));
  // What was written is the state at the end of the move.
  EXPECT_EQ(saved_coins(), global->coins);
  engine::ConfigFile cfg;
  SaveConfig().load(cfg);
  EXPECT_EQ(cfg.get_value("save", "player_score", -1).to_int(), board()->run().best_score);
  const auto file = engine::parse_json(data.read("achievements.save"));
  ASSERT_TRUE(file && file->contains("progress"));
  for (const char* id : {"cross_clear", "coin_milestone", "score_milestone"}) {
    EXPECT_EQ((*file)["progress"].value(id, int64_t{-1}), achievements()->get_progress_value(id)) << id;
  }
  for (const auto& [id, tier] : unlocks) EXPECT_TRUE(achievements()->is_tier_unlocked(id, tier)) << id;
}

// The app dies after the move's first n writes (every later one fails) and the next start
// reads only what reached the disk: the cup's coins are lost at worst, never kept without
// the cup's mark, which would pay them again.
class MoveStopTest : public MoveSavesTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(MoveStopTest, NeverPaysACupTwice) {
  const int64_t coins_before = board()->store().coins();
  play_move({4, 8}, GetParam());
  ASSERT_FALSE(unlocks.empty());
  ASSERT_GT(board()->store().coins(), coins_before) << "paid in the run that stopped";

  Global* global = test::replace_singleton(tree, GLOBAL, std::make_unique<Global>());
  test::replace_singleton(tree, ACHIEVEMENTS_NAME, std::make_unique<AchievementManager>());
  if (global->coins == coins_before) return;
  for (const auto& [id, tier] : unlocks) EXPECT_TRUE(achievements()->is_tier_unlocked(id, tier)) << id;
}

INSTANTIATE_TEST_SUITE_P(AfterEachWrite, MoveStopTest, ::testing::Values(0u, 1u, 2u));

}  // namespace
}  // namespace wobbin::testing_board
