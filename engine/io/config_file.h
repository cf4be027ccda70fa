#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/error.h"
#include "engine/io/config_value.h"

namespace engine {

// Typed settings in sections, kept in insertion order, in our own INI-like text:
//
//   ; a comment on its own line
//   [audio]
//   music_db=-10.0
//   name="Persian or any UTF-8 text, with \"escapes\""
//   unlocked=[1, 2, [3]]
//
// Every line ends with a newline, the last one too: a file cut short is then always a
// parse error rather than a smaller, valid-looking file (a cut exactly at a line end
// cannot be told apart). Loading is all or nothing: on any error the object is empty,
// unless the caller asks to skip bad values (see parse). A later duplicate of a section
// or key adds to or replaces the earlier one. Erasing a section's last key leaves the
// section, empty; erase_section removes it. Sections and
// keys are indexed by name, so reading a file and each lookup stay linear in its size
// however many keys a damaged file holds; erasing costs the size of its section.
class ConfigFile {
 public:
  // A key left out because its value does not read as any value.
  struct SkippedValue {
    std::string section;
    std::string key;
    int line = 0;  // 1-based
  };

  // Clears, then reads. ERR_FILE_NOT_FOUND, ERR_FILE_CANT_OPEN or ERR_PARSE_ERROR.
  Error load(const std::string& path);
  // Clears, then reads the text form. OK or ERR_PARSE_ERROR. With `skipped`, a value that
  // does not decode costs only its key: the key is left out (a later good duplicate still
  // counts, a later bad one removes an earlier good one), noted in `skipped` in file order,
  // and the rest is read. The lines themselves (sections, "=", names, the final newline)
  // must still be sound, or the whole parse fails as without it.
  Error parse(std::string_view text, std::vector<SkippedValue>* skipped = nullptr);
  std::string to_text() const;
  // Replaces the file atomically (see write_file_atomic).
  Error save(const std::string& path) const;

  // The 1-based line of the last parse error, 0 after a good parse.
  int error_line() const { return error_line_; }

  bool has_section(std::string_view section) const;
  bool has_section_key(std::string_view section, std::string_view key) const;
  std::optional<ConfigValue> get_value(std::string_view section, std::string_view key) const;
  ConfigValue get_value(std::string_view section, std::string_view key,
                        const ConfigValue& fallback) const;
  // ERR_INVALID_PARAMETER when a name breaks is_valid_name; nothing is changed then.
  Error set_value(std::string_view section, std::string_view key, ConfigValue value);
  // Each returns whether there was something to erase.
  bool erase_section_key(std::string_view section, std::string_view key);
  bool erase_section(std::string_view section);
  void clear() {
    sections_.clear();
    section_index_.clear();
  }

  std::vector<std::string> get_sections() const;
  std::vector<std::string> get_section_keys(std::string_view section) const;

  // A section or key name must read back as itself: not empty, no [ ] = " or control
  // characters, no space at either end, and not starting with ; or # (a comment).
  static bool is_valid_name(std::string_view name);

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  // Name to position in the vector that keeps the file's order.
  using NameIndex = std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>;

  struct Section {
    std::string name;
    std::vector<std::pair<std::string, ConfigValue>> entries;
    NameIndex index;
  };

  Section* find_section(std::string_view name);
  const Section* find_section(std::string_view name) const;
  Section& section_for(std::string_view name);
  const ConfigValue* find_value(std::string_view section, std::string_view key) const;
  static void put(Section& section, std::string_view key, ConfigValue value);

  std::vector<Section> sections_;
  NameIndex section_index_;
  int error_line_ = 0;
};

}  // namespace engine
