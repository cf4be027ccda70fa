// Settings-file text from the disk: any bytes must parse or fail cleanly, and whatever
// parses must write out as text that reads back to the same settings. Skipping bad values
// may only forgive values: it reads a sound text exactly as the strict parse does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/config_file.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "config_file_fuzz: %s\n", what);
  std::abort();
}

// What parsed must write out as text that reads back to the same settings.
void require_round_trip(const engine::ConfigFile& config) {
  require(config.error_line() == 0, "a good parse kept an error line");

  const std::string written = config.to_text();
  engine::ConfigFile again;
  require(again.parse(written) == engine::Error::OK, "the written text does not parse");
  require(again.to_text() == written, "the written text reads back differently");
  for (const std::string& section : config.get_sections()) {
    require(again.get_section_keys(section) == config.get_section_keys(section), "keys changed");
    for (const std::string& key : config.get_section_keys(section)) {
      require(again.get_value(section, key) == config.get_value(section, key), "a value changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ConfigFile config;
  const bool strict_ok = config.parse(text) == engine::Error::OK;
  engine::ConfigFile lenient;
  std::vector<engine::ConfigFile::SkippedValue> skipped;
  const bool lenient_ok = lenient.parse(text, &skipped) == engine::Error::OK;
  for (const engine::ConfigFile* c : {&config, &lenient}) {
    if (c == &config ? strict_ok : lenient_ok) {
      require_round_trip(*c);
    } else {
      require(c->error_line() > 0, "a failed parse names no line");
      require(c->get_sections().empty(), "a failed parse kept sections");
    }
  }
  require(!strict_ok || lenient_ok, "skipping bad values refused a sound text");
  if (strict_ok) {
    require(skipped.empty(), "a sound text had values skipped");
    require(lenient.to_text() == config.to_text(), "skipping bad values read a sound text differently");
  }
  if (!lenient_ok) require(skipped.empty(), "a failed parse kept skipped values");
  // Forgiven, the strict parse's first fault was the first skipped value.
  if (!strict_ok && lenient_ok) {
    require(!skipped.empty() && skipped.front().line == config.error_line(), "a text forgiven without a skipped value");
  }
  for (const auto& s : skipped) require(lenient.has_section(s.section), "a skipped key's section is gone");
  return 0;
}
