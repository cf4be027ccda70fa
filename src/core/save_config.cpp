#include "src/core/save_config.h"

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/user_data.h"

namespace wobbin {

std::string SaveConfig::path() { return engine::UserData::path(SAVE_PATH); }

engine::Error SaveConfig::load(engine::ConfigFile& out) {
  const std::string file = path();
  engine::Error err = out.load(file);
  if (err == engine::Error::ERR_PARSE_ERROR || err == engine::Error::ERR_FILE_CANT_OPEN) {
    out.clear();
    if (auto aside = engine::keep_aside(file)) {
      engine::log::warnf("[Global] %s could not be read (line %d); kept as %s, starting from defaults",
                         file.c_str(), out.error_line(), aside->c_str());
    } else {
      engine::log::warnf("[Global] %s could not be read and could not be moved aside", file.c_str());
    }
  }
  return err;
}

engine::Error SaveConfig::save(const engine::ConfigFile& config) { return config.save(path()); }

}  // namespace wobbin
