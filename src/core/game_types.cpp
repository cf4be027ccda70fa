/*
 * Turns the three enums into their texts and back. Each enum has one table that serves both
 * directions, so a text that is written can also be parsed; the public functions only choose the
 * table.
 */
#include "src/core/game_types.h"

#include <array>
#include <utility>

namespace wobbin {
namespace {

// N must equal the number of rows. A spare row would be value-initialised to the first enumerator
// with an empty text, and parsing "" would then succeed.
template <typename E, std::size_t N>
using Names = std::array<std::pair<E, std::string_view>, N>;

constexpr Names<GameMode, 3> GAME_MODES{{{GameMode::none, "none"}, {GameMode::endless, "endless"}, {GameMode::level, "level"}}};
constexpr Names<WinCondition, 3> WIN_CONDITIONS{{{WinCondition::target_score, "target_score"},
                                                 {WinCondition::timed_score, "timed_score"},
                                                 {WinCondition::color_rows, "color_rows"}}};
constexpr Names<Tool, 4> TOOLS{{{Tool::left, "left"}, {Tool::right, "right"}, {Tool::bomb, "bomb"}, {Tool::undo, "undo"}}};

template <typename E, std::size_t N>
std::string_view text_of(const Names<E, N>& names, E value) {
  for (const auto& [v, text] : names) {
    if (v == value) return text;
  }
  // A value without a row gives an empty view, not an error.
  return {};
}

template <typename E, std::size_t N>
std::optional<E> value_of(const Names<E, N>& names, std::string_view text) {
  for (const auto& [v, t] : names) {
    // The match is exact: "bomb" is found, "Bomb" is not.
    if (t == text) return v;
  }
  return std::nullopt;
}

}  // namespace

std::string_view to_text(GameMode mode) { return text_of(GAME_MODES, mode); }
std::string_view to_text(WinCondition condition) { return text_of(WIN_CONDITIONS, condition); }
std::string_view to_text(Tool tool) { return text_of(TOOLS, tool); }

std::optional<GameMode> parse_game_mode(std::string_view text) { return value_of(GAME_MODES, text); }
std::optional<WinCondition> parse_win_condition(std::string_view text) { return value_of(WIN_CONDITIONS, text); }
std::optional<Tool> parse_tool(std::string_view text) { return value_of(TOOLS, text); }

}  // namespace wobbin
