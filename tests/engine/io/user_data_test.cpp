/*
 * Checks where UserData puts its folder and how it makes it. The fixture saves three environment
 * variables, names the application through configure(), and lets each test point the variables
 * into a temporary folder. The tests then compare locate(), which creates nothing, with dir(),
 * which creates the folder, and look at the resulting rights and log lines.
 */
#include "engine/io/user_data.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "temp_folder.h"

namespace engine {
namespace {

// Keeps the permission bits along with setuid, setgid and sticky, and gives 0 when stat fails, so
// a missing path cannot match 0700 or 0755.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Points the environment at a fresh folder and puts every variable back afterwards.
class UserDataTest : public ::testing::Test {
 protected:
  static constexpr const char* kVars[] = {"WOBBIN_DATA_DIR", "XDG_DATA_HOME", "HOME"};

  void SetUp() override {
    for (const char* name : kVars) {
      const char* v = ::getenv(name);
      // The value is copied because a later setenv or unsetenv may invalidate what getenv
      // returned; nullopt keeps "unset" apart from "empty". Entries follow the order of kVars,
      // which TearDown relies on to pair them by index.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

  static void set(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }

  test::TempFolder folder_;
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(UserDataTest, PicksTheFolderInOrderAndMakesItOwnerOnly) {
  const std::string root = folder_.path();
  struct Case {
    const char* label;
    std::optional<std::string> data_dir, xdg, home;
    std::string expected;
  };
  // Each row expects a different folder, because it must not exist before dir() is called; hence
  // xdg2 and home2 in the later rows.
  const Case cases[] = {
      {"own variable first", root + "/own/deep/", root + "/xdg", root + "/home", root + "/own/deep"},
      {"empty own variable is unset", "", root + "/xdg", root + "/home", root + "/xdg/wobbin"},
      {"xdg when own is unset", std::nullopt, root + "/xdg2/", root + "/home", root + "/xdg2/wobbin"},
      {"relative xdg is ignored", std::nullopt, "rel/xdg", root + "/home", root + "/home/.local/share/wobbin"},
      {"home last", std::nullopt, std::nullopt, root + "/home2", root + "/home2/.local/share/wobbin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    set("WOBBIN_DATA_DIR", c.data_dir ? c.data_dir->c_str() : nullptr);
    set("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
    set("HOME", c.home ? c.home->c_str() : nullptr);
    // Naming the folder makes nothing: a second start of the game only looks.
    EXPECT_EQ(UserData::locate(), c.expected);
    EXPECT_FALSE(is_folder(c.expected));
    EXPECT_EQ(UserData::dir(), c.expected);
    EXPECT_TRUE(is_folder(c.expected));
    EXPECT_EQ(mode_of(c.expected), 0700u);
    EXPECT_EQ(UserData::path("settings.cfg"), c.expected + "/settings.cfg");
  }
}

TEST_F(UserDataTest, KeepsTheRightsOfAFolderThatExists) {
  const std::string dir = folder_.file("shared");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  // The umask can strip bits from the mode given to mkdir, so chmod sets exactly 0755.
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  set("WOBBIN_DATA_DIR", dir.c_str());
  EXPECT_EQ(UserData::dir(), dir);
  EXPECT_EQ(mode_of(dir), 0755u);
}

TEST_F(UserDataTest, WarnsOnceWhenTheFolderCannotBeMade) {
  // A regular file takes the parent's place, so creating a folder below it fails even for root.
  ASSERT_EQ(write_file_atomic(folder_.file("a_file"), "x"), Error::OK);
  const std::string dir = folder_.file("a_file/data");
  set("WOBBIN_DATA_DIR", dir.c_str());
  std::vector<std::string> lines;
  log::Sink old = log::set_sink([&](log::Level, const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(UserData::dir(), dir);
  EXPECT_EQ(UserData::dir(), dir);
  // The sink refers to the local lines vector, so the old one goes back before an ASSERT can leave
  // the test.
  log::set_sink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("[UserData]")) << lines[0];
  EXPECT_NE(lines[0].find("WOBBIN_DATA_DIR"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace engine
