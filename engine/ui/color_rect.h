#pragma once

#include <string>

#include "engine/ui/control.h"

namespace engine {

// A plain fill over the rect (a dimmer behind a dialog, a divider).
class ColorRect : public Control {
 public:
  explicit ColorRect(std::string name = {}, const Color& color = {}) : Control(std::move(name)), color_(color) {}

  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }

 protected:
  void draw(DrawContext& context) override;

 private:
  Color color_;
};

}  // namespace engine
