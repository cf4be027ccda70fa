#include "src/achievements/achievement_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/timer.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/texture_library.h"
#include "src/achievements/achievement_popup_view.h"
#include "src/achievements/achievement_reconcile.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"
#include "src/online/api.h"

namespace wobbin {

namespace {

constexpr const char* LEVEL_PROGRESS = "level_progress";

bool is_progressive(const AchievementDef& def) { return def.category.rfind("progressive", 0) == 0; }

}  // namespace

AchievementManager::AchievementManager() : Node("ACHIEVEMENTS") { add_to_group(BoardListener::GROUP); }

void AchievementManager::ready() {
  // A repeated cup dropped from the shelf is written back once, with every other key kept.
  if (file_.load(state_)) _save();
  popup_layer_ = make_child<engine::CanvasLayer>(POPUP_LAYER, POPUP_LAYER_ORDER);
  auto& templates = engine::SceneTemplates::shared();
  if (!small_popup_scene_ && templates.has(SMALL_POPUP_SCENE)) small_popup_scene_ = templates.load(SMALL_POPUP_SCENE);
  if (!big_popup_scene_ && templates.has(BIG_POPUP_SCENE)) big_popup_scene_ = templates.load(BIG_POPUP_SCENE);
  if (!waiting_popups_.empty()) start(_show_popups());
  cabinet_push_timer_ = make_child<engine::Timer>(CABINET_PUSH_TIMER, CABINET_PUSH_DEBOUNCE_SEC, true);
  cabinet_push_timer_->timeout.connect(this, [this] { push_cabinet_to_server(); });
  // A shelf the last run could not push goes out soon after this start.
  if (state_.cabinet_push_pending) start(_arm_cabinet_push_next_frame());
  reconcile_now();
}

void AchievementManager::board_entered(TileMap& board) {
  // The connection dies with the board.
  achievement_unlocked.connect(&board, [b = &board](const std::string& id, int tier, const AchievementTier& data) {
    b->store()._on_achievement_unlocked(id, tier, data);
  });
  BoardEvents& e = board.events;
  e.new_game.connect(this, [this] { report_game_started(); });
  e.score_changed.connect(this, [this](const ScoreChange& change) {
    if (!change.endless) return;
    SaveBatch batch(*this);
    report_level_score(change.score);
    report_score(change.score);
    report_economical(change.score, change.tools_used);
  });
  e.coins_changed.connect(this, [this](int64_t total) { report_coins_total(total); });
  e.tool_used.connect(this, [this](Tool tool) {
    report_tool_used(tool == Tool::left || tool == Tool::right ? "rotate" : std::string(to_text(tool)));
  });
  e.lightning_win.connect(this, [this] { report_special("lightning"); });
  // The win panel reports its level; a board left before its panel reports here.
  e.level_win_unreported.connect(this, [this](const LevelWin& win) { report_level_completed(win.level, win.stars, 100); });
  e.special_clears.connect(this, [this](const MoveResult& r) {
    SaveBatch batch(*this);
    if (r.report_cross_clear) report_special("cross_clear");
    if (r.report_multi_row) report_special("multi_row");
    for (size_t i = 0; i < r.same_color_lines.size(); ++i) report_color_row();
    if (r.report_combo) report_combo();
  });
}

std::string AchievementManager::get_icon_path(std::string_view id) const {
  return catalogue().get_icon_path(id, engine::TextureLibrary::shared());
}

std::string AchievementManager::get_tier_icon_path(std::string_view id, int tier_index) const {
  return catalogue().get_tier_icon_path(id, tier_index, engine::TextureLibrary::shared());
}

// ---------------------------------------------------------------------------------------
// Progress

void AchievementManager::_set_progress(const std::string& id, int64_t value) {
  AchievementCatalogue& catalogue = state_.catalogue;
  AchievementDef* def = catalogue.find(id);
  if (!def || value <= catalogue.get_progress_value(id)) return;
  catalogue.set_progress_value(id, value);
  achievement_progress_changed.emit(id);
  for (size_t i = 0; i < def->levels.size(); ++i) {
    // Read afresh: a handler's nested report may have unlocked this tier already.
    AchievementTier& tier = def->levels[i];
    if (tier.unlocked || value < tier.requirement) continue;
    tier.unlocked = true;
    // The mark goes to disk before the board pays and saves the coins: a stop between
    // the two then loses the coins at worst, never pays them twice. A mark that cannot be
    // written (the file closed to us) still pays. Inside a batch of the core state's saves
    // the coins wait for its end, where this file is written first.
    save_pending_ = true;
    if (!_held_by_core_batch()) {
      save_pending_ = false;
      file_.save(state_);
    }
    achievement_unlocked.emit(id, static_cast<int>(i), tier);
    if (def->category != LEVEL_PROGRESS) _enqueue_popup(*def, tier, AchievementPopupEntry::Kind::unlock);
  }
  if (is_progressive(*def)) _check_near(*def, value);
  if (id == "score_milestone") catalogue._refresh_score_desc();
  _save();
}

void AchievementManager::_bump(const std::string& id) { _set_progress(id, get_progress_value(id) + 1); }

void AchievementManager::_raise(const std::string& id, int64_t value) {
  _set_progress(id, std::max(get_progress_value(id), value));
}

void AchievementManager::_check_near(const AchievementDef& def, int64_t value) {
  const auto next = std::find_if(def.levels.begin(), def.levels.end(), [](const AchievementTier& t) { return !t.unlocked; });
  if (next == def.levels.end()) return;
  // 80 % of the requirement, rounded up, in whole numbers (no 0.8 * 5000 rounding).
  const int64_t threshold = (next->requirement * 4 + 4) / 5;
  if (value < threshold || value >= next->requirement) return;
  if (def.id == "combo") {
    if (combo_near_shown_) return;
    combo_near_shown_ = true;
  } else if (!state_.near_shown.insert(def.id + ":" + std::to_string(next - def.levels.begin())).second) {
    return;
  }
  _enqueue_popup(def, *next, AchievementPopupEntry::Kind::near, value);
}

void AchievementManager::_enqueue_popup(const AchievementDef& def, const AchievementTier& tier,
                                        AchievementPopupEntry::Kind kind, int64_t value) {
  AchievementPopupEntry entry{&def, &tier, kind, value, std::nullopt};
  if (kind == AchievementPopupEntry::Kind::unlock && def.id == "score_milestone") {
    entry.description = "آفرین! تو حالت رکوردی به " + AchievementCatalogue::_fa_num(tier.requirement) + " امتیاز رسیدی";
  }
  popups_.push_back(entry);
  waiting_popups_.push_back(std::move(entry));
  if (!popup_busy_ && popup_layer_ && is_inside_tree()) start(_show_popups());
}

void AchievementManager::set_popup_scenes(std::shared_ptr<engine::PackedScene> small,
                                          std::shared_ptr<engine::PackedScene> big) {
  small_popup_scene_ = std::move(small);
  big_popup_scene_ = std::move(big);
}

engine::Task<void> AchievementManager::_show_popups() {
  popup_busy_ = true;
  while (!waiting_popups_.empty()) {
    const AchievementPopupEntry entry = std::move(waiting_popups_.front());
    waiting_popups_.pop_front();
    const bool near = entry.kind == AchievementPopupEntry::Kind::near;
    const auto& scene = near ? small_popup_scene_ : big_popup_scene_;
    std::unique_ptr<engine::Node> made = scene ? scene->instantiate() : nullptr;
    auto* view = dynamic_cast<AchievementPopupView*>(made.get());
    if (!view) {
      // A tree made without the game's screens (a headless tool) plays on without popups.
      engine::log::infof("[Achievements] no popup template %s: the popup of %s is skipped",
                         near ? SMALL_POPUP_SCENE : BIG_POPUP_SCENE, entry.def->id.c_str());
      continue;
    }
    // Ends on `finished`, or when the popup leaves without it, so a popup that failed
    // cannot hold back every later one.
    struct Ended {
      bool finished = false;
      engine::Signal<> signal;
    };
    auto ended = std::make_shared<Ended>();
    view->finished.connect([ended] {
      ended->finished = true;
      ended->signal.emit();
    });
    view->tree_exiting.connect([ended] { ended->signal.emit(); });
    const engine::Ref<engine::Node> shown(view);
    popup_layer_->add_child_node(std::move(made));
    view->show_entry(entry);
    if (shown.get() && !ended->finished) co_await engine::wait_for(ended->signal);
    if (!ended->finished) {
      engine::log::warnf("[Achievements] the popup of %s went without closing; the next one shows",
                         entry.def->id.c_str());
    }
  }
  popup_busy_ = false;
  popup_sequence_finished.emit();
}

void AchievementManager::report_game_started() { combo_near_shown_ = false; }

void AchievementManager::report_tool_used(const std::string& tool_type) {
  if (tool_type == "rotate" || tool_type == "bomb" || tool_type == "undo") _bump(tool_type);
}

void AchievementManager::report_score(int64_t current_score) { _raise("score_milestone", current_score); }

void AchievementManager::report_level_score(int64_t current_score) { _raise("legend_score", current_score); }

void AchievementManager::report_economical(int64_t score, bool tools_used) {
  if (!tools_used) _raise("economical", score);
}

void AchievementManager::report_coins_total(int64_t total_coins) { _raise("coin_milestone", total_coins); }

void AchievementManager::report_special(const std::string& id) {
  if (catalogue().find(id)) _bump(id);
}

void AchievementManager::report_color_row() { _bump("full_house"); }

void AchievementManager::report_combo() { _bump("combo"); }

// ---------------------------------------------------------------------------------------
// Levels

void AchievementManager::report_level_completed(int level_number, int stars, int total_levels) {
  if (!state_.completed_levels.record(level_number, stars)) {
    engine::log::warnf("[Achievements] report_level_completed: no level %d", level_number);
    return;
  }
  _update_level_cups(total_levels);
}

void AchievementManager::sync_completed_levels(const nlohmann::json& levels_stars, int total_levels) {
  if (levels_stars.is_object()) {
    for (const auto& [key, value] : levels_stars.items()) {
      const auto level = LevelSelection::level_key(key);
      const auto stars = AchievementFile::whole_number(value);
      if (level && stars && *stars > 0) state_.completed_levels.record(*level, static_cast<int>(*stars));
    }
  }
  _update_level_cups(total_levels);
}

void AchievementManager::_update_level_cups(int total_levels) {
  const CompletedLevels& levels = state_.completed_levels;
  const int count = levels.count();
  for (const char* id : {"progress_15", "progress_65", "season_cup"}) _set_progress(id, count);
  _set_progress("season_2_cup", levels.season_2_count());
  if (count >= total_levels && levels.all_three_stars(total_levels)) _set_progress("legend_wobbin", 1);
  _save();
}

double AchievementManager::get_level_completion_percent(int total_levels) const {
  if (total_levels <= 0) return 0.0;
  return static_cast<double>(get_completed_levels_count()) / total_levels * 100.0;
}

// ---------------------------------------------------------------------------------------
// The file, the reconcile and the server

void AchievementManager::_save() {
  save_pending_ = true;
  _write_if_due();
}

bool AchievementManager::_held_by_core_batch() {
  auto* global = singleton<Global>(this, GLOBAL);
  if (!global || !global->saves_batched()) return false;
  if (waits_for_ != engine::ref(global)) {
    waits_for_ = engine::ref(global);
    global->save_batch_ending.connect(this, [this] { _write_if_due(); });
  }
  return true;
}

void AchievementManager::_write_if_due() {
  if (!save_pending_ || batch_depth_ > 0 || _held_by_core_batch()) return;
  save_pending_ = false;
  file_.save(state_);
}

AchievementManager::SaveBatch::~SaveBatch() {
  --manager.batch_depth_;
  manager._write_if_due();
}

void AchievementManager::revoke_tiers() {
  if (AchievementReconcile::revoke_tiers(state_.catalogue)) _save();
}

void AchievementManager::grant_score_coin_cups_silent() {
  AchievementCatalogue& catalogue = state_.catalogue;
  bool unlocked = false;
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    unlocked = AchievementReconcile::_silent_seed(catalogue, "score_milestone", global->player_score);
    unlocked = AchievementReconcile::_silent_seed(catalogue, "legend_score", global->player_score) || unlocked;
  }
  // The older coins file holds the old engine's binary value form, which nothing on this
  // platform ever wrote; like the core state's load, this reads it as absent, so it
  // seeds no coin cup.
  if (unlocked) {
    catalogue._refresh_score_desc();
    _save();
  }
}

void AchievementManager::reconcile_now() {
  revoke_tiers();
  grant_score_coin_cups_silent();
  if (auto* levels = singleton<LevelSelection>(this, LEVELMANAGER_NAME)) {
    AchievementReconcile::merge_level_stars(state_.completed_levels, levels->level_stars());
  }
  if (AchievementReconcile::seed_level_cups(state_.catalogue, state_.completed_levels)) _save();
  state_.catalogue._refresh_score_desc();
}

nlohmann::json AchievementManager::server_achievements() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [id, tiers] : get_earned_cups()) out[id] = tiers;
  return out;
}

void AchievementManager::apply_server_state(const nlohmann::json& server_achievements,
                                            const nlohmann::json& server_cabinet) {
  if (AchievementReconcile::apply_server_state(state_, server_achievements, server_cabinet)) _save();
}

void AchievementManager::reset_achievements() { debug_reset_all(); }

void AchievementManager::debug_reset_all() {
  state_.catalogue.reset();
  state_.completed_levels.clear();
  state_.cabinet.clear();
  // Left pending, the emptied shelf would keep the next account's shelf off this device
  // and then be pushed over it.
  state_.cabinet_push_pending = false;
  if (cabinet_push_timer_) cabinet_push_timer_->stop();
  state_.celebrated_milestones.clear();
  state_.tips_seen.clear();
  state_.near_shown.clear();
  _save();
}

void AchievementManager::mark_milestone_celebrated(const std::string& key) {
  state_.celebrated_milestones.insert(key);
  _save();
}

void AchievementManager::mark_tip_seen(const std::string& key) {
  state_.tips_seen.insert(key);
  _save();
}

void AchievementManager::set_carousel_index(int64_t index) {
  if (index == state_.carousel_index) return;
  state_.carousel_index = index;
  _save();
}

// ---------------------------------------------------------------------------------------
// The trophy shelf

void AchievementManager::set_cabinet_cell(int cell, const std::string& id) {
  if (id.empty()) return clear_cabinet_cell(cell);
  state_.cabinet.place(cell, id);
  _on_cabinet_changed();
}

void AchievementManager::clear_cabinet_cell(int cell) {
  if (state_.cabinet.remove(cell)) _on_cabinet_changed();
}

void AchievementManager::_on_cabinet_changed() {
  state_.cabinet_push_pending = true;
  ++cabinet_serial_;
  _save();
  cabinet_changed.emit();
  // A burst of drags gives one push, after the last.
  _arm_cabinet_push(CABINET_PUSH_DEBOUNCE_SEC);
}

void AchievementManager::_arm_cabinet_push(double seconds) {
  if (!cabinet_push_timer_) return;
  cabinet_push_timer_->stop();
  cabinet_push_timer_->start(seconds);
}

engine::Task<void> AchievementManager::_arm_cabinet_push_next_frame() {
  co_await engine::next_frame();
  _arm_cabinet_push(CABINET_PUSH_BOOT_RETRY_SEC);
}

void AchievementManager::push_cabinet_to_server() {
  auto* api = singleton<Api>(this, API_NAME);
  if (!api) return;
  // Run by the server client, so that its push ends as it began even if this node goes.
  api->start(_await_cabinet_push(engine::ref(this), api->push_player_state(true, false), cabinet_serial_));
}

engine::Task<void> AchievementManager::_await_cabinet_push(engine::Ref<AchievementManager> manager,
                                                           engine::Task<ApiResult> push, uint64_t serial) {
  const ApiResult result = co_await std::move(push);
  if (AchievementManager* self = manager.get()) self->_on_cabinet_push_done(result, serial);
}

void AchievementManager::_on_cabinet_push_done(const ApiResult& result, uint64_t serial) {
  // A push folded into another, or made before the server's state was confirmed, may
  // have carried no shelf or an older one: only this shelf, taken, ends the wait.
  if (Api::is_accepted(result) && result.carried == PushCarried::full) {
    // A newer shelf has its own countdown running.
    if (serial != cabinet_serial_) return;
    state_.cabinet_push_pending = false;
    _save();
    return;
  }
  // Clear only when a later push took the newest shelf meanwhile, or a reset emptied it.
  if (state_.cabinet_push_pending) _arm_cabinet_push(CABINET_PUSH_RETRY_SEC);
}

void AchievementManager::on_app_leaving() {
  if (!state_.cabinet_push_pending || !cabinet_push_timer_ || cabinet_push_timer_->is_stopped()) return;
  cabinet_push_timer_->stop();
  push_cabinet_to_server();
}

}  // namespace wobbin
