// The legend cup turning in its 3D stage over a popup's backdrop, drawn by the software
// renderer at both window shapes and three turns, saved for a look by eye and checked for
// a few facts: a shaded cup (light and dark gold, not one flat colour) over the glow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/view_3d.h"
#include "src/achievements/achievement_cup_stage.h"
#include "src/art/cup_art.h"
#include "src/art/cup_models.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Vec2;

// A warm glow with soft rays, standing in for the popup's glow picture.
std::shared_ptr<engine::Texture> ray_glow() {
  constexpr int kSize = 256;
  engine::Image image = engine::Image::create(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Sampling at pixel centres keeps the glow symmetric: x = 0 gives -0.498 and x = 255 gives
      // +0.498.
      const double dx = (x + 0.5) / kSize - 0.5, dy = (y + 0.5) / kSize - 0.5;
      // r is 1 at the middle of each edge and above 1 in the corners, where the clamp below turns
      // a into 0, so the corners stay fully transparent.
      const double r = std::sqrt(dx * dx + dy * dy) / 0.5;
      const double rays = 0.5 + 0.5 * std::cos(12.0 * std::atan2(dy, dx));
      const double a = std::clamp(1.0 - r, 0.0, 1.0);
      // Squaring rays narrows the twelve beams, and the sixth power fills only the core. At a =
      // 0.5 alpha is about 0.27 on a beam and 0.10 between two.
      const double alpha = std::clamp(a * a * (0.35 + 0.65 * rays * rays) + std::pow(a, 6.0), 0.0, 1.0);
      image.set_pixel(x, y, Color(1.0, 0.86, 0.45, alpha));
    }
  }
  return engine::Texture::from_image(std::move(image));
}

std::shared_ptr<engine::Texture> backdrop() {
  engine::Image image = engine::Image::create(4, 256);
  for (int y = 0; y < 256; ++y) {
    // Dividing by 255 rather than 256 makes the last row exactly the second colour.
    const double t = y / 255.0;
    for (int x = 0; x < 4; ++x) image.set_pixel(x, y, engine::lerp(Color(0.2, 0.36, 0.78), Color(0.42, 0.2, 0.62), t));
  }
  return engine::Texture::from_image(std::move(image));
}

struct Shot {
  int width, height;
};

class CupStagePicture : public ::testing::TestWithParam<Shot> {
 protected:
  // The stage builder returns null for a model it cannot find, so the cups are registered before
  // the test body asks for them.
  void SetUp() override { register_cup_art(); }

  // The window is built from the tree, so the tree must be declared first; it is then also
  // destroyed last.
  engine::SceneTree tree;
  test::PictureWindow window{tree};
};

TEST_P(CupStagePicture, TheLegendCupTurnsInItsStage) {
  const Shot shot = GetParam();
  // A fatal failure inside open() only leaves that helper; the wrapper ends the test too, before
  // the renderer is used.
  ASSERT_NO_FATAL_FAILURE(window.open("cup3d", shot.width, shot.height, false));
  const engine::Rect2 visible = window.renderer()->visible_rect();
  auto* screen = tree.root()->make_child<engine::TextureRect>("Game", backdrop());
  screen->set_ignore_texture_size(true);
  screen->set_position(visible.position);
  screen->set_size(visible.size);
  auto* popup = tree.root()->make_child<engine::Control>("BigAchievementPopup");
  popup->set_position(visible.position);
  popup->set_size(visible.size);
  auto* overlay = popup->make_child<engine::ColorRect>("OverLay", Color(0.08, 0.03, 0.16, 0.72));
  overlay->set_size(visible.size);
  auto* panel = popup->make_child<engine::Panel>("Panel");
  const Vec2 panel_size{560, 640};
  panel->set_position((visible.size - panel_size) * 0.5);
  panel->set_size(panel_size);
  engine::StyleBox card;
  card.bg_color = Color(0.98, 0.96, 1.0);
  card.corner_radius = 36;
  panel->set_style(card);
  auto* icon = panel->make_child<engine::Control>("Icon");
  icon->set_size({280, 260});
  icon->set_position({(panel_size.x - 280) * 0.5, 90});

  struct Cup {
    const char* name;
    const char* model;
  } cups[] = {{"level", cup_art::LEVEL_MODEL}, {"endless", cup_art::ENDLESS_MODEL}};
  for (const Cup& cup : cups) {
    AchievementCupStage* stage = AchievementCupStage::build(popup, panel, icon, cup.model, ray_glow());
    ASSERT_NE(stage, nullptr);
    // Two seconds pass the frame the stage waits before measuring, the glow's 0.6 s fade and the
    // 1.3 s spin ease.
    tree.advance(2.0);
    ASSERT_TRUE(stage->measured());
    engine::View3D* view = stage->view();
    const double turns[] = {0.0, 0.9, 2.3};
    for (size_t i = 0; i < 3; ++i) {
      // Overwriting the angle (in radians) and the bob's height gives each picture a fixed pose,
      // whatever the spin had reached.
      view->pivot().rotation_y = turns[i];
      view->pivot().position.y = 0.0;
      const engine::Image image = window.frame();
      const std::string name = std::string("cup3d_") + cup.name + "_" + std::to_string(i) + "_" +
                               std::to_string(shot.width) + "x" + std::to_string(shot.height) + ".png";
      test::save_picture(image, "achievements", name);
      // The cup's middle column: bright highlights and deep shade, not one flat fill.
      const engine::Vec2 c = window.renderer()->logical_to_window(view->global_position() + view->size() * 0.5);
      const double px = window.renderer()->pixel_scale();
      int bright = 0, dark = 0;
      // At a pixel scale of 1 this reads 120 samples, from 120 above the centre to 118 below.
      for (int dy = -int(120 * px); dy < int(120 * px); dy += 2) {
        const engine::Rgba8 p = image.get_pixel8(int(c.x), int(c.y) + dy);
        // The weights add up to 10, so lum stays within 0 to 255. One sample can be bright or dark
        // but not both, so a flat fill fails one of the two checks.
        const int lum = (p.r * 3 + p.g * 6 + p.b) / 10;
        bright += lum > 200;
        dark += lum < 90;
      }
      EXPECT_GT(bright, 3) << name;
      EXPECT_GT(dark, 3) << name;
    }
    // The ray and the view are children of the panel, not of the stage, so each part is freed by
    // itself. Freeing is deferred, which keeps these getters usable until the step below, and the
    // next cup then starts without leftovers.
    stage->glow_ray()->queue_free();
    stage->view()->queue_free();
    stage->vignette()->queue_free();
    stage->queue_free();
    tree.step(0.0);
  }
  window.close();
}

INSTANTIATE_TEST_SUITE_P(Shapes, CupStagePicture, ::testing::Values(Shot{1080, 1920}, Shot{1920, 1080}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, which a
                           // suffix such as 1080x1920 meets.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace wobbin
