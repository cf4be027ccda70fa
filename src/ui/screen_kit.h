#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/text/text_style.h"
#include "engine/ui/control.h"
#include "src/art/paint.h"

namespace engine {
class Label;
class TextureButton;
class TextureRect;
}  // namespace engine

// What every screen's build function is made of: registered pictures as elements and
// buttons, labels in the game's type, placement in the design frame and the palette.
// Screens keep their own element names and rects; only the making is shared.
namespace wobbin::screen_kit {

namespace palette = paint::palette;

// At `r` in the parent's units.
void place(engine::Control* c, const engine::Rect2& r);
// `size`, centred on the parent whatever size the parent takes.
void place_centred(engine::Control* c, engine::Vec2 size);
// At `r` in the 720×1280 design, anchored to the middle of the visible area, so every
// window shape keeps it where the design has it relative to the others.
void place_in_design(engine::Control* c, const engine::Rect2& r);

// A plain element of kind T at `r`.
template <class T>
T* add(engine::Node* parent, std::string name, const engine::Rect2& r) {
  auto* c = parent->make_child<T>(std::move(name));
  place(c, r);
  return c;
}

// A registered picture stretched over `r`; the pointer passes through it.
engine::TextureRect* picture(engine::Node* parent, std::string name, const char* path, const engine::Rect2& r);
// A registered picture covering the whole parent with its aspect kept (a backdrop).
engine::TextureRect* cover_picture(engine::Node* parent, std::string name, const char* path);
// A button drawn as a registered picture over `r`, with its greyed picture when given.
engine::TextureButton* picture_button(engine::Node* parent, std::string name, const char* path,
                                      const engine::Rect2& r, const char* disabled = nullptr);
// A label centred vertically in `r`; the text is set after the rect, so the rect is the
// design's whatever the text's length.
engine::Label* label(engine::Node* parent, std::string name, std::string_view text, const engine::Rect2& r,
                     const engine::TextStyle& style);

// The game's type: bold or regular, in ink unless told.
engine::TextStyle text_style(double size, bool bold = true, const engine::Color& color = palette::kInk);
// `style` with a rim `ratio` of its size wide and the labels' drop shadow.
engine::TextStyle outlined(engine::TextStyle style, const engine::Color& rim, double ratio);
// White figures on a rim, read left to right whatever the paragraph around them.
engine::TextStyle number_style(double size, const engine::Color& rim);

}  // namespace wobbin::screen_kit
