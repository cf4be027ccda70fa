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
// The blocks' candy colours, for confetti and block pictures.
inline const engine::Color kCandy[] = {engine::Color::hex(0xFF5A67), engine::Color::hex(0xFF9F2E), engine::Color::hex(0xFFD23F),
                                       engine::Color::hex(0x4FCF63), engine::Color::hex(0x2FC6C0), engine::Color::hex(0x4C8DFF),
                                       engine::Color::hex(0x9A66FF), engine::Color::hex(0xFF6FB8)};
}  // namespace palette

void set_color(cairo_t* cr, const engine::Color& c);
engine::Color lighter(const engine::Color& c, double amount);
engine::Color darker(const engine::Color& c, double amount);

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A full circle as a new sub-path.
void circle(cairo_t* cr, double x, double y, double r);
void vertical_gradient(cairo_t* cr, double y0, double y1, const engine::Color& top, const engine::Color& bottom);
// Fills the current path with a vertical gradient.
void fill_gradient(cairo_t* cr, double y0, double y1, const engine::Color& top, const engine::Color& bottom);
// A soft shadow under a rounded box, made of a few widening translucent rims.
void soft_shadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha);

// A light card with a coloured rim and a soft shadow inside `size` (shadow margin kept).
void card(cairo_t* cr, engine::Vec2 size, double radius, const engine::Color& rim = palette::kPanelRim);
// A card whose top `header` units are a candy band of `band`, with a gloss and twinkles.
void header_card(cairo_t* cr, engine::Vec2 size, const engine::Color& band, double header);
// A soft inset well of `tint` on a light card, for a group of controls.
void well(cairo_t* cr, double x, double y, double w, double h, double r, const engine::Color& tint = palette::kPanelRim,
          double fill_alpha = 0.10, double rim_alpha = 0.2);
// A four-pointed twinkle of arm `2 r` about (x, y).
void twinkle(cairo_t* cr, double x, double y, double r, const engine::Color& color);
// A round candy face of radius r about (cx, cy), lit from its top, with a lip below and a
// white edge: a round button's face.
void candy_disc(cairo_t* cr, double cx, double cy, double r, const engine::Color& base);
// A player's head and shoulders about (cx, cy).
void person(cairo_t* cr, double cx, double cy, double r, const engine::Color& color = palette::kWhite);
// A five-pointed star with a darker rim.
void star(cairo_t* cr, double cx, double cy, double r, const engine::Color& color);

// The dark translucent pill of the HUD's counters, filling `size`.
void dark_pill(cairo_t* cr, engine::Vec2 size);
// A raised round badge about (cx, cy) in the end of a pill of half height `r`: `shade`
// below it, its face lit from `light` to `base`.
void round_badge(cairo_t* cr, double cx, double cy, double r, const engine::Color& shade, const engine::Color& light,
                 const engine::Color& base);
// The glossy violet plaque behind a score, with its lip below; the gloss covers `gloss`
// of its height, from `gloss_top` to `gloss_bottom`.
void score_plaque(cairo_t* cr, engine::Vec2 size, double gloss, const engine::Color& gloss_top,
                  const engine::Color& gloss_bottom);

// A glossy candy button filling `size` with room for its lower lip.
void candy_button(cairo_t* cr, engine::Vec2 size, const engine::Color& base, double radius = -1.0);
// A glyph drawn about (cx, cy) at radius r.
using Glyph = void (*)(cairo_t* cr, double cx, double cy, double r);
// A candy button with `glyph` on its left end and the caption `text` in the rest.
void captioned_button(cairo_t* cr, engine::Vec2 size, const engine::Color& base, std::string_view text, Glyph glyph,
                      double caption = 34);
// Strokes the current path as a button glyph: white with a dark rim.
void glyph_stroke(cairo_t* cr, double width);
// Fills the current path as a button glyph: white with a dark rim.
void glyph_fill(cairo_t* cr);
// A round arrow coming back to its start: play again.
void replay_glyph(cairo_t* cr, double cx, double cy, double r);

// The white caption drawn on a candy button, with its soft violet drop.
engine::TextStyle caption_style(double size = 34.0);
// Text centred in `box` (logical units of a scaled picture), sharp at the picture's scale.
void text_centered(cairo_t* cr, std::string_view text, const engine::TextStyle& style, const engine::Rect2& box);

}  // namespace wobbin::paint
