// The level HUD's win and lost panels drawn by the software renderer at 1080x1920, saved
// for a look by eye and checked for layout facts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "level_panels_fixture.h"

namespace wobbin::testing_levels {
namespace {

class LevelPanelsPictureTest : public LevelPanelsTest {
 protected:
  void open_window(int width, int height) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("level panels", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer = engine::Renderer::create_sdl(window_, false);
    ASSERT_NE(renderer, nullptr);
    engine::TextureLibrary::shared().set_scale(renderer->pixel_scale());
    engine::GuiRouter::of(tree).follow(*renderer);
    tree.set_draw_callback([this] { renderer->draw_tree(tree); });
  }

  void TearDown() override {
    tree.set_draw_callback({});
    if (auto* scene = tree.current_scene()) scene->queue_free();
    tree.step(0.0);
    renderer.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    engine::TextureLibrary::shared().set_scale(1.0);
  }

  engine::Image frame() {
    renderer->draw_tree(tree);
    std::optional<engine::Image> image = renderer->read_back();
    EXPECT_TRUE(image.has_value());
    return image ? std::move(*image) : engine::Image{};
  }

  void save(const engine::Image& image, const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "levels";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(image.save_png((dir / name).string()), engine::Error::OK);
  }

  engine::Rgba8 pixel_at(const engine::Control& c, engine::Vec2 within) {
    const engine::Vec2 p = renderer->viewport().to_pixel(c.screen_transform().xform(c.size() * within));
    return frame_.get_pixel8(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  std::unique_ptr<engine::Renderer> renderer;
  engine::Image frame_;

 private:
  SDL_Window* window_ = nullptr;
};

bool golden(engine::Rgba8 p) { return p.r > 200 && p.g > 120 && p.b < 120; }

TEST_F(LevelPanelsPictureTest, TheWinPanelWithTwoStarsAt1080x1920) {
  open_window(1080, 1920);
  HUDLevel* hud = open_level(12);
  ASSERT_NE(hud, nullptr);
  board()->run().score = 410;
  hud->show_win(410, 12, 2);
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
  const engine::Rect2 inside(top_left, panel->screen_transform().xform(panel->size()) - top_left);
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, offer->size()}) {
    EXPECT_TRUE(inside.has_point(offer->screen_transform().xform(corner)));
  }
}

}  // namespace
}  // namespace wobbin::testing_levels
