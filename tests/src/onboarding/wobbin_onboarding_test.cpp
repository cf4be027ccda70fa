// The tutorial bridge's drop veto, through the real game screen: a lesson that says no
// keeps the piece in the tray and the board as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/board/board_sketch.h"
#include "src/board/game_screen_fixture.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2i;

// A lesson that answers every drop with `allow` and keeps what it was asked.
class VetoingOnboarding : public WobbinOnboarding {
 public:
  struct Ask {
    int slot;
    Vec2i grid_pos;
  };
  bool allow = false;
  std::vector<Ask> asked;

 protected:
  bool lesson_allows_drop(int slot, Vec2i grid_pos) override {
    asked.push_back({slot, grid_pos});
    return allow;
  }
};

class OnboardingDropTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    tree.singleton(WOBBIN_ONBOARDING_NAME)->queue_free();
    tree.step(0.0);
    auto lesson = std::make_unique<VetoingOnboarding>();
    bridge = lesson.get();
    tree.add_singleton(std::move(lesson), WOBBIN_ONBOARDING_NAME);
  }

  VetoingOnboarding* bridge = nullptr;
};

TEST_F(OnboardingDropTest, AVetoedDropLeavesTheBoardAndTheTrayAsTheyWere) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ASSERT_EQ(bridge->attached_board(), b);
  b->presets().ob_fill_cells({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}, 2);
  b->presets().ob_set_deal({{"three", 0, 2, {}}, {"single", 0, 5, {}}, {"o", 0, 7, {}}});
  const std::vector<std::string> board_before = draw_board(b->grid());
  const Tray tray_before = b->run().tray;
  const int score_before = b->run().score;

  // Would fill and clear board-local row 4.
  drop_first_cell_at(0, {6, 8});

  ASSERT_EQ(bridge->asked.size(), 1u);
  EXPECT_EQ(bridge->asked[0].slot, 0);
  EXPECT_EQ(bridge->asked[0].grid_pos, Vec2i(6, 8));
  EXPECT_EQ(draw_board(b->grid()), board_before);
  EXPECT_TRUE(probe().cells("PreviewBlockLayer").empty());
  for (int i = 0; i < Tray::SLOTS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b->run().tray.block_pieces[i], tray_before.block_pieces[i]);
    EXPECT_EQ(b->run().tray.block_rotations[i], tray_before.block_rotations[i]);
    EXPECT_EQ(b->run().tray.block_colors[i], tray_before.block_colors[i]);
    ASSERT_NE(probe().tray_picture(i), nullptr);
    EXPECT_TRUE(probe().tray_picture(i)->is_visible());
  }
  EXPECT_EQ(b->run().score, score_before);
  EXPECT_EQ(b->run().move_count, 0);
  EXPECT_FALSE(b->drag().dragging);
  EXPECT_FALSE(b->move().is_placing);
  EXPECT_EQ(b->drag().active_piece_index, -1);
  EXPECT_EQ(probe().drag_picture(), nullptr);
  EXPECT_EQ(count("drop"), 0);
  EXPECT_EQ(count("return"), 1);

  // The same drop once the lesson allows it: placed and cleared.
  bridge->allow = true;
  drop_first_cell_at(0, {6, 8});
  EXPECT_EQ(bridge->asked.size(), 2u);
  EXPECT_FALSE(b->run().tray.has_piece(0));
  EXPECT_EQ(b->grid().filled_count(), 0);
  EXPECT_EQ(b->run().move_count, 1);
  EXPECT_EQ(count("drop"), 1);
}

TEST_F(OnboardingDropTest, TheLessonIsAskedOnlyForADropOnTheAttachedBoard) {
  ASSERT_NE(open_game(), nullptr);
  engine::Node stranger("Stranger");
  EXPECT_TRUE(bridge->allow_drop(&stranger, 0, {4, 8}));
  EXPECT_TRUE(bridge->allow_drop(nullptr, 0, {4, 8}));
  EXPECT_TRUE(bridge->asked.empty());
  EXPECT_FALSE(bridge->allow_drop(board(), 1, {4, 8}));
  ASSERT_EQ(bridge->asked.size(), 1u);
  EXPECT_EQ(bridge->asked[0].slot, 1);
}

}  // namespace
}  // namespace wobbin::testing_board
