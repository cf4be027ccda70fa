#include <string>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/camera_2d.h"
#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/levels/level_select.h"
#include "src/levels/pending_next_season.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

// Pictures of both season maps at their top, middle and bottom, in portrait and landscape,
// and of the season intro, saved as test artefacts to be looked at.
struct Shot {
  int season;
  int width, height;
};

class LevelMapPicture : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open("map", GetParam().width, GetParam().height));
    tree = window.tree();
    renderer = window.renderer();
    tree->step(0.0);
  }
  void TearDown() override {
    window.close();
  }
  void save(const std::string& name) { test::save_picture(window.frame(), "levels", name); }
  std::string tag() const {
    return "s" + std::to_string(GetParam().season) + "_" + std::to_string(GetParam().width) + "x" +
           std::to_string(GetParam().height);
  }
  // Season 1 won whole, its change pending: the map opens on the season intro.
  void open_season_one_ended() {
    // The cups' star burst is random: the same stars every run.
    engine::rng().seed(3);
    auto* levels = singleton<LevelManager>(*tree, LEVELMANAGER_NAME);
    for (int n = 1; n <= 50; ++n) levels->complete_level(n, 3, 1000);
    singleton<PendingNextSeason>(*tree, PENDING_NEXT_SEASON_NAME)->set_pending(1);
    ASSERT_NE(test::open_screen(*tree, "scenes/LevelSelectScene"), nullptr);
  }

  test::DataFolder data;
  test::GameWindow window;
  engine::Renderer* renderer = nullptr;
  engine::SceneTree* tree = nullptr;

};

TEST_P(LevelMapPicture, TopMiddleAndBottom) {
  auto* levels = singleton<LevelManager>(*tree, LEVELMANAGER_NAME);
  // A player part-way: season 1 won to 50 with mixed stars, season 2 open to 63.
  for (int n = 1; n <= 62; ++n) levels->complete_level(n, 1 + n % 3, 1000);
  const char* path = GetParam().season == 1 ? "scenes/LevelSelectScene" : LevelSelect::PATH_SEASON_2;
  auto* map = dynamic_cast<LevelSelect*>(test::open_screen(*tree, path));
  ASSERT_NE(map, nullptr);
  // Past the bar and its cup celebrations.
  tree->advance(6.0);
  auto* camera = map->find_child_as<engine::Camera2D>("Camera2D");
  ASSERT_TRUE(map->camera_limits().has_value());
  const auto limits = *map->camera_limits();
  const struct {
    const char* where;
    double y;
  } views[] = {{"top", limits.min_y}, {"middle", (limits.min_y + limits.max_y) / 2}, {"bottom", limits.max_y}};
  for (const auto& v : views) {
    camera->set_position({camera->position().x, v.y});
    tree->step(1.0 / 60);
    save("map_" + tag() + "_" + v.where + ".png");
  }
}

TEST_P(LevelMapPicture, IntroPanel) {
  if (GetParam().season != 1) GTEST_SKIP();
  ASSERT_NO_FATAL_FAILURE(open_season_one_ended());
  tree->advance(2.0);
  save("intro_" + tag() + ".png");
}

// The header stays the same picture wherever the road has scrolled to: nothing of the
// map shows through it, across the whole width of the window.
TEST_P(LevelMapPicture, HeaderHidesTheScrolledRoad) {
  auto* levels = singleton<LevelManager>(*tree, LEVELMANAGER_NAME);
  for (int n = 1; n <= 62; ++n) levels->complete_level(n, 1 + n % 3, 1000);
  const char* path = GetParam().season == 1 ? "scenes/LevelSelectScene" : LevelSelect::PATH_SEASON_2;
  auto* map = dynamic_cast<LevelSelect*>(test::open_screen(*tree, path));
  ASSERT_NE(map, nullptr);
  tree->advance(8.0);  // the bar and its cups at rest
  // From the top of the window down to the header plate's lower edge.
  auto* plate = map->find_child_as<engine::Control>("Plate");
  ASSERT_NE(plate, nullptr);
  const double bottom = renderer->viewport().to_pixel(plate->screen_transform().xform({0, plate->size().y})).y;
  auto* camera = map->find_child_as<engine::Camera2D>("Camera2D");
  const auto limits = *map->camera_limits();
  engine::Image frames[2];
  const double ys[2] = {limits.max_y, (limits.min_y + limits.max_y) / 2};
  for (int i = 0; i < 2; ++i) {
    camera->set_position({camera->position().x, ys[i]});
    tree->step(1.0 / 60);
    frames[i] = window.frame();
    ASSERT_FALSE(frames[i].empty());
  }
  const int rows = static_cast<int>(bottom);
  int differing = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < frames[0].width(); ++x) {
      const auto a = frames[0].get_pixel8(x, y), b = frames[1].get_pixel8(x, y);
      if (!(a == b)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "of " << rows * frames[0].width() << " header pixels";
  // And the road did move under it.
  int below = 0;
  for (int x = 0; x < frames[0].width(); ++x) {
    const int y = frames[0].height() / 2;
    const auto a = frames[0].get_pixel8(x, y), b = frames[1].get_pixel8(x, y);
    if (!(a == b)) ++below;
  }
  EXPECT_GT(below, 0);
  save("header_" + tag() + ".png");
}

// The season intro animating in while the first cup's celebration is at its largest.
TEST_P(LevelMapPicture, IntroPanelWithCups) {
  if (GetParam().season != 1) GTEST_SKIP();
  ASSERT_NO_FATAL_FAILURE(open_season_one_ended());
  tree->advance(0.25 + 0.2);  // the first cup on its way to the middle
  save("intro_cups_" + tag() + "_flying.png");
  tree->advance(0.5);  // at its largest, behind the panel
  save("intro_cups_" + tag() + "_centre.png");
}

INSTANTIATE_TEST_SUITE_P(Shots, LevelMapPicture,
                         ::testing::Values(Shot{1, 1080, 1920}, Shot{1, 1920, 1080}, Shot{2, 1080, 1920},
                                           Shot{2, 1920, 1080}));

}  // namespace
}  // namespace wobbin
