/*
 * Formats lines and hands them to the installed sink, or to stdout and stderr when there is none.
 * The printing functions all end in emit; the printf-style ones go through vformat first.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {

std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}

// Built on first use, so logging from another file's static initializers finds it ready.
Sink& current_sink() {
  static Sink sink;
  return sink;
}

void emit(Level level, const std::string& line) {
  // The sink is copied under the lock and called after it is released, so a sink may log or call
  // set_sink itself without deadlocking on the mutex.
  Sink sink;
  {
    std::lock_guard lock(sink_mutex());
    sink = current_sink();
  }
  if (sink) {
    sink(level, line);
    return;
  }
  FILE* out = level == Level::Info ? stdout : stderr;
  const char* prefix = level == Level::Warning ? "WARNING: " : level == Level::Error ? "ERROR: " : "";
  std::fprintf(out, "%s%s\n", prefix, line.c_str());
  std::fflush(out);
}

}  // namespace

std::string vformat(const char* fmt, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the second pass.
  // "music=%.1f" with 0.5 measures 9, and the buffer takes 10 to fit the terminator.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) return fmt;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, args);
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = vformat(fmt, args);
  va_end(args);
  return s;
}

void info(const std::string& line) { emit(Level::Info, line); }
void warn(const std::string& line) { emit(Level::Warning, line); }
void error(const std::string& line) { emit(Level::Error, line); }

#define ENGINE_LOG_VARIADIC(name, level)   \
  void name(const char* fmt, ...) {        \
    va_list args;                          \
    va_start(args, fmt);                   \
    std::string s = vformat(fmt, args);    \
    va_end(args);                          \
    emit(level, s);                        \
  }
ENGINE_LOG_VARIADIC(infof, Level::Info)
ENGINE_LOG_VARIADIC(warnf, Level::Warning)
ENGINE_LOG_VARIADIC(errorf, Level::Error)
#undef ENGINE_LOG_VARIADIC

Sink set_sink(Sink sink) {
  std::lock_guard lock(sink_mutex());
  Sink old = std::move(current_sink());
  current_sink() = std::move(sink);
  return old;
}

std::string mask(const std::string& secret) {
  return "<" + std::to_string(secret.size()) + " chars>";
}

}  // namespace engine::log
