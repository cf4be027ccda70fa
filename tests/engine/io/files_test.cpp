#include "engine/io/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "unprivileged.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(FilesTest, AtomicWriteReplacesWholeContentAndLeavesNoTemporary) {
  test::TempFolder folder;
  const std::string path = folder.file("save.cfg");
  const std::string binary("a\0b\xff\n", 5);
  // Longer, then shorter, then empty: no tail of an older content may remain.
  for (const std::string& content : {std::string(100000, 'x'), binary, std::string()}) {
    ASSERT_EQ(write_file_atomic(path, content), Error::OK);
    EXPECT_EQ(read_file(path), content);
    EXPECT_EQ(folder.entries(), Names{"save.cfg"});
    EXPECT_EQ(mode_of(path), 0600u);
  }
}

TEST(FilesTest, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
  test::TempFolder folder;
  EXPECT_EQ(write_file_atomic(folder.file("no/such/folder.cfg"), "x"), Error::ERR_FILE_CANT_WRITE);

  // The rename cannot put a file over a folder; the temporary must go.
  ASSERT_EQ(::mkdir(folder.file("taken").c_str(), 0700), 0);
  EXPECT_EQ(write_file_atomic(folder.file("taken"), "x"), Error::ERR_FILE_CANT_WRITE);
  EXPECT_EQ(folder.entries(), Names{"taken"});
}

TEST(FilesTest, ConcurrentAtomicWritesEachLandWhole) {
  test::TempFolder folder;
  const std::string path = folder.file("shared.json");
  std::vector<std::thread> writers;
  for (char c : {'a', 'b', 'c', 'd'}) {
    writers.emplace_back([&path, c] {
      for (int i = 0; i < 50; ++i) EXPECT_EQ(write_file_atomic(path, std::string(4096, c)), Error::OK);
    });
  }
  for (std::thread& t : writers) t.join();
  std::optional<std::string> last = read_file(path);
  ASSERT_TRUE(last);
  ASSERT_EQ(last->size(), 4096u);
  EXPECT_EQ(*last, std::string(4096, last->front()));
  EXPECT_EQ(folder.entries(), Names{"shared.json"});
}

TEST(FilesTest, ReadTellsMissingFromUnreadable) {
  test::TempFolder folder;
  EXPECT_EQ(read_file_result(folder.file("missing")).err, Error::ERR_FILE_NOT_FOUND);
  EXPECT_EQ(read_file_result(folder.file("missing/below")).err, Error::ERR_FILE_NOT_FOUND);
  EXPECT_EQ(read_file_result(folder.path()).err, Error::ERR_FILE_CANT_OPEN);
  EXPECT_FALSE(read_file(folder.path()));
  // Closed by its rights: not damaged, and told apart from damage.
  ASSERT_EQ(write_file_atomic(folder.file("locked"), "x"), Error::OK);
  ASSERT_EQ(::chmod(folder.file("locked").c_str(), 0), 0);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const std::string locked = folder.file("locked");
  EXPECT_EQ(test::run_unprivileged([&] { return read_file_result(locked).err == Error::ERR_FILE_NO_PERMISSION ? 0 : 1; }),
            0);
  EXPECT_FALSE(file_exists(folder.path()));
  EXPECT_FALSE(file_exists(folder.file("missing")));
}

TEST(FilesTest, KeepAsideNumbersItsCopiesAndNeverReplacesOne) {
  test::TempFolder folder;
  const std::string path = folder.file("progress.json");
  EXPECT_FALSE(keep_aside(path));

  // The first copy keeps the plain name; each later one takes the next free number.
  for (const char* damaged : {"{first", "{second", "{third"}) {
    ASSERT_EQ(write_file_atomic(path, damaged), Error::OK);
    ASSERT_TRUE(keep_aside(path)) << damaged;
    EXPECT_FALSE(file_exists(path));
  }
  EXPECT_EQ(read_file(path + ".bad"), "{first");
  EXPECT_EQ(read_file(path + ".bad.1"), "{second");
  EXPECT_EQ(read_file(path + ".bad.2"), "{third");

  // A gap left by a removed copy is used again; the copies after it stay.
  ASSERT_EQ(remove_file(path + ".bad.1"), Error::OK);
  ASSERT_EQ(write_file_atomic(path, "{fourth"), Error::OK);
  EXPECT_EQ(keep_aside(path), path + ".bad.1");
  EXPECT_EQ(read_file(path + ".bad.2"), "{third");
  EXPECT_EQ(folder.entries(), (Names{"progress.json.bad", "progress.json.bad.1", "progress.json.bad.2"}));

  EXPECT_EQ(remove_file(path + ".bad"), Error::OK);
  EXPECT_EQ(remove_file(path + ".bad"), Error::ERR_FILE_NOT_FOUND);
}

TEST(FilesTest, AKeptCopyTakesTheNextFreeNameAndLeavesTheFileInPlace) {
  test::TempFolder folder;
  const std::string path = folder.file("achievements.save");
  ASSERT_EQ(write_file_atomic(path, "{now}"), Error::OK);
  ASSERT_EQ(write_file_atomic(path + ".bad", "{earlier}"), Error::OK);

  EXPECT_EQ(copy_aside(path, "{as read}"), path + ".bad.1");
  EXPECT_EQ(copy_aside(path, "{again}"), path + ".bad.2");
  EXPECT_EQ(read_file(path), "{now}");
  EXPECT_EQ(read_file(path + ".bad"), "{earlier}");
  EXPECT_EQ(read_file(path + ".bad.1"), "{as read}");
  EXPECT_EQ(read_file(path + ".bad.2"), "{again}");
  // No temporary is left beside them.
  EXPECT_EQ(folder.entries(), (Names{"achievements.save", "achievements.save.bad", "achievements.save.bad.1",
                                     "achievements.save.bad.2"}));
}

TEST(FilesTest, AClosedGateFailsWritesAndLeavesEveryFileAsItWas) {
  test::TempFolder folder;
  const std::string path = folder.file("save.cfg");
  ASSERT_EQ(write_file_atomic(path, "old"), Error::OK);
  std::vector<std::string> asked;
  set_write_gate([&](const std::string& p) {
    asked.push_back(p);
    return false;
  });
  EXPECT_EQ(write_file_atomic(path, "new"), Error::ERR_FILE_CANT_WRITE);
  EXPECT_FALSE(copy_aside(path, "old"));
  set_write_gate(nullptr);
  EXPECT_EQ(asked, (Names{path, path}));
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(folder.entries(), Names{"save.cfg"});
  EXPECT_EQ(write_file_atomic(path, "new"), Error::OK);
  EXPECT_EQ(read_file(path), "new");
}

// A copy takes the same row of names as a moved file, and the file stays where it is.
TEST(FilesTest, CopyAsideSharesTheNumberingAndLeavesTheFile) {
  test::TempFolder folder;
  const std::string path = folder.file("save.cfg");
  ASSERT_EQ(write_file_atomic(path, "[a]\nx=\n"), Error::OK);
  EXPECT_EQ(copy_aside(path, "[a]\nx=\n"), path + ".bad");
  EXPECT_EQ(read_file(path), "[a]\nx=\n");
  EXPECT_EQ(mode_of(path + ".bad"), 0600u);
  EXPECT_EQ(keep_aside(path), path + ".bad.1");
  // The bytes given are what is copied, whether or not the file is still there.
  EXPECT_EQ(copy_aside(path, "[b]\ny=\n"), path + ".bad.2");
  EXPECT_EQ(read_file(path + ".bad"), "[a]\nx=\n");
  EXPECT_EQ(read_file(path + ".bad.1"), "[a]\nx=\n");
  EXPECT_EQ(read_file(path + ".bad.2"), "[b]\ny=\n");
  EXPECT_EQ(folder.entries(), (Names{"save.cfg.bad", "save.cfg.bad.1", "save.cfg.bad.2"}));
  // Nowhere to write: no copy, and nothing left behind.
  EXPECT_FALSE(copy_aside(folder.file("missing/save.cfg"), "x"));
  EXPECT_EQ(folder.entries(), (Names{"save.cfg.bad", "save.cfg.bad.1", "save.cfg.bad.2"}));
}

TEST(FilesTest, OnlyRegularFilesAreReadAndOnlyUpToTheCap) {
  test::TempFolder folder;
  ASSERT_EQ(write_file_atomic(folder.file("real.cfg"), "0123456789"), Error::OK);
  ASSERT_EQ(::symlink(folder.file("real.cfg").c_str(), folder.file("link.cfg").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/zero", folder.file("zero.cfg").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", folder.file("null.cfg").c_str()), 0);
  struct Case {
    const char* name;
    size_t cap;
    Error err;
  };
  const Case cases[] = {
      {"real.cfg", MAX_READ_BYTES, Error::OK}, {"link.cfg", MAX_READ_BYTES, Error::OK},  // a link to a file is fine
      {"real.cfg", 10, Error::OK},             {"real.cfg", 9, Error::ERR_FILE_CANT_OPEN},
      {"zero.cfg", 1 << 20, Error::ERR_FILE_CANT_OPEN},  // endless
      {"null.cfg", MAX_READ_BYTES, Error::ERR_FILE_CANT_OPEN},
  };
  for (const Case& c : cases) {
    ReadResult r = read_file_result(folder.file(c.name), c.cap);
    EXPECT_EQ(r.err, c.err) << c.name << " cap " << c.cap;
    EXPECT_EQ(r.bytes, c.err == Error::OK ? "0123456789" : "") << c.name;
  }
}

TEST(FilesTest, APipeIsRefusedWithoutWaitingForAWriter) {
  test::TempFolder folder;
  const std::string pipe = folder.file("save.cfg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return read_file_result(pipe).err; });
  if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let a blocked open through, so the test ends either way.
    int fd = ::open(pipe.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
    ADD_FAILURE() << "reading a pipe waited for a writer";
  }
  EXPECT_EQ(read.get(), Error::ERR_FILE_CANT_OPEN);
}

TEST(FilesTest, StaleTemporariesGoAndEverythingElseStays) {
  test::TempFolder folder;
  // A pid that is surely gone: a child that has exited and been reaped.
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string d = std::to_string(dead);
  const std::string self = std::to_string(::getpid());

  const Names stale = {"save.cfg.tmp." + d + ".0", "progress.json.tmp." + d + ".17",
                       "save.cfg.tmp." + self + ".3"};  // our pid from an earlier life
  const Names kept = {"save.cfg", "save.cfg.bad", "notes.tmp.txt", "save.cfg.tmp." + d,
                      "save.cfg.tmp.x" + d + ".0", ".tmp." + d + ".0",
                      "save.cfg.tmp.1.0"};  // pid 1 is running: maybe a writer
  for (const std::string& name : stale) ASSERT_EQ(write_file_atomic(folder.file(name), "x"), Error::OK);
  for (const std::string& name : kept) ASSERT_EQ(write_file_atomic(folder.file(name), "x"), Error::OK);
  // Only regular files, and only in the folder itself.
  const std::string sub = "sub.tmp." + d + ".1";
  ASSERT_EQ(::mkdir(folder.file(sub).c_str(), 0700), 0);
  ASSERT_EQ(write_file_atomic(folder.file(sub + "/save.cfg.tmp." + d + ".2"), "x"), Error::OK);
  ASSERT_EQ(::symlink(folder.file("save.cfg").c_str(), folder.file("link.tmp." + d + ".4").c_str()), 0);

  EXPECT_EQ(remove_stale_temporaries(folder.path()), 3);
  Names expected = kept;
  expected.push_back(sub);
  expected.push_back("link.tmp." + d + ".4");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.entries(), expected);
  EXPECT_TRUE(file_exists(folder.file(sub + "/save.cfg.tmp." + d + ".2")));
  EXPECT_EQ(remove_stale_temporaries(folder.file("missing")), 0);
}

TEST(FilesTest, AppendAddsAtTheEndAndCreatesAnOwnerOnlyFile) {
  test::TempFolder folder;
  const std::string path = folder.file("queue.jsonl");
  ASSERT_EQ(append_file(path, "a\n"), Error::OK);
  EXPECT_EQ(mode_of(path), 0600u);
  ASSERT_EQ(append_file(path, "b\n"), Error::OK);
  ASSERT_EQ(append_file(path, ""), Error::OK);
  EXPECT_EQ(read_file(path), "a\nb\n");
  EXPECT_EQ(folder.entries(), Names{"queue.jsonl"});
}

TEST(FilesTest, AFailedAppendLeavesEveryFileAsItWas) {
  test::TempFolder folder;
  const std::string path = folder.file("queue.jsonl");
  ASSERT_EQ(write_file_atomic(path, "old\n"), Error::OK);
  Names asked;
  set_write_gate([&](const std::string& p) {
    asked.push_back(p);
    return false;
  });
  EXPECT_EQ(append_file(path, "new\n"), Error::ERR_FILE_CANT_WRITE);
  set_write_gate(nullptr);
  EXPECT_EQ(asked, Names{path});
  EXPECT_EQ(read_file(path), "old\n");

  // Nothing that is not a regular file is written to, and a pipe without a reader does
  // not hold the call.
  ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe", "missing/queue.jsonl"})
    EXPECT_EQ(append_file(folder.file(name), "x"), Error::ERR_FILE_CANT_WRITE) << name;
  EXPECT_EQ(folder.entries(), (Names{"folder", "pipe", "queue.jsonl"}));
}

// A disk that fills mid-write (here a file size limit) must not leave half a line that
// the next append would glue onto: the file goes back to its old length.
TEST(FilesTest, AnAppendCutShortIsTakenBack) {
  test::TempFolder folder;
  const std::string path = folder.file("queue.jsonl");
  ASSERT_EQ(write_file_atomic(path, "old\n"), Error::OK);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{7, 7};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    if (append_file(path, "abcdefgh\n") != Error::ERR_FILE_CANT_WRITE) ::_exit(1);
    if (read_file(path) != "old\n") ::_exit(2);
    if (append_file(path, "ab\n") != Error::OK) ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(path), "old\nab\n");
}

}  // namespace
}  // namespace engine
