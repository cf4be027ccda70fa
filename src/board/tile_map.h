#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "src/board/board_drag.h"
#include "src/board/board_effects.h"
#include "src/board/board_events.h"
#include "src/board/rules/board_grid.h"
#include "src/board/board_hud.h"
#include "src/board/board_move.h"
#include "src/board/board_presets.h"
#include "src/board/board_store.h"
#include "src/board/board_tile_layer.h"
#include "src/board/feedback/endless_intro.h"
#include "src/board/endless_tool_shop.h"
#include "src/board/game_over_flow.h"
#include "src/board/in_game_menu.h"
#include "src/board/level_run.h"
#include "src/board/run_state.h"
#include "src/board/rules/shapes.h"
#include "src/board/tool_bar.h"
#include "src/board/tray_view.h"
#include "src/core/level_record.h"

namespace wobbin {

class LevelHudHooks;

// The board: the element `MainTileMap` of the game screen. A layered tile grid whose main
// layer shows the cells of the play area; it holds the grid (BoardGrid) and the run's rule
// state (RunState), starts and ends runs, and tells others what happened (BoardEvents).
//
// Its owners each take one part of the screen's work, hold the board by reference and are
// its friends: the tray with its deal and pictures (TrayView), the drag and the drop's
// ghost (BoardDrag), the move (BoardMove), the tools (ToolBar), the endless tool shop, the
// game over and revive (GameOverFlow), the level run's end (LevelRun), the in-game menu, the HUD it shows on (BoardHud),
// its effects and sounds, its store of coins, tool uses and saves, and the tutorial's
// presets. The rules live in plain classes beside them (PieceDeal, Snap, PlacementMove,
// ToolRules, ReviveRules); the owners play out what those decided.
//
// Every change of the grid or the tray bumps a version, so the per-frame update does no
// fit test and no layer redraw while neither has changed. Cells are tile cells (play area
// columns 0..8, rows 4..12) unless a name says board-local.
class TileMap : public BoardTileLayer {
 public:
  // What the per-frame update and the moves cost, counted since the board was made.
  struct WorkCounters {
    // Placeability tests of a tray piece over the whole board, and drop snaps.
    uint64_t fit_tests = 0;
    uint64_t shading_passes = 0;
    uint64_t preview_updates = 0;
  };

  TileMap();
  ~TileMap() override;

  // The rule state of the run on the board.
  RunState& run() { return run_; }
  const RunState& run() const { return run_; }

  // What happened on this board, for whoever listens (see BoardListener).
  BoardEvents events;
  // The tutorial's vetoes; it is dropped when its node goes.
  void set_tutorial(engine::Node* node, BoardTutorial* tutorial);
  BoardTutorial* tutorial() const { return tutorial_node_.get() ? tutorial_ : nullptr; }

  // --- Grid (the main layer) ---
  const BoardGrid& grid() const { return grid_; }
  std::optional<Tile> get_cell(engine::Vec2i cell) const override;
  void set_cell(engine::Vec2i cell, Tile tile) override;
  void erase_cell(engine::Vec2i cell) override;
  using BoardTileLayer::set_cell;

  // --- Run set-up ---
  engine::Task<void> _start_endless();
  engine::Task<void> _start_level(LevelRecord level_data);
  void _on_restart_button_pressed();
  void _go_to_main_menu();
  void maybe_start_tutorial();
  // Board-local positions as level records write them.
  void _init_cell_types(const nlohmann::json& stone_positions,
                        const nlohmann::json& ice_positions = nlohmann::json::array());
  // True when the ice broke; the broken cell's tile is left for the caller.
  bool _damage_ice(engine::Vec2i cell);
  void _clear_board();
  engine::Control* _get_active_hud_control() const;

  // --- The owners of the board's parts ---
  TrayView& tray_view() { return tray_view_; }
  BoardDrag& drag() { return drag_; }
  BoardMove& move() { return move_; }
  ToolBar& tool_bar() { return tool_bar_; }
  EndlessToolShop& endless_tool_shop() { return endless_tool_shop_; }
  GameOverFlow& game_over_flow() { return game_over_flow_; }
  LevelRun& level_run() { return level_run_; }
  InGameMenu& menu() { return menu_; }
  BoardHud& hud() { return *hud_; }
  BoardEffects& effects() { return effects_; }
  BoardStore& store() { return store_; }
  // The tutorial's queries and presets.
  BoardPresets& presets() { return presets_; }

  // The endless intro card; the caller waits for play to start.
  engine::Task<void> show_endless_intro();
  EndlessIntro& endless_intro() { return endless_intro_; }
  // Achievement popups pause the run while any is up; calls nest.
  void set_achievement_popup_active(bool active);
  bool _achievement_popup_up() const { return popup_pause_.ref_count > 0; }
  // The board's in-game menu or the level HUD's is open.
  bool is_menu_panel_visible() const;
  // Set by the tutorial while a step holds the game.
  bool _ob_paused = false;

  // Our screen units per unit of the layout the board's effect sizes were made for: the
  // game area's scale over DRAG_VISUAL_SCALE. Piece pictures in screen space use it, so
  // they keep their size relative to the board's cells.
  double view_scale() const { return view_scale_; }
  const WorkCounters& work_counters() const { return work_; }

 protected:
  void ready() override;
  void process(double delta) override;
  void exit_tree() override;
  void input(engine::InputEvent& event) override;
  uint64_t content_version() const override { return board_version_; }

 private:
  friend class ToolBar;
  friend class EndlessToolShop;
  friend class GameOverFlow;
  friend class InGameMenu;
  friend class BoardDrag;
  friend class TrayView;
  friend class BoardEffects;
  friend class BoardStore;
  friend class BoardPresets;
  friend class BoardMove;
  friend class BoardHud;
  friend class EndlessHud;
  friend class LevelRun;

  // Scale of piece pictures that move in screen space, for a game area drawn at the same
  // scale. The game screen's area may be drawn larger; view_scale() carries the ratio.
  static constexpr double DRAG_VISUAL_SCALE = 0.58;

  engine::Task<void> _new_game();
  void _on_start_button_pressed();
  engine::Node* _get_hudl() const;
  const Shapes& _get_shapes_res();
  void _emit_run_ended(const std::string& reason);
  void _board_changed() { ++board_version_; }
  void _tray_changed() { ++tray_version_; }
  // The run a wait began in is still the one on the board.
  bool _same_run(uint64_t serial) const { return serial == _run_serial; }
  // Where new screen-space pictures go: the active HUD root, else the board.
  engine::CanvasItem* _screen_layer_parent();

  // The achievement popups' pause: how many are up, and whether the countdown ran.
  struct PopupPause {
    int ref_count = 0;
    bool countdown_was_active = false;
  };

  BoardGrid grid_;
  RunState run_;
  std::unique_ptr<Shapes> _shapes_res;
  uint64_t board_version_ = 1;
  uint64_t tray_version_ = 1;
  uint64_t _run_serial = 0;
  engine::Ref<engine::Node> tutorial_node_;
  BoardTutorial* tutorial_ = nullptr;
  double view_scale_ = 1.0;
  WorkCounters work_;
  // Held while the drag picture follows the pointer or the rotate arrows spin.
  engine::KeepAwake moving_awake_;
  PopupPause popup_pause_;
  BoardMove move_{*this};
  BoardStore store_{*this};
  BoardPresets presets_{*this};
  BoardEffects effects_{*this};
  TrayView tray_view_{*this};
  BoardDrag drag_{*this};
  ToolBar tool_bar_{*this};
  EndlessToolShop endless_tool_shop_{*this};
  InGameMenu menu_{*this};
  GameOverFlow game_over_flow_{*this};
  LevelRun level_run_{*this};
  EndlessIntro endless_intro_{*this};
  BoardHudSlot hud_{std::make_unique<EndlessHud>(*this)};
};

}  // namespace wobbin
