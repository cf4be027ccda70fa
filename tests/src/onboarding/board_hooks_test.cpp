// The order in which the tutorial bridge hears a run, through the real game screen: the
// board's calls into the bridge and what the bridge makes of them (play announced or not).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/levels/level_data.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2i;

// Writes every hook the board calls into one journal; after each run notice it notes how
// often the bridge has announced play and whether it still waits for an intro.
class JournalOnboarding : public WobbinOnboarding {
 public:
  explicit JournalOnboarding(std::vector<std::string>* j) : j_(j) {}

  void board_entered(TileMap& board) override {
    WobbinOnboarding::board_entered(board);
    if (attached_board() != &board) return;
    // Connected after the bridge's own, so the notes see what the bridge did with it.
    BoardEvents& e = board.events;
    e.intro_pending.connect(this, [this] { note("expect_intro"); });
    e.run_started.connect(this, [this](const RunStart& run) {
      note("run_starting " + std::string(to_text(run.mode)) + " " + std::to_string(run.level) + " " +
           std::string(to_text(run.win_condition)));
    });
    e.board_ready.connect(this, [this] { note("board_ready"); });
    e.intro_finished.connect(this, [this] { note("intro_finished"); });
    // The shop notices the stand-in takes as buy_popup_opened, tool_purchased and
    // buy_popup_closed.
    e.shop_opened.connect(this, [this](const ShopOpen& shop) {
      j_->push_back("buy_popup_opened " + std::string(to_text(shop.tool)));
    });
    e.purchase.connect(this, [this](const Purchase& p) {
      if (p.bought) j_->push_back("tool_purchased " + std::string(to_text(p.tool)) + " " + std::to_string(p.qty));
    });
    e.shop_closed.connect(this, [this] { j_->push_back("buy_popup_closed"); });
  }
  void run_ended(engine::Node*, const std::string& reason) override { j_->push_back("run_ended " + reason); }
  void piece_placed(engine::Node*, const PiecePlacedInfo& p) override {
    j_->push_back("piece_placed moves=" + std::to_string(p.moves) + " cleared=" + std::to_string(p.cleared));
  }

 private:
  void note(const std::string& what) {
    j_->push_back(what + " ready=" + std::to_string(play_ready_count()) + (is_intro_expected() ? " intro" : ""));
  }
  std::vector<std::string>* j_;
};

class BoardHooksTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    test::replace_singleton(tree, WOBBIN_ONBOARDING_NAME, std::make_unique<JournalOnboarding>(&journal));
  }

  // A level run (or, with no record, a level started without one) through its intro.
  TileMap* start(std::optional<int> level) {
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    levels->current_level_number = level.value_or(1);
    levels->current_level_data = level ? LevelData::get_level(*level) : std::nullopt;
    if (!open_game(GameMode::level)) return nullptr;
    TileMap* b = board();
    EXPECT_TRUE(test::step_until(tree, [b] { return static_cast<bool>(b->run().game_running); }));
    tree.advance(1.0);
    return b;
  }

  std::vector<std::string> journal;
};

TEST_F(BoardHooksTest, ALevelRunWaitsForItsIntroBeforePlayIsAnnounced) {
  ASSERT_NE(start(1), nullptr);
  const std::vector<std::string> want{
      "expect_intro ready=0 intro",
      "run_starting level 1 target_score ready=0 intro",
      "board_ready ready=0 intro",
      "intro_finished ready=1",
  };
  EXPECT_EQ(journal, want);
}

TEST_F(BoardHooksTest, AWinningMoveEndsTheRunBeforeItsPlacementIsHeard) {
  TileMap* b = start(1);
  ASSERT_NE(b, nullptr);
  set_up_winning_move();
  journal.clear();

  drop_first_cell_at(0, WINNING_CELL);

  ASSERT_TRUE(b->run().level_complete);
  const std::vector<std::string> want{"run_ended level_end", "piece_placed moves=1 cleared=1"};
  EXPECT_EQ(journal, want);
}

TEST_F(BoardHooksTest, AStuckRunThatStillCountsAsWonEndsWithNoMovesThenAtOnceLevelEnd) {
  TileMap* b = start(1);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->run().current_level_data->stone_cells.empty());
  ASSERT_TRUE(b->run().current_level_data->ice_cells.empty());
  set_up_last_move();
  // Past half the goal, far enough below it that the last move does not reach it.
  b->run().score = b->run().level_target_score / 2 + 1;
  journal.clear();

  drop_first_cell_at(0, LAST_MOVE_CELL);

  ASSERT_TRUE(b->run().level_complete);
  const std::vector<std::string> want{"piece_placed moves=1 cleared=0", "run_ended no_moves", "run_ended level_end"};
  EXPECT_EQ(journal, want);
}

TEST_F(BoardHooksTest, AStuckRunBelowHalfTheGoalEndsWithNoMovesOnly) {
  TileMap* b = start(1);
  ASSERT_NE(b, nullptr);
  set_up_last_move();
  b->run().score = 0;
  journal.clear();

  drop_first_cell_at(0, LAST_MOVE_CELL);
  tree.advance(3.0);

  EXPECT_FALSE(b->run().level_complete);
  const std::vector<std::string> want{"piece_placed moves=1 cleared=0", "run_ended no_moves"};
  EXPECT_EQ(journal, want);
}

// The board's own restart: the intro is over, so the new run's board_ready announces play
// at once.
TEST_F(BoardHooksTest, ARetryOfALevelAnnouncesPlayDirectlyFromItsBoardReady) {
  TileMap* b = start(1);
  ASSERT_NE(b, nullptr);
  journal.clear();
  b->_on_restart_button_pressed();
  tree.advance(3.0);
  const std::vector<std::string> want{"run_starting level 1 target_score ready=1", "board_ready ready=2"};
  EXPECT_EQ(journal, want);
}

TEST_F(BoardHooksTest, AnEndlessRunWaitsForItsIntroAndItsRetryDoesNot) {
  ASSERT_NE(open_game(GameMode::endless), nullptr);
  const std::vector<std::string> first{
      "expect_intro ready=0 intro",
      "run_starting endless 0 target_score ready=0 intro",
      "board_ready ready=0 intro",
      "intro_finished ready=1",
  };
  EXPECT_EQ(journal, first);
  journal.clear();
  board()->_on_restart_button_pressed();
  tree.advance(3.0);
  const std::vector<std::string> retry{"run_starting endless 0 target_score ready=1", "board_ready ready=2"};
  EXPECT_EQ(journal, retry);
}

// The level HUD's shop: opened through the board's tool, closed by a purchase or by its
// close button; either close reaches the bridge.
TEST_F(BoardHooksTest, TheLevelShopsCloseReachesTheBridgeAfterItsPurchase) {
  struct Case {
    const char* button;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases{
      {"BuyButton", {"buy_popup_opened bomb", "tool_purchased bomb 1", "buy_popup_closed"}},
      {"CloseButton", {"buy_popup_opened bomb", "buy_popup_closed"}},
  };
  TileMap* b = start(1);
  ASSERT_NE(b, nullptr);
  engine::Node* popup = b->hud().level_hooks() ? dynamic_cast<engine::Node*>(b->hud().level_hooks()) : nullptr;
  ASSERT_NE(popup, nullptr);
  popup = popup->find_child("BuyToolPopup", true);
  ASSERT_NE(popup, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    b->store().set_coins(500);
    b->store().set_bomb_uses(0);
    journal.clear();
    tap(dynamic_cast<engine::Control*>(b->tool_bar().bomb_button.get()));
    tree.advance(0.5);
    auto* button = dynamic_cast<engine::BaseButton*>(popup->find_child(c.button, true));
    ASSERT_NE(button, nullptr);
    button->pressed.emit();
    tree.advance(0.5);
    EXPECT_EQ(journal, c.want);
  }
}

TEST_F(BoardHooksTest, ALevelWithoutARecordRunsAsEndlessWithoutExpectingAnIntro) {
  TileMap* b = start(std::nullopt);
  ASSERT_NE(b, nullptr);
  tree.advance(3.0);
  EXPECT_EQ(b->run().game_mode, GameMode::endless);
  const std::vector<std::string> want{"run_starting endless 0 target_score ready=0", "board_ready ready=1"};
  EXPECT_EQ(journal, want);
}

}  // namespace
}  // namespace wobbin::testing_board
