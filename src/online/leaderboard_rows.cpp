// The leaderboard's reading of the server's answer: where the entries lie and what each
// entry's keys give.
#include <algorithm>
#include <cctype>

#include "engine/io/json.h"
#include "src/online/leaderboard.h"

namespace wobbin {
namespace {

using nlohmann::json;

constexpr const char* kListKeys[] = {"entries", "leaderboard", "players", "items", "results", "ranking", "list", "data"};
constexpr const char* kNameKeys[] = {"username", "name", "player", "player_name", "display_name", "user"};
constexpr const char* kScoreKeys[] = {"score", "high_score", "highscore", "points", "value", "best_score"};
constexpr const char* kRankKeys[] = {"rank", "position", "place"};

const json& no_entries() {
  static const json empty = json::array();
  return empty;
}

// Blanks and control characters off both ends.
std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The first of `keys` present in the entry, or none.
template <size_t N>
const char* first_present(const json& r, const char* const (&keys)[N]) {
  if (!r.is_object()) return nullptr;
  for (const char* key : keys) {
    if (r.contains(key)) return key;
  }
  return nullptr;
}

const json& entries_at(const json& data, int depth) {
  if (data.is_array()) return data;
  // The answer is the server's: a chain of nested dictionaries must not run the stack out.
  if (!data.is_object() || depth > Leaderboard::MAX_DEPTH) return no_entries();
  for (const char* key : kListKeys) {
    auto it = data.find(key);
    if (it == data.end()) continue;
    if (it->is_array()) return *it;
    if (it->is_object()) {
      const json& inner = entries_at(*it, depth + 1);
      if (!inner.empty()) return inner;
    }
  }
  return no_entries();
}

std::string name_at(const json& r, int depth) {
  if (!r.is_object() || depth > Leaderboard::MAX_DEPTH) return Leaderboard::NAME_FALLBACK;
  for (const char* key : kNameKeys) {
    auto it = r.find(key);
    if (it == r.end() || it->is_null()) continue;
    // A dictionary is read again, and what it gives is final.
    if (it->is_object()) return name_at(*it, depth + 1);
    const std::string text = it->is_string() ? it->get<std::string>() : engine::dump_json(*it);
    const std::string_view name = trimmed(text);
    if (!name.empty()) return std::string(name);
  }
  return Leaderboard::NAME_FALLBACK;
}

// Whole numbers: numeric texts read as their number, fractions cut, clamped to the int64
// range (engine::json_int).
int64_t whole_number_at(const json& r, const char* key) { return key ? engine::json_int(r, key, 0) : 0; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

const json& Leaderboard::_extract_rows(const json& data) { return entries_at(data, 0); }

std::string Leaderboard::_row_name(const json& r) { return name_at(r, 0); }

int64_t Leaderboard::_row_score(const json& r) { return whole_number_at(r, first_present(r, kScoreKeys)); }

int64_t Leaderboard::_row_rank(const LeaderboardRow& r, int64_t fallback) {
  return USE_SERVER_RANK && r.server_rank > 0 ? r.server_rank : fallback;
}

std::string Leaderboard::_row_avatar_url(const json& r) {
  const std::string text = engine::json_text(r, "avatar_url");
  const std::string_view url = trimmed(text);
  if (url.empty() || url == "null" || url == "<null>") return "";
  return std::string(url);
}

LeaderboardRow Leaderboard::read_row(const json& r) {
  LeaderboardRow row;
  row.score = _row_score(r);
  row.name = _row_name(r);
  row.server_rank = whole_number_at(r, first_present(r, kRankKeys));
  row.avatar_url = _row_avatar_url(r);
  return row;
}

std::vector<LeaderboardRow> Leaderboard::rows_to_show(const json& data) {
  std::vector<LeaderboardRow> rows;
  for (const json& entry : _extract_rows(data)) {
    LeaderboardRow row = read_row(entry);
    if (row.score > 0) rows.push_back(std::move(row));
  }
  if (!USE_SERVER_RANK) {
    // Stable, so equal scores keep the server's order and a visit shows the same list twice.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaderboardRow& a, const LeaderboardRow& b) { return a.score > b.score; });
  }
  return rows;
}

bool Leaderboard::is_me(std::string_view username, std::string_view pname) {
  const std::string_view me = trimmed(username);
  return !me.empty() && same_ignoring_case(me, trimmed(pname));
}

}  // namespace wobbin
