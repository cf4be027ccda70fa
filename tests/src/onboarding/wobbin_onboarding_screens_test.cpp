// The tutorial bridge on the main menu and the trophy screen with a scripted add-on: the
// readiness waits and their blockers, the trophy tour's freshness, the shelf anchors, and
// who asks before a skip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_templates.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/core/scene_switch.h"
#include "src/ui/leave_app_confirm.h"
#include "support/fake_onboarding.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"

namespace wobbin {
namespace {

using nlohmann::json;

// Drives the tutorial bridge through the main menu and the trophy screen and checks what a
// scripted add-on is told, in which order and after what wait. BridgeScreensTest registers scenes
// and singletons, then installs the fake add-on with its bridge; the tests open screens, advance
// the tree's clock and read the fake's record of calls. BridgeTrophyTest swaps in the real scenes
// and adds the achievement manager, whose earned cups and cabinet cells decide whether the tour is
// fresh. Scene templates are shared between tests, so the destructor empties them.
class BridgeScreensTest : public ::testing::Test {
 protected:
  BridgeScreensTest() {
    test::register_scenes_with_plain_destinations();
    register_singletons(tree);
    tree.step(0.0);
    std::tie(addon, bridge) = test::install_fake_onboarding(tree);
  }
  ~BridgeScreensTest() override { engine::SceneTemplates::shared().clear(); }

  engine::Node* open(const char* path) {
    engine::Node* screen = test::open_screen(tree, path);
    EXPECT_NE(screen, nullptr) << path;
    return screen;
  }
  // The bridge's own skip dialog.
  LeaveAppConfirm* dialog() const { return bridge->find_child_as<LeaveAppConfirm>("LeaveAppConfirm", false); }
  // Looks at direct children only, so a dialog put up by the menu is not counted for the bridge,
  // nor the other way round.
  int dialogs(const engine::Node* under) const {
    int n = 0;
    for (const auto& c : under->children()) n += dynamic_cast<LeaveAppConfirm*>(c.get()) != nullptr ? 1 : 0;
    return n;
  }
  std::string text(engine::Node* in, const char* label) const {
    auto* l = in->find_child_as<engine::Label>(label);
    return l ? l->text() : "<none>";
  }

  // Declared before the tree, so it exists before the singletons are registered and is destroyed
  // only after the tree has gone.
  test::DataFolder data;
  engine::SceneTree tree;
  test::FakeOnboarding* addon = nullptr;
  WobbinOnboarding* bridge = nullptr;
};

TEST_F(BridgeScreensTest, MenuReadyWaitsOutABlockerThenComesAtTheNextPoll) {
  engine::Node* menu = open(SceneCache::PATH_MAIN_MENU);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(bridge->current_menu(), menu);
  // The old context must be ended before the new screen is announced; the journal keeps both kinds
  // of call in one order.
  EXPECT_EQ(addon->journal, (std::vector<std::string>{"end menu", "notify screen_entered"}));
  EXPECT_EQ(addon->params_of("screen_entered")[0], (json{{"screen", "main_menu"}}));
  auto* blocker = menu->make_child<engine::ColorRect>("UpdatePopup");
  blocker->set_size({200, 200});
  // Membership of this group is what makes the bridge treat the popup as covering the menu; it
  // also needs to be visible, as the hide() below shows.
  blocker->add_to_group(WobbinOnboarding::BLOCKER_GROUP);

  tree.advance(1.5);
  EXPECT_EQ(addon->count("menu_ready"), 0);
  EXPECT_TRUE(addon->suspended) << "the popup covers the menu";
  EXPECT_FALSE(addon->hand_suppressed);

  blocker->hide();
  // Readiness is looked at again once per poll interval, so one interval and a small margin is
  // enough for the hidden blocker to be noticed.
  tree.advance(WobbinOnboarding::BLOCKER_POLL_SEC + 0.02);
  EXPECT_FALSE(addon->suspended);
  EXPECT_EQ(addon->count("menu_ready"), 1);
  // A long wait after the first notice shows that polling stops: the count stays at 1 for this
  // visit.
  tree.advance(2.0);
  EXPECT_EQ(addon->count("menu_ready"), 1);
}

TEST_F(BridgeScreensTest, LeavingTheMenuEarlySendsNoMenuReady) {
  ASSERT_NE(open(SceneCache::PATH_MAIN_MENU), nullptr);
  // Leaves while the readiness wait is still running; the two seconds on the next screen would
  // expose a timer that outlived the menu.
  tree.advance(0.5);
  open(SceneCache::PATH_GAME);
  tree.advance(2.0);
  EXPECT_EQ(addon->count("menu_ready"), 0);
  // "menu" is ended on entry and "menu_exit" on leaving. The plain destination used for the game
  // starts no run, so no run context joins the list.
  EXPECT_EQ(addon->ended, (std::vector<std::string>{"menu", "menu_exit"}));
  EXPECT_EQ(bridge->current_menu(), nullptr);

  // A lesson-less add-on waits for nothing.
  addon->active = false;
  ASSERT_NE(open(SceneCache::PATH_MAIN_MENU), nullptr);
  tree.advance(2.0);
  EXPECT_EQ(addon->count("menu_ready"), 0);
  // An inactive add-on is still told of the second visit; only the readiness notice is held back.
  EXPECT_EQ(addon->count("screen_entered"), 2);
}

TEST_F(BridgeScreensTest, TheMenuAsksForItsOwnSkipAndOnceItHasLeftTheBridgeAsks) {
  engine::Node* menu = open(SceneCache::PATH_MAIN_MENU);
  ASSERT_NE(menu, nullptr);
  // With the menu on screen the request is answered by a dialog under the menu, and the bridge
  // must not put up a second one.
  addon->request_skip("button");
  tree.advance(0.4);
  EXPECT_EQ(dialogs(menu), 1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(bridge->is_skip_popup_open());
  menu->find_child_as<LeaveAppConfirm>("LeaveAppConfirm", false)->answer(false);
  tree.advance(0.5);

  open(SceneCache::PATH_GAME);
  // With the menu gone nobody else asks, so the bridge shows its own dialog and suspends the
  // overlay while it is open.
  addon->request_skip("back", {{"step_id", "place"}});
  tree.advance(0.4);
  LeaveAppConfirm* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(bridge->is_skip_popup_open());
  EXPECT_TRUE(addon->suspended);
  EXPECT_EQ(text(d, "Title"), "رد کردن آموزش");
  EXPECT_EQ(text(d, "Message"), "اگه رد کنی دیگه آموزش‌ها رو نمی‌بینی");
  EXPECT_EQ(d->confirm_text, "");
  EXPECT_EQ(d->cancel_text, "انصراف");

  addon->request_skip("button");
  tree.advance(0.4);
  EXPECT_EQ(dialogs(bridge), 1) << "a second request while it asks is ignored";

  d->answer(true);
  tree.advance(0.5);
  EXPECT_EQ(dialogs(bridge), 0);
  EXPECT_FALSE(bridge->is_skip_popup_open());
  // The reason passed on is that of the request which opened the dialog, "back", not the "button"
  // of the ignored one.
  EXPECT_EQ(addon->skipped, std::vector<std::string>{"back"});

  // A no skips nothing.
  addon->request_skip("button");
  tree.advance(0.4);
  ASSERT_NE(dialog(), nullptr);
  dialog()->answer(false);
  tree.advance(0.5);
  EXPECT_EQ(addon->skipped, std::vector<std::string>{"back"});
  EXPECT_FALSE(addon->suspended);
}

class BridgeTrophyTest : public BridgeScreensTest {
 protected:
  BridgeTrophyTest() {
    // The base constructor has registered the plain destinations; they are cleared first so that
    // the real trophy scene is the one opened.
    engine::SceneTemplates::shared().clear();
    register_scenes();
    ach = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
  }
  // Earns the first tier of each tool cup.
  void earn(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
      // Ten reported uses reach the first tier of a tool's cup.
      for (int i = 0; i < 10; ++i) ach->report_tool_used(tool);
    }
  }
  AchievementScene* open_trophies() { return dynamic_cast<AchievementScene*>(open(SceneSwitch::PATH_ACHIEVEMENTS)); }
  // Maps two opposite corners to the screen and subtracts, so any scale on the cabinet is
  // included, as it must be to compare with an anchor's rectangle.
  engine::Rect2 slot_rect(AchievementScene* s, int i) const {
    auto* c = s->get_node_as<engine::Control>(std::string(AchievementScene::CABINET_PATH) + "/Slot" + std::to_string(i));
    const engine::Vec2 a = c->screen_transform().xform({0, 0}), b = c->screen_transform().xform(c->size());
    return {a, b - a};
  }
  // Returns the latest value set for the key, or a null json when there was none, which equals
  // neither true nor false.
  json value(const std::string& key) const {
    json last;
    for (const auto& [k, v] : addon->values_set) {
      if (k == key) last = v;
    }
    return last;
  }

  AchievementManager* ach = nullptr;
};

TEST_F(BridgeTrophyTest, AFreshShelfIsToldAfterTwoFramesAndHalfTheDelayAndTheTourEndMarksTheTip) {
  earn({"rotate"});
  AchievementScene* s = open_trophies();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(addon->journal, (std::vector<std::string>{"end achievements", "notify screen_entered"}));
  // Fresh because a cup is earned, no cabinet cell is filled and the tip has not been seen.
  EXPECT_EQ(addon->params_of("screen_entered")[0], (json{{"screen", "achievements"}, {"fresh", true}}));
  EXPECT_TRUE(addon->marked.empty());
  EXPECT_EQ(value("ach_has_cup"), true);

  // At 0.35 s the notice must not have come; the further 0.15 s brings the total to 0.5 s, by
  // which time it must have come once.
  tree.advance(0.35);
  EXPECT_EQ(addon->count("achievements_ready"), 0);
  tree.advance(0.15);
  EXPECT_EQ(addon->count("achievements_ready"), 1);

  // The tour's shelf: every cell grown by 4 px; the first empty cell.
  engine::Rect2 all = slot_rect(s, 0);
  // Builds the union of the nine slots by taking the smallest top-left and the largest
  // bottom-right corner.
  for (int i = 1; i < 9; ++i) {
    const engine::Rect2 r = slot_rect(s, i);
    const engine::Vec2 lo{std::min(all.position.x, r.position.x), std::min(all.position.y, r.position.y)};
    const engine::Vec2 hi{std::max(all.end().x, r.end().x), std::max(all.end().y, r.end().y)};
    all = {lo, hi - lo};
  }
  const AnchorInfo shelf = addon->resolve_anchor("achievements.shelf");
  ASSERT_TRUE(shelf.rect.has_value());
  // Four pixels on each side move the origin by -4 and add 8 to both width and height.
  EXPECT_EQ(*shelf.rect, engine::Rect2(all.position - engine::Vec2{4, 4}, all.size + engine::Vec2{8, 8}));
  EXPECT_EQ(addon->resolve_anchor("achievements.shelf_empty").rect, slot_rect(s, 0));
  // The anchor is worked out at each request: filling cell 0 moves the first empty cell to slot 1
  // with no new notice.
  ach->set_cabinet_cell(0, "rotate");
  EXPECT_EQ(addon->resolve_anchor("achievements.shelf_empty").rect, slot_rect(s, 1));
  s->hide();
  EXPECT_TRUE(addon->resolve_anchor("achievements.shelf").empty());
  s->show();

  // Only the outcome "done" marks the tip as seen, so a tour that was broken off can be offered
  // again.
  addon->sequence_finished.emit(WobbinOnboarding::ACH_SEQ, "aborted", json::object());
  EXPECT_FALSE(ach->was_tip_seen("achievement"));
  addon->sequence_finished.emit(WobbinOnboarding::ACH_SEQ, "done", json::object());
  EXPECT_TRUE(ach->was_tip_seen("achievement"));

  open(SceneCache::PATH_MAIN_MENU);
  EXPECT_EQ(addon->ended.back(), "menu");
  EXPECT_NE(std::find(addon->ended.begin(), addon->ended.end(), "achievements_exit"), addon->ended.end());
  EXPECT_TRUE(addon->resolve_anchor("achievements.shelf").empty());
}

TEST_F(BridgeTrophyTest, ACupAlreadyOnTheShelfMarksTheTourDoneAsLegacy) {
  earn({"rotate", "bomb"});
  ach->set_cabinet_cell(0, "rotate");
  ASSERT_NE(open_trophies(), nullptr);
  EXPECT_EQ(addon->marked, (std::vector<std::pair<std::string, std::string>>{{"achievements_tour", "legacy"}}));
  EXPECT_EQ(addon->params_of("screen_entered")[0], (json{{"screen", "achievements"}, {"fresh", false}}));
  EXPECT_EQ(value("ach_has_cup"), true) << "the bomb cup is on no cell";
  tree.advance(2.0);
  EXPECT_EQ(addon->count("achievements_ready"), 0);

  // A seen tip alone makes it legacy too; a cup on every earned cell leaves nothing to place.
  ach->clear_cabinet_cell(0);
  ach->mark_tip_seen("achievement");
  ach->set_cabinet_cell(1, "rotate");
  ach->set_cabinet_cell(2, "bomb");
  // Emptied so that the checks below see the second visit alone.
  addon->clear();
  ASSERT_NE(open_trophies(), nullptr);
  EXPECT_EQ(addon->marked.size(), 1u);
  EXPECT_EQ(value("ach_has_cup"), false);
}

}  // namespace
}  // namespace wobbin
