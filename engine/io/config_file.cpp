/*
 * Reads, edits and writes sectioned key=value text while keeping the order in which names first
 * appeared. Sections, and the keys inside each, are held in a vector for the order plus a hash
 * index from name to position, so whatever moves an element must also correct the index. parse
 * fills a separate object and moves it in only after the last line was accepted. load feeds parse
 * the bytes of a file, and save writes what to_text builds.
 */
#include "engine/io/config_file.h"

#include <set>

#include "engine/io/files.h"

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ConfigFile::is_valid_name(std::string_view name) {
  if (name.empty() || name.front() == ';' || name.front() == '#') return false;
  // parse trims keys, so a name with an outer space would read back shorter. Outer tabs are caught
  // by the control character test below.
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
    // characters without this cast.
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '[' || c == ']' || c == '=' || c == '"') return false;
  }
  return true;
}

Error ConfigFile::load(const std::string& path) {
  // A failed read returns before parse is reached, so the old content has to go here.
  clear();
  error_line_ = 0;
  ReadResult file = read_file_result(path);
  if (file.err != Error::OK) return file.err;
  return parse(file.bytes);
}

Error ConfigFile::parse(std::string_view text, std::vector<SkippedValue>* skipped) {
  clear();
  error_line_ = 0;
  if (skipped) skipped->clear();
  ConfigFile read;
  // Keys whose last spelling so far did not decode, by section position; dropped at the
  // end in one pass, so a file full of them still reads in linear time.
  std::unordered_map<size_t, std::set<std::string, std::less<>>> bad_keys;
  Section* current = nullptr;
  size_t current_at = 0;
  int line_no = 0;
  auto fail = [&](int line) {
    error_line_ = line;
    if (skipped) skipped->clear();
    return Error::ERR_PARSE_ERROR;
  };
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    ++line_no;
    size_t nl = text.find('\n');
    // Without this test, music_db=-10.0 cut to music_db=-1 would load as a valid integer.
    if (nl == std::string_view::npos) return fail(line_no);  // cut short
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;

    if (line.front() == '[') {
      if (!line.ends_with(']')) return fail(line_no);
      std::string_view name = line.substr(1, line.size() - 2);
      if (!is_valid_name(name)) return fail(line_no);
      // Adding a section can reallocate the vector and move the others, so pointer and position
      // are taken afresh at each header. A repeated header leads back to its first section, and
      // its keys join that one.
      current = &read.section_for(name);
      current_at = static_cast<size_t>(current - read.sections_.data());
      continue;
    }

    // The first = is the right split: names cannot contain one, so any later = belongs to the
    // value.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || !current) return fail(line_no);
    std::string_view key = trim(line.substr(0, eq));
    if (!is_valid_name(key)) return fail(line_no);
    std::optional<ConfigValue> value = ConfigValue::decode(line.substr(eq + 1));
    if (!value) {
      if (!skipped) return fail(line_no);
      skipped->push_back({current->name, std::string(key), line_no});
      bad_keys[current_at].emplace(key);
      continue;
    }
    // A good value lifts the mark of an earlier bad one. The lines a=1, a=?, a=3 keep 3, while
    // a=1, a=? drop the key at the end.
    if (auto bad = bad_keys.find(current_at); bad != bad_keys.end()) {
      if (auto it = bad->second.find(key); it != bad->second.end()) bad->second.erase(it);
    }
    put(*current, key, std::move(*value));
  }
  for (const auto& [at, bad] : bad_keys) {
    if (bad.empty()) continue;
    Section& s = read.sections_[at];
    const auto& keys = bad;
    std::erase_if(s.entries, [&keys](const auto& entry) { return keys.contains(entry.first); });
    // Removing entries shifted those behind them, so the old positions are wrong and the index is
    // rebuilt from the vector.
    s.index.clear();
    for (size_t i = 0; i < s.entries.size(); ++i) s.index.emplace(s.entries[i].first, i);
  }
  sections_ = std::move(read.sections_);
  section_index_ = std::move(read.section_index_);
  return Error::OK;
}

std::string ConfigFile::to_text() const {
  std::string out;
  for (const Section& s : sections_) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += s.name;
    out += "]\n";
    for (const auto& [key, value] : s.entries) {
      out += key;
      out += '=';
      out += value.encode();
      out += '\n';
    }
  }
  return out;
}

Error ConfigFile::save(const std::string& path) const { return write_file_atomic(path, to_text()); }

ConfigFile::Section* ConfigFile::find_section(std::string_view name) {
  auto it = section_index_.find(name);
  return it == section_index_.end() ? nullptr : &sections_[it->second];
}

const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
  auto it = section_index_.find(name);
  return it == section_index_.end() ? nullptr : &sections_[it->second];
}

ConfigFile::Section& ConfigFile::section_for(std::string_view name) {
  if (Section* s = find_section(name)) return *s;
  // The size before the append is the new section's position, so the index entry has to come
  // first. put relies on the same order.
  section_index_.emplace(std::string(name), sections_.size());
  return sections_.emplace_back(Section{std::string(name), {}, {}});
}

// Replacing a value keeps the key at its original place in the order; only a new key goes to the
// end.
void ConfigFile::put(Section& section, std::string_view key, ConfigValue value) {
  if (auto it = section.index.find(key); it != section.index.end()) {
    section.entries[it->second].second = std::move(value);
    return;
  }
  section.index.emplace(std::string(key), section.entries.size());
  section.entries.emplace_back(std::string(key), std::move(value));
}

bool ConfigFile::has_section(std::string_view section) const { return find_section(section); }

// The pointer leads into the section's vector, so it must not be kept across a call that adds,
// replaces or erases.
const ConfigValue* ConfigFile::find_value(std::string_view section, std::string_view key) const {
  if (const Section* s = find_section(section)) {
    if (auto it = s->index.find(key); it != s->index.end()) return &s->entries[it->second].second;
  }
  return nullptr;
}

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
  return find_value(section, key);
}

std::optional<ConfigValue> ConfigFile::get_value(std::string_view section,
                                                 std::string_view key) const {
  if (const ConfigValue* v = find_value(section, key)) return *v;
  return std::nullopt;
}

ConfigValue ConfigFile::get_value(std::string_view section, std::string_view key,
                                  const ConfigValue& fallback) const {
  const ConfigValue* v = find_value(section, key);
  return v ? *v : fallback;
}

Error ConfigFile::set_value(std::string_view section, std::string_view key, ConfigValue value) {
  // Both names are checked before section_for runs, since a bad key would otherwise leave a new
  // empty section behind.
  if (!is_valid_name(section) || !is_valid_name(key)) return Error::ERR_INVALID_PARAMETER;
  put(section_for(section), key, std::move(value));
  return Error::OK;
}

bool ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
  Section* s = find_section(section);
  if (!s) return false;
  auto it = s->index.find(key);
  if (it == s->index.end()) return false;
  const size_t at = it->second;
  s->index.erase(it);
  s->entries.erase(s->entries.begin() + static_cast<ptrdiff_t>(at));
  // Closes the gap in the numbering: with a, b, c at 0, 1, 2, erasing b leaves a at 0 and moves c
  // to 1.
  for (auto& [name, position] : s->index)
    if (position > at) --position;
  return true;
}

bool ConfigFile::erase_section(std::string_view section) {
  auto it = section_index_.find(section);
  if (it == section_index_.end()) return false;
  const size_t at = it->second;
  section_index_.erase(it);
  sections_.erase(sections_.begin() + static_cast<ptrdiff_t>(at));
  // Only the section positions change. Each section's own index counts within its entries and
  // moves along with it.
  for (auto& [name, position] : section_index_)
    if (position > at) --position;
  return true;
}

std::vector<std::string> ConfigFile::get_sections() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = find_section(section)) {
    keys.reserve(s->entries.size());
    for (const auto& entry : s->entries) keys.push_back(entry.first);
  }
  return keys;
}

}  // namespace engine
