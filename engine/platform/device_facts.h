#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What the desktop tells about itself, read from cheap and harmless places (uname, /proc,
// the firmware's product name). A fact the system does not give is "" (0 for memory).
struct DeviceFacts {
  std::string platform;
  std::string os_version;
  std::string device_model;
  std::string cpu_name;
  int64_t ram_mb = 0;
  // The first display's size in pixels; 0 by 0 before the video system runs.
  int screen_width = 0;
  int screen_height = 0;
};

DeviceFacts read_device_facts();

// The readers, on the files' text.
// MemTotal of /proc/meminfo in whole MiB, truncated; 0 when absent.
int64_t meminfo_total_mib(const std::string& meminfo);
// The first "model name" of /proc/cpuinfo (else its "Hardware" or "cpu" line), trimmed.
std::string cpuinfo_model(const std::string& cpuinfo);

// The operating system's id of this machine (/etc/machine-id), "" when there is none.
// Never to be sent or stored as it is: callers derive a keyed digest from it.
std::string machine_id();

}  // namespace engine
