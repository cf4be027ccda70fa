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

  // ERR_FILE_NOT_FOUND for no file. A damaged file (unparsable, not a regular file, too
  // large) is moved aside (".bad", then ".bad.1", ...) before any writer can replace it,
  // and counts as empty. A file our rights forbid reading (ERR_FILE_NO_PERMISSION) is
  // not damaged: it counts as empty too, with a warning, but stays where it is.
  static engine::Error load(engine::ConfigFile& out);
  // Atomic: a crash mid-write leaves the old file in place. ERR_FILE_NO_PERMISSION,
  // writing nothing, once a load in this run found the file closed to us.
  static engine::Error save(const engine::ConfigFile& config);
};

}  // namespace wobbin
