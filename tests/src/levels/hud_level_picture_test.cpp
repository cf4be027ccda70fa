// The level HUD drawn by the software renderer at 1080x1920 and saved for a look by eye:
// the intro, and a run with two stars lit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "src/board/game_screen_fixture.h"
#include "src/levels/hud_level.h"

namespace wobbin::testing_board {
namespace {

class HudLevelPictureTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("level hud", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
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

  HUDLevel* open_level() {
    LevelRecord level;
    level.level_number = 7;
    level.target_score = 1000;
    level.max_score = 2000;
    level.max_moves = 25;
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    levels->current_level_data = level;
    levels->current_level_number = 7;
    Game* game = open_game(GameMode::level);
    return game ? dynamic_cast<HUDLevel*>(game->hudl()) : nullptr;
  }

  void save(const std::string& name) {
    renderer->draw_tree(tree);
    std::optional<engine::Image> image = renderer->read_back();
    ASSERT_TRUE(image.has_value());
    std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "levels";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(image->save_png((dir / name).string()), engine::Error::OK);
  }

  std::unique_ptr<engine::Renderer> renderer;

 private:
  SDL_Window* window_ = nullptr;
};

TEST_F(HudLevelPictureTest, TheIntroAt1080x1920) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  tree.advance(1.4);  // the screen's own intro, faded in and holding
  EXPECT_TRUE(hud->intro_playing());
  save("level_intro_1080x1920.png");
}

TEST_F(HudLevelPictureTest, ARunWithTwoStarsAt1080x1920) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  tree.advance(6.0);  // past the intro
  TileMap* b = board();
  b->run().score = 1560;
  b->run().move_count = 9;
  b->hud().animate_score_to(1560, 0.01);
  hud->_update_star_thresholds(2000);
  hud->update_progress(1560, 2000);
  hud->update_resource_label();
  tree.advance(1.0);
  save("level_two_stars_1080x1920.png");
}

}  // namespace
}  // namespace wobbin::testing_board
