/*
 * Checks AudioStream as plain sample data: its shape and peak, conversion from 16-bit samples,
 * resampling and failed decoding. Most tests build a stream from samples whose result can be
 * worked out by hand and then compare frames, rate and values. No backend is opened here.
 */
#include "engine/audio/audio_stream.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_support.h"

namespace engine::test {
namespace {

TEST(AudioStream, ReportsItsShape) {
  AudioStream mono("res://a.wav", 8000, 1, std::vector<float>(4000, 0.1f));
  EXPECT_EQ(mono.frame_count(), 4000u);
  EXPECT_DOUBLE_EQ(mono.length_seconds(), 0.5);
  EXPECT_FLOAT_EQ(mono.peak(), 0.1f);

  // A trailing half frame of a stereo stream is dropped.
  AudioStream stereo("res://b.wav", 8000, 2, std::vector<float>(8001, -0.3f));
  // 8001 samples in pairs make 4000 whole frames, so 8000 samples are kept. The peak is the
  // largest absolute value, hence 0.3 from -0.3.
  EXPECT_EQ(stereo.frame_count(), 4000u);
  EXPECT_EQ(stereo.samples().size(), 8000u);
  EXPECT_FLOAT_EQ(stereo.peak(), 0.3f);
}

TEST(AudioStream, OddChannelCountIsTakenAsMono) {
  AudioLog log;
  AudioStream s("res://c.wav", 8000, 5, std::vector<float>(10, 0.0f));
  EXPECT_EQ(s.channels(), 1);
  EXPECT_EQ(s.frame_count(), 10u);
  EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(AudioStream, FromS16ScalesToFloat) {
  const int16_t raw[] = {0, 16384, -16384, 32767, -32768};
  auto s = AudioStream::from_s16("res://d.wav", 22050, 1, raw);
  ASSERT_EQ(s->frame_count(), 5u);
  // Samples are scaled by 1/32768, so 16384 gives 0.5 and the lowest value, -32768, gives exactly
  // -1.
  EXPECT_FLOAT_EQ(s->samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(s->samples()[2], -0.5f);
  EXPECT_FLOAT_EQ(s->samples()[4], -1.0f);
  EXPECT_EQ(s->sample_rate(), 22050);
}

TEST(AudioStream, ResampleChangesLengthByPitchAndRate) {
  struct Case {
    double speed;
    int rate;
    size_t frames;
  };
  auto s = sine_stream(1.0);  // 8000 frames at 8 kHz
  // The new count is frames * new rate / (old rate * speed): 8000 * 44100 / (8000 * 2) = 22050.
  for (const Case c : {Case{1.0, 8000, 8000}, Case{2.0, 8000, 4000}, Case{0.5, 8000, 16000},
                       Case{1.0, 16000, 16000}, Case{2.0, 44100, 22050}}) {
    auto r = s->resampled(c.speed, c.rate, false);
    EXPECT_EQ(r->frame_count(), c.frames) << c.speed << " at " << c.rate;
    EXPECT_EQ(r->sample_rate(), c.rate);
    EXPECT_EQ(r->name(), s->name());
  }
}

TEST(AudioStream, ResampleKeepsChannelsApart) {
  std::vector<float> lr;
  for (int i = 0; i < 100; ++i) {
    lr.push_back(0.25f);
    lr.push_back(-0.75f);
  }
  AudioStream s("res://lr.wav", 8000, 2, lr);
  // Each channel is constant, so interpolating within a channel returns the same value at any
  // speed. Any mixing of left and right would show up as a different number.
  auto r = s.resampled(0.7, 8000, false);
  ASSERT_EQ(r->channels(), 2);
  for (size_t i = 0; i < r->frame_count(); ++i) {
    EXPECT_FLOAT_EQ(r->samples()[2 * i], 0.25f);
    EXPECT_FLOAT_EQ(r->samples()[2 * i + 1], -0.75f);
  }
}

TEST(AudioStream, LoopingResampleStillJoins) {
  // Exactly 40 periods of a sine: a perfect loop, played at an awkward speed.
  std::vector<float> s(8000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 40.0 * i / 8000.0));
  AudioStream loop("res://loop.wav", 8000, 1, s);
  auto r = loop.resampled(1.37, 8000, true);
  const auto& out = r->samples();
  // The largest step between neighbours measures how fast the wave moves. The jump from the last
  // sample back to the first may be no larger, with 1% of slack, or the loop would click.
  float max_step = 0.0f;
  for (size_t i = 1; i < out.size(); ++i) max_step = std::max(max_step, std::fabs(out[i] - out[i - 1]));
  EXPECT_LE(std::fabs(out.front() - out.back()), max_step * 1.01f);
}

TEST(AudioStream, DecodeWithoutTheDeviceFailsAsAValue) {
  AudioLog log;
  EXPECT_EQ(AudioStream::decode_file("/nonexistent/sound.wav"), nullptr);
  EXPECT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("[Audio]"), std::string::npos);
}

}  // namespace
}  // namespace engine::test
