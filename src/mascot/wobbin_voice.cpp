/*
 * Makes the mascot's short sound effects in code instead of reading them from disk. A request
 * comes in as a file path, is cut down to a bare name, and that name selects a recipe of syllables
 * or tones mixed into one sample buffer. Finished streams stay in a cache keyed by name and sample
 * rate. The warm-up thread goes through the same lookup as ordinary callers, so both share one
 * cache and one lock.
 */
#include "src/mascot/wobbin_voice.h"

#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/audio/synth.h"

namespace wobbin::wobbin_voice {
namespace {

using engine::Samples;
using engine::Synth;
using engine::Vowel;

// Pitched syllables of a small creature: a rising chirp for joy, a falling glide for sorrow,
// a low buzzing growl for anger.
Samples make(const Synth& s, std::string_view name) {
  Samples out;
  // Mixes one syllable into the buffer, starting at `at`. Starts may overlap: in "love" the first
  // syllable lasts 0.18 and the second begins at 0.16, so they blend for 0.02.
  auto syl = [&](Vowel v, double hz, double secs, double bend, double at, double gain = 1.0) {
    s.mix_at(out, s.syllable(v, hz, secs, bend), at, gain);
  };
  if (name == "happy") { syl(Vowel::A, 520, 0.12, 5, 0); syl(Vowel::I, 700, 0.16, 6, 0.12); }
  else if (name == "laugh") { for (int k = 0; k < 4; ++k) syl(Vowel::A, 600 - k * 30, 0.08, 2, k * 0.11); }
  else if (name == "sad") { syl(Vowel::O, 420, 0.45, -7, 0); }
  else if (name == "angry") {
    engine::Tone t; t.wave = engine::Waveform::Saw; t.frequency = 110; t.duration = 0.35; t.sweep_semitones = -3;
    t.vibrato_hz = 28; t.vibrato_semitones = 1.5; t.amplitude = 0.4;
    s.mix_at(out, s.tone(t), 0); syl(Vowel::U, 180, 0.35, -2, 0, 0.6);
  } else if (name == "scared") { syl(Vowel::I, 820, 0.3, 3, 0); }
  else if (name == "love") { syl(Vowel::O, 480, 0.18, 3, 0); syl(Vowel::U, 560, 0.3, -3, 0.16); }
  else if (name == "yawn") { syl(Vowel::A, 380, 0.3, 4, 0); syl(Vowel::O, 420, 0.5, -9, 0.28); }
  else if (name == "excited") { for (int k = 0; k < 3; ++k) syl(Vowel::I, 560 + k * 140, 0.09, 4, k * 0.09); }
  else if (name == "wave") { syl(Vowel::E, 560, 0.12, 2, 0); syl(Vowel::O, 660, 0.2, -2, 0.13); }
  else if (name == "surprise") { syl(Vowel::O, 500, 0.18, 9, 0); }
  else if (name == "jump") { syl(Vowel::U, 400, 0.15, 12, 0); }
  else if (name == "land") {
    engine::Tone t; t.wave = engine::Waveform::Sine; t.frequency = 140; t.duration = 0.08; t.sweep_semitones = -8;
    t.envelope = {0.002, 0.06, 0.2, 0.05}; t.amplitude = 0.7;
    s.mix_at(out, s.tone(t), 0);
  } else if (name.rfind("step_", 0) == 0) {
    // The last character seeds the noise, so step_1 and step_2 get different seeds from one
    // recipe.
    engine::Tone t; t.wave = engine::Waveform::Noise; t.duration = 0.04; t.envelope = {0.001, 0.03, 0.1, 0.02};
    t.seed = static_cast<uint32_t>(name.back()); t.amplitude = 0.4;
    s.mix_at(out, s.tone(t), 0); s.lowpass(out, 900);
  } else if (name.rfind("blip_", 0) == 0) {
    // The digit sets the pitch: blip_1 is 560 Hz and blip_4 is 740 Hz.
    syl(Vowel::E, 500 + (name.back() - '0') * 60.0, 0.07, 1, 0);
  } else {
    // An unknown name leaves before normalizing; get() turns the empty buffer into a null stream.
    return {};
  }
  // Gains above matter only relative to each other within one sound, as the finished mix is
  // levelled here.
  Synth::normalize(out, 0.7);
  return out;
}

}  // namespace

engine::AudioStreamPtr get(const std::string& path, int rate) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, engine::AudioStreamPtr> cache;
  // The length check keeps the subtraction below from wrapping when a path is shorter than the
  // folder plus ".wav".
  if (path.rfind(SFX_DIR, 0) != 0 || path.size() < SFX_DIR.size() + 4 || path.substr(path.size() - 4) != ".wav")
    return nullptr;
  const std::string name = path.substr(SFX_DIR.size(), path.size() - SFX_DIR.size() - 4);
  // Held while the voice is made, so two threads asking for the same one cannot both synthesize
  // it; the second finds it in the cache.
  std::lock_guard lock(mutex);
  auto key = std::make_pair(name, rate);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Synth synth(rate);
  Samples samples = make(synth, name);
  engine::AudioStreamPtr stream = samples.empty() ? nullptr : synth.to_stream(std::move(samples), path);
  cache[key] = stream;
  return stream;
}

void prepare(int rate) {
  static std::mutex mutex;
  static std::set<int> prepared;
  {
    std::lock_guard lock(mutex);
    // insert() tells whether the rate is new, so a repeated call starts no second thread.
    if (!prepared.insert(rate).second) return;
  }
  // Detached: the cache outlives it.
  std::thread([rate] {
    // get() locks per file, so other callers can get in between two voices.
    for (const auto& [id, files] : SFX_BANK) {
      for (const auto& file : files) get(std::string(SFX_DIR) + std::string(file) + ".wav", rate);
    }
  }).detach();
}

}  // namespace wobbin::wobbin_voice
