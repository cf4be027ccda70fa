/*
 * Works out the folder for the game's files from the environment and creates it when asked. The
 * app name and the variable to consult sit in one mutex-guarded record that configure() fills; the
 * folder is worked out from it afresh on each call. A folder that cannot be made is still
 * returned, with one warning, so a caller meets the failure when it opens a file there.
 */
#include "engine/io/user_data.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

struct Settings {
  std::mutex mutex;
  std::string app_name = "engine";
  std::string env_var;
  std::string failed_dir;  // warned about once, not on every call
};

Settings& settings() {
  static Settings s;
  return s;
}

std::string env(const char* name) {
  if (!name || !*name) return {};
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string home_dir() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// mkdir -p; the common case (it is already there) costs one call.
bool make_dirs(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno == EEXIST) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  // ENOENT means a parent is missing: for "/a/b/c" with only "/a" present, the call below makes
  // "/a/b" first and then this folder is tried again.
  if (errno != ENOENT) return false;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  if (!make_dirs(path.substr(0, slash))) return false;
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  // Another process may have made the folder since the first try, so EEXIST is still a success
  // when it is a directory.
  struct stat st {};
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string locate_dir(const Settings& s) {
  std::string dir = env(s.env_var.c_str());
  if (dir.empty()) {
    std::string xdg = env("XDG_DATA_HOME");
    std::string base = xdg.starts_with('/') ? xdg : home_dir() + "/.local/share";
    dir = without_trailing_slash(base) + "/" + s.app_name;
  }
  return without_trailing_slash(std::move(dir));
}

}  // namespace

void UserData::configure(std::string app_name, std::string env_var) {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  s.app_name = std::move(app_name);
  s.env_var = std::move(env_var);
}

std::string UserData::locate() {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  return locate_dir(s);
}

std::string UserData::dir() {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  std::string dir = locate_dir(s);
  if (make_dirs(dir)) {
    // Success forgets the failure, so the same folder is warned about again if it later breaks.
    if (s.failed_dir == dir) s.failed_dir.clear();
  } else if (s.failed_dir != dir) {
    s.failed_dir = dir;
    log::warnf("[UserData] cannot make the data folder %s (%s): set %s to a writable folder",
               dir.c_str(), std::strerror(errno), s.env_var.empty() ? "HOME" : s.env_var.c_str());
  }
  return dir;
}

std::string UserData::path(std::string_view file_name) {
  std::string out = dir();
  if (!file_name.empty()) {
    out += '/';
    out += file_name;
  }
  return out;
}

}  // namespace engine
