// The lesson's say on presses, drops and tool buttons, and the gates' say on the tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input_event.h"
#include "src/onboarding/input_policy.h"
#include "src/onboarding/scripted_addon.h"

namespace wobbin {
namespace {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec2i;
using Gate = ToolGates::Gate;

// A board whose slot 0 lies left of x 100, slot 1 from 100 to 200, slot 2 beyond; a
// press's board-local cell is its position over 10.
class FakeBoard : public PolicyBoard {
 public:
  // Plain settings that the overrides below hand back, so a test can pick the board's answers
  // without a real board.
  bool bomb = false;
  // Returned by piece_cells_local whatever slot and origin are asked, so the position passed to
  // allow_drop has no effect on which cells a piece covers.
  std::vector<Vec2i> cells;
  bool clears = false;
  std::vector<std::pair<std::string, std::string>> feedback;

  bool bomb_armed() const override { return bomb; }
  // Integer division drops the fraction toward zero: {65, 25} becomes cell (6, 2), and {-10, -10}
  // becomes (-1, -1).
  Vec2i screen_to_local(Vec2 p) const override { return {static_cast<int>(p.x) / 10, static_cast<int>(p.y) / 10}; }
  // The cap at 2 sends everything from x 200 on to slot 2. The y coordinate plays no part, so a
  // press far below still counts as over a slot.
  bool is_over_slot(int slot, Vec2 p) const override { return slot == std::min(2, static_cast<int>(p.x) / 100); }
  std::vector<Vec2i> piece_cells_local(int, Vec2i) const override { return cells; }
  bool would_clear(int, Vec2i) const override { return clears; }
  void show_locked_feedback(const std::string& tool, const std::string& text) override {
    feedback.emplace_back(tool, text);
  }
};

InputEvent press_at(Vec2 p) { return InputEvent::pointer_button(p, true); }

class InputPolicyTest : public ::testing::Test {
 protected:
  // Replaces the whole policy, so no key from an earlier call in the same test lingers.
  void lesson(nlohmann::json policy) {
    addon.presenting = true;
    addon.policy = std::move(policy);
  }

  // Declared before the policy, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse.
  test::ScriptedAddon addon;
  FakeBoard board;
  // A usable preset with three target cells in row 4 and its bomb target at cell (6, 2). Tests
  // that need another lesson build their own or change a copy.
  PolicyLesson preset{true, {{3, 4}, {4, 4}, {5, 4}}, {6, 2}};
  InputPolicy policy{&addon, nullptr, "locked text"};
};

TEST_F(InputPolicyTest, WithoutTheAddonEverythingPassesAndNothingIsFree) {
  InputPolicy none(nullptr, nullptr, "t");
  // A clearing drop is what "free_no_clear" refuses, so passing here shows that no drop rule is
  // applied at all.
  board.clears = true;
  EXPECT_TRUE(none.allow_input(board, preset, press_at({150, 10})));
  EXPECT_TRUE(none.allow_drop(board, preset, 0, {0, 0}));
  EXPECT_TRUE(none.tool_press(board, "bomb", 5000));
  EXPECT_FALSE(none.is_free_use("bomb"));
  EXPECT_TRUE(board.feedback.empty());
}

TEST_F(InputPolicyTest, APolicyIsInForceOnlyWhileAStepPresentsAndItIsNotFree) {
  // Each key refuses one of the three calls below on its own: the drop because it clears, the
  // press because no slot is listed, the tool because none is listed. The arrays are spelled out
  // because an empty brace list would not make a JSON array.
  const nlohmann::json strict = {{"drop", "free_no_clear"}, {"slots", nlohmann::json::array()}, {"tools", nlohmann::json::array()}};
  board.clears = true;
  struct Row {
    bool presenting;
    nlohmann::json policy;
    bool limited;
  };
  nlohmann::json free_policy = strict;
  free_policy["free"] = true;
  nlohmann::json free_text = strict;
  free_text["free"] = "true";
  for (const Row& row : std::vector<Row>{{false, strict, false},
                                         {true, strict, true},
                                         {true, free_policy, false},
                                         // Only a true boolean frees.
                                         {true, free_text, true},
                                         {true, nullptr, false}}) {
    SCOPED_TRACE(row.policy.dump() + (row.presenting ? " presenting" : ""));
    addon.presenting = row.presenting;
    addon.policy = row.policy;
    EXPECT_EQ(policy.allow_input(board, preset, press_at({150, 10})), !row.limited);
    EXPECT_EQ(policy.allow_drop(board, preset, 0, {0, 0}), !row.limited);
    // "left" has no gate in this test, so the answer comes from the policy alone.
    EXPECT_EQ(policy.tool_press(board, "left", 5000), !row.limited);
  }
}

TEST_F(InputPolicyTest, OnlyPressesAreJudged) {
  lesson({{"slots", {1}}});
  struct Row {
    const char* what;
    InputEvent event;
    bool allowed;
  };
  // On the fake board x 150 is slot 1, the listed one, while x 50 is slot 0 and x 250 is slot 2.
  // The last three rows sit over the unlisted slot 0 and still pass, since only a press of the
  // main button is judged.
  for (const Row& row : std::vector<Row>{
           {"press over a listed slot", press_at({150, 10}), true},
           {"press over another slot", press_at({50, 10}), false},
           {"press beyond the tray", press_at({250, 10}), false},
           {"release anywhere", InputEvent::pointer_button({50, 10}, false), true},
           {"right-button press", InputEvent::pointer_button({50, 10}, true, 3), true},
           {"drag anywhere", InputEvent::pointer_motion({50, 10}, {5, 0}, true), true},
       }) {
    EXPECT_EQ(policy.allow_input(board, preset, row.event), row.allowed) << row.what;
  }
  // A refused press is no attempt.
  EXPECT_TRUE(addon.attempts.empty());
  lesson({{"slots", nlohmann::json::array()}});
  // An empty list refuses every slot, even the one that was allowed a moment ago.
  EXPECT_FALSE(policy.allow_input(board, preset, press_at({150, 10})));
  lesson({{"slots", {0, 2}}});
  EXPECT_TRUE(policy.allow_input(board, preset, press_at({250, 10})));
  EXPECT_FALSE(policy.allow_input(board, preset, press_at({150, 10})));
}

TEST_F(InputPolicyTest, WhileTheBombIsArmedItsCellsDecide) {
  // An armed bomb makes the policy read "bomb_cells" in place of "slots". The last row shows it:
  // {150, 10} is over listed slot 1, but its cell is (15, 1), not the target (6, 2).
  board.bomb = true;
  struct Row {
    nlohmann::json bomb_cells;
    Vec2 at;
    bool allowed;
  };
  for (const Row& row : std::vector<Row>{
           {"any", {350, 480}, true},
           {"target", {65, 25}, true},    // cell (6, 2), the bomb target
           {"target", {75, 25}, false},   // cell (7, 2)
           {"none", {65, 25}, false},
           {nullptr, {65, 25}, false},    // no bomb_cells: every board press refused
           {"target", {150, 10}, false},  // even over a listed slot
       }) {
    SCOPED_TRACE(row.bomb_cells.dump());
    nlohmann::json p = {{"slots", {1}}};
    // The null row leaves the key out altogether instead of storing a null under it.
    if (!row.bomb_cells.is_null()) p["bomb_cells"] = row.bomb_cells;
    lesson(p);
    EXPECT_EQ(policy.allow_input(board, preset, press_at(row.at)), row.allowed);
  }
  EXPECT_TRUE(addon.attempts.empty());
  // Without a bomb target cell no press is the target, not even one that finds no cell.
  lesson({{"bomb_cells", "target"}});
  PolicyLesson no_cell{false, {}, {-1, -1}};
  // The press maps to cell (-1, -1), which equals the placeholder target, so comparing cells alone
  // would let it through. The false first field has to be looked at too.
  EXPECT_FALSE(policy.allow_input(board, no_cell, press_at({-10, -10})));
}

TEST_F(InputPolicyTest, ATargetDropMustCoverExactlyTheTargets) {
  // Only slot 0 is listed, yet the drops below come from slot 2 and can be allowed: the slot list
  // governs presses, not drops.
  lesson({{"drop", "target"}, {"slots", {0}}});
  struct Row {
    const char* what;
    std::vector<Vec2i> cells;
    bool allowed;
  };
  for (const Row& row : std::vector<Row>{
           {"the targets", {{3, 4}, {4, 4}, {5, 4}}, true},
           {"the targets in another order", {{5, 4}, {3, 4}, {4, 4}}, true},
           {"a proper subset", {{3, 4}, {4, 4}}, false},
           {"one off", {{4, 4}, {5, 4}, {6, 4}}, false},
           {"more than the targets", {{3, 4}, {4, 4}, {5, 4}, {6, 4}}, false},
           {"no cells", {}, false},
       }) {
    // The add-on gathers attempts across rows, so without this a refusal would be counted again in
    // the next row.
    addon.attempts.clear();
    board.cells = row.cells;
    EXPECT_EQ(policy.allow_drop(board, preset, 2, {1, 1}), row.allowed) << row.what;
    // A refusal is reported with its slot.
    if (row.allowed) {
      EXPECT_TRUE(addon.attempts.empty()) << row.what;
    } else {
      // Stops the test before the indexing below if the list is empty.
      ASSERT_EQ(addon.attempts.size(), 1u) << row.what;
      EXPECT_EQ(addon.attempts[0].first, "drop_rejected");
      EXPECT_EQ(addon.attempts[0].second, (nlohmann::json{{"slot", 2}}));
    }
  }
  // Without targets a target drop takes nothing.
  board.cells = {};
  PolicyLesson no_targets{true, {}, {-1, -1}};
  // The piece's cells and the targets are both empty here and would compare as equal, so the
  // missing targets must be refused explicitly.
  EXPECT_FALSE(policy.allow_drop(board, no_targets, 0, {0, 0}));
}

TEST_F(InputPolicyTest, OtherDropModes) {
  struct Row {
    nlohmann::json drop;
    bool preset_ok;
    bool clears;
    bool allowed;
  };
  board.cells = {{0, 0}};  // never the targets
  // With a usable preset, "target" would refuse this one-cell piece; with an unusable one it
  // passes whether or not it clears. An unknown mode and a missing one also set no limit, even on
  // a clearing drop.
  for (const Row& row : std::vector<Row>{
           {"target", false, false, true},  // an unusable preset lets every valid drop through
           {"target", false, true, true},
           {"free_no_clear", true, true, false},
           {"free_no_clear", true, false, true},
           {"anything", true, true, true},
           {nullptr, true, true, true},
       }) {
    SCOPED_TRACE(row.drop.dump() + (row.preset_ok ? " usable" : " unusable"));
    nlohmann::json p = nlohmann::json::object();
    if (!row.drop.is_null()) p["drop"] = row.drop;
    lesson(p);
    board.clears = row.clears;
    PolicyLesson l = preset;
    l.preset_ok = row.preset_ok;
    EXPECT_EQ(policy.allow_drop(board, l, 1, {2, 2}), row.allowed);
  }
}

TEST_F(InputPolicyTest, ALockedToolIsRefusedWithFeedbackAtMostEvery700Ms) {
  addon.gates["tool.bomb"] = Gate::LOCKED;
  // Locked wins even when no step shows.
  struct Row {
    int64_t at_ms;
    bool feedback;
  };
  // The wait runs from the last tap that showed feedback, not from the last tap. 1699 is 699 ms
  // after 1000 and stays silent, 1700 is exactly 700 ms after and shows. Had the silent tap at
  // 1300 restarted the wait, 1700 would be silent too. 2399 is again 699 ms after 1700.
  for (const Row& row : std::vector<Row>{{1000, true}, {1300, false}, {1699, false}, {1700, true}, {2399, false}}) {
    board.feedback.clear();
    EXPECT_FALSE(policy.tool_press(board, "bomb", row.at_ms)) << row.at_ms;
    EXPECT_EQ(board.feedback.size(), row.feedback ? 1u : 0u) << row.at_ms;
  }
  // The silent tap at 2399 did not move the time.
  EXPECT_EQ(policy.last_locked_tap_ms(), 1700);
  // The gate is asked before the policy: no "wrong_tool" for a locked tool.
  lesson({{"tools", nlohmann::json::array()}});
  board.feedback.clear();
  EXPECT_FALSE(policy.tool_press(board, "bomb", 5000));
  EXPECT_EQ(board.feedback, (std::vector<std::pair<std::string, std::string>>{{"bomb", "locked text"}}));
  EXPECT_TRUE(addon.attempts.empty());
  // An open tool the step does not list is a wrong tool, not a locked one.
  board.feedback.clear();
  // One millisecond after the last locked feedback, which does not matter here because the wait
  // concerns locked tools only.
  EXPECT_FALSE(policy.tool_press(board, "undo", 5001));
  EXPECT_TRUE(board.feedback.empty());
  ASSERT_EQ(addon.attempts.size(), 1u);
  EXPECT_EQ(addon.attempts[0].first, "wrong_tool");
}

TEST_F(InputPolicyTest, APolicyTakesOnlyTheToolsItLists) {
  lesson({{"tools", {"left"}}});
  EXPECT_TRUE(policy.tool_press(board, "left", 1000));
  EXPECT_FALSE(policy.tool_press(board, "right", 1000));
  ASSERT_EQ(addon.attempts.size(), 1u);
  EXPECT_EQ(addon.attempts[0].first, "wrong_tool");
  EXPECT_EQ(addon.attempts[0].second, (nlohmann::json{{"tool", "right"}}));
  EXPECT_TRUE(board.feedback.empty());
  lesson(nlohmann::json::object());
  // A policy with no "tools" key refuses every tool, unlike a missing "drop", which leaves drops
  // unlimited.
  EXPECT_FALSE(policy.tool_press(board, "left", 1000));
}

TEST_F(InputPolicyTest, OnlyATaughtToolIsFree) {
  addon.gates = {{"tool.left", Gate::TEACHING}, {"tool.right", Gate::OPEN}, {"tool.bomb", Gate::LOCKED}};
  EXPECT_TRUE(policy.is_free_use("left"));
  EXPECT_FALSE(policy.is_free_use("right"));
  EXPECT_FALSE(policy.is_free_use("bomb"));
  // "hammer" has no gate entry and so is not being taught.
  EXPECT_FALSE(policy.is_free_use("hammer"));
  // Whatever step shows.
  lesson({{"tools", nlohmann::json::array()}});
  // The empty tool list would refuse a press of "left", but whether its use is free depends on the
  // gate alone.
  EXPECT_TRUE(policy.is_free_use("left"));
  // A tool with no gate is never locked.
  addon.gates[""] = Gate::LOCKED;
  // Takes the empty tool list out of force, so that only a gate could still refuse the press
  // below.
  addon.presenting = false;
  // The locked entry under the empty name must not be taken for the gate of a tool that has none.
  EXPECT_TRUE(policy.tool_press(board, "hammer", 9000));
}

TEST(ToolLookTest, EachGateShowsItsButtonBadgeAndCount) {
  struct Row {
    Gate gate;
    bool revealing;
    bool tint, badge, count;
  };
  // A locked button looks the same with or without a reveal. For an open one the reveal matters:
  // the count stays hidden until it is over.
  for (const Row& r : std::vector<Row>{{Gate::LOCKED, false, true, true, false},
                                       {Gate::LOCKED, true, true, true, false},
                                       {Gate::TEACHING, false, false, false, false},
                                       {Gate::OPEN, false, false, false, true},
                                       {Gate::OPEN, true, false, false, false}}) {
    const ToolLook look = InputPolicy::look_of(r.gate, r.revealing);
    SCOPED_TRACE(std::string(ToolGates::to_text(r.gate)) + (r.revealing ? " revealing" : ""));
    EXPECT_EQ(look.locked_tint, r.tint);
    EXPECT_EQ(look.badge, r.badge);
    EXPECT_EQ(look.count_shown, r.count);
  }
  // Only openings reach the buttons, and only a lesson's opening is revealed.
  EXPECT_FALSE(InputPolicy::refreshes_buttons(Gate::TEACHING));
  // Together with the checks below: an opening by "skip" or "returning_player" still refreshes the
  // buttons, but without a reveal.
  EXPECT_TRUE(InputPolicy::refreshes_buttons(Gate::OPEN));
  EXPECT_TRUE(InputPolicy::reveals(Gate::OPEN, "tutorial"));
  EXPECT_FALSE(InputPolicy::reveals(Gate::OPEN, "skip"));
  EXPECT_FALSE(InputPolicy::reveals(Gate::OPEN, "returning_player"));
  EXPECT_FALSE(InputPolicy::reveals(Gate::TEACHING, "tutorial"));
}

// The order in the list decides, not the lowest number: {2, 0} gives 2. An empty list, a policy
// without the key and a null policy all fall back to 0.
TEST(InputPolicySlot, TheFirstListedSlotElseZero) {
  EXPECT_EQ(InputPolicy::policy_slot({{"slots", {2, 0}}}), 2);
  EXPECT_EQ(InputPolicy::policy_slot({{"slots", nlohmann::json::array()}}), 0);
  EXPECT_EQ(InputPolicy::policy_slot(nlohmann::json::object()), 0);
  EXPECT_EQ(InputPolicy::policy_slot(nullptr), 0);
}

}  // namespace
}  // namespace wobbin
