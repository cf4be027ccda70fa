#include "src/app/board_pushes.h"

#include "engine/core/task.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/online/api.h"

namespace wobbin {

void BoardPushes::board_entered(TileMap& board) {
  BoardEvents& e = board.events;
  e.state_push_wanted.connect(this, [this] { push(); });
  e.coins_changed.connect(this, [this](int64_t) { push(); });
  e.tool_uses_changed.connect(this, [this] { push(); });
}

void BoardPushes::push() {
  // Owned by the server client, so the push outlives the board that asked for it.
  if (auto* api = singleton<Api>(this, API_NAME)) engine::start_task(api, api->push_player_state());
}

}  // namespace wobbin
