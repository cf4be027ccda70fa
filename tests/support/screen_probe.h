#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "src/board/board_tile_layer.h"

namespace wobbin::test {

// What a player sees of the game screen, read from the screen tree by element name: the
// HUD's labels, panels and buttons, the board's layers and cells, the tray pictures and
// the drag picture. A path is names separated by "/", each found anywhere below the one
// before ("OverPanel/BestScoreLabel"); it is looked up in the HUD the player sees, then
// on the board. Elements queued for freeing are gone from the next picture and are not
// found. An element a reader needs and cannot find fails the test.
class ScreenProbe {
 public:
  ScreenProbe(const engine::Node* hud, const BoardTileLayer* board) : hud_(hud), board_(board) {}

  // The element at `path`, or null; `find_as` also null when it is not a T.
  engine::Node* find(std::string_view path) const;
  template <class T>
  T* find_as(std::string_view path) const {
    return dynamic_cast<T*>(find(path));
  }
  // Every element of that name below the HUD and the board, in tree order.
  std::vector<engine::Node*> all(std::string_view name) const;
  int count(std::string_view name) const { return static_cast<int>(all(name).size()); }

  // The element at `path` as a T; null, and a failure, when there is none.
  template <class T>
  T* element(std::string_view path) const {
    T* found = find_as<T>(path);
    if (!found) ADD_FAILURE() << "no element " << path;
    return found;
  }
  engine::Control* control(std::string_view path) const { return element<engine::Control>(path); }
  engine::BaseButton* button(std::string_view path) const { return element<engine::BaseButton>(path); }

  // Readers of one element; a missing one is a failure and reads as hidden, disabled,
  // transparent or "<no PATH>".
  std::string text(std::string_view path) const;
  bool visible(std::string_view path) const;
  bool disabled(std::string_view path) const;
  engine::Color tint(std::string_view path) const;

  // The board's own layer ("MainTileMap") or one of its drawn layers above it
  // ("PreviewBlockLayer", "HighlightLayer").
  const BoardTileLayer* layer(std::string_view name) const;
  std::vector<engine::Vec2i> cells(std::string_view layer_name) const;
  // The layer's cells showing tiles of `source`, in the layer's order.
  std::vector<engine::Vec2i> cells_of(std::string_view layer_name, int source) const;

  // Tray slot i's panel ("BlockSlot<i+1>") in the HUD, and how many of the three it has.
  engine::Control* tray_slot(int i) const;
  int tray_slot_count() const;
  // The piece picture of slot i ("BlockSprite<i+1>", in its panel or, without panels, on
  // the board, wherever it hangs); null when the slot shows none.
  engine::Sprite* tray_picture(int i) const;
  // The picture of the lifted piece ("DraggingPiece"); null when none is held.
  engine::Sprite* drag_picture() const;

 private:
  static engine::Node* find_below(const engine::Node* from, std::string_view path);

  const engine::Node* hud_;
  const BoardTileLayer* board_;
};

}  // namespace wobbin::test
