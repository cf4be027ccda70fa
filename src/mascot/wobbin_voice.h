#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace wobbin::wobbin_voice {

inline constexpr std::string_view SFX_DIR = "characters/wobbin/sfx/";

inline const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> SFX_BANK = {
    {"step", {"step_1", "step_2", "step_3"}},
    {"land", {"land"}},
    {"jump", {"jump"}},
    {"surprise", {"surprise"}},
    {"angry", {"angry"}},
    {"happy", {"happy"}},
    {"laugh", {"laugh"}},
    {"sad", {"sad"}},
    {"scared", {"scared"}},
    {"love", {"love"}},
    {"yawn", {"yawn"}},
    {"excited", {"excited"}},
    {"wave", {"wave"}},
    {"blip", {"blip_1", "blip_2", "blip_3", "blip_4"}},
};

// The made voice file at `path` ("characters/wobbin/sfx/happy.wav"), made once per rate and
// kept; null for a file the bank does not make.
engine::AudioStreamPtr get(const std::string& path, int rate);
// Makes the whole bank at `rate` on a worker thread, once per rate, so the mascot's first
// appearance finds its voices made; a voice asked for first is made by whoever asks.
void prepare(int rate);

}  // namespace wobbin::wobbin_voice
