/*
 * Draws the shared dialog panel and buttons in code, handing the texture library a painter for
 * each asset path along with the picture's size. A button painter lays down the candy base first
 * and puts its glyph or caption over it, since later drawing covers earlier drawing. The plain OK
 * button has only the base.
 */
#include "src/art/ui_art.h"

#include <cmath>

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

// A little "share" glyph: three joined dots.
void share_glyph(cairo_t* cr, double cx, double cy, double r) {
  const double dots[3][2] = {{cx + r, cy - r}, {cx - r, cy}, {cx + r, cy + r}};
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_set_line_width(cr, r * 0.28);
  cairo_move_to(cr, dots[0][0], dots[0][1]);
  cairo_line_to(cr, dots[1][0], dots[1][1]);
  cairo_line_to(cr, dots[2][0], dots[2][1]);
  cairo_stroke(cr);
  // Painted after the line, so the dots cover its ends and its corner. The stroke has emptied the
  // path, so the first arc is not joined to the line.
  for (auto& d : dots) {
    cairo_arc(cr, d[0], d[1], r * 0.42, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// A check mark about (cx, cy), `r` its half width.
void check_glyph(cairo_t* cr, double cx, double cy, double r) {
  // With `r` 26 the short arm drops to a low point at cx - 7.8, then the long arm climbs to cx +
  // 26.
  cairo_move_to(cr, cx - r, cy + r * 0.02);
  cairo_line_to(cr, cx - r * 0.3, cy + r * 0.68);
  cairo_line_to(cr, cx + r, cy - r * 0.62);
  paint::glyph_stroke(cr, r * 0.36);
}

}  // namespace

void register_ui_art() {
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(ui_art::DIALOG_PANEL, {600, 430}, [](cairo_t* cr, Vec2 size) { paint::card(cr, size, 40); });
  lib.register_picture(ui_art::BUTTON_OK, {240, 96}, [](cairo_t* cr, Vec2 size) {
    paint::candy_button(cr, size, paint::palette::kGreen);
  });
  lib.register_picture(ui_art::BUTTON_CONFIRM_CHECK, {240, 96}, [](cairo_t* cr, Vec2 size) {
    paint::candy_button(cr, size, paint::palette::kGreen);
    check_glyph(cr, size.x * 0.5, size.y * 0.44, 26);
  });
  lib.register_picture(ui_art::BUTTON_CANCEL, {240, 96}, [](cairo_t* cr, Vec2 size) {
    paint::candy_button(cr, size, Color(0.62, 0.56, 0.78, 1));
    paint::text_centered(cr, "انصراف", paint::caption_style(), Rect2(0, 0, size.x, size.y * 0.9));
  });
  lib.register_picture(ui_art::BUTTON_SHARE, {240, 96}, [](cairo_t* cr, Vec2 size) {
    paint::candy_button(cr, size, paint::palette::kOrange);
    // At 240 wide the dots end near 53, clear of the caption's box, which starts at 62.4.
    share_glyph(cr, size.x * 0.15, size.y * 0.44, 12);
    // The long word fits beside the glyph only a size below the other captions.
    paint::text_centered(cr, "اشتراک‌گذاری", paint::caption_style(28), Rect2(size.x * 0.26, 0, size.x * 0.68, size.y * 0.9));
  });
}

}  // namespace wobbin
