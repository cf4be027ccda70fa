/*
 * Works out a sprite's rectangle from its texture or enabled region, and draws that source into
 * the same rectangle; with no texture the rectangle is empty.
 */
#include "engine/render/sprite.h"

#include "engine/render/draw_context.h"

namespace engine {

Rect2 Sprite::get_rect() const {
  if (!texture_) return {};
  Vec2 size = region_enabled_ ? region_.size : texture_->size();
  return {centered_ ? size * -0.5 : Vec2{}, size};
}

void Sprite::draw(DrawContext& context) {
  if (!texture_) return;
  Rect2 source = region_enabled_ ? region_ : Rect2{Vec2{}, texture_->size()};
  context.draw_texture_region(*texture_, source, get_rect(), Color{}, flip_h_);
}

}  // namespace engine
