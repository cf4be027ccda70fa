#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/synth.h"

namespace engine::synth_sounds {

// The game's made sounds: short cheerful effects, two music loops and the mascot's
// syllables. Each is mono, peaks at or below 0.8 and is the same on every run. The
// game registers them under its own asset paths.

// Building blocks of the made sounds.
Tone tone_of(Waveform wave, double hz, double seconds, Envelope env, double amplitude, double sweep_semitones = 0.0);
Tone noise_of(double seconds, Envelope env, double amplitude, uint32_t seed);
// A struck bell or glass: inharmonic sine partials, the higher ones dying sooner.
Samples bell(const Synth& s, double base_hz, double seconds, double amplitude);

Samples click(const Synth& s);        // a button press
Samples pop(const Synth& s);          // a bubbly pop: pick up, appear
Samples place(const Synth& s);        // a block set down
Samples line_clear(const Synth& s);   // a bright rising sparkle
Samples coin(const Synth& s);
Samples star(const Synth& s);         // a bell
Samples error(const Synth& s);        // a soft "no"
Samples whoosh(const Synth& s);
Samples ice_crack(const Synth& s);
Samples stone_thud(const Synth& s);
Samples win_jingle(const Synth& s);
Samples lose_jingle(const Synth& s);

// Seamless loops: the menu's bouncy one (about 16.5 s) and the calmer game one (20 s).
Samples menu_loop(const Synth& s);
Samples game_loop(const Synth& s);

// The mascot's voice: one short sung syllable per vowel; pitch it per line for variety.
Samples mascot_syllable(const Synth& s, Vowel vowel);

struct Entry {
  std::string name;
  Samples (*make)(const Synth&);
  bool loop;
};
// Every sound above by a short name ("click", "menu_loop", "mascot_a", ...).
const std::vector<Entry>& all();

}  // namespace engine::synth_sounds
