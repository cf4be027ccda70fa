// The level HUD's win and lost panels drawn by the software renderer at 1080x1920, saved
// for a look by eye and checked for layout facts.
#include <gtest/gtest.h>

#include "level_panels_fixture.h"
#include "support/picture_window.h"

namespace wobbin::testing_levels {
namespace {

class LevelPanelsPictureTest : public LevelPanelsTest {
 protected:
  // Sets renderer, which pixel_at dereferences, so a test opens the window before it samples
  // pixels.
  void open_window(int width, int height) {
    ASSERT_NO_FATAL_FAILURE(window_.open("level panels", width, height));
    renderer = window_.renderer();
  }

  void TearDown() override { window_.close(); }

  engine::Image frame() { return window_.frame(); }

  void save(const engine::Image& image, const std::string& name) { test::save_picture(image, "levels", name); }

  // Samples the stored frame_, not the live window, at a point given as fractions of the control's
  // size: {0.5, 0.55} on a 100x200 control is local (50, 110). The position comes from the
  // control's present transform, so frame_ must be taken after the last step.
  engine::Rgba8 pixel_at(const engine::Control& c, engine::Vec2 within) {
    const engine::Vec2 p = renderer->viewport().to_pixel(c.screen_transform().xform(c.size() * within));
    return frame_.get_pixel8(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  engine::Renderer* renderer = nullptr;
  engine::Image frame_;

 private:
  // Bound to the base fixture's tree, which is built before this member and destroyed after it.
  test::PictureWindow window_{tree};
};

// The low blue limit is what tells gold from white: (255, 200, 40) passes, (255, 255, 255) does
// not.
bool golden(engine::Rgba8 p) { return p.r > 200 && p.g > 120 && p.b < 120; }

TEST_F(LevelPanelsPictureTest, TheWinPanelWithTwoStarsAt1080x1920) {
  open_window(1080, 1920);
  HUDLevel* hud = open_level(12);
  ASSERT_NE(hud, nullptr);
  board()->run().score = 410;
  hud->show_win(410, 12, 2);
  // 60 frames, so the panel is drawn two seconds after show_win.
  run_for(2.0, 1.0 / 30.0);
  frame_ = frame();
  save(frame_, "win_panel_1080x1920.png");
  // Two stars lit gold, the third still its socket.
  EXPECT_TRUE(golden(pixel_at(*element("WinPanel", "Star1"), {0.5, 0.55})));
  EXPECT_TRUE(golden(pixel_at(*element("WinPanel", "Star2"), {0.5, 0.55})));
  EXPECT_FALSE(golden(pixel_at(*element("WinPanel", "Star3"), {0.5, 0.55})));
}

TEST_F(LevelPanelsPictureTest, TheLostPanelAt1080x1920) {
  open_window(1080, 1920);
  HUDLevel* hud = open_level(8);
  ASSERT_NE(hud, nullptr);
  hud->show_game_over(130, 8, 900);
  // Called directly, so the offer does not depend on a played-out loss.
  board()->game_over_flow()._show_continue_option();
  run_for(1.0, 1.0 / 30.0);
  frame_ = frame();
  save(frame_, "lost_panel_1080x1920.png");
  EXPECT_EQ(text("OverPanel", "Level"), "مرحله 8");
  // The board's continue offer sits inside the panel, below the score.
  const engine::Control* panel = element("Control", "OverPanel");
  const engine::Control* offer = element("OverPanel", "ContinueB");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->is_visible());
  const engine::Vec2 top_left = panel->screen_transform().xform({0, 0});
  // The rectangle takes a position and a size, so the far corner has the near one subtracted:
  // corners (100, 200) and (900, 1000) give a size of (800, 800).
  const engine::Rect2 inside(top_left, panel->screen_transform().xform(panel->size()) - top_left);
  // Two opposite corners are enough for an upright rectangle.
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, offer->size()}) {
    EXPECT_TRUE(inside.has_point(offer->screen_transform().xform(corner)));
  }
}

}  // namespace
}  // namespace wobbin::testing_levels
