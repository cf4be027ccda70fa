#include "src/ui/screen_kit.h"

#include "engine/render/texture_library.h"
#include "engine/render/viewport.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace wobbin::screen_kit {

using engine::Side;

void place(engine::Control* c, const engine::Rect2& r) {
  c->set_position(r.position);
  c->set_size(r.size);
}

void place_centred(engine::Control* c, engine::Vec2 size) {
  c->set_size(size);
  c->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
}

void place_in_design(engine::Control* c, const engine::Rect2& r) {
  const engine::Vec2 centre = engine::Viewport::kDesignSize * 0.5;
  for (Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom}) c->set_anchor(side, 0.5, true);
  c->set_offset(Side::Left, r.position.x - centre.x);
  c->set_offset(Side::Top, r.position.y - centre.y);
  c->set_offset(Side::Right, r.end().x - centre.x);
  c->set_offset(Side::Bottom, r.end().y - centre.y);
}

// The picture's own size is ignored before the rect is set, so it never widens the rect.
engine::TextureRect* picture(engine::Node* parent, std::string name, const char* path, const engine::Rect2& r) {
  auto* rect = parent->make_child<engine::TextureRect>(std::move(name), engine::TextureLibrary::shared().get(path));
  rect->set_ignore_texture_size(true);
  rect->set_mouse_filter(engine::MouseFilter::Ignore);
  place(rect, r);
  return rect;
}

engine::TextureRect* cover_picture(engine::Node* parent, std::string name, const char* path) {
  auto* rect = parent->make_child<engine::TextureRect>(std::move(name), engine::TextureLibrary::shared().get(path));
  rect->set_ignore_texture_size(true);
  rect->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
  rect->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  rect->set_mouse_filter(engine::MouseFilter::Ignore);
  return rect;
}

engine::TextureButton* picture_button(engine::Node* parent, std::string name, const char* path,
                                      const engine::Rect2& r, const char* disabled) {
  auto& library = engine::TextureLibrary::shared();
  auto* button = parent->make_child<engine::TextureButton>(std::move(name), library.get(path));
  if (disabled) button->set_texture_disabled(library.get(disabled));
  button->set_ignore_texture_size(true);
  place(button, r);
  return button;
}

engine::Label* label(engine::Node* parent, std::string name, std::string_view text, const engine::Rect2& r,
                     const engine::TextStyle& style) {
  auto* item = parent->make_child<engine::Label>(std::move(name));
  item->set_style(style);
  item->set_vertical_alignment(engine::VerticalAlignment::Center);
  place(item, r);
  item->set_text(text);
  return item;
}

engine::TextStyle text_style(double size, bool bold, const engine::Color& color) {
  engine::TextStyle style;
  style.size = size;
  style.bold = bold;
  style.color = color;
  return style;
}

engine::TextStyle outlined(engine::TextStyle style, const engine::Color& rim, double ratio) {
  style.outline = engine::TextOutline{style.size * ratio, rim};
  style.shadow = engine::TextShadow{{0, style.size * 0.06}, palette::kLabelShadow};
  return style;
}

engine::TextStyle number_style(double size, const engine::Color& rim) {
  engine::TextStyle style = outlined(text_style(size, true, palette::kWhite), rim, 0.09);
  style.align = engine::TextAlign::Center;
  style.direction = engine::TextDirection::LeftToRight;
  return style;
}

}  // namespace wobbin::screen_kit
