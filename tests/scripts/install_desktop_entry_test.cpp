// scripts/install-desktop-entry, run as scripts/play runs it, under temporary data and
// configuration homes so the machine's own desktop is never touched.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/temp_folder.h"
#include "support/child_process.h"

namespace wobbin {
namespace {

const std::string SCRIPT = std::string(WOBBIN_SOURCE_DIR) + "/scripts/install-desktop-entry";
// The space in the path is deliberate: the Exec check below passes only if the script quotes the
// program.
const std::string GAME = "/opt/Wobbin Game/build/wobbin";

// Looks in the same three folders as env()'s default PATH, not in the runner's own PATH, so a tool
// counts as present only where the script could find it too.
bool on_path(const std::string& program) {
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    if (::access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Every file under a folder, with its bytes and change time.
std::map<std::string, std::pair<std::string, long long>> tree_state(const std::string& root) {
  std::map<std::string, std::pair<std::string, long long>> out;
  std::error_code ec;
  // With the error code, a missing folder gives an empty map instead of an exception.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    // Whole nanoseconds, so 2 s and 5 ns become 2000000005; rewriting a file with the same bytes
    // still shows as a change.
    const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // Folders are kept with empty text but a real change time, which also moves when a file is
    // renamed into them.
    out[e.path().string()] = {e.is_regular_file() ? engine::read_file(e.path().string()).value_or("") : "", mtime};
  }
  return out;
}

class InstallDesktopEntryTest : public ::testing::Test {
 protected:
  // The path is a parameter so that a test can decide which tools the script finds.
  std::vector<std::string> env(const std::string& path = "/usr/local/bin:/usr/bin:/bin") const {
    return {"HOME=" + home_.path(), "PATH=" + path, "XDG_DATA_HOME=" + home_.file("data"),
            "XDG_CONFIG_HOME=" + home_.file("config")};
  }
  // Bash is named by its full path, so the script starts even under a PATH made by the test.
  test::ChildOutcome install(const std::vector<std::string>& vars, const std::string& game = GAME) const {
    return test::run_child({"/bin/bash", SCRIPT, game}, vars, 30.0, home_.file("stderr"));
  }
  std::string entry() const { return engine::read_file(home_.file("data/applications/wobbin.desktop")).value_or(""); }

  // GoogleTest builds a new fixture for each test, so no entry or handler list carries over
  // between tests.
  engine::test::TempFolder home_;
};

TEST_F(InstallDesktopEntryTest, TheEntryDeclaresTheHandlerAndASecondRunChangesNothing) {
  if (!on_path("xdg-mime")) GTEST_SKIP() << "xdg-mime is missing (scripts/setup installs xdg-utils)";
  const test::ChildOutcome first = install(env());
  ASSERT_TRUE(first.finished);
  EXPECT_EQ(first.exit_code, 0);
  const std::string text = entry();
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMimeType=x-scheme-handler/wobbin;\n"), std::string::npos) << text;
  // The quotes keep a path with a space as one program, and %u is the field that the desktop
  // replaces with a single link.
  EXPECT_NE(text.find("\nExec=\"" + GAME + "\" %u\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
  const std::string list = engine::read_file(home_.file("config/mimeapps.list")).value_or("");
  EXPECT_NE(list.find("[Default Applications]\nx-scheme-handler/wobbin=wobbin.desktop"), std::string::npos) << list;

  // Both snapshots are taken after the first run, so they hold its finished result. The second run
  // must leave times as well as bytes alone, which rules out rewriting a file with equal content.
  const auto before = tree_state(home_.path() + "/data");
  const auto config_before = tree_state(home_.path() + "/config");
  const test::ChildOutcome second = install(env());
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(tree_state(home_.path() + "/data"), before);
  EXPECT_EQ(tree_state(home_.path() + "/config"), config_before);
}

// The desktop's own opener, given a link, starts the game with the link as its one argument.
TEST_F(InstallDesktopEntryTest, TheDesktopStartsTheGameWithTheLink) {
  if (!on_path("xdg-mime") || !on_path("xdg-open")) GTEST_SKIP() << "xdg-utils is missing";
  const std::string game = home_.file("game");
  const std::string record = home_.file("argv");
  ASSERT_EQ(engine::write_file_atomic(game, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".part'\n"
                                            "mv '" + record + ".part' '" + record + "'\n"),
            engine::Error::OK);
  ASSERT_EQ(::chmod(game.c_str(), 0700), 0);
  ASSERT_TRUE(install(env(), game).finished);

  // The link carries a space, a semicolon, ampersands, a percent escape and $(id), which a shell
  // would split, run or alter if it were passed on unquoted.
  const std::string link = "wobbin://auth-callback?token=a%2Bb c;$(id)&username=ali&react=login&state=0f";
  std::vector<std::string> vars = env();
  vars.push_back("DISPLAY=:0");  // the plain xdg-open looks for a handler only on a desktop
  const test::ChildOutcome opened = test::run_child({"/usr/bin/env", "xdg-open", link}, vars, 30.0);
  ASSERT_TRUE(opened.finished);
  EXPECT_EQ(opened.exit_code, 0);
  // The opener may return before the game has written its record, so its exit code alone does not
  // show that the game ran.
  ASSERT_TRUE(test::wait_until([&] { return engine::file_exists(record); }, 10.0));
  EXPECT_EQ(engine::read_file(record).value_or(""), "1\n" + link + "\n");
}

// A machine without xdg-utils still plays: a warning, the entry, and success.
TEST_F(InstallDesktopEntryTest, WithoutXdgMimeItWarnsAndSucceeds) {
  const std::string bin = home_.file("bin");
  ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
  // The new PATH holds links to these tools only; xdg-mime is left out, which is what the script
  // must notice.
  for (const char* tool : {"bash", "dirname", "mkdir", "cat", "mv", "rm", "awk"}) {
    for (const char* dir : {"/usr/bin/", "/bin/"}) {
      const std::string target = std::string(dir) + tool;
      if (::access(target.c_str(), X_OK) == 0) {
        ASSERT_EQ(::symlink(target.c_str(), (bin + "/" + tool).c_str()), 0);
        // One link per tool: where both folders hold it, a second symlink of the same name would
        // fail the assertion.
        break;
      }
    }
  }
  const test::ChildOutcome run = install(env(bin));
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(entry().find("MimeType=x-scheme-handler/wobbin;"), std::string::npos);
  EXPECT_NE(engine::read_file(home_.file("stderr")).value_or("").find("xdg-mime is missing"), std::string::npos);
}

}  // namespace
}  // namespace wobbin
