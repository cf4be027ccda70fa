/*
 * Checks bus volumes, mutes, routing and one-shot voices of the AudioServer without a sound
 * device. The AudioTreeTest fixture puts the server on a tree with a manual clock and gives it a
 * recording backend. A test acts on server, moves time with tree.step() and then reads through rec
 * what reached the backend. Where warnings are counted, an AudioLog is created before the calls
 * that raise them.
 */
#include "engine/audio/audio_server.h"

#include <limits>

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_stream_player.h"

namespace engine::test {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

TEST_F(AudioTreeTest, ServerHasThreeBusesSendingToMaster) {
  EXPECT_EQ(server->bus_count(), 3);
  EXPECT_EQ(bus("Master"), 0);
  EXPECT_EQ(bus("Music"), 1);
  EXPECT_EQ(bus("SFX"), 2);
  EXPECT_EQ(bus("Voice"), -1);
  EXPECT_EQ(server->bus_name(1), "Music");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(server->get_bus_volume_db(i), 0.0);
    EXPECT_FALSE(server->is_bus_mute(i));
  }
  server->set_bus_volume_db(bus("Master"), -3.0);
  server->set_bus_volume_db(bus("Music"), -10.0);
  EXPECT_EQ(server->get_bus_volume_db(bus("Music")), -10.0);
  // The effective gain is the bus's own volume plus Master's: -10 + -3 = -13 for Music. Master
  // counts itself once, so it stays at -3.
  EXPECT_DOUBLE_EQ(server->bus_gain_db(bus("Music")), -13.0);
  EXPECT_DOUBLE_EQ(server->bus_gain_db(bus("SFX")), -3.0);
  EXPECT_DOUBLE_EQ(server->bus_gain_db(bus("Master")), -3.0);
}

TEST_F(AudioTreeTest, ServerRejectsBadBusCallsWithoutChangingAnything) {
  AudioLog log;
  // With three buses the valid indices are 0 to 2, so 3 is the first one past the end. NaN is
  // refused even on a valid bus. Each refused call logs its own warning, which gives four.
  server->set_bus_volume_db(7, -5.0);
  server->set_bus_volume_db(-1, -5.0);
  server->set_bus_mute(3, true);
  server->set_bus_volume_db(bus("SFX"), std::nan(""));
  EXPECT_EQ(log.warnings.size(), 4u);
  EXPECT_EQ(server->get_bus_volume_db(bus("SFX")), 0.0);
  EXPECT_EQ(server->bus_gain_db(bus("SFX")), 0.0);
}

TEST_F(AudioTreeTest, ServerIsFoundFromAnyNodeOfItsTree) {
  auto* screen = tree.root()->make_child<Node>("Screen");
  auto* deep = screen->make_child<Node>("Deep");
  EXPECT_EQ(AudioServer::find(deep), server);
  Node outside("Outside");
  EXPECT_EQ(AudioServer::find(&outside), nullptr);
  EXPECT_EQ(AudioServer::find(nullptr), nullptr);
}

// Routing, set before a voice starts and while it sounds: each case is one bus setting
// and the gain a music player at -2 dB and an effect at -1 dB end up with.
TEST_F(AudioTreeTest, ServerRoutesBusGainsToTheirVoicesOnly) {
  struct Case {
    const char* what;
    const char* bus;
    double db;
    bool mute;
    double music;
    double sfx;
  };
  const Case cases[] = {
      {"music silenced", "Music", -INF, false, -INF, -1.0},
      {"music muted", "Music", 0.0, true, -INF, -1.0},
      {"effects quieter", "SFX", -6.0, false, -2.0, -7.0},
      {"master muted", "Master", 0.0, true, -INF, -INF},
      {"master quieter", "Master", -3.0, false, -5.0, -4.0},
      {"master at -80", "Master", -80.0, false, -82.0, -81.0},
  };
  auto music_stream = sine_stream(2.0, "res://music.ogg");
  auto click = sine_stream(2.0, "res://click.wav");
  // The table runs twice because a gain can reach a voice in its Play record or later in a Volume
  // record, and both ways must end at the same number.
  for (bool while_playing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (while_playing ? " while playing" : " before playing"));
      // One server serves every run, so a mute left over from one case would silence the next.
      for (int i = 0; i < server->bus_count(); ++i) {
        server->set_bus_volume_db(i, 0.0);
        server->set_bus_mute(i, false);
      }
      rec->clear();
      auto* music = tree.root()->make_child<AudioStreamPlayer>("Music", music_stream);
      music->set_bus("Music");
      music->set_volume_db(-2.0);
      if (!while_playing) {
        server->set_bus_volume_db(bus(c.bus), c.db);
        server->set_bus_mute(bus(c.bus), c.mute);
      }
      music->play();
      server->play_one_shot(click, "SFX", -1.0);
      if (while_playing) {
        server->set_bus_volume_db(bus(c.bus), c.db);
        server->set_bus_mute(bus(c.bus), c.mute);
      }
      // The newest record of each stream holds the gain it sounds at now.
      auto gain_of = [&](const char* stream) {
        const AudioRecord* last = nullptr;
        for (const AudioRecord& r : rec->records()) {
          if (r.stream == stream) last = &r;
        }
        // NaN is unequal to everything, so a stream without a record fails the checks below. A
        // voice whose gain did not change still has its Play record as the newest.
        return last ? last->gain_db : std::nan("");
      };
      // Voice, bus and Master volumes add up in dB: with Master at -3 the music gets -2 + 0 - 3 =
      // -5. A sum below -80 is kept as it is, so -82 does not turn into -INF. The gains are read
      // before the stops, which add records of their own.
      EXPECT_EQ(gain_of("res://music.ogg"), c.music);
      EXPECT_EQ(gain_of("res://click.wav"), c.sfx);
      music->stop();
      server->stop_all();
      tree.root()->remove_child(music).reset();
    }
  }
}

TEST_F(AudioTreeTest, ServerSendsAGainChangeOnlyToVoicesItChanges) {
  server->play_one_shot(sine_stream(1.0, "res://a.wav"), "SFX");
  server->play_one_shot(sine_stream(1.0, "res://b.wav"), "Music");
  rec->clear();
  server->set_bus_volume_db(bus("SFX"), -6.0);
  server->set_bus_volume_db(bus("SFX"), -6.0);  // unchanged: nothing new sent
  ASSERT_EQ(rec->records().size(), 1u);
  const AudioRecord& r = rec->records()[0];
  EXPECT_EQ(r.kind, AudioRecord::Kind::Volume);
  EXPECT_EQ(r.stream, "res://a.wav");
  EXPECT_EQ(r.gain_db, -6.0);
}

TEST_F(AudioTreeTest, OneShotIsRecordedWithNameBusGainPitchAndTime) {
  server->set_bus_volume_db(bus("SFX"), -6.0);
  tree.step(0.5);
  VoiceId id = server->play_one_shot(sine_stream(0.1, "res://sounds/click.wav"), "SFX", 0.0, 1.5);
  ASSERT_NE(id, 0u);
  const AudioRecord* r = rec->last(AudioRecord::Kind::Play, "res://sounds/click.wav");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bus, "SFX");
  EXPECT_EQ(r->gain_db, -6.0);
  EXPECT_EQ(r->pitch, 1.5);
  EXPECT_DOUBLE_EQ(r->time, 0.5);
  // 0.1 s at pitch 1.5 lasts about 0.0667 s, give or take one frame, so the 0.1 s step below runs
  // past the end and the voice is gone.
  EXPECT_NEAR(r->duration, 0.1 / 1.5, 1.0 / TEST_RATE);
  EXPECT_FALSE(r->loop);
  EXPECT_TRUE(server->is_voice_playing(id));
  tree.step(0.1);
  EXPECT_FALSE(server->is_voice_playing(id));
  EXPECT_EQ(server->voice_count(), 0u);
}

TEST_F(AudioTreeTest, OneShotOnAnUnknownBusPlaysOnMasterWithOneWarning) {
  AudioLog log;
  auto s = sine_stream(0.1);
  server->play_one_shot(s, "Voices");
  server->play_one_shot(s, "Voices");
  ASSERT_EQ(rec->plays().size(), 2u);
  EXPECT_EQ(rec->plays()[1].bus, "Master");
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("[Audio] no bus 'Voices'"), std::string::npos);
}

TEST_F(AudioTreeTest, OneShotWithoutAStreamOrWithABadPitchIsHandled) {
  AudioLog log;
  EXPECT_EQ(server->play_one_shot(nullptr), 0u);
  EXPECT_TRUE(rec->records().empty());
  // A negative pitch does not cancel the sound: it falls back to 1.0 and the full 0.5 s plays. The
  // null stream and the pitch cause one warning each.
  VoiceId id = server->play_one_shot(sine_stream(0.5), "SFX", 0.0, -2.0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(rec->plays()[0].pitch, 1.0);
  EXPECT_DOUBLE_EQ(rec->plays()[0].duration, 0.5);
  EXPECT_EQ(log.warnings.size(), 2u);
}

TEST_F(AudioTreeTest, StreamAtAnotherRateIsResampledToTheMixRate) {
  std::vector<float> samples(22050, 0.25f);  // half a second at 44.1 kHz
  auto s = std::make_shared<AudioStream>("res://cd.wav", 44100, 1, samples);
  server->play_one_shot(s, "SFX");
  EXPECT_NEAR(rec->plays()[0].duration, 0.5, 1.0 / TEST_RATE);
  // The voice must still sound at 0.49 s and be gone at 0.5 s. Played at 8000 Hz without
  // resampling, the 22050 frames would last about 2.76 s.
  tree.step(0.49);
  EXPECT_EQ(server->voice_count(), 1u);
  tree.step(0.01);
  EXPECT_EQ(server->voice_count(), 0u);
}

TEST_F(AudioTreeTest, ServerLeavingTheTreeStopsEveryVoice) {
  auto* player = tree.root()->make_child<AudioStreamPlayer>("Music", sine_stream(1.0));
  player->set_loop(true);
  player->play();
  server->play_one_shot(sine_stream(1.0, "res://b.wav"));
  ASSERT_TRUE(player->playing());
  // Keeping the removed server in detached keeps the backend behind rec alive while the records
  // are read. The player's loop and the one-shot each leave one Stop record.
  auto detached = tree.root()->remove_child(server);
  EXPECT_FALSE(player->playing());
  int stops = 0;
  for (const AudioRecord& r : rec->records()) stops += r.kind == AudioRecord::Kind::Stop;
  EXPECT_EQ(stops, 2);
}

}  // namespace
}  // namespace engine::test
