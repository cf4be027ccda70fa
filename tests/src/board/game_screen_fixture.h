#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/gui_router.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/audio/sounds.h"
#include "src/board/game.h"
#include "src/board/rules/snap.h"
#include "src/board/tile_map.h"
#include "src/app/register_singletons.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/app/scenes.h"
#include "support/game_harness.h"
#include "support/recording_services.h"
#include "support/screen_probe.h"

namespace wobbin::testing_board {

using test::RecordingAchievements;
using test::RecordingAnalytics;
using test::RecordingSounds;

// The board's sounds, which the game screen's tests hear in the order they were asked for;
// the others play as usual.
inline const std::set<std::string> BOARD_SOUNDS = {"pickup",    "drop",       "return",    "clean",
                                                   "wrong",     "rotate",     "bomb",      "gameover",
                                                   "cost_coin", "minus_plus", "menu_open", "menu_close",
                                                   "button",    "game_music", "duck",      "restore"};

// The game screen in a headless tree on the manual clock, with the game's singletons and
// a fresh data folder; the audio service records what the board asks it to play.
class GameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_scenes();
    register_singletons(tree);
    tree.singleton(SOUNDAUTOLOAD_NAME)->queue_free();
    tree.step(0.0);
    tree.add_singleton(test::recording<RecordingSounds>(BOARD_SOUNDS, &sounds), SOUNDAUTOLOAD_NAME);
  }

  // Opens the game screen in `mode` and runs it until its start sequence has finished.
  Game* open_game(GameMode mode = GameMode::endless, uint64_t seed = 7) {
    engine::rng().seed(seed);
    singleton<LevelManager>(tree, LEVELMANAGER_NAME)->game_mode = mode;
    auto* game = dynamic_cast<Game*>(test::open_screen(tree, Game::SCENE_PATH));
    EXPECT_NE(game, nullptr);
    if (!game) return nullptr;
    EXPECT_TRUE(test::step_until(tree, [game] { return game->is_started(); }));
    return game;
  }

  TileMap* board() const {
    auto* game = dynamic_cast<Game*>(tree.current_scene());
    return game ? game->board() : nullptr;
  }

  // What the player sees of the screen: the active HUD and the board.
  test::ScreenProbe probe() const {
    TileMap* b = board();
    return test::ScreenProbe(b ? b->_get_active_hud_control() : nullptr, b);
  }

  // Centre of tray slot i's panel on screen.
  engine::Vec2 slot_centre(int i) const {
    auto* panel = probe().tray_slot(i);
    EXPECT_NE(panel, nullptr) << i;
    if (!panel) return {};
    return test::Pointer::centre(*panel, panel->size());
  }

  // Centre of a tile cell on screen.
  engine::Vec2 cell_centre(engine::Vec2i cell) const {
    return board()->screen_transform().xform(BoardTileLayer::map_to_local(cell));
  }

  // Where the pointer must be for the lifted piece's first cell to lie over `cell`.
  engine::Vec2 pointer_for_first_cell(engine::Vec2i cell) const {
    TileMap* b = board();
    const engine::Sprite* sprite = probe().drag_picture();
    EXPECT_NE(sprite, nullptr);
    if (!sprite) return {};
    const engine::Transform2D m = sprite->screen_transform();
    const double s = m.basis_xform({1, 0}).length();
    const ShapeCells& piece = *b->run().tray.current_piece(b->drag().active_piece_index);
    const engine::Vec2 sprite_pos = m.origin();
    const engine::Vec2 first =
        Snap::first_cell_screen_center(sprite_pos, sprite->texture()->size(), {s, s}, piece) - sprite_pos;
    return cell_centre(cell) - first + b->drag().drag_offset_pixel;
  }

  // Lifts slot i's piece, holds its first cell over `cell`, lets go and lets the move end
  // (`settle` seconds: by 1.0 the first of the move's flying numbers may have landed).
  void drop_first_cell_at(int slot, engine::Vec2i cell, double settle = 1.0) {
    pointer.press(slot_centre(slot));
    tree.advance(0.25);
    const engine::Vec2 over = pointer_for_first_cell(cell);
    pointer.move(over, true);
    pointer.move(over, true);
    pointer.release(over);
    tree.advance(settle);
  }

  // Taps a control in its middle, as a finger would.
  void tap(const engine::Control* control) {
    ASSERT_NE(control, nullptr);
    pointer.tap(test::Pointer::centre(*control, control->size()));
  }

  // Empties the board, then fills every board-local cell but the given ones with `color`.
  void fill_all_but(const std::vector<engine::Vec2i>& holes, int color = 0) {
    board()->_clear_board();
    std::vector<engine::Vec2i> cells;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        if (std::find(holes.begin(), holes.end(), engine::Vec2i{c, r}) == holes.end()) cells.push_back({c, r});
      }
    }
    board()->presets().ob_fill_cells(cells, color);
  }

  // Row 4 and column 4 (board-local) in `color`, all but their crossing cell: a single
  // dropped there clears both at once.
  void fill_centre_cross(int color) {
    std::vector<engine::Vec2i> cells;
    for (int i = 0; i < 9; ++i) {
      if (i == 4) continue;
      cells.push_back({i, 4});
      cells.push_back({4, i});
    }
    board()->presets().ob_fill_cells(cells, color);
  }

  // A board whose next move ends the run: one free cell in every row and column, none
  // beside another, and a second one in row 0 and in column 0, so that the single dropped
  // at board-local (0, 0) clears nothing and the "o" left in the tray fits nowhere.
  void set_up_last_move() {
    std::vector<engine::Vec2i> holes{{5, 0}, {0, 3}};
    for (int r = 0; r < 9; ++r) holes.push_back({(2 * r) % 9, r});
    fill_all_but(holes, 2);
    board()->presets().ob_set_deal({{"single", 0, 4, {}}, {"o", 0, 1, {}}, {"three", 0, 3, {}}});
  }
  static constexpr engine::Vec2i LAST_MOVE_CELL{0, 4};

  // A level run one move from its win: board-local row 0 full but its first cell, the
  // rest empty, singles in the tray and the score one short of the target, so the single
  // dropped at WINNING_CELL clears the row and reaches it.
  void set_up_winning_move() {
    std::vector<engine::Vec2i> holes{{0, 0}};
    for (int r = 1; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) holes.push_back({c, r});
    }
    fill_all_but(holes, 1);
    board()->presets().ob_set_deal({{"single", 0, 4, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
    board()->run().score = board()->run().level_target_score - 1;
  }
  static constexpr engine::Vec2i WINNING_CELL{0, 4};

  int count(const std::string& sound) const {
    int n = 0;
    for (const auto& s : sounds) n += s == sound ? 1 : 0;
    return n;
  }

  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  std::vector<std::string> sounds;
};

}  // namespace wobbin::testing_board
