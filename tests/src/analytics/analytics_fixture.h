#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/unix_clock.h"
#include "engine/io/json.h"
#include "src/analytics/analytics.h"
#include "src/analytics/analytics_queue.h"
#include "src/analytics/analytics_state.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"

namespace wobbin::testing_analytics {

using nlohmann::json;

inline constexpr int64_t T0 = 1'700'000'000;

// The analytics service alone in a headless tree, on a manual tree clock and a manual
// wall clock, with a fresh data folder. The app can be killed (the tree goes without a
// word) and started again on the same folder.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  Analytics* start() {
    analytics = tree->add_singleton(std::make_unique<Analytics>(clock), ANALYTICS_NAME);
    return analytics;
  }
  // A crash or a kill: nothing more is written.
  void kill() {
    tree = std::make_unique<engine::SceneTree>();
    analytics = nullptr;
  }
  // Both clocks move on; the tree's ticks run.
  void pass(double seconds) {
    clock->advance(seconds);
    tree->step(seconds);
  }
  void to_background() { tree->notify_app(engine::AppNotice::Paused); }
  void to_foreground() { tree->notify_app(engine::AppNotice::Resumed); }

  // Every record so far: the queue file's, then those still buffered.
  std::vector<json> events() const {
    AnalyticsQueue queue(data.file(AnalyticsQueue::FILE_NAME));
    queue.load_from_disk();
    std::vector<json> all = queue.peek(1'000'000);
    if (analytics) all.insert(all.end(), analytics->buffered().begin(), analytics->buffered().end());
    return all;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const json& e : events()) out.push_back(e.value("n", ""));
    return out;
  }
  std::vector<json> of(const std::string& name) const {
    std::vector<json> out;
    for (const json& e : events()) {
      if (e.value("n", "") == name) out.push_back(e);
    }
    return out;
  }
  // The one record of `name`; fails the test when there is not exactly one.
  json one(const std::string& name) const {
    auto found = of(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? json::object() : found.front();
  }
  json state() const { return AnalyticsState::parse(data.read(AnalyticsState::STATE_PATH)); }

  test::DataFolder data;
  std::shared_ptr<engine::ManualUnixClock> clock = std::make_shared<engine::ManualUnixClock>(double(T0));
  std::unique_ptr<engine::SceneTree> tree = std::make_unique<engine::SceneTree>();
  Analytics* analytics = nullptr;
};

}  // namespace wobbin::testing_analytics
