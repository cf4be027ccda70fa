#pragma once

namespace engine {

// Gains are kept in decibels, as the game's settings are. Anything at or below
// SILENCE_DB counts as silence, so a slider's bottom end is truly quiet rather than
// a whisper at 1e-5.
inline constexpr double SILENCE_DB = -80.0;

// 0 dB is 1.0, -10 dB about 0.3162; -inf, NaN and anything at or below -80 dB are 0.
double db_to_linear(double db);
// 0 (or less) is -inf.
double linear_to_db(double linear);
bool is_silent_db(double db);

}  // namespace engine
