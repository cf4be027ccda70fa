/*
 * Paints the game screen's panels, buttons and sound icons, and ties each painter to an asset path
 * and a size. register_panel_art hands these to the shared texture library; a painter then
 * receives a cairo context and a size, and builds its picture from the helpers in paint. Variants
 * of a button share one painter and differ in colour, caption or flags. The painters keep no state
 * of their own, but they rely on each fill or stroke leaving the path empty for the next shape.
 */
#include "src/art/panel_art.h"

#include <cairo.h>

#include <cmath>
#include <string_view>

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using paint::darker;
using paint::lighter;
using paint::set_color;

// The palette constants are defined in an included header, ahead of these, so they are initialised
// before being copied here.
const Color kGreen = paint::palette::kGreen;
const Color kOrange = paint::palette::kOrange;
const Color kPurple(0.55, 0.36, 0.98);
const Color kGold(1.0, 0.74, 0.16);
const Color kRed = paint::palette::kRed;
const Color kGrey(0.62, 0.60, 0.70);
const Color kSound(0.25, 0.62, 1.0);

// A light card with a candy header band across its top; the title is a label on it.
void header_card(cairo_t* cr, Vec2 size, const Color& band) {
  // The paint:: prefix is needed: a plain header_card here would find only this three-argument
  // function.
  paint::header_card(cr, size, band, panel_art::HEADER_HEIGHT);
}

using paint::well;

void paint_menu_panel(cairo_t* cr, Vec2 size) {
  header_card(cr, size, kPurple);
  // Starts 20 units below the header band. At 560 by 760 it covers x 40 to 520 and y 124 to 360;
  // its top and height are fixed, so a taller panel only gains bare card below.
  well(cr, 40, 124, size.x - 80, 236, 30);
}

void paint_over_panel(cairo_t* cr, Vec2 size) {
  header_card(cr, size, kRed);
  // At 600 by 760 this covers x 44 to 556 and y 124 to 368.
  well(cr, 44, 124, size.x - 88, 244, 30);
}

void paint_shop_panel(cairo_t* cr, Vec2 size) {
  header_card(cr, size, kOrange);
  // A glowing disc behind the tool's picture.
  const double cx = size.x / 2, cy = 206;
  // Both stops have the same colour and only alpha drops, reaching 0 at the radius of the disc, so
  // it fades out with no visible edge.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 100);
  cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.86, 0.4, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.86, 0.4, 0.0);
  cairo_set_source(cr, g);
  // Spans y 106 to 306, between the header's end at 104 and the well's start at 318. The path is
  // empty at this point because header_card ends with a fill.
  cairo_arc(cr, cx, cy, 100, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  well(cr, 60, 318, size.x - 120, 104, 40);
}

void paint_revive_card(cairo_t* cr, Vec2 size) {
  // With a spread of 12 the shadow reaches 16.8 units below its box: at height 190 it ends at
  // 188.8, just inside the picture.
  paint::soft_shadow(cr, 16, 14, size.x - 32, size.y - 32, 46, 12, 0.45);
  paint::rounded_rect(cr, 12, 10, size.x - 24, size.y - 28, 46);
  // Ends at size.y - 18, the bottom edge of the box above (10 + size.y - 28).
  paint::vertical_gradient(cr, 10, size.y - 18, Color(0.46, 0.90, 0.46), Color(0.16, 0.66, 0.36));
  cairo_fill(cr);
  paint::rounded_rect(cr, 24, 18, size.x - 48, (size.y - 28) * 0.42, 32);
  paint::vertical_gradient(cr, 18, 18 + (size.y - 28) * 0.42, Color(1, 1, 1, 0.45), Color(1, 1, 1, 0.03));
  cairo_fill(cr);
  // Inset by 2, half the line width, so the outside of the white edge meets the outside of the
  // green box.
  paint::rounded_rect(cr, 14, 12, size.x - 28, size.y - 32, 44);
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_stroke(cr);
  // A heart on the left end.
  const double hx = 82, hy = size.y / 2 - 6, s = 26;
  // Two mirrored curves, from the bottom tip up to the notch and back. The heart stays 82 units
  // from the left at any width, but follows the height.
  cairo_move_to(cr, hx, hy + s * 0.9);
  cairo_curve_to(cr, hx - s * 1.6, hy - s * 0.1, hx - s * 0.7, hy - s * 1.3, hx, hy - s * 0.4);
  cairo_curve_to(cr, hx + s * 0.7, hy - s * 1.3, hx + s * 1.6, hy - s * 0.1, hx, hy + s * 0.9);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.36, 0.48);
  // Keeps the outline for the white stroke that follows.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

void paint_price_plate(cairo_t* cr, Vec2 size) {
  // A radius of half the height makes the ends full semicircles: height 72 gives h = 66 and r =
  // 33. The edge is inset by 1 more so that its 2-unit stroke stays within the fill.
  const double h = size.y - 6, r = h / 2;
  paint::rounded_rect(cr, 3, 3, size.x - 6, h, r);
  cairo_set_source_rgba(cr, 0.18, 0.10, 0.42, 0.9);
  cairo_fill(cr);
  paint::rounded_rect(cr, 4, 4, size.x - 8, h - 2, r - 1);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_stroke(cr);
}

using paint::glyph_fill;
using paint::glyph_stroke;
using paint::replay_glyph;

void play_glyph(cairo_t* cr, double cx, double cy, double r) {
  // The left side is at -0.6 r and the tip at +r, which puts the triangle's centre of mass close
  // to cx, so it looks centred.
  cairo_move_to(cr, cx - r * 0.6, cy - r);
  cairo_line_to(cr, cx + r, cy);
  cairo_line_to(cr, cx - r * 0.6, cy + r);
  cairo_close_path(cr);
  glyph_fill(cr);
}

void home_glyph(cairo_t* cr, double cx, double cy, double r) {
  // Roof and walls form one closed outline, so the dark rim runs around the whole house and not
  // between its parts. The eaves reach r, the walls only 0.72 r.
  cairo_move_to(cr, cx - r, cy - r * 0.05);
  cairo_line_to(cr, cx, cy - r);
  cairo_line_to(cr, cx + r, cy - r * 0.05);
  cairo_line_to(cr, cx + r * 0.72, cy - r * 0.05);
  cairo_line_to(cr, cx + r * 0.72, cy + r * 0.85);
  cairo_line_to(cr, cx - r * 0.72, cy + r * 0.85);
  cairo_line_to(cr, cx - r * 0.72, cy - r * 0.05);
  cairo_close_path(cr);
  glyph_fill(cr);
}

// A little video screen with a play mark: the reward advert.
void video_glyph(cairo_t* cr, double cx, double cy, double r) {
  paint::rounded_rect(cr, cx - r, cy - r * 0.72, r * 2, r * 1.44, r * 0.3);
  // Fills the screen and clears the path, so the play mark below is a shape of its own and gets no
  // dark rim.
  glyph_fill(cr);
  cairo_move_to(cr, cx - r * 0.3, cy - r * 0.4);
  cairo_line_to(cr, cx + r * 0.45, cy);
  cairo_line_to(cr, cx - r * 0.3, cy + r * 0.4);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.9, 0.55, 0.05);
  cairo_fill(cr);
}

// `glyph` is a plain function pointer, so a lambda with captures can't be passed.
void captioned(cairo_t* cr, Vec2 size, const Color& base, std::string_view text, paint::Glyph glyph,
               double caption = 34) {
  paint::captioned_button(cr, size, base, text, glyph, caption);
}

void plain_caption(cairo_t* cr, Vec2 size, const Color& base, std::string_view text) {
  paint::candy_button(cr, size, base);
  // The box stops at 88% of the height to centre the text on the face and not on the lip: at
  // height 100 the text's middle is y = 44 and the face's is 45.5.
  paint::text_centered(cr, text, paint::caption_style(38), Rect2(0, 0, size.x, size.y * 0.88));
}

// A round candy button (the quantity steps, the close button and the sound toggles).
void round_candy(cairo_t* cr, Vec2 size, const Color& base) {
  // The radius comes from the width and the lip from the height, so the picture should be square.
  // At 84 by 84, r = 37, lip = 4.2 and cy = 39.5, which puts the lower disc's bottom at 80.6.
  const double cx = size.x / 2, r = size.x * 0.44, lip = size.y * 0.05;
  const double cy = size.y / 2 - lip * 0.6;
  // The arcs here open no sub-path, so the path must be empty on entry; each fill or stroke then
  // empties it for the next one.
  cairo_arc(cr, cx, cy + lip, r, 0, 2 * M_PI);
  set_color(cr, darker(base, 0.36));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::vertical_gradient(cr, cy - r, cy + r, lighter(base, 0.3), base);
  cairo_fill(cr);
  cairo_save(cr);
  // The flattened gloss spans cy - 0.8 r to cy - 0.1 r, exactly the range of its gradient. The
  // restore precedes the gradient so that both use the same units.
  cairo_translate(cr, cx, cy - r * 0.45);
  cairo_scale(cr, 1.0, 0.5);
  cairo_arc(cr, 0, 0, r * 0.7, 0, 2 * M_PI);
  cairo_restore(cr);
  paint::vertical_gradient(cr, cy - r * 0.8, cy - r * 0.1, Color(1, 1, 1, 0.5), Color(1, 1, 1, 0.03));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  set_color(cr, darker(base, 0.2));
  cairo_stroke(cr);
}

void minus_or_plus(cairo_t* cr, Vec2 size, const Color& base, bool plus) {
  round_candy(cr, size, base);
  // The 3-unit lift follows the face, which round_candy raises to make room for the lip.
  const double cx = size.x / 2, cy = size.y / 2 - 3, w = size.x * 0.2;
  cairo_move_to(cr, cx - w, cy);
  cairo_line_to(cr, cx + w, cy);
  // Both bars go into one path and are stroked together, so the dark rim of one never crosses the
  // white of the other.
  if (plus) {
    cairo_move_to(cr, cx, cy - w);
    cairo_line_to(cr, cx, cy + w);
  }
  glyph_stroke(cr, 8);
}

void paint_close(cairo_t* cr, Vec2 size) {
  round_candy(cr, size, kRed);
  const double cx = size.x / 2, cy = size.y / 2 - 3, w = size.x * 0.16;
  // Two separate diagonals in one path, stroked once so that their crossing stays white.
  cairo_move_to(cr, cx - w, cy - w);
  cairo_line_to(cr, cx + w, cy + w);
  cairo_move_to(cr, cx + w, cy - w);
  cairo_line_to(cr, cx - w, cy + w);
  glyph_stroke(cr, 7);
}

// A note (music) or a speaker (effects), struck through when off.
void sound_icon(cairo_t* cr, Vec2 size, bool music, bool on) {
  // The face alone already tells on from off by its colour. The offsets below are fixed units that
  // do not follow `size`, so they fit only pictures near the 88-unit icon size.
  round_candy(cr, size, on ? kSound : kGrey);
  const double cx = size.x / 2, cy = size.y / 2 - 3;
  if (music) {
    // Stem, beam and stem are one open line; the two heads are filled afterwards, over the feet of
    // the stems.
    cairo_move_to(cr, cx - 8, cy + 12);
    cairo_line_to(cr, cx - 8, cy - 16);
    cairo_line_to(cr, cx + 14, cy - 21);
    cairo_line_to(cr, cx + 14, cy + 7);
    glyph_stroke(cr, 5);
    cairo_arc(cr, cx - 13, cy + 13, 7, 0, 2 * M_PI);
    glyph_fill(cr);
    cairo_arc(cr, cx + 9, cy + 8, 7, 0, 2 * M_PI);
    glyph_fill(cr);
  } else {
    cairo_move_to(cr, cx - 20, cy - 7);
    cairo_line_to(cr, cx - 10, cy - 7);
    cairo_line_to(cr, cx + 2, cy - 18);
    cairo_line_to(cr, cx + 2, cy + 18);
    cairo_line_to(cr, cx - 10, cy + 7);
    cairo_line_to(cr, cx - 20, cy + 7);
    cairo_close_path(cr);
    glyph_fill(cr);
    // The sound waves appear only when on. Each is a quarter circle facing right, stroked
    // separately so that no line joins the two.
    if (on) {
      cairo_arc(cr, cx + 4, cy, 12, -M_PI / 4, M_PI / 4);
      glyph_stroke(cr, 4);
      cairo_arc(cr, cx + 4, cy, 21, -M_PI / 4, M_PI / 4);
      glyph_stroke(cr, 4);
    }
  }
  // Drawn last to lie over either symbol. The red line is 4 units narrower than the white one,
  // leaving 2 units of white on each side; glyph_stroke isn't used because its colours are fixed.
  if (!on) {
    cairo_move_to(cr, cx - 22, cy - 22);
    cairo_line_to(cr, cx + 22, cy + 22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 9);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5);
    set_color(cr, kRed);
    cairo_stroke(cr);
  }
}

}  // namespace

namespace panel_art {

std::vector<std::string> all_paths() {
  // Holds the same 22 paths that register_panel_art registers. Nothing ties the two lists
  // together, so a new picture must be added to both.
  return {MENU_PANEL,   OVER_PANEL,      SHOP_PANEL,          REVIVE_CARD,         PRICE_PLATE,
          BUTTON_RESUME, BUTTON_RESTART, BUTTON_MAIN,         BUTTON_PLAY_AGAIN,   BUTTON_HOME,
          BUTTON_CONTINUE, BUTTON_BUY,   BUTTON_BUY_DISABLED, BUTTON_MINUS,        BUTTON_MINUS_DISABLED,
          BUTTON_PLUS,  BUTTON_PLUS_DISABLED, BUTTON_CLOSE,   MUSIC_ON,            MUSIC_OFF,
          SFX_ON,       SFX_OFF};
}

}  // namespace panel_art

void register_panel_art() {
  using namespace panel_art;
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(MENU_PANEL, MENU_PANEL_SIZE, paint_menu_panel);
  lib.register_picture(OVER_PANEL, OVER_PANEL_SIZE, paint_over_panel);
  lib.register_picture(SHOP_PANEL, SHOP_PANEL_SIZE, paint_shop_panel);
  lib.register_picture(REVIVE_CARD, REVIVE_CARD_SIZE, paint_revive_card);
  lib.register_picture(PRICE_PLATE, PRICE_PLATE_SIZE, paint_price_plate);
  // The Persian captions on the buttons are painted into the pictures, so their wording is changed
  // here.
  lib.register_picture(BUTTON_RESUME, WIDE_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kGreen, "ادامه‌ی بازی", play_glyph); });
  lib.register_picture(BUTTON_RESTART, WIDE_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kOrange, "شروع دوباره", replay_glyph); });
  lib.register_picture(BUTTON_MAIN, WIDE_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kPurple, "منوی اصلی", home_glyph); });
  // The half-width buttons use a caption of 32 instead of the default 34, as the glyph leaves them
  // only about 145 units for text.
  lib.register_picture(BUTTON_PLAY_AGAIN, HALF_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kGreen, "دوباره", replay_glyph, 32); });
  lib.register_picture(BUTTON_HOME, HALF_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kPurple, "منو", home_glyph, 32); });
  lib.register_picture(BUTTON_CONTINUE, CONTINUE_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kGold, "ادامه با تبلیغ", video_glyph); });
  lib.register_picture(BUTTON_BUY, BUY_BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { plain_caption(cr, s, kGreen, "خرید"); });
  // The disabled buttons differ from the enabled ones in colour alone; with size and layout equal,
  // swapping the two moves nothing.
  lib.register_picture(BUTTON_BUY_DISABLED, BUY_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { plain_caption(cr, s, kGrey, "خرید"); });
  lib.register_picture(BUTTON_MINUS, ROUND_BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { minus_or_plus(cr, s, kPurple, false); });
  lib.register_picture(BUTTON_MINUS_DISABLED, ROUND_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { minus_or_plus(cr, s, kGrey, false); });
  lib.register_picture(BUTTON_PLUS, ROUND_BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { minus_or_plus(cr, s, kPurple, true); });
  lib.register_picture(BUTTON_PLUS_DISABLED, ROUND_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { minus_or_plus(cr, s, kGrey, true); });
  lib.register_picture(BUTTON_CLOSE, CLOSE_BUTTON_SIZE, paint_close);
  // The first flag chooses note or speaker, the second on or off. Both are plain bools, so the
  // compiler won't notice if they are swapped.
  lib.register_picture(MUSIC_ON, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 s) { sound_icon(cr, s, true, true); });
  lib.register_picture(MUSIC_OFF, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 s) { sound_icon(cr, s, true, false); });
  lib.register_picture(SFX_ON, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 s) { sound_icon(cr, s, false, true); });
  lib.register_picture(SFX_OFF, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 s) { sound_icon(cr, s, false, false); });
}

}  // namespace wobbin
