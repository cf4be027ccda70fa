#pragma once

#include <memory>
#include <string>

#include "engine/core/error.h"
#include "engine/io/config_file.h"

namespace engine {
class Node;
}

namespace wobbin {

// The device settings file. Several singletons own keys in it, so every writer loads
// the whole file, changes its own keys and writes the whole file back in one step.
//
// A SaveConfig is one run's hold on the file: what a load has found out about it is
// kept for the rest of the run and shared by every copy. Global keeps the run's one
// (of() finds it); a fresh SaveConfig starts knowing nothing, as a new run does.
class SaveConfig {
 public:
  static constexpr const char* SAVE_PATH = "save.cfg";

  SaveConfig();

  static std::string path();

  // Global's, when it runs in the node's tree; else a fresh one.
  static SaveConfig of(const engine::Node* node);

  // ERR_FILE_NOT_FOUND for no file. A damaged file (a broken line, cut short, not a
  // regular file, too large) is moved aside (".bad", then ".bad.1", ...) before any
  // writer can replace it, and counts as empty. A value that does not read costs only
  // its key, which is left out (its reader takes the default): the rest loads (OK), and
  // once a run for each damaged text a copy of it goes to the next free of those names,
  // with one warning naming the keys and lines; the file stays for the other readers
  // (the first write drops the bad keys). A file our rights forbid reading
  // (ERR_FILE_NO_PERMISSION) is not damaged: it counts as empty too, with a warning, but
  // stays where it is.
  engine::Error load(engine::ConfigFile& out) const;
  // Atomic: a crash mid-write leaves the old file in place. ERR_FILE_NO_PERMISSION,
  // writing nothing, once a load in this run found the file closed to us.
  engine::Error save(const engine::ConfigFile& config) const;

 private:
  struct Run;
  std::shared_ptr<Run> run_;
};

}  // namespace wobbin
