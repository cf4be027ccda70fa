/*
 * Hands an address to an external program started with posix_spawnp() and keeps the child's pid
 * until its exit has been collected. open() checks the address against the allowed file and the
 * two web schemes, spawns the program and adds the pid to running_. process() and the next open()
 * call reap(), which drops the pids that have ended. Log lines carry a web address only as
 * address_origin_for_log() shortens it, while the allowed file's path is logged whole.
 */
#include "engine/platform/desktop_url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

// Changes A to Z only, so the result does not depend on the locale.
std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The scheme before "://", lower case; "" when there is none.
std::string scheme_of(const std::string& address) {
  size_t end = address.find("://");
  // An address that begins with "://" has an empty scheme and counts as having none.
  if (end == std::string::npos || end == 0) return "";
  return lower(address.substr(0, end));
}

std::string program_from_environment() {
  const char* v = std::getenv(DesktopUrlOpener::OPEN_URL_CMD_ENV);
  return v && *v ? v : DesktopUrlOpener::DEFAULT_PROGRAM;
}

}  // namespace

std::string address_origin_for_log(const std::string& address) {
  const std::string scheme = scheme_of(address);
  if (scheme != "http" && scheme != "https") return "";
  // This find cannot fail: a non-empty scheme means "://" is there, and 3 is its length.
  size_t start = address.find("://") + 3;
  size_t end = address.find_first_of("/?#", start);
  std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The last '@' ends the user info, so an authority of "a@b@host:81" leaves "host:81". The port
  // stays.
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  return scheme + "://" + authority;
}

DesktopUrlOpener::DesktopUrlOpener() : DesktopUrlOpener(program_from_environment()) {}

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {
  // Always, so that process() keeps collecting ended programs while the tree is paused.
  set_process_mode(ProcessMode::Always);
}

// Collects only what has already ended; a program still running is neither waited for nor stopped.
DesktopUrlOpener::~DesktopUrlOpener() { reap(); }

void DesktopUrlOpener::allow_file(const std::string& absolute_path) {
  if (!absolute_path.empty() && absolute_path.front() != '/') {
    log::warn("[UrlOpener] a file to allow must be named by its absolute path: none allowed");
    // A refused path also withdraws the file allowed before it.
    allowed_file_.clear();
    return;
  }
  allowed_file_ = absolute_path;
}

bool DesktopUrlOpener::open(const std::string& address) {
  // The allowed file's path is the game's own choice, so the log may show it.
  const bool the_file = !allowed_file_.empty() && address == allowed_file_;
  const std::string scheme = scheme_of(address);
  if (!the_file && scheme != "http" && scheme != "https") {
    log::warnf("[UrlOpener] only http and https addresses and the one allowed file open; refused one with "
               "scheme '%s'",
               scheme.substr(0, 16).c_str());
    return false;
  }
  const std::string origin = the_file ? address : address_origin_for_log(address);
  reap();

  // The child starts with the default mask and a default SIGPIPE, whatever the game set.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The mask and the default set above take effect only with these two flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv wants writable char pointers, hence the local copies.
  std::string arg0 = program_;
  std::string arg1 = address;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = -1;
  // The error number is the return value, not errno, so err is what strerror() gets. A program
  // name without a slash is looked up in PATH.
  const int err = posix_spawnp(&pid, program_.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    log::warnf("[UrlOpener] cannot start '%s' to open %s: %s (set %s to the desktop's opener)",
               program_.c_str(), origin.c_str(), std::strerror(err), OPEN_URL_CMD_ENV);
    return false;
  }
  running_.push_back(pid);
  log::infof("[UrlOpener] opening %s with %s", origin.c_str(), program_.c_str());
  return true;
}

void DesktopUrlOpener::process(double) {
  if (!running_.empty()) reap();
}

size_t DesktopUrlOpener::reap() {
  for (size_t i = 0; i < running_.size();) {
    int status = 0;
    // WNOHANG makes this return 0 at once for a program still running, so a frame never blocks
    // here. ECHILD means there is no such child left to collect; keeping that pid would leave it
    // in the list for good.
    pid_t done = ::waitpid(running_[i], &status, WNOHANG);
    if (done == running_[i] || (done < 0 && errno == ECHILD)) {
      // The next pid slides into slot i, so the index moves on only when nothing was erased.
      running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return running_.size();
}

}  // namespace engine
