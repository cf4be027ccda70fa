// Where the screens hold him: both HUDs' top bars (clear of their labels and buttons, deaf to
// touches) with the level HUD's menu reaching him, and the level map's forward portal.
#include <gtest/gtest.h>

#include <string>

#include "../levels/level_panels_fixture.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/core/scene_templates.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/levels/dragon_portal.h"
#include "src/levels/level_select.h"
#include "src/levels/level_select_season_nav.h"
#include "src/mascot/wobbin.h"
#include "src/mascot/wobbin_holders.h"

namespace wobbin::testing_levels {
namespace {

// Carries two opposite corners through the screen transform and spans a rectangle between them,
// which is right as long as the control is neither turned nor mirrored.
engine::Rect2 screen_rect(const engine::Control& c) {
  const auto t = c.screen_transform();
  const engine::Vec2 a = t.xform({0, 0}), b = t.xform(c.size());
  return engine::Rect2(a, b - a);
}

// Strict comparisons, so rectangles that only share an edge do not overlap: one ending at x 100
// and one starting there give 100 < 100, false.
bool overlap(const engine::Rect2& a, const engine::Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y && b.position.y < a.end().y;
}

// Every label and button below `node` lies clear of `him`; returns how many were seen.
int expect_clear(const engine::Node& node, const engine::Rect2& him) {
  int checked = 0;
  for (const auto& child : node.children()) {
    auto* c = dynamic_cast<const engine::Control*>(child.get());
    if (c && (dynamic_cast<const engine::Label*>(c) || dynamic_cast<const engine::BaseButton*>(c))) {
      ++checked;
      EXPECT_FALSE(overlap(screen_rect(*c), him)) << c->name();
    }
    // Goes down through children of every type, so a label under a plain node or inside a button
    // is found too.
    checked += expect_clear(*child, him);
  }
  return checked;
}

void expect_clear_of_the_bar(engine::Control* bar, const engine::Control& holder) {
  // More than three must be seen; otherwise a bar without labels and buttons would pass with
  // nothing compared.
  EXPECT_GT(expect_clear(*bar, screen_rect(holder)), 3);
}

class WobbinHoldersTest : public LevelPanelsTest {};

TEST_F(WobbinHoldersTest, BothHudsHoldHimInTheirTopBarsClearOfLabelsAndButtons) {
  struct Case {
    GameMode mode;
    const char* bar;
  };
  for (const Case c : {Case{GameMode::endless, "Panel"}, Case{GameMode::level, "Panel2"}}) {
    SCOPED_TRACE(c.bar);
    // open_level returns the HUD, so the comma drops that result and the game is read from the
    // current scene; open_game already returns the game.
    Game* game = c.mode == GameMode::level ? (open_level(4), dynamic_cast<Game*>(tree.current_scene())) : open_game(c.mode);
    ASSERT_NE(game, nullptr);
    engine::Control* root = board()->_get_active_hud_control();
    ASSERT_NE(root, nullptr);
    auto* w = root->get_node_as<Wobbin>(std::string(c.bar) + "/MarginContainer/HBoxContainer/Dragon/WobbinClip/Wobbin");
    ASSERT_NE(w, nullptr);
    // The search must end at the same node as the written-out path; its flag tells the level HUD
    // from the endless one.
    EXPECT_EQ(wobbin_holders::find_in_hud(root, c.mode == GameMode::level), w);
    EXPECT_TRUE(w->is_visible_in_tree());
    EXPECT_TRUE(w->ignore_input);
    EXPECT_EQ(w->current_emotion(), "idle");
    auto* dragon = root->get_node_as<engine::Control>(std::string(c.bar) + "/MarginContainer/HBoxContainer/Dragon");
    expect_clear_of_the_bar(root->get_node_as<engine::Control>(c.bar), *dragon);
    // Feet on the holder's lower edge, the head inside it.
    const engine::Rect2 box = screen_rect(*dragon);
    // His origin is at his feet and y grows downwards, so {0, -700} lies 700 of his own units
    // above them. The global transform brings in the scale he has in the holder.
    const engine::Vec2 feet = w->global_transform().xform({0, 0});
    const engine::Vec2 head = w->global_transform().xform({0, -700});
    EXPECT_GT(head.y, box.position.y);
    EXPECT_LE(feet.y, box.position.y + box.size.y);
  }
}

TEST_F(WobbinHoldersTest, TheLevelMenuPutsHimToSleepAndResumeCheersHim) {
  HUDLevel* hud = open_level(3);
  ASSERT_NE(hud, nullptr);
  Wobbin* w = wobbin_holders::find_in_hud(board()->_get_active_hud_control(), true);
  ASSERT_NE(w, nullptr);
  hud->_on_menu_pressed();
  EXPECT_EQ(w->current_emotion(), "sleepy");
  EXPECT_EQ(w->react_priority(), 5);
  run_for(2.0);
  EXPECT_EQ(w->current_emotion(), "sleepy");  // no `then`: he stays so
  hud->_on_resume_pressed();
  EXPECT_EQ(w->current_emotion(), "happy");
  // Nothing asks for idle here: the cheer must run out by itself within 0.9 s.
  run_for(0.9);
  EXPECT_EQ(w->current_emotion(), "idle");
}

TEST_F(WobbinHoldersTest, AMissingHudCharacterIsNoFault) {
  engine::Control bare("Bare");
  EXPECT_EQ(wobbin_holders::find_in_hud(&bare, true), nullptr);
  EXPECT_EQ(wobbin_holders::find_in_hud(nullptr, false), nullptr);
  // With nobody there to react, the call only has to return; there is no result to check.
  wobbin_holders::react_in_hud(&bare, false, {{"happy", 0.2, 1.0}}, 10);
}

class WobbinOnTheMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The templates are shared by the whole process, so they are cleared before and after each
    // test to keep one test's scenes out of the next.
    engine::SceneTemplates::shared().clear();
    register_scenes();
    register_singletons(tree);
    tree.step(0.0);
    levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  }
  void TearDown() override { engine::SceneTemplates::shared().clear(); }

  LevelSelect* open_map(int season) {
    singleton<SceneCache>(tree, SCENE_CACHE)->go_to_level_select(season);
    tree.step(1.0 / 60);
    tree.step(1.0 / 60);
    return dynamic_cast<LevelSelect*>(tree.current_scene());
  }
  // Each step of the search may find nothing, and then the result is null, which the tests assert
  // on before using him.
  Wobbin* portal_wobbin() const {
    auto* map = tree.current_scene();
    auto* portal = map ? map->find_child_as<DragonPortal>("DragonForward") : nullptr;
    return portal ? portal->find_child_as<Wobbin>("Wobbin") : nullptr;
  }

  // Declared before the tree, so the folder exists when the tree is built and is destroyed after
  // it.
  test::DataFolder data;
  engine::SceneTree tree;
  LevelManager* levels = nullptr;
};

// No level is completed here, so the portal stays hidden; he must still exist below it, at rest
// and deaf to touches.
TEST_F(WobbinOnTheMapTest, HeWaitsHiddenWithAHiddenPortal) {
  ASSERT_NE(open_map(1), nullptr);
  Wobbin* w = portal_wobbin();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->is_visible_in_tree());
  EXPECT_TRUE(w->ignore_input);
  EXPECT_EQ(w->current_emotion(), "idle");
}

TEST_F(WobbinOnTheMapTest, TheShownPortalsMascotIsExcitedAndCheersTheChosenLevel) {
  // With all 50 levels completed the forward portal is shown, in contrast to the test above.
  for (int n = 1; n <= 50; ++n) levels->complete_level(n, 1, 100);
  LevelSelect* map = open_map(1);
  ASSERT_NE(map, nullptr);
  Wobbin* w = portal_wobbin();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->is_visible_in_tree());
  EXPECT_EQ(w->current_emotion(), "excited");
  tree.advance(1.0);
  map->_on_level_pressed(3);
  EXPECT_EQ(w->current_emotion(), "happy");
  // The map waits for the cheer before it opens the game.
  tree.advance(0.3);
  EXPECT_EQ(tree.current_scene(), static_cast<engine::Node*>(map));
  // Together with the check above this brackets the wait: the map is still there 0.3 s after the
  // press and gone by 0.3 + 0.1 + 1/60, about 0.417 s.
  tree.advance(0.1);
  tree.step(1.0 / 60);
  EXPECT_NE(tree.current_scene(), static_cast<engine::Node*>(map));
}

}  // namespace
}  // namespace wobbin::testing_levels
