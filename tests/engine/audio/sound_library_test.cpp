/*
 * Checks that SoundLibrary makes sounds lazily from registered factories and keeps the result. A
 * test registers a factory under a path, asks for the path once or more, and looks at how often
 * the factory ran and which stream came back. The last test goes through the server's own library
 * and plays the sound it made.
 */
#include "engine/audio/sound_library.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/synth.h"
#include "engine/audio/synth_sounds.h"

namespace engine::test {
namespace {

TEST(AudioLibrary, MakesEachSoundOnceOnFirstUse) {
  SoundLibrary lib(TEST_RATE);
  int made = 0;
  int rate_seen = 0;
  lib.register_stream("res://sounds/click.wav", [&](int rate) {
    ++made;
    rate_seen = rate;
    Synth s(rate);
    return s.to_stream(synth_sounds::click(s));
  });
  EXPECT_TRUE(lib.has("res://sounds/click.wav"));
  // Registering must not run the factory; the first get() does, with the library's rate, and the
  // second returns the same stream.
  EXPECT_EQ(made, 0);
  AudioStreamPtr a = lib.get("res://sounds/click.wav");
  AudioStreamPtr b = lib.get("res://sounds/click.wav");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(rate_seen, TEST_RATE);
  // The factory gives to_stream() no name, yet the stream carries the path it was registered
  // under.
  EXPECT_EQ(a->name(), "res://sounds/click.wav");
  EXPECT_EQ(a->sample_rate(), TEST_RATE);
}

TEST(AudioLibrary, UnknownPathOrEmptyFactoryIsNullWithOneWarning) {
  AudioLog log;
  SoundLibrary lib(TEST_RATE);
  EXPECT_EQ(lib.get("res://missing.wav"), nullptr);
  EXPECT_EQ(lib.get("res://missing.wav"), nullptr);
  lib.register_stream("res://broken.wav", [](int) { return std::shared_ptr<AudioStream>(); });
  EXPECT_EQ(lib.get("res://broken.wav"), nullptr);
  EXPECT_EQ(lib.get("res://broken.wav"), nullptr);
  // Four failed calls give two warnings, one for each path, so a sound asked for every frame does
  // not flood the log.
  ASSERT_EQ(log.warnings.size(), 2u);
  EXPECT_NE(log.warnings[0].find("res://missing.wav"), std::string::npos);
  EXPECT_NE(log.warnings[1].find("made nothing"), std::string::npos);
}

TEST(AudioLibrary, RegisteringAgainReplacesTheSound) {
  SoundLibrary lib(TEST_RATE);
  lib.register_stream("res://x.wav", [](int rate) { return sine_stream(0.1, "", 440)->resampled(1.0, rate, false); });
  AudioStreamPtr first = lib.get("res://x.wav");
  lib.register_stream("res://x.wav", [](int rate) { return sine_stream(0.2, "", 880)->resampled(1.0, rate, false); });
  AudioStreamPtr second = lib.get("res://x.wav");
  ASSERT_NE(second, nullptr);
  // Holding first keeps the old stream alive, so the new one cannot reuse its address and the
  // pointers must differ.
  EXPECT_NE(first, second);
  EXPECT_DOUBLE_EQ(second->length_seconds(), 0.2);
}

TEST_F(AudioTreeTest, ServerLibraryMakesSoundsAtTheMixRate) {
  server->library().register_stream("res://pop.wav", [](int rate) {
    Synth s(rate);
    return s.to_stream(synth_sounds::pop(s));
  });
  AudioStreamPtr pop = server->library().get("res://pop.wav");
  ASSERT_NE(pop, nullptr);
  // The factory gets its rate from the server's library, so the sound already matches the mix rate
  // when it is played.
  EXPECT_EQ(pop->sample_rate(), server->mix_rate());
  server->play_one_shot(pop, "SFX", -6.0);
  EXPECT_EQ(rec->plays()[0].stream, "res://pop.wav");
  EXPECT_EQ(rec->plays()[0].gain_db, -6.0);
}

}  // namespace
}  // namespace engine::test
