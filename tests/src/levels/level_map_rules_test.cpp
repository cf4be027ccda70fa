#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "src/levels/level_map_rules.h"
#include "src/levels/map_scroll.h"

namespace wobbin {
namespace {

using R = LevelMapRules;

TEST(LevelMapRules, ButtonStates) {
  const struct {
    bool open;
    int level, highest;
    LevelButtonState want;
  } cases[] = {
      {false, 7, 6, LevelButtonState::locked},
      {true, 6, 6, LevelButtonState::current},
      {true, 5, 6, LevelButtonState::open},
      // Once a season-2 level is open, no season-1 button is current.
      {true, 50, 51, LevelButtonState::open},
      {true, 1, 51, LevelButtonState::open},
      {true, 51, 51, LevelButtonState::current},
  };
  for (const auto& c : cases) EXPECT_EQ(R::button_state(c.open, c.level, c.highest), c.want) << c.level;
}

TEST(LevelMapRules, BarStepsAndFillTimes) {
  struct Step {
    double to, seconds;
    int milestone;
  };
  const struct {
    int season, open;
    std::vector<Step> want;
  } cases[] = {
      {1, 7, {{14, 0.25, 0}}},                                    // 7 open reach no cup
      {1, 8, {{15, 0.25, 15}, {16, 0.25, 0}}},                    // 16 % passes 15
      {1, 33, {{15, 0.25, 15}, {65, 0.7, 65}, {66, 0.25, 0}}},    // 66 % passes 65
      {1, 50, {{15, 0.25, 15}, {65, 0.7, 65}, {100, 0.49, 100}}}, // level 50 open: the 100 cup
      {1, 0, {{2, 0.25, 0}}},                                     // season 1 never under 2 %
      {2, 0, {}},                                                 // nothing open: 0 %, no cup
  };
  for (const auto& c : cases) {
    const auto steps = R::bar_steps(R::bar_percent(c.season, c.open));
    ASSERT_EQ(steps.size(), c.want.size()) << c.season << ":" << c.open;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_DOUBLE_EQ(steps[i].to, c.want[i].to);
      EXPECT_NEAR(steps[i].seconds, c.want[i].seconds, 1e-9);
      EXPECT_EQ(steps[i].milestone, c.want[i].milestone);
      EXPECT_DOUBLE_EQ(steps[i].from, i == 0 ? 0.0 : steps[i - 1].to);
    }
  }
  EXPECT_EQ(R::fill_seconds(40, 40), 0.0);
  EXPECT_EQ(R::fill_seconds(40, 30), 0.0);
}

TEST(LevelMapRules, CameraLimits) {
  // Bounds closer than one view fix the camera at their midpoint.
  auto close = R::camera_limits(100.0, 900.0, {}, 1280, 100, 100);
  ASSERT_TRUE(close);
  EXPECT_DOUBLE_EQ(close->min_y, 500);
  EXPECT_DOUBLE_EQ(close->max_y, 500);
  auto bounds = R::camera_limits(0.0, 7680.0, {300, 7000}, 1280, 100, 100);
  EXPECT_DOUBLE_EQ(bounds->min_y, 640);
  EXPECT_DOUBLE_EQ(bounds->max_y, 7040);
  // Without both bounds the node margins act on the opposite sides.
  auto nodes = R::camera_limits(0.0, std::nullopt, {500, 300, 2000}, 1280, 40, 70);
  EXPECT_DOUBLE_EQ(nodes->min_y, 300 - 70);
  EXPECT_DOUBLE_EQ(nodes->max_y, 2000 + 40);
  auto reversed = R::camera_limits(std::nullopt, std::nullopt, {1000}, 1280, -300, -100);
  EXPECT_DOUBLE_EQ(reversed->min_y, 900);
  EXPECT_DOUBLE_EQ(reversed->max_y, 900);
  EXPECT_FALSE(R::camera_limits(std::nullopt, std::nullopt, {}, 1280, 100, 100));
}

TEST(LevelMapRules, CameraStartOnSeasonTwo) {
  std::vector<R::MapNode> nodes;
  for (int k = 1; k <= 50; ++k) nodes.push_back({50 + k, 7000.0 - k * 100});
  auto open_to = [](int h) { return [h](int n) { return n <= h; }; };
  EXPECT_EQ(R::camera_start(nodes, 55, open_to(60)), 7000.0 - 5 * 100);
  // The current level off this map: the first open node whose next is closed.
  EXPECT_EQ(R::camera_start(nodes, 50, open_to(58)), 7000.0 - 8 * 100);
  EXPECT_FALSE(R::camera_start(nodes, 50, open_to(40)));
}

TEST(LevelMapRules, StretchFactor) {
  const struct {
    double half, want;
  } cases[] = {{580, 2}, {700, 2}, {435, 1.5}, {290, 1}, {200, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(R::stretch_factor(c.half * 2, 1.0, 290, 2.0), c.want) << c.half;
  // The container widens about the camera's centre line.
  EXPECT_DOUBLE_EQ(R::stretched_container_x(360, 2, 0), -360);
  EXPECT_DOUBLE_EQ(R::stretched_container_x(360, 1.5, 10), -165);
  EXPECT_DOUBLE_EQ(R::stretched_container_x(360, 1, 25), 25);
}

// A finger drags `distance` units at a steady speed over `seconds` at `hz`, then lifts and
// the map coasts; the camera's whole travel.
double fling_travel(double hz, double distance, double seconds) {
  MapScroll s;
  const double dt = 1.0 / hz;
  double t = 0, y = 1000, camera = 0;
  s.press(y, t);
  const int frames = static_cast<int>(std::lround(seconds * hz));
  for (int i = 0; i < frames; ++i) {
    t += dt;
    y -= distance / frames;
    camera += s.motion(y, t);
  }
  s.release(t);
  for (int i = 0; i < 20 * hz && s.moving(); ++i) camera += s.step(dt);
  return camera;
}

TEST(MapScroll, FlingGoesAsFarAtAnyRate) {
  const double at60 = fling_travel(60, 300, 0.25);
  const double at120 = fling_travel(120, 300, 0.25);
  EXPECT_GT(at60, 450 + 150);  // the drag's 450 and its coast
  EXPECT_NEAR(at120, at60, at60 * 0.04);
}

TEST(MapScroll, StillFingerAndRestBeforeLiftingMoveNothing) {
  MapScroll s;
  s.press(500, 0);
  EXPECT_DOUBLE_EQ(s.motion(480, 1.0 / 60), 30);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(s.step(1.0 / 60), 0.0);  // finger still, held
  s.release(1.0 / 60 + 0.5);
  EXPECT_FALSE(s.moving());
  EXPECT_EQ(s.step(1.0 / 60), 0.0);
}

TEST(MapScroll, FrictionStopsBelowMinSpeedAndSleepDoesNotJump) {
  MapScroll s;
  s.wheel(-1);
  EXPECT_DOUBLE_EQ(s.velocity(), 80);
  // At 60 Hz each frame multiplies by 0.88 and then moves by the velocity.
  EXPECT_NEAR(s.step(1.0 / 60), 80 * 0.88, 1e-9);
  // A frame after a long sleep counts as a 20th of a second.
  const double v = s.velocity();
  EXPECT_NEAR(s.step(5.0), v * std::pow(0.88, 3) * 3, 1e-9);
  int frames = 0;
  while (s.moving() && frames < 1000) {
    s.step(1.0 / 60);
    ++frames;
  }
  EXPECT_FALSE(s.moving());
  EXPECT_EQ(s.velocity(), 0.0);
  EXPECT_LT(frames, 100);
}

}  // namespace
}  // namespace wobbin
