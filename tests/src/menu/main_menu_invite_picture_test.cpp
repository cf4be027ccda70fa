// The invitation's confirm, the note after its copy and the tutorial's skip confirm over
// the menu at 1080x1920, saved for a look and checked for their layout.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "src/app/scene_cache.h"
#include "src/core/singletons.h"
#include "src/menu/main_menu.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/toast.h"
#include "support/fake_onboarding.h"
#include "support/game_harness.h"
#include "support/picture_window.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Rect2;

// The result is in the tree's own units, where the screen is 720 by 1280, not in window pixels.
// Both corners go through the transform and are subtracted, so a scale on a parent shows in the
// size too.
Rect2 screen_rect(const Control& c) {
  const engine::Vec2 from = c.screen_transform().xform({0, 0});
  return {from, c.screen_transform().xform(c.size()) - from};
}

// Each edge may stick out by half a unit, so that rounding does not fail a layout: against a left
// edge at 0, -0.4 still passes and -0.6 does not.
bool inside(const Rect2& inner, const Rect2& outer) {
  return inner.position.x >= outer.position.x - 0.5 && inner.position.y >= outer.position.y - 0.5 &&
         inner.end().x <= outer.end().x + 0.5 && inner.end().y <= outer.end().y + 0.5;
}

class InvitePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open("invite", 1080, 1920));
    tree = window.tree();
    // Both doubles are in the tree before the menu is opened, so the menu meets them from its
    // first frame. The tree takes them over, and the pointers kept here are borrowed.
    clipboard = tree->add_singleton(std::make_unique<test::RecordingClipboard>(), engine::Clipboard::CLIPBOARD_NAME);
    onboarding =
        test::replace_singleton(*tree, OnboardingManager::ONBOARDING_NAME, std::make_unique<test::FakeOnboarding>());
    ASSERT_NE(test::open_screen(*tree, SceneCache::PATH_MAIN_MENU), nullptr);
    menu = dynamic_cast<mainmenu*>(tree->current_scene());
    ASSERT_NE(menu, nullptr);
    tree->advance(0.5);
  }
  void TearDown() override { window.close(); }

  // Searched afresh on each call; null while no confirm is open, which is what the waiting loop
  // and the tests check.
  LeaveAppConfirm* dialog() const { return menu->find_child_as<LeaveAppConfirm>("LeaveAppConfirm", false); }
  // A missing control ends this helper but not the test that called it, since a fatal assertion
  // returns only from its own function.
  void tap(engine::Node* in, const char* name) {
    auto* c = in->find_child_as<Control>(name);
    ASSERT_NE(c, nullptr) << name;
    test::Pointer{*tree}.tap(test::Pointer::centre(*c, c->size()));
  }
  // The dialog's parts lie inside its panel, its two buttons side by side.
  void expect_dialog_laid_out(LeaveAppConfirm& d, const char* confirm) {
    const Rect2 panel = screen_rect(*d.find_child_as<Control>("Panel"));
    EXPECT_TRUE(inside(panel, {0, 0, 720, 1280}));
    for (const char* part : {"Title", "Message", "CancelB", confirm}) {
      auto* c = d.find_child_as<Control>(part);
      ASSERT_NE(c, nullptr) << part;
      EXPECT_TRUE(c->is_visible_in_tree()) << part;
      EXPECT_TRUE(inside(screen_rect(*c), panel)) << part;
    }
    const Rect2 cancel = screen_rect(*d.find_child_as<Control>("CancelB"));
    const Rect2 yes = screen_rect(*d.find_child_as<Control>(confirm));
    EXPECT_NEAR(cancel.position.y, yes.position.y, 0.5);
    // The comparison is strict: the whole cancel button has to end before the yes button begins,
    // so this also rules out an overlap.
    EXPECT_LT(cancel.end().x, yes.position.x) << "right to left: yes on the right";
  }

  test::DataFolder data;
  test::GameWindow window;
  engine::SceneTree* tree = nullptr;
  test::RecordingClipboard* clipboard = nullptr;
  test::FakeOnboarding* onboarding = nullptr;
  mainmenu* menu = nullptr;
};

TEST_F(InvitePicture, TheInvitationConfirmOverTheAccountPanelThenTheCopiedNote) {
  menu->_on_account_pressed();
  tree->advance(0.5);
  // No server here: the invitation comes without a link or code, after its warning.
  tap(menu, "Referral");
  // The confirm follows the referral attempt, so the test polls for it instead of expecting it at
  // a fixed time.
  ASSERT_TRUE(test::step_until(*tree, [&] { return dialog() != nullptr; }, 120));
  tree->advance(0.5);
  LeaveAppConfirm* d = dialog();
  // The dialog holds both yes buttons, and the invitation shows ShareB in place of OkB.
  EXPECT_FALSE(d->find_child_as<Control>("OkB")->is_visible_in_tree());
  expect_dialog_laid_out(*d, "ShareB");
  test::save_picture(window.frame(), "core", "invite_confirm.png");

  tap(d, "ShareB");
  ASSERT_TRUE(test::step_until(*tree, [&] { return !clipboard->copied.empty(); }, 60));
  // Just past the fade-in, so the note is fully shown in the picture and has not begun to leave.
  tree->advance(Toast::FADE_IN + 0.1);
  auto* toast = menu->find_child_as<Toast>(Toast::NODE_NAME, false);
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(inside(screen_rect(*toast->find_child_as<Control>("Pill")), {0, 0, 720, 1280}));
  test::save_picture(window.frame(), "core", "invite_copied_note.png");
}

// The same dialog class with the buttons the other way round: OkB is shown and ShareB hidden. The
// scripted onboarding asks for the skip, so no tutorial has to run.
TEST_F(InvitePicture, TheSkipConfirmSaysYesWithACheckMark) {
  onboarding->request_skip("skip_button");
  tree->advance(0.5);
  LeaveAppConfirm* d = dialog();
  ASSERT_NE(d, nullptr);
  auto* ok = d->find_child_as<engine::TextureButton>("OkB");
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(d->find_child_as<Control>("ShareB")->is_visible_in_tree());
  expect_dialog_laid_out(*d, "OkB");
  test::save_picture(window.frame(), "core", "skip_confirm.png");
}

}  // namespace
}  // namespace wobbin
