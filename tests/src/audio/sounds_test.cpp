// The audio service on the recording backend and the manual clock: music crossfades,
// ducking and restoring, the volumes and mutes, the effect pools and the chimes.
#include "src/audio/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/frame_pacer.h"
#include "engine/render/renderer.h"
#include "src/audio/sound_catalogue.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/game_harness.h"

namespace wobbin {
namespace {

namespace cat = sound_catalogue;
using engine::AudioRecord;
// Drives the audio service step by step and checks it from two sides: the live state of its
// players, and the records the backend keeps of each start and stop with time, pitch and gain. The
// fixture builds the scene tree with its two singletons, and a typical test calls the service,
// advances the clock and then compares. One test builds a tree of its own per case, and the
// idle-screen test moves time through a frame pacer instead. The chime table further down feeds
// both the plain and the idle-screen timing tests.
constexpr double NEG_INF = -std::numeric_limits<double>::infinity();

// Each test gets a new instance, so volumes, pool positions and records never carry over between
// tests, only between the cases looped inside one.
class SoundsTest : public ::testing::Test {
 protected:
  // The closing step of zero seconds lets the tree process the new singletons while the clock
  // stays at 0, so times in the records count from the start of the test body.
  SoundsTest() {
    global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
    sounds = tree.add_singleton(std::make_unique<Sounds>([this] {
                                  auto b = std::make_unique<engine::RecordingBackend>(engine::test::TEST_RATE);
                                  rec = b.get();
                                  return b;
                                }),
                                SOUNDAUTOLOAD_NAME);
    tree.step(0.0);
  }

  std::vector<AudioRecord> plays(const char* path) const { return rec->plays(path); }
  // This is the level of the player itself, with fades, ducks and mutes in it; the music_volume
  // field is the setting behind it, and the two differ during a duck.
  double level() const { return sounds->music_player()->volume_db(); }
  // Moves the clock in small frames, so a timed step lands within a millisecond.
  void run(double seconds) { tree.advance(seconds, 0.001); }

  // Members are destroyed in reverse order, so the tree and its singletons are gone before the
  // data folder is.
  test::DataFolder data;
  engine::SceneTree tree{engine::SceneTree::ClockKind::Manual};
  Global* global = nullptr;
  Sounds* sounds = nullptr;
  // Not owned: the factory in the constructor sets it while handing the backend over to the
  // service.
  engine::RecordingBackend* rec = nullptr;
};

TEST_F(SoundsTest, CrossfadeTimeline) {
  sounds->play_menu_music();
  ASSERT_EQ(plays(cat::MENU_MUSIC).size(), 1u);
  EXPECT_TRUE(plays(cat::MENU_MUSIC)[0].loop);  // the made music joins by itself
  EXPECT_DOUBLE_EQ(level(), -10.0);             // the first music starts at once, no fade

  run(1.0);
  sounds->play_game_music(0.5);
  struct Point {
    double at;  // after the call
    double db;
    const char* track;
  };
  // The fade is linear in decibels, 0.5 s down from -10 to -80 and 0.5 s up again, so 0.25 s gives
  // -10 - 70 * 0.5 = -45. The stream changes at the bottom, between the second and third points.
  const Point timeline[] = {{0.25, -45.0, cat::MENU_MUSIC}, {0.499, -79.93, cat::MENU_MUSIC},
                            {0.75, -45.0, cat::GAME_MUSIC}, {1.0, -10.0, cat::GAME_MUSIC},
                            {2.0, -10.0, cat::GAME_MUSIC}};
  double t = 0.0;
  for (const Point& p : timeline) {
    // Points are measured from the call, so only the difference to the previous one is run; they
    // have to stay in ascending order.
    run(p.at - t);
    t = p.at;
    EXPECT_NEAR(level(), p.db, 0.2) << p.at;
    EXPECT_EQ(sounds->music_player()->stream()->name(), p.track) << p.at;
  }
  ASSERT_EQ(plays(cat::GAME_MUSIC).size(), 1u);
  // The call came at 1.0 s and the fade-out takes 0.5 s, so the new track starts at 1.5 s, still
  // at the -80 floor.
  EXPECT_NEAR(plays(cat::GAME_MUSIC)[0].time, 1.5, 0.002);
  EXPECT_NEAR(plays(cat::GAME_MUSIC)[0].gain_db, -80.0, 1e-6);
  EXPECT_FALSE(sounds->is_crossfading());
}

TEST_F(SoundsTest, CrossfadeToThePlayingTrackDoesNothing) {
  sounds->play_menu_music();
  run(0.5);
  // Counting records of every kind catches a stop or a restart, not just an extra play.
  const size_t records = rec->records().size();
  sounds->play_menu_music();
  run(1.0);
  EXPECT_EQ(rec->records().size(), records);
  EXPECT_DOUBLE_EQ(level(), -10.0);
}

TEST_F(SoundsTest, MenuGameMenuInsideOneFadeOutEndsOnTheMenuTrack) {
  struct Case {
    const char* name;
    double second_call_at;  // after the game call
  };
  for (const Case c : {Case{"early", 0.1}, Case{"late", 0.45}}) {
    SCOPED_TRACE(c.name);
    SoundsTest::TearDown();
    // A tree per case keeps the first case's playback out of the second. It holds no Global, so
    // this path of the service must work without one.
    engine::SceneTree t2;
    auto* s = t2.add_singleton(std::make_unique<Sounds>([] { return std::make_unique<engine::RecordingBackend>(8000); }),
                               SOUNDAUTOLOAD_NAME);
    t2.step(0.0);
    s->play_menu_music();
    t2.advance(1.0, 0.001);
    s->play_game_music();
    t2.advance(c.second_call_at, 0.001);
    s->play_menu_music();
    // Two seconds outlast any swap still pending from the game call, so a late change to the game
    // track would show here.
    t2.advance(2.0, 0.001);
    EXPECT_EQ(s->music_player()->stream()->name(), cat::MENU_MUSIC);
    EXPECT_TRUE(s->music_player()->playing());
    EXPECT_DOUBLE_EQ(s->music_player()->volume_db(), -10.0);
    EXPECT_FALSE(s->is_crossfading());
  }
}

TEST_F(SoundsTest, AFollowingCrossfadeToAThirdTrackCancelsTheOlderSwap) {
  auto a = engine::test::sine_stream(5.0, "res://a.wav");
  auto b = engine::test::sine_stream(5.0, "res://b.wav");
  sounds->play_menu_music();
  run(1.0);
  sounds->crossfade_to(a, 0.5);
  // The first swap was due 0.5 s after its call. The second call comes at 0.2 s, so stream a must
  // never start, even briefly.
  run(0.2);
  sounds->crossfade_to(b, 0.5);
  run(2.0);
  EXPECT_TRUE(rec->plays("res://a.wav").empty());
  ASSERT_EQ(rec->plays("res://b.wav").size(), 1u);
  EXPECT_EQ(sounds->music_player()->stream(), b);
  EXPECT_DOUBLE_EQ(level(), -10.0);
}

TEST_F(SoundsTest, DucksAndRestores) {
  sounds->play_menu_music();
  // The meaning of arg depends on the step: a target in dB for a duck or a slider, a duration in
  // seconds for a restore, and unused for a plain run.
  struct Step {
    const char* what;
    double arg;
    double then_run;
    double level;         // heard
    double music_volume;  // what sliders show and saves keep
  };
  struct Case {
    const char* name;
    double start_db;
    std::vector<Step> steps;
  };
  // In the first case the duck from -10 to -30 over 0.3 s is at -20 halfway. The second duck goes
  // on to -40, and the 0.5 s restore passes -25 halfway back to -10. In the slider case 0.1 s is a
  // third of the way, -10 - 20 / 3 = -16.67.
  const Case cases[] = {
      {"two ducks and one restore",
       -10.0,
       {{"duck", -30, 0.15, -20, -10}, {"run", 0, 0.15, -30, -10}, {"duck", -40, 0.3, -40, -10},
        {"restore", 0.5, 0.25, -25, -10}, {"run", 0, 0.25, -10, -10}}},
      {"a duck never raises the music", -36.0, {{"duck", -30, 0.3, -36, -36}, {"restore", 0.5, 0.5, -36, -36}}},
      {"a duck at -inf stays -inf", NEG_INF, {{"duck", -30, 0.15, NEG_INF, NEG_INF}, {"run", 0, 0.3, NEG_INF, NEG_INF},
                                              {"restore", 0.5, 0.6, NEG_INF, NEG_INF}}},
      {"a slider moved during a duck wins over the restore",
       -10.0,
       {{"duck", -30, 0.1, -16.67, -10}, {"slider", -20, 0.0, -20, -20}, {"restore", 0.5, 0.6, -20, -20}}},
      {"restore without a duck", -10.0, {{"restore", 0.5, 0.5, -10, -10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one service, so a duck left by the previous case is lifted at once before
    // the new start level is set.
    sounds->restore_music(0.0);
    sounds->set_music_volume(c.start_db);
    for (const Step& s : c.steps) {
      // Copied into a std::string so that the comparisons below look at the text and not at
      // pointers.
      const std::string w = s.what;
      if (w == "duck") sounds->duck_music(s.arg, 0.3);
      if (w == "restore") sounds->restore_music(s.arg);
      if (w == "slider") sounds->set_music_volume(s.arg);
      double max_seen = level();
      // The small margin stops the summed 0.001 steps from rounding just under the end and running
      // one step too many.
      for (double t = 0; t < s.then_run - 1e-9; t += 0.001) {
        tree.step(0.001);
        // Interpolating from minus infinity can give NaN, so the level is checked after each step
        // and not only at the end.
        EXPECT_FALSE(std::isnan(level()));
        if (w == "duck") max_seen = std::max(max_seen, level());
      }
      if (std::isinf(s.level)) {
        EXPECT_EQ(level(), NEG_INF) << w;
      } else {
        EXPECT_NEAR(level(), s.level, 0.05) << w;
      }
      // Ducks and restores must leave the setting alone; only the slider step changes it.
      EXPECT_EQ(sounds->music_volume, s.music_volume) << w;
      if (w == "duck" && std::isfinite(c.start_db)) {
        EXPECT_LE(max_seen, c.start_db + 1e-9);
      }
    }
  }
}

TEST_F(SoundsTest, ARestoreDuringAFadeOutNeverLiftsTheOutgoingTrack) {
  sounds->play_menu_music();
  run(1.0);
  sounds->duck_music();  // the game-over panel
  run(0.3);
  sounds->play_game_music(0.5);
  run(0.1);
  sounds->restore_music(0.2);  // a way out of the panel restores, then crossfades
  double last = level();
  // The fade-out has 0.4 s left here, so 390 steps of 1 ms stay just inside it. The break covers
  // an earlier swap, after which a rising level is right. The 0.2 s restore would end within this
  // window, so a restore that took over the player would show as a rise.
  for (int i = 0; i < 390; ++i) {
    tree.step(0.001);
    if (sounds->music_player()->stream()->name() != cat::MENU_MUSIC) break;
    EXPECT_LE(level(), last + 1e-9);
    last = level();
  }
  run(1.0);
  EXPECT_EQ(sounds->music_player()->stream()->name(), cat::GAME_MUSIC);
  EXPECT_DOUBLE_EQ(level(), -10.0);
  EXPECT_FALSE(sounds->is_ducked());
}

TEST_F(SoundsTest, LeavingALostLevelForTheMenuSavesThePreDuckLevel) {
  // Global asks this callback for the volumes to save, and it hands over the settings, not the
  // level heard at that moment.
  global->live_volumes = [this]() -> std::optional<std::pair<double, double>> {
    return std::pair{sounds->music_volume, sounds->sfx_volume};
  };
  sounds->set_music_volume(-6.0);
  sounds->play_game_music();
  sounds->duck_music();
  run(0.3);
  global->save_audio_settings();  // a slider sync on the lost panel
  EXPECT_DOUBLE_EQ(global->saved_music_volume_db, -6.0);
  sounds->restore_music(0.5);  // the way out
  sounds->play_menu_music();
  run(0.2);
  global->save_audio_settings();  // the main menu's first slider sync, mid-ramp
  // Only 0.2 s into the 0.5 s restore, with a crossfade running as well, the heard level is still
  // moving, yet the saved value must be the full -6.
  EXPECT_DOUBLE_EQ(global->saved_music_volume_db, -6.0);
  run(2.0);
  EXPECT_DOUBLE_EQ(level(), -6.0);
}

// The 1 s track ends, the service fades out for 0.3 s, starts it again at 1.3 s and fades in for
// 0.3 s. The checks at 1.15 s and 1.45 s therefore both meet -45, the middle of each ramp, and by
// 1.65 s the level is back at -10.
TEST_F(SoundsTest, TheEndOfTrackLoopOnANonLoopingTrack) {
  auto track = engine::test::sine_stream(1.0, "res://short_track.wav");
  sounds->crossfade_to(track, 0.5);
  ASSERT_EQ(rec->plays("res://short_track.wav").size(), 1u);
  EXPECT_FALSE(rec->plays("res://short_track.wav")[0].loop);
  run(1.0 + 0.15);
  EXPECT_NEAR(level(), -45.0, 0.5);  // the pause: fading out a track that has ended
  EXPECT_EQ(rec->plays("res://short_track.wav").size(), 1u);
  run(0.15 + 0.15);
  ASSERT_EQ(rec->plays("res://short_track.wav").size(), 2u);
  EXPECT_NEAR(rec->plays("res://short_track.wav")[1].time, 1.3, 0.003);
  EXPECT_NEAR(level(), -45.0, 0.5);
  run(0.2);
  EXPECT_DOUBLE_EQ(level(), -10.0);
}

TEST_F(SoundsTest, VolumesAndMutes) {
  EXPECT_EQ(sounds->all_sfx_players().size(), 12u);
  sounds->set_sfx_volume(-4.0);
  for (auto* p : sounds->all_sfx_players()) EXPECT_DOUBLE_EQ(p->volume_db(), -4.0);
  EXPECT_DOUBLE_EQ(sounds->get_sfx_volume_db(), -4.0);

  sounds->toggle_sfx();
  // A mute acts twice, on the players' levels and on the bus, and both are checked because either
  // alone would silence the sound.
  for (auto* p : sounds->all_sfx_players()) EXPECT_DOUBLE_EQ(p->volume_db(), -80.0);
  EXPECT_TRUE(sounds->audio_server()->is_bus_mute(sounds->audio_server()->get_bus_index("SFX")));
  EXPECT_DOUBLE_EQ(sounds->get_sfx_volume_db(), -80.0);
  rec->clear();
  using Op = void (Sounds::*)();
  const Op ops[] = {&Sounds::play_menu_open_sound, &Sounds::play_drop_sound, &Sounds::play_pickup_sound,
                    &Sounds::play_record_break, &Sounds::play_encouragement_bg_sound, &Sounds::play_encourage_rainbow};
  for (Op op : ops) (sounds->*op)();
  sounds->play_encourage_combo(5);
  sounds->play_star_slam_sound(2);
  // Time has to pass so that later notes of a chime, or a delayed sound, would also show up.
  run(1.0);
  EXPECT_TRUE(rec->plays().empty());

  sounds->toggle_sfx();
  // Returning to -4 shows that the mute's -80 never replaced the stored volume.
  for (auto* p : sounds->all_sfx_players()) EXPECT_DOUBLE_EQ(p->volume_db(), -4.0);
  EXPECT_FALSE(sounds->audio_server()->is_bus_mute(sounds->audio_server()->get_bus_index("SFX")));

  sounds->set_sfx_volume(NEG_INF);
  EXPECT_EQ(sounds->get_sfx_volume_db(), NEG_INF);
  sounds->play_pickup_sound();
  sounds->play_encourage_combo_lines();  // +2 dB on its last note
  run(0.5);
  // One pickup sound and the four notes of the combo-lines chime. Their offsets of -9 and +2 dB
  // must leave minus infinity as it is.
  ASSERT_EQ(rec->plays().size(), 5u);
  for (const AudioRecord& r : rec->plays()) EXPECT_EQ(r.gain_db, NEG_INF) << r.stream;

  sounds->play_menu_music();
  sounds->toggle_music();
  EXPECT_DOUBLE_EQ(level(), -80.0);
  sounds->set_music_volume(-20.0);  // stored only
  EXPECT_DOUBLE_EQ(level(), -80.0);
  sounds->toggle_music();
  // Unmuting goes back to the -10 heard before the mute, not to the -20 given while muted.
  EXPECT_DOUBLE_EQ(level(), -10.0);
}

TEST_F(SoundsTest, TheSavedVolumesApplyToEveryPlayer) {
  global->saved_music_volume_db = -14.0;
  global->saved_sfx_volume_db = -3.0;
  sounds->apply_saved_audio_settings();
  EXPECT_DOUBLE_EQ(sounds->music_volume, -14.0);
  EXPECT_DOUBLE_EQ(level(), -14.0);
  for (auto* p : sounds->all_sfx_players()) EXPECT_DOUBLE_EQ(p->volume_db(), -3.0);
  // Effects sound at sfx_volume plus their offset, counted once: the buses carry no volume.
  EXPECT_DOUBLE_EQ(sounds->audio_server()->get_bus_volume_db(sounds->audio_server()->get_bus_index("SFX")), 0.0);
  sounds->play_pickup_sound();
  // The saved -3 plus the pickup's own -9 offset; a volume applied twice would give -15.
  EXPECT_DOUBLE_EQ(rec->plays(cat::DROP).back().gain_db, -12.0);
}

TEST_F(SoundsTest, JitteredPitchesAndOffsets) {
  struct Case {
    const char* name;
    void (Sounds::*op)();
    const char* sound;
    double base, jitter, offset;
  };
  // Each row allows pitches from base - jitter to base + jitter, so a pickup lies within 1.51 to
  // 1.59, and its gain is -2 - 9 = -11.
  const Case cases[] = {
      {"pickup", &Sounds::play_pickup_sound, cat::DROP, 1.55, 0.04, -9},
      {"return", &Sounds::play_piece_return_sound, cat::DROP, 0.78, 0.03, -6},
      {"drop", &Sounds::play_drop_sound, cat::DROP, 1.0, 0.06, 0},
      {"clean", &Sounds::play_clean_sound, cat::CLEAN, 1.0, 0.04, 0},
      {"rotate", &Sounds::play_rotate_sound, cat::ROTATE, 1.0, 0.04, 0},
      {"wrong", &Sounds::play_wrong_sound, cat::WRONG, 1.0, 0.0, 0},
      {"bomb", &Sounds::play_bomb_sound, cat::BOMB, 1.0, 0.0, 0},
      {"confetti pop", &Sounds::play_confetti_pop_sound, cat::CONFETTI_POP, 1.0, 0.0, 0},
  };
  engine::rng().seed(11);
  sounds->set_sfx_volume(-2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pickup, return and drop share one stream, so without clearing, the plays of one row would
    // count in the next.
    rec->clear();
    for (int i = 0; i < 200; ++i) (sounds->*c.op)();
    const auto ps = plays(c.sound);
    ASSERT_EQ(ps.size(), 200u);
    double lo = 10, hi = 0;
    for (const AudioRecord& r : ps) {
      lo = std::min(lo, r.pitch);
      hi = std::max(hi, r.pitch);
      EXPECT_DOUBLE_EQ(r.gain_db, -2.0 + c.offset);
    }
    EXPECT_GE(lo, c.base - c.jitter - 1e-12);
    EXPECT_LE(hi, c.base + c.jitter + 1e-12);
    // Drawn anew each play, over the whole range.
    EXPECT_GE(hi - lo, 1.8 * c.jitter);
  }
}

TEST_F(SoundsTest, ThePoolTakesTheNextPlayerEvenWhenAnotherIsFree) {
  // The click takes player 0 and is long finished when the next sounds start. They still go to
  // players 1, 2, 3, then 0 and 1, because the pool follows its index and does not look for a
  // silent player.
  sounds->play_button_press_sound();  // short: over before the next ones
  run(1.0);
  rec->clear();
  const char* five[] = {cat::WIN, cat::GAME_OVER, cat::BOMB, cat::COST_COIN, cat::MINUS_PLUS};
  sounds->play_gameover_sound();
  sounds->play_bomb_sound();
  sounds->play_cost_coin_sound();
  sounds->play_minus_plus_sound();  // the fourth player, after the click's first
  sounds->play_win_sound();         // back on the first ... no: the index goes on
  (void)five;
  const auto& pool = sounds->all_sfx_players();
  EXPECT_EQ(pool[0]->stream()->name(), cat::MINUS_PLUS);
  EXPECT_EQ(pool[1]->stream()->name(), cat::WIN);  // cuts the game-over sound off
  // Win landed on the player still sounding game-over, which has to leave a stop record.
  const AudioRecord* stop = rec->last(AudioRecord::Kind::Stop, cat::GAME_OVER);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(pool[2]->stream()->name(), cat::BOMB);
  EXPECT_EQ(pool[3]->stream()->name(), cat::COST_COIN);
}

TEST_F(SoundsTest, ThreeStarSlams) {
  for (int i = 0; i < 3; ++i) sounds->play_star_slam_sound(i);
  const auto ps = plays(cat::STAR_SLAM);
  ASSERT_EQ(ps.size(), 3u);
  // The pitch rises by 0.12 with each star, 1 + 0.12 * i.
  const double want[] = {1.0, 1.12, 1.24};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(ps[i].pitch, want[i]);
    EXPECT_DOUBLE_EQ(ps[i].gain_db, 0.0);
  }
  const auto& pool = sounds->all_sfx_players();
  EXPECT_DOUBLE_EQ(pool[2]->pitch_scale(), 1.24);
  run(3.0);
  // These players serve other effects too, so a raised pitch has to be gone once the slam is over,
  // or the next sound there would inherit it.
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(pool[i]->pitch_scale(), 1.0) << i;
}

TEST_F(SoundsTest, RecordBreakAndBackground) {
  sounds->set_sfx_volume(-5.0);
  sounds->play_record_break();
  ASSERT_EQ(plays(cat::RECORD_BREAK).size(), 1u);
  EXPECT_DOUBLE_EQ(plays(cat::RECORD_BREAK)[0].gain_db, -5.0);
  EXPECT_DOUBLE_EQ(plays(cat::RECORD_BREAK)[0].pitch, 1.0);
  sounds->play_encouragement_bg_sound();
  run(0.2);
  sounds->play_encouragement_bg_sound();  // still sounding: starts over
  ASSERT_EQ(plays(cat::ENCOURAGE_BG).size(), 2u);
  // The background sits 10 dB below the effects volume: -5 - 10 = -15.
  EXPECT_DOUBLE_EQ(plays(cat::ENCOURAGE_BG)[1].gain_db, -15.0);
  EXPECT_NE(rec->last(AudioRecord::Kind::Stop, cat::ENCOURAGE_BG), nullptr);
}

// The chimes: when each note starts, at which pitch and level.
struct Chime {
  const char* name;
  std::function<void(Sounds&)> play;
  // Parallel lists with one entry per note: seconds after the call, pitch scale, and gain in dB
  // with the effects volume at 0. They must have equal lengths, since the checker indexes all
  // three by note.
  std::vector<double> starts, pitches, gains;
};

std::vector<Chime> chimes() {
  // Combos of 2, 3 and 4 have patterns of their own, while 1 and 9 both give the five-note one.
  // The last two notes of the combo-lines chime start together at 0.16 s, the lower one 2 dB
  // louder.
  return {
      {"line(0)", [](Sounds& s) { s.play_encourage_line(0); }, {0}, {1.0}, {0}},
      {"line(1)", [](Sounds& s) { s.play_encourage_line(1); }, {0}, {1.0}, {0}},
      {"line(2)", [](Sounds& s) { s.play_encourage_line(2); }, {0, 0.08}, {1.0, 1.15}, {0, 0}},
      {"combo(1)", [](Sounds& s) { s.play_encourage_combo(1); }, {0, .06, .12, .18, .24}, {1, 1.2, 1.4, 1.6, 1.8}, {0, 0, 0, 0, 0}},
      {"combo(2)", [](Sounds& s) { s.play_encourage_combo(2); }, {0, 0.08}, {1.0, 1.15}, {0, 0}},
      {"combo(3)", [](Sounds& s) { s.play_encourage_combo(3); }, {0, .08, .16}, {1, 1.15, 1.3}, {0, 0, 0}},
      {"combo(4)", [](Sounds& s) { s.play_encourage_combo(4); }, {0, .07, .14, .21}, {1, 1.2, 1.4, 1.6}, {0, 0, 0, 0}},
      {"combo(9)", [](Sounds& s) { s.play_encourage_combo(9); }, {0, .06, .12, .18, .24}, {1, 1.2, 1.4, 1.6, 1.8}, {0, 0, 0, 0, 0}},
      {"rainbow", [](Sounds& s) { s.play_encourage_rainbow(); }, {0, .06, .11}, {1.4, 1.7, 1.9}, {0, 0, -3}},
      {"combo lines", [](Sounds& s) { s.play_encourage_combo_lines(); }, {0, .08, .16, .16}, {1, 1.25, 1.5, 0.8}, {0, 0, 0, 2}},
  };
}

void expect_chime(const Chime& c, const std::vector<AudioRecord>& notes, double t0, double tolerance) {
  // The count is asserted first, because the loop indexes the expected lists by the number of
  // recorded notes. A failed assertion leaves only this helper; the calling test goes on with its
  // next chime.
  ASSERT_EQ(notes.size(), c.starts.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].time - t0, c.starts[i], tolerance) << i;
    EXPECT_DOUBLE_EQ(notes[i].pitch, c.pitches[i]) << i;
    EXPECT_DOUBLE_EQ(notes[i].gain_db, c.gains[i]) << i;
  }
}

TEST_F(SoundsTest, ChimeStarts) {
  // Starting away from 0 means that note times are really compared relative to the call.
  run(1.0);
  for (const Chime& c : chimes()) {
    SCOPED_TRACE(c.name);
    rec->clear();
    const double t0 = tree.time();
    c.play(*sounds);
    EXPECT_EQ(plays(cat::ENCOURAGE_NOTE).size(), 1u);  // the caller never waits
    // Longer than the latest start in the table, 0.24 s, so an extra note would be counted as
    // well.
    run(0.5);
    // One 1 ms clock step plus a little for rounding.
    expect_chime(c, plays(cat::ENCOURAGE_NOTE), t0, 0.0011);
  }
}

TEST_F(SoundsTest, APatternUnderWayWhenMuteBeginsPlaysToItsEnd) {
  struct Case {
    const char* name;
    std::function<void(Sounds&)> play;
    size_t notes;
  };
  // The mute comes 10 ms in, after the first note. Notes already planned are still recorded, but
  // rainbow and combo lines test the mute again before their last note, which leaves 2 of 3 and 3
  // of 4.
  const Case cases[] = {
      {"combo(5): all five", [](Sounds& s) { s.play_encourage_combo(5); }, 5},
      {"rainbow: not its re-tested last", [](Sounds& s) { s.play_encourage_rainbow(); }, 2},
      {"combo lines: not its re-tested last", [](Sounds& s) { s.play_encourage_combo_lines(); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec->clear();
    c.play(*sounds);
    run(0.01);
    sounds->toggle_sfx();
    run(0.5);
    EXPECT_EQ(plays(cat::ENCOURAGE_NOTE).size(), c.notes);
    sounds->toggle_sfx();
  }
}

// The note players follow the four general ones, at indices 4 to 9. The combo uses the first five,
// so the next chime puts its 1.0 note on the sixth and its 1.15 note on the first again. An index
// that restarted per chime would leave 1.0 on the first. The pitch also stays on the player after
// the note ends.
TEST_F(SoundsTest, TheNotePoolGoesRoundAndIsNeverReset) {
  sounds->play_encourage_combo(5);
  run(0.5);
  sounds->play_encourage_line(2);  // the sixth note, then the seventh on the first player
  run(0.5);
  const auto& all = sounds->all_sfx_players();
  EXPECT_DOUBLE_EQ(all[4 + 5]->pitch_scale(), 1.0);
  EXPECT_DOUBLE_EQ(all[4 + 0]->pitch_scale(), 1.15);
}

// An idle screen: the loop sleeps until the next deadline and presents nothing, yet the
// crossfade and the chime land on time.
TEST_F(SoundsTest, OnAnIdleScreenACrossfadeAndAChimeLandOnTime) {
  auto renderer = engine::Renderer::create_headless(360, 640);
  // The pacer's wait callback advances the manual clock instead of sleeping, so long idle
  // stretches cost no real time.
  engine::FramePacer pacer(tree, *renderer, *tree.manual_clock(),
                           [this](double s, bool) { tree.manual_clock()->advance(s); });
  // A high cap lets the next deadline decide when the loop wakes, so a timer the pacer does not
  // know about would show up as a late sound.
  pacer.set_max_idle_wait(100.0);
  auto run_until = [&](double t) {
    while (tree.manual_clock()->now() < t - 1e-12) pacer.run_once();
  };
  sounds->play_menu_music();
  run_until(tree.manual_clock()->now() + 2.0);
  EXPECT_TRUE(pacer.last_wait_idle());

  // Calls come inside a frame, as a tap's handler makes them.
  double t0 = 0;
  // The start time is taken inside the frame that makes the call, since the clock may have moved
  // on between queuing and running it.
  tree.call_deferred([&] {
    t0 = tree.time();
    sounds->play_game_music(0.5);
  });
  run_until(tree.manual_clock()->now() + 1.2);
  ASSERT_EQ(plays(cat::GAME_MUSIC).size(), 1u);
  // The swap may land on the first frame after its deadline, so one frame at 60 per second is
  // allowed.
  EXPECT_NEAR(plays(cat::GAME_MUSIC)[0].time - t0, 0.5, 1.0 / 60 + 1e-9);
  EXPECT_DOUBLE_EQ(level(), -10.0);
  EXPECT_LE(pacer.presents(), 2u);

  for (const Chime& c : chimes()) {
    SCOPED_TRACE(c.name);
    run_until(tree.manual_clock()->now() + 300.0);  // asleep again
    rec->clear();
    double t1 = 0;
    tree.call_deferred([&] {
      t1 = tree.time();
      c.play(*sounds);
    });
    run_until(tree.manual_clock()->now() + 1.0);
    // Much tighter than the crossfade's limit: the loop has to wake exactly at each note's
    // deadline and not at the next frame.
    expect_chime(c, plays(cat::ENCOURAGE_NOTE), t1, 1e-9);
  }
}

}  // namespace
}  // namespace wobbin
