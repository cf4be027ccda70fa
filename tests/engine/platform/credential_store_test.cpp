#include "engine/platform/credential_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "engine/io/unprivileged.h"
#include "engine/io/temp_folder.h"
#include "engine/platform/desktop_credential_store.h"

namespace engine {
namespace {

const std::vector<std::string> kNames = {"guest_token", "access_token", "refresh_token"};

mode_t rights(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(FileCredentialStore, StoresReadsReplacesAndErasesWithOwnerOnlyRights) {
  test::TempFolder dir;
  const std::string path = dir.file("credentials.json");
  {
    FileCredentialStore store(path);
    EXPECT_TRUE(store.load(kNames).values.empty());
    ASSERT_TRUE(store.store("access_token", "A1"));
    ASSERT_TRUE(store.store("guest_token", "G1"));
    ASSERT_TRUE(store.store("access_token", "A2"));
  }
  EXPECT_EQ(rights(path), 0600u);
  FileCredentialStore again(path);
  const CredentialLoad loaded = again.load(kNames);
  EXPECT_TRUE(loaded.available);
  EXPECT_EQ(loaded.values, (std::map<std::string, std::string>{{"access_token", "A2"}, {"guest_token", "G1"}}));
  ASSERT_TRUE(again.erase("access_token"));
  ASSERT_TRUE(again.erase("refresh_token"));  // held none: nothing to do
  EXPECT_EQ(FileCredentialStore(path).load(kNames).values, (std::map<std::string, std::string>{{"guest_token", "G1"}}));
  ASSERT_TRUE(again.erase("guest_token"));
  EXPECT_FALSE(file_exists(path)) << "an empty store leaves no file";
}

// A damaged file goes aside, owner-only, before the rebuild writes over its name.
TEST(FileCredentialStore, DamagedFileIsKeptAsideBeforeTheRebuild) {
  for (const char* text : {"{\"access_token\": \"cut sh", "[1, 2]", "{\"access_token\": 5}"}) {
    test::TempFolder dir;
    const std::string path = dir.file("credentials.json");
    ASSERT_EQ(write_file_atomic(path, text), Error::OK);
    ::chmod(path.c_str(), 0644);
    FileCredentialStore store(path);
    const CredentialLoad loaded = store.load(kNames);
    EXPECT_TRUE(loaded.available) << text;
    EXPECT_TRUE(loaded.values.empty()) << text;
    EXPECT_EQ(loaded.kept_aside, path + ".bad") << text;
    EXPECT_EQ(read_file(path + ".bad").value_or(""), text);
    EXPECT_EQ(rights(path + ".bad"), 0600u) << text;
    ASSERT_TRUE(store.store("guest_token", "G"));
    EXPECT_EQ(read_file(path + ".bad").value_or(""), text);
  }
}

// A file our rights keep closed is unknown, not empty: it is never written over.
TEST(FileCredentialStore, UnreadableFileIsUnavailableAndKept) {
  test::TempFolder dir;
  ::chmod(dir.path().c_str(), 0777);
  const std::string path = dir.file("credentials.json");
  ASSERT_EQ(write_file_atomic(path, "{\"access_token\": \"A\"}"), Error::OK);
  ::chmod(path.c_str(), 0200);
  ::chown(path.c_str(), 0, 0);
  const int failed_step = test::run_unprivileged([&] {
    FileCredentialStore store(path);
    const CredentialLoad loaded = store.load(kNames);
    if (loaded.available) return 1;
    if (!loaded.values.empty()) return 2;
    if (store.store("access_token", "B")) return 3;
    if (store.erase("access_token")) return 4;
    return 0;
  });
  EXPECT_EQ(failed_step, 0);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(read_file(path).value_or(""), "{\"access_token\": \"A\"}");
}

// The desktop's choice over a stand-in keyring, on the real file and mark.
class DesktopStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<DesktopCredentialStore> make() {
    auto fake = std::make_unique<MemoryCredentialStore>();
    keyring = fake.get();
    keyring->present = keyring_present;
    keyring->available = keyring_available;
    keyring->values = keyring_values;
    keyring->refuse_writes = keyring_refuses;
    return std::make_unique<DesktopCredentialStore>(std::move(fake), file(), mark());
  }
  std::string file() const { return dir.file("credentials.json"); }
  std::string mark() const { return dir.file("credentials.keyring"); }

  test::TempFolder dir;
  MemoryCredentialStore* keyring = nullptr;
  bool keyring_present = true;
  bool keyring_available = true;
  bool keyring_refuses = false;
  std::map<std::string, std::string> keyring_values;
};

TEST_F(DesktopStoreTest, WithoutAKeyringTheFileIsTheStore) {
  keyring_present = false;
  auto store = make();
  EXPECT_TRUE(store->load(kNames).available);
  EXPECT_FALSE(store->encrypted_at_rest());
  EXPECT_NE(store->description().find(file()), std::string::npos);
  ASSERT_TRUE(store->store("access_token", "A"));
  EXPECT_NE(read_file(file()).value_or("").find("\"A\""), std::string::npos);
  EXPECT_FALSE(file_exists(mark()));
}

TEST_F(DesktopStoreTest, KeyringStoresMarkTheDataFolderAndTheLastEraseRemovesTheMark) {
  auto store = make();
  EXPECT_TRUE(store->load(kNames).available);
  EXPECT_TRUE(store->encrypted_at_rest());
  ASSERT_TRUE(store->store("access_token", "A"));
  EXPECT_EQ(keyring->values.at("access_token"), "A");
  EXPECT_TRUE(file_exists(mark()));
  EXPECT_FALSE(file_exists(file()));
  EXPECT_EQ(read_file(mark()).value_or("").find("A\n"), std::string::npos);
  ASSERT_TRUE(store->erase("access_token"));
  EXPECT_FALSE(file_exists(mark()));
}

// Tokens kept in the file while there was no keyring move into it once it answers; the
// file goes only when the keyring confirmed every one.
TEST_F(DesktopStoreTest, FileTokensMoveToTheKeyringThenTheFileGoes) {
  ASSERT_EQ(write_file_atomic(file(), R"({"access_token":"A","guest_token":"G"})"), Error::OK);
  keyring_values = {{"access_token", "old"}};
  auto store = make();
  const CredentialLoad loaded = store->load(kNames);
  EXPECT_EQ(loaded.values, (std::map<std::string, std::string>{{"access_token", "A"}, {"guest_token", "G"}}));
  EXPECT_EQ(keyring->values, loaded.values);
  EXPECT_FALSE(file_exists(file()));
  EXPECT_TRUE(file_exists(mark()));
}

TEST_F(DesktopStoreTest, AKeyringThatRefusesTheMoveLeavesTheFileInCharge) {
  ASSERT_EQ(write_file_atomic(file(), R"({"access_token":"A"})"), Error::OK);
  keyring_refuses = true;
  auto store = make();
  EXPECT_EQ(store->load(kNames).values.at("access_token"), "A");
  EXPECT_TRUE(file_exists(file()));
  ASSERT_TRUE(store->store("access_token", "B"));
  EXPECT_NE(read_file(file()).value_or("").find("\"B\""), std::string::npos);
}

// Unknown is not empty: a locked keyring, or the mark with no keyring, answers
// unavailable and refuses writes (the file is not taken in the keyring's place).
TEST_F(DesktopStoreTest, LockedKeyringOrMarkWithoutKeyringIsUnavailable) {
  struct Case {
    const char* name;
    bool present, available, mark;
  };
  for (const Case& c : {Case{"locked", true, false, false}, Case{"mark without keyring", false, true, true}}) {
    test::TempFolder fresh;
    keyring_present = c.present;
    keyring_available = c.available;
    auto fake = std::make_unique<MemoryCredentialStore>();
    fake->present = c.present;
    fake->available = c.available;
    if (c.mark) {
      ASSERT_EQ(write_file_atomic(fresh.file("credentials.keyring"), "x\n"), Error::OK);
    }
    DesktopCredentialStore store(std::move(fake), fresh.file("credentials.json"), fresh.file("credentials.keyring"));
    EXPECT_FALSE(store.load(kNames).available) << c.name;
    EXPECT_FALSE(store.store("access_token", "A")) << c.name;
    EXPECT_FALSE(file_exists(fresh.file("credentials.json"))) << c.name;
  }
}

}  // namespace
}  // namespace engine
