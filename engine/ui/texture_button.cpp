/*
 * Picks a texture by the button's draw mode and draws it where fit_texture puts it. Only the
 * normal texture and the ignore flag decide the minimum size, so their setters ask for an update
 * and those of the other textures do not.
 */
#include "engine/ui/texture_button.h"

#include "engine/render/draw_context.h"

namespace engine {

TextureButton::TextureButton(std::string name, std::shared_ptr<Texture> normal)
    : BaseButton(std::move(name)), normal_(std::move(normal)) {
  update_minimum_size();
}

void TextureButton::set_texture_normal(std::shared_ptr<Texture> texture) {
  normal_ = std::move(texture);
  update_minimum_size();
}

void TextureButton::set_ignore_texture_size(bool ignore) {
  ignore_size_ = ignore;
  update_minimum_size();
}

Vec2 TextureButton::get_minimum_size() const {
  if (ignore_size_ || !normal_) return {};
  return normal_->size();
}

const Texture* TextureButton::current_texture() const {
  // Stays on the normal texture when the mode has none of its own; if that is unset too, the
  // result is null and draw() paints nothing.
  const std::shared_ptr<Texture>* pick = &normal_;
  switch (draw_mode()) {
    case DrawMode::Normal: break;
    case DrawMode::Pressed:
    case DrawMode::HoverPressed:
      // Pressed beats hover, as on a touch screen the finger is on it anyway.
      if (pressed_) pick = &pressed_;
      else if (hover_ && draw_mode() == DrawMode::HoverPressed) pick = &hover_;
      break;
    case DrawMode::Hover:
      if (hover_) pick = &hover_;
      break;
    case DrawMode::Disabled:
      if (disabled_) pick = &disabled_;
      break;
  }
  // The button keeps ownership, so the pointer should not be held across a change of texture.
  return pick->get();
}

void TextureButton::draw(DrawContext& context) {
  const Texture* texture = current_texture();
  if (!texture) return;
  TextureFit fit = fit_texture(stretch_, texture->size(), size());
  context.draw_texture_region(*texture, fit.source, fit.dest);
}

}  // namespace engine
