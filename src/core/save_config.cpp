#include "src/core/save_config.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/user_data.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {
namespace {

// More bad keys than this in one warning are only counted.
constexpr size_t kNamedBadKeys = 5;

std::string bad_keys_text(const std::vector<engine::ConfigFile::SkippedValue>& skipped) {
  std::string text;
  for (size_t i = 0; i < skipped.size() && i < kNamedBadKeys; ++i) {
    const auto& s = skipped[i];
    if (i > 0) text += ", ";
    text += s.section + "/" + s.key + " (line " + std::to_string(s.line) + ")";
  }
  if (skipped.size() > kNamedBadKeys) text += " and " + std::to_string(skipped.size() - kNamedBadKeys) + " more";
  return text;
}

}  // namespace

struct SaveConfig::Run {
  // Files whose rights kept us from reading them: not damaged, so never replaced in this
  // run, or the player's data would be lost to the defaults.
  std::set<std::string> unreadable;
  // The text last copied aside (or tried) for a file with bad values: every service
  // reads the file until the first write drops those keys.
  std::map<std::string, std::string> copied;
};

SaveConfig::SaveConfig() : run_(std::make_shared<Run>()) {}

std::string SaveConfig::path() { return engine::UserData::path(SAVE_PATH); }

SaveConfig SaveConfig::of(const engine::Node* node) {
  if (const auto* global = singleton<Global>(node, GLOBAL)) return global->settings_file();
  return SaveConfig();
}

engine::Error SaveConfig::load(engine::ConfigFile& out) const {
  const std::string file = path();
  out.clear();
  const engine::ReadResult read = engine::read_file_result(file);
  std::vector<engine::ConfigFile::SkippedValue> skipped;
  const engine::Error err = read.err == engine::Error::OK ? out.parse(read.bytes, &skipped) : read.err;
  if (err == engine::Error::ERR_FILE_NO_PERMISSION) {
    if (run_->unreadable.insert(file).second) {
      engine::log::warnf("[Global] %s may not be read (its rights); playing on defaults without saving over it",
                         file.c_str());
    }
  } else if (err == engine::Error::ERR_PARSE_ERROR || err == engine::Error::ERR_FILE_CANT_OPEN) {
    const int line = out.error_line();
    if (auto aside = engine::keep_aside(file)) {
      // An earlier version kept the account's tokens in it: only the owner may read it.
      ::chmod(aside->c_str(), 0600);
      engine::log::warnf("[Global] %s could not be read (line %d); kept as %s, starting from defaults",
                         file.c_str(), line, aside->c_str());
    } else {
      engine::log::warnf("[Global] %s could not be read and could not be moved aside", file.c_str());
    }
  } else if (!skipped.empty()) {
    // Once a run for one damaged text, however many services read it.
    std::string& copied = run_->copied[file];
    if (copied != read.bytes) {
      copied = read.bytes;
      const bool one = skipped.size() == 1;
      const std::string what = std::string(one ? "the value of " : "the values of ") + bad_keys_text(skipped) +
                               (one ? " could not be read and is left at its default"
                                    : " could not be read and are left at their defaults");
      if (auto copy = engine::copy_aside(file, read.bytes)) {
        engine::log::warnf("[Global] %s: %s; the rest is loaded; a copy is kept as %s", file.c_str(), what.c_str(),
                           copy->c_str());
      } else {
        engine::log::warnf("[Global] %s: %s; the rest is loaded; no copy could be kept", file.c_str(), what.c_str());
      }
    }
  }
  return err;
}

engine::Error SaveConfig::save(const engine::ConfigFile& config) const {
  const std::string file = path();
  if (run_->unreadable.contains(file)) {
    errno = EACCES;
    return engine::Error::ERR_FILE_NO_PERMISSION;
  }
  return config.save(file);
}

}  // namespace wobbin
