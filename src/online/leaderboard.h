#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "src/art/leaderboard_art.h"
#include "src/core/scene_switch.h"

namespace engine {
class Texture;
}  // namespace engine

namespace wobbin {

// One entry of the server's answer as the screen shows it, read through the keys of
// Leaderboard's readers.
struct LeaderboardRow {
  std::string name;
  int64_t score = 0;
  // The server's place for the entry, 0 when it gives none.
  int64_t server_rank = 0;
  // Empty when the entry names no picture.
  std::string avatar_url;
};

// The screen of the game's best players: the first three on a podium and up to a hundred
// in a scrolling list, the player's own row marked. Made from its template on every visit,
// so each visit starts empty and asks the server once. The server's answer comes in
// several shapes; the readers below find the entries and read each through lists of
// alternative keys. They go no deeper than MAX_DEPTH into the answer, whatever it holds.
class Leaderboard : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = SceneSwitch::PATH_LEADERBOARD;
  static constexpr int FETCH_LIMIT = 100;
  static constexpr int FETCH_PAGE = 1;
  static constexpr int PODIUM_COUNT = 3;
  static constexpr bool USE_SERVER_RANK = false;
  static constexpr const char* TEX_ROW_MINE = leaderboard_art::ROW_MINE;
  static constexpr const char* TEX_AV_MINE = leaderboard_art::AVATAR_MINE;
  static inline const engine::Color C_MINE = engine::Color::hex(0x032DB9);
  static constexpr const char* STATUS_LOADING = "در حال دریافت اطلاعات…";
  static constexpr const char* STATUS_UNAVAILABLE = "لیدربرد در دسترس نیست.\nاتصال اینترنت را بررسی کن.";
  static constexpr const char* NAME_FALLBACK = "Player";
  static constexpr int MAX_DEPTH = 64;

  static std::unique_ptr<Leaderboard> build();
  // The template's pictures, for its preparation.
  static std::vector<std::string> picture_paths();

  Leaderboard();

  // --- Reading the answer (leaderboard_rows.cpp) ---
  // The list of entries in the answer; an empty list when there is none.
  static const nlohmann::json& _extract_rows(const nlohmann::json& data);
  static std::string _row_name(const nlohmann::json& r);
  static int64_t _row_score(const nlohmann::json& r);
  // The place number: the server's with USE_SERVER_RANK, else `fallback`.
  static int64_t _row_rank(const LeaderboardRow& r, int64_t fallback);
  static std::string _row_avatar_url(const nlohmann::json& r);
  static LeaderboardRow read_row(const nlohmann::json& r);
  // The entries shown: those with a score above 0, highest first (equal scores in the
  // server's order) unless USE_SERVER_RANK keeps the server's order.
  static std::vector<LeaderboardRow> rows_to_show(const nlohmann::json& data);
  // The own-row rule for `username`: trimmed, not empty, equal to the trimmed name when
  // letter case is ignored.
  static bool is_me(std::string_view username, std::string_view pname);
  bool _is_me(const std::string& pname) const;

  // --- The screen ---
  void _populate(const std::vector<LeaderboardRow>& rows);
  engine::Control* _make_row(const LeaderboardRow& r, int64_t fallback_rank);
  // Both do nothing on a row without `Avatar/avatar` or without a style on it.
  void _apply_row_avatar_texture(engine::Control* row, std::shared_ptr<engine::Texture> tex);
  engine::Task<void> _apply_row_avatar(engine::Control* row, std::string url);
  void _show_status(const std::string& msg);
  void _hide_status();
  // Leaves for the main menu once; later calls do nothing.
  void _on_back_pressed();
  bool is_leaving() const { return leaving_; }

 protected:
  void ready() override;
  void exit_tree() override;

 private:
  engine::Task<void> _refresh();

  engine::Control* list_ = nullptr;
  engine::Control* scroll_ = nullptr;
  engine::Control* podium_ = nullptr;
  engine::Control* row_template_ = nullptr;
  bool leaving_ = false;
};

}  // namespace wobbin
