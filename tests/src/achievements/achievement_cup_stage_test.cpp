// The legend cups' 3D stage: what it builds around the popup's icon, the frame it waits
// before measuring the model, the camera it places, and its spin, bob and glow over time
// on the manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/render/model_library.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/view_3d.h"
#include "src/achievements/achievement_cup_stage.h"
#include "src/art/cup_art.h"
#include "src/art/cup_models.h"

namespace wobbin {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr const char* kBoxModel = "assets/Tests/box.glb";
constexpr double kFrame = 1.0 / 60.0;

// A box 1 wide, 2 high and 1 deep, standing on y = 1.
engine::Mesh box_mesh() {
  // The eight corners give bounds of size (1, 2, 1) centred on (0, 2, 0). Being off the origin
  // matters: a stage that forgot to centre its model would pass with a box already at zero.
  engine::Mesh m;
  for (double x : {-0.5, 0.5}) {
    for (double y : {1.0, 3.0}) {
      for (double z : {-0.5, 0.5}) m.vertices.push_back({{x, y, z}, {0, 0, 1}, engine::Color()});
    }
  }
  // Three triangles do not close the box, but they touch all eight corners, and these tests read
  // bounds rather than pixels.
  m.indices = {0, 1, 2, 3, 4, 5, 6, 7, 0};
  return m;
}

class CupStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is shared by the whole process; registering under this path lets the stage find
    // a model with exactly known measurements.
    engine::ModelLibrary::shared().register_model(kBoxModel, box_mesh);
    popup = tree.root()->make_child<engine::Control>("Popup");
    popup->set_size({720, 1280});
    panel = popup->make_child<engine::Panel>("Panel");
    panel->set_position({110, 400});
    panel->set_size({500, 480});
    icon = panel->make_child<engine::Control>("Icon");
    // With the size below, the icon's centre in the panel is (150 + 100, 40 + 90) = (250, 130),
    // the point the ray and the view must share.
    icon->set_position({150, 40});
    icon->set_size({200, 180});
    glow = engine::Texture::from_image(engine::Image::create(64, 64));
    tree.step(kFrame);
  }

  AchievementCupStage* build(const std::string& path = kBoxModel) {
    return AchievementCupStage::build(popup, panel, icon, path, glow);
  }

  engine::SceneTree tree;
  // These point at nodes owned by the tree, so nothing here deletes them, and they must not be
  // used once the popup has been freed.
  engine::Control* popup = nullptr;
  engine::Panel* panel = nullptr;
  engine::Control* icon = nullptr;
  std::shared_ptr<engine::Texture> glow;
};

TEST_F(CupStageTest, AMissingModelBuildsNothing) {
  EXPECT_FALSE(AchievementCupStage::model_exists("assets/Achievements/3D-Cup/None.glb"));
  EXPECT_FALSE(AchievementCupStage::model_exists(""));
  EXPECT_EQ(build("assets/Achievements/3D-Cup/None.glb"), nullptr);
  // The one child is the panel from SetUp. A refused build must leave the popup as it was, so no
  // vignette is added and the panel keeps its fill.
  EXPECT_EQ(popup->child_count(), 1);
  EXPECT_EQ(panel->style().draw_center, engine::StyleBox{}.draw_center);
}

TEST_F(CupStageTest, TheLegendCupsHaveTheirModels) {
  register_cup_art();
  EXPECT_TRUE(AchievementCupStage::model_exists(cup_art::LEVEL_MODEL));
  EXPECT_TRUE(AchievementCupStage::model_exists(cup_art::ENDLESS_MODEL));
  // The paths are plain C strings, so their text is compared, not their addresses.
  EXPECT_STREQ(cup_art::LEVEL_MODEL, "assets/Achievements/3D-Cup/Level.glb");
  EXPECT_STREQ(cup_art::ENDLESS_MODEL, "assets/Achievements/3D-Cup/Endless.glb");
}

TEST_F(CupStageTest, BuildsVignetteGlowRayAndViewAroundTheIcon) {
  AchievementCupStage* stage = build();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->parent(), popup);
  ASSERT_NE(stage->vignette(), nullptr);
  EXPECT_EQ(stage->vignette()->index_in_parent(), 0) << "beneath the popup's other elements";
  EXPECT_EQ(stage->vignette()->size(), (Vec2{720, 1280}));
  EXPECT_EQ(stage->vignette()->mouse_filter(), engine::MouseFilter::Ignore);
  EXPECT_FALSE(panel->style().draw_center) << "the panel loses its background";
  const Vec2 centre{250, 130};
  engine::TextureRect* ray = stage->glow_ray();
  engine::View3D* view = stage->view();
  ASSERT_NE(ray, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ray->parent(), panel);
  EXPECT_EQ(view->parent(), panel);
  EXPECT_LT(ray->index_in_parent(), view->index_in_parent()) << "the model over the ray";
  // The ray and the view scale from the icon: 200 x 180 gives a ray of 430 x 387 and a view of 284
  // x 255.6.
  EXPECT_NEAR(ray->size().x, 200 * 2.15, 1e-9);
  EXPECT_NEAR(ray->size().y, 180 * 2.15, 1e-9);
  EXPECT_NEAR(view->size().x, 200 * 1.42, 1e-9);
  EXPECT_NEAR(view->size().y, 180 * 1.42, 1e-9);
  EXPECT_EQ(ray->position() + ray->size() * 0.5, centre);
  EXPECT_EQ(view->position() + view->size() * 0.5, centre);
  EXPECT_EQ(view->mouse_filter(), engine::MouseFilter::Ignore);
  EXPECT_EQ(ray->mouse_filter(), engine::MouseFilter::Ignore);
  // The ray starts invisible; its fade to 0.9 is checked with the spin below.
  EXPECT_DOUBLE_EQ(ray->opacity(), 0.0);
  EXPECT_DOUBLE_EQ(view->camera().fov_deg, 35.0);
  ASSERT_EQ(view->lighting().lights.size(), 2u);
  EXPECT_DOUBLE_EQ(view->lighting().sky_energy, 1.6);
  EXPECT_DOUBLE_EQ(view->lighting().exposure, 1.15);
  EXPECT_DOUBLE_EQ(view->lighting().lights[0].energy, 2.2);
  EXPECT_DOUBLE_EQ(view->lighting().lights[1].energy, 0.8);
}

TEST_F(CupStageTest, ASmallIconStandsForTheDefaultSize) {
  // Only the width is too small, yet both sides fall back to 210 x 190. The height of 180 would
  // have been usable, so a fallback applied side by side would fail here.
  icon->set_size({30, 180});
  AchievementCupStage* stage = build();
  ASSERT_NE(stage, nullptr);
  EXPECT_NEAR(stage->view()->size().x, 210 * 1.42, 1e-9);
  EXPECT_NEAR(stage->view()->size().y, 190 * 1.42, 1e-9);
  EXPECT_NEAR(stage->glow_ray()->size().x, 210 * 2.15, 1e-9);
}

TEST_F(CupStageTest, TheModelIsMeasuredAFrameLaterAndFramedByTheCamera) {
  AchievementCupStage* stage = build();
  ASSERT_NE(stage, nullptr);
  // Nothing is measured during build itself; callers must let a frame run before reading the box
  // or the camera's place.
  EXPECT_FALSE(stage->measured());
  tree.step(kFrame);
  ASSERT_TRUE(stage->measured());
  EXPECT_NEAR(stage->box().size.y, 2.0, 1e-9);
  EXPECT_NEAR(stage->box().center().y, 2.0, 1e-9);
  // Centred on the pivot: the box as it stands now sits about the origin.
  engine::View3D* view = stage->view();
  // A copy of the pivot with its position cleared takes the bob out of the bounds. The turn may
  // stay, because a box centred on the axis keeps its centre when rotated.
  engine::Pivot still = view->pivot();
  still.position = {};
  const engine::Aabb centred = engine::MeshRenderer::world_bounds(*view->model(), still, view->model_offset());
  EXPECT_NEAR(centred.center().x, 0.0, 1e-9);
  EXPECT_NEAR(centred.center().y, 0.0, 1e-9);
  EXPECT_NEAR(centred.center().z, 0.0, 1e-9);
  // The height rules here (2 > 0.85 × width).
  const double d = 1.0 / std::tan(engine::deg_to_rad(17.5)) * 1.08;
  EXPECT_NEAR(view->camera().position.z, d, 1e-9);
  EXPECT_NEAR(view->camera().position.y, 0.1, 1e-9);
  EXPECT_NEAR(view->camera().position.x, 0.0, 1e-9);
  EXPECT_EQ(view->camera().target, Vec3{});
}

TEST(CupStageCamera, TheWiderSideRulesWhenItIsLarger) {
  struct Case {
    Vec3 size;
    double h;
  } cases[] = {{{1, 2, 1}, 2.0}, {{3, 2, 1}, 2.55}, {{0, 0, 0}, 0.0}};
  for (const Case& c : cases) {
    engine::Aabb box;
    box.size = c.size;
    // The size is set by hand, so the box must also be marked as not empty by hand.
    box.empty = false;
    EXPECT_NEAR(AchievementCupStage::camera_distance(box), c.h / 2 / std::tan(engine::deg_to_rad(17.5)) * 1.08,
                1e-9);
  }
}

TEST_F(CupStageTest, SpinEasesDownBobRepeatsAndTheGlowFadesAndTurns) {
  AchievementCupStage* stage = build();
  ASSERT_NE(stage, nullptr);
  // Until the model is measured the speed reads as the resting 1.1; the fast start at 9.0 comes
  // only with the measuring.
  EXPECT_DOUBLE_EQ(stage->spin_speed(), 1.1);
  tree.step(kFrame);
  ASSERT_TRUE(stage->measured());
  // From 9.0, eased over the frame just run.
  EXPECT_LT(stage->spin_speed(), 9.0);
  // One frame is 1/78 of the 1.3 s ease, and cubic out covers about 3.8% of the drop of 7.9 in it,
  // which leaves about 8.7.
  EXPECT_GT(stage->spin_speed(), 8.6);
  // The bob is 3% of the model's height, so the box of height 2 moves 0.06 each way.
  const double amp = 0.03 * 2.0;
  EXPECT_NEAR(stage->bob_amplitude(), amp, 1e-12);
  engine::View3D* view = stage->view();
  engine::TextureRect* ray = stage->glow_ray();
  // Angles are noted after the first measured frame, so the later checks compare differences and
  // not absolute turns.
  const double turn0 = view->pivot().rotation_y, ray0 = ray->rotation();

  // Halfway through the ease: cubic out is 7/8 of the way down.
  tree.advance(0.65);
  // 9.0 - 7.9 x 0.875 is about 2.09; the tolerance covers the frame already run.
  EXPECT_NEAR(stage->spin_speed(), 9.0 - 7.9 * 0.875, 0.15);
  EXPECT_NEAR(ray->opacity(), 0.9, 1e-9) << "faded in 0.6 s";
  tree.advance(0.65);
  EXPECT_NEAR(stage->spin_speed(), 1.1, 1e-9);
  EXPECT_NEAR(view->pivot().position.y, amp, 0.002) << "up at 1.3 s";
  // The turn is the eased speed summed: 1.3 s of cubic out from 9 to 1.1.
  const double eased_turn = 1.3 * (9.0 - 7.9 * 0.75);
  EXPECT_NEAR(view->pivot().rotation_y - turn0, eased_turn, 0.15);
  // Each further leg lasts 1.3 s, so a full bob from top to top takes 2.6 s.
  tree.advance(1.3);
  EXPECT_NEAR(view->pivot().position.y, -amp, 0.002) << "down at 2.6 s";
  tree.advance(1.3);
  EXPECT_NEAR(view->pivot().position.y, amp, 0.002) << "and up again";
  EXPECT_NEAR(stage->spin_speed(), 1.1, 1e-12);
  // The ray turns at a steady 0.35 radians a second: 0.65 + 0.65 + 1.3 + 1.3 = 3.9 s gives about
  // 1.37.
  EXPECT_NEAR(ray->rotation() - ray0, 0.35 * 3.9, 0.02);
  EXPECT_DOUBLE_EQ(stage->vignette()->opacity(), 1.0);
}

TEST_F(CupStageTest, HoldsTheFrameLoopAwakeWhileItShows) {
  AchievementCupStage* stage = build();
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->keeps_awake());
  // Eight seconds outlast the ease and the fade, so only the endless motion can still be asking
  // for frames.
  tree.advance(8.0);
  EXPECT_TRUE(tree.wants_full_rate()) << "the spin goes on after every tween has run";
  // The stage is a child of the popup and goes with it. Two steps let the deferred free happen and
  // the tree settle before it is asked again.
  popup->queue_free();
  tree.step(kFrame);
  tree.step(kFrame);
  EXPECT_FALSE(tree.wants_frames());
}

}  // namespace
}  // namespace wobbin
