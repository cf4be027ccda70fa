#pragma once

#include "engine/core/node.h"
#include "src/board/board_events.h"

namespace wobbin {

// Sends the player state to the server when a board asks for it (leaving a run) and after
// each save of its coins or tool uses. The board never names the server client; this node
// hears every board and finds the client when the event comes (absent: nothing is sent).
class BoardPushes : public engine::Node, public BoardListener {
 public:
  static constexpr const char* NAME = "BoardPushes";

  BoardPushes() : Node(NAME) { add_to_group(BoardListener::GROUP); }

  void board_entered(TileMap& board) override;

 private:
  void push();
};

}  // namespace wobbin
