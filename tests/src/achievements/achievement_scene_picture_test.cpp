/*
 * Draws the trophy screen in a real game window and saves the frames as pictures, once per window
 * size. Each test earns cups and fills cells through the manager, opens the screen, scrolls to a
 * part of it and saves what is there. Most of the result is for the eye: the assertions cover only
 * the order of the side boxes, the drag being under way, and the cup landing in its cell. State
 * has to be set before open(), and points on the page have to be taken after the last scroll.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

// The trophy screen as a player sees it, in portrait and landscape: nothing earned, a few
// cups earned and placed, and a cup half-way through a drag. Saved as test artefacts.
struct Shot {
  // The window size in pixels.
  int width, height;
};

class TrophyPicture : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    // Stops the setup when the window fails to open, as the lines below need its tree.
    ASSERT_NO_FATAL_FAILURE(window.open("trophies", GetParam().width, GetParam().height));
    tree = window.tree();
    tree->step(0.0);
    ach = singleton<AchievementManager>(*tree, ACHIEVEMENTS_NAME);
    // Cups earned here stand for earlier play: their popups would cover the screen.
    if (ach) ach->set_popup_scenes(nullptr, nullptr);
  }
  void TearDown() override { window.close(); }

  AchievementScene* open(int index) {
    ach->set_carousel_index(index);
    auto* screen = dynamic_cast<AchievementScene*>(test::open_screen(*tree, SceneSwitch::PATH_ACHIEVEMENTS));
    EXPECT_NE(screen, nullptr);
    // Runs half a second of frames before the first picture, so the screen is past its opening
    // frames.
    tree->advance(0.5);
    return screen;
  }
  // The scroll is a share of the way, 0 for the top and 1 for the bottom, because the greatest
  // scroll depends on the window's height. The frame afterwards puts the nodes in their new places
  // before a picture or a point is taken.
  void scroll_to(AchievementScene* screen, double share) {
    auto* scroll = screen->find_child_as<engine::ScrollContainer>("Scroll");
    scroll->set_scroll_vertical(scroll->max_scroll() * share);
    tree->step(1.0 / 60);
  }
  // The size is part of the file name, as in "none_top_1080x1920.png", so the runs of one test do
  // not overwrite each other.
  void save(const std::string& name) {
    test::save_picture(window.frame(), "achievements",
                       name + "_" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                           ".png");
  }
  // The node must be a Control, since the result of the cast is used unchecked.
  engine::Vec2 centre_of(engine::Node* node) {
    auto* c = dynamic_cast<engine::Control*>(node);
    return test::Pointer::centre(*c, c->size());
  }

  test::DataFolder data;
  test::GameWindow window;
  engine::SceneTree* tree = nullptr;
  AchievementManager* ach = nullptr;
};

TEST_P(TrophyPicture, NothingEarned) {
  auto* screen = open(1);
  ASSERT_NE(screen, nullptr);
  // The first featured cup stands in the right box.
  auto* right = dynamic_cast<engine::Control*>(screen->find_child("FeaturedR"));
  auto* left = dynamic_cast<engine::Control*>(screen->find_child("FeaturedL"));
  EXPECT_GT(centre_of(right).x, centre_of(left).x);
  save("none_top");
  scroll_to(screen, 1.0);
  save("none_shelf");
}

TEST_P(TrophyPicture, SomeEarnedAndPlaced) {
  // 14 uses and 12 combos earn the first tier, which asks 10, and stay below the second at 20. The
  // rotate cup is earned but left off the shelf, so the pictures show both placed and unplaced
  // cups.
  for (const char* tool : {"rotate", "bomb", "undo"}) {
    for (int i = 0; i < 14; ++i) ach->report_tool_used(tool);
  }
  for (int i = 0; i < 12; ++i) ach->report_combo();
  ach->set_cabinet_cell(0, "bomb");
  ach->set_cabinet_cell(4, "undo");
  ach->set_cabinet_cell(5, "combo");
  auto* screen = open(1);
  ASSERT_NE(screen, nullptr);
  scroll_to(screen, 0.0);
  save("placed_top");
  scroll_to(screen, 0.55);
  save("placed_middle");
  scroll_to(screen, 1.0);
  save("placed_shelf");
}

TEST_P(TrophyPicture, MidDrag) {
  for (int i = 0; i < 10; ++i) ach->report_tool_used("rotate");
  for (int i = 0; i < 10; ++i) ach->report_tool_used("bomb");
  ach->set_cabinet_cell(2, "bomb");
  auto* screen = open(1);
  ASSERT_NE(screen, nullptr);
  scroll_to(screen, 0.5);
  const std::string cabinet = AchievementScene::CABINET_PATH;
  // Both points are taken after the scroll, which has moved the carousel and the shelf.
  const engine::Vec2 from = centre_of(screen->find_child("CenterBox")->find_child("Cup"));
  const engine::Vec2 to = centre_of(screen->get_node(cabinet + "/Slot1"));
  test::Pointer pointer{*tree};
  pointer.press(from);
  // Travels in eight equal steps, so the screen sees a drag and not one jump. At i = 4 the pointer
  // is half-way, and at i = 8 it is exactly over the target cell.
  for (int i = 1; i <= 8; ++i) pointer.move(from + (to - from) * (i / 8.0), true);
  // The pointer rests without a release, so the drag is still on when the flag is checked and the
  // picture taken.
  tree->advance(0.4);
  EXPECT_TRUE(screen->_cup_dragging);
  save("drag_carousel");
  pointer.release(to);
  // The time after the release lets the drop finish before the cell is read.
  tree->advance(0.6);
  EXPECT_EQ(ach->get_cabinet().at(1), "rotate");
  // A shelf cup on its way: the centre box glows, another cup's cell lights up.
  const engine::Vec2 shelf_from = centre_of(screen->get_node(cabinet + "/Slot1"));
  const engine::Vec2 over = centre_of(screen->get_node(cabinet + "/Slot2"));
  pointer.press(shelf_from);
  for (int i = 1; i <= 6; ++i) pointer.move(shelf_from + (over - shelf_from) * (i / 6.0), true);
  tree->advance(0.4);
  save("drag_shelf");
  // No result is checked for this second drag, only its picture is wanted. The release ends the
  // gesture before the window closes.
  pointer.release(over);
  tree->advance(0.6);
}

// Names each run by its size, such as 1080x1920. The test library allows only letters, digits and
// underscores in such names, and the "x" keeps to that.
INSTANTIATE_TEST_SUITE_P(Shots, TrophyPicture, ::testing::Values(Shot{1080, 1920}, Shot{1920, 1080}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace wobbin
