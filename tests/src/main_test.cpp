// The game's program as the desktop starts it a second time: through its desktop entry, with
// the link as its one argument, while the game already runs with the same data folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/temp_folder.h"
#include "engine/platform/deep_link_handover.h"
#include "engine/platform/deep_link_inbox.h"
#include "support/child_process.h"

namespace wobbin {
namespace {

// Every file of a folder with its bytes and its change time, and the folder's own.
struct FolderState {
  std::map<std::string, std::pair<std::string, long long>> files;
  long long folder_mtime = 0;
  // Compares both members, so a file added, removed, altered or rewritten with the same bytes
  // shows as a difference.
  bool operator==(const FolderState&) const = default;
};

// Joins seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. A path that stat
// cannot read gives -1.
long long mtime_ns(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

FolderState folder_state(const engine::test::TempFolder& folder) {
  FolderState s;
  for (const std::string& name : folder.entries()) {
    s.files[name] = {engine::read_file(folder.file(name)).value_or("<unreadable>"), mtime_ns(folder.file(name))};
  }
  // The folder's own time moves when an entry is created or removed, so even a file that came and
  // went again shows.
  s.folder_mtime = mtime_ns(folder.path());
  return s;
}

TEST(GameProgramTest, ASecondStartHandsItsLinkToTheRunningGameAndTouchesNoFile) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> delivered;  // else: the window is raised
  };
  const std::string link =
      "wobbin://auth-callback?token=eyJ0b2tlbiI6IjEyMyJ9%2B%2F%3D&username=%D8%B9%D9%84%DB%8C&react=login"
      "&state=00112233445566778899aabbccddeeff";
  const Case cases[] = {
      {"a login callback", {link}, link},
      {"no argument", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::test::TempFolder runtime, data, home;
    engine::write_file_atomic(data.file("save.cfg"), "[player]\nusername=\"guest_42\"\n");
    engine::write_file_atomic(data.file("achievements.json"), "{}");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // This process plays the running game. It shares its runtime folder and data folder with the
    // child started below.
    engine::DeepLinkHandover game =
        engine::start_deep_link_handover({"wobbin", data.path(), "wobbin://auth-callback?"}, engine::HANDOVER_FOCUS);
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(game.result, engine::DeepLinkHandover::Result::Listening);
    engine::DeepLinkInbox inbox;
    int raises = 0;
    game.listener->address_received.connect([&](std::string a) { inbox.deliver(std::move(a)); });
    game.listener->focus_requested.connect([&] { ++raises; });
    // Taken after the two files are written and the listener is up, so what differs later came
    // from the second start.
    const FolderState before = folder_state(data);

    std::vector<std::string> argv = {WOBBIN_GAME_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The child gets a home folder that starts empty, where a stray write shows at once, and SDL's
    // dummy drivers, which need no screen or sound device.
    const test::ChildOutcome second = test::run_child(
        argv,
        {"HOME=" + home.path(), "PATH=/usr/bin:/bin", "WOBBIN_DATA_DIR=" + data.path(),
         "XDG_RUNTIME_DIR=" + runtime.path(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
        30.0);
    ASSERT_TRUE(second.finished) << "the second start did not end: it played as a game of its own";
    EXPECT_EQ(second.exit_code, 0);

    // The child has ended by now; this one poll lets the listener's signals fill the inbox or the
    // counter before they are checked.
    game.listener->poll(0.0);
    if (c.delivered) {
      // The whole link must arrive with its percent escapes untouched, and must not count as a
      // request to raise the window as well.
      EXPECT_EQ(inbox.take(), c.delivered);
      EXPECT_EQ(raises, 0);
    } else {
      EXPECT_FALSE(inbox.holds());
      EXPECT_EQ(raises, 1);
    }
    EXPECT_TRUE(folder_state(data) == before) << "the second start changed the data folder";
    EXPECT_TRUE(home.entries().empty()) << "the second start wrote in its home folder";
  }
}

}  // namespace
}  // namespace wobbin
