// Login through the browser, end to end on the game's loopback server: the menu opens the
// login page (the opener's record is what the browser would get), the test plays the page
// by building its callback from the page's state, and the callback comes back through the
// deep-link inbox as the desktop hands it over.
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/core/unix_clock.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/deep_link_handover.h"
#include "engine/platform/deep_link_inbox.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/deep_link_params.h"
#include "src/menu/main_menu.h"
#include "src/online/api.h"
#include "src/online/auth_manager.h"
#include "src/online/game_manager.h"
#include "src/ui/leave_app_confirm.h"
#include "engine/io/temp_folder.h"
#include "support/child_process.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"
#include "support/game_test_server.h"
#include "support/recording_services.h"
#include "support/task_slots.h"

namespace wobbin {
namespace {

using nlohmann::json;

// Shown as the name whenever the game regards the player as a guest, whatever the user name is.
constexpr const char* kGuestName = "بازیکن مهمان";
constexpr const char* kMismatch = "[MainMenu] Deeplink state mismatch";

// The game talks over real HTTP to a server started in the test; the browser, the credential
// store, the clock and analytics are replaced. The constructor ends with a guest logged in, so
// each test starts where the boot would have left the game.
class LoginEndToEnd : public ::testing::Test {
 public:
  LoginEndToEnd() {
    test::register_scenes_with_plain_destinations();
    Services services;
    services.http_client = [] { return std::make_unique<engine::CurlHttpClient>(); };
    // Keeps the addresses instead of starting a browser. The tests read the page's state from the
    // last one.
    services.url_opener = [this] {
      auto recording = std::make_unique<engine::RecordingUrlOpener>();
      opener = recording.get();
      return recording;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    // The clock stands still unless a test moves it, so the time of day on the machine has no say
    // in the outcome. The web base is cleared just below for the same reason: a value from the
    // surrounding shell must not reach the game.
    services.unix_clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
    ::unsetenv("WOBBIN_WEB_BASE");
    test::register_singletons_with_server(tree, services, game.api_base().c_str());
    test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>());
    global = singleton<Global>(tree, GLOBAL);
    gm = singleton<GameManager>(tree, GAME_MANAGER);
    api = singleton<Api>(tree, API_NAME);
    inbox = singleton<engine::DeepLinkInbox>(tree, engine::DeepLinkInbox::DEEP_LINK_INBOX_NAME);
    global->player_username = "u1700000001";
    // The boot's part: the device's guest.
    auto done = test::start_kept(tree.root(), api->init_session());
    // The session call is a task on the tree and the answer comes over the network, so frames have
    // to run until its flag is set. Only then is the guest's name settled enough to remember.
    EXPECT_TRUE(test::frames_until(tree, [&] { return *done; }));
    EXPECT_TRUE(gm->is_logged_in());
    guest_name = gm->username;
  }
  ~LoginEndToEnd() override { engine::SceneTemplates::shared().clear(); }

  // Pass false when a callback is already waiting in the inbox, because the account switch then
  // takes the place of the sync this would wait for. With true it returns once the server has seen
  // a new avatar request.
  void open_menu(bool with_sync = true) {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
    if (!with_sync) return;
    // The entry's profile sync, over the network.
    ASSERT_TRUE(test::frames_until(tree, [&] { return game.server().count("GET", "/api/player/avatar") > avatars; }));
    // The server's count grows over the whole test, so the value reached is kept and the next
    // entry waits for one more: 0 to 1 on the first, 1 to 2 on the second.
    avatars = game.server().count("GET", "/api/player/avatar");
  }
  engine::Control* element(engine::Node* in, const char* name) const { return in->find_child_as<engine::Control>(name); }
  void tap(engine::Node* in, const char* name) {
    engine::Control* c = element(in, name);
    ASSERT_NE(c, nullptr) << name;
    pointer.tap(test::Pointer::centre(*c, c->size()));
  }
  std::string text(const char* label) const {
    auto* l = menu->find_child_as<engine::Label>(label);
    return l ? l->text() : "<none>";
  }
  // What the player does for the login page: the account panel (still open when they come
  // back from the browser), its manage button, and yes to the browser. The address the
  // browser was given.
  std::string open_login_page() {
    // A test may open the page twice, so the wait is for the list to grow; a list that is merely
    // not empty would be satisfied by the first address.
    const size_t before = opener->opened.size();
    // Coming back from the browser the panel is still open, and its button on the menu is pressed
    // only when it is not.
    if (!element(menu, "AccountPanel")->is_visible()) {
      tap(menu, "AccontButton");
      tree.advance(0.5);
    }
    tap(menu, "ManageAccountButton");
    LeaveAppConfirm* dialog = nullptr;
    EXPECT_TRUE(test::frames_until(tree, [&] {
      dialog = menu->find_child_as<LeaveAppConfirm>("LeaveAppConfirm");
      return dialog != nullptr;
    }));
    // The failed wait above does not stop the function, so it leaves here rather than tap a dialog
    // that never came.
    if (!dialog) return "";
    tree.advance(0.4);
    tap(dialog, "OkB");
    EXPECT_TRUE(test::frames_until(tree, [&] { return opener->opened.size() > before; }));
    return opener->opened.size() > before ? opener->opened.back() : "";
  }
  // What the login page hands the game: an account's fresh access token.
  std::string web_login(const std::string& name, const std::string& password) {
    // A plain client of its own, outside the game, as the browser would be. It blocks until the
    // server answers, so no game frame runs meanwhile.
    httplib::Client client("127.0.0.1", game.server().port());
    auto r = client.Post("/api/auth/login", json{{"username", name}, {"password", password}}.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 200);
    // Without any reply the token is empty, and so it is when the reply holds no token.
    return r ? json::parse(r->body)["data"].value("access_token", "") : "";
  }
  // Reads the address with the game's own parser. A callback has to bring this value back or the
  // menu refuses it.
  static std::string state_of(const std::string& address) {
    return extract_param(to_deeplink_url(address).query, "state");
  }
  // Token and name are encoded because a "&" or "=" inside them would split the query in the wrong
  // place. The state goes in as it stands.
  static std::string login_callback(const std::string& token, const std::string& name, const std::string& state,
                                    const std::string& react = "login") {
    return "wobbin://auth-callback?token=" + uri_encode(token) + "&username=" + uri_encode(name) + "&react=" + react +
           "&state=" + state;
  }
  // The name on screen can change before the work behind it is over. Waiting for the account sync
  // and the state push as well keeps the checks from reading a half-finished switch.
  bool settled() const { return !gm->is_syncing_account && !api->_is_pushing_state; }
  // Neither a callback address nor a token may turn up in the log, since both would let a reader
  // of the log into the account.
  void expect_secrets_kept(const std::vector<std::string>& tokens) const {
    for (const std::string& line : log.lines) {
      EXPECT_EQ(line.find("wobbin://"), std::string::npos) << line;
      for (const std::string& token : tokens) {
        // An empty token has to be skipped: searching for an empty string succeeds at position 0
        // of any line, and every line would fail.
        if (!token.empty()) {
          EXPECT_EQ(line.find(token), std::string::npos) << line;
        }
      }
    }
  }

  test::LogCapture log;
  test::DataFolder data;
  // Declared before the tree, so it is destroyed after it and still stands while the game's
  // network client is taken down.
  test::GameTestServer game;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  engine::RecordingUrlOpener* opener = nullptr;
  Global* global = nullptr;
  GameManager* gm = nullptr;
  Api* api = nullptr;
  engine::DeepLinkInbox* inbox = nullptr;
  mainmenu* menu = nullptr;
  std::string guest_name;
  int avatars = 0;
};

// Plays the full round in one run: guest, account, guest again. The name remembered from the
// constructor is what ties the end to the beginning.
TEST_F(LoginEndToEnd, ALoginReplacesTheGuestAndALogoutBringsTheGuestBack) {
  game.add_account("ana", "secret");
  ASSERT_NO_FATAL_FAILURE(open_menu());
  EXPECT_EQ(text("NameValue"), kGuestName);
  EXPECT_EQ(text("UserIdValue"), guest_name);

  const std::string page = open_login_page();
  // The page's keys, in the order it reads them, for this device's guest.
  std::vector<std::string> keys;
  const std::string query = page.substr(page.find('?') + 1);
  // The last pair has no "&" after it, so its end is set to the query's length, which moves from
  // past it and ends the loop. For "a=1&b=2", from goes 0, 4, 8 and two keys are kept.
  for (size_t from = 0; from <= query.size();) {
    size_t amp = query.find('&', from);
    if (amp == std::string::npos) amp = query.size();
    const std::string pair = query.substr(from, amp - from);
    keys.push_back(pair.substr(0, pair.find('=')));
    from = amp + 1;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"platform", "pro", "device_id", "state", "guid"}));
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // address begins with the text.
  EXPECT_EQ(page.rfind(std::string(game.server().url("/login?platform=game&pro=wobbin&device_id=")), 0), 0u) << page;
  EXPECT_EQ(extract_param(to_deeplink_url(page).query, "guid"), guest_name);

  const std::string token = web_login("ana", "secret");
  // The token is a real one from the server and the state is the page's own, as a callback from
  // the browser would have them.
  inbox->deliver(login_callback(token, "ana", state_of(page)));
  ASSERT_TRUE(test::frames_until(tree, [&] { return text("NameValue") == "ana" && settled(); }));
  EXPECT_FALSE(gm->is_guest);
  EXPECT_EQ(gm->access_token, token);
  EXPECT_EQ(text("UserIdValue"), guest_name) << "the guest name the device had";

  // A logout needs a page too: its callback has no token, but it must carry the state of the page
  // just opened.
  const std::string again = open_login_page();
  inbox->deliver("wobbin://auth-callback?react=logout&state=" + state_of(again));
  // The name on screen, the guest flag and the end of the sync are awaited together, since they
  // need not change in the same frame.
  ASSERT_TRUE(test::frames_until(tree, [&] { return gm->is_guest && text("NameValue") == kGuestName && settled(); }));
  EXPECT_EQ(gm->username, guest_name);
  EXPECT_EQ(text("UserIdValue"), guest_name);
  EXPECT_TRUE(log.count_containing(kMismatch) == 0);
  // By now gm holds the guest's tokens again, so this covers the account's token and the guest's
  // in one pass over the log.
  expect_secrets_kept({token, gm->access_token, gm->guest_token});
}

// As the desktop delivers it: the browser's link starts the game a second time, which hands
// it to this running game through the socket and ends; the menu takes it from there.
TEST_F(LoginEndToEnd, ALoginCallbackHandedOverByASecondStartSwitchesToTheAccount) {
  game.add_account("ana", "secret");
  // Folders of this test alone, so the socket and the second start's home stay apart from a game
  // that may be running on this machine.
  engine::test::TempFolder runtime, home;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // The variable has to be set while the handover starts, as the socket is placed by it. It is
  // cleared again right after, and the second start gets the same folder through its own
  // environment.
  engine::DeepLinkHandover handover =
      engine::start_deep_link_handover({"wobbin", data.path(), "wobbin://auth-callback?"}, engine::HANDOVER_FOCUS);
  ::unsetenv("XDG_RUNTIME_DIR");
  // The first start has to be the one that listens; otherwise the second would have no one to hand
  // the link to.
  ASSERT_EQ(handover.result, engine::DeepLinkHandover::Result::Listening);
  engine::DeepLinkListener* listener = tree.root()->add_child(std::move(handover.listener));
  // Joins the two ends as the running game would: an address from the socket goes into the inbox,
  // from where the menu takes it like any other callback.
  listener->address_received.connect(inbox, [this](std::string address) { inbox->deliver(std::move(address)); });
  ASSERT_NO_FATAL_FAILURE(open_menu());

  const std::string page = open_login_page();
  const std::string token = web_login("ana", "secret");
  // Runs the real game program. It shares the data folder and the runtime folder with this test,
  // which is how it finds the running game, and the dummy drivers spare it a screen and sound. The
  // limit of 30 seconds turns a hang into a failure.
  const test::ChildOutcome second = test::run_child(
      {WOBBIN_GAME_BINARY, login_callback(token, "ana", state_of(page))},
      {"HOME=" + home.path(), "PATH=/usr/bin:/bin", "WOBBIN_DATA_DIR=" + data.path(),
       "XDG_RUNTIME_DIR=" + runtime.path(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
      30.0);
  ASSERT_TRUE(second.finished);
  // Handing the link over and ending is the second start's success, so it has to report no error.
  EXPECT_EQ(second.exit_code, 0);
  ASSERT_TRUE(test::frames_until(tree, [&] { return text("NameValue") == "ana" && settled(); }));
  EXPECT_FALSE(gm->is_guest);
  EXPECT_EQ(gm->access_token, token);
  expect_secrets_kept({token});
}

// The callback has no react=login, unlike login_callback's default. That alone makes it a
// registration: the user name changes while the player stays a guest.
TEST_F(LoginEndToEnd, ARegistrationKeepsTheGuestFlagAndShowsTheRegisteredName) {
  game.add_account("reza", "pw");
  ASSERT_NO_FATAL_FAILURE(open_menu());
  const std::string page = open_login_page();
  const std::string token = web_login("reza", "pw");
  inbox->deliver("wobbin://auth-callback?token=" + uri_encode(token) + "&username=reza&state=" + state_of(page));
  // NameValue keeps the guest's caption here, so the wait has to watch the user name itself.
  ASSERT_TRUE(test::frames_until(tree, [&] { return gm->username == "reza" && settled(); }));
  // Gives the panel a moment to show the name that the game manager already holds.
  tree.advance(0.1);
  EXPECT_TRUE(gm->is_guest);
  EXPECT_EQ(text("NameValue"), kGuestName);
  EXPECT_EQ(text("UserIdValue"), "reza");
  expect_secrets_kept({token});
}

// The token is genuine, so the refusal can come only from the state, which matches no page opened
// in this run.
TEST_F(LoginEndToEnd, ACallbackAtAColdStartIsRefused) {
  game.add_account("ana", "secret");
  const std::string token = web_login("ana", "secret");
  // The game was started by the link itself: no page of this run is waiting.
  inbox->deliver(login_callback(token, "ana", "0123456789abcdef0123456789abcdef"));
  ASSERT_NO_FATAL_FAILURE(open_menu());
  tree.advance(0.5);
  EXPECT_EQ(log.count_containing(kMismatch), 1);
  // The refused callback is taken out of the inbox all the same, so it is not tried again on the
  // next entry.
  EXPECT_FALSE(inbox->holds());
  EXPECT_TRUE(gm->is_guest);
  EXPECT_EQ(text("NameValue"), kGuestName);
}

TEST_F(LoginEndToEnd, ACallbackArrivingOffTheMenuIsHandledBackInTheMenu) {
  game.add_account("ana", "secret");
  ASSERT_NO_FATAL_FAILURE(open_menu());
  const std::string page = open_login_page();
  // Off the menu nobody takes from the inbox, so what is delivered now has to wait there.
  test::open_screen(tree, SceneCache::PATH_ACHIEVEMENTS);
  const std::string token = web_login("ana", "secret");
  // Both callbacks carry the same, valid state, so it is the order of delivery and not the state
  // that decides between them.
  inbox->deliver(login_callback("stale", "old", state_of(page)));
  // The newest wins.
  inbox->deliver(login_callback(token, "ana", state_of(page)));
  tree.advance(1.0);
  // A full second off the menu changes nothing: the callback is still held and the player is still
  // a guest.
  EXPECT_TRUE(inbox->holds());
  EXPECT_TRUE(gm->is_guest);

  // The account switch it starts holds back the entry's own profile sync.
  ASSERT_NO_FATAL_FAILURE(open_menu(false));
  ASSERT_TRUE(test::frames_until(tree, [&] { return text("NameValue") == "ana" && settled(); }));
  EXPECT_FALSE(gm->is_guest);
  // The token of the second callback, which shows that the stale one was replaced and not merely
  // handled first.
  EXPECT_EQ(gm->access_token, token);
  expect_secrets_kept({token});
}

}  // namespace
}  // namespace wobbin
