// The board's saving and pushing through the core state, the achievement coin payments,
// and the endless intro's start. The menu itself is InGameMenu, the HUD's labels BoardHud.
#include "engine/core/log.h"
#include "engine/io/json.h"
#include "src/board/tile_map.h"
#include "src/core/achievement_types.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/api.h"

namespace wobbin {

// ---------------------------------------------------------------------------------------
// Achievement coins

void TileMap::_on_achievement_unlocked(const std::string&, int, const AchievementTier& tier_data) {
  const int64_t reward = tier_data.reward_coins;
  if (reward <= 0) return;
  set_coins(add_count(coins(), reward));
  _save_coins();
  hud().animate_coin_to(coins());
}

// ---------------------------------------------------------------------------------------
// Saving

void TileMap::_load_best_score() {
  auto* global = singleton<Global>(this, GLOBAL);
  best_score = global ? static_cast<int>(global->player_score) : 0;
}

void TileMap::_save_best_score() {
  auto* global = singleton<Global>(this, GLOBAL);
  if (!global) return;
  if (game_mode != GameMode::level && best_score > global->player_score) global->player_score = best_score;
  global->save_data();
}

void TileMap::_save_coins() {
  events.coins_changed.emit(coins());
  if (auto* global = singleton<Global>(this, GLOBAL)) global->save_data();
  _push_state_to_server();
}

void TileMap::_save_tool_uses() {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->save_data();
  _push_state_to_server();
  events.tool_uses_changed.emit();
}

void TileMap::_push_state_to_server() {
  if (auto* api = singleton<Api>(this, API_NAME)) start_task(api, api->push_player_state());
}

engine::Task<void> TileMap::show_endless_intro() {
  if (!hud_->has_endless_intro()) {
    engine::log::warn("[TileMap] Endless IntroPanel not found");
    events.intro_finished.emit();
    co_return;
  }
  // The intro's drop-in and hold come with its panel; until then play starts at once.
  events.intro_finished.emit();
}

}  // namespace wobbin
