/*
 * Gives tests a hidden SDL window in which a scene tree is drawn and read back as a picture.
 * PictureWindow borrows a tree and ties a renderer, the GUI router and the shared texture scale to
 * it; GameWindow owns both a tree and such a window. frame() needs a successful open() first.
 */
#include "support/picture_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_templates.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"

namespace wobbin::test {

PictureWindow::~PictureWindow() {
  if (video_) close();
}

void PictureWindow::open(const char* title, int width, int height, bool draw_each_frame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Set before the window is made, so close() still shuts the video subsystem down when a later
  // assertion leaves this function early.
  video_ = true;
  window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  renderer_ = engine::Renderer::create_sdl(window_, false);
  ASSERT_NE(renderer_, nullptr);
  engine::TextureLibrary::shared().set_scale(renderer_->pixel_scale());
  engine::GuiRouter::of(tree_).follow(*renderer_);
  if (draw_each_frame) tree_.set_draw_callback([this] { renderer_->draw_tree(tree_); });
}

void PictureWindow::close() {
  // The callback draws through `renderer_`, so the tree must drop it before the renderer goes.
  tree_.set_draw_callback({});
  if (auto* scene = tree_.current_scene()) scene->queue_free();
  // The queued free takes effect in this step, while the renderer still exists; zero seconds pass.
  tree_.step(0.0);
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_ = false;
  engine::TextureLibrary::shared().set_scale(1.0);
}

engine::Image PictureWindow::frame() {
  renderer_->draw_tree(tree_);
  std::optional<engine::Image> image = renderer_->read_back();
  EXPECT_TRUE(image.has_value());
  return image ? std::move(*image) : engine::Image{};
}

void GameWindow::open(const char* title, int width, int height, const Services& services) {
  engine::SceneTemplates::shared().clear();
  register_scenes();
  tree_ = std::make_unique<engine::SceneTree>();
  window_ = std::make_unique<PictureWindow>(*tree_);
  // A fatal failure inside a called function ends only that function; the macro makes this one
  // return too, before the singletons are registered.
  ASSERT_NO_FATAL_FAILURE(window_->open(title, width, height, false));
  register_singletons(*tree_, services);
}

void GameWindow::close() {
  if (window_) window_->close();
  // The window holds a reference to the tree, so it goes first.
  window_.reset();
  tree_.reset();
  engine::SceneTemplates::shared().clear();
}

void save_picture(const engine::Image& image, const std::string& folder, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / folder;
  std::filesystem::create_directories(dir);
  EXPECT_EQ(image.save_png((dir / name).string()), engine::Error::OK);
}

}  // namespace wobbin::test
