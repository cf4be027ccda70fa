#pragma once

#include <memory>

#include "engine/render/render_backend.h"

namespace engine {

// Draws nothing. It still tracks which texture versions it has "uploaded", so logic tests
// can count re-uploads as on screen.
class HeadlessBackend : public RenderBackend {
 public:
  explicit HeadlessBackend(Vec2i size) : size_(size) {}

  void resize(Vec2i size) { size_ = size; }

  Vec2i output_pixels() const override { return size_; }
  Vec2 window_size() const override { return Vec2(size_.x, size_.y); }
  void begin(const Color&) override {}
  void begin_partial(const Color&, std::span<const PixelRect>) override {}
  void set_clip(const PixelRect*) override {}
  void draw(const Texture* texture, BlendMode, std::span<const Vertex>, std::span<const int>) override;
  void present() override {}
  std::optional<Image> read_pixels() override { return std::nullopt; }
  bool begin_target(Vec2i) override { return false; }
  std::optional<Image> end_target() override { return std::nullopt; }

 private:
  struct Owner : TextureUploadOwner {
    void release_upload(const Texture&, void*) override {}
  };
  Vec2i size_;
  std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
};

}  // namespace engine
