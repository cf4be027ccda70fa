/*
 * Keeps the player's coins, tool uses, progress and volumes in memory and mirrors them to the
 * settings file. Setters clamp, mark the change as unsent if asked, and end in save_data, which an
 * open SaveBatch holds back until the outermost batch ends. Writers load the file first and
 * replace only their own keys, because several services share it. Volume changes wait on a short
 * timer, and the app's pause and close notices save before they ask for a push to the server.
 */
#include "src/core/global.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"
#include "src/core/counts.h"
#include "src/core/save_config.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::ConfigFile;
using engine::ConfigValue;
using engine::Error;

namespace {

// One switch for the whole process, not per Global; the build type gives its starting value.
bool debug_keys_on = WOBBIN_DEBUG_BUILD;

// A volume runs from minus infinity (silence) to 0 dB (the slider's top); NaN, +inf, a
// text or a boolean in the file is no volume.
double volume_from(const ConfigValue& value, double fallback) {
  double db = 0.0;
  // A whole number such as -10 may be held as an integer, so both number kinds are accepted.
  if (const int64_t* i = value.as_int()) {
    db = static_cast<double>(*i);
  } else if (const double* r = value.as_real()) {
    db = *r;
  } else {
    return fallback;
  }
  // -12.5 and minus infinity pass; 3.0 gives the fallback.
  return db <= 0.0 ? db : fallback;  // false for NaN
}

}  // namespace

void Global::set_debug_keys(bool on) { debug_keys_on = on; }
bool Global::debug_keys() { return debug_keys_on; }

Global::Global() : Node(GLOBAL) {}

void Global::enter_tree() {
  // Closing saves and pushes first; Global quits itself at the end of that.
  tree()->set_auto_accept_quit(false);
}

void Global::ready() {
  // Temporaries of a write that a kill cut short; nothing of this run is writing yet.
  engine::remove_stale_temporaries(engine::UserData::dir());
  load_data();
  // A confirmation from an earlier run may be stale: only this run's pull or a
  // registration may set it.
  server_data_confirmed = false;
  // Until the timer exists, save_audio_settings finds a null pointer and writes at once.
  audio_timer_ = make_child<engine::Timer>("AudioSaveTimer", AUDIO_SAVE_DELAY, true);
  audio_timer_->timeout.connect(this, [this] { write_audio_settings_to_disk(); });
}

void Global::load_data() {
  ConfigFile cfg;
  const bool loaded = settings_file_.load(cfg) == Error::OK;
  if (loaded) {
    player_score = count_from(cfg.get_value("save", "player_score", 0));
    current_level = count_from(cfg.get_value("save", "current_level", 0));
  }
  // An absent key leaves the member as it is; a key that holds no volume sets the default.
  if (auto v = cfg.get_value("audio", "music_volume")) saved_music_volume_db = volume_from(*v, DEFAULT_MUSIC_DB);
  if (auto v = cfg.get_value("audio", "sfx_volume")) saved_sfx_volume_db = volume_from(*v, DEFAULT_SFX_DB);
  coins = count_from(cfg.get_value("shop", "coins", coins));
  for (const char* id : TOOL_IDS) {
    // Not checked for null: tool_count has a branch for each entry of TOOL_IDS. A new id needs one
    // there too.
    int64_t* count = tool_count(id);
    *count = count_from(cfg.get_value("tools", id, *count));
  }
  // "sync"/"server_data_confirmed" is written but never read back: it stays false until
  // this run has pulled the server's state.
  local_currency_tools_dirty = cfg.get_value("sync", "local_currency_tools_dirty", false).to_bool();
  // The single-value files of earlier versions hold the old engine's binary value
  // form; no version that wrote them ran on this platform, so there is nothing to
  // migrate. reset_progress still removes them.
  load_avatar_cache(cfg);
}

void Global::save_data() {
  if (save_batch_depth_ > 0) {
    // Nothing is copied here. The later write reads the members as they stand then, so it carries
    // the last values of the batch.
    save_pending_ = true;
    return;
  }
  ConfigFile cfg;
  // Loaded first so that sections not set below, such as "avatar" and "popup", stay in the file.
  settings_file_.load(cfg);
  cfg.set_value("save", "player_score", player_score);
  cfg.set_value("save", "current_level", current_level);
  cfg.set_value("audio", "music_volume", saved_music_volume_db);
  cfg.set_value("audio", "sfx_volume", saved_sfx_volume_db);
  cfg.set_value("shop", "coins", coins);
  cfg.set_value("tools", "left", rotate_left_uses);
  cfg.set_value("tools", "right", rotate_right_uses);
  cfg.set_value("tools", "bomb", bomb_uses);
  cfg.set_value("tools", "undo", undo_uses);
  cfg.set_value("sync", "server_data_confirmed", server_data_confirmed);
  cfg.set_value("sync", "local_currency_tools_dirty", local_currency_tools_dirty);
  save_config(cfg);
  // The volumes went out with this write, so a waiting audio write has nothing left to do.
  if (audio_timer_ && !audio_timer_->is_stopped()) audio_timer_->stop();
}

Global::SaveBatch::SaveBatch(Global* global) : global_(global) {
  // A null Global makes the batch do nothing.
  if (global) ++global->save_batch_depth_;
}

Global::SaveBatch::~SaveBatch() {
  Global* global = global_.get();
  // Batches nest: with two open, the inner one takes the depth from 2 to 1 and returns, and only
  // the outer one goes on. The reference is empty if Global went first.
  if (!global || --global->save_batch_depth_ > 0) return;
  // The depth is already 0, so a save_data called by a listener writes at once.
  global->save_batch_ending.emit();
  if (std::exchange(global->save_pending_, false)) global->save_data();
}

Error Global::save_config(const ConfigFile& cfg) {
  const Error err = settings_file_.save(cfg);
  if (err == Error::OK) return err;
  // Taken right after the failed save, before another library call can overwrite errno.
  const int cause = errno;
  // Once per kind: a full disk would otherwise warn on every coin.
  if (save_failures_warned_.insert({engine::error_code(err), cause}).second) {
    const char* reason = err == Error::ERR_FILE_NO_PERMISSION
                             ? "the file could not be read, so it is not replaced in this run"
                             : std::strerror(cause);
    engine::log::warnf("[Global] %s could not be saved (%s): %s", SaveConfig::path().c_str(),
                       engine::error_name(err), reason);
  }
  return err;
}

void Global::set_coins(int64_t value, bool mark_dirty) {
  coins = clamp_count(value);
  // Without mark_dirty the value is stored and saved, but does not count as a local change still
  // to be sent.
  if (mark_dirty) {
    local_currency_tools_dirty = true;
    ++currency_serial;
  }
  save_data();
}

int64_t* Global::tool_count(const std::string& id) {
  if (id == "left") return &rotate_left_uses;
  if (id == "right") return &rotate_right_uses;
  if (id == "bomb") return &bomb_uses;
  if (id == "undo") return &undo_uses;
  return nullptr;
}

void Global::set_tool_uses(const nlohmann::json& data, bool mark_dirty) {
  // JSON that is no object changes no count; the mark and the save below still happen.
  if (data.is_object()) {
    for (const char* id : TOOL_IDS) {
      auto it = data.find(id);
      // Without this skip an absent id would take the 0 given to json_int and wipe its count.
      if (it == data.end()) continue;
      *tool_count(id) = clamp_count(engine::json_int(data, id, 0));
    }
  }
  if (mark_dirty) {
    local_currency_tools_dirty = true;
    ++currency_serial;
  }
  save_data();
}

void Global::set_tool_uses(const std::map<std::string, int64_t>& data, bool mark_dirty) {
  // Walking TOOL_IDS and not the map means unknown ids are ignored.
  for (const char* id : TOOL_IDS) {
    if (auto it = data.find(id); it != data.end()) *tool_count(id) = clamp_count(it->second);
  }
  if (mark_dirty) {
    local_currency_tools_dirty = true;
    ++currency_serial;
  }
  save_data();
}

std::map<std::string, int64_t> Global::tool_uses() const {
  return {{"left", rotate_left_uses}, {"right", rotate_right_uses}, {"bomb", bomb_uses}, {"undo", undo_uses}};
}

// For counts changed directly through the public members: adds the mark and the save that the
// setters make themselves.
void Global::mark_currency_tools_dirty() {
  local_currency_tools_dirty = true;
  ++currency_serial;
  save_data();
}

void Global::reset_progress() {
  player_score = 0;
  current_level = 0;
  coins = 0;
  rotate_left_uses = rotate_right_uses = bomb_uses = undo_uses = TOOL_MAX_USES;
  // Listeners already see the cleared members.
  progress_reset.emit();
  ConfigFile cfg;
  // Loading first keeps the volumes and the other sections; the write goes straight to
  // save_config, so an open batch does not delay it.
  settings_file_.load(cfg);
  cfg.set_value("save", "player_score", 0);
  cfg.set_value("save", "current_level", 0);
  cfg.set_value("shop", "coins", 0);
  cfg.set_value("sync", "server_data_confirmed", false);
  cfg.set_value("sync", "local_currency_tools_dirty", false);
  for (const char* id : TOOL_IDS) cfg.set_value("tools", id, TOOL_MAX_USES);
  save_config(cfg);
  for (const char* legacy : {COINS_PATH, LEGACY_TOOL_USES_PATH, LEGACY_BEST_PATH}) {
    engine::remove_file(engine::UserData::path(legacy));
  }
}

void Global::reset_avatar() {
  // A download still running belonged to the player being forgotten: its answer is dropped.
  ++avatar_generation_;
  avatar_texture.reset();
  avatar_url_.clear();
  avatar_loading = false;
  const std::string path = engine::UserData::path(AVATAR_CACHE_PATH);
  if (engine::file_exists(path)) engine::remove_file(path);
  ConfigFile cfg;
  settings_file_.load(cfg);
  cfg.erase_section("avatar");
  save_config(cfg);
  // Sent last, when the members, the picture file and the stored section are all cleared.
  avatar_updated.emit(nullptr);
}

void Global::save_audio_settings() {
  const auto volumes = live_volumes ? live_volumes() : std::nullopt;
  // With no live volumes the saved ones stay untouched.
  if (!volumes) return;
  saved_music_volume_db = volumes->first;
  saved_sfx_volume_db = volumes->second;
  if (!audio_timer_) {
    write_audio_settings_to_disk();
    return;
  }
  // Each change starts the wait anew, so dragging a slider ends in one write and not one per step.
  audio_timer_->start(AUDIO_SAVE_DELAY);
}

void Global::flush_audio_settings() {
  // Stopped first, or the timer would write the same volumes again.
  if (audio_timer_ && !audio_timer_->is_stopped()) audio_timer_->stop();
  write_audio_settings_to_disk();
}

bool Global::audio_save_pending() const { return audio_timer_ && !audio_timer_->is_stopped(); }

void Global::write_audio_settings_to_disk() {
  ConfigFile cfg;
  Error load_err = settings_file_.load(cfg);
  cfg.set_value("audio", "music_volume", saved_music_volume_db);
  cfg.set_value("audio", "sfx_volume", saved_sfx_volume_db);
  Error save_err = save_config(cfg);
  engine::log::infof("[Global] _write_audio_settings_to_disk() → music=%.1f sfx=%.1f → %s",
                     saved_music_volume_db, saved_sfx_volume_db, SaveConfig::path().c_str());
  engine::log::infof("[Global] load_err=%d save_err=%d", engine::error_code(load_err),
                     engine::error_code(save_err));
}

int Global::season_count() { return static_cast<int>(SEASON_SCENES.size()); }

int Global::total_level_slots() { return LEVELS_PER_SEASON * season_count(); }

int Global::season_of_level(int level) {
  // Levels count from 1: 50 gives 49 / 50 + 1 = 1, and 51 gives 2. Level 0 gives 1, and 101 would
  // give 3 but is held to the last season, 2.
  return std::clamp((level - 1) / LEVELS_PER_SEASON + 1, 1, season_count());
}

std::string Global::season_scene_path(int season) {
  // The clamp keeps the index inside the array: season 0 gives the first scene, season 9 the last.
  return SEASON_SCENES[static_cast<size_t>(std::clamp(season, 1, season_count()) - 1)];
}

std::string Global::_generate_username() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local);
  // "u", a number of one or two digits and 14 digits of local time, so 16 or 17 characters.
  return "u" + std::to_string(engine::rng().randi_range(0, 99)) + stamp;
}

std::string Global::get_dismissed_popup_id() const {
  ConfigFile cfg;
  if (settings_file_.load(cfg) != Error::OK) return "";
  std::string id = cfg.get_value("popup", "dismissed_popup_id", "").to_text();
  // Removes one pair of enclosing quotes, so "abc" stored with its quotes compares equal to the
  // bare id. The size check keeps a lone quote from counting as both ends.
  if (id.size() > 1 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
  return id;
}

void Global::set_dismissed_popup_id(const std::string& popup_id) {
  ConfigFile cfg;
  settings_file_.load(cfg);
  if (popup_id.empty()) {
    // With the key gone, get_dismissed_popup_id falls back to "".
    cfg.erase_section_key("popup", "dismissed_popup_id");
  } else {
    cfg.set_value("popup", "dismissed_popup_id", popup_id);
  }
  save_config(cfg);
  engine::log::info("[Global] dismissed_popup_id → \"" + popup_id + "\"");
}

bool Global::is_popup_dismissed(const std::string& popup_id) const {
  // The empty check matters: with nothing stored the getter returns "", which would match an empty
  // id.
  return !popup_id.empty() && get_dismissed_popup_id() == popup_id;
}

void Global::app_notice(engine::AppNotice notice) {
  switch (notice) {
    case engine::AppNotice::CloseRequest:
      // The order counts: listeners may still change state before the save, the push is asked for
      // after it, and quitting comes last because automatic quitting is off.
      app_closing.emit();
      save_data();
      state_push_wanted.emit();
      tree()->quit();
      break;
    case engine::AppNotice::Paused:
      // Saved now because a mobile system may end a background app without further notice.
      save_data();
      state_push_wanted.emit();
      break;
    case engine::AppNotice::Resumed:
      tree()->call_deferred([this] { resumed.emit(); }, this);
      break;
  }
}

void Global::input(engine::InputEvent& event) {
  if (!debug_keys_on) return;
  if (event.is_key_press(engine::Key::F8)) {
    // If the scene cannot be loaded, the current one stays.
    if (auto screen = engine::SceneTemplates::shared().load(SceneSwitch::PATH_TEST)) {
      engine::change_scene(*tree(), *screen);
    }
  } else if (event.is_key_press(engine::Key::F9)) {
    engine::log::info("── شبیه‌سازی رفتن به پس‌زمینه ──");
    // Sent through the tree, so the simulated pause runs the same app_notice path as a real one,
    // save and push included.
    tree()->notify_node(this, engine::AppNotice::Paused);
  } else if (event.is_key_press(engine::Key::F10)) {
    engine::log::info("── شبیه‌سازی برگشت از پس‌زمینه ──");
    tree()->notify_node(this, engine::AppNotice::Resumed);
  }
}

}  // namespace wobbin
