// The made sounds as a listener checks them: each written to a WAV file beside the test
// output, then measured (length, peak, loudness, the join of a loop) and compared where
// the game relies on how they sound.
#include "src/audio/sound_catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <string>

#include "tests/engine/audio/audio_test_support.h"

namespace wobbin {
namespace {

namespace cat = sound_catalogue;
constexpr int RATE = 44100;

double rms_db(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return 10.0 * std::log10(std::max(sum / std::max<size_t>(to - from, 1), 1e-20));
}

// The strongest period between 80 Hz and 2 kHz of a stretch, as a frequency (autocorrelation).
double pitch_hz(const std::vector<float>& s, size_t from, size_t length) {
  double best = 0;
  int best_lag = 0;
  for (int lag = RATE / 2000; lag <= RATE / 80; ++lag) {
    double c = 0;
    for (size_t i = from; i + lag < from + length && i + lag < s.size(); ++i) c += double(s[i]) * s[i + lag];
    if (c > best) {
      best = c;
      best_lag = lag;
    }
  }
  return best_lag ? double(RATE) / best_lag : 0.0;
}

// Zero crossings per second: follows the pitch of a resampled sound exactly, and tells a
// bright sound from a dark one.
double crossings_per_second(const std::vector<float>& s, size_t from = 0, size_t length = SIZE_MAX) {
  const size_t to = std::min(s.size(), from + std::min(length, s.size()));
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n * double(RATE) / std::max<size_t>(to - from, 1);
}

// What a laptop or phone speaker plays.
constexpr double SMALL_SPEAKER_LO = 300.0, SMALL_SPEAKER_HI = 6000.0;

// Where a sound's energy lies: its power spectrum (zero-padded FFT), read by band.
class Spectrum {
 public:
  explicit Spectrum(const std::vector<float>& s) : length_(std::max<size_t>(s.size(), 1)) {
    while (n_ < s.size()) n_ <<= 1;
    std::vector<std::complex<double>> x(n_);
    std::copy(s.begin(), s.end(), x.begin());
    fft(x);
    // One-sided: every bin but DC and Nyquist stands for its mirror too.
    power_.resize(n_ / 2 + 1);
    for (size_t k = 0; k <= n_ / 2; ++k) power_[k] = std::norm(x[k]) * (k == 0 || k == n_ / 2 ? 1.0 : 2.0);
    for (double p : power_) total_ += p;
  }
  // The mean square of the part between lo and hi Hz over the sound's length (Parseval),
  // in dB against a full-scale square wave.
  double band_db(double lo, double hi) const {
    return 10.0 * std::log10(std::max(band(lo, hi) / n_ / length_, 1e-20));
  }
  // The share of all the energy that lies between lo and hi Hz.
  double share(double lo, double hi) const { return total_ > 0 ? band(lo, hi) / total_ : 0.0; }

 private:
  double band(double lo, double hi) const {
    double sum = 0;
    for (size_t k = 0; k < power_.size(); ++k) {
      const double f = double(k) * RATE / n_;
      if (f >= lo && f < hi) sum += power_[k];
    }
    return sum;
  }
  static void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
      const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / len);
      for (size_t i = 0; i < n; i += len) {
        std::complex<double> wk = 1;
        for (size_t j = 0; j < len / 2; ++j) {
          const auto u = a[i + j], v = a[i + j + len / 2] * wk;
          a[i + j] = u + v;
          a[i + j + len / 2] = u - v;
          wk *= w;
        }
      }
    }
  }

  size_t length_;
  size_t n_ = 1;
  std::vector<double> power_;
  double total_ = 0;
};

double mean(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += v;
  return s.empty() ? 0.0 : sum / s.size();
}

std::string file_name(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name.substr(0, name.rfind('.')) + ".wav";
}

const std::map<std::string, std::pair<double, double>>& length_bounds() {
  // Seconds: short taps stay short, jingles and fanfares ring out, music is long.
  static const std::map<std::string, std::pair<double, double>> b{
      {cat::BUTTON_PRESS, {0.02, 0.15}}, {cat::MINUS_PLUS, {0.02, 0.15}},  {cat::DROP, {0.05, 0.3}},
      {cat::WRONG, {0.15, 0.5}},         {cat::BOMB, {0.5, 1.5}},          {cat::WIN, {0.6, 1.6}},
      {cat::GAME_OVER, {1.0, 2.0}},      {cat::LEGEND_FANFARE, {1.2, 2.5}}, {cat::RECORD_BREAK, {0.8, 2.0}},
      {cat::ENCOURAGE_NOTE, {0.2, 0.6}}, {cat::MENU_MUSIC, {15.0, 20.0}},  {cat::GAME_MUSIC, {15.0, 25.0}},
  };
  return b;
}

TEST(SoundCatalogue, EverySoundWrittenAndMeasured) {
  ASSERT_EQ(cat::entries().size(), 29u);  // 25 effects, two ice sounds, two music loops
  const auto dir = engine::test::audio_output_dir() / "catalogue";
  std::filesystem::create_directories(dir);
  const auto started = std::chrono::steady_clock::now();
  for (const cat::Entry& e : cat::entries()) {
    SCOPED_TRACE(e.path);
    auto stream = cat::get(e.path, RATE);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(engine::test::write_bytes(dir / file_name(e.path), engine::test::wav_bytes(*stream)));
    const auto& s = stream->samples();
    for (float v : s) ASSERT_TRUE(std::isfinite(v));
    const double len = stream->length_seconds();
    const double peak = stream->peak();
    const double loud = rms_db(s);
    const Spectrum spectrum(s);
    RecordProperty(file_name(e.path), std::to_string(len) + " s, peak " + std::to_string(peak) + ", rms " +
                                          std::to_string(loud) + " dBFS, 300-6000 Hz " +
                                          std::to_string(spectrum.band_db(SMALL_SPEAKER_LO, SMALL_SPEAKER_HI)) +
                                          " dBFS");
    EXPECT_LE(peak, 0.81) << "clips or leaves no headroom";
    EXPECT_GE(peak, 0.5) << "too quiet";
    EXPECT_GT(loud, -32.0) << "nearly silent";
    // No lean to one side and no slow swell: a speaker would only be pushed, not heard.
    EXPECT_LT(std::abs(mean(s)), 0.002) << "DC offset";
    EXPECT_LT(spectrum.share(0, 20), 0.01) << "energy below 20 Hz";
    auto b = length_bounds().find(e.path);
    const auto [lo, hi] = b != length_bounds().end() ? b->second : std::pair{0.05, 2.5};
    EXPECT_GE(len, lo);
    EXPECT_LE(len, hi);
    if (!e.loop) {
      // A one-shot starts and ends at rest.
      EXPECT_LT(std::abs(s.front()), 0.05);
      EXPECT_LT(std::abs(s.back()), 0.01);
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("made_all_ms", std::to_string(ms));
}

TEST(SoundCatalogue, TheMusicLoopsJoinSeamlessly) {
  for (const char* path : {cat::MENU_MUSIC, cat::GAME_MUSIC}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(cat::is_loop(path));
    auto stream = cat::get(path, RATE);
    const auto& s = stream->samples();
    ASSERT_GT(s.size(), size_t(RATE));
    // The step across the join is no bigger than the steps inside the music.
    std::vector<double> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(double(s[i]) - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const double p999 = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(double(s.front()) - s.back()), p999);
    // Played twice over, it sounds on through the join, neither fading nor swelling.
    const size_t w = RATE / 4;
    EXPECT_NEAR(rms_db(s, s.size() - w), rms_db(s, 0, w), 6.0);
    std::vector<float> twice(s.begin(), s.end());
    twice.insert(twice.end(), s.begin(), s.end());
    engine::AudioStream joined("twice", RATE, 1, twice);
    engine::test::write_bytes(engine::test::audio_output_dir() / "catalogue" / ("twice_" + file_name(path)),
                              engine::test::wav_bytes(joined));
  }
  EXPECT_FALSE(cat::is_loop(cat::WIN));
}

TEST(SoundCatalogue, ThePickUpIsHigherThanTheDropAndTheReturnLower) {
  auto drop = cat::get(cat::DROP, RATE);
  // The service plays them from the one drop sound at these pitches.
  auto pickup = drop->resampled(1.55, RATE, false);
  auto back = drop->resampled(0.78, RATE, false);
  const double p_drop = crossings_per_second(drop->samples());
  EXPECT_GT(crossings_per_second(pickup->samples()), p_drop * 1.4);
  EXPECT_LT(crossings_per_second(back->samples()), p_drop * 0.85);
  EXPECT_LT(pickup->length_seconds(), drop->length_seconds());
}

TEST(SoundCatalogue, TheGameOverFalls) {
  auto s = cat::get(cat::GAME_OVER, RATE);
  const auto& x = s->samples();
  const size_t n = RATE / 10;
  const double first = pitch_hz(x, size_t(0.05 * RATE), n);
  const double last = pitch_hz(x, size_t(0.95 * RATE), n);
  EXPECT_GT(first, 0);
  EXPECT_LT(last, first * 0.97) << first << " Hz then " << last << " Hz";
}

TEST(SoundCatalogue, TheRecordBreakClimbs) {
  auto s = cat::get(cat::RECORD_BREAK, RATE);
  const size_t n = RATE / 25;
  EXPECT_GT(crossings_per_second(s->samples(), size_t(0.28 * RATE), n), 1.5 * crossings_per_second(s->samples(), 0, n));
}

// The drop, the commonest sound, and the bomb are thumps; a laptop or phone plays little
// below 300 Hz, so they carry a knock, a crack and overtones in the band it does play, while
// most of their weight stays low.
TEST(SoundCatalogue, TheThumpsAreHeardOnSmallSpeakers) {
  struct Case {
    const char* path;
    double low_share;
  } cases[] = {{cat::DROP, 0.4}, {cat::BOMB, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Spectrum spectrum(cat::get(c.path, RATE)->samples());
    EXPECT_GT(spectrum.band_db(SMALL_SPEAKER_LO, SMALL_SPEAKER_HI), -25.0);
    EXPECT_GT(spectrum.share(0, SMALL_SPEAKER_LO), c.low_share) << "the thump is gone";
  }
}

TEST(SoundCatalogue, TheClearSparklesAndTheWrongDropBuzzes) {
  // A sparkle is bright; the buzz is low and pitched.
  EXPECT_GT(crossings_per_second(cat::get(cat::CLEAN, RATE)->samples()), 2000);
  const double buzz = pitch_hz(cat::get(cat::WRONG, RATE)->samples(), 0, RATE / 15);
  EXPECT_GT(buzz, 100);
  EXPECT_LT(buzz, 200);
}

TEST(SoundCatalogue, MadeOncePerRate) {
  EXPECT_EQ(cat::get(cat::WIN, RATE), cat::get(cat::WIN, RATE));
  EXPECT_EQ(cat::get("assets/Sounds/none.wav", RATE), nullptr);
  engine::SoundLibrary lib(8000);
  cat::register_all(lib);
  for (const cat::Entry& e : cat::entries()) EXPECT_TRUE(lib.has(e.path)) << e.path;
  EXPECT_EQ(lib.get(cat::WIN)->sample_rate(), 8000);
}

}  // namespace
}  // namespace wobbin
