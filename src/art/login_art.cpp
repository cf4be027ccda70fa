#include "src/art/login_art.h"

#include <cmath>

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using paint::circle;
using paint::darker;
using paint::lighter;
namespace palette = paint::palette;
using palette::kCandy;

constexpr double kTau = 2.0 * M_PI;

// The account's colours: the login panel is the account panel's page on the web.
const Color kTeal = Color::hex(0x2FC6C0);
const Color kRed = Color::hex(0xFF5A67);

// A glossy candy dot lit from its upper left.
void candy_dot(cairo_t* cr, double x, double y, double r, const Color& base) {
  circle(cr, x, y + r * 0.14, r);
  paint::set_color(cr, darker(base, 0.35));
  cairo_fill(cr);
  circle(cr, x, y, r);
  cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r);
  const Color light = lighter(base, 0.45);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 1, base.r, base.g, base.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  circle(cr, x - r * 0.3, y - r * 0.34, r * 0.26);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
}

Rect2 grown(const Rect2& r, double by) { return {r.position - Vec2{by, by}, r.size + Vec2{2 * by, 2 * by}}; }

void rounded(cairo_t* cr, const Rect2& r, double radius) {
  paint::rounded_rect(cr, r.position.x, r.position.y, r.size.x, r.size.y, radius);
}

void panel(cairo_t* cr, Vec2 size) {
  using namespace login_art;
  const double drop = 44;
  cairo_save(cr);
  cairo_translate(cr, 0, drop);
  paint::card(cr, {size.x, size.y - drop}, 44);
  cairo_restore(cr);

  // The ribbon the title sits on.
  const Rect2 rb = RIBBON;
  rounded(cr, {rb.position + Vec2{0, 7}, rb.size}, 28);
  paint::set_color(cr, darker(kTeal, 0.3));
  cairo_fill(cr);
  rounded(cr, rb, 28);
  paint::fill_gradient(cr, rb.position.y, rb.end().y, lighter(kTeal, 0.18), kTeal);
  paint::rounded_rect(cr, rb.position.x + 14, rb.position.y + 8, rb.size.x - 28, rb.size.y * 0.36, 16);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
  paint::twinkle(cr, rb.position.x + 30, rb.position.y + rb.size.y * 0.62, 4, Color(1, 1, 1, 0.75));
  paint::twinkle(cr, rb.end().x - 32, rb.position.y + rb.size.y * 0.4, 5, Color(1, 1, 1, 0.75));

  // The web area's bed: what shows while the page is hidden (loading, an error).
  const Rect2 web = WEB_FRAME;
  paint::well(cr, grown(web, 14).position.x, grown(web, 14).position.y, grown(web, 14).size.x, grown(web, 14).size.y,
              WEB_RADIUS + 14, palette::kPanelRim, 0.10, 0.22);
  rounded(cr, web, WEB_RADIUS);
  paint::fill_gradient(cr, web.position.y, web.end().y, palette::kWhite, lighter(palette::kPanelBottom, 0.2));
  // Faint blocks in the bed's lower corner: the game's own pieces, waiting.
  const double cell = 34;
  const int blocks[][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}};
  for (int i = 0; i < 4; ++i) {
    const double x = web.position.x + 26 + blocks[i][0] * (cell + 4);
    const double y = web.end().y - 26 - 2 * (cell + 4) + blocks[i][1] * (cell + 4);
    paint::rounded_rect(cr, x, y, cell, cell, 8);
    const Color c = kCandy[(i * 3 + 1) % 8];
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.16);
    cairo_fill(cr);
  }

  // The status strip's soft pill.
  const Rect2 st = STATUS_STRIP;
  paint::well(cr, st.position.x, st.position.y, st.size.x, st.size.y, st.size.y / 2, palette::kPanelRim, 0.07, 0.14);
}

// The rim around the web area. It straddles the area's edge, so the part inside it rounds
// and frames the page when it is laid over the native view.
void frame(cairo_t* cr, Vec2 /*size*/) {
  using namespace login_art;
  const Rect2 web = WEB_FRAME;
  const double out = 9, in = 5;
  const Rect2 outer = grown(web, out), inner = grown(web, -in);
  const double r_out = WEB_RADIUS + out, r_in = WEB_RADIUS - in;

  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Soft shade just inside, so the page looks set into the card.
  rounded(cr, inner, r_in);
  rounded(cr, grown(inner, -10), r_in);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, inner.position.y, 0, inner.position.y + 16);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0.16, 0.08, 0.4, 0.22);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.16, 0.08, 0.4, 0.0);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);

  // The square corners of the area, outside the rounded window, and the ring itself.
  cairo_rectangle(cr, web.position.x, web.position.y, web.size.x, web.size.y);
  rounded(cr, inner, r_in);
  paint::fill_gradient(cr, outer.position.y, outer.end().y, lighter(palette::kPanelRim, 0.22), palette::kPanelRim);
  rounded(cr, outer, r_out);
  rounded(cr, inner, r_in);
  paint::fill_gradient(cr, outer.position.y, outer.end().y, lighter(palette::kPanelRim, 0.22), palette::kPanelRim);
  cairo_restore(cr);

  // A light line along the inner edge, a darker one outside.
  rounded(cr, grown(inner, 1), r_in + 1);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_stroke(cr);
  rounded(cr, grown(outer, -1), r_out - 1);
  cairo_set_line_width(cr, 2);
  paint::set_color(cr, darker(palette::kPanelRim, 0.3));
  cairo_stroke(cr);
  // A sheen along the top of the ring.
  paint::rounded_rect(cr, outer.position.x + r_out, outer.position.y + 2, outer.size.x - 2 * r_out, 4, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_fill(cr);

  // Candy studs on the four corners, on the ring's middle line.
  const double mid = (r_out + r_in) / 2, centre = WEB_RADIUS;
  const double k = centre - mid / std::sqrt(2.0);
  const Vec2 studs[] = {{web.position.x + k, web.position.y + k},
                        {web.end().x - k, web.position.y + k},
                        {web.position.x + k, web.end().y - k},
                        {web.end().x - k, web.end().y - k}};
  const Color colours[] = {kCandy[0], kCandy[2], kCandy[4], kCandy[7]};
  for (int i = 0; i < 4; ++i) candy_dot(cr, studs[i].x, studs[i].y, 8, colours[i]);
}

// Eight candy dots on a ring, fading round it: turned as a whole while a page loads.
void spinner(cairo_t* cr, Vec2 size) {
  const double cx = size.x / 2, cy = size.y / 2, ring = size.x / 2 - 20;
  for (int i = 0; i < 8; ++i) {
    const double a = -M_PI / 2 + i * kTau / 8;
    const double r = 14 - i * 0.9;
    cairo_push_group(cr);
    candy_dot(cr, cx + ring * std::cos(a), cy + ring * std::sin(a), r, kCandy[i]);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 1.0 - i * 0.09);
  }
}

// A little cloud that lost its line: shown with an error.
void error_icon(cairo_t* cr, Vec2 size) {
  const double cx = size.x / 2 - 8, cy = size.y / 2 + 4;
  auto cloud = [&](double dy) {
    circle(cr, cx - 42, cy + 12 + dy, 30);
    circle(cr, cx - 4, cy - 14 + dy, 44);
    circle(cr, cx + 42, cy + 6 + dy, 34);
    paint::rounded_rect(cr, cx - 72, cy + 6 + dy, 148, 40, 20);
  };
  cloud(6);
  cairo_set_source_rgba(cr, 0.16, 0.08, 0.4, 0.18);
  cairo_fill(cr);
  cairo_set_line_width(cr, 10);
  cloud(0);
  paint::set_color(cr, palette::kPanelRim);
  cairo_stroke_preserve(cr);
  paint::fill_gradient(cr, cy - 60, cy + 46, palette::kWhite, palette::kPanelBottom);
  // Two sleepy eyes and a small frown.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 5);
  paint::set_color(cr, palette::kInk);
  for (double ex : {cx - 24.0, cx + 14.0}) {
    cairo_move_to(cr, ex - 8, cy + 4);
    cairo_line_to(cr, ex + 8, cy + 4);
  }
  cairo_stroke(cr);
  cairo_arc(cr, cx - 5, cy + 30, 11, M_PI * 1.15, M_PI * 1.85);
  cairo_stroke(cr);
  // The red badge with its mark.
  const double bx = cx + 58, by = cy + 30;
  circle(cr, bx, by, 27);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  candy_dot(cr, bx, by, 22, kRed);
  cairo_set_line_width(cr, 7);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, bx, by - 11);
  cairo_line_to(cr, bx, by + 3);
  cairo_stroke(cr);
  circle(cr, bx, by + 12, 3.8);
  cairo_fill(cr);
}

// A small globe: the link that opens the site in the browser.
void globe(cairo_t* cr, Vec2 size) {
  const double cx = size.x / 2, cy = size.y / 2, r = size.x / 2 - 4;
  circle(cr, cx, cy, r);
  paint::fill_gradient(cr, cy - r, cy + r, lighter(palette::kAccent, 0.35), palette::kAccent);
  cairo_set_line_width(cr, 2.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  circle(cr, cx, cy, r - 1);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.45, 1.0);
  circle(cr, 0, 0, r - 1);
  cairo_restore(cr);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - r + 1, cy);
  cairo_line_to(cr, cx + r - 1, cy);
  cairo_move_to(cr, cx - r * 0.82, cy - r * 0.5);
  cairo_line_to(cr, cx + r * 0.82, cy - r * 0.5);
  cairo_move_to(cr, cx - r * 0.82, cy + r * 0.5);
  cairo_line_to(cr, cx + r * 0.82, cy + r * 0.5);
  cairo_stroke(cr);
}

}  // namespace

std::vector<std::string> login_art::all_paths() { return {PANEL, FRAME, SPINNER, ERROR_ICON, GLOBE}; }

void register_login_art() {
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(login_art::PANEL, login_art::PANEL_SIZE, panel);
  lib.register_picture(login_art::FRAME, login_art::PANEL_SIZE, frame);
  lib.register_picture(login_art::SPINNER, login_art::SPINNER_SIZE, spinner);
  lib.register_picture(login_art::ERROR_ICON, login_art::ERROR_ICON_SIZE, error_icon);
  lib.register_picture(login_art::GLOBE, login_art::GLOBE_SIZE, globe);
}

}  // namespace wobbin
