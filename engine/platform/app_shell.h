#pragma once

#include <functional>
#include <string>
#include <thread>

#include "engine/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class FramePacer;
class Renderer;
class SceneTree;

struct AppConfig {
  std::string title = "Wobbin";
  int width = 540;
  int height = 960;
  bool resizable = true;
};

// The desktop host: one SDL window, the frame loop, and the platform's notices. The
// window's close button, SIGTERM and SIGINT become the close request; minimising and
// restoring become paused and resumed, as a phone's background and foreground do.
// The loop presents only changed pictures and sleeps while nothing moves (see FramePacer);
// wake_main_loop() from any thread ends its sleep through an SDL user event.
class AppShell {
 public:
  AppShell() = default;
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  // False (with a logged reason) when SDL or the window cannot start.
  bool init(const AppConfig& config);
  SDL_Window* window() const { return window_; }
  // Brings the window to the front (restored first when minimised): a second start of the
  // game asks for it.
  void raise_window();

  // Window pixels to logical viewport units, for pointer events.
  void set_screen_to_logical(std::function<Vec2(Vec2)> fn) { screen_to_logical_ = std::move(fn); }
  // Off: every frame is presented, as before the skip (for measuring it).
  void set_skip_unchanged(bool skip) { skip_unchanged_ = skip; }
  // The longest sleep of an idle loop (FramePacer's net); a long one lets a test tell a
  // wake from a sleep running out.
  void set_max_idle_wait(double seconds) { max_idle_wait_ = seconds; }

  // Runs frames until the tree quits, drawing with `renderer`; returns the exit code.
  // pacer(): the running loop's, for counting frames and presents (null outside run()).
  int run(SceneTree& tree, Renderer& renderer);
  const FramePacer* pacer() const { return pacer_; }

 private:
  void handle_event(SceneTree& tree, const SDL_Event& event);
  void wait(SceneTree& tree, double seconds, bool idle);

  SDL_Window* window_ = nullptr;
  bool sdl_started_ = false;
  bool minimised_ = false;
  std::function<Vec2(Vec2)> screen_to_logical_;
  FramePacer* pacer_ = nullptr;
  bool skip_unchanged_ = true;
  double max_idle_wait_ = -1.0;  // below 0: the pacer's own
  std::thread signal_watch_;
  bool handlers_set_ = false;
  void (*old_sigterm_)(int) = nullptr;
  void (*old_sigint_)(int) = nullptr;
};

}  // namespace engine
