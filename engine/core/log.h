#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine::log {

// The game's console. Every line carries a "[Tag]" of its source; the engine only
// adds the level. Tests install a sink to read what was printed.
enum class Level { Info, Warning, Error };

using Sink = std::function<void(Level, const std::string&)>;

void info(const std::string& line);
void warn(const std::string& line);
void error(const std::string& line);

// printf-style forms for the game's formatted lines ("music=%.1f").
void infof(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);

// Replaces the sink (nullptr restores the console) and returns the previous one.
Sink set_sink(Sink sink);

// Stands in for a secret in a log line: only its length is shown.
std::string mask(const std::string& secret);

}  // namespace engine::log
