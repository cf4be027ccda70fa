/*
 * Pure calculations for the season map: each function works from its arguments and the class
 * constants and keeps no state. The bar's path runs from bar_percent to bar_steps, which takes its
 * timing from fill_seconds; the camera and stretch functions stand alone.
 */
#include "src/levels/level_map_rules.h"

#include <algorithm>

namespace wobbin {

// Being closed wins over being the highest level, so a closed level is never shown as current.
LevelButtonState LevelMapRules::button_state(bool open, int level, int highest) {
  if (!open) return LevelButtonState::locked;
  return level == highest ? LevelButtonState::current : LevelButtonState::open;
}

double LevelMapRules::bar_percent(int season, int open_levels) {
  // Level 1 is always open, whatever the table says.
  if (season == 1) open_levels = std::max(open_levels, 1);
  // Keeps the result within 0 to 100: 15 open levels give 30 percent, and 60 count as 50.
  open_levels = std::clamp(open_levels, 0, LEVELS_PER_SEASON);
  return open_levels * 100.0 / LEVELS_PER_SEASON;
}

double LevelMapRules::fill_seconds(double from, double to) {
  if (to <= from) return 0.0;
  // From 15 to 65 takes 50 * 0.014 = 0.7 s. From 0 to 15 would take 0.21 s and is raised to 0.25.
  return std::max(0.25, (to - from) * 0.014);
}

// For 30 percent the steps are 0 to 15 with cup 15, then 15 to 30 without a cup. At exactly 15 the
// second step is left out.
std::vector<LevelMapRules::BarStep> LevelMapRules::bar_steps(double percent) {
  std::vector<BarStep> steps;
  if (percent <= 0) return steps;
  double value = 0;
  for (int m : MILESTONES) {
    if (percent < m) {
      if (percent > value) steps.push_back({value, percent, fill_seconds(value, percent), 0});
      return steps;
    }
    steps.push_back({value, double(m), fill_seconds(value, m), m});
    value = m;
  }
  return steps;
}

std::optional<LevelMapRules::CameraLimits> LevelMapRules::camera_limits(std::optional<double> top_bound,
                                                                        std::optional<double> bottom_bound,
                                                                        const std::vector<double>& node_ys,
                                                                        double visible_height, double margin_top,
                                                                        double margin_bottom) {
  CameraLimits limits;
  if (top_bound && bottom_bound) {
    // Half a view is taken off each end so the view stays inside the bounds: 0 and 2000 with a
    // height of 800 give 400 to 1600.
    limits = {*top_bound + visible_height / 2, *bottom_bound - visible_height / 2};
  } else if (!node_ys.empty()) {
    // Each margin acts on the side opposite to its name, as the maps were tuned with it.
    limits = {*std::min_element(node_ys.begin(), node_ys.end()) - margin_bottom,
              *std::max_element(node_ys.begin(), node_ys.end()) + margin_top};
  } else {
    return std::nullopt;
  }
  // Bounds closer together than one view cross over: 0 and 600 with a height of 800 give 400 and
  // 200, so the camera is fixed at 300.
  if (limits.min_y > limits.max_y) {
    const double mid = (limits.min_y + limits.max_y) / 2;
    limits = {mid, mid};
  }
  return limits;
}

std::optional<double> LevelMapRules::camera_start(const std::vector<MapNode>& nodes, int current_level,
                                                  const std::function<bool(int)>& is_open) {
  for (const auto& n : nodes) {
    if (n.level == current_level) return n.y;
  }
  for (const auto& n : nodes) {
    if (is_open(n.level) && !is_open(n.level + 1)) return n.y;
  }
  return std::nullopt;
}

double LevelMapRules::stretch_factor(double visible_width, double zoom, double safe_half_width, double max_factor) {
  if (zoom <= 0 || safe_half_width <= 0) return 1.0;
  // A maximum below 1 is raised to 1, because std::clamp needs its limits in order. A width of
  // 1200 at zoom 1 with a safe half of 500 gives 1.2.
  return std::clamp((visible_width / zoom / 2) / safe_half_width, 1.0, std::max(1.0, max_factor));
}

double LevelMapRules::stretched_container_x(double camera_x, double factor, double base_x) {
  // Scales about the camera's x, so the point there does not move: camera 100, base 0 and factor
  // 1.2 give -20, and local x 100 lands on -20 + 120 = 100.
  return camera_x * (1 - factor) + factor * base_x;
}

}  // namespace wobbin
