#pragma once

#include <string>

#include "engine/ui/control.h"
#include "engine/ui/style_box.h"

namespace engine {

// A StyleBox over the rect: the card behind a dialog or a HUD group. It stops the pointer
// by default, so what lies under a panel is not pressed through it.
class Panel : public Control {
 public:
  explicit Panel(std::string name = {});

  const StyleBox& style() const { return style_; }
  void set_style(const StyleBox& style) { style_ = style; }
  // How often the panel's picture was made, for tests of the cache.
  int redraw_count() const { return painter_.redraw_count(); }

 protected:
  void draw(DrawContext& context) override;

 private:
  StyleBox style_;
  StyleBoxPainter painter_;
};

}  // namespace engine
