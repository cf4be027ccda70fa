#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "src/app/services.h"

namespace wobbin::test {

// A hidden window whose software renderer draws `tree`: the tree's GUI follows the
// window's viewport, the tree draws itself each frame and the texture library paints at
// the window's pixel scale. close() undoes all of it, freeing the tree's scene first.
class PictureWindow {
 public:
  explicit PictureWindow(engine::SceneTree& tree) : tree_(tree) {}
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // Fails the test fatally when the window or its renderer cannot be made. Without
  // `draw_each_frame` the tree is drawn only by frame().
  void open(const char* title, int width, int height, bool draw_each_frame = true);
  void close();

  engine::Renderer* renderer() const { return renderer_.get(); }
  // The tree drawn now and read back; empty, and a failure, when it cannot be read.
  engine::Image frame();

 private:
  engine::SceneTree& tree_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
};

// A fresh tree with the game's scenes and singletons, drawn into a hidden window only
// when frame() asks. close() (or the destructor) frees the screen, the window and the tree.
class GameWindow {
 public:
  GameWindow() = default;
  ~GameWindow() { close(); }
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Fails the test fatally when the window or its renderer cannot be made.
  void open(const char* title, int width, int height, const Services& services = {});
  void close();

  engine::SceneTree* tree() const { return tree_.get(); }
  engine::Renderer* renderer() const { return window_ ? window_->renderer() : nullptr; }
  engine::Image frame() { return window_->frame(); }

 private:
  std::unique_ptr<engine::SceneTree> tree_;
  std::unique_ptr<PictureWindow> window_;
};

// Saves `image` as <test output>/<folder>/<name> for a look by eye; a failed write fails
// the test.
void save_picture(const engine::Image& image, const std::string& folder, const std::string& name);

}  // namespace wobbin::test
