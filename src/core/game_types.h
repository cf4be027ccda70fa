#pragma once

#include <optional>
#include <string_view>

namespace wobbin {

// Closed sets held as enums in the code; their texts appear only where files, the level
// record's dictionary form, analytics and log lines need them.

// The app-wide mode ("none" while in the menu) and the mode of a run ("endless" or "level").
enum class GameMode { none, endless, level };

// "color_rows" is accepted by the board and the level HUD though no catalogue level uses it.
enum class WinCondition { target_score, timed_score, color_rows };

enum class Tool { left, right, bomb, undo };

std::string_view to_text(GameMode mode);
std::string_view to_text(WinCondition condition);
std::string_view to_text(Tool tool);

// Empty for a text outside the set.
std::optional<GameMode> parse_game_mode(std::string_view text);
std::optional<WinCondition> parse_win_condition(std::string_view text);
std::optional<Tool> parse_tool(std::string_view text);

}  // namespace wobbin
