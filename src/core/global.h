#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/timer.h"
#include "src/core/counts.h"
#include "src/core/picture_download.h"
#include "src/core/save_config.h"

namespace engine {
class Texture;
class BaseButton;
class ConfigFile;
class Control;
class HSlider;
class TextureButton;
}  // namespace engine

namespace wobbin {

// The player's core state and the owner of the settings file's core sections.
// Created at start-up before the first screen; lives for the whole run.
class Global : public engine::Node {
 public:
  static constexpr int TOOL_MAX_USES = 3;
  static constexpr int LEVELS_PER_SEASON = 50;
  static constexpr std::array<const char*, 2> SEASON_SCENES = {"scenes/LevelSelectScene",
                                                               "scenes/LevelSelect2"};
  static constexpr const char* SAVE_PATH = "save.cfg";
  // Files of earlier versions, only ever deleted here (see load_data).
  static constexpr const char* LEGACY_BEST_PATH = "best_score.save";
  static constexpr const char* COINS_PATH = "coins.save";
  static constexpr const char* LEGACY_TOOL_USES_PATH = "tool_uses.save";
  static constexpr double AUDIO_SAVE_DELAY = 0.3;
  // What a volume in the file that is no volume (NaN, +inf, a text) falls back to.
  static constexpr double DEFAULT_MUSIC_DB = -10.0;
  static constexpr double DEFAULT_SFX_DB = 0.0;
  static constexpr std::array<const char*, 4> TOOL_IDS = {"left", "right", "bomb", "undo"};

  Global();

  std::string player_username = "test";
  int64_t coins = 0;
  int64_t player_score = 0;
  int64_t current_level = 0;
  int64_t rotate_left_uses = TOOL_MAX_USES;
  int64_t rotate_right_uses = TOOL_MAX_USES;
  int64_t bomb_uses = TOOL_MAX_USES;
  int64_t undo_uses = TOOL_MAX_USES;
  double saved_music_volume_db = DEFAULT_MUSIC_DB;
  double saved_sfx_volume_db = DEFAULT_SFX_DB;
  bool server_data_confirmed = false;
  bool local_currency_tools_dirty = false;
  // Raised by every local change of coins or tool uses (memory only), so a push accepted
  // after a later change leaves that change marked unsent.
  uint64_t currency_serial = 0;
  bool hover_enabled = true;

  // Counts read here or handed to the setters are held to 0 .. MAX_COUNT (counts.h).
  void load_data();
  void save_data();

  // While one is alive, save_data only notes the save; the last batch to end sends
  // save_batch_ending, for the other files of the player's state that wait with it, and
  // then writes the file once. One event's coins, tool uses and best score then cost one
  // write, still made before the event's handler returns, and a reward's mark held in
  // another file reaches the disk ahead of the coins it paid.
  class SaveBatch {
   public:
    explicit SaveBatch(Global* global);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    engine::Ref<Global> global_;
  };
  bool saves_batched() const { return save_batch_depth_ > 0; }
  engine::Signal<> save_batch_ending;

  void set_coins(int64_t value, bool mark_dirty = true);
  // Takes the counts by tool id; an absent id keeps its count.
  void set_tool_uses(const nlohmann::json& data, bool mark_dirty = true);
  void set_tool_uses(const std::map<std::string, int64_t>& data, bool mark_dirty = true);
  // A fresh dictionary of the four counts; changing it changes nothing here.
  std::map<std::string, int64_t> tool_uses() const;
  void mark_currency_tools_dirty();

  void reset_progress();
  // Forgets the avatar: the settings section "avatar" and the cached picture.
  void reset_avatar();
  static constexpr const char* AVATAR_CACHE_PATH = "avatar_cache.png";

  // The player's avatar: the picture, or none; kept across starts by its file and address.
  std::shared_ptr<engine::Texture> avatar_texture;
  bool avatar_loading = false;
  // The player's avatar as it now stands (none included).
  engine::Signal<const std::shared_ptr<engine::Texture>&> avatar_updated;
  // Takes the avatar request's answer (ApiResult::dict) and downloads the picture it names.
  engine::Task<void> apply_avatar_response(nlohmann::json result);
  // Another player's avatar by address, cached in memory for the run; none on failure.
  engine::Task<std::shared_ptr<engine::Texture>> fetch_avatar_texture(std::string address);
  // The rules of both avatar downloads; tests shorten the time-out.
  PictureDownload avatar_download;

  void save_audio_settings();
  void flush_audio_settings();
  bool audio_save_pending() const;

  static int season_count();
  static int total_level_slots();
  static int season_of_level(int level);
  static std::string season_scene_path(int season);

  std::string _generate_username() const;

  // What Global tells the services above it; the start-up connects them in the game's
  // order (app/register_singletons.cpp).
  // The progress was reset; emitted before the settings file is rewritten.
  engine::Signal<> progress_reset;
  // The window is closing; emitted before the last save.
  engine::Signal<> app_closing;
  // The player state should go to the server (going to the background, closing).
  engine::Signal<> state_push_wanted;
  // Back from the background, one frame later.
  engine::Signal<> resumed;
  // The live music and effects volumes in dB, or none when no audio service runs.
  std::function<std::optional<std::pair<double, double>>()> live_volumes;
  // Plays the button-press sound; unset, or with no audio service, a toggle is silent.
  std::function<void()> button_press_sound;

  // The run's hold on the settings file, for every service that reads or writes it.
  SaveConfig settings_file() const { return settings_file_; }

  std::string get_dismissed_popup_id() const;
  void set_dismissed_popup_id(const std::string& popup_id);
  bool is_popup_dismissed(const std::string& popup_id) const;

  // Screen helpers shared by every screen.
  // The one back-button slot: a new handler replaces the old one; it is skipped once
  // its owner is gone.
  void register_back_handler(engine::Node* owner, std::function<void()> action);
  void unregister_back_handler();
  bool has_back_handler() const;

  void show_overlay(engine::Control* overlay, std::function<void()> on_close = {}, double duration = 0.25);
  void hide_overlay(engine::Control* overlay, double duration = 0.2);

  void cut_input_below(engine::Control* reference, engine::Control* root);
  void restore_input_recursive(engine::Control* element);
  void disable_background_nodes(const std::vector<engine::Control*>& elements, bool disable);

  void dismiss_panel(engine::Control* panel, std::function<void()> on_finished = {}, double duration = 0.25);

  void add_button_animation(engine::BaseButton* button);
  void add_button_hover_press(engine::BaseButton* button);

  void toggle_sound_button(engine::TextureButton* button, engine::HSlider* slider, double default_value = 65.0);
  void update_sound_icon(engine::TextureButton* button, engine::HSlider* slider);
  void sync_sound_sliders(engine::HSlider* music_slider, engine::HSlider* sfx_slider);

  // Volume sliders run 0..100; 0 is silence (minus infinity decibels).
  static double slider_to_db(double value);
  static double db_to_slider(double volume_db);

  // F9/F10 pretend the app went to the background and came back; F8 opens the debug
  // screen. On in Debug builds only (WOBBIN_DEBUG_BUILD); tests switch them on.
  static void set_debug_keys(bool on);
  static bool debug_keys();

 protected:
  void enter_tree() override;
  void ready() override;
  void input(engine::InputEvent& event) override;
  void app_notice(engine::AppNotice notice) override;

 private:
  void write_audio_settings_to_disk();
  // settings_file_.save, warning once per kind of failure.
  engine::Error save_config(const engine::ConfigFile& cfg);
  int64_t* tool_count(const std::string& id);

  void on_window_input(engine::InputEvent& event);

  // The last step of load_data: the picture of the stored address, from its file.
  void load_avatar_cache(const engine::ConfigFile& cfg);
  struct AvatarDownload;
  // Runs under Global, so a caller that goes while it waits leaves the cache consistent.
  engine::Task<void> run_avatar_download(std::string address, uint64_t generation,
                                         std::shared_ptr<AvatarDownload> download);
  engine::Task<void> download_avatar(std::string address, uint64_t generation);
  engine::Task<void> run_avatar_fetch(std::string address);
  engine::Task<std::shared_ptr<engine::Texture>> await_avatar_fetch(std::string address);

  SaveConfig settings_file_;
  engine::Timer* audio_timer_ = nullptr;
  std::function<void()> back_action_;
  engine::Ref<engine::Node> back_owner_;
  bool back_connected_ = false;
  bool back_connecting_ = false;
  std::set<std::pair<int, int>> save_failures_warned_;  // error code, errno
  int save_batch_depth_ = 0;
  bool save_pending_ = false;

  // The address of avatar_texture, "" when none.
  std::string avatar_url_;
  // Raised by every download of the player's avatar and by reset_avatar: only the download
  // of the current generation may set the picture.
  uint64_t avatar_generation_ = 0;
  std::map<std::string, std::shared_ptr<engine::Texture>> avatar_fetched_;
  std::set<std::string> avatar_fetching_;
  engine::Signal<const std::string&> avatar_fetch_finished_;
};

}  // namespace wobbin
