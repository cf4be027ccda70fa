#include "src/core/save_config.h"

#include <cerrno>
#include <set>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/user_data.h"

namespace wobbin {
namespace {

// Files whose rights kept us from reading them: not damaged, so never replaced in this
// run, or the player's data would be lost to the defaults.
std::set<std::string>& unreadable_files() {
  static std::set<std::string> files;
  return files;
}

}  // namespace

std::string SaveConfig::path() { return engine::UserData::path(SAVE_PATH); }

engine::Error SaveConfig::load(engine::ConfigFile& out) {
  const std::string file = path();
  engine::Error err = out.load(file);
  if (err == engine::Error::ERR_FILE_NO_PERMISSION) {
    if (unreadable_files().insert(file).second) {
      engine::log::warnf("[Global] %s may not be read (its rights); playing on defaults without saving over it",
                         file.c_str());
    }
  } else if (err == engine::Error::ERR_PARSE_ERROR || err == engine::Error::ERR_FILE_CANT_OPEN) {
    const int line = out.error_line();
    out.clear();
    if (auto aside = engine::keep_aside(file)) {
      engine::log::warnf("[Global] %s could not be read (line %d); kept as %s, starting from defaults",
                         file.c_str(), line, aside->c_str());
    } else {
      engine::log::warnf("[Global] %s could not be read and could not be moved aside", file.c_str());
    }
  }
  return err;
}

engine::Error SaveConfig::save(const engine::ConfigFile& config) {
  const std::string file = path();
  if (unreadable_files().contains(file)) {
    errno = EACCES;
    return engine::Error::ERR_FILE_NO_PERMISSION;
  }
  return config.save(file);
}

}  // namespace wobbin
