// The menu's invitation to friends and the tutorial's skip confirmation: the referral call
// over a scripted network, the confirm dialogs played by pointer, the share landing on a
// recording clipboard, and a scripted tutorial add-on.
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "src/app/scene_cache.h"
#include "src/app/services.h"
#include "src/art/ui_art.h"
#include "src/core/singletons.h"
#include "src/menu/main_menu.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/online/game_manager.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/screen_share.h"
#include "src/ui/toast.h"
#include "support/fake_onboarding.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

// Compared with whole log lines in line_index, so it has to match the menu's message to the
// letter.
constexpr const char* kNoCode = "[MainMenu] کد معرف دریافت نشد";

// What the player's friend receives.
std::string invitation(const std::string& link, const std::string& code) {
  // Six lines when split: two of greeting, a blank, the link, a blank, the code. An empty link or
  // code leaves its line in place, so the count stays at six.
  return "توی بازی وابین منتظرم!\nروی لینک کلیک کن و بازی رو نصب کن:\n\n" + link + "\n\nکد دعوت من: " + code;
}

// Blank lines are kept and the text after the last break is added even when empty, so "a\n\nb"
// gives three entries and an empty text gives one. The checks by index below count on that.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Runs the menu without a window. The tree owns the services and singletons; the fixture keeps
// borrowed pointers to those it scripts or reads. A test scripts the referral answer, opens the
// menu, then plays the dialogs by pointer.
class InviteMenuTest : public ::testing::Test {
 public:
  InviteMenuTest() {
    test::register_scenes_with_plain_destinations();
    Services services;
    // The factory notes the raw pointer before it gives the client away. It has to run while the
    // singletons are registered, because http is used further down in this constructor.
    services.http_client = [this] {
      auto client = std::make_unique<engine::FakeHttpClient>();
      http = client.get();
      return client;
    };
    services.clipboard = [this] {
      auto recording = std::make_unique<test::RecordingClipboard>();
      clipboard = recording.get();
      return recording;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    test::register_singletons_with_server(tree, services, "https://game.example/api");
    test::replace_singleton(tree, API_NAME, test::recording<test::RecordingApi>({"pull", "push"}));
    onboarding = test::replace_singleton(tree, OnboardingManager::ONBOARDING_NAME, std::make_unique<test::FakeOnboarding>());
    auto* gm = singleton<GameManager>(tree, GAME_MANAGER);
    gm->username = "u1700000001";
    gm->is_guest = true;
    // A successful answer with an empty address: a request for the avatar is met, but there is no
    // picture to fetch.
    http->on("GET", "/api/player/avatar",
             engine::HttpResponse::answer(200, R"({"success":true,"data":{"avatar_url":""}})"));
  }
  // The scene templates are shared by the whole process, so they are cleared here or the next test
  // would start with this one's registrations.
  ~InviteMenuTest() override { engine::SceneTemplates::shared().clear(); }

  // May be called more than once in a test; each call points menu at the scene now current, as the
  // former pointer no longer counts.
  void open_menu() {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
    tree.advance(0.1);
  }
  void answer_referral(engine::HttpResponse response) { http->on("GET", "/api/referral/my-code", std::move(response)); }
  // Also requires the control to be visible, so a test cannot press a button the player does not
  // see.
  void tap(engine::Node* in, const char* name) {
    auto* c = in->find_child_as<engine::Control>(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->is_visible_in_tree()) << name;
    pointer.tap(test::Pointer::centre(*c, c->size()));
  }
  // The account panel's invitation button, as the player presses it; the dialog it opens.
  LeaveAppConfirm* press_invitation() {
    menu->_on_account_pressed();
    tree.advance(0.4);
    tap(menu, "Referral");
    LeaveAppConfirm* d = nullptr;
    // The condition stores what it finds in d, so d is still null if the wait runs out. The check
    // is non-fatal because a function that returns a value cannot use the fatal kind; callers
    // therefore test the result for null themselves.
    EXPECT_TRUE(test::step_until(tree, [&] { return (d = dialog()) != nullptr; }, 120));
    tree.advance(0.4);
    return d;
  }
  LeaveAppConfirm* dialog() const { return menu->find_child_as<LeaveAppConfirm>("LeaveAppConfirm", false); }
  // Counts the menu's direct children, because dialog() returns one confirm and could not show
  // that a second lies on top of it.
  int dialogs() const {
    int n = 0;
    for (const auto& c : menu->children()) n += dynamic_cast<LeaveAppConfirm*>(c.get()) != nullptr ? 1 : 0;
    return n;
  }
  // A missing label gives a marker text, so the comparison fails with a readable message instead
  // of following a null pointer.
  std::string text(engine::Node* in, const char* label) const {
    auto* l = in->find_child_as<engine::Label>(label);
    return l ? l->text() : "<none>";
  }
  Toast* toast() const { return menu->find_child_as<Toast>(Toast::NODE_NAME, false); }
  // The index of the first line that matches in full, or the number of lines if there is none. A
  // missing line can thus never come out smaller than another index, and a strict less-than on it
  // fails.
  size_t line_index(const std::string& line) const {
    for (size_t i = 0; i < log.lines.size(); ++i) {
      if (log.lines[i] == line) return i;
    }
    return log.lines.size();
  }

  // Declared first, so it is built before the tree and destroyed after it, and lines logged by the
  // game's setup and teardown fall within its life.
  test::LogCapture log;
  test::DataFolder data;
  engine::SceneTree tree;
  // Has to stay below tree, since members are built in order of declaration and this one is built
  // from it.
  test::Pointer pointer{tree};
  engine::FakeHttpClient* http = nullptr;
  test::RecordingClipboard* clipboard = nullptr;
  test::FakeOnboarding* onboarding = nullptr;
  mainmenu* menu = nullptr;
};

TEST_F(InviteMenuTest, TheInvitationCopiesTheLinkAndTheCodeEachOnItsOwnLine) {
  answer_referral(engine::HttpResponse::answer(
      200, R"({"success":true,"data":{"share_link":"https://wobbin.example/r/AB12","referral_code":"AB12"}})"));
  ASSERT_NO_FATAL_FAILURE(open_menu());
  LeaveAppConfirm* d = press_invitation();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(text(d, "Title"), "دعوت از دوستان");
  EXPECT_EQ(text(d, "Message"), "منوی اشتراک‌گذاری گوشی باز می‌شه تا لینک دعوت و کد معرفتت رو برای دوستت بفرستی.");
  EXPECT_EQ(d->confirm_text, "اشتراک‌گذاری");
  EXPECT_EQ(d->cancel_text, "انصراف");
  EXPECT_TRUE(clipboard->copied.empty()) << "nothing is shared before the yes";

  tap(d, "ShareB");
  ASSERT_TRUE(test::step_until(tree, [&] { return !clipboard->copied.empty(); }, 60));
  // The whole list is compared, so a second copy would fail here just as a wrong text would.
  EXPECT_EQ(clipboard->copied, std::vector<std::string>{invitation("https://wobbin.example/r/AB12", "AB12")});
  const std::vector<std::string> lines = lines_of(clipboard->held);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "https://wobbin.example/r/AB12");
  EXPECT_EQ(lines[5], "کد دعوت من: AB12");
  EXPECT_EQ(menu->referrallresult.value("referral_code", ""), "AB12");
  EXPECT_EQ(log.count_containing(kNoCode), 0);

  // The desktop says where it went, for a moment.
  ASSERT_NE(toast(), nullptr);
  EXPECT_EQ(toast()->text(), SHARE_COPIED_NOTE);
  // The note's whole life plus a small margin. After it the node itself has to be gone, not merely
  // faded to nothing.
  tree.advance(Toast::FADE_IN + Toast::HOLD + Toast::FADE_OUT + 0.2);
  EXPECT_EQ(toast(), nullptr);
}

// Three ways of saying no are played one after another in the same menu, and none may reach the
// clipboard or show the note.
TEST_F(InviteMenuTest, SayingNoToTheInvitationCopiesNothing) {
  answer_referral(engine::HttpResponse::answer(
      200, R"({"success":true,"data":{"share_link":"https://wobbin.example/r/AB12","referral_code":"AB12"}})"));
  ASSERT_NO_FATAL_FAILURE(open_menu());
  struct Case {
    const char* way;
    std::function<void(LeaveAppConfirm*)> say_no;
  };
  const Case cases[] = {
      {"cancel button", [&](LeaveAppConfirm* d) { tap(d, "CancelB"); }},
      {"back key", [&](LeaveAppConfirm*) { pointer.key(engine::Key::Escape); }},
      {"tap beside", [&](LeaveAppConfirm*) { pointer.tap({30, 30}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    LeaveAppConfirm* d = press_invitation();
    ASSERT_NE(d, nullptr);
    c.say_no(d);
    tree.advance(0.5);
    EXPECT_EQ(dialog(), nullptr);
    // The recording is not reset between the cases, so a copy made by an earlier one would still
    // show here.
    EXPECT_EQ(clipboard->count("set_text"), 0);
    EXPECT_EQ(toast(), nullptr);
    // The account panel is closed again, so the next case starts from the bare menu as
    // press_invitation expects.
    menu->_close_account();
    tree.advance(0.5);
  }
}

// Whichever way the call fails, the outcome for the player is the same: one warning in the log, an
// empty result, and an invitation that can still be shared.
TEST_F(InviteMenuTest, AFailedReferralAnswerWarnsThenStillOffersTheInvitationWithoutLinkOrCode) {
  struct Case {
    const char* note;
    engine::HttpResponse response;
  };
  const Case cases[] = {
      {"no server", engine::FakeHttpClient::refused()},
      {"refused by the server", engine::HttpResponse::answer(200, R"({"success":false,"message":"no"})")},
      {"server error", engine::HttpResponse::answer(500, "oops")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    answer_referral(c.response);
    // Log and clipboard are emptied for each case. Otherwise the count of one warning would add
    // up, and the wait for a copy would end at once on the copy of the case before.
    log.lines.clear();
    clipboard->copied.clear();
    ASSERT_NO_FATAL_FAILURE(open_menu());
    LeaveAppConfirm* d = press_invitation();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(log.count_containing(kNoCode), 1) << "the warning comes before the confirm";
    // Nothing from the failed answer is kept, not even the fields of a refusal that did arrive as
    // JSON.
    EXPECT_TRUE(menu->referrallresult.empty());
    tap(d, "ShareB");
    ASSERT_TRUE(test::step_until(tree, [&] { return !clipboard->copied.empty(); }, 60));
    EXPECT_EQ(clipboard->copied, std::vector<std::string>{invitation("", "")});
    // Checks the order of the two log lines: the warning first, the share after it. The size is in
    // bytes, not letters; a Persian letter takes two in UTF-8, so the word "کد" counts as 4.
    EXPECT_LT(line_index(kNoCode), line_index("[Share] 'دعوت به وابین' copied to the clipboard (" +
                                              std::to_string(invitation("", "").size()) + " bytes)"));
  }
}

// The two requests carry different reasons, so the list of skips at the end shows which of them
// was answered.
TEST_F(InviteMenuTest, ASecondSkipRequestWhileTheConfirmIsOpenIsIgnoredAndYesSkipsOnce) {
  ASSERT_NO_FATAL_FAILURE(open_menu());
  onboarding->request_skip("skip_button");
  tree.advance(0.4);
  LeaveAppConfirm* d = dialog();
  ASSERT_NE(d, nullptr);
  // The menu's own flag has to follow the dialog: true while it is open, false after either
  // answer.
  EXPECT_TRUE(menu->is_onboarding_skip_popup_open());
  EXPECT_EQ(text(d, "Title"), "رد کردن آموزش");
  EXPECT_EQ(text(d, "Message"), "اگه رد کنی دیگه آموزش‌ها رو نمی‌بینی");
  EXPECT_EQ(d->confirm_text, "");
  EXPECT_EQ(d->cancel_text, "انصراف");
  // The confirm says yes with its check mark, not with the empty caption.
  auto* ok = d->find_child_as<engine::TextureButton>("OkB");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->is_visible_in_tree());
  EXPECT_EQ(ok->texture_normal(), engine::TextureLibrary::shared().get(ui_art::BUTTON_CONFIRM_CHECK));

  onboarding->request_skip("second_tap");
  tree.advance(0.4);
  // The second request neither stacks another confirm nor replaces the first.
  EXPECT_EQ(dialogs(), 1);

  tap(d, "OkB");
  tree.advance(0.5);
  EXPECT_EQ(dialogs(), 0);
  // One entry, with the first reason: the ignored request was not queued up to be answered later.
  EXPECT_EQ(onboarding->skipped, std::vector<std::string>{"skip_button"});
  EXPECT_FALSE(menu->is_onboarding_skip_popup_open());

  // Answered, the next request asks again; a no skips nothing.
  onboarding->request_skip("later");
  tree.advance(0.4);
  ASSERT_NE(dialog(), nullptr);
  tap(dialog(), "CancelB");
  tree.advance(0.5);
  EXPECT_EQ(dialogs(), 0);
  // Unchanged since the yes above, so the refused request added no entry.
  EXPECT_EQ(onboarding->skipped, std::vector<std::string>{"skip_button"});
  EXPECT_FALSE(menu->is_onboarding_skip_popup_open());
}

// Leaving by another button is not an answer: the confirm goes with the menu and must not count as
// a yes on its way out.
TEST_F(InviteMenuTest, TheMenuLeavingWithTheSkipConfirmOpenSkipsNothing) {
  ASSERT_NO_FATAL_FAILURE(open_menu());
  onboarding->request_skip("skip_button");
  tree.advance(0.4);
  ASSERT_NE(dialog(), nullptr);
  menu->_on_leaderboard_pressed();
  tree.advance(0.5);
  // The destinations registered by the fixture are plain scenes named by their path, which makes
  // the name enough to tell where the menu went.
  ASSERT_EQ(tree.current_scene()->name(), SceneCache::PATH_LEADERBOARD);
  EXPECT_TRUE(onboarding->skipped.empty());
  // Nobody listens now: a request goes unanswered.
  onboarding->request_skip("off_menu");
  tree.advance(0.5);
  EXPECT_TRUE(onboarding->skipped.empty());
}

}  // namespace
}  // namespace wobbin
