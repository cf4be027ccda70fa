// The game screen mid-run, drawn by the software renderer into a hidden window, saved for
// a look by eye and checked for layout facts: where the board, its marks and the tray are.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/rewarded_ads.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "src/online/advert_manager.h"
#include "support/picture_window.h"

namespace wobbin::testing_board {
namespace {

using engine::Rgba8;
using engine::Vec2;
using engine::Vec2i;

class BoardPictureTest : public GameScreenTest {
 protected:
  void open_window(int width, int height) {
    ASSERT_NO_FATAL_FAILURE(window_.open("board picture", width, height));
    renderer = window_.renderer();
  }

  void TearDown() override { window_.close(); }

  // A board in the middle of a run: stones, whole and cracked ice, blocks of every colour,
  // and a lifted piece held where it completes a row.
  void set_up_mid_run() {
    TileMap* b = board();
    b->_init_cell_types(nlohmann::json::array({"0,8", "8,0"}), nlohmann::json::array({"4,0", "6,6", "2,2"}));
    b->_damage_ice(BoardGrid::to_tile({2, 2}));
    const char* rows[9] = {
        "...3.....",  //
        "..33..7..",  //
        "0...1177.",  //
        "00..5....",  //
        "0111222..",  //
        "...8.6...",  //
        "..88.6...",  //
        "44...6...",  //
        ".4..3355.",
    };
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        if (rows[r][c] >= '0' && rows[r][c] <= '8') b->presets().ob_fill_cells({{c, r}}, rows[r][c] - '0');
      }
    }
    b->presets().ob_set_deal({{"corner", 1, 5, {}}, {"t", 0, 8, {}}, {"big_l", 0, 0, {}}});
    tree.advance(0.4);  // the fill flashes fade
    b->run().score = 1280;
    b->hud().animate_score_to(1280, 0.01);
    tree.advance(0.1);
    // "corner" turned once covers (0,0), (1,0), (1,1): at (7, 8) it fills row 8's last two.
    pointer.press(slot_centre(0));
    tree.advance(0.25);
    const Vec2 over = pointer_for_first_cell({7, 8});
    pointer.move(over, true);
    pointer.move(over, true);
  }

  engine::Image frame() { return window_.frame(); }

  void save(const engine::Image& image, const std::string& name) { test::save_picture(image, "board", name); }

  Rgba8 pixel_at_cell(const engine::Image& image, Vec2i cell, Vec2 within = {0.5, 0.5}) {
    const Vec2 local{(cell.x + within.x) * BoardGrid::CELL_SIZE, (cell.y + within.y) * BoardGrid::CELL_SIZE};
    const Vec2 p = renderer->viewport().to_pixel(board()->screen_transform().xform(local));
    return image.get_pixel8(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  engine::Renderer* renderer = nullptr;

 private:
  test::PictureWindow window_{tree};
};

bool greenish(Rgba8 p) { return p.g > 110 && p.g > p.r + 35 && p.g > p.b + 30; }

TEST_F(BoardPictureTest, TheBoardMidRunAt1080x1920) {
  open_window(1080, 1920);
  ASSERT_DOUBLE_EQ(renderer->pixel_scale(), 1.5);
  ASSERT_NE(open_game(), nullptr);
  set_up_mid_run();
  TileMap* b = board();
  ASSERT_TRUE(b->drag().is_preview_valid);
  ASSERT_EQ(b->drag().current_preview_grid, Vec2i(7, 8));
  const engine::Image shot = frame();
  save(shot, "board_mid_run_1080x1920.png");

  // The board is centred: its play area spans 576 units from x 72, i.e. pixels 108..972.
  const Vec2 top_left = renderer->viewport().to_pixel(b->screen_transform().xform({0, 4 * 64.0}));
  EXPECT_NEAR(top_left.x, 108, 1);
  EXPECT_NEAR(top_left.x * 2 + 576 * 1.5, 1080, 2);

  // Row 8 would clear: its filled cells are marked green, and so is the ghost where the
  // lifted piece does not cover it; a red block off the row keeps its colour, and an
  // empty well stays dark.
  for (int x : {0, 1, 3, 6}) EXPECT_TRUE(greenish(pixel_at_cell(shot, {x, 8}))) << x;
  EXPECT_TRUE(greenish(pixel_at_cell(shot, {8, 9}, {0.75, 0.8})));
  const Rgba8 red = pixel_at_cell(shot, {0, 7});
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 140);
  const Rgba8 well = pixel_at_cell(shot, {1, 4});
  EXPECT_LT(well.r + well.g + well.b, 200);

  // The tray lies below the board, and the dragged piece is drawn above it.
  const Vec2 board_bottom = renderer->viewport().to_pixel(b->screen_transform().xform({0, 13 * 64.0}));
  const engine::Control* slot = probe().tray_slot(0);
  const Vec2 slot_top = renderer->viewport().to_pixel(slot->screen_transform().xform({0, 0}));
  EXPECT_GT(slot_top.y, board_bottom.y);
  EXPECT_LT(slot_top.y + slot->size().y * 1.5, 1920);
}

TEST_F(BoardPictureTest, TheToolBarUnderTheTrayWithRotationArmed) {
  open_window(1080, 1920);
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  set_up_mid_run();
  pointer.release(pointer_for_first_cell({7, 8}));
  tree.advance(1.0);
  singleton<Global>(tree, GLOBAL)->bomb_uses = 0;
  tap(probe().button("BigPanel/LeftB"));
  tree.advance(0.5);
  ASSERT_EQ(b->run().pending_rotation, -1);
  const engine::Image shot = frame();
  save(shot, "board_tools_1080x1920.png");

  // The four tool buttons sit in a row under the tray, inside the screen, left to right.
  const engine::Control* slot = probe().tray_slot(0);
  const double tray_bottom = renderer->viewport().to_pixel(slot->screen_transform().xform({0, slot->size().y})).y;
  double last_x = -1;
  for (const char* name : {"BigPanel/LeftB", "BigPanel/RightB", "BigPanel/GranadeB", "BigPanel/BackB"}) {
    const engine::BaseButton* button = probe().button(name);
    ASSERT_NE(button, nullptr);
    const Vec2 top_left = renderer->viewport().to_pixel(button->screen_transform().xform({0, 0}));
    const Vec2 bottom_right = renderer->viewport().to_pixel(button->screen_transform().xform(button->size()));
    EXPECT_GT(top_left.y, tray_bottom);
    EXPECT_LT(bottom_right.y, 1920);
    EXPECT_GT(top_left.x, last_x);
    last_x = bottom_right.x;
  }
  // Armed rotate left is tinted yellow; the empty bomb grey; a count badge shows the stock.
  EXPECT_EQ(probe().tint("BigPanel/LeftB"), ToolBar::TOOL_ARMED);
  EXPECT_EQ(probe().tint("BigPanel/GranadeB"), ToolBar::TOOL_GREY);
  EXPECT_EQ(probe().text("BigPanel/count_label_LR"), "3");
  EXPECT_EQ(probe().text("GranadeB/count_label_B"), "0");
  // The yellow ring spins over each tray slot.
  EXPECT_EQ(probe().count("RotateIndicator"), 3);
}

TEST_F(BoardPictureTest, TheGameOverPanelAt1080x1920) {
  auto* ads = tree.add_singleton(std::make_unique<AdvertManager>([] { return std::make_unique<engine::ScriptedRewardedAds>(); }), "AdvertManager");
  tree.step(0.0);
  dynamic_cast<engine::ScriptedRewardedAds*>(ads->plugin())->ad()->complete_load();
  open_window(1080, 1920);
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->run().best_score = 2400;
  b->run()._best_at_game_start = 2400;
  b->run().score = 1278;
  set_up_last_move();
  drop_first_cell_at(0, LAST_MOVE_CELL);
  ASSERT_TRUE(test::step_until(tree, [this] { return probe().visible("OverPanel"); }));
  tree.advance(1.2);
  const engine::Image shot = frame();
  save(shot, "game_over_panel_1080x1920.png");

  EXPECT_EQ(probe().text("OverPanel/MenuScoreLabel"), "1280");
  EXPECT_EQ(probe().text("OverPanel/BestScoreLabel"), "2400");
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::CONTINUE_TEXT);
  EXPECT_FALSE(probe().disabled("OverPanel/ContinueB"));
  // The panel is centred and whole on screen.
  const engine::Control* panel = probe().control("OverPanel");
  const Vec2 left = renderer->viewport().to_pixel(panel->screen_transform().xform({0, 0}));
  const Vec2 right = renderer->viewport().to_pixel(panel->screen_transform().xform(panel->size()));
  EXPECT_NEAR(left.x + right.x, 1080, 2);
  EXPECT_GT(left.y, 0);
  EXPECT_LT(right.y, 1920);
  // The dim covers everything outside the panel: the red bomb button is dark.
  const engine::Control* bomb = probe().button("BigPanel/GranadeB");
  const Vec2 centre = renderer->viewport().to_pixel(bomb->screen_transform().xform(bomb->size() * 0.5));
  const Rgba8 dimmed = shot.get_pixel8(static_cast<int>(centre.x), static_cast<int>(centre.y) + 30);
  EXPECT_LT(dimmed.r, 120);
}

TEST_F(BoardPictureTest, TheToolShopAt1080x1920) {
  open_window(1080, 1920);
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  auto* global = singleton<Global>(tree, GLOBAL);
  global->bomb_uses = 0;
  global->set_coins(420);
  b->hud().update_coin_label();
  tree.step(1.0 / 60);
  tap(probe().button("BigPanel/GranadeB"));
  tree.advance(0.4);
  tap(probe().button("BuyToolPopup/PlusButton"));
  tap(probe().button("BuyToolPopup/PlusButton"));
  tree.advance(0.3);
  ASSERT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  const engine::Image shot = frame();
  save(shot, "tool_shop_1080x1920.png");

  EXPECT_EQ(probe().text("BuyToolPopup/QtyLabel"), "x3");
  EXPECT_EQ(probe().text("BuyToolPopup/CostCoin"), "300");
  const engine::Control* panel = probe().control("BuyToolPopup");
  const Vec2 left = renderer->viewport().to_pixel(panel->screen_transform().xform({0, 0}));
  const Vec2 right = renderer->viewport().to_pixel(panel->screen_transform().xform(panel->size()));
  EXPECT_NEAR(left.x + right.x, 1080, 2);
  // The coin counter stays bright above the dim: its gold badge keeps its colour.
  const engine::Control* coin_box = probe().control("CoinBox");
  ASSERT_NE(coin_box, nullptr);
  const Vec2 badge = renderer->viewport().to_pixel(coin_box->screen_transform().xform({33, 33}));
  const Rgba8 gold = shot.get_pixel8(static_cast<int>(badge.x), static_cast<int>(badge.y));
  EXPECT_GT(gold.r, 200);
  EXPECT_GT(gold.g, 130);
  // The best-score pill across the top is dimmed.
  const auto* best_label = probe().element<engine::Label>("BoxContainer1/BestScoreLabel");
  ASSERT_NE(best_label, nullptr);
  const Vec2 best = renderer->viewport().to_pixel(best_label->screen_transform().xform({-20, 20}));
  const Rgba8 dim = shot.get_pixel8(static_cast<int>(best.x), static_cast<int>(best.y));
  EXPECT_LT(dim.r, 90);
}

TEST_F(BoardPictureTest, TheInGameMenuAt1080x1920) {
  open_window(1080, 1920);
  ASSERT_NE(open_game(), nullptr);
  tap(probe().button("MenuButton"));
  tree.advance(0.5);
  const engine::Image shot = frame();
  save(shot, "in_game_menu_1080x1920.png");
  const engine::Control* panel = probe().control("MenuPanel");
  const Vec2 left = renderer->viewport().to_pixel(panel->screen_transform().xform({0, 0}));
  const Vec2 right = renderer->viewport().to_pixel(panel->screen_transform().xform(panel->size()));
  EXPECT_NEAR(left.x + right.x, 1080, 2);
  EXPECT_GT(left.y, 0);
  EXPECT_LT(right.y, 1920);
  // The three buttons lie inside the card, one under another.
  double last_bottom = left.y;
  for (const char* name : {"MenuPanel/ResumeB", "MenuPanel/RestartB", "MenuPanel/MainB"}) {
    const engine::BaseButton* button = probe().button(name);
    ASSERT_NE(button, nullptr);
    const Vec2 top = renderer->viewport().to_pixel(button->screen_transform().xform({0, 0}));
    const Vec2 bottom = renderer->viewport().to_pixel(button->screen_transform().xform(button->size()));
    EXPECT_GE(top.y, last_bottom);
    EXPECT_LT(bottom.y, right.y);
    last_bottom = bottom.y;
  }
}

TEST_F(BoardPictureTest, TheSameBoardAt540x960) {
  open_window(540, 960);
  ASSERT_NE(open_game(), nullptr);
  set_up_mid_run();
  const engine::Image shot = frame();
  save(shot, "board_mid_run_540x960.png");
  for (int x : {0, 1, 3, 6}) EXPECT_TRUE(greenish(pixel_at_cell(shot, {x, 8}))) << x;
}

}  // namespace
}  // namespace wobbin::testing_board
