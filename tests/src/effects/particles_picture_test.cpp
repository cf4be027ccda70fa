// Confetti and star bursts over the game screen, drawn by the software renderer into a
// hidden window and saved as test artefacts for a look by eye; checked for a few facts.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/renderer.h"
#include "src/board/game.h"
#include "src/core/singletons.h"
#include "src/effects/particles.h"
#include "src/levels/level_manager.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Vec2;

class ParticlesPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open("particles", 1080, 1920));
    tree = window.tree();
    renderer = window.renderer();
    tree->step(0.0);
    engine::rng().seed(16);
    singleton<LevelManager>(*tree, LEVELMANAGER_NAME)->game_mode = GameMode::endless;
    auto* game = dynamic_cast<Game*>(test::open_screen(*tree, Game::SCENE_PATH));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(test::step_until(*tree, [game] { return game->is_started(); }));
    tree->advance(0.5);
    particles = singleton<Particles>(*tree, PARTICLES_NAME);
    ASSERT_NE(particles, nullptr);
    engine::rng().seed(3);
  }
  void TearDown() override {
    window.close();
  }
  engine::Image shot(const std::string& name) {
    engine::Image image = window.frame();
    test::save_picture(image, "effects", name + ".png");
    return image;
  }
  // Pixels of a picture that differ from the one before the burst.
  static int changed(const engine::Image& a, const engine::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); y += 2) {
      for (int x = 0; x < a.width(); x += 2) n += a.get_pixel8(x, y) == b.get_pixel8(x, y) ? 0 : 1;
    }
    return n;
  }

  test::GameWindow window;
  engine::Renderer* renderer = nullptr;
  engine::SceneTree* tree = nullptr;
  Particles* particles = nullptr;

 private:
  test::DataFolder data_;
};

TEST_F(ParticlesPicture, ConfettiBurstAndRain) {
  const engine::Image before = shot("game_before");
  particles->confetti();
  tree->advance(0.35);
  const engine::Image burst = shot("confetti_burst");
  EXPECT_GT(changed(before, burst), 500);
  tree->advance(3.0);
  particles->confetti_rain(5, 300);
  tree->advance(2.2);
  shot("confetti_rain");
  tree->advance(4.0);
  EXPECT_EQ(particles->live_particles(), 0);
}

TEST_F(ParticlesPicture, StarBursts) {
  const engine::Image before = shot("stars_before");
  // As the win stars land, and a sparkle where a score number takes off.
  particles->stars({200, 380}, 16, 1.2);
  particles->stars({360, 340}, 16, 1.2);
  particles->stars({520, 380}, 16, 1.2);
  particles->magic_sparkle({360, 900}, {1, 0.85, 0.3}, 6, 0.45);
  particles->score_pop({360, 900});
  tree->advance(0.3);
  const engine::Image stars = shot("star_bursts");
  EXPECT_GT(changed(before, stars), 200);
  tree->advance(2.0);
  particles->award_burst({360, 500}, 50, 2.2);
  particles->glints({360, 640}, 12, 1.4);
  tree->advance(0.35);
  shot("award_burst");
}

}  // namespace
}  // namespace wobbin
