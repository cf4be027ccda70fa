// The menu's account: the profile, the avatar, the profile sync, the manage button and the
// login callbacks, over a recording server client and a scripted network.
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/deep_link_inbox.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/deep_link_params.h"
#include "src/menu/main_menu.h"
#include "src/online/auth_manager.h"
#include "src/online/game_manager.h"
#include "src/ui/leave_app_confirm.h"
#include "src/webview/login_panel.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::Vec2;
using nlohmann::json;
using test::RecordingApi;

// The name expected for a guest, and also for an account whose own name is empty.
constexpr const char* kGuestName = "بازیکن مهمان";
// Compared as a whole line with the menu's warnings, so a change of its wording in the menu must
// be made here too.
constexpr const char* kMismatch = "[MainMenu] Deeplink state mismatch";
// Has the shape of a state the menu builds itself: 32 lowercase hex digits, as the login address
// test checks.
constexpr const char* kPending = "0123456789abcdef0123456789abcdef";

// Sets up the services but leaves opening the menu to each test, because the sync starts on entry
// and delays, answers and account fields must be in place before it. Pulls and pushes go to the
// recording Api, while avatar requests still go through the fake HTTP client.
class AccountMenuTest : public ::testing::Test {
 public:
  AccountMenuTest() {
    test::register_scenes_with_plain_destinations();
    // The in-app panel as a bare one: these tests play its notices themselves.
    engine::SceneTemplates::shared().register_template(LoginPanel::TEMPLATE_PATH,
                                                       [] { return std::make_unique<LoginPanel>(); });
    // The two factories below note the raw pointer before they hand over ownership, so `http` and
    // `opener` stay null until registration has called them.
    Services services;
    services.http_client = [this] {
      auto client = std::make_unique<engine::FakeHttpClient>();
      http = client.get();
      return client;
    };
    services.url_opener = [this] {
      auto recording = std::make_unique<engine::RecordingUrlOpener>();
      opener = recording.get();
      return recording;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    ::unsetenv("WOBBIN_WEB_BASE");
    test::register_singletons_with_server(tree, services, "https://game.example/api");
    // Swapped in after registration, so the pulls and pushes counted in the tests are those of
    // this object and nothing of them reaches `http`.
    api = test::replace_singleton(tree, API_NAME, test::recording<RecordingApi>({"pull", "push"}));
    global = singleton<Global>(tree, GLOBAL);
    gm = singleton<GameManager>(tree, GAME_MANAGER);
    auth = singleton<AuthManager>(tree, AuthManager::NAME);
    inbox = singleton<engine::DeepLinkInbox>(tree, engine::DeepLinkInbox::DEEP_LINK_INBOX_NAME);
    // Both hold the same guest id at the start, as the login address takes the name from Global
    // and the account panel takes it from GameManager.
    gm->username = global->player_username = "u1700000001";
    gm->is_guest = true;
    // Scripted before a menu opens, because the sync asks for the avatar by itself once its pull
    // has ended. The empty address means there is no picture to fetch.
    http->on("GET", "/api/player/avatar",
             engine::HttpResponse::answer(200, R"({"success":true,"data":{"avatar_url":""}})"));
  }
  // The environment and the template registry belong to the process, not to the fixture, so what
  // is left in them would reach the next test.
  ~AccountMenuTest() override {
    ::unsetenv("WOBBIN_WEB_BASE");
    engine::SceneTemplates::shared().clear();
  }

  // A failed ASSERT returns from this helper only, so tests call it inside
  // ASSERT_NO_FATAL_FAILURE. It may be called again: `menu` then points at the new scene, and the
  // old pointer must not be used. The 0.1 s lets the entry's sync begin.
  void open_menu() {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
    tree.advance(0.1);
  }
  std::string text(const char* label) const {
    auto* l = menu->find_child_as<engine::Label>(label);
    return l ? l->text() : "<none>";
  }
  // Looks the frame up afresh on each call and gives null if the frame or the avatar panel in it
  // is absent.
  engine::AvatarStyle* avatar_style() const {
    engine::Node* frame = menu->find_child("AvatarFrame");
    auto* avatar = frame ? frame->find_child_as<engine::Panel>("avatar") : nullptr;
    return avatar ? avatar->avatar_style() : nullptr;
  }
  // The query is put in as it stands, so a case that needs an escape such as %2B must write it
  // itself.
  std::string callback(const std::string& query) const { return "wobbin://auth-callback?" + query; }
  // The menu's own lines among the warnings.
  std::vector<std::string> menu_warnings() const {
    // Keeps lines that start with the tag, since rfind with position 0 can match only at the
    // start. Warnings from other parts therefore don't upset the tests that compare the whole
    // list.
    std::vector<std::string> out;
    for (const auto& w : log.warnings) {
      if (w.rfind("[MainMenu]", 0) == 0) out.push_back(w);
    }
    return out;
  }
  size_t avatar_requests() const { return http->requests_to("GET", "/api/player/avatar").size(); }
  // Null while no dialog is up, which lets the tests use it as a condition to step on.
  LeaveAppConfirm* dialog() const { return menu->find_child_as<LeaveAppConfirm>("LeaveAppConfirm"); }
  LoginPanel* login_panel() const { return menu->find_child_as<LoginPanel>("LoginPanel"); }
  // Reads the state with the same parsing functions that serve deep links, here applied to a web
  // address.
  std::string state_of(const std::string& address) const {
    return extract_param(to_deeplink_url(address).query, "state");
  }

  // The order matters: members are destroyed in reverse, so the tree goes first, while the log and
  // the data folder it may still use are alive.
  test::LogCapture log;
  test::DataFolder data;
  engine::SceneTree tree;
  // Borrowed pointers from here on. They are good only while the tree keeps the objects, and a
  // test that replaces a singleton must set its pointer again.
  engine::FakeHttpClient* http = nullptr;
  engine::RecordingUrlOpener* opener = nullptr;
  RecordingApi* api = nullptr;
  Global* global = nullptr;
  GameManager* gm = nullptr;
  AuthManager* auth = nullptr;
  engine::DeepLinkInbox* inbox = nullptr;
  mainmenu* menu = nullptr;
};

// In the third case the account has no name: the guest name is shown in its place, but the id
// still comes from `guest_username`.
TEST_F(AccountMenuTest, ThePanelShowsAGuestOrTheAccountWithItsFormerGuestName) {
  struct Case {
    bool guest;
    const char* username;
    const char* guest_username;
    const char* name_shown;
    const char* id_shown;
  };
  const Case cases[] = {
      {true, "u1700000001", "", kGuestName, "u1700000001"},
      {false, "sara", "u1700000001", "sara", "u1700000001"},
      {false, "", "u1700000001", kGuestName, "u1700000001"},
  };
  ASSERT_NO_FATAL_FAILURE(open_menu());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username);
    gm->is_guest = c.guest;
    gm->username = c.username;
    gm->guest_username = c.guest_username;
    // The panel refreshes as it opens.
    menu->_on_account_pressed();
    EXPECT_EQ(text("NameValue"), c.name_shown);
    EXPECT_EQ(text("UserIdValue"), c.id_shown);
    // Closed between cases, with time to finish, so that the next press opens the panel anew and
    // refreshes it.
    menu->_close_account();
    tree.advance(0.5);
  }
}

// The texture is set before the menu opens, so the first checks cover what entry shows by itself.
// The later ones cover the signal.
TEST_F(AccountMenuTest, TheFrameShowsTheAvatarOnEntryAndFollowsItsChanges) {
  auto picture = engine::Texture::from_image(engine::Image::create(8, 8));
  global->avatar_texture = picture;
  ASSERT_NO_FATAL_FAILURE(open_menu());
  ASSERT_NE(avatar_style(), nullptr);
  EXPECT_EQ(avatar_style()->texture, picture);
  EXPECT_TRUE(avatar_style()->draw_center);

  // Drops the lines logged on entry, so the count below can be met only by the update itself.
  log.lines.clear();
  global->avatar_updated.emit(nullptr);
  EXPECT_EQ(avatar_style()->texture, nullptr);
  EXPECT_FALSE(avatar_style()->draw_center);
  EXPECT_GE(log.count_containing("[Avatar]"), 1);

  // Without the frame nothing changes but the line that says so.
  menu->find_child("AvatarFrame")->queue_free();
  // queue_free only marks the node. This step removes it without letting any time pass.
  tree.step(0.0);
  global->avatar_updated.emit(picture);
  EXPECT_EQ(log.count_containing("[Avatar] avatar_frame node NOT FOUND"), 1);
}

// The pull takes 1.0 s and opening the menu uses 0.1 s of it, so the first checks fall while it is
// in flight. The coins change from 40 to 75 in that time, and the label can show 75 only if it is
// refreshed after the pull.
TEST_F(AccountMenuTest, TheSyncPullsThenAsksForTheAvatarAndTakesTheServersName) {
  api->pull_delay = 1.0;
  api->pull_answer = {{"username", "sara"}};
  global->coins = 40;
  ASSERT_NO_FATAL_FAILURE(open_menu());
  EXPECT_EQ(api->count("pull"), 1);
  EXPECT_EQ(avatar_requests(), 0u) << "the avatar waits for the pull";
  global->coins = 75;  // as the pull's merge would
  ASSERT_TRUE(test::step_until(tree, [&] { return avatar_requests() == 1; }, 120));
  tree.advance(0.1);
  EXPECT_FALSE(gm->is_guest);
  EXPECT_EQ(text("NameValue"), "sara");
  EXPECT_EQ(text("CoinLabel"), "75");
}

// The pull's answer holds a name in every case, so a sync that went on would turn the guest into
// "sara". The flag stops it before the pull or after it, and leaving the menu stops it after the
// pull.
TEST_F(AccountMenuTest, TheSyncStopsWhenTheMenuLeavesOrAnAccountSwitchBegins) {
  struct Case {
    const char* note;
    bool syncing_at_entry;
    bool switch_during_pull;
    bool leave_during_pull;
    int pulls;
  };
  const Case cases[] = {
      {"switch under way at entry", true, false, false, 0},
      {"switch begun during the pull", false, true, false, 1},
      {"menu left during the pull", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // The recorder and the HTTP client live through all cases, so their counts start over here.
    api->clear();
    http->clear_requests();
    api->pull_delay = 1.0;
    api->pull_answer = {{"username", "sara"}};
    gm->is_guest = true;
    gm->username = "u1700000001";
    gm->is_syncing_account = c.syncing_at_entry;
    ASSERT_NO_FATAL_FAILURE(open_menu());
    // About 0.1 s into a pull of 1.0 s, so the change comes while the sync is waiting.
    if (c.switch_during_pull) gm->is_syncing_account = true;
    if (c.leave_during_pull) test::open_screen(tree, SceneCache::PATH_ACHIEVEMENTS);
    // Longer than the pull, so its answer has come by the time of the checks.
    tree.advance(2.0);
    EXPECT_EQ(api->count("pull"), c.pulls);
    EXPECT_EQ(avatar_requests(), 0u);
    EXPECT_TRUE(gm->is_guest) << "the pulled name is not taken";
    gm->is_syncing_account = false;
  }
}

// Each callback as it arrives from outside, against a pending state as the menu left it.
TEST_F(AccountMenuTest, OnlyACallbackWithThePendingStateIsActedOn) {
  // `pending` is the state set before the delivery and `pending_after` what must be left of it. A
  // callback that is incomplete or has the wrong state leaves it alone, while one that is complete
  // and matches uses it up, even if the menu then refuses it.
  struct Case {
    const char* note;
    const char* pending;
    bool account;
    std::string query;
    std::string warning;  // the menu's one warning, or none
    const char* pending_after;
    bool logged_in;
  };
  const std::string good = std::string("&state=") + kPending;
  // Some cases fix the order of the checks. Without a token even a wrong state gives no warning,
  // so completeness is looked at before the state. With nothing pending, an empty state is still a
  // mismatch, so two empty strings don't count as equal. A bare = in the token makes the callback
  // incomplete, while the escaped %2B is accepted. The login with token "t" must stay last, as the
  // check after the loop reads what it left.
  const std::vector<Case> cases = {
      {"no state", kPending, false, "token=t&username=ana&react=login", kMismatch, kPending, false},
      {"another state", kPending, false, "token=t&username=ana&react=login&state=ffff", kMismatch, kPending, false},
      {"nothing pending (a cold start)", "", false, "token=t&username=ana&react=login" + good, kMismatch, "", false},
      {"nothing pending, no state", "", false, "token=t&username=ana&react=login&state=", kMismatch, "", false},
      {"a logout with another state", kPending, true, "react=logout&state=ffff", kMismatch, kPending, false},
      {"no token", kPending, false, "username=ana&react=login" + good, "", kPending, false},
      {"no name", kPending, false, "token=t&react=login" + good, "", kPending, false},
      {"a token holding a bare =", kPending, false, "token=t=x&username=ana&react=login" + good, "", kPending, false},
      {"no token and another state", kPending, false, "username=ana&react=login&state=ffff", "", kPending, false},
      {"react in capitals", kPending, false, "token=t&username=ana&react=LOGIN" + good,
       "[MainMenu] unsupported callback react ignored: LOGIN", "", false},
      {"a registration while an account is held", kPending, true, "token=t&username=ana" + good,
       "[MainMenu] register callback ignored while an account is active", "", false},
      {"a login", kPending, false, "token=t%2Bk&username=ana&react=login" + good, "", "", true},
      {"a login, short form", kPending, false, "token=t&username=ana&react=log" + good, "", "", true},
  };
  ASSERT_NO_FATAL_FAILURE(open_menu());
  // One menu serves all cases, so each sets the account, the pending state and the logs anew.
  // Otherwise the login of one case would show in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    api->clear();
    log.warnings.clear();
    gm->is_guest = !c.account;
    gm->username = c.account ? "sara" : "u1700000001";
    auth->pending_auth_state = c.pending;
    inbox->deliver(callback(c.query));
    tree.advance(0.2);
    // As a list, "no warning" and "exactly this one" are both checked by a single comparison.
    const std::vector<std::string> expected = c.warning.empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.warning};
    EXPECT_EQ(menu_warnings(), expected);
    EXPECT_EQ(auth->pending_auth_state, c.pending_after);
    EXPECT_EQ(api->count("pull 1"), c.logged_in ? 1 : 0) << "a login pulls the account in place of the local state";
    EXPECT_EQ(gm->username == "ana", c.logged_in);
  }
  EXPECT_EQ(gm->access_token, "t") << "the last login's token, decoded";
}

// The first delivery uses up the pending state, so the same address finds nothing to match the
// second time. The count of pulls stays at 1, which shows that the refusal comes before any work
// on the account.
TEST_F(AccountMenuTest, AnAcceptedCallbackDeliveredAgainIsRefused) {
  ASSERT_NO_FATAL_FAILURE(open_menu());
  auth->pending_auth_state = kPending;
  const std::string address = callback(std::string("token=t&username=ana&react=login&state=") + kPending);
  inbox->deliver(address);
  tree.advance(0.2);
  ASSERT_EQ(text("NameValue"), "ana");
  EXPECT_EQ(api->count("pull 1"), 1);
  inbox->deliver(address);
  tree.advance(0.2);
  EXPECT_EQ(menu_warnings(), (std::vector<std::string>{kMismatch}));
  EXPECT_EQ(api->count("pull 1"), 1);
}

// The order is the point: "pull 1" takes the account in place of the local state, so coins not yet
// pushed by then would be lost. Both the held token and the dirty flag are set for this.
TEST_F(AccountMenuTest, ALoginWithUnsavedCoinsOnAHeldSessionPushesThemFirst) {
  ASSERT_NO_FATAL_FAILURE(open_menu());
  // Removes the entry's pull, so that the first line left is the push.
  api->clear();
  gm->access_token = "guest-session";
  global->local_currency_tools_dirty = true;
  auth->pending_auth_state = kPending;
  inbox->deliver(callback(std::string("token=t&username=ana&react=login&state=") + kPending));
  tree.advance(0.5);
  const std::vector<std::string> lines = api->lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "push 0 0");
  EXPECT_EQ(lines[1], "pull 1");
}

// The save takes 0.3 s, so the check at 0.2 s falls within it and the dialog may come only later.
// Nothing is opened until the dialog is answered.
TEST_F(AccountMenuTest, ManageAccountSavesThenAsksBeforeTheBrowser) {
  ::setenv("WOBBIN_WEB_BASE", "https://web.example", 1);
  api->push_delay = 0.3;
  ASSERT_NO_FATAL_FAILURE(open_menu());
  menu->_on_manage_account_pressed();
  tree.advance(0.2);
  EXPECT_EQ(dialog(), nullptr) << "the save comes first";
  ASSERT_TRUE(test::step_until(tree, [&] { return dialog() != nullptr; }, 120));
  EXPECT_EQ(api->pushes.size(), 1u);

  LeaveAppConfirm* ask = dialog();
  EXPECT_EQ(ask->title, "رفتن به سایت");
  EXPECT_EQ(ask->message, "صفحهٔ حساب کاربری توی مرورگر باز می\u200cشه. بعد از ورود، خودکار به بازی برمی\u200cگردی.");
  EXPECT_EQ(ask->confirm_text, "ادامه");
  EXPECT_EQ(ask->cancel_text, "انصراف");
  tree.advance(0.5);
  EXPECT_TRUE(opener->opened.empty());
  ask->answer(true);
  tree.advance(0.5);
  ASSERT_EQ(opener->opened.size(), 1u);
  // The callback will be checked against the pending state, so the page must carry that very one.
  EXPECT_EQ(state_of(opener->opened[0]), auth->pending_auth_state);
}

// Two presses come in the same frame and a third 0.2 s into a save of 0.3 s. All three must end in
// one push and one dialog.
TEST_F(AccountMenuTest, TwoQuickPressesMakeOneSaveAndTheCancelOpensNothing) {
  ::setenv("WOBBIN_WEB_BASE", "https://web.example", 1);
  api->push_delay = 0.3;
  ASSERT_NO_FATAL_FAILURE(open_menu());
  menu->_on_manage_account_pressed();
  menu->_on_manage_account_pressed();
  tree.advance(0.2);
  menu->_on_manage_account_pressed();
  ASSERT_TRUE(test::step_until(tree, [&] { return dialog() != nullptr; }, 120));
  tree.advance(0.5);
  EXPECT_EQ(api->pushes.size(), 1u);
  int dialogs = 0;
  // Goes through all children, because a lookup by name would give one dialog and hide a second.
  for (const auto& c : menu->children()) dialogs += dynamic_cast<LeaveAppConfirm*>(c.get()) ? 1 : 0;
  EXPECT_EQ(dialogs, 1);
  dialog()->answer(false);
  tree.advance(0.5);
  EXPECT_TRUE(opener->opened.empty());
  EXPECT_EQ(auth->pending_auth_state, "") << "no page, no state";
}

// The save would take 20 s. There is no dialog at 7.5 s and there is one at 9.0 s, so the menu's
// wait must end between the two.
TEST_F(AccountMenuTest, ASaveThatTakesTooLongIsLeftWithAWarningAndThePageStillComes) {
  ::setenv("WOBBIN_WEB_BASE", "https://web.example", 1);
  api->push_delay = 20.0;
  ASSERT_NO_FATAL_FAILURE(open_menu());
  menu->_on_manage_account_pressed();
  tree.advance(7.5);
  EXPECT_EQ(dialog(), nullptr);
  tree.advance(1.5);
  EXPECT_EQ(menu_warnings(),
            (std::vector<std::string>{"[MainMenu] push قبل از مدیریت حساب به موقع تمام نشد؛ ادامه می\u200cدهیم"}));
  EXPECT_NE(dialog(), nullptr);
}

// The base ends in a slash, yet the address must have just one before "login". The player's name
// holds a space and an &: unescaped, the & would end the guid and start another parameter.
TEST_F(AccountMenuTest, TheLoginAddressNamesTheGameTheDeviceTheStateAndThePlayer) {
  ::setenv("WOBBIN_WEB_BASE", "https://web.example/", 1);
  global->player_username = "علی رضا&x";
  ASSERT_NO_FATAL_FAILURE(open_menu());
  // Called directly, this opens the page at once, with neither the save nor the dialog of the
  // manage button.
  menu->_openLink();
  ASSERT_EQ(opener->opened.size(), 1u);
  const std::string state = auth->pending_auth_state;
  ASSERT_EQ(state.size(), 32u);
  EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos);
  const std::string device = GameManager::os_device_id();
  EXPECT_EQ(opener->opened[0], "https://web.example/login?platform=game&pro=wobbin&device_id=" + uri_encode(device) +
                                   "&state=" + state + "&guid=" + uri_encode("علی رضا&x"));
  // A digest of the machine's id stands in for it; the id itself never leaves.
  const std::string machine = engine::machine_id();
  // An empty id has to be skipped, since find("") gives 0 and the check would fail for no reason.
  if (!machine.empty()) {
    EXPECT_EQ(opener->opened[0].find(machine), std::string::npos);
  }
  // Each address built has a state of its own, and only the last is pending.
  menu->_openLink();
  ASSERT_EQ(opener->opened.size(), 2u);
  EXPECT_NE(state_of(opener->opened[1]), state);
  EXPECT_EQ(state_of(opener->opened[1]), auth->pending_auth_state);
}

TEST_F(AccountMenuTest, TheWebHostMustBeHttpsOrThisMachine) {
  struct Case {
    const char* web_base;  // nullptr: not set
    bool api_base;
    const char* opens;     // the address's start, or nullptr for none
  };
  const Case cases[] = {
      {nullptr, true, "https://game.example/login?"},
      {"https://web.example", true, "https://web.example/login?"},
      {"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080/login?"},
      {"http://localhost:9", true, "http://localhost:9/login?"},
      {"http://web.example", true, nullptr},
      {"ftp://web.example", true, nullptr},
      {"web.example", true, nullptr},
      {nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.web_base ? c.web_base : "(none)");
    if (c.web_base) {
      ::setenv("WOBBIN_WEB_BASE", c.web_base, 1);
    } else {
      ::unsetenv("WOBBIN_WEB_BASE");
    }
    if (!c.api_base) {
      // A build without a server: GameManager as such a build makes it.
      ::unsetenv("WOBBIN_API_BASE");
      gm = test::replace_singleton(tree, GAME_MANAGER,
                                   std::make_unique<GameManager>(nullptr, std::make_unique<engine::MemoryCredentialStore>()));
    }
    // Opened again for each case, once the environment and GameManager are as the case wants them.
    ASSERT_NO_FATAL_FAILURE(open_menu());
    opener->opened.clear();
    log.warnings.clear();
    // Clears the state that an earlier case left, so an empty one below shows that this refusal
    // made none.
    auth->pending_auth_state.clear();
    menu->_openLink();
    if (c.opens) {
      ASSERT_EQ(opener->opened.size(), 1u);
      EXPECT_EQ(opener->opened[0].rfind(c.opens, 0), 0u) << opener->opened[0];
      EXPECT_TRUE(menu_warnings().empty());
    } else {
      EXPECT_TRUE(opener->opened.empty());
      EXPECT_EQ(menu_warnings().size(), 1u);
      EXPECT_EQ(auth->pending_auth_state, "") << "no page, no state";
    }
  }
}

// The in-app panel, where the platform has a web view.
class AccountPanelTest : public AccountMenuTest {
 public:
  // The menu is already open when a test's body starts, so the entry's "pull 0" is in the counts.
  // The base fixture's destructor unsets the variable again.
  AccountPanelTest() {
    ::setenv("WOBBIN_WEB_BASE", "https://web.example", 1);
    open_menu();
    // Set on the open menu, so it must be in place before the first press on the manage button.
    menu->web_view_available = [] { return true; };
  }
  // The press starts a save and the panel comes after it, hence the stepping. If none comes in 120
  // steps the result is null, so callers check it.
  LoginPanel* open_panel() {
    menu->_on_manage_account_pressed();
    test::step_until(tree, [&] { return login_panel() != nullptr; }, 120);
    return login_panel();
  }
  // Plays the closing in order: the signal while the panel still exists, then its removal, which
  // the short advance carries out.
  void close(LoginPanel* panel) {
    panel->closed.emit();
    panel->queue_free();
    tree.advance(0.1);
  }
};

// The press here and the one in open_panel fall in the same frame and share one save. The third
// comes when the panel is up: it saves again, which makes two pushes, but must not add a second
// panel.
TEST_F(AccountPanelTest, TwoQuickPressesOpenOnePanelOnTheLoginPage) {
  // Opened first, so that the last check can see it hidden.
  menu->_on_account_pressed();
  tree.advance(0.5);
  menu->_on_manage_account_pressed();
  LoginPanel* panel = open_panel();
  ASSERT_NE(panel, nullptr);
  tree.advance(0.5);
  menu->_on_manage_account_pressed();
  tree.advance(1.0);
  int panels = 0;
  for (const auto& c : menu->children()) panels += dynamic_cast<LoginPanel*>(c.get()) ? 1 : 0;
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(api->pushes.size(), 2u) << "one save per press that came after the last save ended";
  EXPECT_EQ(panel->title_text, "");
  EXPECT_EQ(panel->start_url.rfind("https://web.example/login?platform=game&pro=wobbin&device_id=", 0), 0u);
  EXPECT_EQ(state_of(panel->start_url), auth->pending_auth_state);
  EXPECT_FALSE(menu->find_child_as<engine::Control>("AccountPanel")->is_visible()) << "the account panel makes way";
}

// The link builds a new address and with it a new pending state, so the panel's own state is out
// of date from then on. Refusing the old one must not use up the new one, or the second callback
// would fail too.
TEST_F(AccountPanelTest, AfterTheBrowserLinkOnlyTheBrowsersStateIsAccepted) {
  LoginPanel* panel = open_panel();
  ASSERT_NE(panel, nullptr);
  const std::string panel_state = state_of(panel->start_url);
  panel->open_in_browser_requested.emit();
  ASSERT_EQ(opener->opened.size(), 1u);
  const std::string browser_state = state_of(opener->opened[0]);
  EXPECT_NE(browser_state, panel_state);
  close(panel);
  // Still the entry's pull alone.
  EXPECT_EQ(api->count("pull 0"), 1) << "the browser choice is no reason to pull again";

  inbox->deliver(callback("token=t&username=ana&react=login&state=" + panel_state));
  tree.advance(0.2);
  EXPECT_EQ(menu_warnings(), (std::vector<std::string>{kMismatch}));
  EXPECT_TRUE(gm->is_guest);
  inbox->deliver(callback("token=t&username=ana&react=login&state=" + browser_state));
  tree.advance(0.2);
  EXPECT_FALSE(gm->is_guest);
  EXPECT_EQ(text("NameValue"), "ana");
}

// The count of "pull 0" tells the two closings apart: the first raises it from 1 to 2, while the
// second, after a login, leaves it at 2. The login's own pull is counted as "pull 1".
TEST_F(AccountPanelTest, ClosingThePanelPullsAgainUnlessACallbackCame) {
  LoginPanel* panel = open_panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(api->count("pull 0"), 1);  // the entry's
  close(panel);
  EXPECT_EQ(api->count("pull 0"), 2);

  panel = open_panel();
  ASSERT_NE(panel, nullptr);
  // Comes through the panel's signal instead of the inbox, but has to pass the same check of the
  // state.
  panel->callback_received.emit(callback("token=t&username=ana&react=login&state=" + state_of(panel->start_url)));
  tree.advance(0.2);
  EXPECT_EQ(text("NameValue"), "ana");
  close(panel);
  EXPECT_EQ(api->count("pull 0"), 2);
  EXPECT_EQ(login_panel(), nullptr);
}

}  // namespace
}  // namespace wobbin
