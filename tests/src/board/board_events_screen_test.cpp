// The board's events through the real game screen: a listener the board does not know
// hears every move of a run, and the services hear a move in the order the move fixes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/board/board_events.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2i;

// Counts moves and clears, as a level HUD or an encouragement display would listen.
class MoveCounter : public engine::Node, public BoardListener {
 public:
  struct Move {
    int moves, rows, cols;
    bool operator==(const Move&) const = default;
  };
  MoveCounter() : Node("MoveCounter") { add_to_group(BoardListener::GROUP); }
  void board_entered(TileMap& board) override {
    board.events.run_started.connect(this, [this](const RunStart& run) { runs.push_back(std::string(to_text(run.mode))); });
    board.events.move_made.connect(
        this, [this](const MoveResult& r) { heard.push_back({r.move_count, r.rows_cleared(), r.cols_cleared()}); });
  }
  std::vector<std::string> runs;
  std::vector<Move> heard;
};

// One journal for the three services, so their calls can be compared in order.
class JournalOnboarding : public WobbinOnboarding {
 public:
  explicit JournalOnboarding(std::vector<std::string>* j) : j_(j) {}
  void run_ended(engine::Node*, const std::string& reason) override { j_->push_back("tutorial run_ended " + reason); }
  void piece_placed(engine::Node*, const PiecePlacedInfo& p) override {
    j_->push_back("tutorial piece_placed moves=" + std::to_string(p.moves) + " cleared=" + std::to_string(p.cleared));
  }

 private:
  std::vector<std::string>* j_;
};

class BoardEventsScreenTest : public GameScreenTest {
 protected:
  void use_journal_services() {
    auto analytics = test::recording<RecordingAnalytics>({"count", "max", "action", "track", "run_end"}, &journal,
                                                         "analytics ");
    analytics->run_open = true;
    test::replace_singleton(tree, ANALYTICS_NAME, std::move(analytics));
    test::replace_singleton(
        tree, ACHIEVEMENTS_NAME,
        test::recording<RecordingAchievements>({"score", "coins", "special", "colour_row", "combo"}, &journal,
                                               "achievements "));
    test::replace_singleton(tree, WOBBIN_ONBOARDING_NAME, std::make_unique<JournalOnboarding>(&journal));
  }
  std::vector<std::string> journal;
};

TEST_F(BoardEventsScreenTest, AListenerTheBoardDoesNotKnowHearsEveryMoveOfAnEndlessRunInOrder) {
  auto* counter = tree.root()->add_child(std::make_unique<MoveCounter>());
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // Board-local row 0 full but for (0, 0); column 5 full from row 2 down, so it closes
  // once row 0 has cleared and (5, 1) and (5, 0) are filled.
  b->_clear_board();
  std::vector<Vec2i> cells;
  for (int x = 1; x < 9; ++x) cells.push_back({x, 0});
  for (int y = 2; y < 9; ++y) cells.push_back({5, y});
  b->presets().ob_fill_cells(cells, 2);
  b->presets().ob_set_deal({{"single", 0, 1, {}}, {"single", 0, 3, {}}, {"single", 0, 4, {}}});

  drop_first_cell_at(0, {0, 4});
  drop_first_cell_at(1, {5, 5});
  drop_first_cell_at(2, {5, 4});

  EXPECT_EQ(counter->runs, std::vector<std::string>{"endless"});
  const std::vector<MoveCounter::Move> want{{1, 1, 0}, {2, 0, 0}, {3, 0, 1}};
  EXPECT_EQ(counter->heard, want);
  EXPECT_EQ(b->run().move_count, 3);
  EXPECT_EQ(b->grid().filled_count(), 0);
}

TEST_F(BoardEventsScreenTest, AMoveReportsToAnalyticsAchievementsAndTheTutorialInItsFixedOrder) {
  use_journal_services();
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  singleton<Global>(tree, GLOBAL)->set_coins(15);
  // The centre cross of one colour, the move crossing the thousand.
  fill_centre_cross(6);
  b->presets().ob_set_deal({{"single", 0, 6, {}}, {"three", 0, 1, {}}});
  b->run().score = 700;
  journal.clear();

  // Before the first of the move's flying numbers lands.
  drop_first_cell_at(0, {4, 8}, 0.5);

  const std::vector<std::string> want{
      "analytics count pieces_placed 1",
      "analytics action",
      // The centre cross's own count-up: 700 + 2 + 300.
      "achievements score 1002",
      "analytics count rows_cleared 1",
      "analytics count cols_cleared 1",
      "analytics max combo_max 1",
      "achievements special cross_clear",
      "achievements colour_row",
      "achievements colour_row",
      // The move's points reach the achievements as its numbers land on the counter, later.
      // The achievement reports come before the coin payment.
      "achievements coins 35",
      "analytics track coins_earned",
      "analytics count coins_earned 20",
      "tutorial piece_placed moves=1 cleared=2",
  };
  EXPECT_EQ(journal, want);
}

TEST_F(BoardEventsScreenTest, TheLastMoveIsHeardBeforeTheRunEndsAndTheTutorialBeforeAnalytics) {
  use_journal_services();
  ASSERT_NE(open_game(), nullptr);
  set_up_last_move();
  journal.clear();

  drop_first_cell_at(0, LAST_MOVE_CELL, 0.5);

  const std::vector<std::string> want{
      "analytics count pieces_placed 1",
      "analytics action",
      "analytics count rows_cleared 0",
      "analytics count cols_cleared 0",
      "analytics max combo_max 0",
      "tutorial piece_placed moves=1 cleared=0",
      "tutorial run_ended no_moves",
      "analytics run_end lose_no_moves",
  };
  EXPECT_EQ(journal, want);
}

// Leaving for the menu: the tutorial closes its context before analytics closes the run.
TEST_F(BoardEventsScreenTest, LeavingForTheMenuTellsTheTutorialBeforeAnalytics) {
  use_journal_services();
  ASSERT_NE(open_game(), nullptr);
  journal.clear();

  board()->_go_to_main_menu();

  const std::vector<std::string> want{"tutorial run_ended quit", "analytics run_end quit_to_menu"};
  EXPECT_EQ(journal, want);
}

TEST_F(BoardEventsScreenTest, AListenerFreedDuringARunIsNoLongerCalled) {
  auto* counter = tree.root()->add_child(std::make_unique<MoveCounter>());
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->_clear_board();
  b->presets().ob_set_deal({{"single", 0, 1, {}}, {"single", 0, 3, {}}, {"single", 0, 4, {}}});
  drop_first_cell_at(0, {0, 4});
  ASSERT_EQ(counter->heard.size(), 1u);
  counter->queue_free();
  tree.step(0.0);
  drop_first_cell_at(1, {3, 4});
  EXPECT_EQ(b->run().move_count, 2);
}

}  // namespace
}  // namespace wobbin::testing_board
