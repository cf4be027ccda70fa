/*
 * Paints star particles from pictures made once, so no star path is filled per frame. StarTextures
 * renders a white star at four sizes, and particles share such a set through a pointer.
 * StarParticle's draw() picks a picture by the star's size on screen and passes its own colour
 * along.
 */
#include "src/effects/star_particle.h"

#include <algorithm>
#include <cmath>

#include "engine/render/cairo_paths.h"
#include "engine/render/draw_context.h"
#include "engine/render/picture.h"

namespace wobbin {
namespace {

constexpr double kInnerShare = 0.45;
// Must stay in rising order, since for_size() takes the first that is large enough: 20 gives 32,
// and 200 gives 128.
constexpr int kSizes[4] = {16, 32, 64, 128};

std::shared_ptr<engine::Texture> star_picture(int side) {
  engine::Picture picture({static_cast<double>(side), static_cast<double>(side)});
  cairo_t* cr = picture.cr();
  const double c = side * 0.5;
  engine::star_path(cr, c, c, c, c * kInnerShare);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  return engine::Texture::from_picture(picture);
}

}  // namespace

StarTextures::StarTextures() {
  for (size_t i = 0; i < sizes_.size(); ++i) sizes_[i] = star_picture(kSizes[i]);
}

const engine::Texture& StarTextures::for_size(double device_px) const {
  for (size_t i = 0; i < sizes_.size(); ++i) {
    if (kSizes[i] >= device_px) return *sizes_[i];
  }
  return *sizes_.back();
}

StarParticle::StarParticle(engine::Vec2 size, const engine::Color& star_color,
                           std::shared_ptr<const StarTextures> textures)
    : CanvasItem("StarParticle"), size_(size), star_color_(star_color), textures_(std::move(textures)) {}

void StarParticle::draw(engine::DrawContext& context) {
  if (!textures_) return;
  const double side = std::min(size_.x, size_.y);
  if (side <= 0) return;
  const engine::Rect2 box{(size_.x - side) * 0.5, (size_.y - side) * 0.5, side, side};
  // The length of the transformed side counts scaling but not rotation: 10 px at scale 1.4 gives
  // 14 and so the 16 px picture.
  const engine::Vec2 axis = context.transform().basis_xform({side, 0.0});
  context.draw_texture_rect(textures_->for_size(std::hypot(axis.x, axis.y)), box, star_color_);
}

}  // namespace wobbin
