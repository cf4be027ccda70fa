#pragma once

#include <optional>
#include <string>

#include "engine/ui/avatar_style.h"
#include "engine/ui/control.h"
#include "engine/ui/style_box.h"

namespace engine {

// A StyleBox over the rect: the card behind a dialog or a HUD group. It stops the pointer
// by default, so what lies under a panel is not pressed through it. Given an AvatarStyle,
// the panel shows that picture instead of its StyleBox.
class Panel : public Control {
 public:
  explicit Panel(std::string name = {});

  const StyleBox& style() const { return style_; }
  void set_style(const StyleBox& style) { style_ = style; }
  // The picture style in force, or null; changes made through it show at the next draw.
  AvatarStyle* avatar_style() { return avatar_style_ ? &*avatar_style_ : nullptr; }
  void set_avatar_style(std::optional<AvatarStyle> style) { avatar_style_ = std::move(style); }
  // How often the panel's picture was made, for tests of the cache.
  int redraw_count() const { return painter_.redraw_count() + avatar_painter_.redraw_count(); }

 protected:
  void draw(DrawContext& context) override;

 private:
  StyleBox style_;
  StyleBoxPainter painter_;
  std::optional<AvatarStyle> avatar_style_;
  AvatarStylePainter avatar_painter_;
};

}  // namespace engine
