#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "src/board/rules/board_grid.h"
#include "src/board/run_state.h"
#include "src/board/rules/shapes.h"

namespace wobbin {

// How a deal went, for the component and for tests.
struct DealResult {
  // Full attempts made, 1..MAX_FULL_ATTEMPTS.
  int attempts = 0;
  // All full attempts failed and the single-pick fallback ran.
  bool used_fallback = false;
  // In the fallback: a pick fitted and went into slot 0.
  bool fallback_fitted = false;
  // No random pick fitted, so the first fitting shape of the pool went into slot 0.
  bool last_resort = false;
  double score_multiplier = 1.0;
  // The tray shading after the deal, per slot.
  std::array<bool, Tray::SLOTS> placeable{};
};

// Deals the three tray pieces from the catalogue's weighted pools, with a random rotation
// and colour each, keeping recent names and mirror twins apart and insisting that at
// least one piece fits the board as it stands (when any shape of the pool can). Randomness is engine::rng(), an integer
// modulo the list size, so a seeded test replays a deal exactly. Pictures are the
// component's: it builds them from the tray afterwards.
class PieceDeal {
 public:
  static constexpr int MAX_FULL_ATTEMPTS = 15;
  static constexpr int MAX_FALLBACK_ATTEMPTS = 30;

  // Which rescue a deal whose random picks all miss may use. An ordinary deal puts the
  // first fitting shape of its pool into slot 0; a revive's deal leaves slot 0 as the
  // picks left it, for the revive's own forced piece (ReviveRules::ensure_one_placeable).
  enum class Rescue : uint8_t { last_resort, none };

  // Writes the tray slots, recent_shapes, block_min_scores and score_multiplier of the
  // state; reads game_mode, score and the level's limits. The caller empties the tray
  // first, as every deal's caller does.
  static DealResult create_random_pieces(const Shapes& shapes, const BoardGrid& grid, RunState& state,
                                         Rescue rescue = Rescue::last_resort);

  // The colours the deal may use: the level's allowed indices 0..8 in their order,
  // repeats kept; all nine when that leaves none.
  static std::vector<engine::Vec2i> available_colors(const Shapes& shapes,
                                                     const std::vector<int>& level_allowed_colors);
  // A uniform pick among the pool entries whose name is not recent (repeats kept, so the
  // weights hold); the whole pool when every entry is recent. Null for an empty pool.
  static const ShapeDef* _pick_non_recent_shape(const ShapePool& pool, const std::vector<std::string>& recent);
  // Appends the name and drops the oldest beyond max_recent.
  static void _add_to_recent_shapes(RunState& state, const std::string& name);
  // Position in the level table of the first definition of the same name; 0 when none.
  static int _get_shape_index_from_def(const Shapes& shapes, const ShapeDef& def);
  // 1 + (mean of the three minimum scores) / 1000.
  static double multiplier_for(const std::array<int, Tray::SLOTS>& min_scores);
};

}  // namespace wobbin
