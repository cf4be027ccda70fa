/*
 * Judges presses, piece drops and tool presses against the JSON policy of the lesson step being
 * shown and against the tool gates. Each of the three asks policy_in_force() first or, for tools,
 * after the gate, and a null policy there means no restriction. Refused drops and refused unlisted
 * tools are reported to the add-on, while a refused press on the board is dropped silently. The
 * add-on and the sink are kept as plain pointers, so both must stay valid as long as this object
 * is used.
 */
#include "src/onboarding/input_policy.h"

#include <algorithm>
#include <utility>

#include "src/onboarding/onboarding_analytics_sink.h"
#include "src/onboarding/tutorial_addon.h"

namespace wobbin {

namespace {

// Only a JSON boolean counts: {"free": 1} or {"free": "true"} reads as false and leaves the policy
// in force.
bool is_true(const nlohmann::json& policy, const char* key) {
  const auto it = policy.find(key);
  return it != policy.end() && it->is_boolean() && it->get<bool>();
}

// A missing key and a value that is not text both give "", which matches none of the rule names
// compared below.
std::string text_of(const nlohmann::json& policy, const char* key) {
  const auto it = policy.find(key);
  return it != policy.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The policy's slots, in its order; entries that are no whole number are left out.
std::vector<int> slots_of(const nlohmann::json& policy) {
  std::vector<int> out;
  const auto it = policy.find("slots");
  if (it == policy.end() || !it->is_array()) return out;
  for (const auto& v : *it) {
    if (v.is_number_integer()) out.push_back(v.get<int>());
  }
  return out;
}

// A policy without a "tools" array lists nothing, so a step such as first_move's "place" refuses
// every tool that reaches this check.
bool lists_tool(const nlohmann::json& policy, const std::string& tool) {
  const auto it = policy.find("tools");
  if (it == policy.end() || !it->is_array()) return false;
  return std::any_of(it->begin(), it->end(), [&](const auto& v) { return v.is_string() && v.template get<std::string>() == tool; });
}

}  // namespace

InputPolicy::InputPolicy(TutorialAddon* addon, OnboardingAnalyticsSink* sink, std::string locked_tool_text)
    : addon_(addon), sink_(sink), locked_tool_text_(std::move(locked_tool_text)) {}

nlohmann::json InputPolicy::policy_in_force() const {
  if (!addon_ || !addon_->is_presenting()) return nullptr;
  nlohmann::json policy = addon_->current_policy();
  if (!policy.is_object() || is_true(policy, "free")) return nullptr;
  return policy;
}

int InputPolicy::policy_slot(const nlohmann::json& policy) {
  // Slot 0 also stands for an empty list: {"slots": [1]} gives 1, {"slots": []} gives 0.
  const std::vector<int> slots = slots_of(policy.is_object() ? policy : nlohmann::json::object());
  return slots.empty() ? 0 : slots.front();
}

bool InputPolicy::allow_input(const PolicyBoard& board, const PolicyLesson& lesson,
                              const engine::InputEvent& event) const {
  const nlohmann::json policy = policy_in_force();
  if (policy.is_null()) return true;
  // Only presses are judged; moves, drags and releases finish what a press began.
  const bool press = event.type == engine::InputType::PointerButton && event.pressed && event.button == 1;
  if (!press) return true;
  // With a bomb armed, "bomb_cells" alone decides and the slots are not looked at. A policy
  // without that key refuses the press.
  if (board.bomb_armed()) {
    const std::string cells = text_of(policy, "bomb_cells");
    if (cells == "any") return true;
    // No target cell matches no press, not a press that also finds no cell.
    if (cells == "target") {
      return lesson.bomb_target != engine::Vec2i{-1, -1} && board.screen_to_local(event.position) == lesson.bomb_target;
    }
    return false;
  }
  // One matching slot is enough. An empty or missing "slots" lets no press through, which is how
  // the "arm" steps keep the tray still.
  for (int slot : slots_of(policy)) {
    if (board.is_over_slot(slot, event.position)) return true;
  }
  return false;
}

bool InputPolicy::allow_drop(const PolicyBoard& board, const PolicyLesson& lesson, int slot, engine::Vec2i grid_pos) {
  const nlohmann::json policy = policy_in_force();
  if (policy.is_null()) return true;
  const std::string drop = text_of(policy, "drop");
  bool allowed = true;
  // The target rule holds only when the preset was laid out in full; otherwise the drop passes,
  // since the targets may not be reachable on that board. A missing or unknown "drop" passes too.
  if (drop == "target" && lesson.preset_ok) {
    const std::vector<engine::Vec2i> cells = board.piece_cells_local(slot, grid_pos);
    const auto& targets = lesson.target_cells;
    // Equal counts plus every cell found among the targets means an exact cover. With targets
    // [6,8], [7,8], [8,8], a piece one column to the left brings [5,8] and is refused. The empty
    // check is needed because all_of is true for an empty list.
    allowed = !cells.empty() && cells.size() == targets.size() &&
              std::all_of(cells.begin(), cells.end(),
                          [&](engine::Vec2i c) { return std::find(targets.begin(), targets.end(), c) != targets.end(); });
  } else if (drop == "free_no_clear") {
    allowed = !board.would_clear(slot, grid_pos);
  }
  // A refusal can only come from a policy in force, and that needs an add-on, so the pointer is
  // not null here.
  if (!allowed) addon_->report_attempt("drop_rejected", {{"slot", slot}});
  return allowed;
}

ToolGates::Gate InputPolicy::gate_of(const std::string& tool) const {
  const std::string gate_id = ToolGates::gate_of_tool(tool);
  // A tool without a gate is never held back.
  if (!addon_ || gate_id.empty()) return ToolGates::Gate::OPEN;
  return addon_->gate_state(gate_id);
}

bool InputPolicy::tool_press(PolicyBoard& board, const std::string& tool, int64_t now_ms) {
  if (!addon_) return true;
  // The gate comes before the policy, so a locked tool is refused even when no lesson is being
  // shown.
  if (gate_of(tool) == ToolGates::Gate::LOCKED) {
    // The time moves on only when feedback is given. After feedback at 10000 ms, a tap at 10400 is
    // refused without a shake and one at 10700 gets feedback again.
    if (now_ms - last_locked_tap_ms_ >= LOCKED_FEEDBACK_MS) {
      last_locked_tap_ms_ = now_ms;
      board.show_locked_feedback(tool, locked_tool_text_);
      if (sink_) sink_->locked_tap(tool, addon_->current_context());
    }
    return false;
  }
  const nlohmann::json policy = policy_in_force();
  if (policy.is_null() || lists_tool(policy, tool)) return true;
  addon_->report_attempt("wrong_tool", {{"tool", tool}});
  return false;
}

ToolLook InputPolicy::look_of(ToolGates::Gate gate, bool revealing) {
  switch (gate) {
    case ToolGates::Gate::LOCKED: return {true, true, false};
    case ToolGates::Gate::TEACHING: return {false, false, false};
    case ToolGates::Gate::OPEN: return {false, false, !revealing};
  }
  // Reached only for a value outside the enum; it gives the default look, with no tint or badge
  // and the count shown.
  return {};
}

bool InputPolicy::is_free_use(const std::string& tool) const {
  return addon_ && gate_of(tool) == ToolGates::Gate::TEACHING;
}

}  // namespace wobbin
