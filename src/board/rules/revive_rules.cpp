/*
 * Three separate steps bring a lost run back: choosing filled cells to open, making sure the tray
 * holds a playable piece, and restoring time or moves to a level run. The cell step only returns
 * positions and leaves the grid as it is, while the other two write into RunState. The tray step
 * reads the grid as it stands at the call, so cells opened afterwards do not count towards what
 * fits.
 */
#include "src/board/rules/revive_rules.h"

#include <algorithm>

#include "engine/core/random.h"
#include "src/board/rules/piece_deal.h"

namespace wobbin {

using engine::Vec2i;

// The range test comes first because growth in pick_cells also asks about neighbours just outside
// the play area.
bool ReviveRules::is_normal_filled(const BoardGrid& grid, Vec2i cell) {
  return BoardGrid::in_play_area(cell) && grid.cell_type(cell) == BoardGrid::CELL_NORMAL && grid.is_filled(cell);
}

std::vector<Vec2i> ReviveRules::pick_cells(const BoardGrid& grid, int count) {
  std::vector<Vec2i> filled;
  for (int y = BoardGrid::PLAY_AREA_START.y; y <= BoardGrid::PLAY_AREA_END.y; ++y) {
    for (int x = BoardGrid::PLAY_AREA_START.x; x <= BoardGrid::PLAY_AREA_END.x; ++x) {
      if (is_normal_filled(grid, {x, y})) filled.push_back({x, y});
    }
  }
  // Drawn even for a count of 0, so the random sequence moves on the same way whatever the count.
  engine::rng().shuffle(filled);
  if (count <= 0) return {};

  static constexpr Vec2i kDirections[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (Vec2i start : filled) {
    std::vector<Vec2i> group{start};
    // A try is spent even when the neighbour is unusable or already in the group, so a start can
    // fail although a large enough group surrounds it.
    for (int tries = 0; tries < GROW_TRIES && static_cast<int>(group.size()) < count; ++tries) {
      const Vec2i from = group[static_cast<size_t>(engine::rng().randi_range(0, static_cast<int64_t>(group.size()) - 1))];
      const Vec2i next = from + kDirections[engine::rng().randi_range(0, 3)];
      if (is_normal_filled(grid, next) && std::find(group.begin(), group.end(), next) == group.end()) {
        group.push_back(next);
      }
    }
    if (static_cast<int>(group.size()) >= count) return group;
  }
  if (static_cast<int>(filled.size()) > count) filled.resize(static_cast<size_t>(count));
  return filled;
}

std::optional<std::string> ReviveRules::ensure_one_placeable(const Shapes& shapes, const BoardGrid& grid,
                                                             RunState& state) {
  if (state.tray.at_least_one_placeable(grid)) return std::nullopt;
  std::vector<const ShapeDef*> defs;
  for (const ShapeDef& def : shapes.get_shape_defs()) defs.push_back(&def);
  engine::rng().shuffle(defs);
  // The stable sort keeps the shuffled order among shapes of equal size. Rotation 0 stands for all
  // four, since turning keeps the cell count.
  std::stable_sort(defs.begin(), defs.end(),
                   [](const ShapeDef* a, const ShapeDef* b) { return (*a->shape)[0].size() > (*b->shape)[0].size(); });
  const auto& allowed = state.level_allowed_shapes;
  const bool filter = state.is_level() && !allowed.empty();
  for (const ShapeDef* def : defs) {
    if (filter && def->name != "single" && std::find(allowed.begin(), allowed.end(), def->name) == allowed.end()) {
      continue;
    }
    for (int rotation = 0; rotation < static_cast<int>(def->shape->size()); ++rotation) {
      if (!grid.can_place_piece_data((*def->shape)[rotation])) continue;
      // The five slot arrays describe one piece and have to change together.
      state.tray.block_pieces[0] = def->shape;
      state.tray.block_rotations[0] = rotation;
      state.tray.block_colors[0] = Vec2i{static_cast<int>(engine::rng().randi_range(0, Shapes::COLOR_COUNT - 1)), 0};
      state.tray.block_shape_types[0] = PieceDeal::_get_shape_index_from_def(shapes, *def);
      state.tray.block_min_scores[0] = def->min_score;
      return def->name;
    }
  }
  return std::nullopt;
}

void ReviveRules::apply_level_bonus(RunState& state) {
  if (!state.is_level()) return;
  state.level_complete = false;
  if (state._revive_bonus_kind == "time") {
    state.time_remaining = REVIVE_TIME_BONUS_SEC;
  } else if (state._revive_bonus_kind == "moves" && state.level_max_moves > 0) {
    // A level without a move limit keeps none: five "extra" moves would make one.
    state.level_max_moves += REVIVE_MOVES_BONUS;
  }
  state.countdown_active = state.win_condition == WinCondition::timed_score;
}

}  // namespace wobbin
