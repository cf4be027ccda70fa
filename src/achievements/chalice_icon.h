#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace wobbin {

// ChaliceIcon: a chalice drawn by code in one of five looks (bronze, silver, gold, a
// mystery cup with a question mark, locked); it needs no picture file and scales with its
// size. Until set_state is called it shows a plain grey look, a shade off the locked one.
class ChaliceIcon : public engine::Control {
 public:
  explicit ChaliceIcon(std::string name = {});

  // "bronze", "silver", "gold" or "mystery"; any other text is the locked look.
  void set_state(std::string_view state);

  const engine::Color& base_color() const { return base_; }
  const engine::Color& highlight_color() const { return highlight_; }
  const engine::Color& shadow_color() const { return shadow_; }
  bool mystery() const { return mystery_; }
  // Factor on the alpha of every part but the question mark.
  double dim() const { return dim_; }

  // The chalice in a box of `size` at the origin of `cr` (logical units); nothing when a
  // side is 4 or less.
  void paint(cairo_t* cr, engine::Vec2 size) const;

 protected:
  void draw(engine::DrawContext& context) override;
  void size_changed() override { dirty_ = true; }

 private:
  engine::Color base_;
  engine::Color highlight_;
  engine::Color shadow_;
  bool mystery_ = false;
  double dim_ = 1.0;

  std::shared_ptr<engine::Texture> picture_;
  bool dirty_ = true;
  double built_scale_ = 0.0;
};

}  // namespace wobbin
