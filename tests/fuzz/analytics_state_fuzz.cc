// The analytics state file as a start reads it: any bytes must give an object, and the
// recovery of whatever it holds must run without a crash or an overflow, closing a lost
// session with events of that session in sequence and ending with its session_end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/analytics/analytics_state.h"
#include "src/core/analytics_events.h"

namespace {

using wobbin::AnalyticsEvents;
using wobbin::AnalyticsState;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "analytics_state_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json state = AnalyticsState::parse(text);
  require(state.is_object(), "the state read as something but an object");

  const AnalyticsState::Recovery found = AnalyticsState::recover(state, 1'700'000'000, 123'456);
  require(found.attempts.is_object(), "attempts are not an object");
  require(found.last_open >= 0, "a last open before 1970");
  if (found.events.empty()) return 0;
  require(found.events.size() <= 3, "more than a run end, a crash report and a session end");
  int64_t seq = -1;
  for (const nlohmann::json& e : found.events) {
    require(e.is_object() && e["p"].is_object(), "an event is not a record");
    require(e["d"].get<int64_t>() >= 0, "an event before its session's start");
    const int64_t s = e["s"].get<int64_t>();
    require(seq < 0 || s == seq + 1, "a gap in the lost session's numbers");
    seq = s;
    (void)e.dump();
  }
  const nlohmann::json& last = found.events.back();
  require(last["n"] == AnalyticsEvents::SESSION_END, "the lost session does not end last");
  require(last["p"]["events"] == last["s"], "the session end does not count itself");
  return 0;
}
