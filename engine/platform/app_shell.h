#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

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
class AppShell {
 public:
  AppShell() = default;
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  // False (with a logged reason) when SDL or the window cannot start.
  bool init(const AppConfig& config);
  SDL_Window* window() const { return window_; }

  // Window pixels to logical viewport units, for pointer events.
  void set_screen_to_logical(std::function<Vec2(Vec2)> fn) { screen_to_logical_ = std::move(fn); }
  // Called after every frame of the tree, e.g. to present; without it the shell paces
  // the loop to about 60 frames a second itself.
  void set_present(std::function<void()> fn, bool paced_by_vsync) {
    present_ = std::move(fn);
    paced_by_vsync_ = paced_by_vsync;
  }

  // Runs frames until the tree quits; returns its exit code.
  int run(SceneTree& tree);

 private:
  void handle_event(SceneTree& tree, const SDL_Event& event);

  SDL_Window* window_ = nullptr;
  bool sdl_started_ = false;
  bool minimised_ = false;
  std::function<Vec2(Vec2)> screen_to_logical_;
  std::function<void()> present_;
  bool paced_by_vsync_ = false;
};

}  // namespace engine
