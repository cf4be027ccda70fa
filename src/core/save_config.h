#pragma once

#include <string>

#include "engine/core/error.h"
#include "engine/io/config_file.h"

namespace wobbin {

// The device settings file. Several singletons own keys in it, so every writer loads
// the whole file, changes its own keys and writes the whole file back in one step.
class SaveConfig {
 public:
  static constexpr const char* SAVE_PATH = "save.cfg";

  static std::string path();

  // ERR_FILE_NOT_FOUND for no file. A file that is there but cannot be read is moved
  // aside (".bad") before any writer can replace it, and counts as empty.
  static engine::Error load(engine::ConfigFile& out);
  // Atomic: a crash mid-write leaves the old file in place.
  static engine::Error save(const engine::ConfigFile& config);
};

}  // namespace wobbin
