#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/base_button.h"
#include "engine/ui/texture_fit.h"

namespace engine {

// A button drawn from textures, one per draw mode; a missing one falls back to the normal
// texture. Unless ignore_texture_size is set, the normal texture's size is the minimum size.
class TextureButton : public BaseButton {
 public:
  explicit TextureButton(std::string name = {}, std::shared_ptr<Texture> normal = nullptr);

  const std::shared_ptr<Texture>& texture_normal() const { return normal_; }
  void set_texture_normal(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& texture_pressed() const { return pressed_; }
  void set_texture_pressed(std::shared_ptr<Texture> texture) { pressed_ = std::move(texture); }
  const std::shared_ptr<Texture>& texture_hover() const { return hover_; }
  void set_texture_hover(std::shared_ptr<Texture> texture) { hover_ = std::move(texture); }
  const std::shared_ptr<Texture>& texture_disabled() const { return disabled_; }
  void set_texture_disabled(std::shared_ptr<Texture> texture) { disabled_ = std::move(texture); }

  bool ignore_texture_size() const { return ignore_size_; }
  void set_ignore_texture_size(bool ignore);
  StretchMode stretch_mode() const { return stretch_; }
  void set_stretch_mode(StretchMode mode) { stretch_ = mode; }

  // The texture the current draw mode shows.
  const Texture* current_texture() const;
  Vec2 get_minimum_size() const override;

 protected:
  void draw(DrawContext& context) override;

 private:
  std::shared_ptr<Texture> normal_, pressed_, hover_, disabled_;
  bool ignore_size_ = false;
  StretchMode stretch_ = StretchMode::Scale;
};

}  // namespace engine
