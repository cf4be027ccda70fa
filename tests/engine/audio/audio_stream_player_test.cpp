/*
 * Checks how an AudioStreamPlayer starts, stops, ends, loops and fades its voice. AudioPlayerTest
 * builds on the recording fixture and adds players whose finished signal is counted. A test starts
 * a player, moves the manual clock with step() or advance(), and compares the player's state, the
 * signal count and the backend's records. A natural end emits finished and leaves no Stop record,
 * while a stop or removal leaves a Stop record and emits nothing.
 */
#include "engine/audio/audio_stream_player.h"

#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/decibels.h"

namespace engine::test {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double FRAME = 1.0 / 60.0;

class AudioPlayerTest : public AudioTreeTest {
 protected:
  // Every player made here reports to the same finished_count, so with two players the count is
  // their sum. The handler also notes the clock and the thread, so a test can tell when and where
  // the signal arrived.
  AudioStreamPlayer* make_player(AudioStreamPtr stream, const char* bus = "SFX") {
    auto* p = tree.root()->make_child<AudioStreamPlayer>("Player", std::move(stream));
    p->set_bus(bus);
    p->finished.connect([this] {
      ++finished_count;
      finished_at = tree.time();
      finished_on_main_thread = std::this_thread::get_id() == main_thread;
    });
    return p;
  }
  int count(AudioRecord::Kind kind) const {
    int n = 0;
    for (const AudioRecord& r : rec->records()) n += r.kind == kind;
    return n;
  }

  int finished_count = 0;
  double finished_at = -1.0;
  bool finished_on_main_thread = false;
  // Taken while the fixture is built, on the thread that runs the test and steps the tree.
  std::thread::id main_thread = std::this_thread::get_id();
};

TEST_F(AudioPlayerTest, PitchChangesHowLongTheSoundLasts) {
  struct Case {
    double pitch;
    double seconds;
  };
  // The length is divided by the pitch: 1.0 s at 1.25 lasts 0.8 s. The clock stops 0.05 s short of
  // that to see the sound still playing, and the last step lands on the end.
  for (const Case c : {Case{1.0, 1.0}, Case{2.0, 0.5}, Case{0.5, 2.0}, Case{1.25, 0.8}}) {
    SCOPED_TRACE(c.pitch);
    finished_count = 0;
    auto* p = make_player(sine_stream(1.0));
    p->set_pitch_scale(c.pitch);
    double start = tree.time();
    p->play();
    EXPECT_DOUBLE_EQ(rec->plays().back().pitch, c.pitch);
    EXPECT_NEAR(rec->plays().back().duration, c.seconds, 1.0 / TEST_RATE);
    tree.advance(c.seconds - 0.05, 0.05);
    EXPECT_TRUE(p->playing());
    tree.step(0.05);
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(finished_count, 1);
    EXPECT_NEAR(finished_at - start, c.seconds, 1e-9);
    tree.root()->remove_child(p).reset();
  }
}

TEST_F(AudioPlayerTest, FinishedArrivesOnceOnTheFrameLoop) {
  auto* p = make_player(sine_stream(0.25));
  p->play();
  EXPECT_TRUE(p->playing());
  EXPECT_EQ(finished_count, 0);
  tree.advance(0.2, FRAME);
  EXPECT_EQ(finished_count, 0);
  tree.advance(1.0, FRAME);
  EXPECT_EQ(finished_count, 1);
  EXPECT_TRUE(finished_on_main_thread);
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(count(AudioRecord::Kind::Stop), 0);
}

TEST_F(AudioPlayerTest, FinishedCanStartTheNextSound) {
  auto* p = make_player(sine_stream(0.1));
  // The handler starts the player again from inside its own signal, so the ended voice must not
  // block a new one. The volume goes 0, -6, -12 with plays at 0, 0.1 and 0.2 s. The third end
  // finds -12, which is not above -12, so the chain stops after three plays and three signals.
  p->finished.connect([p] {
    if (p->volume_db() > -12.0) {
      p->set_volume_db(p->volume_db() - 6.0);
      p->play();
    }
  });
  p->play();
  tree.advance(1.0, 0.05);
  auto plays = rec->plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[2].gain_db, -12.0);
  EXPECT_NEAR(plays[2].time, 0.2, 1e-9);
  EXPECT_EQ(finished_count, 3);
}

TEST_F(AudioPlayerTest, StopSendsNoFinished) {
  auto* p = make_player(sine_stream(0.5));
  p->play();
  tree.step(0.1);
  p->stop();
  // The second stop finds no voice and must not add another Stop record.
  p->stop();
  EXPECT_FALSE(p->playing());
  tree.advance(1.0, 0.1);
  EXPECT_EQ(finished_count, 0);
  EXPECT_EQ(count(AudioRecord::Kind::Stop), 1);
  EXPECT_DOUBLE_EQ(rec->last(AudioRecord::Kind::Stop)->time, 0.1);
}

TEST_F(AudioPlayerTest, PlayAgainRestartsTheVoice) {
  auto* p = make_player(sine_stream(0.5));
  p->play();
  tree.step(0.3);
  // Playing again stops the old voice first. The old one would have ended at 0.5 s, but the clock
  // passes that point without a signal; the new voice, started at 0.3 s, ends at 0.8 s and gives
  // the only one.
  p->play();
  EXPECT_EQ(count(AudioRecord::Kind::Stop), 1);
  EXPECT_EQ(rec->plays().size(), 2u);
  tree.step(0.3);
  EXPECT_TRUE(p->playing());
  tree.step(0.2);
  EXPECT_EQ(finished_count, 1);
}

TEST_F(AudioPlayerTest, PlayFromAnOffsetShortensTheRest) {
  auto* p = make_player(sine_stream(1.0));
  p->set_pitch_scale(2.0);
  p->play(0.5);  // seconds of the stream as made: half of it is left, at double speed
  // 1.0 s less the 0.5 s offset leaves 0.5 s, which takes 0.25 s at pitch 2.
  EXPECT_NEAR(rec->plays()[0].duration, 0.25, 1.0 / TEST_RATE);
  tree.step(0.25);
  EXPECT_EQ(finished_count, 1);
  p->play(5.0);  // past the end: over at once
  tree.step(FRAME);
  EXPECT_EQ(finished_count, 2);
}

TEST_F(AudioPlayerTest, LoopNeverFinishes) {
  auto* p = make_player(sine_stream(0.5), "Music");
  p->set_loop(true);
  p->play(0.2);
  EXPECT_TRUE(rec->plays()[0].loop);
  // A looping voice reports the length of the whole loop, not the 0.3 s left after the offset.
  EXPECT_DOUBLE_EQ(rec->plays()[0].duration, 0.5);
  tree.advance(3.0, 0.1);
  EXPECT_TRUE(p->playing());
  EXPECT_EQ(finished_count, 0);
}

TEST_F(AudioPlayerTest, FreedOrRemovedPlayerStopsItsVoice) {
  auto* freed = make_player(sine_stream(2.0, "res://freed.wav"));
  auto* removed = make_player(sine_stream(2.0, "res://removed.wav"));
  freed->play();
  removed->play();
  // queue_free() takes effect with the next step, while remove_child() below stops the voice
  // before it returns. The result is held in kept so that removed can still be asked whether it
  // plays.
  freed->queue_free();
  tree.step(FRAME);
  ASSERT_NE(rec->last(AudioRecord::Kind::Stop, "res://freed.wav"), nullptr);
  EXPECT_EQ(server->voice_count(), 1u);

  auto kept = tree.root()->remove_child(removed);
  EXPECT_NE(rec->last(AudioRecord::Kind::Stop, "res://removed.wav"), nullptr);
  EXPECT_FALSE(removed->playing());
  EXPECT_EQ(server->voice_count(), 0u);
  tree.advance(3.0, 0.1);
  EXPECT_EQ(finished_count, 0);
}

TEST_F(AudioPlayerTest, AutoplayStartsWhenReady) {
  auto p = std::make_unique<AudioStreamPlayer>("Intro", sine_stream(0.5, "res://intro.wav"));
  p->set_autoplay(true);
  p->set_bus("Music");
  p->set_volume_db(-4.0);
  // Bus, volume and autoplay are set before this call because entering the tree starts the sound
  // at once, with no step in between.
  auto* raw = tree.root()->add_child(std::move(p));
  EXPECT_TRUE(raw->playing());
  const AudioRecord* r = rec->last(AudioRecord::Kind::Play, "res://intro.wav");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bus, "Music");
  EXPECT_EQ(r->gain_db, -4.0);
}

TEST_F(AudioPlayerTest, PlayWithoutStreamTreeOrServerWarnsAndStaysQuiet) {
  AudioLog log;
  AudioStreamPlayer outside("Outside", sine_stream(0.1));
  outside.play();
  EXPECT_FALSE(outside.playing());
  auto* empty = make_player(nullptr);
  empty->play();
  EXPECT_FALSE(empty->playing());
  EXPECT_EQ(log.warnings.size(), 2u);

  SceneTree bare;
  auto* lonely = bare.root()->make_child<AudioStreamPlayer>("Lonely", sine_stream(0.1));
  lonely->play();
  // A missing server is warned about once per player: two calls on lonely raise the total only
  // from 2 to 3.
  lonely->play();
  EXPECT_FALSE(lonely->playing());
  EXPECT_EQ(log.warnings.size(), 3u);
  EXPECT_TRUE(rec->records().empty());
}

TEST_F(AudioPlayerTest, BadPitchIsRefused) {
  AudioLog log;
  auto* p = make_player(sine_stream(0.1));
  p->set_pitch_scale(0.0);
  p->set_pitch_scale(-1.0);
  p->set_pitch_scale(std::nan(""));
  EXPECT_EQ(p->pitch_scale(), 1.0);
  EXPECT_EQ(log.warnings.size(), 3u);
}

TEST_F(AudioPlayerTest, VolumeChangeReachesTheSoundingVoice) {
  auto* p = make_player(sine_stream(1.0));
  server->set_bus_volume_db(bus("SFX"), -3.0);
  p->play();
  p->set_volume_db(-6.0);
  const AudioRecord* r = rec->last(AudioRecord::Kind::Volume);
  ASSERT_NE(r, nullptr);
  // The player's -6 and the bus's -3 add up, so the change is sent as -9.
  EXPECT_EQ(r->gain_db, -9.0);
  EXPECT_EQ(r->bus, "SFX");
}

// Each case fades a playing music voice and checks it lands on the target exactly when
// the manual clock has moved by the fade's length, not a frame sooner.
TEST_F(AudioPlayerTest, FadeReachesItsTargetExactlyOnTheClock) {
  struct Case {
    double from;
    double to;
    double seconds;
    double frame;
    double halfway;
  };
  // Fades are linear in dB, so halfway from -6 to 3 is -1.5. A silent end counts as -80 while the
  // fade runs, which puts the middle between -INF and 0 at -40 in both directions.
  const Case cases[] = {
      {0.0, -20.0, 1.0, FRAME, -10.0},
      {-INF, 0.0, 0.5, 1.0 / 30.0, -40.0},
      {0.0, -INF, 2.0, 0.1, -40.0},
      {-6.0, 3.0, 0.3, 0.01, -1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    auto* p = make_player(sine_stream(0.5), "Music");
    p->set_loop(true);
    p->set_volume_db(c.from);
    p->play();
    int done = 0;
    // The handler holds a reference to this round's done, so the player is destroyed at the end of
    // the round, before done goes out of scope.
    p->fade_finished.connect([&done] { ++done; });
    p->fade_volume_db(c.to, c.seconds);
    EXPECT_TRUE(p->is_fading());
    tree.advance(c.seconds / 2.0, c.frame);
    EXPECT_NEAR(p->volume_db(), c.halfway, 1e-6);
    // Stops one frame before the end. In the fade to -INF that is 1.9 of 2 s, or about -76 dB, so
    // the volume is still finite and differs from the target.
    tree.advance(c.seconds / 2.0 - c.frame, c.frame);
    EXPECT_TRUE(p->is_fading());
    EXPECT_NE(p->volume_db(), c.to);
    tree.step(c.frame);
    EXPECT_FALSE(p->is_fading());
    // Compared exactly, since the last step must set the target itself and not a rounded sum; only
    // that way can a fade end at a true -INF.
    EXPECT_EQ(p->volume_db(), c.to);
    EXPECT_EQ(rec->last(AudioRecord::Kind::Volume)->gain_db, c.to);
    tree.advance(0.5, c.frame);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(p->volume_db(), c.to);
    tree.root()->remove_child(p).reset();
  }
}

TEST_F(AudioPlayerTest, CrossfadeSwapsTwoLoopsExactly) {
  auto* menu = make_player(sine_stream(0.5, "res://menu.ogg"), "Music");
  auto* game = make_player(sine_stream(0.5, "res://game.ogg"), "Music");
  server->set_bus_volume_db(bus("Music"), -10.0);
  for (auto* p : {menu, game}) p->set_loop(true);
  menu->play();
  game->set_volume_db(-INF);
  game->play();
  menu->fade_volume_db(-INF, 2.0);
  game->fade_volume_db(0.0, 2.0);
  tree.advance(1.0, FRAME);
  EXPECT_NEAR(menu->volume_db(), -40.0, 1e-6);
  EXPECT_NEAR(game->volume_db(), -40.0, 1e-6);
  tree.advance(1.0, FRAME);
  EXPECT_EQ(menu->volume_db(), -INF);
  EXPECT_EQ(game->volume_db(), 0.0);
  EXPECT_EQ(rec->last(AudioRecord::Kind::Volume, "res://menu.ogg")->gain_db, -INF);
  // The player is at 0 dB and the Music bus at -10, so the backend gets -10. For the menu, -INF
  // plus any bus volume stays -INF.
  EXPECT_EQ(rec->last(AudioRecord::Kind::Volume, "res://game.ogg")->gain_db, -10.0);
}

TEST_F(AudioPlayerTest, FadeEdgeCases) {
  auto* p = make_player(sine_stream(0.5));
  int done = 0;
  p->fade_finished.connect([&done] { ++done; });
  // The player is never started in this test: fades move the volume without a voice. A zero length
  // sets the value and emits fade_finished before the call returns.
  p->fade_volume_db(-12.0, 0.0);  // zero length: now
  EXPECT_EQ(p->volume_db(), -12.0);
  EXPECT_EQ(done, 1);
  p->fade_volume_db(0.0, 1.0);
  tree.advance(0.5, 0.1);
  p->set_volume_db(-3.0);  // the caller's value wins over the fade
  EXPECT_FALSE(p->is_fading());
  tree.advance(1.0, 0.1);
  EXPECT_EQ(p->volume_db(), -3.0);
  // The fade that was cut off by set_volume_db() does not emit fade_finished.
  EXPECT_EQ(done, 1);
  p->fade_volume_db(-20.0, 1.0);
  tree.set_paused(true);  // a pausable player's fade waits with the game
  tree.advance(1.0, 0.1);
  EXPECT_EQ(p->volume_db(), -3.0);
  tree.set_paused(false);
  // The paused second did not count, so the fade needs its full length from here.
  tree.advance(1.0, 0.1);
  EXPECT_EQ(p->volume_db(), -20.0);
}

TEST_F(AudioPlayerTest, FinishedStillArrivesWhileTheTreeIsPaused) {
  auto* p = make_player(sine_stream(0.2));
  p->play();
  // Pausing holds back fades but not the end of a sound, which still arrives during the pause.
  tree.set_paused(true);
  tree.advance(0.5, 0.1);
  EXPECT_EQ(finished_count, 1);
}

}  // namespace
}  // namespace engine::test
