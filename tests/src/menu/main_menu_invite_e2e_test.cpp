// The invitation end to end on the game's loopback server: the device's guest asks for its
// referral code over the network and the copied invitation carries what the server gave.
#include <stdlib.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/core/unix_clock.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/credential_store.h"
#include "src/app/scene_cache.h"
#include "src/app/services.h"
#include "src/core/singletons.h"
#include "src/menu/main_menu.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "src/ui/leave_app_confirm.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"
#include "support/game_test_server.h"
#include "support/recording_services.h"
#include "support/task_slots.h"

namespace wobbin {
namespace {

// Starts with a guest already logged in on the server, so the tests begin where the boot would
// have left the game. The clipboard's pointer is borrowed and is set when registration calls the
// factory.
class InviteEndToEnd : public ::testing::Test {
 public:
  InviteEndToEnd() {
    test::register_scenes_with_plain_destinations();
    Services services;
    services.http_client = [] { return std::make_unique<engine::CurlHttpClient>(); };
    services.clipboard = [this] {
      auto recording = std::make_unique<test::RecordingClipboard>();
      clipboard = recording.get();
      return recording;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    // A clock set by hand, so the time the services see doesn't depend on the day of the run.
    services.unix_clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
    // `game` is a member declared before the tree, so the server exists by now and outlives the
    // tree that talks to it.
    test::register_singletons_with_server(tree, services, game.api_base().c_str());
    test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>());
    gm = singleton<GameManager>(tree, GAME_MANAGER);
    // The boot's part: the device's guest.
    auto done = test::start_kept(tree.root(), singleton<Api>(tree, API_NAME)->init_session());
    // The answer comes over a real socket, so the wait goes by frames until the kept task is done.
    // EXPECT is used because ASSERT can't stand in a constructor.
    EXPECT_TRUE(test::frames_until(tree, [&] { return *done; }));
    EXPECT_TRUE(gm->is_logged_in());
  }
  ~InviteEndToEnd() override { engine::SceneTemplates::shared().clear(); }

  // Taps at the control's centre as a player would, so it must have come to rest on the screen
  // first. That is why the test lets time pass after opening the panel and the dialog.
  void tap(engine::Node* in, const char* name) {
    auto* c = in->find_child_as<engine::Control>(name);
    ASSERT_NE(c, nullptr) << name;
    pointer.tap(test::Pointer::centre(*c, c->size()));
  }

  test::LogCapture log;
  test::DataFolder data;
  test::GameTestServer game;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  test::RecordingClipboard* clipboard = nullptr;
  GameManager* gm = nullptr;
};

// What is expected comes from the server's own record of the guest, not from the client. The code
// is "WOB" and 1000 plus the user's id, so id 7 would give WOB1007.
TEST_F(InviteEndToEnd, TheInvitationHoldsTheServersLinkAndCode) {
  const auto me = game.user_named(gm->username);
  ASSERT_TRUE(me.has_value());
  const std::string code = "WOB" + std::to_string(1000 + me->id);
  const std::string link = game.server().url("/api/referral/join?code=" + code);

  test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
  auto* menu = dynamic_cast<mainmenu*>(tree.current_scene());
  ASSERT_NE(menu, nullptr);
  tap(menu, "AccontButton");
  tree.advance(0.5);
  tap(menu, "Referral");
  LeaveAppConfirm* dialog = nullptr;
  // The assignment inside the condition is meant: the pointer ends the wait and is kept for the
  // tap below.
  ASSERT_TRUE(test::frames_until(tree, [&] { return (dialog = menu->find_child_as<LeaveAppConfirm>("LeaveAppConfirm")); }));
  EXPECT_EQ(game.server().count("GET", "/api/referral/my-code"), 1);
  tree.advance(0.4);
  tap(dialog, "ShareB");
  // The code has already arrived with the dialog, so only the game's own steps are left to wait
  // for.
  ASSERT_TRUE(test::step_until(tree, [&] { return !clipboard->copied.empty(); }, 60));

  // Compared whole, so the link and the code must each stand in their place in the text.
  EXPECT_EQ(clipboard->held, "توی بازی وابین منتظرم!\nروی لینک کلیک کن و بازی رو نصب کن:\n\n" + link +
                                 "\n\nکد دعوت من: " + code);
  // The menu's line for a code that didn't come must be absent, so the text above was not put
  // together without an answer.
  EXPECT_EQ(log.count_containing("[MainMenu] کد معرف دریافت نشد"), 0);
}

}  // namespace
}  // namespace wobbin
