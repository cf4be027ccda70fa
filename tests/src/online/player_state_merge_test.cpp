/*
 * Checks how player data from the server is merged into the local state and how the data sent to
 * the server is put together, with no scene or network. The merge tests start from the same local
 * state, so an expected 500, 9, 20 or 2 bombs means that the local value stood. The last argument
 * of the merge decides what becomes of values the server did not send and of local changes not yet
 * sent.
 */
#include "src/online/player_state_merge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/core/counts.h"

namespace wobbin {
namespace {

using nlohmann::json;

// These numbers differ from the ones the server data carries, so a result shows which side it came
// from. `dirty` marks coins and tools as changed but not yet sent.
LocalPlayerState local_state(bool dirty = false) {
  return {500, 9, "player_local", 20, {{"left", 1}, {"right", 2}, {"bomb", 2}, {"undo", 3}}, dirty};
}

// What the server may send that is not what it should: each is read as not sent, or held
// in range, and never changes what it does not name.
TEST(PlayerStateMerge, OddValuesAreReadAsNotSentOrHeldInRange) {
  // The same odd value can end differently by mode: the text "900" is no score, so merging keeps
  // 500 while replacing gives 0. Coins, tools and name stay local in both modes when not sent.
  // Numbers are cut and held in range: 12.9 becomes 12, -5 becomes 0, and 1e300 becomes MAX_COUNT.
  // Data that is no object changes nothing, even when replacing.
  struct Case {
    const char* name;
    json data;
    bool replace;
    int64_t score, level, coins, bomb;
    const char* username;
  } cases[] = {
      {"score as a text", {{"high_score", "900"}}, false, 500, 9, 20, 2, "player_local"},
      {"score as a text, replaced", {{"high_score", "900"}, {"level", 3}}, true, 0, 3, 20, 2, "player_local"},
      {"negative", {{"high_score", -5}, {"level", -1}, {"extra", {{"coins", -3}}}}, true, 0, 0, 0, 2, "player_local"},
      {"huge", {{"high_score", 1e300}, {"extra", {{"coins", 18446744073709551615u}}}}, false, MAX_COUNT, 9, MAX_COUNT,
       2, "player_local"},
      {"reals cut", {{"level", 12.9}, {"extra", {{"tool_uses", {{"bomb", 1.7}}}}}}, false, 500, 12, 20, 1,
       "player_local"},
      {"tool as a text", {{"extra", {{"tool_uses", {{"bomb", "0"}, {"left", nullptr}}}}}}, false, 500, 9, 20, 2,
       "player_local"},
      {"tools not an object", {{"extra", {{"tool_uses", {1, 2}}}}}, false, 500, 9, 20, 2, "player_local"},
      {"extra not an object", {{"extra", "coins"}}, true, 0, 0, 20, 2, "player_local"},
      {"name not a text", {{"username", 7}}, false, 500, 9, 20, 2, "player_local"},
      {"name kept as sent", {{"username", " Sara "}}, false, 500, 9, 20, 2, " Sara "},
      {"not an object", json::array({1}), true, 500, 9, 20, 2, "player_local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlayerMerge m = merge_player_data(local_state(), c.data, c.replace);
    EXPECT_EQ(m.state.score, c.score);
    EXPECT_EQ(m.state.level, c.level);
    EXPECT_EQ(m.state.coins, c.coins);
    EXPECT_EQ(m.state.tool_uses.at("bomb"), c.bomb);
    // All four tools must still be there, though the data names at most some of them.
    EXPECT_EQ(m.state.tool_uses.size(), 4u);
    EXPECT_EQ(m.state.username, c.username);
  }
}

// The two kinds treat a wrong type differently. Levels sent as a list are not handed on at all,
// while achievements sent as 3 count as sent but empty, and bring an empty cabinet with them.
TEST(PlayerStateMerge, LevelsAndCupsAreHandedOnOnlyWhenSent) {
  PlayerMerge m = merge_player_data(local_state(), {{"extra", {{"levels", json::array()}, {"achievements", 3}}}}, false);
  EXPECT_FALSE(m.levels);
  ASSERT_TRUE(m.achievements && m.cabinet);
  EXPECT_EQ(*m.achievements, json::object());
  EXPECT_EQ(*m.cabinet, json::object());

  m = merge_player_data(local_state(), {{"extra", {{"levels", {{"1", {}}}}, {"coins", 1}}}}, true);
  EXPECT_EQ(m.levels, json({{"1", {}}}));
  EXPECT_FALSE(m.achievements);
  EXPECT_FALSE(m.cabinet);
}

// With unsent local changes, merging refuses the server's coins and tools, so neither take flag is
// set. Replacing takes both, gives 5 coins and clears the dirty mark.
TEST(PlayerStateMerge, ReplacingForgetsWhatWasUnsentMergingKeepsIt) {
  const json data = {{"extra", {{"coins", 5}, {"tool_uses", {{"bomb", 0}}}}}};
  PlayerMerge merged = merge_player_data(local_state(true), data, false);
  EXPECT_TRUE(merged.state.currency_dirty);
  EXPECT_FALSE(merged.take_coins || merged.take_tools);
  PlayerMerge replaced = merge_player_data(local_state(true), data, true);
  EXPECT_FALSE(replaced.state.currency_dirty);
  EXPECT_TRUE(replaced.take_coins && replaced.take_tools);
  EXPECT_EQ(replaced.state.coins, 5);
  // Without coins from the server the local ones stay, now as the account's.
  replaced = merge_player_data(local_state(true), json::object(), true);
  EXPECT_FALSE(replaced.take_coins);
  EXPECT_EQ(replaced.state.coins, 20);
  EXPECT_FALSE(replaced.state.currency_dirty);
}

// A score or level of -1 means leave it out, while 0 is a real value and is sent. The last flag
// forces `extra` in even when empty, and a null one then goes out as an empty object; a filled one
// needs no flag.
TEST(PlayerStatePayload, LeavesOutWhatIsNotAsked) {
  EXPECT_EQ(player_state_payload(-1, -1, json::object(), false), json({{"game", "wobbin"}}));
  EXPECT_EQ(player_state_payload(0, 0, json::object(), true),
            json({{"game", "wobbin"}, {"score", 0}, {"level", 0}, {"extra", json::object()}}));
  EXPECT_EQ(player_state_payload(3, -1, json(), true), json({{"game", "wobbin"}, {"score", 3}, {"extra", json::object()}}));
  EXPECT_EQ(player_state_payload(-1, 2, {{"coins", 1}}, false),
            json({{"game", "wobbin"}, {"level", 2}, {"extra", {{"coins", 1}}}}));
  // The first flag wins over the others and gives none; after it, the second gives full even when
  // the third asks for currency.
  EXPECT_EQ(push_extra_kind(false, false, false), PushCarried::none);
  EXPECT_EQ(push_extra_kind(false, false, true), PushCarried::currency);
  EXPECT_EQ(push_extra_kind(false, true, true), PushCarried::full);
  EXPECT_EQ(push_extra_kind(true, true, true), PushCarried::none);
}

}  // namespace
}  // namespace wobbin
