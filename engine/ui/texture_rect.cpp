/*
 * Draws a texture where fit_texture places it, flipped as set. The texture and the ignore flag
 * decide the minimum size, so their setters ask for an update; stretch mode and flips only matter
 * when drawing. With no texture, nothing is drawn.
 */
#include "engine/ui/texture_rect.h"

#include "engine/render/draw_context.h"

namespace engine {

TextureRect::TextureRect(std::string name, std::shared_ptr<Texture> texture)
    : Control(std::move(name)), texture_(std::move(texture)) {
  set_mouse_filter(MouseFilter::Pass);
  update_minimum_size();
}

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  update_minimum_size();
}

void TextureRect::set_ignore_texture_size(bool ignore) {
  ignore_size_ = ignore;
  update_minimum_size();
}

Vec2 TextureRect::get_minimum_size() const {
  if (ignore_size_ || !texture_) return {};
  return texture_->size();
}

void TextureRect::draw(DrawContext& context) {
  if (!texture_) return;
  TextureFit fit = fit_texture(stretch_, texture_->size(), size());
  context.draw_texture_region(*texture_, fit.source, fit.dest, Color{}, flip_h_, flip_v_);
}

}  // namespace engine
