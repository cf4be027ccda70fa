#pragma once

#include <string>
#include <string_view>

namespace engine {

// The folder that holds every file the game writes: $<env_var> when set and not empty,
// else $XDG_DATA_HOME/<app> (only if absolute, as XDG asks), else ~/.local/share/<app>.
// The environment is read on each call, so a test can point it at a fresh folder; the
// folder is made on use, missing parents too, with owner-only rights (0700). A folder
// that already exists keeps its rights. Call configure() before the first use.
class UserData {
 public:
  static void configure(std::string app_name, std::string env_var);
  static std::string dir();
  // The folder dir() names, without making it: for the start's check of who owns it.
  static std::string locate();
  static std::string path(std::string_view file_name);
};

}  // namespace engine
