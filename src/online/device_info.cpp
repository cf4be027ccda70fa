#include "src/online/device_info.h"

namespace wobbin {

DeviceInfo DeviceInfo::from_facts(const engine::DeviceFacts& facts, std::string device_id, int app_version) {
  DeviceInfo info;
  info.device_id = std::move(device_id);
  info.platform = facts.platform;
  info.os_version = facts.os_version;
  info.device_model = facts.device_model;
  info.cpu_name = facts.cpu_name;
  info.ram_mb = facts.ram_mb;
  info.screen_size = std::to_string(facts.screen_width) + "x" + std::to_string(facts.screen_height);
  info.app_version = app_version;
  return info;
}

nlohmann::json DeviceInfo::to_json() const {
  return {{"device_id", device_id}, {"platform", platform},   {"os_version", os_version},
          {"device_model", device_model}, {"cpu_name", cpu_name}, {"ram_mb", ram_mb},
          {"gpu_name", gpu_name},   {"screen_size", screen_size}, {"locale", locale},
          {"country", country},     {"app_version", app_version}};
}

}  // namespace wobbin
