#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/synth_sounds.h"

namespace engine::test {
namespace {

constexpr int RATE = 44100;

double rms(const Samples& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
  return to > from ? std::sqrt(sum / (to - from)) : 0.0;
}

// Goertzel: the signal's power at one frequency.
double power_at(const Samples& s, double hz) {
  const double w = 2.0 * std::numbers::pi * hz / RATE;
  const double k = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (float x : s) {
    double s0 = x + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

int zero_crossings(const Samples& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < std::min(to, s.size()); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
  return n;
}

// The sounds are made once for the whole suite: the two loops take a moment.
class AudioSynthSounds : public ::testing::Test {
 protected:
  static const std::vector<Samples>& made() {
    static const std::vector<Samples> sounds = [] {
      Synth s(RATE);
      std::vector<Samples> out;
      for (const auto& e : synth_sounds::all()) out.push_back(e.make(s));
      return out;
    }();
    return sounds;
  }
};

TEST_F(AudioSynthSounds, EverySoundIsTheSameOnEveryRun) {
  Synth s(RATE);
  const auto& all = synth_sounds::all();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].loop) continue;  // the loops are checked below, once each
    EXPECT_EQ(all[i].make(s), made()[i]) << all[i].name;
  }
  EXPECT_EQ(synth_sounds::menu_loop(s), made()[12]);
}

TEST_F(AudioSynthSounds, EverySoundPeaksWithinRangeAndIsNotSilent) {
  const auto& all = synth_sounds::all();
  for (size_t i = 0; i < all.size(); ++i) {
    const Samples& s = made()[i];
    SCOPED_TRACE(all[i].name);
    ASSERT_FALSE(s.empty());
    float peak = Synth::peak(s);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GE(peak, 0.5f);
    for (float x : s) ASSERT_TRUE(std::isfinite(x));
    double seconds = static_cast<double>(s.size()) / RATE;
    if (all[i].loop) {
      EXPECT_GE(seconds, 8.0);
      EXPECT_LE(seconds, 30.0);
    } else {
      EXPECT_LE(seconds, 2.0);
      // Effects start and end at rest, so they never click.
      EXPECT_LT(std::fabs(s.front()), 0.02f);
      EXPECT_LT(std::fabs(s.back()), 0.02f);
    }
  }
}

TEST_F(AudioSynthSounds, LoopsLastWholeBeatsAndJoinSeamlessly) {
  const auto& all = synth_sounds::all();
  struct Expect {
    const char* name;
    double seconds;
  };
  for (const Expect e : {Expect{"menu_loop", 32 * 60.0 / 116}, Expect{"game_loop", 32 * 60.0 / 96}}) {
    SCOPED_TRACE(e.name);
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& x) { return x.name == e.name; });
    ASSERT_NE(it, all.end());
    const Samples& s = made()[it - all.begin()];
    EXPECT_EQ(s.size(), static_cast<size_t>(std::llround(e.seconds * RATE)));
    // The step from the last sample back to the first is an ordinary step of the music.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    float p999 = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(s.front() - s.back()), p999);
    // And the first 10 ms sound like the loop, not like silence after a cut.
    EXPECT_GT(rms(s, 0, RATE / 100), 0.01);
  }
}

TEST_F(AudioSynthSounds, WritesEachSoundAsAWavForListening) {
  Synth s(RATE);
  const auto& all = synth_sounds::all();
  std::filesystem::path dir = audio_output_dir();
  for (size_t i = 0; i < all.size(); ++i) {
    auto stream = s.to_stream(made()[i], all[i].name);
    std::string bytes = wav_bytes(*stream);
    std::filesystem::path path = dir / (all[i].name + ".wav");
    ASSERT_TRUE(write_bytes(path, bytes)) << path;
    EXPECT_EQ(std::filesystem::file_size(path), 44 + 2 * stream->frame_count());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  }
}

TEST(AudioSynth, ToneLastsItsGateAndReleaseAndStartsAndEndsAtZero) {
  Synth s(RATE);
  for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw, Waveform::Noise}) {
    Tone t;
    t.wave = w;
    t.duration = 0.1;
    t.envelope = {0.01, 0.02, 0.5, 0.05};
    Samples out = s.tone(t);
    ASSERT_EQ(out.size(), s.frames(0.15)) << static_cast<int>(w);
    EXPECT_EQ(out.front(), 0.0f);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_LE(Synth::peak(out), 0.5f + 1e-3f);
  }
}

TEST(AudioSynth, ToneHasItsPitchAndSweeps) {
  Synth s(RATE);
  Tone t;
  t.frequency = 441.0;
  t.duration = 1.0;
  t.envelope = {0.0, 0.0, 1.0, 0.001};
  Samples steady = s.tone(t);
  EXPECT_NEAR(zero_crossings(steady, 0, RATE), 882, 2);
  t.sweep_semitones = 12.0;  // to 882 Hz: about 1.44 times as many crossings on average
  Samples up = s.tone(t);
  int first = zero_crossings(up, 0, RATE / 10);
  int last = zero_crossings(up, RATE * 9 / 10, RATE);
  EXPECT_NEAR(static_cast<double>(last) / first, 1.87, 0.1);
  EXPECT_NEAR(zero_crossings(up, 0, RATE), 882 * 1.443, 10);
}

TEST(AudioSynth, NoiseFollowsItsSeed) {
  Synth s(RATE);
  Tone t;
  t.wave = Waveform::Noise;
  t.seed = 1;
  Samples a = s.tone(t);
  Samples b = s.tone(t);
  t.seed = 2;
  Samples c = s.tone(t);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(AudioSynth, FiltersPassTheirSideAndCutTheOther) {
  Synth s(RATE);
  auto sine = [&](double hz) {
    Tone t;
    t.frequency = hz;
    t.duration = 0.5;
    t.envelope = {0.0, 0.0, 1.0, 0.001};
    return s.tone(t);
  };
  struct Case {
    bool low;
    double cutoff;
    double hz;
    double min_ratio;
    double max_ratio;
  };
  const Case cases[] = {
      {true, 500, 100, 0.95, 1.0},   {true, 500, 8000, 0.0, 0.1},
      {false, 2000, 100, 0.0, 0.08}, {false, 2000, 10000, 0.95, 1.01},
  };
  for (const Case& c : cases) {
    Samples in = sine(c.hz);
    Samples out = in;
    if (c.low) {
      s.lowpass(out, c.cutoff);
    } else {
      s.highpass(out, c.cutoff);
    }
    double ratio = rms(out, RATE / 10) / rms(in, RATE / 10);
    EXPECT_GE(ratio, c.min_ratio) << (c.low ? "low" : "high") << " pass at " << c.cutoff << " of " << c.hz;
    EXPECT_LE(ratio, c.max_ratio) << (c.low ? "low" : "high") << " pass at " << c.cutoff << " of " << c.hz;
  }
}

TEST(AudioSynth, MixGrowsAndAdds) {
  Samples a{0.1f, 0.1f};
  Synth::mix(a, Samples{0.2f, 0.2f, 0.2f}, 1, 0.5);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_FLOAT_EQ(a[0], 0.1f);
  EXPECT_FLOAT_EQ(a[1], 0.2f);
  EXPECT_FLOAT_EQ(a[3], 0.1f);
  Synth::normalize(a, 0.8);
  EXPECT_FLOAT_EQ(Synth::peak(a), 0.8f);
  Samples quiet(10, 0.0f);
  Synth::normalize(quiet, 0.8);
  EXPECT_EQ(Synth::peak(quiet), 0.0f);
}

// A note ringing over the loop's end must come back at its start: the wrap joins the
// two halves of one sine, so the join is no steeper than the sine itself.
TEST(AudioSynth, NoteAcrossTheLoopEndWrapsToTheStart) {
  Synth s(RATE);
  Pattern p;
  p.bpm = 120;
  p.beats = 4;
  Instrument t;
  t.voice.envelope = {0.01, 0.0, 1.0, 0.05};
  t.voice.amplitude = 1.0;
  t.notes.push_back({3.5, 1.0, 69, 1.0});  // sounds from 1.75 s to 2.3 s of a 2 s loop
  t.lowpass_hz = 3000;
  p.instruments.push_back(t);
  Samples loop = s.render_loop(p);
  ASSERT_EQ(loop.size(), s.frames(2.0));
  EXPECT_GT(rms(loop, 0, s.frames(0.2)), 0.3);   // the tail came round
  EXPECT_LT(rms(loop, s.frames(0.5), s.frames(1.7)), 1e-6);
  double max_sine_step = 2.0 * std::numbers::pi * 440.0 / RATE * p.peak;
  EXPECT_LE(std::fabs(loop.front() - loop.back()), max_sine_step * 1.05);
}

TEST(AudioSynth, SyllablesAreVowelsOfTheirOwn) {
  Synth s(RATE);
  Samples a = s.syllable(Vowel::A, 360, 0.2);
  Samples i = s.syllable(Vowel::I, 360, 0.2);
  ASSERT_EQ(a.size(), s.frames(0.2));
  EXPECT_NEAR(Synth::peak(a), 0.7, 1e-6);
  EXPECT_EQ(a.front(), 0.0f);
  EXPECT_EQ(a.back(), 0.0f);
  // The first formant lifts the harmonics near it: about 1000 Hz in "ah", about 330 Hz
  // in "ee", so at a pitch of 360 Hz the third harmonic leads in one, the first in the other.
  EXPECT_GT(power_at(a, 1080), 2.0 * power_at(a, 360));
  EXPECT_GT(power_at(i, 360), 2.0 * power_at(i, 1080));
  EXPECT_EQ(s.syllable(Vowel::A, 360, 0.2), a);
}

}  // namespace
}  // namespace engine::test
