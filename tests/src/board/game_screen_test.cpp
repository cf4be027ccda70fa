// The game screen played through pointer events: lift, drag with the snapped ghost and
// the would-clear marks, drop, clear, score; and the returns and refusals around it.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "src/board/game_screen_fixture.h"
#include <nlohmann/json.hpp>

#include "src/board/level_hud_hooks.h"
#include "src/core/global.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2;
using engine::Vec2i;

// Board-local row 4 is tile row 8; its first six cells get colour 2.
void fill_row_but_three(TileMap& b) {
  b.presets().ob_fill_cells({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}, 2);
}

std::vector<Vec2i> row_cells(int y, int from, int to) {
  std::vector<Vec2i> cells;
  for (int x = from; x <= to; ++x) cells.push_back({x, y});
  return cells;
}

TEST_F(GameScreenTest, TheScreenStartsAnEndlessRunWithAFullTrayAndTakesTheBackKey) {
  test::LogCapture log;
  Game* game = open_game();
  ASSERT_NE(game, nullptr);
  TileMap* b = board();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->run().game_running);
  EXPECT_EQ(b->run().game_mode, GameMode::endless);
  ASSERT_EQ(probe().tray_slot_count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(b->run().tray.has_piece(i)) << i;
    ASSERT_NE(probe().tray_picture(i), nullptr) << i;
    EXPECT_EQ(probe().tray_picture(i)->parent(), probe().tray_slot(i));
  }
  EXPECT_TRUE(game->hud_root()->is_visible());
  EXPECT_FALSE(game->hudl()->is_visible());
  EXPECT_EQ(probe().text("BoxContainer5/ScoreLabel"), "0");
  EXPECT_EQ(count("game_music"), 1);
  EXPECT_TRUE(singleton<Global>(tree, GLOBAL)->has_back_handler());
  // The tray pictures are centred once the board is, and the board is in the middle.
  EXPECT_EQ(log.count_containing("Recentered all 3 block shapes"), 1);
  EXPECT_DOUBLE_EQ(game->game_area()->position().x, 72.0);
  // Without a tutorial add-on play is announced once the intro is over.
  auto* bridge = singleton<WobbinOnboarding>(tree, WOBBIN_ONBOARDING_NAME);
  EXPECT_EQ(bridge->attached_board(), b);
  EXPECT_EQ(bridge->play_ready_count(), 1);

  tree.change_scene_to_node(std::make_unique<engine::Node>("Elsewhere"));
  tree.step(0.0);
  EXPECT_FALSE(singleton<Global>(tree, GLOBAL)->has_back_handler());
  EXPECT_EQ(bridge->attached_board(), nullptr);
}

TEST_F(GameScreenTest, ADraggedPieceShowsTheGhostAndGreenMarksThenClearsItsLineAndScores) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  fill_row_but_three(*b);
  b->presets().ob_set_deal({{"three", 0, 2, {}}, {"single", 0, 5, {}}, {"o", 0, 7, {}}});
  ASSERT_NE(probe().tray_picture(0), nullptr);

  pointer.press(slot_centre(0));
  ASSERT_TRUE(b->drag().dragging);
  EXPECT_EQ(b->drag().active_piece_index, 0);
  EXPECT_FALSE(probe().tray_picture(0)->is_visible());
  ASSERT_NE(probe().drag_picture(), nullptr);
  EXPECT_EQ(count("pickup"), 1);
  EXPECT_FALSE(singleton<Global>(tree, GLOBAL)->hover_enabled);
  tree.advance(0.25);  // the lift's scale settles

  // Over the three free cells of the row: the ghost there, all green, and the six
  // filled cells of the row marked green too.
  const Vec2 over = pointer_for_first_cell({6, 8});
  pointer.move(over, true);
  pointer.move(over, true);
  EXPECT_TRUE(b->drag().is_preview_valid);
  EXPECT_EQ(b->drag().current_preview_grid, Vec2i(6, 8));
  EXPECT_EQ(probe().cells_of("PreviewBlockLayer", BoardGrid::green_tile_id), row_cells(8, 6, 8));
  EXPECT_EQ(probe().cells_of("HighlightLayer", BoardGrid::green_tile_id), row_cells(8, 0, 5));
  EXPECT_DOUBLE_EQ(probe().layer("PreviewBlockLayer")->material()->opacity(), 0.5);

  // Over a row that stays open: the ghost in the piece's colour and no marks.
  pointer.move(pointer_for_first_cell({2, 10}), true);
  EXPECT_EQ(b->drag().current_preview_grid, Vec2i(2, 10));
  EXPECT_EQ(probe().cells_of("PreviewBlockLayer", BoardGrid::tile_id), row_cells(10, 2, 4));
  EXPECT_EQ(probe().layer("PreviewBlockLayer")->get_cell_atlas_coords({3, 10}), Vec2i(2, 0));
  EXPECT_TRUE(probe().cells("HighlightLayer").empty());

  pointer.move(over, true);
  pointer.release(over);
  EXPECT_FALSE(b->drag().dragging);
  EXPECT_TRUE(b->move().is_placing);
  tree.advance(1.0);

  // Placed, cleared and scored: 6 for the cells, 20 for the row, 60 for one colour.
  EXPECT_FALSE(b->move().is_placing);
  EXPECT_EQ(b->drag().active_piece_index, -1);
  EXPECT_FALSE(b->drag().is_preview_valid);
  for (int x = 0; x < 9; ++x) EXPECT_FALSE(b->grid().is_filled({x, 8})) << x;
  EXPECT_EQ(b->run().score, 86);
  EXPECT_EQ(b->run().move_count, 1);
  EXPECT_EQ(b->run().combo_count, 1);
  EXPECT_FALSE(b->run().tray.has_piece(0));
  EXPECT_EQ(probe().tray_picture(0), nullptr);
  EXPECT_EQ(probe().drag_picture(), nullptr);
  EXPECT_TRUE(probe().cells("PreviewBlockLayer").empty());
  EXPECT_TRUE(probe().cells("HighlightLayer").empty());
  EXPECT_EQ(count("drop"), 1);
  EXPECT_EQ(count("clean"), 1);
  EXPECT_TRUE(singleton<Global>(tree, GLOBAL)->hover_enabled);
  EXPECT_EQ(b->run().best_score, 86);
  EXPECT_EQ(probe().text("BoxContainer1/BestScoreLabel"), "86");
  // The counter follows the move's flying numbers: the last lands about 1.2 s after its spawn.
  tree.advance(1.5);
  EXPECT_EQ(probe().text("BoxContainer5/ScoreLabel"), "86");
}

// The dropped piece flies from the drag picture onto its cells in 0.12 s and ends exactly
// at the board's cell size over them; only then are the cells set.
TEST_F(GameScreenTest, TheDroppedPieceFliesOntoItsCellsInAnEighthOfASecond) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->presets().ob_set_deal({{"three", 0, 2, {}}, {"single", 0, 5, {}}, {"o", 0, 7, {}}});
  const double frame = 1.0 / 240;
  pointer.frame = frame;
  pointer.press(slot_centre(0));
  tree.advance(0.25, frame);
  const Vec2i first = BoardGrid::to_tile({2, 3});
  const Vec2 over = pointer_for_first_cell(first);
  pointer.move(over, true);
  pointer.move(over, true);
  const engine::Sprite* dragged = probe().drag_picture();
  ASSERT_NE(dragged, nullptr);
  const double drag_scale = dragged->screen_transform().basis_xform({1, 0}).length();
  const Vec2 drag_at = dragged->screen_transform().origin();
  pointer.release(over);
  const double released = tree.time();

  auto* flying = dynamic_cast<engine::Sprite*>(tree.current_scene()->find_child("PlacingPiece", true));
  ASSERT_NE(flying, nullptr);
  // It starts where the drag picture was, at its size.
  EXPECT_NEAR(flying->screen_transform().basis_xform({1, 0}).length(), drag_scale, drag_scale * 0.1);
  EXPECT_LT(flying->screen_transform().origin().distance_to(drag_at), 20.0);
  // Kept here: the sprite is freed once it lands.
  const auto texture = flying->texture();
  struct Last {
    double at = -1, scale = 0;
    Vec2 centre;
  } last;
  flying->tree_exiting.connect([&last, &tree = tree, flying] {
    last.at = tree.time();
    last.scale = flying->screen_transform().basis_xform({1, 0}).length();
    last.centre = flying->screen_transform().origin();
  });
  tree.advance(0.1, frame);
  EXPECT_LT(last.at, 0.0) << "gone early";
  EXPECT_FALSE(b->grid().is_filled(first));
  ASSERT_TRUE(test::step_until(tree, [&last] { return last.at >= 0; }, 60, frame));
  EXPECT_NEAR(last.at - released, 0.12, 2 * frame);
  EXPECT_TRUE(b->grid().is_filled(first));

  // Its picture, 64 to a cell, is as wide as three cells of the board, over their centre.
  const engine::Transform2D to_screen = b->screen_transform();
  const double cell = to_screen.xform(BoardTileLayer::map_to_local({1, 0})).distance_to(
      to_screen.xform(BoardTileLayer::map_to_local({0, 0})));
  ASSERT_NE(texture, nullptr);
  EXPECT_NEAR(texture->size().x / 3, BoardGrid::CELL_SIZE, 1e-6);
  EXPECT_NEAR(last.scale * texture->size().x, 3 * cell, 0.5);
  const Vec2 middle = cell_centre(first + Vec2i{1, 0});
  EXPECT_NEAR(last.centre.x, middle.x, 0.5);
  EXPECT_NEAR(last.centre.y, middle.y, 0.5);
}

TEST_F(GameScreenTest, ACentreCrossPaysThreeHundredOnTopAndShowsItsText) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  fill_centre_cross(6);
  b->presets().ob_set_deal({{"single", 0, 6, {}}, {"three", 0, 1, {}}});
  drop_first_cell_at(0, {4, 8});
  // 2 for the cell, 20 + 20 for the lines, 80 crossed, 2 × 60 for one colour, then 300.
  EXPECT_EQ(b->run().score, 542);
  EXPECT_EQ(b->grid().filled_count(), 0);
  auto* text = b->_get_active_hud_control()->find_child_as<engine::Label>("CenterComboText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), BoardEffects::CENTER_CROSS_TEXT);
  tree.advance(2.0);
  EXPECT_EQ(b->_get_active_hud_control()->find_child("CenterComboText"), nullptr);
  // The 300 was counted at once; the rest came with the flying numbers.
  EXPECT_EQ(probe().text("BoxContainer5/ScoreLabel"), "542");
}

TEST_F(GameScreenTest, PassingAThousandPaysItsCoinsAndCountsTheCoinLabel) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  singleton<Global>(tree, GLOBAL)->set_coins(15);
  b->run().score = 995;
  b->presets().ob_set_deal({{"three", 0, 1, {}}});
  drop_first_cell_at(0, {0, 6});
  EXPECT_EQ(b->run().score, 1001);
  EXPECT_EQ(b->run().last_coin_milestone, 1000);
  EXPECT_EQ(b->store().coins(), 35);
  EXPECT_EQ(probe().text("CoinBox/Coin"), "35");
}

TEST_F(GameScreenTest, IceInAClearedRowCracksAndStaysFilled) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->_init_cell_types(nlohmann::json::array(), nlohmann::json::array({"0,4"}));
  b->presets().ob_fill_cells({{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}, 3);
  b->presets().ob_set_deal({{"three", 0, 3, {}}, {"single", 0, 1, {}}});
  drop_first_cell_at(0, {6, 8});
  EXPECT_EQ(b->get_cell_source_id({0, 8}), BoardGrid::ice_broken_tile_id);
  EXPECT_EQ(b->grid().durability({0, 8}), 1);
  for (int x = 1; x < 9; ++x) EXPECT_FALSE(b->grid().is_filled({x, 8})) << x;
  // P 6 and the row's 20; cracked ice shares colour 0's atlas, so the row is not one colour.
  EXPECT_EQ(b->run().score, 26);
}

TEST_F(GameScreenTest, ADropOffTheBoardSendsThePieceBackAndBreaksTheCombo) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->presets().ob_set_deal({{"three", 0, 1, {}}, {"single", 0, 2, {}}, {"o", 0, 3, {}}});
  b->run().combo_count = 2;
  const Vec2 from = slot_centre(1);
  pointer.drag(from, from + Vec2(0, 60));
  tree.step(1.0 / 60);
  EXPECT_FALSE(b->drag().dragging);
  EXPECT_FALSE(b->move().is_placing);
  EXPECT_EQ(b->drag().active_piece_index, -1);
  EXPECT_EQ(b->run().combo_count, 0);
  EXPECT_TRUE(b->run().tray.has_piece(1));
  ASSERT_NE(probe().tray_picture(1), nullptr);
  EXPECT_TRUE(probe().tray_picture(1)->is_visible());
  EXPECT_EQ(probe().drag_picture(), nullptr);
  EXPECT_EQ(count("return"), 1);
  EXPECT_EQ(count("drop"), 0);
  EXPECT_EQ(b->run().move_count, 0);
}

TEST_F(GameScreenTest, APieceThatFitsNowhereIsShadedAndCannotBeLifted) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // A checkerboard: no two neighbouring cells are free, so only a single cell fits.
  std::vector<Vec2i> checker;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      if ((r + c) % 2 == 0) checker.push_back({c, r});
    }
  }
  b->presets().ob_fill_cells(checker, 4);
  b->presets().ob_set_deal({{"o", 0, 1, {}}, {"single", 0, 2, {}}, {"two_h", 0, 3, {}}});
  tree.step(1.0 / 60);
  EXPECT_DOUBLE_EQ(probe().tray_picture(0)->modulate().a, 0.5);
  EXPECT_DOUBLE_EQ(probe().tray_picture(1)->modulate().a, 1.0);
  EXPECT_DOUBLE_EQ(probe().tray_picture(2)->modulate().a, 0.5);

  pointer.press(slot_centre(0));
  EXPECT_FALSE(b->drag().dragging);
  EXPECT_EQ(count("pickup"), 0);
  pointer.release(slot_centre(0));
  pointer.press(slot_centre(1));
  EXPECT_TRUE(b->drag().dragging);
  EXPECT_EQ(b->drag().active_piece_index, 1);
}

TEST_F(GameScreenTest, TheLastPieceOfATrayBringsANewDeal) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->presets().ob_set_deal({{"single", 0, 2, {}}});
  ASSERT_TRUE(b->run().tray.has_piece(0));
  ASSERT_FALSE(b->run().tray.has_piece(1));
  pointer.press(slot_centre(0));
  tree.advance(0.25);
  const Vec2 over = pointer_for_first_cell({4, 8});
  pointer.move(over, true);
  pointer.release(over);
  tree.advance(0.5);
  EXPECT_EQ(b->run().move_count, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(b->run().tray.has_piece(i)) << i;
    EXPECT_NE(probe().tray_picture(i), nullptr) << i;
  }
  EXPECT_TRUE(b->run().undo_stack.empty());
  EXPECT_TRUE(b->grid().is_filled({4, 8}));
}

TEST_F(GameScreenTest, ARestartDisarmsAToolThatWasArmed) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->run().pending_bomb = true;
  b->run().pending_rotation = -1;
  b->run().score = 120;
  b->_on_restart_button_pressed();
  tree.advance(0.1);
  EXPECT_FALSE(b->run().pending_bomb);
  EXPECT_EQ(b->run().pending_rotation, 0);
  EXPECT_EQ(b->run().score, 0);
  EXPECT_TRUE(b->run().game_running);
}

TEST_F(GameScreenTest, ADealThatFitsNowhereEndsTheRunAtOnce) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  std::vector<Vec2i> all;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      if (r != 4 || c != 4) all.push_back({c, r});
    }
  }
  test::LogCapture log;
  b->presets().ob_fill_cells(all, 0);
  b->presets().ob_set_deal({{"o", 0, 1, {}}, {"three", 0, 2, {}}});
  engine::start_task(b, b->game_over_flow()._check_and_handle_game_over());
  tree.step(1.0 / 60);
  EXPECT_FALSE(b->run().game_running);
  EXPECT_EQ(log.count_containing("[TileMap] GAME OVER — move=0 score=0 mode=endless pieces=["
                                 "unplaceable(cells=4), unplaceable(cells=3), null]"),
            1);
  pointer.press(slot_centre(0));
  EXPECT_FALSE(b->drag().dragging);
}

// A level HUD that, once armed, fills the whole board when the next run set-up asks it for
// the resource label: that run's first deal then fits nowhere, and its game-over test
// darkens the board inside the run start.
class BoardFillingLevelHud : public engine::CanvasLayer, public LevelHudHooks {
 public:
  explicit BoardFillingLevelHud(TileMap* board) : CanvasLayer("HUDL"), board_(board) {
    make_child<engine::Control>("Control");
  }
  bool update_resource_label(double, int, int, WinCondition) override {
    if (!armed) return false;
    armed = false;
    std::vector<Vec2i> all;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) all.push_back({c, r});
    }
    board_->presets().ob_fill_cells(all, 3);
    return true;
  }
  bool show_game_over(int, int, int) override {
    ++game_overs;
    return true;
  }
  bool armed = true;
  int game_overs = 0;

 private:
  TileMap* board_;
};

TEST_F(GameScreenTest, ARestartDuringARunStartsDarkeningLeavesTheNewRunReady) {
  LevelRecord level;
  level.level_number = 3;
  level.max_score = 500;
  singleton<LevelManager>(tree, LEVELMANAGER_NAME)->current_level_data = level;
  Game* game = open_game(GameMode::level);
  ASSERT_NE(game, nullptr);
  TileMap* b = board();
  auto* bridge = singleton<WobbinOnboarding>(tree, WOBBIN_ONBOARDING_NAME);
  ASSERT_NE(bridge, nullptr);
  // The screen's intro plays out and lets the run go.
  ASSERT_TRUE(test::step_until(tree, [b] { return static_cast<bool>(b->run().game_running); }));
  const int ready = bridge->play_ready_count();
  // The screen's level HUD goes; the board falls back to its own HUD, which asks the fake.
  engine::CanvasLayer* level_hud = game->hudl();
  level_hud->set_name("HUDL_unused");
  level_hud->queue_free();
  tree.step(0.0);
  auto* hud = game->add_child(std::make_unique<BoardFillingLevelHud>(b));

  b->_on_restart_button_pressed();
  ASSERT_FALSE(hud->armed);
  EXPECT_FALSE(b->run().game_running);  // stuck at once; the darkening of 81 blocks takes 2.9 s
  EXPECT_EQ(bridge->play_ready_count(), ready);
  tree.advance(0.5);

  b->_on_restart_button_pressed();
  EXPECT_TRUE(b->run().game_running);
  EXPECT_EQ(b->grid().filled_count(), 0);
  EXPECT_EQ(bridge->play_ready_count(), ready + 1);
  tree.advance(3.0);
  // The first restart's run start ended with its run: no second "ready", no panel.
  EXPECT_EQ(bridge->play_ready_count(), ready + 1);
  EXPECT_EQ(hud->game_overs, 0);
  EXPECT_TRUE(b->run().game_running);
  EXPECT_TRUE(probe().all("GameOverCell").empty());
}

TEST_F(GameScreenTest, IdleFramesDoNoFitTestsAndNoLayerRedraws) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  auto renderer = engine::Renderer::create_headless(720, 1280);
  renderer->draw_tree(tree);
  const auto work = b->work_counters();
  auto redraws_now = [&] {
    return b->redraw_count() + probe().layer("PreviewBlockLayer")->redraw_count() +
           probe().layer("HighlightLayer")->redraw_count();
  };
  const int redraws = redraws_now();
  for (int i = 0; i < 30; ++i) {
    tree.step(1.0 / 60);
    renderer->draw_tree(tree);
  }
  EXPECT_EQ(b->work_counters().fit_tests, work.fit_tests);
  EXPECT_EQ(b->work_counters().shading_passes, work.shading_passes);
  EXPECT_EQ(redraws_now(), redraws);

  // A held drag redraws the preview only when the piece moves onto another cell.
  pointer.press(slot_centre(0));
  tree.advance(0.25);
  const auto before = b->work_counters();
  for (int i = 0; i < 10; ++i) {
    tree.step(1.0 / 60);
    renderer->draw_tree(tree);
  }
  EXPECT_EQ(b->work_counters().preview_updates, before.preview_updates);
  EXPECT_EQ(b->work_counters().fit_tests, before.fit_tests);
}

TEST_F(GameScreenTest, ALevelRunShowsTheLevelHudAndLaysItsStonesAndIce) {
  LevelRecord level;
  level.level_number = 7;
  level.max_score = 500;
  level.stone_cells = {{4, 4}, {9, 0}};
  level.ice_cells = {{0, 0}, {4, 4}};
  singleton<LevelManager>(tree, LEVELMANAGER_NAME)->current_level_data = level;
  Game* game = open_game(GameMode::level);
  ASSERT_NE(game, nullptr);
  TileMap* b = board();
  EXPECT_EQ(b->run().game_mode, GameMode::level);
  EXPECT_EQ(b->run().level_target_score, 500);
  EXPECT_TRUE(game->hudl()->is_visible());
  EXPECT_FALSE(game->hud_root()->is_visible());
  // A cell listed as stone and ice is stone; a cell off the board is skipped.
  EXPECT_EQ(b->get_cell_source_id({4, 8}), BoardGrid::stone_tile_id);
  EXPECT_EQ(b->grid().cell_types()[4][4], BoardGrid::CELL_STONE);
  EXPECT_EQ(b->grid().ice_durability()[4][4], 0);
  EXPECT_EQ(b->get_cell_source_id({0, 4}), BoardGrid::ice_tile_id);
  EXPECT_EQ(b->grid().filled_count(), 2);
  // The level HUD has its own tray slots, with the deal's pictures in them.
  EXPECT_EQ(probe().tray_slot_count(), 3);
  EXPECT_TRUE(b->run().tray.has_piece(0));
  EXPECT_NE(probe().tray_picture(0), nullptr);
}

TEST_F(GameScreenTest, TheBoardIsCentredOnTheVisibleWidth) {
  Game* game = open_game();
  ASSERT_NE(game, nullptr);
  struct Case {
    double scale;
    double board_x;
    double offset;
    double expected_x;
  };
  const Case cases[] = {
      {0.58, 0.0, 0.0, 192.96},
      {1.0, 0.0, 0.0, 72.0},
      {1.0, 10.0, 0.0, 62.0},
      {0.5, 0.0, 25.0, 241.0},
  };
  for (const Case& c : cases) {
    game->game_area()->set_scale({c.scale, c.scale});
    game->board()->set_position({c.board_x, 0});
    game->board_center_offset_x = c.offset;
    game->_recenter_game_area();
    EXPECT_NEAR(game->game_area()->position().x, c.expected_x, 1e-9) << c.scale << " " << c.board_x;
  }
}

}  // namespace
}  // namespace wobbin::testing_board
