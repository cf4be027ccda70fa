/*
 * Gathers facts about the machine from uname(), small system files and SDL, with the parsing kept
 * apart from the reading. A file that cannot be read becomes empty text, which the parsers turn
 * into "" or 0, so one missing source does not stop the others. The machine id is not among the
 * gathered facts; machine_id() gives it separately.
 */
#include "engine/platform/device_facts.h"

#include <sys/utsname.h>

#include <SDL.h>

#include <cctype>
#include <charconv>
#include <sstream>

#include "engine/io/files.h"

namespace engine {

namespace {

std::string trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

// The value after the colon of the first line whose key is `key`.
std::string field(const std::string& text, std::string_view key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The whole key must match: "cpu" does not take a "cpu family" line. Only the first colon
    // splits, so a value may hold more of them.
    if (trim(std::string_view(line).substr(0, colon)) == key) return trim(std::string_view(line).substr(colon + 1));
  }
  return "";
}

std::string first_line(const std::string& path) {
  const std::string text = read_file(path, 4096).value_or("");
  // Without a newline find() gives npos, and substr() then keeps the whole text.
  return trim(text.substr(0, text.find('\n')));
}

}  // namespace

// A line "MemTotal: 16318480 kB" gives the value "16318480 kB", and 16318480 / 1024 is 15936 after
// truncation.
int64_t meminfo_total_mib(const std::string& meminfo) {
  const std::string value = field(meminfo, "MemTotal");
  int64_t kib = 0;
  const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), kib);
  // A number too large for int64_t sets err as well, and so gives 0.
  if (err != std::errc() || kib <= 0) return 0;
  const std::string unit = trim(std::string_view(value).substr(end - value.data()));
  // A bare number is read as KiB; a unit other than "kB" gives 0 rather than a wrongly scaled
  // size.
  if (unit != "kB" && !unit.empty()) return 0;
  return kib / 1024;
}

std::string cpuinfo_model(const std::string& cpuinfo) {
  // Each key is looked for in the whole text before the next is tried, so the order here decides,
  // not the order of the lines. An empty value falls through to the next key.
  for (std::string_view key : {"model name", "Hardware", "cpu"}) {
    std::string value = field(cpuinfo, key);
    if (!value.empty()) return value;
  }
  return "";
}

std::string machine_id() {
  std::string id = first_line("/etc/machine-id");
  // The second file is tried when the first is missing or its first line is blank.
  if (id.empty()) id = first_line("/var/lib/dbus/machine-id");
  return id;
}

DeviceFacts read_device_facts() {
  DeviceFacts facts;
  struct utsname names {};
  if (::uname(&names) == 0) {
    facts.platform = names.sysname;
    facts.os_version = names.release;
  }
  facts.device_model = first_line("/sys/devices/virtual/dmi/id/product_name");
  facts.cpu_name = cpuinfo_model(read_file("/proc/cpuinfo", 1 << 20).value_or(""));
  facts.ram_mb = meminfo_total_mib(read_file("/proc/meminfo", 1 << 16).value_or(""));
  SDL_DisplayMode mode{};
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &mode) == 0) {
    facts.screen_width = mode.w;
    facts.screen_height = mode.h;
  }
  return facts;
}

}  // namespace engine
