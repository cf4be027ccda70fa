// Coins, tool uses and the best score through the core state, with their saves; the app
// pushes the player state on the events of each save.
#include "src/board/board_store.h"

#include "src/board/tile_map.h"
#include "src/core/achievement_types.h"
#include "src/core/counts.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

// ---------------------------------------------------------------------------------------
// Achievement coins

void BoardStore::_on_achievement_unlocked(const std::string&, int, const AchievementTier& tier_data) {
  // A reward of zero or less changes nothing. Otherwise the balance is written first, then
  // announced and saved, and the counter runs to the balance read back from the core state, not to
  // a separately kept sum.
  const int64_t reward = tier_data.reward_coins;
  if (reward <= 0) return;
  set_coins(add_count(coins(), reward));
  _save_coins();
  board_.hud().animate_coin_to(coins());
}

// ---------------------------------------------------------------------------------------
// Saving

void BoardStore::_load_best_score() {
  auto* global = singleton<Global>(&board_, GLOBAL);
  // Without the core state the run starts from a best score of 0.
  board_.run().best_score = global ? static_cast<int>(global->player_score) : 0;
}

void BoardStore::_save_best_score() {
  auto* global = singleton<Global>(&board_, GLOBAL);
  if (!global) return;
  // The stored score only rises, and never from a level run. With 500 stored, an endless best of
  // 420 leaves it and 610 replaces it. The save below runs in every mode.
  if (board_.run().game_mode != GameMode::level && board_.run().best_score > global->player_score) global->player_score = board_.run().best_score;
  global->save_data();
}

void BoardStore::_save_coins() {
  // The event goes out before the save, whereas _save_tool_uses saves first. Both events are sent
  // even when there is no core state to save.
  board_.events.coins_changed.emit(coins());
  if (auto* global = singleton<Global>(&board_, GLOBAL)) global->save_data();
}

void BoardStore::_save_tool_uses() {
  if (auto* global = singleton<Global>(&board_, GLOBAL)) global->save_data();
  board_.events.tool_uses_changed.emit();
}

// ---------------------------------------------------------------------------------------
// Coins and tool uses

int64_t BoardStore::coins() const {
  // Without the core state the balance reads as 0 and set_coins drops its value, so callers need
  // no check of their own.
  auto* global = singleton<Global>(&board_, GLOBAL);
  return global ? global->coins : 0;
}

void BoardStore::set_coins(int64_t value) {
  if (auto* global = singleton<Global>(&board_, GLOBAL)) global->set_coins(value);
}

namespace {

// The member pointer picks the counter, so one reader and one writer serve all four tools. A
// missing core state reads as 0.
int64_t tool_uses_of(const engine::Node* from, int64_t Global::*field) {
  auto* global = singleton<Global>(from, GLOBAL);
  return global ? global->*field : 0;
}

void set_tool_uses_of(const engine::Node* from, int64_t Global::*field, int64_t value) {
  auto* global = singleton<Global>(from, GLOBAL);
  if (!global) return;
  // The field is written directly, so the core state has to be told of the change by the mark that
  // follows.
  global->*field = value;
  global->mark_currency_tools_dirty();
}

}  // namespace

// These accessors differ only in the counter they name. The setters neither check the range nor
// save or announce anything; _save_tool_uses does the last two, so call it once the changes are
// complete.
int64_t BoardStore::rotate_left_uses() const { return tool_uses_of(&board_, &Global::rotate_left_uses); }
void BoardStore::set_rotate_left_uses(int64_t v) { set_tool_uses_of(&board_, &Global::rotate_left_uses, v); }
int64_t BoardStore::rotate_right_uses() const { return tool_uses_of(&board_, &Global::rotate_right_uses); }
void BoardStore::set_rotate_right_uses(int64_t v) { set_tool_uses_of(&board_, &Global::rotate_right_uses, v); }
int64_t BoardStore::bomb_uses() const { return tool_uses_of(&board_, &Global::bomb_uses); }
void BoardStore::set_bomb_uses(int64_t v) { set_tool_uses_of(&board_, &Global::bomb_uses, v); }
int64_t BoardStore::undo_uses() const { return tool_uses_of(&board_, &Global::undo_uses); }
void BoardStore::set_undo_uses(int64_t v) { set_tool_uses_of(&board_, &Global::undo_uses, v); }

}  // namespace wobbin
