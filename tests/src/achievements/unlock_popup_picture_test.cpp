// The unlock popups as a player sees them over the game screen, in portrait and landscape:
// the big popup mid-way (cup popped, bursts flying, halo coming up) and a near hint's card.
// Saved as test artefacts.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/image.h"
#include "engine/ui/view_3d.h"
#include "src/achievements/achievement_cup_stage.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/big_achievement_popup.h"
#include "src/art/cup_art.h"
#include "src/board/game.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

// The window size a picture is taken at. It is the parameter of every test here, and it also goes
// into the test names and the saved file names, so two sizes never overwrite each other's
// pictures.
struct Shot {
  int width, height;
};

class UnlockPopupPicture : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    // A fatal assertion inside a helper only leaves that helper, so this wrapper is what stops the
    // set-up before it uses the tree of a window that did not open.
    ASSERT_NO_FATAL_FAILURE(window.open("unlock popups", GetParam().width, GetParam().height));
    tree = window.tree();
    tree->step(0.0);
    ach = singleton<AchievementManager>(*tree, ACHIEVEMENTS_NAME);
    // Seeded before the screen opens, so that what is drawn from this generator starts from the
    // same state on each run. The game mode is likewise set first, ahead of the screen that is to
    // run in it.
    engine::rng().seed(11);
    singleton<LevelManager>(*tree, LEVELMANAGER_NAME)->game_mode = GameMode::endless;
    auto* game = dynamic_cast<Game*>(test::open_screen(*tree, Game::SCENE_PATH));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(test::step_until(*tree, [game] { return game->is_started(); }));
    tree->advance(4.0);
  }
  void TearDown() override { window.close(); }

  void save(const std::string& name) {
    test::save_picture(window.frame(), "achievements",
                       name + "_" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                           ".png");
  }
  // The share of the picture's pixels near `colour`.
  static double share_near(const engine::Image& image, engine::Rgba8 colour, int tolerance) {
    int near = 0, all = 0;
    // Samples every fourth pixel both ways, one in sixteen: 270 by 480 = 129,600 samples for a
    // 1080 by 1920 picture.
    for (int y = 0; y < image.height(); y += 4) {
      for (int x = 0; x < image.width(); x += 4) {
        const engine::Rgba8 p = image.get_pixel8(x, y);
        // All three colour channels must lie within the tolerance, and alpha is ignored. For white
        // with a tolerance of 20, each channel must be at least 235.
        near += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance;
        ++all;
      }
    }
    return static_cast<double>(near) / all;
  }

  test::DataFolder data;
  test::GameWindow window;
  engine::SceneTree* tree = nullptr;
  AchievementManager* ach = nullptr;
};

TEST_P(UnlockPopupPicture, BigPopupMidAnimation) {
  ach->report_economical(3000, false);
  BigAchievementPopup* popup = nullptr;
  // Each pass overwrites `popup`, so the result belongs to the layer's last child and is null if
  // that child is of another type. No step runs after the report, so the popup must already exist
  // when the report returns.
  for (const auto& c : ach->popup_layer()->children()) popup = dynamic_cast<BigAchievementPopup*>(c.get());
  ASSERT_NE(popup, nullptr);
  // The cup popped, its halo up and the last bursts still in the air.
  ASSERT_TRUE(test::step_until(*tree, [popup] { return popup->elapsed() >= 2.3; }));
  ASSERT_NE(popup->halo(), nullptr);
  const engine::Image shot = window.frame();
  save("big_popup_mid");
  // The backdrop darkens the board: little of the picture is left bright.
  EXPECT_LT(share_near(shot, {255, 255, 255, 255}, 20), 0.2);
}

TEST_P(UnlockPopupPicture, LegendCupPopupIn3DMidAnimation) {
  // Has to come before the report, which creates the popup at once; the popup is expected to be in
  // its 3D mode.
  register_cup_art();
  ach->report_level_score(17000);
  BigAchievementPopup* popup = nullptr;
  for (const auto& c : ach->popup_layer()->children()) popup = dynamic_cast<BigAchievementPopup*>(c.get());
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(test::step_until(*tree, [popup] { return popup->elapsed() >= 2.3; }));
  ASSERT_EQ(popup->mode(), BigAchievementPopup::Mode::cup_3d);
  auto* stage = popup->find_child_as<AchievementCupStage>("CupStage");
  ASSERT_NE(stage, nullptr);
  save("big_popup_3d_mid");
  // The cup turns where the icon stood.
  const auto* icon = popup->find_child_as<engine::Control>("Icon");
  const engine::Control* view = stage->view();
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(view, nullptr);
  // Each centre is taken in the control's own coordinates and mapped to the screen, so the two can
  // be compared although the controls may sit under different parents. They may lie less than 2
  // units apart.
  const engine::Vec2 icon_centre = icon->screen_transform().xform(icon->size() * 0.5);
  const engine::Vec2 view_centre = view->screen_transform().xform(view->size() * 0.5);
  EXPECT_LT((icon_centre - view_centre).length(), 2.0);
}

TEST_P(UnlockPopupPicture, NearHintCard) {
  // Eight combos bring up the near hint, and 0.6 s lets its card come in before the picture is
  // saved for viewing.
  for (int i = 0; i < 8; ++i) ach->report_combo();
  tree->advance(0.6);
  save("near_card");
}

INSTANTIATE_TEST_SUITE_P(Shots, UnlockPopupPicture, ::testing::Values(Shot{1080, 1920}, Shot{1920, 1080}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           // Gives names such as 1080x1920; googletest accepts only letters,
                           // digits and underscores here, so the separator has to be a letter.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace wobbin
