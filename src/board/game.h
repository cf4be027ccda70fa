#pragma once

#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/scene_templates.h"
#include "engine/core/task.h"
#include "engine/render/canvas_item.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/control.h"

namespace wobbin {

class TileMap;

// The game screen's root component: the game area `GameArea` with the board
// `MainTileMap`, and the interface layers with the endless HUD `HUD` and the level HUD
// `HUDL`. On entry it hides everything, lets the layout settle, centres the board, shows
// the HUD of the app-wide mode, starts the run with its intro, starts the game music and
// takes over the back key, which it gives back when the screen goes.
//
// The board's area keeps its place in the 720×1280 design rect; the HUD is anchored to
// the middle of the visible area, so a window of another shape shows more background
// around the same layout.
class Game : public engine::Node {
 public:
  static constexpr const char* SCENE_PATH = "scenes/game";
  // The template's game area: its scale and the design-rect height of its origin.
  static constexpr double GAME_AREA_SCALE = 1.0;
  static constexpr double GAME_AREA_Y = 36.0;

  Game();

  // The level HUD's layer, made above the board (a plain layer when none is given).
  using LevelHudMaker = std::function<std::unique_ptr<engine::CanvasLayer>()>;
  // The screen template: the whole node tree, built fresh for each opening.
  static std::unique_ptr<Game> build(const LevelHudMaker& make_level_hud = {});
  // Draws the screen's pictures ahead of its first instance.
  static bool prepare(const engine::SceneTemplates::Progress& progress);

  // Extra horizontal shift of the board after centring, in units.
  double board_center_offset_x = 0.0;

  TileMap* board() const;
  engine::CanvasItem* game_area() const;
  engine::Control* hud_root() const;
  engine::CanvasLayer* hudl() const;

  void _recenter_game_area();
  void _handle_back_in_game();
  // The start sequence reached its end: music on, back key taken.
  bool is_started() const { return started_; }

 protected:
  void ready() override;
  void process(double delta) override;
  void exit_tree() override;

 private:
  engine::Task<void> _start_sequence();

  bool centred_ = false;
  bool started_ = false;
  engine::Rect2 centred_for_;
};

}  // namespace wobbin
