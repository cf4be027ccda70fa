#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/platform/url_opener.h"

namespace engine {

// Opens http and https addresses, and the one local file allowed (allow_file), with the desktop's opener: $WOBBIN_OPEN_URL_CMD names one
// program (no arguments), else xdg-open. It runs as `program address` straight from argv,
// never through a shell, so nothing in the address is ever read as a command. The start does
// not wait for the program; its exit is collected on later frames, so it leaves no zombie.
// The log names the address's scheme and host only: the query may carry a login state.
class DesktopUrlOpener : public UrlOpener {
 public:
  static constexpr const char* OPEN_URL_CMD_ENV = "WOBBIN_OPEN_URL_CMD";
  static constexpr const char* DEFAULT_PROGRAM = "xdg-open";

  // The program from the environment when set and not empty, else the default.
  DesktopUrlOpener();
  explicit DesktopUrlOpener(std::string program);
  ~DesktopUrlOpener() override;

  bool open(const std::string& address) override;

  // The one local file that may be opened besides web addresses (the desktop's viewer shows
  // it), named by its absolute path and matched exactly; a later call replaces it and ""
  // allows none. A relative path allows nothing (logged).
  void allow_file(const std::string& absolute_path);
  const std::string& allowed_file() const { return allowed_file_; }
  void process(double delta) override;

  // Collects the programs that have ended; the number still running.
  size_t reap();
  const std::string& program() const { return program_; }

 private:
  std::string program_;
  std::string allowed_file_;
  std::vector<pid_t> running_;
};

// "https://host" of an http or https address (its scheme and authority, user info left
// out), "" for any other address: what the log may show of it.
std::string address_origin_for_log(const std::string& address);

}  // namespace engine
