#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine::test {

using Journal = std::vector<std::string>;

inline std::string joined(const Journal& j) {
  std::string out;
  for (const std::string& s : j) out += (out.empty() ? "" : " ") + s;
  return out;
}

// A node that writes "hook:name" into a shared journal, so a test reads the order of
// hooks across many nodes in one string. The optional callbacks let a case act inside a hook.
class Probe : public Node {
 public:
  Probe(std::string name, Journal* journal) : Node(std::move(name)), journal_(journal) {}
  ~Probe() override { note("free"); }

  std::function<void(Probe&)> on_enter, on_ready, on_exit;
  std::function<void(Probe&, double)> on_process;
  std::function<void(Probe&, InputEvent&)> on_input;
  bool log_process = true;
  bool log_input = true;

 protected:
  void enter_tree() override {
    note("enter");
    if (on_enter) on_enter(*this);
  }
  void ready() override {
    note("ready");
    if (on_ready) on_ready(*this);
  }
  void exit_tree() override {
    note("exit");
    if (on_exit) on_exit(*this);
  }
  void process(double delta) override {
    if (log_process) note("process");
    if (on_process) on_process(*this, delta);
  }
  void input(InputEvent& event) override {
    if (log_input) note("input");
    if (on_input) on_input(*this, event);
  }
  void app_notice(AppNotice notice) override {
    const char* what = notice == AppNotice::CloseRequest ? "close" : notice == AppNotice::Paused ? "paused" : "resumed";
    note(what);
  }

 private:
  void note(const std::string& what) {
    if (journal_) journal_->push_back(what + ":" + name());
  }
  Journal* journal_;
};

inline std::unique_ptr<Probe> probe(const std::string& name, Journal* journal) {
  return std::make_unique<Probe>(name, journal);
}

// Collects console lines for the life of a test and puts the previous sink back.
class LogCapture {
 public:
  LogCapture() {
    old_ = log::set_sink([this](log::Level, const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { log::set_sink(std::move(old_)); }
  bool contains(const std::string& part) const {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  log::Sink old_;
};

// Sets a flag when destroyed: placed in a coroutine frame, it shows the frame was freed.
struct FrameGuard {
  bool* destroyed;
  explicit FrameGuard(bool* d) : destroyed(d) {}
  FrameGuard(const FrameGuard&) = delete;
  ~FrameGuard() { *destroyed = true; }
};

}  // namespace engine::test
