#include "src/audio/sound_catalogue.h"

#include <array>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/audio/synth_sounds.h"

namespace wobbin::sound_catalogue {

using engine::Envelope;
using engine::Samples;
using engine::Synth;
using engine::Tone;
using engine::Waveform;
namespace made = engine::synth_sounds;

namespace {

using engine::synth_sounds::bell;
using engine::synth_sounds::noise_of;
using engine::synth_sounds::tone_of;

double hz(double midi) { return Synth::midi_to_hz(midi); }

// A warm mallet note: a sine with a soft octave and a quick knock.
Samples mallet(const Synth& s, double f, double seconds, double amplitude) {
  Samples out = s.tone(tone_of(Waveform::Sine, f, seconds, {0.002, seconds, 0.0, 0.12}, amplitude));
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, f * 2.0, seconds * 0.4, {0.001, seconds * 0.4, 0.0, 0.06}, amplitude * 0.35)), 0);
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, f * 4.0, 0.015, {0.0005, 0.015, 0.0, 0.02}, amplitude * 0.2)), 0);
  return out;
}

// A brassy note: a saw, softened, with a touch of vibrato once it holds.
Samples brass(const Synth& s, double f, double seconds, double amplitude) {
  Tone t = tone_of(Waveform::Saw, f, seconds, {0.02, 0.1, 0.75, 0.12}, amplitude);
  t.vibrato_hz = 5.5;
  t.vibrato_semitones = 0.12;
  Samples out = s.tone(t);
  s.lowpass(out, 2400);
  return out;
}

Samples finish(const Synth& s, Samples out, double peak, double low_cut = 40.0) {
  if (low_cut > 0) s.highpass(out, low_cut);
  Synth::normalize(out, peak);
  return out;
}

// Soft clipping: a low thump gains overtones that a phone or laptop speaker can play, so
// it is heard as a thump where the fundamental itself is lost.
void saturate(Samples& out, double drive) {
  const double norm = std::tanh(drive);
  for (float& x : out) x = static_cast<float>(std::tanh(drive * x) / norm);
}

Samples clean(const Synth& s) {
  // The sparkle's duty-cycle squares lean to one side; without the low cut that lean is a
  // slow push of the speaker under every clear.
  return finish(s, made::line_clear(s), 0.8);
}

Samples drop(const Synth& s) {
  // A block set down: a short low thump for weight, driven so its overtones carry on small
  // speakers, a woody knock for body and a tap of a click on top.
  Samples out = s.tone(tone_of(Waveform::Sine, 125, 0.06, {0.001, 0.06, 0.1, 0.08}, 1.0, -8));
  saturate(out, 3.0);
  Synth::scale(out, 0.42);
  s.mix_at(out, s.tone(tone_of(Waveform::Triangle, 520, 0.05, {0.001, 0.05, 0.15, 0.06}, 0.6, -5)), 0);
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, 1180, 0.025, {0.0005, 0.025, 0.0, 0.03}, 0.35)), 0);
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, 2710, 0.015, {0.0005, 0.015, 0.0, 0.02}, 0.18)), 0);
  Samples tap = s.tone(noise_of(0.006, {0.0005, 0.005, 0.3, 0.01}, 0.6, 7));
  s.highpass(tap, 1500);
  s.lowpass(tap, 5000);
  Synth::mix(out, tap, 0);
  return finish(s, std::move(out), 0.75);
}

Samples rotate(const Synth& s) {
  // A ratchet: three quick clicks climbing, over a short upward swish.
  Samples out;
  for (int i = 0; i < 3; ++i) {
    Samples tick = s.tone(noise_of(0.004, {0.0005, 0.003, 0.3, 0.01}, 0.6, 31 + i));
    s.highpass(tick, 2500 + 900 * i);
    s.mix_at(out, tick, 0.035 * i);
    s.mix_at(out, s.tone(tone_of(Waveform::Triangle, 900 + 250 * i, 0.012, {0.001, 0.01, 0.2, 0.02}, 0.3)), 0.035 * i);
  }
  Samples swish = s.tone(noise_of(0.12, {0.03, 0.05, 0.4, 0.05}, 0.25, 37));
  s.lowpass(swish, 3500);
  s.mix_at(out, swish, 0.0);
  return finish(s, std::move(out), 0.7, 200);
}

Samples menu_open(const Synth& s) {
  // A soft pop rising into a small shine: something opens.
  Samples out = s.tone(tone_of(Waveform::Sine, 420, 0.07, {0.002, 0.05, 0.4, 0.06}, 0.7, 12));
  s.mix_at(out, s.tone(tone_of(Waveform::Triangle, 1250, 0.05, {0.002, 0.04, 0.3, 0.08}, 0.25, 5)), 0.05);
  Samples air = s.tone(noise_of(0.08, {0.03, 0.03, 0.3, 0.04}, 0.12, 41));
  s.highpass(air, 2000);
  s.mix_at(out, air, 0.0);
  return finish(s, std::move(out), 0.7, 80);
}

Samples menu_close(const Synth& s) {
  // The open sound turned round: a pop falling back down.
  Samples out = s.tone(tone_of(Waveform::Triangle, 1100, 0.04, {0.002, 0.03, 0.3, 0.05}, 0.25, -5));
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, 700, 0.08, {0.002, 0.06, 0.4, 0.07}, 0.7, -12)), 0.03);
  return finish(s, std::move(out), 0.7, 80);
}

Samples oneshot_xy(const Synth& s) {
  // A row and a column at once: a zap up both ways into a bright chord.
  Tone zap = tone_of(Waveform::Square, hz(67), 0.14, {0.002, 0.1, 0.5, 0.05}, 0.3, 24);
  zap.duty = 0.25;
  Samples out = s.tone(zap);
  s.lowpass(out, 5000);
  for (double n : {84.0, 88.0, 91.0, 96.0}) {
    s.mix_at(out, s.tone(tone_of(Waveform::Triangle, hz(n), 0.25, {0.003, 0.2, 0.3, 0.2}, 0.22)), 0.13);
  }
  s.mix_at(out, bell(s, hz(100), 0.5, 0.25), 0.13);
  return finish(s, std::move(out), 0.78);
}

Samples bomb(const Synth& s) {
  // A boom: a crack, a falling sub thump, a crunch of debris and a long rumble of dark
  // noise, squeezed together so the crack does not set the level alone. The crack, the
  // crunch and the thump's overtones are what a phone speaker plays.
  Samples crack = s.tone(noise_of(0.03, {0.0005, 0.025, 0.3, 0.05}, 1.2, 51));
  s.highpass(crack, 900);
  s.lowpass(crack, 6000);
  Samples out = s.tone(tone_of(Waveform::Sine, 95, 0.35, {0.002, 0.35, 0.3, 0.4}, 1.0, -14));
  Samples rumble = s.tone(noise_of(0.5, {0.003, 0.4, 0.3, 0.35}, 0.9, 53));
  s.lowpass(rumble, 500);
  s.lowpass(rumble, 700);
  Samples crunch = s.tone(noise_of(0.35, {0.002, 0.3, 0.2, 0.25}, 2.0, 57));
  s.highpass(crunch, 400);
  s.lowpass(crunch, 3000);
  Synth::mix(out, rumble, 0, 0.9);
  Synth::mix(out, crunch, 0);
  Synth::mix(out, crack, 0);
  Synth::normalize(out, 1.0);
  saturate(out, 2.0);
  return finish(s, std::move(out), 0.8, 25);
}

Samples minus_plus(const Synth& s) {
  // A short wooden tick, a notch above a button press.
  Samples out = s.tone(tone_of(Waveform::Sine, 1500, 0.018, {0.001, 0.015, 0.2, 0.03}, 0.6, 3));
  s.mix_at(out, s.tone(tone_of(Waveform::Triangle, 3000, 0.006, {0.0005, 0.005, 0.2, 0.01}, 0.15)), 0);
  return finish(s, std::move(out), 0.65, 300);
}

Samples encourage_note(const Synth& s) {
  // One mallet note; the chimes play it at rising pitches.
  Samples out = mallet(s, hz(76), 0.32, 0.8);
  s.mix_at(out, bell(s, hz(88), 0.25, 0.15), 0);
  return finish(s, std::move(out), 0.7);
}

Samples achievement(const Synth& s) {
  // Two bell strokes up a fifth, with a sparkle after them.
  Samples out = bell(s, hz(84), 0.7, 0.9);
  s.mix_at(out, bell(s, hz(91), 0.9, 0.9), 0.12);
  for (int i = 0; i < 4; ++i) {
    s.mix_at(out, s.tone(tone_of(Waveform::Sine, hz(96 + 3 * i), 0.03, {0.001, 0.03, 0.0, 0.08}, 0.15)), 0.25 + 0.045 * i);
  }
  return finish(s, std::move(out), 0.75);
}

Samples achievement_big(const Synth& s) {
  // A climbing arpeggio that opens into a ringing chord.
  constexpr std::array<int, 6> run{72, 76, 79, 84, 88, 91};
  Samples out;
  for (size_t i = 0; i < run.size(); ++i) s.mix_at(out, mallet(s, hz(run[i]), 0.3, 0.5), 0.07 * i);
  for (int n : {84, 88, 91, 96}) {
    s.mix_at(out, s.tone(tone_of(Waveform::Triangle, hz(n), 0.7, {0.01, 0.5, 0.5, 0.6}, 0.2)), 0.45);
  }
  s.mix_at(out, bell(s, hz(96), 1.1, 0.5), 0.45);
  s.lowpass(out, 8000);
  return finish(s, std::move(out), 0.8);
}

Samples star_slam(const Synth& s) {
  // A star lands: a firm thud with a bright bell on top.
  Samples out = made::stone_thud(s);
  Synth::scale(out, 0.8);
  s.mix_at(out, bell(s, hz(88), 0.6, 0.7), 0.01);
  s.mix_at(out, bell(s, hz(95), 0.45, 0.35), 0.03);
  return finish(s, std::move(out), 0.8);
}

Samples confetti_pop(const Synth& s) {
  // A party popper: a sharp crack, a pop, and paper glitter tinkling down.
  Samples crack = s.tone(noise_of(0.012, {0.0005, 0.01, 0.5, 0.03}, 0.9, 61));
  s.highpass(crack, 900);
  Samples out = crack;
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, 300, 0.05, {0.001, 0.04, 0.3, 0.05}, 0.6, 14)), 0.0);
  constexpr std::array<int, 8> glitter{96, 100, 93, 98, 103, 95, 101, 99};
  for (size_t i = 0; i < glitter.size(); ++i) {
    s.mix_at(out, s.tone(tone_of(Waveform::Sine, hz(glitter[i]), 0.02, {0.001, 0.02, 0.0, 0.07}, 0.18 - 0.012 * i)),
             0.06 + 0.045 * i);
  }
  return finish(s, std::move(out), 0.78, 80);
}

Samples cup_place(const Synth& s) {
  // A cup set on a shelf: a wooden knock and a short metal clink.
  Samples out = made::place(s);
  Synth::scale(out, 0.7);
  s.mix_at(out, bell(s, 1900, 0.35, 0.45), 0.008);
  return finish(s, std::move(out), 0.75);
}

Samples legend_fanfare(const Synth& s) {
  // A short brass fanfare: da-da-daa, up to a held major chord.
  struct Hit {
    double at, len;
    int midi;
  };
  constexpr std::array<Hit, 4> hits{{{0.0, 0.12, 67}, {0.15, 0.12, 67}, {0.3, 0.18, 72}, {0.52, 0.18, 76}}};
  Samples out;
  for (const Hit& h : hits) s.mix_at(out, brass(s, hz(h.midi), h.len, 0.35), h.at);
  for (int n : {72, 76, 79, 84}) s.mix_at(out, brass(s, hz(n), 0.9, 0.25), 0.75);
  s.mix_at(out, bell(s, hz(96), 1.0, 0.3), 0.75);
  Samples cymbal = s.tone(noise_of(0.6, {0.002, 0.5, 0.2, 0.4}, 0.25, 71));
  s.highpass(cymbal, 5000);
  s.mix_at(out, cymbal, 0.75);
  return finish(s, std::move(out), 0.8);
}

Samples encourage_bg(const Synth& s) {
  // A shimmering swell under the big popup: a soft major pad with twinkles.
  Samples out;
  for (int n : {72, 76, 79, 84}) {
    Tone pad = tone_of(Waveform::Sine, hz(n), 1.1, {0.35, 0.4, 0.7, 0.8}, 0.2);
    pad.vibrato_hz = 4.5;
    pad.vibrato_semitones = 0.08;
    s.mix_at(out, s.tone(pad), 0.0);
  }
  constexpr std::array<int, 6> twinkle{96, 100, 103, 98, 101, 108};
  for (size_t i = 0; i < twinkle.size(); ++i) {
    s.mix_at(out, s.tone(tone_of(Waveform::Sine, hz(twinkle[i]), 0.03, {0.002, 0.03, 0.0, 0.15}, 0.12)), 0.2 + 0.22 * i);
  }
  return finish(s, std::move(out), 0.7);
}

Samples bubble(const Synth& s, double from_hz, double sweep) {
  Tone t = tone_of(Waveform::Sine, from_hz, 0.11, {0.003, 0.08, 0.4, 0.06}, 0.8, sweep);
  t.vibrato_hz = 28;
  t.vibrato_semitones = 0.6;
  Samples out = s.tone(t);
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, from_hz * 2.0, 0.05, {0.002, 0.04, 0.2, 0.04}, 0.15, sweep)), 0.01);
  return finish(s, std::move(out), 0.72, 80);
}
Samples bubble_next(const Synth& s) { return bubble(s, 420, 12); }
Samples bubble_previous(const Synth& s) { return bubble(s, 840, -12); }

Samples record_break(const Synth& s) {
  // A new best: a fast arpeggio up two octaves, a ringing top and a sparkle.
  constexpr std::array<int, 7> run{72, 76, 79, 84, 88, 91, 96};
  Samples out;
  for (size_t i = 0; i < run.size(); ++i) {
    Tone t = tone_of(Waveform::Square, hz(run[i]), 0.06, {0.002, 0.05, 0.4, 0.08}, 0.25);
    t.duty = 0.3;
    s.mix_at(out, s.tone(t), 0.055 * i);
    s.mix_at(out, mallet(s, hz(run[i]), 0.2, 0.3), 0.055 * i);
  }
  s.mix_at(out, bell(s, hz(96), 1.0, 0.6), 0.385);
  s.mix_at(out, made::line_clear(s), 0.45, 0.5);
  s.lowpass(out, 7500);
  return finish(s, std::move(out), 0.8);
}

Samples ice_break(const Synth& s) {
  // Ice giving way: the crack, then glassy shards.
  Samples out = made::ice_crack(s);
  for (int i = 0; i < 5; ++i) {
    s.mix_at(out, bell(s, 2600 + 530 * i, 0.18, 0.25), 0.06 + 0.03 * i);
  }
  Samples hiss = s.tone(noise_of(0.2, {0.002, 0.15, 0.2, 0.1}, 0.3, 83));
  s.highpass(hiss, 4000);
  s.mix_at(out, hiss, 0.04);
  return finish(s, std::move(out), 0.75, 200);
}

constexpr Entry ENTRIES[] = {
    {CLEAN, clean, false},
    {DROP, drop, false},
    {WRONG, made::error, false},
    {ROTATE, rotate, false},
    {MENU_OPEN, menu_open, false},
    {MENU_CLOSE, menu_close, false},
    {WIN, made::win_jingle, false},
    {GAME_OVER, made::lose_jingle, false},
    {ONESHOT_XY, oneshot_xy, false},
    {BUTTON_PRESS, made::click, false},
    {BOMB, bomb, false},
    {COST_COIN, made::coin, false},
    {MINUS_PLUS, minus_plus, false},
    {ENCOURAGE_NOTE, encourage_note, false},
    {ACHIEVEMENT, achievement, false},
    {ACHIEVEMENT_BIG, achievement_big, false},
    {STAR_SLAM, star_slam, false},
    {CONFETTI_POP, confetti_pop, false},
    {CUP_PLACE, cup_place, false},
    {CAROUSEL_SWISH, made::whoosh, false},
    {LEGEND_FANFARE, legend_fanfare, false},
    {ENCOURAGE_BG, encourage_bg, false},
    {BUBBLE_NEXT, bubble_next, false},
    {BUBBLE_PREVIOUS, bubble_previous, false},
    {RECORD_BREAK, record_break, false},
    {ICE_HIT, made::ice_crack, false},
    {ICE_BREAK, ice_break, false},
    {MENU_MUSIC, made::menu_loop, true},
    {GAME_MUSIC, made::game_loop, true},
};

const Entry* find(std::string_view path) {
  for (const Entry& e : ENTRIES) {
    if (path == e.path) return &e;
  }
  return nullptr;
}

// Made streams by rate and path. Never destroyed: a worker may still be making at exit.
struct Cache {
  std::mutex mutex;
  std::condition_variable made;
  std::map<std::pair<int, std::string>, std::shared_ptr<engine::AudioStream>, std::less<>> streams;
  // Sounds a thread is making now; others wait for it instead of making it twice.
  std::map<std::pair<int, std::string>, bool, std::less<>> making;
  std::map<int, bool> prepared;
};

Cache& cache() {
  static Cache* c = new Cache;
  return *c;
}

std::shared_ptr<engine::AudioStream> make_or_wait(const Entry& e, int rate) {
  Cache& c = cache();
  const auto key = std::pair<int, std::string>(rate, e.path);
  std::unique_lock lock(c.mutex);
  for (;;) {
    if (auto it = c.streams.find(key); it != c.streams.end()) return it->second;
    if (!c.making[key]) break;
    c.made.wait(lock);
  }
  c.making[key] = true;
  lock.unlock();
  const Synth synth(rate);
  auto stream = synth.to_stream(e.make(synth), e.path);
  lock.lock();
  c.making[key] = false;
  c.streams[key] = stream;
  c.made.notify_all();
  return stream;
}

}  // namespace

std::span<const Entry> entries() { return ENTRIES; }

bool is_loop(std::string_view path) {
  const Entry* e = find(path);
  return e && e->loop;
}

std::shared_ptr<engine::AudioStream> get(std::string_view path, int rate) {
  const Entry* e = find(path);
  return e ? make_or_wait(*e, rate) : nullptr;
}

void prepare(int rate) {
  {
    std::lock_guard lock(cache().mutex);
    if (std::exchange(cache().prepared[rate], true)) return;
  }
  // Detached: the cache outlives it, and a sound asked for first is made by whoever asks.
  std::thread([rate] {
    for (const Entry& e : ENTRIES) make_or_wait(e, rate);
  }).detach();
}

void register_all(engine::SoundLibrary& library) {
  for (const Entry& e : ENTRIES) {
    const std::string path = e.path;
    library.register_stream(path, [path](int rate) { return get(path, rate); });
  }
}

}  // namespace wobbin::sound_catalogue
