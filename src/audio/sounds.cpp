/*
 * Plays the game's effects and music by catalogue path and keeps the music's level right while it
 * is ducked, crossfaded or muted. `enter_tree()` builds the audio server first, then the fixed set
 * of players, and the play calls do nothing while there is no server. A music request goes through
 * `crossfade_to()` and `start_fade()`; `process()` then moves the fade, and `swap_track()` changes
 * the stream at the bottom. Ducks run on a separate ramp, and `music_level_db()` joins both into
 * the one level the music player gets. Effects take players in turn from a small pool, while the
 * encouragement chimes are coroutines that play notes on a pool of their own.
 */
#include "src/audio/sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/decibels.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "src/audio/sound_catalogue.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

namespace cat = sound_catalogue;
using engine::AudioStreamPlayer;
using engine::SILENCE_DB;

namespace {
// Ramp time is a sum of frame steps; this close to its end it has ended.
constexpr double EPSILON = 1e-9;
// Seconds of pause after a non-looping track ends. `swap_track()` reuses the length for the rise,
// so the restarted track is back at full level 0.6 s after the end.
constexpr double TRACK_END_FADE = 0.3;

// Both ends are raised to the -80 dB floor first, because arithmetic on minus infinity would give
// infinities or NaN. From -inf to -10 at t = 0.5 this gives -80 + 70 * 0.5 = -45.
double lerp_db(double from, double to, double t) {
  const double a = std::max(from, SILENCE_DB), b = std::max(to, SILENCE_DB);
  return a + (b - a) * t;
}
}  // namespace

// A finished or stopped ramp returns `to` untouched, so a target of minus infinity is reached
// exactly and not left at the floor. The same test returns early for a zero length, which keeps
// the division below from running on it.
double Sounds::Ramp::value() const {
  if (!running || elapsed >= length - EPSILON) return to;
  if (from == to) return to;
  return lerp_db(from, to, elapsed / length);
}

// Processing starts off; `update_awake()` turns it on only while a duck or a fade is moving.
Sounds::Sounds(BackendFactory backend_factory)
    : Node("SOUNDAUTOLOAD"), backend_factory_(std::move(backend_factory)) {
  set_process_mode(engine::ProcessMode::Always);
  set_process(false);
}

Sounds::~Sounds() = default;

// Needs `server_`, which it asks for the bus. A bus the server does not know is replaced by
// "Master".
AudioStreamPlayer* Sounds::make_player(const std::string& name, const std::string& bus) {
  auto* p = make_child<AudioStreamPlayer>(name);
  p->set_bus(server_->get_bus_index(bus) >= 0 ? bus : "Master");
  return p;
}

// Null before `enter_tree()` or for an unregistered path. Callers take null as "play nothing", so
// a missing sound is no error.
engine::AudioStreamPtr Sounds::sound(const char* path) const {
  if (!server_ || !server_->library().has(path)) return nullptr;
  return server_->library().get(path);
}

// Entering the tree a second time must not build the players and their connections again, hence
// the early return. The server has to exist before `make_player()`, and `_all_sfx_players` must be
// filled before the saved settings are applied, since those set the level of each player in it.
void Sounds::enter_tree() {
  if (server_) return;
  server_ = make_child<engine::AudioServer>(backend_factory_ ? backend_factory_() : nullptr);
  // The made sounds are registered by path; a later artist's file replaces one there.
  // On a device they are made on a worker now; silent ones (tests) make them when asked.
  cat::register_all(server_->library());
  if (!server_->backend().is_silent()) cat::prepare(server_->mix_rate());
  if (!server_->library().has(cat::RECORD_BREAK)) engine::log::warn("[SOUNDAUTOLOAD] صدای شکستن رکورد پیدا نشد!");

  for (int i = 0; i < ENCOURAGE_POOL_SIZE; ++i) {
    _encourage_players.push_back(make_player("EncouragePlayer" + std::to_string(i + 1), "SFX"));
  }
  _record_player = make_player("RecordPlayer", "SFX");
  _encourage_bg_player = make_player("EncourageBgPlayer", "SFX");
  _encourage_bg_player->set_volume_db(-10.0);
  _bg_player = make_player("BgPlayer", "Music");
  _bg_player->set_volume_db(-10.0);
  _bg_player->finished.connect(this, [this] { on_music_finished(); });
  for (int i = 0; i < SFX_POOL_SIZE; ++i) {
    auto* p = make_player("SfxPlayer" + std::to_string(i + 1), "SFX");
    p->finished.connect(this, [this, i, p] {
      // Only a star slam sets this flag. The exchange clears it as it is read, so one slam causes
      // one pitch reset.
      if (std::exchange(pitch_back_on_end_[i], false)) p->set_pitch_scale(1.0);
    });
    _sfx_players.push_back(p);
  }
  _all_sfx_players = _sfx_players;
  _all_sfx_players.insert(_all_sfx_players.end(), _encourage_players.begin(), _encourage_players.end());
  _all_sfx_players.push_back(_record_player);
  _all_sfx_players.push_back(_encourage_bg_player);
  apply_saved_audio_settings();
}

// ---- volumes ----

double Sounds::music_level_db() const {
  if (music_muted) return SILENCE_DB;
  // While a duck or a restore is active its level replaces `music_volume` as the full level of the
  // fade; the two are not added.
  const double base = duck_active_ ? duck_.value() : music_volume;
  switch (fade_.phase) {
    case FadePhase::None: return base;
    case FadePhase::In:
      // Position 0 is -80 dB and 1 is the base: with a base of -10, position 0.5 gives -45. At 1
      // the base is returned as it is, so a base of minus infinity stays that.
      return fade_.pos >= 1.0 ? base : SILENCE_DB + (std::max(base, SILENCE_DB) - SILENCE_DB) * fade_.pos;
    case FadePhase::Out:
      // The cap stops a rising base from lifting the outgoing track. If a restore moves the base
      // from -30 to -10 at position 0.5, the formula alone would jump from -55 to -45.
      return std::min(fade_.out_cap, SILENCE_DB + (std::max(base, SILENCE_DB) - SILENCE_DB) * fade_.pos);
  }
  return base;
}

void Sounds::apply_music_level() {
  if (_bg_player) _bg_player->set_volume_db(music_level_db());
}

void Sounds::set_all_sfx_levels(double db) {
  for (auto* p : _all_sfx_players) p->set_volume_db(db);
}

void Sounds::set_music_volume(double volume_db) {
  if (std::isnan(volume_db)) return;
  music_volume = volume_db;
  if (duck_active_) {
    // The slider wins: the duck's ramp ends and the music stands at the new level.
    duck_ = Ramp{volume_db, volume_db, 0.0, 0.0, false};
    // While still ducked the flag stays set, so a later `restore_music()` starts from this new
    // level. A restore under way has nothing left to do and ends here.
    if (!_is_ducked) duck_active_ = false;
  }
  if (!music_muted) apply_music_level();
  update_awake();
}

void Sounds::set_sfx_volume(double volume_db) {
  if (std::isnan(volume_db)) return;
  sfx_volume = volume_db;
  if (!sfx_muted) set_all_sfx_levels(volume_db);
}

double Sounds::get_sfx_volume_db() const { return sfx_muted ? SILENCE_DB : sfx_volume; }

void Sounds::apply_saved_audio_settings() {
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    music_volume = global->saved_music_volume_db;
    sfx_volume = global->saved_sfx_volume_db;
  }
  if (duck_active_ && !_is_ducked) duck_active_ = false;  // a restore under way lands on the new level
  apply_music_level();
  // While muted the players still get the real level here; silencing them is left to the bus mute
  // that follows.
  set_all_sfx_levels(sfx_volume);
  if (server_) server_->set_bus_mute(server_->get_bus_index("SFX"), sfx_muted);
  update_awake();
}

// Muting only changes what `music_level_db()` returns. A crossfade under way goes on and swaps its
// track in silence.
void Sounds::toggle_music() {
  if (!music_muted) {
    _music_volume_before_mute = music_volume;
    music_muted = true;
  } else {
    music_muted = false;
    music_volume = _music_volume_before_mute;
  }
  apply_music_level();
}

void Sounds::toggle_sfx() {
  if (!sfx_muted) {
    _sfx_volume_before_mute = sfx_volume;
    sfx_muted = true;
    set_all_sfx_levels(SILENCE_DB);
  } else {
    sfx_muted = false;
    sfx_volume = _sfx_volume_before_mute;
    set_all_sfx_levels(sfx_volume);
  }
  if (server_) server_->set_bus_mute(server_->get_bus_index("SFX"), sfx_muted);
}

// ---- music ----

void Sounds::start_fade(FadePhase phase, double to, double duration) {
  // Read before any field of `fade_` changes, because the level depends on them. It becomes the
  // ceiling of a fade-out.
  const double level = music_level_db();
  fade_.phase = phase;
  // Starts from the position reached so far, so turning a fade around makes no jump: one stopped
  // at 0.4 rises from 0.4.
  fade_.from = fade_.pos;
  fade_.to = to;
  fade_.length = std::max(duration, 0.0);
  fade_.elapsed = 0.0;
  fade_.out_cap = level;
  // A zero length is settled here and never reaches the division in `process()`. A fade-out swaps
  // the track at once, a fade-in is simply finished.
  if (fade_.length <= 0.0) {
    fade_.pos = to;
    if (phase == FadePhase::Out) {
      swap_track();
      return;
    }
    fade_.phase = FadePhase::None;
  }
  apply_music_level();
  update_awake();
}

void Sounds::swap_track() {
  // The new track starts from its beginning at -80 dB and rises over the same length.
  const double length = fade_.length;
  engine::AudioStreamPtr next = std::move(fade_.next);
  fade_.next.reset();
  fade_.pos = 0.0;
  // With no next stream the current one stays in the player and is started again from its
  // beginning.
  if (next) {
    _bg_player->set_stream(next);
    _bg_player->set_loop(fade_.next_loops);
  }
  fade_.phase = FadePhase::In;
  fade_.from = 0.0;
  fade_.to = 1.0;
  fade_.length = length;
  fade_.elapsed = 0.0;
  // The level drops before `play()`, so the start of the new track is not heard at an older,
  // louder level.
  apply_music_level();
  _bg_player->play(0.0);
  if (length <= 0.0) {
    fade_.pos = 1.0;
    fade_.phase = FadePhase::None;
    apply_music_level();
  }
  update_awake();
}

void Sounds::crossfade_to(engine::AudioStreamPtr new_stream, double duration, bool loop) {
  if (!new_stream || !_bg_player) return;
  // Compared with the latest target: the track a fade-out under way leads to, else the one playing.
  const bool swapping = fade_.phase == FadePhase::Out;
  const engine::AudioStreamPtr latest = swapping ? fade_.next : _bg_player->stream();
  // Asking again for the music already playing or already on its way changes nothing, so its fade
  // is not restarted. A track that has stopped does not count as playing and may be requested
  // anew.
  if (latest == new_stream && (swapping || _bg_player->playing())) return;

  if (!_bg_player->stream()) {
    // The first music of the run starts at once at the music level.
    _bg_player->set_stream(std::move(new_stream));
    _bg_player->set_loop(loop);
    fade_ = Fade{};
    apply_music_level();
    _bg_player->play(0.0);
    return;
  }
  if (swapping && new_stream == _bg_player->stream() && _bg_player->playing()) {
    // Back to the track still fading out: the swap is cancelled and it rises again.
    fade_.next.reset();
    start_fade(FadePhase::In, 1.0, duration);
    return;
  }
  // If a fade-out to another track is under way, only its target is replaced: the fade goes on
  // down from its present position over the new duration, and the earlier target is never heard.
  fade_.next = std::move(new_stream);
  fade_.next_loops = loop;
  start_fade(FadePhase::Out, 0.0, duration);
}

void Sounds::play_menu_music(double duration) {
  if (auto s = sound(cat::MENU_MUSIC)) crossfade_to(std::move(s), duration, cat::is_loop(cat::MENU_MUSIC));
}

void Sounds::play_game_music(double duration) {
  if (auto s = sound(cat::GAME_MUSIC)) crossfade_to(std::move(s), duration, cat::is_loop(cat::GAME_MUSIC));
}

void Sounds::on_music_finished() {
  // A swap under way puts its own track in.
  if (fade_.phase == FadePhase::Out) return;
  // The track has ended, so the fade down is a pause; then it starts over and rises.
  fade_.next = _bg_player->stream();
  // Copied from the player because `swap_track()` writes this flag back; otherwise one left over
  // from an earlier swap would be applied.
  fade_.next_loops = _bg_player->loop();
  start_fade(FadePhase::Out, 0.0, TRACK_END_FADE);
}

void Sounds::duck_music(double target_db, double duration) {
  // A duck asked for while muted is dropped, not remembered, so the matching `restore_music()`
  // finds `_is_ducked` false and does nothing either.
  if (music_muted || !_bg_player || std::isnan(target_db)) return;
  const double from = duck_active_ ? duck_.value() : music_volume;
  // A duck never raises the music: one already below the target stays where it is.
  const double to = std::min(target_db, music_volume);
  _is_ducked = true;
  duck_active_ = true;
  // Ducking again during a duck or a restore continues from the level reached. With a duration of
  // 0 the ramp is not running, and `value()` gives the target at once.
  duck_ = Ramp{from, to, std::max(duration, 0.0), 0.0, duration > 0.0};
  apply_music_level();
  update_awake();
}

void Sounds::restore_music(double duration) {
  if (!_is_ducked) return;
  _is_ducked = false;
  duck_ = Ramp{duck_.value(), music_volume, std::max(duration, 0.0), 0.0, duration > 0.0};
  // Otherwise `duck_active_` stays true until `process()` ends the ramp; clearing it now would
  // jump straight to `music_volume`.
  if (!duck_.running) duck_active_ = false;
  apply_music_level();
  update_awake();
}

// Must follow a change that starts a duck or a fade: `process()` is off at rest, so without this
// call the new ramp would stand still. The keep-awake handle is taken once and released when both
// are at rest.
void Sounds::update_awake() {
  const bool moving = duck_.running || fade_.phase != FadePhase::None;
  set_process(moving);
  if (!moving) {
    awake_.release();
  } else if (!awake_.held() && tree()) {
    awake_ = tree()->keep_awake();
  }
}

void Sounds::process(double delta) {
  // The duck advances before the fade because the fade-out cap below reads a level that includes
  // it.
  if (duck_.running) {
    duck_.elapsed += delta;
    if (duck_.elapsed >= duck_.length - EPSILON) {
      duck_.running = false;
      // The end of a duck holds its level, while the end of a restore hands the base back to
      // `music_volume`.
      if (!_is_ducked) duck_active_ = false;
    }
  }
  if (fade_.phase != FadePhase::None) {
    fade_.elapsed += delta;
    const bool done = fade_.elapsed >= fade_.length - EPSILON;
    fade_.pos = done ? fade_.to : fade_.from + (fade_.to - fade_.from) * (fade_.elapsed / fade_.length);
    if (fade_.phase == FadePhase::Out) {
      // Lowers the ceiling to the level reached in this step. A mute during the fade-out pulls it
      // down to -80, so the outgoing track stays down after an unmute too.
      fade_.out_cap = std::min(fade_.out_cap, music_level_db());
      // `swap_track()` sets up the fade-in itself, so the step ends here and the new fade first
      // advances on the next one.
      if (done) {
        apply_music_level();
        swap_track();
        update_awake();
        return;
      }
    } else if (done) {
      fade_.phase = FadePhase::None;
    }
  }
  apply_music_level();
  update_awake();
}

// ---- effects ----

AudioStreamPlayer* Sounds::_play_sfx_on_pool(const char* path, double pitch, double offset_db) {
  auto stream = sound(path);
  if (!stream || sfx_muted || _sfx_players.empty()) return nullptr;
  // The players are taken in turn, busy or not: a fifth effect started while four still sound cuts
  // off the oldest.
  const int i = _sfx_index;
  _sfx_index = (_sfx_index + 1) % static_cast<int>(_sfx_players.size());
  AudioStreamPlayer* p = _sfx_players[i];
  // Drops the mark of a star slam that this sound cuts off, so that the pitch reset belongs to the
  // slam alone.
  pitch_back_on_end_[i] = false;
  p->set_stream(std::move(stream));
  p->set_volume_db(sfx_volume + offset_db);
  p->set_pitch_scale(pitch);
  p->play(0.0);
  return p;
}

void Sounds::_play_sfx(const char* path, double pitch, double offset_db) { _play_sfx_on_pool(path, pitch, offset_db); }

void Sounds::_play_sfx_varied(const char* path, double jitter, double base_pitch, double offset_db) {
  // Tested before the draw, so a sound that will not play takes no number from `engine::rng()`.
  if (sfx_muted || !sound(path)) return;
  _play_sfx(path, base_pitch + engine::rng().randf_range(-jitter, jitter), offset_db);
}

void Sounds::play_menu_open_sound() { _play_sfx(cat::MENU_OPEN); }
void Sounds::play_menu_close_sound() { _play_sfx(cat::MENU_CLOSE); }
void Sounds::play_button_press_sound() { _play_sfx(cat::BUTTON_PRESS); }
// Pickup, drop and return share one sample and differ in pitch and level: pickup plays at 1.51 to
// 1.59 and 9 dB down, return at 0.75 to 0.81 and 6 dB down.
void Sounds::play_pickup_sound() { _play_sfx_varied(cat::DROP, 0.04, 1.55, -9.0); }
void Sounds::play_drop_sound() { _play_sfx_varied(cat::DROP, 0.06, 1.0, 0.0); }
void Sounds::play_piece_return_sound() { _play_sfx_varied(cat::DROP, 0.03, 0.78, -6.0); }
void Sounds::play_clean_sound() { _play_sfx_varied(cat::CLEAN, 0.04); }
void Sounds::play_wrong_sound() { _play_sfx(cat::WRONG); }
void Sounds::play_rotate_sound() { _play_sfx_varied(cat::ROTATE, 0.04); }
void Sounds::play_bomb_sound() { _play_sfx(cat::BOMB); }
void Sounds::play_oneshot_xy_sound() { _play_sfx(cat::ONESHOT_XY); }
void Sounds::play_gameover_sound() { _play_sfx(cat::GAME_OVER); }
void Sounds::play_win_sound() { _play_sfx(cat::WIN); }
void Sounds::play_cost_coin_sound() { _play_sfx(cat::COST_COIN); }
void Sounds::play_minus_plus_sound() { _play_sfx(cat::MINUS_PLUS); }
void Sounds::play_achievement_sound() { _play_sfx(cat::ACHIEVEMENT); }
void Sounds::play_achievement_big_sound() { _play_sfx(cat::ACHIEVEMENT_BIG); }
void Sounds::play_legend_fanfare_sound() { _play_sfx(cat::LEGEND_FANFARE); }
void Sounds::play_cup_place_sound() { _play_sfx(cat::CUP_PLACE); }
void Sounds::play_carousel_swish_sound() { _play_sfx(cat::CAROUSEL_SWISH); }
void Sounds::play_confetti_pop_sound() { _play_sfx(cat::CONFETTI_POP); }
void Sounds::play_bubble_next() { _play_sfx(cat::BUBBLE_NEXT); }
void Sounds::play_bubble_previous() { _play_sfx(cat::BUBBLE_PREVIOUS); }

void Sounds::play_star_slam_sound(int star_index) {
  if (_play_sfx_on_pool(cat::STAR_SLAM, 1.0 + 0.12 * star_index, 0.0)) {
    // The pool index has already moved on, so the player just used is one behind it, wrapping from
    // 0 to 3. The mark must come after the play call, which clears it.
    pitch_back_on_end_[(_sfx_index + SFX_POOL_SIZE - 1) % SFX_POOL_SIZE] = true;
  }
}

void Sounds::play_encouragement_bg_sound() {
  auto stream = sound(cat::ENCOURAGE_BG);
  if (sfx_muted || !stream || !_encourage_bg_player) return;
  if (_encourage_bg_player->playing()) _encourage_bg_player->stop();
  _encourage_bg_player->set_stream(std::move(stream));
  // Kept 10 dB below the other effects. The offset is set on each play because
  // `set_all_sfx_levels()` writes the same level to every player.
  _encourage_bg_player->set_volume_db(sfx_volume - 10.0);
  _encourage_bg_player->play(0.0);
}

// Has its own player, so a burst of pool effects cannot cut it off; a second record restarts it.
void Sounds::play_record_break() {
  auto stream = sound(cat::RECORD_BREAK);
  if (sfx_muted || !stream || !_record_player) return;
  _record_player->set_pitch_scale(1.0);
  _record_player->set_volume_db(sfx_volume);
  _record_player->set_stream(std::move(stream));
  _record_player->play(0.0);
}

// ---- the encouragement voice ----

void Sounds::_play_note(double pitch, double offset_db) {
  // Makes no mute test of its own; the coroutines that call it decide that.
  auto stream = sound(cat::ENCOURAGE_NOTE);
  if (!stream || _encourage_players.empty()) return;
  AudioStreamPlayer* p = _encourage_players[_encourage_index];
  _encourage_index = (_encourage_index + 1) % static_cast<int>(_encourage_players.size());
  p->set_stream(std::move(stream));
  p->set_pitch_scale(pitch);
  p->set_volume_db(sfx_volume + offset_db);
  p->play(0.0);
}

// The vectors are taken by value so that they live in the coroutine's frame; a reference to the
// caller's vector could dangle after the first wait.
engine::Task<void> Sounds::_play_encourage_pattern(std::vector<double> pitches, double gap, std::vector<double> offsets) {
  // The mute is tested once: a pattern under way plays to its end.
  if (sfx_muted || !sound(cat::ENCOURAGE_NOTE)) co_return;
  for (size_t i = 0; i < pitches.size(); ++i) {
    _play_note(pitches[i], i < offsets.size() ? offsets[i] : 0.0);
    // No wait follows the last note, so a caller's next note is timed from that one.
    if (i + 1 < pitches.size()) co_await engine::wait_seconds(gap);
  }
}

engine::Task<void> Sounds::_rainbow() {
  if (sfx_muted || !sound(cat::ENCOURAGE_NOTE)) co_return;
  std::vector<double> pitches{1.4, 1.7};
  co_await _play_encourage_pattern(std::move(pitches), 0.06);
  // Time has passed during the pattern, so the mute is tested again before the closing note, which
  // comes about 0.11 s after the first.
  if (sfx_muted) co_return;
  co_await engine::wait_seconds(0.05);
  _play_note(1.9, -3.0);
}

engine::Task<void> Sounds::_combo_lines() {
  if (sfx_muted || !sound(cat::ENCOURAGE_NOTE)) co_return;
  std::vector<double> pitches{1.0, 1.25, 1.5};
  co_await _play_encourage_pattern(std::move(pitches), 0.08);
  if (sfx_muted) co_return;
  // The pattern returns right after its third note, so this low note sounds together with it, 2 dB
  // louder.
  _play_note(0.8, 2.0);
}

void Sounds::play_encourage_line(int lines_cleared) {
  if (lines_cleared <= 1) {
    start(_play_encourage_pattern({1.0}));
  } else {
    start(_play_encourage_pattern({1.0, 1.15}, 0.08));
  }
}

// Higher tiers add notes and shorten the gap: tier 4 spreads four notes over 0.21 s, tier 5 five
// notes over 0.24 s.
void Sounds::play_encourage_combo(int combo_tier) {
  switch (combo_tier) {
    case 2: start(_play_encourage_pattern({1.0, 1.15}, 0.08)); break;
    case 3: start(_play_encourage_pattern({1.0, 1.15, 1.3}, 0.08)); break;
    case 4: start(_play_encourage_pattern({1.0, 1.2, 1.4, 1.6}, 0.07)); break;
    default: start(_play_encourage_pattern({1.0, 1.2, 1.4, 1.6, 1.8}, 0.06)); break;
  }
}

void Sounds::play_encourage_rainbow() { start(_rainbow()); }
void Sounds::play_encourage_combo_lines() { start(_combo_lines()); }

}  // namespace wobbin
