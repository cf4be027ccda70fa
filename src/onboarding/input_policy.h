#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input_event.h"
#include "engine/core/math.h"
#include "src/onboarding/tool_gates.h"

namespace wobbin {

class TutorialAddon;
class OnboardingAnalyticsSink;

// What the policy asks of the attached board; the bridge answers from the board's hooks.
class PolicyBoard {
 public:
  virtual ~PolicyBoard() = default;
  // pending_bomb
  virtual bool bomb_armed() const = 0;
  // ob_screen_to_local
  virtual engine::Vec2i screen_to_local(engine::Vec2 position) const = 0;
  // Over the tray piece or the tray panel of that slot (_is_over_sprite, _is_over_panel).
  virtual bool is_over_slot(int slot, engine::Vec2 position) const = 0;
  // ob_piece_cells_local
  virtual std::vector<engine::Vec2i> piece_cells_local(int slot, engine::Vec2i grid_pos) const = 0;
  // ob_would_clear
  virtual bool would_clear(int slot, engine::Vec2i grid_pos) const = 0;
  // The tool's button shakes (SHAKE_* below) and `text` shows on the tool encouragement
  // line at LOCKED_TEXT_PRIORITY.
  virtual void show_locked_feedback(const std::string& tool, const std::string& text) = 0;
};

// What the policy knows of the running lesson's board preset (the bridge's _preset and
// _preset_ok, and the derived cells).
struct PolicyLesson {
  // Laid out in full.
  bool preset_ok = false;
  // The target cells of the policy slot's preset piece, board-local; empty for none.
  std::vector<engine::Vec2i> target_cells;
  // The bomb target cell of the bridge, (-1, -1) for none.
  engine::Vec2i bomb_target{-1, -1};
};

// How a tool button shows its gate each frame, after the board's own tints.
struct ToolLook {
  // The settings' locked tint over the board's.
  bool locked_tint = false;
  // The "OBLock" badge: made if missing and shown; else hidden where it exists.
  bool badge = false;
  bool count_shown = true;
};

// The tutorial's say on the board's input while a step is shown, and the tool gates'
// say on the tool buttons. The bridge calls it only for its attached board; without
// the add-on (a null one) everything passes and no use is free.
class InputPolicy {
 public:
  static constexpr int64_t LOCKED_FEEDBACK_MS = 700;
  static constexpr int LOCKED_TEXT_PRIORITY = 5;
  // The locked button's shake: +5 px in 0.04 s, -5 px in 0.07 s, back in 0.04 s.
  static constexpr double SHAKE_PX = 5.0;
  static constexpr double SHAKE_OUT_SEC = 0.04;
  static constexpr double SHAKE_ACROSS_SEC = 0.07;
  static constexpr double SHAKE_BACK_SEC = 0.04;

  // `locked_tool_text` from the settings; the sink may be null.
  InputPolicy(TutorialAddon* addon, OnboardingAnalyticsSink* sink, std::string locked_tool_text);

  // The policy in force: the add-on's current policy while a step is presenting and the
  // policy is not free; null otherwise.
  nlohmann::json policy_in_force() const;
  // The policy slot: the first of the policy's slots while a step is active, else 0.
  static int policy_slot(const nlohmann::json& policy);

  bool allow_input(const PolicyBoard& board, const PolicyLesson& lesson, const engine::InputEvent& event) const;
  // A refusal is reported to the add-on as "drop_rejected".
  bool allow_drop(const PolicyBoard& board, const PolicyLesson& lesson, int slot, engine::Vec2i grid_pos);
  // A locked tool gets the feedback (at most once per LOCKED_FEEDBACK_MS of `now_ms`,
  // the monotonic clock) and is refused; a tool the policy does not list is reported as
  // "wrong_tool" and refused.
  bool tool_press(PolicyBoard& board, const std::string& tool, int64_t now_ms);
  bool is_free_use(const std::string& tool) const;

  ToolGates::Gate gate_of(const std::string& tool) const;

  // LOCKED: tinted, badge, no count; TEACHING: no badge, no count; OPEN: the count,
  // unless it is in its reveal.
  static ToolLook look_of(ToolGates::Gate gate, bool revealing);
  // A gate change matters to the buttons only when it opens; it is revealed only when a
  // lesson opened it.
  static bool refreshes_buttons(ToolGates::Gate gate) { return gate == ToolGates::Gate::OPEN; }
  static bool reveals(ToolGates::Gate gate, const std::string& via) {
    return gate == ToolGates::Gate::OPEN && via == ToolGates::VIA_TUTORIAL;
  }
  // When the last locked feedback was given (0 before the first).
  int64_t last_locked_tap_ms() const { return last_locked_tap_ms_; }

 private:
  TutorialAddon* addon_;
  OnboardingAnalyticsSink* sink_;
  std::string locked_tool_text_;
  int64_t last_locked_tap_ms_ = 0;
};

}  // namespace wobbin
