/*
 * Runs the account's state through its life: start, saved answers, login and register callbacks,
 * logout and restart. Tokens are expected in the credential store, the name, id and device id in
 * save.cfg, and the player's visible name in Global, so many tests check several of these places
 * after one call. A start also moves what older settings files hold: tokens go to the store and
 * sessions to the tracker. The tests therefore write save.cfg and set the store's state before the
 * manager is built. Other tests cover the guard against answers for another user and the choice of
 * the API address.
 */
#include "src/online/game_manager.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/sha256.h"
#include "engine/platform/device_facts.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using Values = std::map<std::string, std::string>;
using nlohmann::json;

// Holds one tree with Global in it and builds the manager on demand. `held` and `store_available`
// are read only inside start(), so a test sets them before that call.
class GameManagerTest : public ::testing::Test {
 protected:
  // Global goes in first, because the manager takes the player's name from it and writes names
  // back to it.
  GameManagerTest() { global = tree.add_singleton(std::make_unique<Global>(), GLOBAL); }

  GameManager* start() {
    auto store = std::make_unique<engine::MemoryCredentialStore>();
    store->values = held;
    store->available = store_available;
    // The raw pointer is taken before the store is moved away; the manager owns the store, so
    // `credentials` is good only as long as that manager lives.
    credentials = store.get();
    return gm = tree.add_singleton(std::make_unique<GameManager>(clock, std::move(store)), GAME_MANAGER);
  }
  // Loads the file anew on each call, so a test sees what was written and not what the manager
  // holds in memory.
  engine::ConfigFile settings() const {
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    return cfg;
  }
  void seed(const std::string& text) const { data.write("save.cfg", text); }

  test::DataFolder data;
  engine::SceneTree tree;
  // The fraction matters: the device id is formed from this time, and the first-start test repeats
  // the value.
  std::shared_ptr<engine::ManualUnixClock> clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.25);
  Global* global = nullptr;
  GameManager* gm = nullptr;
  engine::MemoryCredentialStore* credentials = nullptr;
  Values held;
  bool store_available = true;
};

TEST_F(GameManagerTest, FirstStartWritesOnlyTheDeviceIdAndTakesThePlayerName) {
  start();
  const engine::ConfigFile cfg = settings();
  // Just the device section: a start without an account must not leave an empty auth section
  // behind.
  EXPECT_EQ(cfg.get_sections(), std::vector<std::string>{"device"});
  const std::string id = cfg.get_value("device", "id", "").to_text();
  EXPECT_EQ(id, gm->device_info.device_id);
  EXPECT_EQ(id, GameManager::form_device_id(engine::machine_id(), 1'700'000'000.25));
  EXPECT_EQ(gm->username, "test");
  EXPECT_FALSE(gm->is_logged_in());
  EXPECT_EQ(gm->APP_VERSION, 7);
  EXPECT_EQ(gm->device_info.app_version, 7);
  EXPECT_EQ(gm->device_info.locale, "fa_IR");
  EXPECT_EQ(gm->device_info.country, "IR");
}

TEST(DeviceId, IsThirtyTwoHexDigitsOfTheKeyedMachineIdAndTheTime) {
  const std::string id = GameManager::form_device_id("0123456789abcdef0123456789abcdef", 1'700'000'000.5);
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Never the digest of the raw machine id.
  EXPECT_NE(id, engine::sha256_hex("0123456789abcdef0123456789abcdef_1700000000.500000").substr(0, 32));
  // A quarter of a second later gives another id, so the time is not cut to whole seconds.
  EXPECT_NE(id, GameManager::form_device_id("0123456789abcdef0123456789abcdef", 1'700'000'000.75));
}

TEST_F(GameManagerTest, TheDeviceIdSurvivesClearAuthAndTheNextStart) {
  start();
  const std::string id = gm->device_info.device_id;
  gm->save_auth({{"access_token", "A"}, {"user_id", 3}, {"username", "sara"}, {"is_guest", false}});
  gm->clear_auth();
  EXPECT_FALSE(settings().has_section("auth"));
  EXPECT_EQ(settings().get_value("device", "id", "").to_text(), id);
  EXPECT_TRUE(credentials->values.empty());
  // With the time moved on, an id formed again would differ, so an equal id proves it was read
  // from the file.
  clock->advance(100);
  tree.singleton(GAME_MANAGER)->queue_free();
  tree.step(0.0);
  start();
  EXPECT_EQ(gm->device_info.device_id, id);
}

// The user's fields may stand at the top of an answer or under "user"; both shapes must leave the
// same store and the same file.
TEST_F(GameManagerTest, FlatAndNestedSaveAuthAgree) {
  const nlohmann::json flat = {{"access_token", "A"}, {"refresh_token", "R"}, {"user_id", 5},
                               {"username", "sara"},  {"is_guest", false}};
  const nlohmann::json nested = {{"access_token", "A"},
                                 {"refresh_token", "R"},
                                 {"user", {{"id", 5}, {"username", "sara"}, {"is_guest", false}}}};
  std::vector<std::pair<Values, std::string>> results;
  for (const nlohmann::json& answer : {flat, nested}) {
    // Each shape gets its own folder, tree and store, so the second result owes nothing to the
    // first.
    test::DataFolder fresh;
    engine::SceneTree t;
    t.add_singleton(std::make_unique<Global>(), GLOBAL);
    auto store = std::make_unique<engine::MemoryCredentialStore>();
    auto* held_store = store.get();
    auto* manager = t.add_singleton(std::make_unique<GameManager>(clock, std::move(store)), GAME_MANAGER);
    ASSERT_TRUE(manager->save_auth(answer));
    EXPECT_EQ(manager->user_id, 5);
    EXPECT_EQ(manager->username, "sara");
    EXPECT_FALSE(manager->is_guest);
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    // Only the account's part of the file is compared.
    cfg.erase_section("device");
    results.emplace_back(held_store->values, cfg.to_text());
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0].first, (Values{{"access_token", "A"}, {"refresh_token", "R"}}));
  EXPECT_EQ(results[0].second.find("\"A\""), std::string::npos) << "no token in save.cfg";
}

// The guard needs a registered account with a non-zero id, here 5, and an answer naming another,
// here 7. The refusal covers the whole answer: no field, file or store write may change, not even
// the access token.
TEST_F(GameManagerTest, TheGuardRefusesAnAnswerForAnotherUser) {
  start();
  ASSERT_TRUE(gm->save_auth({{"access_token", "A"}, {"user_id", 5}, {"username", "sara"}, {"is_guest", false}}));
  const std::string before = data.read("save.cfg");
  // The count of writes also catches a write that puts the same values back.
  const int writes = credentials->writes;
  test::LogCapture log;
  EXPECT_FALSE(gm->save_auth({{"access_token", "B"}, {"user", {{"id", 7}, {"username", "mina"}}}}));
  EXPECT_EQ(gm->access_token, "A");
  EXPECT_EQ(gm->user_id, 5);
  EXPECT_EQ(gm->username, "sara");
  EXPECT_EQ(data.read("save.cfg"), before);
  EXPECT_EQ(credentials->writes, writes);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_EQ(log.warnings[0], "save_auth: user_id mismatch! local=5 server=7 — رد شد");
}

TEST_F(GameManagerTest, AGuestOrAHeldIdOfZeroAcceptsAnyId) {
  start();
  // Held as a guest with id 5, so the 7 that follows is accepted although both ids are non-zero.
  ASSERT_TRUE(gm->save_auth({{"user_id", 5}, {"is_guest", true}}));
  EXPECT_TRUE(gm->save_auth({{"user_id", 7}}));
  EXPECT_EQ(gm->user_id, 7);
  gm->clear_auth();
  // Without the guest flag, only the held id of zero is left to let the 9 through.
  gm->is_guest = false;
  EXPECT_TRUE(gm->save_auth({{"user_id", 9}}));
  EXPECT_EQ(gm->user_id, 9);
}

// A renewal's answer must name the account held; other answers keep the plain id guard.
TEST_F(GameManagerTest, ARenewalNamingAnotherUserIsRefusedWhileAnAccountIsHeld) {
  using Kind = GameManager::AuthAnswer;
  // Its id 1 equals the held id in one of the cases below, which is still refused: for a renewal,
  // a matching id does not make the guest's answer the account's.
  const json guest_answer = {{"access_token", "B"}, {"user", {{"id", 1}, {"username", "u1"}, {"is_guest", true}}}};
  // `held_guest` and `held_id` describe who is signed in, under the name "ali", before the answer
  // arrives; `taken` says whether the answer's token replaces "A".
  struct Case {
    const char* name;
    bool held_guest;
    int64_t held_id;
    json answer;
    Kind kind;
    bool taken;
  } cases[] = {
      {"the guest, to an account without id", false, 0, guest_answer, Kind::renewal, false},
      {"another name, to an account without id", false, 0,
       {{"access_token", "B"}, {"user", {{"id", 8}, {"username", "mina"}, {"is_guest", false}}}}, Kind::renewal, false},
      {"its own name, to an account without id", false, 0,
       {{"access_token", "B"}, {"user", {{"id", 8}, {"username", "ali"}, {"is_guest", false}}}}, Kind::renewal, true},
      {"tokens alone", false, 0, {{"access_token", "B"}}, Kind::renewal, true},
      {"the guest, to an account with its id", false, 1, guest_answer, Kind::renewal, false},
      {"not a renewal", false, 0, guest_answer, Kind::other, true},
      {"to a guest", true, 4, guest_answer, Kind::renewal, true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, since an accepted answer changes the token and can change the name,
    // id and guest flag.
    gm->access_token = "A";
    gm->username = "ali";
    gm->is_guest = c.held_guest;
    gm->user_id = c.held_id;
    test::LogCapture log;
    EXPECT_EQ(gm->save_auth(c.answer, c.kind), c.taken);
    EXPECT_EQ(gm->access_token, c.taken ? "B" : "A");
    EXPECT_EQ(log.warnings.size(), c.taken ? 0u : 1u);
  }
}

// A login's account renews with its own refresh token or none: never with the guest's.
TEST_F(GameManagerTest, ALoginKeepsNoRefreshTokenOfTheGuest) {
  start();
  const json guest = {{"access_token", "GA"}, {"refresh_token", "GR"}, {"guest_token", "G"}, {"user_id", 3}};
  ASSERT_TRUE(gm->save_auth(guest));
  // This callback takes the name first and the token second; login_from_deeplink takes them the
  // other way round.
  gm->apply_login_deeplink("sara", "SA");
  EXPECT_EQ(gm->refresh_token, "");
  // The guest's refresh token is gone from the store as well, while the guest token stays so that
  // the device's guest is not lost.
  EXPECT_EQ(credentials->values, (Values{{"access_token", "SA"}, {"guest_token", "G"}}));

  ASSERT_TRUE(gm->save_auth(guest));
  // The saved answer carries no guest flag, so it is set by hand for the second kind of login.
  gm->is_guest = true;
  gm->login_from_deeplink("LA", "leila");
  EXPECT_EQ(gm->refresh_token, "");
  EXPECT_EQ(gm->user_id, 0) << "nor the guest's id";
  EXPECT_EQ(credentials->values.count("refresh_token"), 0u);
  // A refresh token and an id that come with the login itself are kept; only those of the guest
  // are dropped.
  gm->login_from_deeplink("LA2", "leila", "LR", 42);
  EXPECT_EQ(credentials->values.at("refresh_token"), "LR");
  EXPECT_EQ(gm->user_id, 42);
}

TEST_F(GameManagerTest, TheDeviceGuestComesBackAfterALogout) {
  start();
  gm->clear_auth();
  // The logout has emptied the store, so the guest token found there afterwards comes from this
  // call. The token goes to the store, the guest's name to save.cfg and to Global.
  gm->restore_device_guest("G", "u12024");
  EXPECT_EQ(gm->guest_token, "G");
  EXPECT_EQ(gm->guest_username, "u12024");
  EXPECT_EQ(credentials->values, (Values{{"guest_token", "G"}}));
  EXPECT_EQ(settings().get_value("auth", "guest_username", "").to_text(), "u12024");
  EXPECT_EQ(global->player_username, "u12024");
  global->player_username = "kept";
  gm->restore_device_guest("G", "");
  EXPECT_EQ(global->player_username, "kept") << "an empty name leaves the player's";
}

// A key missing from an answer means "unchanged", not "empty": neither the held tokens nor the id
// and name in the file may be blanked.
TEST_F(GameManagerTest, AnAnswerWithOnlyAGuestTokenKeepsEverythingElse) {
  start();
  ASSERT_TRUE(gm->save_auth({{"access_token", "A"}, {"refresh_token", "R"}, {"user_id", 4}, {"username", "u1"}}));
  ASSERT_TRUE(gm->save_auth({{"guest_token", "G"}}));
  EXPECT_EQ(credentials->values, (Values{{"access_token", "A"}, {"guest_token", "G"}, {"refresh_token", "R"}}));
  EXPECT_EQ(gm->user_id, 4);
  EXPECT_EQ(gm->username, "u1");
  EXPECT_EQ(settings().get_value("auth", "user_id", 0).to_int(), 4);
  EXPECT_EQ(settings().get_value("auth", "username", "").to_text(), "u1");
}

TEST_F(GameManagerTest, LegacyTokensMoveToTheStoreAndLeaveTheSettingsFile) {
  seed("[auth]\naccess_token=\"A\"\nrefresh_token=\"R\"\nguest_token=\"G\"\nuser_id=3\nusername=\"sara\"\n"
       "is_guest=false\n");
  start();
  EXPECT_EQ(credentials->values, (Values{{"access_token", "A"}, {"guest_token", "G"}, {"refresh_token", "R"}}));
  const engine::ConfigFile cfg = settings();
  // Only the token keys leave the file; the id and name beside them are no secrets and stay.
  for (const char* key : GameManager::TOKEN_KEYS) EXPECT_FALSE(cfg.has_section_key("auth", key)) << key;
  EXPECT_EQ(cfg.get_value("auth", "user_id", 0).to_int(), 3);
  EXPECT_TRUE(gm->is_logged_in());
  EXPECT_EQ(gm->username, "sara");
  EXPECT_EQ(global->player_username, "sara");
  EXPECT_FALSE(gm->credentials_unavailable());
}

// Unknown is not "no token": the legacy keys stay until a store has confirmed them.
TEST_F(GameManagerTest, AnUnavailableStoreErasesNoLegacyKeyAndIsReportedOnce) {
  seed("[auth]\naccess_token=\"A\"\nguest_token=\"G\"\n");
  store_available = false;
  test::LogCapture log;
  start();
  // A new token does not make the old keys disposable: the store has still not confirmed anything.
  gm->save_auth({{"access_token", "B"}});
  EXPECT_TRUE(gm->credentials_unavailable());
  const engine::ConfigFile cfg = settings();
  EXPECT_TRUE(cfg.has_section_key("auth", "access_token"));
  EXPECT_TRUE(cfg.has_section_key("auth", "guest_token"));
  EXPECT_EQ(log.count_containing("could not be read"), 1);
  // Both the start and the save meet the unavailable store, yet there is one warning in all.
  EXPECT_EQ(log.warnings.size(), 1u) << ::testing::PrintToString(log.warnings);
}

TEST_F(GameManagerTest, AStoreThatRefusesTheLegacyTokensKeepsThemInTheFile) {
  seed("[auth]\naccess_token=\"A\"\n");
  auto store = std::make_unique<engine::MemoryCredentialStore>();
  // This store can be read but takes no writes, so the move fails at its second half. The store is
  // built here because start() has no setting for this.
  store->refuse_writes = true;
  test::LogCapture log;
  gm = tree.add_singleton(std::make_unique<GameManager>(clock, std::move(store)), GAME_MANAGER);
  EXPECT_TRUE(settings().has_section_key("auth", "access_token"));
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("\"A\""), std::string::npos) << line;
}

// Tokens pass through the move at the start, a saved answer and a login while the store refuses
// writes, which is when log lines appear. The shared prefix "secret-" lets one search find any of
// the four.
TEST_F(GameManagerTest, TokensReachNoLogLine) {
  test::LogCapture log;
  seed("[auth]\naccess_token=\"secret-access\"\n");
  auto store = std::make_unique<engine::MemoryCredentialStore>();
  store->refuse_writes = true;
  gm = tree.add_singleton(std::make_unique<GameManager>(clock, std::move(store)), GAME_MANAGER);
  gm->save_auth({{"access_token", "secret-two"}, {"refresh_token", "secret-three"}});
  gm->apply_login_deeplink("sara", "secret-four");
  // Without a single line logged, the loop below would pass without checking anything.
  ASSERT_FALSE(log.lines.empty());
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("secret-"), std::string::npos) << line;
}

TEST_F(GameManagerTest, AStoredNameBecomesThePlayerName) {
  global->player_username = "u5520240101120000";
  // An auth section without a username, so the name falls back to the one in Global.
  seed("[auth]\nuser_id=0\n");
  start();
  EXPECT_EQ(gm->username, "u5520240101120000") << "the default is the player's name";
  gm->clear_auth();
  seed("[auth]\nusername=\"sara\"\n");
  // The stored name is read at a start only, so the old manager is freed, with a step to carry
  // that out, before a new one is added.
  tree.singleton(GAME_MANAGER)->queue_free();
  tree.step(0.0);
  start();
  EXPECT_EQ(global->player_username, "sara");
}

// A guest's name is a lower-case "u" followed by a whole number, which may have a sign. So "u-1"
// and "u+7" count, while "u-" has no digit and "u12345a" has a letter after the number.
TEST(GuestName, LooksLikeAGeneratedOne) {
  struct Case {
    const char* name;
    bool guest;
  } cases[] = {{"u12345", true},     {"u5520240101120000", true}, {"u-1", true}, {"u+7", true},
               {"u12345a", false},   {"u", false},                {"u-", false}, {"x12345", false},
               {"U12345", false},    {"sara", false},             {"", false},   {"u 1", false}};
  for (const Case& c : cases) EXPECT_EQ(GameManager::looks_like_guest_name(c.name), c.guest) << c.name;
}

// A registered name turns the guest into an account: "sara" becomes the name everywhere and in the
// file, and the old "u1" is kept as the guest's name. A generated or empty name changes nothing
// and writes nothing.
TEST_F(GameManagerTest, SyncUsernameFromServerTakesOnlyARegisteredName) {
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {{"u12345", false}, {"u12345a", true}, {"sara", true}, {"", false}};
  for (const Case& c : cases) {
    // Each case needs a guest named "u1" again, because an accepted name ends the guest state.
    test::DataFolder fresh;
    engine::SceneTree t;
    auto* g = t.add_singleton(std::make_unique<Global>(), GLOBAL);
    g->player_username = "u1";
    auto* manager = t.add_singleton(
        std::make_unique<GameManager>(clock, std::make_unique<engine::MemoryCredentialStore>()), GAME_MANAGER);
    manager->sync_username_from_server(c.name);
    EXPECT_EQ(!manager->is_guest, c.taken) << c.name;
    EXPECT_EQ(manager->username, c.taken ? c.name : "u1") << c.name;
    EXPECT_EQ(manager->guest_username, c.taken ? "u1" : "") << c.name;
    EXPECT_EQ(g->player_username, c.taken ? c.name : "u1") << c.name;
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    EXPECT_EQ(cfg.get_value("auth", "username", "").to_text(), c.taken ? c.name : "") << c.name;
  }
  start();
  // Now an account is held, so even a registered name is refused.
  gm->is_guest = false;
  gm->sync_username_from_server("mina");
  EXPECT_NE(gm->username, "mina") << "an account keeps its name";
}

TEST_F(GameManagerTest, LoginAndRegisterCallbacks) {
  // Set before the start, so that the manager takes "u7" and the login below has a guest's name to
  // remember.
  global->player_username = "u7";
  start();
  gm->save_auth({{"guest_token", "G"}, {"access_token", "GA"}, {"user_id", 11}});
  // Raised first so that the login is seen to lower it: data confirmed for the guest says nothing
  // about the new account.
  global->server_data_confirmed = true;
  gm->apply_login_deeplink("sara", "SA");
  EXPECT_EQ(gm->guest_username, "u7");
  // The guest's 11 must not stay, or the id guard would compare the account's answers with it.
  EXPECT_EQ(gm->user_id, 0);
  EXPECT_FALSE(gm->is_guest);
  EXPECT_FALSE(global->server_data_confirmed);
  EXPECT_EQ(global->player_username, "sara");
  EXPECT_EQ(credentials->values.at("access_token"), "SA");
  EXPECT_EQ(credentials->values.at("guest_token"), "G");

  // An empty name makes the whole call void, so its token "X" is not taken either.
  gm->apply_register_deeplink("", "X");
  EXPECT_EQ(gm->access_token, "SA");
  // An empty token is no obstacle: the name is taken, the guest flag and the confirmation are
  // raised again, and the token stays.
  gm->apply_register_deeplink("mina", "");
  EXPECT_EQ(gm->access_token, "SA") << "an empty token keeps the held one";
  EXPECT_TRUE(gm->is_guest);
  EXPECT_TRUE(global->server_data_confirmed);
  EXPECT_EQ(settings().get_value("auth", "username", "").to_text(), "mina");

  // For this callback the token is what must not be empty; without one the name "x" is ignored.
  gm->login_from_deeplink("", "x");
  EXPECT_EQ(gm->username, "mina");
  gm->login_from_deeplink("T", "leila", "R2", 42);
  EXPECT_EQ(gm->user_id, 42);
  EXPECT_EQ(credentials->values.at("refresh_token"), "R2");
  EXPECT_EQ(gm->username, "leila");
  EXPECT_FALSE(gm->is_guest);
}

TEST_F(GameManagerTest, AuthHeadersCarryTheAccessToken) {
  start();
  gm->access_token = "A";
  EXPECT_EQ(gm->auth_headers(), (std::vector<std::string>{"Content-Type: application/json", "Authorization: Bearer A"}));
}

// The token is already in the store at the start, so saving it again with a new name changes only
// the settings.
TEST_F(GameManagerTest, UnchangedTokensCostNoStoreCall) {
  held = {{"access_token", "A"}};
  start();
  const int writes = credentials->writes;
  gm->save_auth({{"access_token", "A"}, {"username", "x"}});
  EXPECT_EQ(credentials->writes, writes);
}

TEST_F(GameManagerTest, ApiBaseIsTheEnvironmentsOverTheBuilds) {
  ::setenv("WOBBIN_API_BASE", "http://127.0.0.1:8080/api/", 1);
  start();
  // The trailing slash of the variable is cut, so a path starting with a slash can be appended
  // without doubling it.
  EXPECT_EQ(gm->API_BASE, "http://127.0.0.1:8080/api");
  ::unsetenv("WOBBIN_API_BASE");
  // With the variable gone, the address set for the build is used.
  EXPECT_EQ(GameManager::api_base(), WOBBIN_API_BASE_DEFAULT);
}

// Plain http would carry the tokens in clear: only to this machine.
TEST_F(GameManagerTest, ApiBaseFromTheEnvironmentIsHttpsOrLoopbackHttp) {
  struct Case {
    const char* value;
    bool taken;
  } cases[] = {
      {"https://games.example.org/api", true},  {"http://127.0.0.1:8099/api", true},
      {"http://localhost:8099/api", true},      {"http://[::1]:8099/api", true},
      {"HTTP://LOCALHOST/api", true},           {"http://example.org/api", false},
      {"http://127.0.0.2/api", false},          {"http://127.0.0.1.example.org/api", false},
      {"ftp://127.0.0.1/api", false},           {"127.0.0.1:8099/api", false},
      {"http://localhost@example.org/api", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("WOBBIN_API_BASE", c.value, 1);
    test::LogCapture log;
    const std::string base = GameManager::api_base(true);
    ::unsetenv("WOBBIN_API_BASE");
    // An accepted value comes back unchanged, its upper-case letters included.
    EXPECT_EQ(base, c.taken ? std::string(c.value) : std::string(WOBBIN_API_BASE_DEFAULT));
    // A refused value is reported in one line that names the variable; an accepted one is silent.
    EXPECT_EQ(log.count_containing("WOBBIN_API_BASE"), c.taken ? 0 : 1);
  }
}

// The section of an earlier version goes to the tracker once, also when it is empty.
TEST_F(GameManagerTest, LegacySessionSection) {
  // `imported` is what the tracker must hold after the start. Pending entries are JSON texts
  // inside the file's array and arrive parsed. A non-zero open_start becomes one more entry marked
  // incomplete, ending at last_alive: 50 and 80 give 50 to 80, and without last_alive the end is
  // the start, 50. An open_start of 0 adds nothing.
  struct Case {
    const char* name;
    const char* section;
    nlohmann::json imported;
  } cases[] = {
      {"empty", "[session]\n", nlohmann::json::array()},
      {"pending only", "[session]\npending=[\"{\\\"start\\\":1,\\\"end\\\":2}\"]\nopen_start=0\n",
       nlohmann::json::array({{{"start", 1}, {"end", 2}}})},
      {"open without last_alive", "[session]\nopen_start=50\n",
       nlohmann::json::array({{{"start", 50}, {"end", 50}, {"incomplete", true}}})},
      {"open with last_alive", "[session]\nopen_start=50\nlast_alive=80\n",
       nlohmann::json::array({{{"start", 50}, {"end", 80}, {"incomplete", true}}})},
  };
  for (const Case& c : cases) {
    test::DataFolder fresh;
    fresh.write("save.cfg", c.section);
    engine::SceneTree t;
    t.add_singleton(std::make_unique<Global>(), GLOBAL);
    auto* manager = t.add_singleton(
        std::make_unique<GameManager>(clock, std::make_unique<engine::MemoryCredentialStore>()), GAME_MANAGER);
    ASSERT_NE(manager->session_tracker, nullptr);
    EXPECT_EQ(manager->pending_sessions(), c.imported) << c.name;
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    // The section is removed even when it held nothing, so the next start finds nothing to import
    // a second time.
    EXPECT_FALSE(cfg.has_section("session")) << c.name;
  }
}

}  // namespace
}  // namespace wobbin
