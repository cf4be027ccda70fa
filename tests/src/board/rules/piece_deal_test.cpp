/*
 * Deals trays of three pieces under fixed random seeds and checks which shapes, colours and score
 * multiplier come out and whether a piece fits the board. The fixture's deal() seeds the
 * generator, empties the tray and runs create_random_pieces, which writes the tray and multiplier
 * into state and returns a DealResult on how the deal went. Tests loop over many seeds because a
 * rule has to hold whatever is drawn, and some also count how often a rarer path was taken.
 */
#include "src/board/rules/piece_deal.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "src/board/board_sketch.h"
#include "engine/core/random.h"
#include "src/board/rules/revive_rules.h"

namespace wobbin {
namespace {

using engine::Vec2i;
using testing_board::Sketch;
using testing_board::sketch_board;

// GoogleTest builds a new fixture for each test, so the board starts empty and the state fresh.
// Within one test the state carries over between deals, recent shape names included.
class PieceDealTest : public ::testing::Test {
 protected:
  // The generator outlives the fixture; without this, the last fixed seed would go on deciding the
  // draws of later tests.
  void TearDown() override { engine::rng().randomize(); }

  const ShapeDef& def(const std::string& name) const {
    for (const ShapeDef& d : shapes.get_shape_defs()) {
      if (d.name == name) return d;
    }
    throw std::logic_error("no shape " + name);
  }

  // A slot stores an index into the level table, in endless mode too. The slot must hold a piece,
  // as an empty one has no index.
  std::string name_in(int slot) const {
    return shapes.get_shape_defs()[*state.tray.block_shape_types[slot]].name;
  }

  // A fresh tray on the current board, as every caller deals: the tray emptied first.
  DealResult deal(uint64_t seed, PieceDeal::Rescue rescue = PieceDeal::Rescue::last_resort) {
    engine::rng().seed(seed);
    state.tray.clear_all();
    return PieceDeal::create_random_pieces(shapes, grid, state, rescue);
  }

  Shapes shapes;
  BoardGrid grid;
  RunState state;
};

TEST_F(PieceDealTest, MultiplierIsOnePlusTheMeanMinimumScoreInThousands) {
  struct Case {
    std::array<int, 3> min_scores;
    double multiplier;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1.0},
      {{1000, 0, 0}, 1.0 + (1000 / 3.0) / 1000.0},
      {{5000, 3000, 2000}, 1.0 + (10000 / 3.0) / 1000.0},
      {{500, 200, 0}, 1.0 + (700 / 3.0) / 1000.0},
      {{200, 200, 200}, 1.2},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PieceDeal::multiplier_for(c.min_scores), c.multiplier);
  // The mean keeps its fraction: 1000 / 3 cut to 333 would give 1.333, which is too far from
  // 1.33333 to pass.
  EXPECT_NEAR(PieceDeal::multiplier_for({1000, 0, 0}), 1.33333, 1e-5);
  EXPECT_NEAR(PieceDeal::multiplier_for({5000, 3000, 2000}), 4.33333, 1e-5);
}

TEST_F(PieceDealTest, ADealSetsTheMultiplierFromItsOwnPieces) {
  state.score = 6000;
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    const DealResult result = deal(seed);
    EXPECT_DOUBLE_EQ(state.score_multiplier, PieceDeal::multiplier_for(state.tray.block_min_scores));
    EXPECT_DOUBLE_EQ(result.score_multiplier, state.score_multiplier);
    for (int slot = 0; slot < Tray::SLOTS; ++slot) {
      // Endless entry scores, not the level table's.
      const std::string name = name_in(slot);
      for (const ShapeDef& d : shapes.get_shape_defs_endless()) {
        if (d.name == name) {
          EXPECT_EQ(state.tray.block_min_scores[slot], d.min_score) << name;
        }
      }
    }
  }
}

TEST_F(PieceDealTest, AvailableColoursFollowTheLevelList) {
  struct Case {
    std::vector<int> allowed;
    std::vector<int> colors;
  };
  // Numbers outside 0 to 8 are dropped, while order and repeats are kept, so {7, 9, 0} gives {7,
  // 0}. When nothing is left, as with {9, -1, 12}, all nine colours are available, just as for an
  // empty list.
  const Case cases[] = {
      {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {{9, -1, 12}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {{2, 2, 5}, {2, 2, 5}},
      {{7, 9, 0}, {7, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (Vec2i color : PieceDeal::available_colors(shapes, c.allowed)) {
      EXPECT_EQ(color.y, 0);
      got.push_back(color.x);
    }
    EXPECT_EQ(got, c.colors);
  }
}

TEST_F(PieceDealTest, ARepeatedColourIsDealtMoreOften) {
  // Each entry in the list is one chance. Of the 1800 pieces dealt, about 1200 should be colour 2
  // and 600 colour 5, a ratio near 2.
  state.level_allowed_colors = {2, 2, 5};
  std::map<int, int> seen;
  for (uint64_t seed = 1; seed <= 600; ++seed) {
    deal(seed);
    for (const auto& color : state.tray.block_colors) ++seen[color->x];
  }
  EXPECT_EQ(seen.size(), 2u);
  const double ratio = static_cast<double>(seen[2]) / seen[5];
  EXPECT_GT(ratio, 1.7);
  EXPECT_LT(ratio, 2.3);
}

TEST_F(PieceDealTest, MirrorTwinsAreNeverDealtTogether) {
  for (int score : {0, 600, 3000, 6000}) {
    state.score = score;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      deal(seed);
      std::set<std::string> bases;
      // Mirror twins share a base name, so three different bases rule out twins and repeated
      // shapes alike.
      for (int slot = 0; slot < Tray::SLOTS; ++slot) bases.insert(Shapes::get_base_name(def(name_in(slot))));
      EXPECT_EQ(bases.size(), 3u) << "score " << score << " seed " << seed;
    }
  }
}

TEST_F(PieceDealTest, ALevelOfOneMirrorGroupFallsBackToTheWholeTableForTheOtherSlots) {
  state.game_mode = GameMode::level;
  // A mirror group can fill just one slot. Slot 0 uses up the only one allowed, and the list has
  // nothing left for the other two.
  state.level_allowed_shapes = {"single"};
  std::set<std::string> others;
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    deal(seed);
    EXPECT_EQ(name_in(0), "single");
    EXPECT_NE(name_in(1), "single");
    EXPECT_NE(name_in(2), "single");
    others.insert(name_in(1));
    others.insert(name_in(2));
  }
  // Slots 1 and 2 draw from the whole level table, entry scores of 1000 included.
  EXPECT_GT(others.size(), 10u);
  EXPECT_TRUE(others.count("big_cross"));
}

TEST_F(PieceDealTest, LevelPoolsKeepToTheAllowedShapesAndEntryScores) {
  state.game_mode = GameMode::level;
  // The limit of 500 keeps big_cross out, however high the score. The corner twins count as one
  // group, so four groups remain, enough for three slots without falling back to the whole table.
  state.level_allowed_shapes = {"two_h", "three", "corner", "corner_flip", "i", "big_cross"};
  state.level_max_min_score = 500;
  state.score = 5000;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    deal(seed);
    for (int slot = 0; slot < Tray::SLOTS; ++slot) {
      const std::string name = name_in(slot);
      EXPECT_NE(name, "big_cross");
      EXPECT_TRUE(name == "two_h" || name == "three" || name == "corner" || name == "corner_flip" || name == "i")
          << name;
    }
  }
}

TEST_F(PieceDealTest, RecentNamesArePickedOnlyWhenEveryEntryIsRecent) {
  const ShapePool pool = {&def("three"), &def("three"), &def("corner"), &def("corner_flip")};
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    engine::rng().seed(seed);
    EXPECT_NE(PieceDeal::_pick_non_recent_shape(pool, {"three", "single"})->name, "three");
    // Recency is by name: a recent "corner" does not keep out "corner_flip".
    EXPECT_EQ(PieceDeal::_pick_non_recent_shape(pool, {"three", "corner"})->name, "corner_flip");
    // With every entry recent the recency rule gives way, so a shape is still picked. An empty
    // pool gives null.
    EXPECT_NE(PieceDeal::_pick_non_recent_shape(pool, {"three", "corner", "corner_flip"}), nullptr);
  }
  EXPECT_EQ(PieceDeal::_pick_non_recent_shape({}, {}), nullptr);
}

TEST_F(PieceDealTest, TheRecentWindowHoldsTheLastFiveNames) {
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) PieceDeal::_add_to_recent_shapes(state, name);
  // New names join at the back and the oldest drop off the front, so seven pushes lose a and b.
  EXPECT_EQ(state.recent_shapes, (std::vector<std::string>{"c", "d", "e", "f", "g"}));
  // A deal pushes its names and keeps the window's size.
  deal(3);
  EXPECT_EQ(state.recent_shapes.size(), 5u);
  EXPECT_EQ(state.recent_shapes.back(), name_in(2));
}

TEST_F(PieceDealTest, ShapeIndexIsThePositionInTheLevelTable) {
  EXPECT_EQ(PieceDeal::_get_shape_index_from_def(shapes, def("two_h")), 0);
  EXPECT_EQ(PieceDeal::_get_shape_index_from_def(shapes, def("big_cross")), 21);
  // An endless definition maps by name onto the level table.
  EXPECT_EQ(PieceDeal::_get_shape_index_from_def(shapes, shapes.get_shape_defs_endless()[6]), 8);
  ShapeDef unknown;
  unknown.name = "nothing";
  EXPECT_EQ(PieceDeal::_get_shape_index_from_def(shapes, unknown), 0);
}

TEST_F(PieceDealTest, ADealOnACrowdedBoardAlwaysOffersAPieceThatFits) {
  // Room for small pieces only, so at higher scores most first attempts draw nothing that fits.
  const Sketch crowded = {
      "11..11111", "11..11.11", "111111.11", "1.1111.11", "1.1111111",
      "1.111....", "111111111", "11111.111", "1111..111",
  };
  for (const char* mode : {"endless", "level"}) {
    state.game_mode = *parse_game_mode(mode);
    for (int score : {0, 2500, 6000}) {
      state.score = score;
      int retried = 0;
      for (uint64_t seed = 1; seed <= 300; ++seed) {
        grid = sketch_board(crowded);
        const DealResult result = deal(seed);
        retried += result.attempts > 1;
        EXPECT_TRUE(state.tray.at_least_one_placeable(grid)) << mode << " score " << score << " seed " << seed;
        // The reported flags have to describe the tray as it finally stands, not an attempt that
        // was thrown away.
        EXPECT_EQ(result.placeable, state.tray.placeable_flags(grid));
      }
      // Makes sure the retry path was really exercised; at score 0 no number of retries is asked
      // for.
      if (score > 0) {
        EXPECT_GT(retried, 50) << mode << " score " << score;
      }
    }
  }
}

TEST_F(PieceDealTest, AOneCellHoleIsAlwaysOfferedItsPiece) {
  // The random picks mostly miss a single hole; the deal must still offer the piece that fits.
  Sketch holed;
  holed.fill("111111111");
  holed[4] = "1111.1111";
  int last_resorts = 0;
  for (const char* mode : {"endless", "level"}) {
    state.game_mode = *parse_game_mode(mode);
    state.score = 6000;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      grid = sketch_board(holed);
      const DealResult result = deal(seed);
      last_resorts += result.last_resort;
      ASSERT_TRUE(state.tray.at_least_one_placeable(grid)) << mode << " seed " << seed;
      // The last resort places its fitting piece in slot 0. The count checked after the loops
      // shows that this path was taken at least once.
      if (result.last_resort) {
        EXPECT_TRUE(result.placeable[0]);
      }
    }
  }
  EXPECT_GT(last_resorts, 0);
}

TEST_F(PieceDealTest, ARevivesDealLeavesAMissedGapToTheRevive) {
  // A one-wide upright gap of three: at a high score the random picks often miss it; the
  // revive then forces the largest shape that fits, not the pool's first ("two_h").
  Sketch gapped;
  gapped.fill("111111111");
  for (int r : {3, 4, 5}) gapped[r] = "1111.1111";
  state.score = 50000;
  int missed = 0;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    grid = sketch_board(gapped);
    // Rescue::none lets a deal end with nothing that fits. Seeds whose pieces happen to fit are
    // skipped, and the rest go on to the revive.
    const DealResult result = deal(seed, PieceDeal::Rescue::none);
    EXPECT_FALSE(result.last_resort) << seed;
    if (state.tray.at_least_one_placeable(grid)) continue;
    ++missed;
    // An upright two_h would fit the gap as well, but three fills all of it. The call returns the
    // name of the shape it forced into slot 0.
    EXPECT_EQ(ReviveRules::ensure_one_placeable(shapes, grid, state), std::optional<std::string>("three")) << seed;
    EXPECT_TRUE(state.tray.can_block_be_placed(grid, 0)) << seed;
  }
  EXPECT_GT(missed, 10);

  // The same boards dealt the ordinary way always come out placeable.
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    grid = sketch_board(gapped);
    deal(seed);
    ASSERT_TRUE(state.tray.at_least_one_placeable(grid)) << seed;
  }
}

TEST_F(PieceDealTest, ABoardWithNoRoomFallsBackAndLeavesSlotZeroEmpty) {
  Sketch full;
  full.fill("111111111");
  grid = sketch_board(full);
  const DealResult result = deal(11);
  // No shape fits a full board, so every attempt is used up and the fallback finds nothing either.
  // Slot 0 is then emptied with entry score 0, which adds nothing to the multiplier, while slots 1
  // and 2 keep pieces that cannot be placed.
  EXPECT_EQ(result.attempts, PieceDeal::MAX_FULL_ATTEMPTS);
  EXPECT_TRUE(result.used_fallback);
  EXPECT_FALSE(result.fallback_fitted);
  EXPECT_FALSE(state.tray.has_piece(0));
  EXPECT_EQ(state.tray.block_min_scores[0], 0);
  EXPECT_TRUE(state.tray.has_piece(1));
  EXPECT_TRUE(state.tray.has_piece(2));
  EXPECT_FALSE(state.tray.at_least_one_placeable(grid));
  EXPECT_EQ(result.placeable, (std::array<bool, 3>{false, false, false}));
}

TEST_F(PieceDealTest, OnlyTheCurrentRotationCountsAsFitting) {
  // A vertical gap of two: "two_h" fits only turned upright.
  Sketch board;
  board.fill("111111111");
  board[3] = "1111.1111";
  board[4] = "1111.1111";
  grid = sketch_board(board);
  // Rotation 0 lies flat and needs two columns; rotation 1 stands upright in the gap. The fit test
  // reads the stored rotation and does not try the others.
  testing_board::put_piece(state, shapes, 1, "two_h", 0);
  EXPECT_FALSE(state.tray.can_block_be_placed(grid, 1));
  EXPECT_FALSE(state.tray.at_least_one_placeable(grid));
  state.tray.block_rotations[1] = 1;
  EXPECT_TRUE(state.tray.can_block_be_placed(grid, 1));
  EXPECT_EQ(state.tray.placeable_flags(grid), (std::array<bool, 3>{false, true, false}));
  // Slot 0 is empty, and 3 and -1 are not slots at all; each must answer false.
  EXPECT_FALSE(state.tray.can_block_be_placed(grid, 0));
  EXPECT_FALSE(state.tray.can_block_be_placed(grid, 3));
  EXPECT_FALSE(state.tray.can_block_be_placed(grid, -1));
}

TEST_F(PieceDealTest, AnAttemptIsTakenWholeWhenALaterPieceFits) {
  Sketch board;
  board.fill("111111111");
  board[4] = "1111.1111";
  grid = sketch_board(board);
  state.game_mode = GameMode::level;
  // Slot 0 takes big_cross from the level list, which cannot fit a one-cell hole. Slots 1 and 2
  // draw from the whole table and may bring the piece that does, and one fitting piece is enough
  // to accept the attempt.
  state.level_allowed_shapes = {"big_cross"};
  int accepted = 0;
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    const DealResult result = deal(seed);
    if (result.used_fallback) continue;
    ++accepted;
    // The piece that cannot fit stays in the tray beside the one that does.
    EXPECT_EQ(name_in(0), "big_cross");
    EXPECT_FALSE(state.tray.can_block_be_placed(grid, 0));
    EXPECT_TRUE(state.tray.can_block_be_placed(grid, 1) || state.tray.can_block_be_placed(grid, 2));
  }
  EXPECT_GT(accepted, 50);
}

}  // namespace
}  // namespace wobbin
