// The account's start on the real Secret Service of a private bus.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "engine/platform/desktop_credential_store.h"
#include "engine/platform/private_keyring.h"
#include "engine/platform/secret_service_store.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

// The manager's store and the store a test reads back with must share this schema name, or the
// read would not find the tokens.
constexpr const char* kSchema = "wobbin-test";

// Puts a GameManager on a real keyring, with the credential files and save.cfg in a folder of the
// test's own. A test arranges files and keyring first and calls start() last, because the legacy
// tokens are dealt with as the manager enters the tree.
class GameManagerKeyringTest : public engine::test::KeyringTest {
 public:
  void SetUp() override {
    KeyringTest::SetUp();
    // A skip or a fatal failure in the base ends only the base's SetUp, so it is asked for again
    // here.
    if (IsSkipped() || HasFatalFailure()) return;
    tree.add_singleton(std::make_unique<Global>(), GLOBAL);
  }
  GameManager* start(int timeout_ms = 3000) {
    auto store = std::make_unique<engine::DesktopCredentialStore>(
        std::make_unique<engine::SecretServiceStore>(kSchema, timeout_ms), data.file("credentials.json"),
        data.file("credentials.keyring"));
    return tree.add_singleton(std::make_unique<GameManager>(nullptr, std::move(store)), GAME_MANAGER);
  }
  // True only while all three legacy tokens are still in save.cfg; losing a single one makes it
  // false.
  bool legacy_keys_left() const {
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    return cfg.has_section_key("auth", "access_token") && cfg.has_section_key("auth", "refresh_token") &&
           cfg.has_section_key("auth", "guest_token");
  }

  // Declared before the tree, so the folder outlives the singletons that use it.
  test::DataFolder data;
  engine::SceneTree tree;
};

constexpr const char* kLegacy = "[auth]\naccess_token=\"A\"\nrefresh_token=\"R\"\nguest_token=\"G\"\nusername=\"sara\"\n";

TEST_F(GameManagerKeyringTest, LegacyTokensMoveIntoTheKeyringAndNoFileHoldsThem) {
  data.write("save.cfg", kLegacy);
  test::LogCapture log;
  GameManager* gm = start();
  EXPECT_FALSE(gm->credentials_unavailable());
  EXPECT_TRUE(log.warnings.empty()) << ::testing::PrintToString(log.warnings);
  // A second store with the same schema reads the keyring itself, so the check does not lean on
  // what the manager remembers.
  EXPECT_EQ(engine::SecretServiceStore(kSchema).load({"access_token", "refresh_token", "guest_token"}).values,
            (std::map<std::string, std::string>{{"access_token", "A"}, {"guest_token", "G"}, {"refresh_token", "R"}}));
  EXPECT_EQ(data.read("save.cfg").find("\"A\""), std::string::npos);
  EXPECT_FALSE(data.exists("credentials.json"));
  EXPECT_TRUE(gm->is_logged_in());
}

// Unknown is not "no token": each way of not knowing answers unavailable, erases no
// legacy key and is reported once.
TEST_F(GameManagerKeyringTest, UnavailableStoresLeaveTheLegacyKeys) {
  // `arrange` breaks the store after save.cfg is written and before the manager starts;
  // `timeout_ms` goes to the Secret Service store.
  struct Case {
    const char* name;
    std::function<void(GameManagerKeyringTest&)> arrange;
    int timeout_ms = 3000;
  };
  const Case cases[] = {
      {"collection locked", [](GameManagerKeyringTest&) { ASSERT_TRUE(engine::test::PrivateKeyring::lock_default_collection()); }},
      // No time-out at all, so nothing waits on the clock.
      {"silent", [](GameManagerKeyringTest&) { keyring_->pause_keyring(); }, 0},
      {"unreadable file",
       [](GameManagerKeyringTest& t) {
         keyring_->stop_keyring();
         // A directory under the file's name exists but cannot be read as a file, which differs
         // from having no file.
         std::filesystem::create_directory(t.data.file("credentials.json"));
       }},
      {"the mark without a keyring",
       [](GameManagerKeyringTest& t) {
         keyring_->stop_keyring();
         t.data.write("credentials.keyring", "x\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case uses the keyring as SetUp left it. Each later one first drops the previous
    // manager, clears both credential files and starts the keyring again. The name is compared as
    // a std::string, since comparing two char pointers would compare addresses.
    if (c.name != std::string("collection locked")) {
      TearDown();
      tree.singleton(GAME_MANAGER)->queue_free();
      tree.step(0.0);
      // remove_all, because the unreadable file case leaves a directory here.
      std::filesystem::remove_all(data.file("credentials.json"));
      std::filesystem::remove(data.file("credentials.keyring"));
      ASSERT_TRUE(keyring_->start_keyring()) << keyring_->error();
    }
    data.write("save.cfg", kLegacy);
    c.arrange(*this);
    test::LogCapture log;
    GameManager* gm = start(c.timeout_ms);
    // A second touch of the store after the failed start: it must neither erase a legacy key nor
    // report again.
    gm->save_auth({{"access_token", "B"}});
    EXPECT_TRUE(gm->credentials_unavailable());
    EXPECT_TRUE(legacy_keys_left());
    // Exactly one line from the manager in all, and the next check shows that this line is the
    // failed read.
    EXPECT_EQ(log.count_containing("[GameManager]"), 1) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.count_containing("could not be read"), 1);
  }
}

}  // namespace
}  // namespace wobbin
