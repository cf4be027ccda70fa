#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/board/rules/board_grid.h"
#include "src/board/run_state.h"
#include "src/board/rules/shapes.h"

namespace wobbin {

// The rules of a revive after a lost run, without pictures: which filled cells open, the
// piece forced into the tray when the fresh deal holds none that fits, and what a level
// run gets back. Randomness is engine::rng(), so a seeded test replays a revive.
class ReviveRules {
 public:
  static constexpr int REVIVE_CELLS_TO_OPEN = 3;
  static constexpr double REVIVE_TIME_BONUS_SEC = 10.0;
  static constexpr int REVIVE_MOVES_BONUS = 5;
  static constexpr int GROW_TRIES = 20;

  // A play-area cell that is neither stone nor ice and holds a tile.
  static bool is_normal_filled(const BoardGrid& grid, engine::Vec2i cell);
  // `count` orthogonally connected normal filled cells when some start grows a group that
  // large; otherwise the first `count` of the shuffled normal filled cells (fewer, or
  // none, when there are fewer).
  static std::vector<engine::Vec2i> pick_cells(const BoardGrid& grid, int count);

  // Nothing when some tray piece fits in its current rotation. Otherwise slot 0 gets the
  // largest shape of the level table (shuffled, then by cell count) that fits in some
  // rotation, tried 0..3, with a colour of all nine; a level run with allowed shapes
  // skips the others but "single". Gives the forced shape's name; empty when nothing
  // changed (or nothing fits at all).
  static std::optional<std::string> ensure_one_placeable(const Shapes& shapes, const BoardGrid& grid,
                                                         RunState& state);

  // A level run's bonus by `_revive_bonus_kind`: "time" sets the clock to 10 s, "moves"
  // adds 5 to the move limit when the level has one. Then the countdown runs exactly for
  // a "timed_score" level. Endless runs get nothing.
  static void apply_level_bonus(RunState& state);
};

}  // namespace wobbin
