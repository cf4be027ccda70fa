/*
 * Runs the real SDL_mixer backend on a dummy audio driver, from opening the device to playing,
 * fading and decoding. SdlMixerBackend::open() hands back a usable backend even when it fails;
 * is_silent() tells the two outcomes apart. Only one device backend can be open at a time, so each
 * test lets go of its own before the next one starts. Where a backend goes into an AudioServer,
 * the tree owns that server and ends it with the test.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/synth.h"
#include "engine/audio/synth_sounds.h"

namespace engine::test {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv() runs, because that call may invalidate the pointer
    // from getenv().
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  std::string old_;
  // Tells a variable that was unset from one that was set to an empty value, so the destructor can
  // unset it again.
  bool had_ = false;
};

// The test main picks SDL's dummy driver, so the real device code runs with no sound card.
TEST(AudioSdlMixer, PlaysASynthToneOnTheDummyDevice) {
  AudioLog log;
  auto backend = SdlMixerBackend::open();
  ASSERT_FALSE(backend->is_silent()) << (log.warnings.empty() ? "" : log.warnings[0]);
  // This pointer is taken before the backend moves into the server and stays valid as long as the
  // server does. The cast is needed because open() returns the general backend type.
  auto* device = dynamic_cast<SdlMixerBackend*>(backend.get());
  ASSERT_NE(device, nullptr);
  EXPECT_GT(device->mix_rate(), 0);

  SceneTree tree;
  auto* server = tree.add_singleton(std::make_unique<AudioServer>(std::move(backend)), "AudioServer");
  Synth synth(server->mix_rate());
  server->set_bus_volume_db(server->get_bus_index("SFX"), -6.0);
  VoiceId click = server->play_one_shot(synth.to_stream(synth_sounds::click(synth), "click"), "SFX");
  EXPECT_NE(click, 0u);

  auto* music = tree.root()->make_child<AudioStreamPlayer>("Music", synth.to_stream(synth_sounds::pop(synth), "loop"));
  music->set_bus("Music");
  music->set_loop(true);
  music->set_pitch_scale(1.5);
  music->play(0.01);
  EXPECT_TRUE(music->playing());
  music->fade_volume_db(-20.0, 0.1);
  tree.advance(0.1, 0.02);
  EXPECT_EQ(music->volume_db(), -20.0);
  EXPECT_TRUE(music->playing());  // a loop keeps going

  music->stop();
  server->stop_voice(click);
  tree.step(0.02);
  EXPECT_EQ(device->active_voice_count(), 0u);
  // The message is evaluated only when the check fails, and then there is a first warning to
  // print.
  EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];
}

TEST(AudioSdlMixer, OnlyOneDeviceBackendAtATime) {
  AudioLog log;
  auto first = SdlMixerBackend::open();
  ASSERT_FALSE(first->is_silent());
  auto second = SdlMixerBackend::open();
  EXPECT_TRUE(second->is_silent());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("[Audio]"), std::string::npos);
  // Once the first backend is destroyed the device is free again, and a later open() must succeed.
  second.reset();
  first.reset();
  auto again = SdlMixerBackend::open();
  EXPECT_FALSE(again->is_silent());
}

TEST(AudioSdlMixer, DecodesAWavFileToTheDeviceRate) {
  auto backend = SdlMixerBackend::open();
  ASSERT_FALSE(backend->is_silent());
  Synth synth(22050);
  Tone t;
  t.frequency = 440.0;
  t.duration = 0.3;
  auto made = synth.to_stream(synth.tone(t), "tone");
  std::filesystem::path path = audio_output_dir() / "decode_me.wav";
  ASSERT_TRUE(write_bytes(path, wav_bytes(*made)));

  auto decoded = AudioStream::decode_file(path.string());
  ASSERT_NE(decoded, nullptr);
  // The file is written at 22050 Hz, but decoding converts to the rate of the open device. Frame
  // counts may therefore differ, so length and peak are compared with a tolerance.
  EXPECT_EQ(decoded->sample_rate(), backend->mix_rate());
  EXPECT_EQ(decoded->name(), path.string());
  EXPECT_NEAR(decoded->length_seconds(), made->length_seconds(), 0.01);
  EXPECT_NEAR(decoded->peak(), made->peak(), 0.05);

  AudioLog log;
  EXPECT_EQ(AudioStream::decode_file((audio_output_dir() / "absent.ogg").string()), nullptr);
  EXPECT_EQ(log.warnings.size(), 1u);
}

// ALSA without a card (or any driver that fails) must leave a working, silent game.
TEST(AudioSdlMixer, WithoutADeviceRunsSilentWithOneWarning) {
  AudioLog log;
  std::unique_ptr<AudioBackend> backend;
  {
    // The inner block puts the old driver back right after open(), so later tests open the dummy
    // device again.
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    backend = SdlMixerBackend::open();
  }
  EXPECT_TRUE(backend->is_silent());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_EQ(log.warnings[0].rfind("[Audio] ", 0), 0u) << log.warnings[0];

  SceneTree tree;
  auto* server = tree.add_singleton(std::make_unique<AudioServer>(std::move(backend)), "AudioServer");
  Synth synth(server->mix_rate());
  auto* p = tree.root()->make_child<AudioStreamPlayer>("Click", synth.to_stream(synth_sounds::click(synth)));
  int finished = 0;
  p->finished.connect([&finished] { ++finished; });
  p->play();
  server->set_bus_mute(server->get_bus_index("Master"), true);
  server->play_one_shot(synth.to_stream(synth_sounds::pop(synth)));
  // The silent backend still keeps time: the click ends, finished arrives and both voices go away,
  // with no warning beyond the one from open().
  tree.advance(0.5, 0.05);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(server->voice_count(), 0u);
  EXPECT_EQ(log.warnings.size(), 1u);
}

}  // namespace
}  // namespace engine::test
