#pragma once

#include <memory>
#include <string>

#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"

namespace engine {

// Shows a texture, or a region of it, centred on its position by default.
class Sprite : public CanvasItem {
 public:
  explicit Sprite(std::string name = {}, std::shared_ptr<Texture> texture = nullptr)
      : CanvasItem(std::move(name)), texture_(std::move(texture)) {}

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  bool is_centered() const { return centered_; }
  void set_centered(bool centered) { centered_ = centered; }
  bool is_flipped_h() const { return flip_h_; }
  void set_flip_h(bool flip) { flip_h_ = flip; }
  // A part of the texture in its logical units; without one the whole texture shows.
  bool has_region() const { return region_enabled_; }
  const Rect2& region() const { return region_; }
  void set_region(const Rect2& region) {
    region_ = region;
    region_enabled_ = true;
  }
  void clear_region() { region_enabled_ = false; }

  Rect2 get_rect() const override;

 protected:
  void draw(DrawContext& context) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect2 region_;
  bool region_enabled_ = false;
  bool centered_ = true;
  bool flip_h_ = false;
};

}  // namespace engine
