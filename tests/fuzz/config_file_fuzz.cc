// Settings-file text from the disk: any bytes must parse or fail cleanly, and whatever
// parses must write out as text that reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/io/config_file.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "config_file_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ConfigFile config;
  if (config.parse(text) != engine::Error::OK) {
    require(config.error_line() > 0, "a failed parse names no line");
    require(config.get_sections().empty(), "a failed parse kept sections");
    return 0;
  }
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
  return 0;
}
