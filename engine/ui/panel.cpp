/*
 * Picks a painter at each draw: the avatar picture takes the place of the StyleBox while an avatar
 * style is set. The constructor supplies the default look, a rounded, bordered card with its
 * shadow dropped 6 units.
 */
#include "engine/ui/panel.h"

namespace engine {

Panel::Panel(std::string name) : Control(std::move(name)) {
  style_.bg_color = Color::hex(0xFFF8EC);
  style_.corner_radius = 28;
  style_.border_width = 4;
  style_.border_color = Color::hex(0xF1D9B5);
  style_.shadow_size = 14;
  style_.shadow_color = Color(0.25, 0.12, 0.0, 0.3);
  style_.shadow_offset = {0, 6};
  style_.content_margin = {24, 24};
}

void Panel::draw(DrawContext& context) {
  if (avatar_style_) {
    avatar_painter_.draw(context, *avatar_style_, get_rect());
  } else {
    painter_.draw(context, style_, get_rect());
  }
}

}  // namespace engine
