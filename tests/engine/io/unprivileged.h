#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace engine::test {

// Runs check in a child process for which files' rights apply: as "nobody" when the
// tests run as root (root reads through any rights). Returns check's result, the
// child's exit code; 0 means every step held, any other value names the step that did
// not. 100 and up: the child could not be set up.
inline int run_unprivileged(const std::function<int()>& check) {
  pid_t child = ::fork();
  if (child < 0) return 100;
  if (child == 0) {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(101);
    }
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return 102;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 103;
}

}  // namespace engine::test
