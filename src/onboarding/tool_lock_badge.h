#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace wobbin {

// The padlock on a locked tool button: its picture stretched over the badge, or without
// one a padlock drawn by code. Every pointer event goes through it to the button below.
class ToolLockBadge : public engine::Control {
 public:
  explicit ToolLockBadge(std::string name = "OBLock");

  void set_texture(std::shared_ptr<engine::Texture> texture);
  const std::shared_ptr<engine::Texture>& texture() const { return texture_; }

  // The drawn padlock in a box of `size` at the origin of `cr` (logical units).
  static void paint_padlock(cairo_t* cr, engine::Vec2 size);

 protected:
  void draw(engine::DrawContext& context) override;
  void size_changed() override { drawn_.reset(); }

 private:
  std::shared_ptr<engine::Texture> texture_;
  std::shared_ptr<engine::Texture> drawn_;
  double drawn_scale_ = 0.0;
};

}  // namespace wobbin
