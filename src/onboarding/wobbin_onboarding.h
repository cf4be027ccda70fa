#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/input_event.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/task.h"
#include "src/achievements/achievements_tutorial.h"
#include "src/board/anchor_info.h"
#include "src/board/board_events.h"
#include "src/board/preset_piece.h"
#include "src/board/rules/move_result.h"
#include "src/core/server_sync.h"
#include "src/onboarding/input_policy.h"
#include "src/onboarding/tool_gates.h"
#include "src/onboarding/wobbin_onboarding_config.h"

namespace wobbin {

class AchievementScene;
class OnboardingAnalyticsSink;
class OnboardingManager;
class TileMap;
struct TutorialSequence;
struct TutorialStep;

// WobbinOnboarding: the bridge between the game and the tutorial add-on (the singleton
// "Onboarding"). The menu, the trophy screen, the game screen and the board call its
// hooks; it keeps the add-on's context in step with the screen on show, forwards what
// happened as named events, answers the add-on's anchors and commands, holds the board
// still while a lesson wants it, judges presses, drops and tool buttons by the lesson's
// policy and the tool gates, and asks before a skip on screens that do not ask
// themselves.
//
// Without the add-on every hook is harmless: the vetoes allow, nothing is consumed or
// free, and the bridge keeps only its own bookkeeping (the attached board, the expected
// intro), so the callers behave the same either way.
//
// Board calls are accepted only from the board it attached; calls from any other object
// are ignored and its vetoes allow. It runs while the tree is paused too.
class WobbinOnboarding : public engine::Node,
                         public BoardListener,
                         public BoardTutorial,
                         public AchievementsTutorial,
                         public OnboardingStateExport {
 public:
  static constexpr const char* SKIP_POPUP_SCENE = "scenes/Popups/OnboardingSkipConfirm";
  static constexpr const char* ACH_SEQ = "achievements_tour";
  static constexpr engine::Vec2i NO_CELL{-1, -1};
  // What covers a screen so that the tutorial waits (the menu's update and promotional
  // popups), and the open dialogs.
  static constexpr const char* BLOCKER_GROUP = "onboarding_blocker";
  static constexpr const char* MODAL_GROUP = "modal_back";
  static constexpr double BLOCKER_POLL_SEC = 0.25;
  // The badge on a locked tool button.
  static constexpr const char* LOCK_BADGE_NAME = "OBLock";
  // The count label's reveal when a lesson opened its tool.
  static constexpr double REVEAL_SCALE = 1.45;
  static constexpr double REVEAL_GROW_SEC = 0.22;
  static constexpr double REVEAL_SETTLE_SEC = 0.16;
  // The anchors, in the order they are registered with the add-on.
  static constexpr const char* ANCHOR_IDS[] = {"slot.0",       "slot.1",          "slot.2",
                                               "board.target", "board.bomb_target", "board.suggest",
                                               "achievements.shelf", "achievements.shelf_empty"};
  static constexpr double SHELF_GROW_PX = 4.0;

  WobbinOnboarding();
  ~WobbinOnboarding() override;

  // --- The board ---
  // Attaches the board, registers as its tutorial and hears its events.
  void board_entered(TileMap& board) override;
  // Ignored for a board outside the tree or directly under the root. The board is
  // dropped again when it leaves the tree.
  void attach_board(engine::Node* board);
  engine::Node* attached_board() const { return board_.get(); }

  void expect_intro() { intro_expected_ = true; }
  bool is_intro_expected() const { return intro_expected_; }

  void run_starting(engine::Node* board, const std::string& mode, int level, const std::string& win_condition);
  // Announces play unless an intro is expected.
  void board_ready(engine::Node* board);
  void intro_finished(engine::Node* board);
  virtual void run_ended(engine::Node* board, const std::string& reason);
  virtual void piece_placed(engine::Node* board, const PiecePlacedInfo& params);

  // Vetoes: without a lesson presenting, everything passes.
  bool allow_input(engine::Node* board, const engine::InputEvent& event) override;
  bool allow_drop(engine::Node* board, int slot, engine::Vec2i grid_pos) override;
  bool tool_press(engine::Node* board, const std::string& tool) override;
  // A tool being taught costs nothing, whichever board asks.
  bool is_free_use(engine::Node* board, const std::string& tool) override;

  void tool_armed(engine::Node* board, const std::string& tool);
  void tool_used(engine::Node* board, const std::string& tool);
  // The gates on the tool buttons, after the board's own tints.
  void apply_tool_visuals(engine::Node* board);
  void buy_popup_opened(engine::Node* board, const std::string& tool);
  void tool_purchased(engine::Node* board, const std::string& tool, int qty);
  void buy_popup_closed(engine::Node* board);

  // --- The screens ---
  // True when the tutorial took the back press (the menu's, the board's, the trophy screen's).
  bool consume_back() override;
  void achievements_entered(engine::Node* screen) override;
  void menu_entered(engine::Node* menu);
  void mode_selected(const std::string& mode);

  // The tutorial's state for the server; {} without the add-on or with syncing off.
  nlohmann::json export_state() const override;

  // --- For the game and tests ---
  // How many times play was announced as ready ("play_ready").
  int play_ready_count() const { return play_ready_count_; }
  // The add-on found at start-up, while it exists.
  OnboardingManager* addon() const;
  WobbinOnboardingConfig& config() { return config_; }
  const std::optional<BoardPreset>& preset() const { return preset_; }
  bool preset_ok() const { return preset_ok_; }
  const nlohmann::json& purchase_context() const { return purchase_ctx_; }
  bool is_skip_popup_open() const { return skip_popup_open_; }
  bool is_revealing(const std::string& tool) const { return revealing_.count(tool) > 0; }
  engine::Node* current_menu() const { return menu_.get(); }
  engine::Node* current_achievements() const { return ach_.get(); }
  // The anchor's answer now (what the add-on gets from its provider).
  AnchorInfo anchor(const std::string& id) const;

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  bool from_board(const engine::Node* board) const;
  // The attached board while it is a board in the tree.
  TileMap* tile_map() const;
  AchievementScene* trophy_screen() const;
  void notify(const char* event, nlohmann::json params = nlohmann::json::object());
  void end_context(const std::string& reason);
  void announce_play_ready();
  void forget_preset();
  // Some element of BLOCKER_GROUP or MODAL_GROUP is on screen.
  bool blocker_up() const;

  // --- Screens and waits ---
  using ScreenSlot = engine::Ref<engine::Node> WobbinOnboarding::*;
  // When `screen` leaves the tree while `slot` still names it: forgotten, and the
  // context ends with `reason`.
  void forget_on_exit(engine::Node* screen, ScreenSlot slot, const char* reason);
  // After `frames` frames and `delay` seconds, and then while a blocker is up, `event`
  // is told, if `slot` still names the screen.
  engine::Task<void> _announce_when_clear(engine::Ref<engine::Node> screen, ScreenSlot slot, int frames, double delay,
                                          const char* event);
  engine::Task<void> _ask_skip(std::string via);
  void _on_skip_confirmation_requested(const std::string& via);
  void _on_sequence_finished(const std::string& sequence, const std::string& result);

  // --- Policy (wobbin_onboarding_input.cpp) ---
  int policy_slot() const;
  std::vector<engine::Vec2i> target_cells(int slot) const;
  engine::Vec2i bomb_target_cell() const;
  PolicyLesson lesson() const;
  void _on_gate_changed(const std::string& gate_id, ToolGates::Gate state, const std::string& via);
  void _reveal(const std::string& tool);

  // --- Commands (wobbin_onboarding_commands.cpp) ---
  void _on_command(const std::string& verb, const std::string& arg, const TutorialSequence* sequence,
                   const TutorialStep* step);
  void _lay_out_preset(const TutorialSequence* sequence);
  void _ensure_coins(const std::string& tool);
  void _scroll_trophies(const std::string& ids);

  // --- Anchors (wobbin_onboarding_anchors.cpp) ---
  void register_anchors();
  AnchorInfo cells_anchor(const std::vector<engine::Vec2i>& cells) const;
  AnchorInfo shelf_anchor(bool first_empty) const;

  WobbinOnboardingConfig config_;
  engine::Ref<OnboardingManager> addon_;
  OnboardingAnalyticsSink* sink_ = nullptr;
  std::optional<InputPolicy> policy_;

  engine::Ref<engine::Node> board_;
  engine::Ref<engine::Node> menu_;
  engine::Ref<engine::Node> ach_;
  bool intro_expected_ = false;
  bool skip_popup_open_ = false;
  int play_ready_count_ = 0;

  std::optional<BoardPreset> preset_;
  bool preset_ok_ = false;

  std::string buy_tool_;
  bool buy_bought_ = false;
  int buy_qty_ = 0;
  nlohmann::json purchase_ctx_ = nlohmann::json::object();
  std::map<std::string, bool> lesson_given_;
  std::set<std::string> revealing_;
};

}  // namespace wobbin
