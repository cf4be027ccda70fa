#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace wobbin::test {

struct ChildOutcome {
  bool finished = false;  // false: it overran its limit and was killed
  int exit_code = -1;     // its exit code, or -1 when it did not exit by itself
};

// Runs `argv` (no shell) with exactly the variables of `env` ("NAME=value"), its standard
// error to `stderr_path` when given, and waits at most `limit_seconds` for it.
inline ChildOutcome run_child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                              double limit_seconds, const std::string& stderr_path = "") {
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> arg_ptrs, env_ptrs;
  for (auto& a : args) arg_ptrs.push_back(a.data());
  for (auto& v : vars) env_ptrs.push_back(v.data());
  arg_ptrs.push_back(nullptr);
  env_ptrs.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stderr_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t pid = -1;
  const int err = posix_spawn(&pid, arg_ptrs[0], &actions, nullptr, arg_ptrs.data(), env_ptrs.data());
  posix_spawn_file_actions_destroy(&actions);
  ChildOutcome out;
  if (err != 0) return out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      out.finished = true;
      out.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return out;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return out;
}

// Polls `done` every few milliseconds for at most `limit_seconds`; its last answer.
template <class Pred>
bool wait_until(Pred done, double limit_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace wobbin::test
