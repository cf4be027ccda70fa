/*
 * Runs the keyring-backed credential store against a real, private keyring daemon, alone and
 * wrapped in the desktop store that also uses files. The cases turn on two flags of a load:
 * whether a keyring is present at all, and whether its answer can be relied on. Values are mostly
 * read back through a newly built store, so they must come from the daemon and not from the object
 * that wrote them.
 */
#include "engine/platform/secret_service_store.h"

#include <memory>

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "engine/io/files.h"
#include "engine/io/temp_folder.h"
#include "engine/platform/desktop_credential_store.h"
#include "engine/platform/private_keyring.h"

namespace engine {
namespace {

const std::vector<std::string> kNames = {"guest_token", "access_token", "refresh_token"};
constexpr const char* kSchema = "wobbin-test";

// Every case on a fresh daemon: once locked, a keyring opens again only through a prompt.
class SecretServiceStoreTest : public test::KeyringTest {
 protected:
  // Each call builds a new store over the same two paths, so one call sees what an earlier one did
  // only through the files and the keyring.
  std::unique_ptr<DesktopCredentialStore> desktop(int timeout_ms = 3000) const {
    return std::make_unique<DesktopCredentialStore>(std::make_unique<SecretServiceStore>(kSchema, timeout_ms),
                                                    dir.file("credentials.json"), dir.file("credentials.keyring"));
  }

  test::TempFolder dir;
};

TEST_F(SecretServiceStoreTest, StoresReadsReplacesAndErases) {
  SecretServiceStore store(kSchema);
  const CredentialLoad empty = store.load(kNames);
  EXPECT_TRUE(empty.present);
  EXPECT_TRUE(empty.available);
  EXPECT_TRUE(empty.values.empty());
  ASSERT_TRUE(store.store("access_token", "A1"));
  ASSERT_TRUE(store.store("guest_token", "G1"));
  ASSERT_TRUE(store.store("access_token", "A2"));
  // The second write of access_token replaced the first, and refresh_token, never stored, is left
  // out of the map instead of appearing as an empty value.
  EXPECT_EQ(SecretServiceStore(kSchema).load(kNames).values,
            (std::map<std::string, std::string>{{"access_token", "A2"}, {"guest_token", "G1"}}));
  ASSERT_TRUE(store.erase("access_token"));
  // Erasing a name that was never stored still counts as success.
  ASSERT_TRUE(store.erase("refresh_token"));
  EXPECT_EQ(SecretServiceStore(kSchema).load(kNames).values,
            (std::map<std::string, std::string>{{"guest_token", "G1"}}));
}

TEST_F(SecretServiceStoreTest, FileTokensMoveToTheKeyringThenTheFileGoes) {
  ASSERT_EQ(write_file_atomic(dir.file("credentials.json"), R"({"access_token":"A","refresh_token":"R"})"), Error::OK);
  auto store = desktop();
  const CredentialLoad loaded = store->load(kNames);
  EXPECT_TRUE(loaded.available);
  EXPECT_TRUE(store->encrypted_at_rest());
  EXPECT_EQ(loaded.values, (std::map<std::string, std::string>{{"access_token", "A"}, {"refresh_token", "R"}}));
  // The plain file is gone once its tokens are in the keyring, and the .keyring mark stays behind
  // to record that they moved.
  EXPECT_FALSE(file_exists(dir.file("credentials.json")));
  EXPECT_TRUE(file_exists(dir.file("credentials.keyring")));
  EXPECT_EQ(SecretServiceStore(kSchema).load(kNames).values, loaded.values);
}

// libsecret answers a lookup in a locked collection with nothing and no error.
TEST_F(SecretServiceStoreTest, LockedCollectionIsUnavailableNotEmpty) {
  // The token has to be written before the lock, since a locked collection refuses writes, as the
  // last check shows.
  ASSERT_TRUE(SecretServiceStore(kSchema).store("access_token", "A"));
  ASSERT_TRUE(test::PrivateKeyring::lock_default_collection());
  SecretServiceStore store(kSchema);
  const CredentialLoad loaded = store.load(kNames);
  EXPECT_TRUE(loaded.present);
  EXPECT_FALSE(loaded.available);
  EXPECT_FALSE(store.store("access_token", "B"));
}

// A keyring that does not answer within the time-out; the time-out here is none at all,
// so the test never waits on the clock.
TEST_F(SecretServiceStoreTest, SilentKeyringIsUnavailable) {
  // The daemon is stopped by a signal, not ended, so it keeps its name on the bus: present stays
  // true while no answer comes. TearDown's SIGKILL ends a stopped process too.
  keyring_->pause_keyring();
  const CredentialLoad loaded = SecretServiceStore(kSchema, 0).load(kNames);
  EXPECT_TRUE(loaded.present);
  EXPECT_FALSE(loaded.available);
}

TEST_F(SecretServiceStoreTest, KeyringGoneIsAbsentAndTheMarkMakesItUnavailable) {
  keyring_->stop_keyring();
  EXPECT_FALSE(SecretServiceStore(kSchema).load(kNames).present);
  EXPECT_TRUE(desktop()->load(kNames).available) << "no mark: the file takes over";
  // With the mark in place, falling back to the file would pass off tokens held in the missing
  // keyring as simply not there, so the load reports unavailable.
  ASSERT_EQ(write_file_atomic(dir.file("credentials.keyring"), "x\n"), Error::OK);
  EXPECT_FALSE(desktop()->load(kNames).available);
}

}  // namespace
}  // namespace engine
