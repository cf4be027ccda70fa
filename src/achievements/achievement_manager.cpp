#include "src/achievements/achievement_manager.h"

#include "src/board/tile_map.h"

namespace wobbin {

void AchievementManager::reset_achievements() {}

void AchievementManager::board_entered(TileMap& board) {
  // The connection dies with the board.
  achievement_unlocked.connect(&board, [b = &board](const std::string& id, int tier, const nlohmann::json& data) {
    b->_on_achievement_unlocked(id, tier, data);
  });
  BoardEvents& e = board.events;
  e.new_game.connect(this, [this] { report_game_started(); });
  e.score_changed.connect(this, [this](const ScoreChange& change) {
    if (!change.endless) return;
    report_level_score(change.score);
    report_score(change.score);
    report_economical(change.score, change.tools_used);
  });
  e.coins_changed.connect(this, [this](int64_t total) { report_coins_total(total); });
  e.tool_used.connect(this, [this](Tool tool) {
    report_tool_used(tool == Tool::left || tool == Tool::right ? "rotate" : std::string(to_text(tool)));
  });
  e.special_clears.connect(this, [this](const MoveResult& r) {
    if (r.report_cross_clear) report_special("cross_clear");
    if (r.report_multi_row) report_special("multi_row");
    for (size_t i = 0; i < r.same_color_lines.size(); ++i) report_color_row();
    if (r.report_combo) report_combo();
  });
}

}  // namespace wobbin
