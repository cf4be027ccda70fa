/*
 * Fills the tray by drawing whole sets of three until one holds a piece that fits, then by weaker
 * rescues for slot 0 when no set does. The helper class draws the slots and writes them to the
 * tray. Two memories steer its picks: the recent names live in the run state and outlast the deal,
 * while the excluded base names are cleared at the start of each stage. The multiplier and the
 * placeable flags are worked out last, from the tray as it finally stands.
 */
#include "src/board/rules/piece_deal.h"

#include <algorithm>

#include "engine/core/random.h"

namespace wobbin {

namespace {

// `size` must not be 0, as it is the divisor.
size_t random_index(size_t size) { return static_cast<size_t>(engine::rng().randi()) % size; }

// One slot as a deal draws it, before it is known whether the attempt holds.
struct DrawnSlot {
  const ShapeDef* def = nullptr;
  int rotation = 0;
  engine::Vec2i color;
};

class Dealer {
 public:
  // Shapes, grid and state are held by reference and must outlive the dealer; the colours are
  // worked out once, here.
  Dealer(const Shapes& shapes, const BoardGrid& grid, RunState& state)
      : shapes_(shapes), grid_(grid), state_(state),
        colors_(PieceDeal::available_colors(shapes, state.level_allowed_colors)) {}

  ShapePool pool() const {
    ShapePool pool = state_.is_level()
                         ? shapes_.get_weighted_pool_by_names(state_.score, state_.level_max_min_score,
                                                              state_.level_allowed_shapes, excluded_)
                         : shapes_.get_weighted_pool_endless(state_.score, excluded_);
    // Limits and exclusions can leave nothing. The whole catalogue then stands in, each shape once
    // and with no exclusions, so that `pick` has something to choose from.
    if (pool.empty()) {
      for (const ShapeDef& def : shapes_.get_shape_defs()) pool.push_back(&def);
    }
    return pool;
  }

  const ShapeDef* pick() const { return PieceDeal::_pick_non_recent_shape(pool(), state_.recent_shapes); }
  int random_rotation() const { return static_cast<int>(engine::rng().randi() % 4u); }
  engine::Vec2i random_color() const { return colors_[random_index(colors_.size())]; }

  // A slot drawn the ordinary way: pick, rotation, colour; its name becomes recent and its
  // mirror group is kept out of the rest of the deal.
  DrawnSlot draw() {
    DrawnSlot slot;
    // Shape, rotation, colour: each takes a random number in turn, so another order would change
    // what a seeded deal gives.
    slot.def = pick();
    slot.rotation = random_rotation();
    slot.color = random_color();
    remember(*slot.def);
    return slot;
  }

  void remember(const ShapeDef& def) {
    PieceDeal::_add_to_recent_shapes(state_, def.name);
    // The pool is built anew for each pick, so this already binds the next slot of the same set.
    excluded_.push_back(Shapes::get_base_name(def));
  }

  void reset_exclusions() { excluded_.clear(); }

  bool fits(const ShapeDef& def, int rotation) const { return grid_.can_place_piece_data((*def.shape)[rotation]); }

  void put(int i, const DrawnSlot& slot) {
    Tray& tray = state_.tray;
    tray.block_pieces[i] = slot.def->shape;
    tray.block_rotations[i] = slot.rotation;
    tray.block_colors[i] = slot.color;
    tray.block_shape_types[i] = PieceDeal::_get_shape_index_from_def(shapes_, *slot.def);
    tray.block_min_scores[i] = slot.def->min_score;
  }

 private:
  const Shapes& shapes_;
  const BoardGrid& grid_;
  RunState& state_;
  std::vector<engine::Vec2i> colors_;
  std::vector<std::string> excluded_;
};

}  // namespace

DealResult PieceDeal::create_random_pieces(const Shapes& shapes, const BoardGrid& grid, RunState& state,
                                           Rescue rescue) {
  Dealer dealer(shapes, grid, state);
  DealResult result;
  // Slot 0 can stay unfilled when the fallback misses and no last resort is allowed; its score
  // then counts as 0 in the multiplier.
  state.tray.block_min_scores.fill(0);

  bool accepted = false;
  for (int attempt = 0; attempt < MAX_FULL_ATTEMPTS && !accepted; ++attempt) {
    result.attempts = attempt + 1;
    dealer.reset_exclusions();
    std::array<DrawnSlot, Tray::SLOTS> drawn;
    // All three are drawn before any is tested, and one that fits is enough. A rejected set never
    // reaches the tray, but its names stay among the recent ones.
    for (DrawnSlot& slot : drawn) slot = dealer.draw();
    accepted = std::any_of(drawn.begin(), drawn.end(),
                           [&](const DrawnSlot& slot) { return dealer.fits(*slot.def, slot.rotation); });
    if (accepted) {
      for (int i = 0; i < Tray::SLOTS; ++i) dealer.put(i, drawn[i]);
    }
  }

  if (!accepted) {
    result.used_fallback = true;
    dealer.reset_exclusions();
    // Nothing is excluded until a pick fits, so each try draws from the full pool, less the recent
    // names.
    for (int pick = 0; pick < MAX_FALLBACK_ATTEMPTS; ++pick) {
      DrawnSlot slot;
      slot.def = dealer.pick();
      slot.rotation = dealer.random_rotation();
      // A pick that does not fit leaves no trace, not even among the recent names.
      if (!dealer.fits(*slot.def, slot.rotation)) continue;
      // The colour is drawn after the fit test, so a miss uses up two random numbers rather than
      // three.
      slot.color = dealer.random_color();
      dealer.put(0, slot);
      dealer.remember(*slot.def);
      result.fallback_fitted = true;
      break;
    }
    // These two are not tested against the board; either may fit by chance, and the last resort is
    // then not needed.
    for (int i = 1; i < Tray::SLOTS; ++i) dealer.put(i, dealer.draw());
  }

  // The random picks can all miss a board with only small gaps left; ending the run
  // while a piece of the pool would fit is wrong, so slot 0 then takes the first shape
  // and rotation of the pool that fits.
  if (rescue == Rescue::last_resort && !state.tray.at_least_one_placeable(grid)) {
    // Cleared again because slots 1 and 2 have just excluded their base names, and one of those
    // shapes may be the one that fits. Recent names are not looked at here either.
    dealer.reset_exclusions();
    for (const ShapeDef* def : dealer.pool()) {
      int rotation = -1;
      for (int r = 0; r < 4 && rotation < 0; ++r) {
        if (dealer.fits(*def, r)) rotation = r;
      }
      if (rotation < 0) continue;
      DrawnSlot slot{def, rotation, dealer.random_color()};
      dealer.put(0, slot);
      dealer.remember(*def);
      result.last_resort = true;
      break;
    }
  }

  state.score_multiplier = multiplier_for(state.tray.block_min_scores);
  result.score_multiplier = state.score_multiplier;
  result.placeable = state.tray.placeable_flags(grid);
  return result;
}

std::vector<engine::Vec2i> PieceDeal::available_colors(const Shapes& shapes,
                                                       const std::vector<int>& level_allowed_colors) {
  const std::vector<engine::Vec2i> all = shapes.get_colors_copy();
  std::vector<engine::Vec2i> colors;
  // Indices outside the catalogue are dropped. A repeated index makes its colour likelier: {2, 2,
  // 5} gives colour 2 two times in three.
  for (int index : level_allowed_colors) {
    if (index >= 0 && index < static_cast<int>(all.size())) colors.push_back(all[index]);
  }
  return colors.empty() ? all : colors;
}

const ShapeDef* PieceDeal::_pick_non_recent_shape(const ShapePool& pool, const std::vector<std::string>& recent) {
  if (pool.empty()) return nullptr;
  ShapePool fresh;
  for (const ShapeDef* def : pool) {
    // Repeats carry the weights: from A, A, B, C with C recent, A is picked two times in three.
    if (std::find(recent.begin(), recent.end(), def->name) == recent.end()) fresh.push_back(def);
  }
  const ShapePool& from = fresh.empty() ? pool : fresh;
  return from[random_index(from.size())];
}

void PieceDeal::_add_to_recent_shapes(RunState& state, const std::string& name) {
  state.recent_shapes.push_back(name);
  // A limit of 0 or less empties the list, so no name counts as recent.
  while (static_cast<int>(state.recent_shapes.size()) > std::max(0, state.max_recent)) {
    state.recent_shapes.erase(state.recent_shapes.begin());
  }
}

int PieceDeal::_get_shape_index_from_def(const Shapes& shapes, const ShapeDef& def) {
  const auto& defs = shapes.get_shape_defs();
  for (size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].name == def.name) return static_cast<int>(i);
  }
  return 0;
}

double PieceDeal::multiplier_for(const std::array<int, Tray::SLOTS>& min_scores) {
  int sum = 0;
  for (int s : min_scores) sum += s;
  // Dividing by 3.0 keeps the fraction. Minimum scores of 0, 500 and 1000 have a mean of 500 and
  // give 1.5.
  return 1.0 + (sum / 3.0) / 1000.0;
}

}  // namespace wobbin
