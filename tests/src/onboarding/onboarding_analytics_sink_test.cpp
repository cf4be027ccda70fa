// The tutorial's analytics: each trigger's event and parameters, the attempt cap, the
// openings only, and the run values of a sequence start.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "src/core/analytics_tracker.h"
#include "src/core/singletons.h"
#include "src/onboarding/input_policy.h"
#include "src/onboarding/onboarding_analytics_sink.h"
#include "src/onboarding/scripted_addon.h"

namespace wobbin {
namespace {

using Gate = ToolGates::Gate;
using nlohmann::json;

// A node, so that it can stand in the tree as the analytics singleton, and a tracker, so that the
// sink's calls land in it. It keeps what it is sent for the tests to read.
class FakeAnalytics : public engine::Node, public AnalyticsTracker {
 public:
  struct Event {
    std::string name;
    json params;
  };
  std::vector<Event> events;
  // Stands for a run in progress. While it is false, run_set drops the value, so a test can tell a
  // write into a run from one made outside it.
  bool run_open = false;
  json run = json::object();

  void track(const std::string& name, const json& params, int64_t) override { events.push_back({name, params}); }
  void run_set(const std::string& key, const json& value) override {
    if (run_open) run[key] = value;
  }
};

class SinkTest : public ::testing::Test {
 protected:
  // The tree owns both nodes; the raw pointers kept here are only for the tests' use. The sink is
  // given the add-on but not the analytics, which it has to find through the tree.
  void SetUp() override {
    analytics = tree.add_singleton(std::make_unique<FakeAnalytics>(), ANALYTICS_NAME);
    sink = tree.root()->add_child(std::make_unique<OnboardingAnalyticsSink>());
    sink->bind(&addon);
  }
  // Expects exactly one event. An ASSERT cannot be used in a function that returns a value, so
  // after a failed check it carries on: with no events it returns the static blank one to keep the
  // reference valid, with several the last.
  const FakeAnalytics::Event& only_event() {
    EXPECT_EQ(analytics->events.size(), 1u);
    static const FakeAnalytics::Event none;
    return analytics->events.empty() ? none : analytics->events.back();
  }

  engine::SceneTree tree;
  FakeAnalytics* analytics = nullptr;
  OnboardingAnalyticsSink* sink = nullptr;
  test::ScriptedAddon addon;
};

TEST_F(SinkTest, EachTriggerSendsItsEventWithCopiedParameters) {
  // Every row that takes a dictionary from the add-on shares this one, so a sink that added its
  // "result" or "via" in place would spoil later rows and fail the last check.
  const json info = {{"sequence_id", "first_place"}, {"step", 2}};
  struct Row {
    const char* what;
    std::function<void()> fire;
    const char* event;
    json params;
  };
  // The source of the "skipped" value that completed_all sends, as that call takes no arguments.
  addon.was_skipped = true;
  // The calls are wrapped in lambdas so that each fires inside the loop, after the events are
  // cleared. The step name "drag" goes into no event: only what the dictionary holds, plus the
  // result or the way of skipping, is sent.
  const std::vector<Row> rows = {
      {"sequence_started", [&] { sink->sequence_started("first_place", info); }, "tutorial_sequence_start", info},
      {"sequence_finished", [&] { sink->sequence_finished("first_place", "done", info); }, "tutorial_sequence_end",
       {{"sequence_id", "first_place"}, {"step", 2}, {"result", "done"}}},
      {"step_started", [&] { sink->step_started("first_place", "drag", info); }, "tutorial_step_shown", info},
      {"step_finished", [&] { sink->step_finished("first_place", "drag", "aborted", info); }, "tutorial_step_done",
       {{"sequence_id", "first_place"}, {"step", 2}, {"result", "aborted"}}},
      {"skipped_all", [&] { sink->skipped_all("menu", info); }, "tutorial_skipped",
       {{"sequence_id", "first_place"}, {"step", 2}, {"via", "menu"}}},
      {"completed_all", [&] { sink->completed_all(); }, "onboarding_complete", {{"skipped", true}}},
      {"locked_tap", [&] { sink->locked_tap("bomb", {{"sequence_id", "x"}}); }, "tutorial_locked_tool_tap",
       {{"sequence_id", "x"}, {"tool", "bomb"}}},
      {"purchase_prompt",
       [&] {
         sink->purchase_prompt({{"tool", "bomb"}, {"price", 100}, {"balance_before", 40}, {"gift", 60},
                                {"outcome", "bought"}, {"qty", 1}, {"balance_after", 0}});
       },
       "tutorial_purchase_prompt",
       {{"tool", "bomb"}, {"price", 100}, {"balance_before", 40}, {"gift", 60}, {"outcome", "bought"}, {"qty", 1},
        {"balance_after", 0}}},
      {"gift", [&] { sink->gift("undo", 70, 30); }, "tutorial_gift",
       {{"tool", "undo"}, {"amount", 70}, {"balance_before", 30}}},
  };
  for (const Row& row : rows) {
    analytics->events.clear();
    row.fire();
    const auto& e = only_event();
    EXPECT_EQ(e.name, row.event) << row.what;
    EXPECT_EQ(e.params, row.params) << row.what;
  }
  // The add-on's dictionary is as it was.
  EXPECT_EQ(info, (json{{"sequence_id", "first_place"}, {"step", 2}}));
}

TEST_F(SinkTest, AttemptsAboveFiveSendNothing) {
  // 5 is the last count that is sent and 6 the first that is not.
  for (int n : {0, 1, 5, 6, 9}) {
    analytics->events.clear();
    sink->attempt_reported("drop_rejected", {{"attempts", n}, {"slot", 0}});
    if (n <= 5) {
      EXPECT_EQ(only_event().params, (json{{"attempts", n}, {"slot", 0}, {"kind", "drop_rejected"}})) << n;
      EXPECT_EQ(only_event().name, "tutorial_attempt");
    } else {
      EXPECT_TRUE(analytics->events.empty()) << n;
    }
  }
  // No count counts as 0.
  analytics->events.clear();
  sink->attempt_reported("wrong_tool", {{"tool", "left"}});
  // The missing count is used only for the cap; no "attempts" key is added to what is sent.
  EXPECT_EQ(only_event().params, (json{{"tool", "left"}, {"kind", "wrong_tool"}}));
}

TEST_F(SinkTest, OnlyAnOpeningSendsToolUnlockedAndItsGateAndViaStand) {
  // The context carries its own "gate" and "via" to clash with the call's arguments. The arguments
  // win, "lesson" is passed on unchanged, and "sequence_id" comes from the add-on's current
  // sequence.
  addon.context = {{"gate", "tool.other"}, {"via", "context"}, {"lesson", "rotate"}};
  addon.sequence = "rotate_lesson";
  sink->gate_changed("tool.left", Gate::LOCKED, "tutorial");
  sink->gate_changed("tool.left", Gate::TEACHING, "tutorial");
  // Checked after both calls, so neither locking nor teaching has sent anything.
  EXPECT_TRUE(analytics->events.empty());
  sink->gate_changed("tool.left", Gate::OPEN, "tutorial");
  EXPECT_EQ(only_event().name, "tool_unlocked");
  EXPECT_EQ(only_event().params, (json{{"gate", "tool.left"}, {"via", "tutorial"}, {"lesson", "rotate"},
                                       {"sequence_id", "rotate_lesson"}}));
}

TEST_F(SinkTest, ASequenceStartWritesIntoTheOpenRunOnly) {
  sink->sequence_started("menu", {{"sequence_id", "menu"}});
  // The event goes out with or without a run; only the run values depend on one being open.
  EXPECT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->run, json::object());
  analytics->run_open = true;
  sink->sequence_started("first_place", {{"sequence_id", "first_place"}});
  EXPECT_EQ(analytics->run, (json{{"tutorial_active", true}, {"tutorial_sequence", "first_place"}}));
  sink->sequence_started("x", json::object());
  // The value is read from the dictionary, not from the first argument: without a "sequence_id" it
  // becomes empty, neither "x" nor the earlier "first_place".
  EXPECT_EQ(analytics->run["tutorial_sequence"], "");
}

TEST_F(SinkTest, WithoutTheAnalyticsServiceNothingIsSent) {
  tree.singleton(ANALYTICS_NAME)->queue_free();
  // queue_free only marks the node; the step removes it. From here on the fixture's analytics
  // pointer must not be used.
  tree.step(0.0);
  ASSERT_EQ(tree.singleton(ANALYTICS_NAME), nullptr);
  // Nothing is left to record events, so these calls pass by returning without a crash.
  sink->sequence_started("a", {{"sequence_id", "a"}});
  sink->gate_changed("tool.bomb", Gate::OPEN, "skip");
  sink->gift("bomb", 1, 2);
}

TEST_F(SinkTest, APolicysLockedTapReachesTheSinkWithTheContext) {
  // The gate refuses the tool before the board matters, so these answers are fillers that complete
  // the interface.
  class Board : public PolicyBoard {
   public:
    bool bomb_armed() const override { return false; }
    engine::Vec2i screen_to_local(engine::Vec2) const override { return {-1, -1}; }
    bool is_over_slot(int, engine::Vec2) const override { return false; }
    std::vector<engine::Vec2i> piece_cells_local(int, engine::Vec2i) const override { return {}; }
    bool would_clear(int, engine::Vec2i) const override { return false; }
    void show_locked_feedback(const std::string&, const std::string&) override {}
  } board;
  addon.gates["tool.undo"] = Gate::LOCKED;
  addon.context = {{"sequence_id", "menu"}};
  // Given the real sink, so the tap travels from the policy through the sink to the analytics.
  InputPolicy policy(&addon, sink, "t");
  EXPECT_FALSE(policy.tool_press(board, "undo", 800));
  // Only 100 ms after the first tap: still refused, but not reported again, which is why exactly
  // one event is expected.
  EXPECT_FALSE(policy.tool_press(board, "undo", 900));
  EXPECT_EQ(only_event().name, "tutorial_locked_tool_tap");
  EXPECT_EQ(only_event().params, (json{{"sequence_id", "menu"}, {"tool", "undo"}}));
}

}  // namespace
}  // namespace wobbin
