#pragma once

#include <array>
#include <memory>

#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"

namespace wobbin {

// White five-pointed stars drawn once at a few sizes; a star particle picks the one
// nearest its size on screen, so small stars stay crisp and large ones sharp.
class StarTextures {
 public:
  StarTextures();
  // The smallest picture at least `device_px` wide (the largest when none is).
  const engine::Texture& for_size(double device_px) const;

 private:
  std::array<std::shared_ptr<engine::Texture>, 4> sizes_;
};

// A particle that draws, in its star colour, a star of ten points (inner radius 0.45 of
// the outer) centred on its rect, the outer radius half the rect's shorter side.
class StarParticle : public engine::CanvasItem {
 public:
  StarParticle(engine::Vec2 size, const engine::Color& star_color, std::shared_ptr<const StarTextures> textures);

  engine::Vec2 size() const { return size_; }
  const engine::Color& star_color() const { return star_color_; }
  engine::Rect2 get_rect() const override { return {engine::Vec2{}, size_}; }

 protected:
  void draw(engine::DrawContext& context) override;

 private:
  engine::Vec2 size_;
  engine::Color star_color_;
  std::shared_ptr<const StarTextures> textures_;
};

}  // namespace wobbin
