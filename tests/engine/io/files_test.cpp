#include "engine/io/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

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
  if (::geteuid() != 0) {  // root reads through any rights
    ASSERT_EQ(write_file_atomic(folder.file("locked"), "x"), Error::OK);
    ASSERT_EQ(::chmod(folder.file("locked").c_str(), 0), 0);
    EXPECT_EQ(read_file_result(folder.file("locked")).err, Error::ERR_FILE_CANT_OPEN);
  }
  EXPECT_FALSE(file_exists(folder.path()));
  EXPECT_FALSE(file_exists(folder.file("missing")));
}

TEST(FilesTest, KeepAsideMovesTheFileOverAnOlderBadCopy) {
  test::TempFolder folder;
  const std::string path = folder.file("progress.json");
  EXPECT_FALSE(keep_aside(path));

  ASSERT_EQ(write_file_atomic(path + ".bad", "older"), Error::OK);
  ASSERT_EQ(write_file_atomic(path, "{garbled"), Error::OK);
  EXPECT_EQ(keep_aside(path), path + ".bad");
  EXPECT_FALSE(file_exists(path));
  EXPECT_EQ(read_file(path + ".bad"), "{garbled");
  EXPECT_EQ(folder.entries(), Names{"progress.json.bad"});

  EXPECT_EQ(remove_file(path + ".bad"), Error::OK);
  EXPECT_EQ(remove_file(path + ".bad"), Error::ERR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace engine
