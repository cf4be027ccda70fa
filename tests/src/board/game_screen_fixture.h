#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/gui_router.h"
#include "src/audio/sounds.h"
#include "src/board/game.h"
#include "src/board/snap.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/scenes/scenes.h"
#include "support/game_harness.h"

namespace wobbin::testing_board {

// The board's sounds, in the order they were asked for.
class RecordingSounds : public Sounds {
 public:
  explicit RecordingSounds(std::vector<std::string>* journal) : journal_(journal) {}
  void play_pickup_sound() override { journal_->push_back("pickup"); }
  void play_drop_sound() override { journal_->push_back("drop"); }
  void play_piece_return_sound() override { journal_->push_back("return"); }
  void play_clean_sound() override { journal_->push_back("clean"); }
  void play_wrong_sound() override { journal_->push_back("wrong"); }
  void play_game_music(double) override { journal_->push_back("game_music"); }

 private:
  std::vector<std::string>* journal_;
};

// The game screen in a headless tree on the manual clock, with the game's singletons and
// a fresh data folder; the audio service records what the board asks it to play.
class GameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_scenes();
    register_singletons(tree);
    tree.singleton(SOUNDAUTOLOAD_NAME)->queue_free();
    tree.step(0.0);
    tree.add_singleton(std::make_unique<RecordingSounds>(&sounds), SOUNDAUTOLOAD_NAME);
  }

  // Opens the game screen in `mode` and runs it until its start sequence has finished.
  Game* open_game(const std::string& mode = "endless", uint64_t seed = 7) {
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

  // Centre of tray slot i's panel on screen.
  engine::Vec2 slot_centre(int i) const {
    auto* panel = board()->block_slots[i].get();
    return test::Pointer::centre(*panel, panel->size());
  }

  // Centre of a tile cell on screen.
  engine::Vec2 cell_centre(engine::Vec2i cell) const {
    return board()->screen_transform().xform(BoardTileLayer::map_to_local(cell));
  }

  // Where the pointer must be for the lifted piece's first cell to lie over `cell`.
  engine::Vec2 pointer_for_first_cell(engine::Vec2i cell) const {
    TileMap* b = board();
    const engine::Sprite* sprite = b->dragging_sprite.get();
    EXPECT_NE(sprite, nullptr);
    if (!sprite) return {};
    const engine::Transform2D m = sprite->screen_transform();
    const double s = m.basis_xform({1, 0}).length();
    const ShapeCells& piece = *b->tray.current_piece(b->active_piece_index);
    const engine::Vec2 sprite_pos = m.origin();
    const engine::Vec2 first =
        Snap::first_cell_screen_center(sprite_pos, sprite->texture()->size(), {s, s}, piece) - sprite_pos;
    return cell_centre(cell) - first + b->drag_offset_pixel;
  }

  // Lifts slot i's piece, holds its first cell over `cell`, lets go and lets the move end.
  void drop_first_cell_at(int slot, engine::Vec2i cell) {
    pointer.press(slot_centre(slot));
    tree.advance(0.25);
    const engine::Vec2 over = pointer_for_first_cell(cell);
    pointer.move(over, true);
    pointer.move(over, true);
    pointer.release(over);
    tree.advance(1.0);
  }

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
