#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/device_facts.h"

namespace wobbin {

// The device record sent with a guest registration or login; collected once at start.
struct DeviceInfo {
  std::string device_id;
  std::string platform;
  std::string os_version;
  std::string device_model;
  std::string cpu_name;
  // Whole MiB, truncated; 0 when the system does not tell.
  int64_t ram_mb = 0;
  std::string gpu_name;
  // "<width>x<height>" in pixels.
  std::string screen_size;
  std::string locale = "fa_IR";
  std::string country = "IR";
  int app_version = 0;

  static DeviceInfo from_facts(const engine::DeviceFacts& facts, std::string device_id, int app_version);
  nlohmann::json to_json() const;
};

}  // namespace wobbin
