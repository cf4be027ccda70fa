/*
 * Pins the text form of the game mode, win condition and tool enums in both directions. Values go
 * through to_text and back through the matching parse function, the exact spellings are fixed, and
 * a parse function must yield no value for a text outside its own set.
 */
#include "src/core/game_types.h"

#include <gtest/gtest.h>

#include <string>

namespace wobbin {
namespace {

TEST(GameTypesTest, EveryValueSurvivesItsText) {
  for (GameMode m : {GameMode::none, GameMode::endless, GameMode::level}) EXPECT_EQ(parse_game_mode(to_text(m)), m);
  for (WinCondition c : {WinCondition::target_score, WinCondition::timed_score, WinCondition::color_rows}) {
    EXPECT_EQ(parse_win_condition(to_text(c)), c);
  }
  for (Tool t : {Tool::left, Tool::right, Tool::bomb, Tool::undo}) EXPECT_EQ(parse_tool(to_text(t)), t);
}

// The round trip alone would still pass if a spelling changed on both sides; these literals hold
// the spellings fixed.
TEST(GameTypesTest, TextsAreTheFilesOwn) {
  EXPECT_EQ(to_text(GameMode::none), "none");
  EXPECT_EQ(to_text(GameMode::endless), "endless");
  EXPECT_EQ(to_text(GameMode::level), "level");
  EXPECT_EQ(to_text(WinCondition::target_score), "target_score");
  EXPECT_EQ(to_text(WinCondition::timed_score), "timed_score");
  EXPECT_EQ(to_text(WinCondition::color_rows), "color_rows");
  EXPECT_EQ(to_text(Tool::left), "left");
  EXPECT_EQ(to_text(Tool::right), "right");
  EXPECT_EQ(to_text(Tool::bomb), "bomb");
  EXPECT_EQ(to_text(Tool::undo), "undo");
}

// Matching is exact: a capital, a trailing space or a newline is enough to make a text unknown.
TEST(GameTypesTest, UnknownTextsAreNoValue) {
  for (const std::string text : {"", "Level", "level ", "endless\n", "0", "target"}) {
    EXPECT_FALSE(parse_game_mode(text)) << text;
    EXPECT_FALSE(parse_win_condition(text)) << text;
    EXPECT_FALSE(parse_tool(text)) << text;
  }
  // One set's text is not another's.
  EXPECT_FALSE(parse_tool("level"));
  EXPECT_FALSE(parse_game_mode("bomb"));
  EXPECT_FALSE(parse_win_condition("none"));
  EXPECT_FALSE(parse_tool("rotate_left"));
}

}  // namespace
}  // namespace wobbin
