#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace wobbin {

enum class LevelButtonState { locked, open, current };

// The season map's arithmetic, apart from its screen: a button's state, the season bar's
// steps, the camera's limits and start, the wide-screen stretch and the locked tap's shake.
class LevelMapRules {
 public:
  static constexpr int LEVELS_PER_SEASON = 50;
  static constexpr int MILESTONES[3] = {15, 65, 100};
  // The locked tap: x offsets of 0.05 s each, then home in 0.04 s.
  static constexpr double SHAKE_OFFSETS[4] = {8, -8, 5, -5};
  static constexpr double SHAKE_STEP = 0.05;
  static constexpr double SHAKE_HOME = 0.04;

  // `highest` is the highest open level over the whole game.
  static LevelButtonState button_state(bool open, int level, int highest);

  // One step of the season bar: a fill from `from` to `to` in `seconds` (0 sets it at
  // once), then, when `milestone` is set, that cup is reached.
  struct BarStep {
    double from = 0, to = 0, seconds = 0;
    int milestone = 0;
  };
  // The bar's target in percent for `open_levels` of this season open.
  static double bar_percent(int season, int open_levels);
  static double fill_seconds(double from, double to);
  // The fills and the cups reached on the way to `percent`, in order.
  static std::vector<BarStep> bar_steps(double percent);

  struct CameraLimits {
    double min_y = 0, max_y = 0;
  };
  // From the bounds when both are there, else from the level nodes' y; none without
  // either. Limits the wrong way round meet at their midpoint.
  static std::optional<CameraLimits> camera_limits(std::optional<double> top_bound, std::optional<double> bottom_bound,
                                                   const std::vector<double>& node_ys, double visible_height,
                                                   double margin_top, double margin_bottom);
  struct MapNode {
    int level = 0;  // the level number (offset included)
    double y = 0;
  };
  // The node of `current_level`, else the first open one whose next level is closed.
  static std::optional<double> camera_start(const std::vector<MapNode>& nodes, int current_level,
                                            const std::function<bool(int)>& is_open);

  static double stretch_factor(double visible_width, double zoom, double safe_half_width, double max_factor);
  static double stretched_container_x(double camera_x, double factor, double base_x);
};

}  // namespace wobbin
