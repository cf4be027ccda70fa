#pragma once

#include <string>
#include <string_view>

#include "engine/text/text_style.h"
#include "engine/ui/base_button.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text_picture.h"

namespace engine {

// A button with a text on a rounded panel, one style per draw mode. The default look is a
// warm, raised casual button: a lip under the body that sinks when pressed. The minimum
// size is the text plus the normal style's content margins.
class Button : public BaseButton {
 public:
  explicit Button(std::string name = {}, std::string_view text = {});

  const std::string& text() const { return label_.text(); }
  void set_text(std::string_view text);
  const TextStyle& text_style() const { return label_.style(); }
  void set_text_style(const TextStyle& style);

  // HoverPressed falls back to Pressed until it is set.
  const StyleBox& style(DrawMode mode) const;
  void set_style(DrawMode mode, const StyleBox& style);

  Vec2 get_minimum_size() const override;

 protected:
  void draw(DrawContext& context) override;

 private:
  static int slot(DrawMode mode) { return static_cast<int>(mode); }

  TextPicture label_;
  StyleBox styles_[5];
  bool hover_pressed_set_ = false;
  StyleBoxPainter painters_[5];
};

}  // namespace engine
