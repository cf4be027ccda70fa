#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/files.h"
#include "engine/io/user_data.h"

namespace wobbin::test {

// Console lines printed while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = engine::log::set_sink([this](engine::log::Level level, const std::string& line) {
      lines.push_back(line);
      if (level != engine::log::Level::Info) warnings.push_back(line);
    });
  }
  ~LogCapture() { engine::log::set_sink(previous_); }
  int count_containing(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;
  std::vector<std::string> warnings;

 private:
  engine::log::Sink previous_;
};

// A fresh data folder for one test, pointed at by WOBBIN_DATA_DIR, removed afterwards.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern = "/tmp/wobbin-data-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
    EXPECT_FALSE(path_.empty());
    ::setenv("WOBBIN_DATA_DIR", path_.c_str(), 1);
    engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    ::unsetenv("WOBBIN_DATA_DIR");
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string read(const std::string& name) const { return engine::read_file(file(name)).value_or(""); }
  void write(const std::string& name, const std::string& bytes) const {
    ASSERT_EQ(engine::write_file_atomic(file(name), bytes), engine::Error::OK);
  }
  bool exists(const std::string& name) const { return engine::file_exists(file(name)); }

 private:
  std::string path_;
};

}  // namespace wobbin::test
