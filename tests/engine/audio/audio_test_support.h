#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace engine::test {

// A low rate keeps resampling cheap and makes every length a whole number of frames.
inline constexpr int TEST_RATE = 8000;

// A sine of `seconds` at the test rate, named like an asset.
inline AudioStreamPtr sine_stream(double seconds, std::string name = "res://tone.wav", double hz = 440.0) {
  std::vector<float> s(static_cast<size_t>(std::llround(seconds * TEST_RATE)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * i / TEST_RATE));
  return std::make_shared<AudioStream>(std::move(name), TEST_RATE, 1, std::move(s));
}

// A tree on the manual clock with a recording AudioServer as its first child.
class AudioTreeTest : public ::testing::Test {
 protected:
  AudioTreeTest() {
    auto backend = std::make_unique<RecordingBackend>(TEST_RATE);
    rec = backend.get();
    server = tree.add_singleton(std::make_unique<AudioServer>(std::move(backend)), "AudioServer");
  }

  int bus(const char* name) const { return server->get_bus_index(name); }

  SceneTree tree{SceneTree::ClockKind::Manual};
  RecordingBackend* rec = nullptr;
  AudioServer* server = nullptr;
};

// Console lines printed while it lives, warnings apart.
class AudioLog {
 public:
  AudioLog() {
    old_ = log::set_sink([this](log::Level level, const std::string& line) {
      lines.push_back(line);
      if (level != log::Level::Info) warnings.push_back(line);
    });
  }
  ~AudioLog() { log::set_sink(std::move(old_)); }
  std::vector<std::string> lines;
  std::vector<std::string> warnings;

 private:
  log::Sink old_;
};

// 16-bit PCM WAV bytes of a stream, for listening to made sounds later.
inline std::string wav_bytes(const AudioStream& s) {
  auto put32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto put16 = [](std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  const uint32_t channels = static_cast<uint32_t>(s.channels());
  const uint32_t rate = static_cast<uint32_t>(s.sample_rate());
  const uint32_t data_bytes = static_cast<uint32_t>(s.samples().size() * 2);
  std::string out = "RIFF";
  put32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, static_cast<uint16_t>(channels));
  put32(out, rate);
  put32(out, rate * channels * 2);
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  out += "data";
  put32(out, data_bytes);
  for (float v : s.samples()) {
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  return out;
}

inline std::filesystem::path audio_output_dir() {
  std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "audio";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

inline bool write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace engine::test
