#pragma once

#include <cairo.h>

#include <string_view>

#include "engine/core/math.h"
#include "engine/text/text_style.h"

namespace wobbin::paint {

// The game's palette: a cheerful night-purple world with candy accents.
namespace palette {
inline const engine::Color kInk{0.16, 0.11, 0.33, 1.0};        // text on light panels
inline const engine::Color kPanelTop{1.0, 0.98, 0.95, 1.0};
inline const engine::Color kPanelBottom{0.95, 0.91, 0.99, 1.0};
inline const engine::Color kPanelRim{0.47, 0.33, 0.86, 1.0};
inline const engine::Color kAccent{0.36, 0.22, 0.95, 1.0};
inline const engine::Color kGreen{0.25, 0.78, 0.42, 1.0};
inline const engine::Color kRed{0.93, 0.33, 0.38, 1.0};
inline const engine::Color kOrange{1.0, 0.62, 0.18, 1.0};
inline const engine::Color kSkyTop{0.29, 0.20, 0.58, 1.0};
inline const engine::Color kSkyBottom{0.14, 0.10, 0.33, 1.0};
inline const engine::Color kWhite{1.0, 1.0, 1.0, 1.0};
inline const engine::Color kDeepInk{0.2, 0.08, 0.48, 1.0};           // big numbers' rim and ink
inline const engine::Color kLabelShadow{0.05, 0.02, 0.18, 0.45};     // under outlined labels
}  // namespace palette

void set_color(cairo_t* cr, const engine::Color& c);
engine::Color lighter(const engine::Color& c, double amount);
engine::Color darker(const engine::Color& c, double amount);

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void vertical_gradient(cairo_t* cr, double y0, double y1, const engine::Color& top, const engine::Color& bottom);
// A soft shadow under a rounded box, made of a few widening translucent rims.
void soft_shadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha);

// A light card with a coloured rim and a soft shadow inside `size` (shadow margin kept).
void card(cairo_t* cr, engine::Vec2 size, double radius, const engine::Color& rim = palette::kPanelRim);
// A glossy candy button filling `size` with room for its lower lip.
void candy_button(cairo_t* cr, engine::Vec2 size, const engine::Color& base, double radius = -1.0);

// The white caption drawn on a candy button, with its soft violet drop.
engine::TextStyle caption_style(double size = 34.0);
// Text centred in `box` (logical units of a scaled picture), sharp at the picture's scale.
void text_centered(cairo_t* cr, std::string_view text, const engine::TextStyle& style, const engine::Rect2& box);

}  // namespace wobbin::paint
