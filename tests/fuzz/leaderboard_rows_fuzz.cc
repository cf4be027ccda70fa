// The leaderboard's reading of the server's answer: whatever the answer holds, the rows
// shown have a positive score, come highest first, carry a trimmed name that is never
// empty and an avatar address that is either none or a real one; and nothing recurses
// past the cap however deep the answer nests.
//
// Input: one byte naming the player (its low bits pick a name the answer may hold), then
// the answer's `data` as JSON text (a text that is no JSON is tried as a JSON string).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"
#include "src/online/leaderboard.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "leaderboard_rows_fuzz: %s\n", what);
  std::abort();
}

bool blank_edge(std::string_view s) {
  return !s.empty() && (static_cast<unsigned char>(s.front()) <= 0x20 || static_cast<unsigned char>(s.back()) <= 0x20);
}

const char* const kPlayers[] = {"", "Player", "sara", " SARA ", "مهسا", "u17", "  ", "null"};

using nlohmann::json;
using wobbin::Leaderboard;
using wobbin::LeaderboardRow;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string player = kPlayers[data[0] % 8];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::optional<json> answer = engine::parse_json(text);
  if (!answer) answer = json(std::string(text));

  const json& entries = Leaderboard::_extract_rows(*answer);
  require(entries.is_array(), "the entries are no list");
  const std::vector<LeaderboardRow> rows = Leaderboard::rows_to_show(*answer);
  require(rows.size() <= entries.size(), "more rows than entries");
  for (size_t i = 0; i < rows.size(); ++i) {
    const LeaderboardRow& r = rows[i];
    require(r.score > 0, "a row without a positive score");
    require(i == 0 || rows[i - 1].score >= r.score, "rows out of order");
    require(!r.name.empty() && !blank_edge(r.name), "an empty or untrimmed name");
    require(r.avatar_url != "null" && r.avatar_url != "<null>" && !blank_edge(r.avatar_url), "a placeholder address");
    require(Leaderboard::_row_rank(r, static_cast<int64_t>(i) + 1) == static_cast<int64_t>(i) + 1,
            "a place other than the position");
    const bool mine = Leaderboard::is_me(player, r.name);
    if (mine) require(!player.empty() && player != "  ", "an empty name owns a row");
  }
  // Each entry alone reads the same way, whatever it is.
  for (const json& e : entries) {
    const LeaderboardRow r = Leaderboard::read_row(e);
    require(!r.name.empty(), "an entry read without a name");
    if (!e.is_object()) require(r.score == 0 && r.name == Leaderboard::NAME_FALLBACK, "a non-entry with a score or name");
  }
  return 0;
}
