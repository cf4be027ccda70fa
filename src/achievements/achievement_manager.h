#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "src/achievements/achievement_file.h"
#include "src/achievements/achievement_popup_entry.h"
#include "src/achievements/achievement_state.h"
#include "src/board/board_events.h"
#include "src/core/server_sync.h"
#include "src/core/api_result.h"

namespace engine {
class CanvasLayer;
class PackedScene;
class Timer;
}

namespace wobbin {

class Global;

// ACHIEVEMENTS: the catalogue, the progress reports and their unlocks, the achievements
// file with its start-up reconcile and the server merge, and the trophy shelf. Each
// board's events are its progress reports, and each board is paid the coins of the tiers
// that unlock while it is there (the board pays on achievement_unlocked).
//
// Signal handlers run inside the report that unlocked the tier. A reward's coin report may
// unlock further tiers in a nested report, which ends before the outer one goes on, so the
// tier loop reads each flag afresh after every handler.
class AchievementManager : public engine::Node, public BoardListener, public AchievementSync {
 public:
  AchievementManager();

  void board_entered(TileMap& board) override;

  // After every rise of a counter, before its tiers are looked at.
  engine::Signal<const std::string&> achievement_progress_changed;
  // For each tier a report unlocks, in tier order, before its popup is queued; the tier is
  // the live record.
  engine::Signal<const std::string&, int, const AchievementTier&> achievement_unlocked;

  // --- The catalogue ---
  const AchievementCatalogue& catalogue() const { return state_.catalogue; }
  const AchievementDef& get_achievement(std::string_view id) const { return catalogue().get_achievement(id); }
  const std::vector<AchievementDef>& get_all() const { return catalogue().get_all(); }
  std::vector<const AchievementDef*> get_by_category(std::string_view c) const { return catalogue().get_by_category(c); }
  std::vector<const AchievementDef*> get_level_progress_achievements() const {
    return catalogue().get_level_progress_achievements();
  }
  std::vector<const AchievementDef*> get_featured() const { return catalogue().get_featured(); }
  std::vector<const AchievementDef*> get_collection() const { return catalogue().get_collection(); }
  std::vector<const AchievementDef*> get_for_context(std::string_view c) const { return catalogue().get_for_context(c); }
  int64_t get_progress_value(std::string_view id) const { return catalogue().get_progress_value(id); }
  int get_medal_index(std::string_view id) const { return catalogue().get_medal_index(id); }
  bool is_earned(std::string_view id) const { return catalogue().is_earned(id); }
  bool is_tier_unlocked(std::string_view id, int tier_index = 0) const { return catalogue().is_tier_unlocked(id, tier_index); }
  bool is_fully_unlocked(std::string_view id) const { return catalogue().is_fully_unlocked(id); }
  double get_overall_percent() const { return catalogue().get_overall_percent(); }
  std::vector<std::pair<std::string, int>> get_earned_cups() const { return catalogue().get_earned_cups(); }
  std::string get_display_description(std::string_view id, bool use_mission = false) const {
    return catalogue().get_display_description(id, use_mission);
  }
  // Pictures are looked up in the engine's picture library.
  std::string get_icon_path(std::string_view id) const;
  std::string get_tier_icon_path(std::string_view id, int tier_index) const;
  std::string get_3d_model_path(std::string_view id) const { return catalogue().get_3d_model_path(id); }

  // --- Progress reports from the board and the level HUD ---
  virtual void report_game_started();
  // "rotate", "bomb" or "undo"; both rotate directions report "rotate".
  virtual void report_tool_used(const std::string& tool_type);
  virtual void report_score(int64_t current_score);
  virtual void report_level_score(int64_t current_score);
  virtual void report_economical(int64_t score, bool tools_used);
  // The coin balance each time the board saves it; the cup follows the highest balance.
  virtual void report_coins_total(int64_t total_coins);
  // Any catalogue id adds one; other ids do nothing.
  virtual void report_special(const std::string& id);
  virtual void report_color_row();
  virtual void report_combo();
  // Levels outside 1..100 are ignored; stars are held to 0..3.
  virtual void report_level_completed(int level_number, int stars, int total_levels = 50);
  // Level number (as text) to stars; only entries with stars are taken.
  void sync_completed_levels(const nlohmann::json& levels_stars, int total_levels = 50);
  double get_level_completion_percent(int total_levels = 50) const;
  int get_completed_levels_count() const { return state_.completed_levels.count(); }

  // --- The file, the reconcile and the server ---
  void reconcile_now();
  void revoke_tiers();
  // Unlocks, without popups, the score cups the saved best score reaches.
  virtual void grant_score_coin_cups_silent();
  void apply_server_state(const nlohmann::json& server_achievements, const nlohmann::json& server_cabinet) override;
  nlohmann::json server_achievements() const override;
  nlohmann::json server_cabinet() const override { return state_.cabinet.to_json(); }
  // Locks every tier again and forgets all progress, levels, shelf and marks, and the
  // shelf push the server has not taken (it was of the shelf now emptied); saves. The
  // carousel index stays.
  void reset_achievements();
  void debug_reset_all();

  bool was_milestone_celebrated(const std::string& key) const { return state_.celebrated_milestones.count(key) > 0; }
  void mark_milestone_celebrated(const std::string& key);
  bool was_tip_seen(const std::string& key) const { return state_.tips_seen.count(key) > 0; }
  void mark_tip_seen(const std::string& key);
  int64_t get_carousel_index() const { return state_.carousel_index; }
  void set_carousel_index(int64_t index);

  // --- The trophy shelf ---
  // Each change is saved at once and pushed once the player has paused for 2 s; a refused
  // push is tried again every 8 s, and one still pending at start 1 s after it.
  static constexpr const char* CABINET_PUSH_TIMER = "CabinetPushDebounceTimer";
  static constexpr double CABINET_PUSH_DEBOUNCE_SEC = 2.0;
  static constexpr double CABINET_PUSH_RETRY_SEC = 8.0;
  static constexpr double CABINET_PUSH_BOOT_RETRY_SEC = 1.0;

  const TrophyShelf::Cells& get_cabinet() const { return state_.cabinet.cells(); }
  bool cabinet_push_pending() const { return state_.cabinet_push_pending; }
  // Puts a cup in a cell (see TrophyShelf::place); an empty id clears the cell. Even a
  // placement that changes nothing counts as a change.
  void set_cabinet_cell(int cell, const std::string& id);
  // Empties a cell; an empty cell is no change.
  void clear_cabinet_cell(int cell);
  // After every change made by the two above.
  engine::Signal<> cabinet_changed;
  // Pushes the player state with the shelf. Only an accepted push that carried the whole
  // extra, built after the latest change, clears the pending mark; any other outcome
  // tries again in 8 s. Without a server client nothing is tried.
  void push_cabinet_to_server();
  // The app goes to the background or closes: a push still counting down goes now.
  void on_app_leaving();

  // --- The unlock popups ---
  // Drawn above every screen and below the particles (101), so the big popup's bursts
  // show over it; it outlives the screens, so a popup stays while they change.
  static constexpr const char* POPUP_LAYER = "AchievementPopupLayer";
  static constexpr int POPUP_LAYER_ORDER = 100;
  static constexpr const char* SMALL_POPUP_SCENE = "scenes/AchievementPopup";
  static constexpr const char* BIG_POPUP_SCENE = "scenes/BigAchievementPopup";

  // Every near hint and unlock queued since the start, in order, the ones already shown
  // included (what tests read); the popups show from a queue of their own.
  std::deque<AchievementPopupEntry>& popup_queue() { return popups_; }
  const std::deque<AchievementPopupEntry>& popup_queue() const { return popups_; }
  // From the moment a popup is taken from the queue until the queue is found empty after
  // the last one closed.
  virtual bool is_popup_busy() const { return popup_busy_; }
  engine::CanvasLayer* popup_layer() const { return popup_layer_; }
  // The popups' templates, read from the template registry at start; tests hand in their
  // own. A missing one skips its popups with a warning.
  void set_popup_scenes(std::shared_ptr<engine::PackedScene> small, std::shared_ptr<engine::PackedScene> big);
  // Sent each time the queue runs empty after showing popups.
  engine::Signal<> popup_sequence_finished;

 protected:
  void ready() override;

 private:
  void _set_progress(const std::string& id, int64_t value);
  void _bump(const std::string& id);
  // Raises a counter to a score or balance; never lowers it.
  void _raise(const std::string& id, int64_t value);
  void _check_near(const AchievementDef& def, int64_t value);
  void _enqueue_popup(const AchievementDef& def, const AchievementTier& tier, AchievementPopupEntry::Kind kind,
                      int64_t value = 0);
  // Shows the waiting popups one after another, each until it sends `finished` or goes.
  engine::Task<void> _show_popups();
  void _update_level_cups(int total_levels);
  void _on_cabinet_changed();
  // (Re)starts the push countdown.
  void _arm_cabinet_push(double seconds);
  engine::Task<void> _arm_cabinet_push_next_frame();
  // `serial`: the shelf's change serial when the push was asked for.
  static engine::Task<void> _await_cabinet_push(engine::Ref<AchievementManager> manager, engine::Task<ApiResult> push,
                                                uint64_t serial);
  void _on_cabinet_push_done(const ApiResult& result, uint64_t serial);
  void _save();
  // Whether a batch of the core state's saves is under way; this file's writes then wait
  // for its end, where they go to disk ahead of the core state's.
  bool _held_by_core_batch();
  // Writes a pending save unless a batch holds it.
  void _write_if_due();
  // The reports of one board event (a move's score, its clears) write the file once, at
  // the end; an unlock's mark is still written before its signal.
  struct SaveBatch {
    explicit SaveBatch(AchievementManager& m) : manager(m) { ++manager.batch_depth_; }
    ~SaveBatch();
    AchievementManager& manager;
  };

  AchievementState state_;
  AchievementFile file_;
  std::deque<AchievementPopupEntry> popups_;
  std::deque<AchievementPopupEntry> waiting_popups_;
  bool popup_busy_ = false;
  engine::CanvasLayer* popup_layer_ = nullptr;
  std::shared_ptr<engine::PackedScene> small_popup_scene_;
  std::shared_ptr<engine::PackedScene> big_popup_scene_;
  // The combo's near hint comes at most once per game; not saved.
  bool combo_near_shown_ = false;
  int batch_depth_ = 0;
  bool save_pending_ = false;
  // The core state whose save batches this file's writes wait for.
  engine::Ref<Global> waits_for_;
  engine::Timer* cabinet_push_timer_ = nullptr;
  // Raised by every shelf change; memory only.
  uint64_t cabinet_serial_ = 0;
};

}  // namespace wobbin
