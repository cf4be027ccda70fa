#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "engine/ui/texture_fit.h"

namespace engine {

// A texture in a rect, placed by its stretch mode. Unless ignore_texture_size is set, the
// texture's size is the minimum size. Pointer events pass to the parent by default.
class TextureRect : public Control {
 public:
  explicit TextureRect(std::string name = {}, std::shared_ptr<Texture> texture = nullptr);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture> texture);
  StretchMode stretch_mode() const { return stretch_; }
  void set_stretch_mode(StretchMode mode) { stretch_ = mode; }
  bool ignore_texture_size() const { return ignore_size_; }
  void set_ignore_texture_size(bool ignore);
  bool is_flipped_h() const { return flip_h_; }
  void set_flip_h(bool flip) { flip_h_ = flip; }
  bool is_flipped_v() const { return flip_v_; }
  void set_flip_v(bool flip) { flip_v_ = flip; }

  Vec2 get_minimum_size() const override;

 protected:
  void draw(DrawContext& context) override;

 private:
  std::shared_ptr<Texture> texture_;
  StretchMode stretch_ = StretchMode::Scale;
  bool ignore_size_ = false;
  bool flip_h_ = false;
  bool flip_v_ = false;
};

}  // namespace engine
