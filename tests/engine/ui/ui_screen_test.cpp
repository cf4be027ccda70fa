/*
 * Draws a settings card in a hidden SDL window and checks the pixels read back against the layout
 * the controls report. The backdrop and the close icon are painted with cairo; the rest is built
 * from controls in a 720 by 1280 space, shown at 0.75 on 540 by 960 pixels. Most checks turn a
 * control's rectangle into pixels, find the box around a known colour there and compare edges.
 * They all read one shot, which is also saved as a PNG.
 */
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/picture.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A sky with soft bubbles, for the screen's backdrop.
std::shared_ptr<Texture> sky(double scale) {
  Picture p({720, 1280}, scale);
  cairo_t* cr = p.cr();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 1280);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.56, 0.85, 0.98);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.33, 0.66, 0.92);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  const double bubbles[][3] = {{90, 150, 70}, {640, 260, 110}, {120, 1120, 140}, {610, 1180, 60}, {360, 60, 40}};
  for (const auto& b : bubbles) {
    cairo_arc(cr, b[0], b[1], b[2], 0, 2 * PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_fill(cr);
  }
  return Texture::from_picture(p);
}

// A round red close button with a white cross.
std::shared_ptr<Texture> close_icon(double scale) {
  Picture p({72, 72}, scale);
  cairo_t* cr = p.cr();
  cairo_arc(cr, 36, 38, 32, 0, 2 * PI);
  cairo_set_source_rgb(cr, 0.72, 0.16, 0.16);
  cairo_fill(cr);
  // The same disc 4 units higher covers all but a dark crescent at the bottom, which reads as the
  // button's thickness.
  cairo_arc(cr, 36, 34, 32, 0, 2 * PI);
  cairo_set_source_rgb(cr, 0.95, 0.33, 0.3);
  // Keeps the circle as the current path, so the white stroke below can outline it without drawing
  // the arc again.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 24, 22);
  cairo_line_to(cr, 48, 46);
  cairo_move_to(cr, 48, 22);
  cairo_line_to(cr, 24, 46);
  cairo_stroke(cr);
  return Texture::from_picture(p);
}

TextStyle text(double size, unsigned rgb, bool bold = false) {
  TextStyle t;
  t.size = size;
  t.bold = bold;
  t.color = Color::hex(rgb);
  return t;
}

// Maps two opposite corners and scales them, which holds only for controls that are not rotated or
// flipped. Fractions are cut off: the music heading's top at 510 units becomes 382.5 and then 382.
PixelRect to_pixels(const Control& c, double scale) {
  Transform2D m = c.screen_transform();
  Vec2 a = m.xform({0, 0}) * scale, b = m.xform(c.size()) * scale;
  return {int(a.x), int(a.y), int(b.x - a.x), int(b.y - a.y)};
}

// Compares channel by channel and ignores alpha; a single channel beyond the tolerance is enough
// to refuse the pixel.
bool near(Rgba8 p, Rgba8 want, int tolerance) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(p.r, want.r) <= tolerance && d(p.g, want.g) <= tolerance && d(p.b, want.b) <= tolerance;
}

// Bounds of the pixels inside `area` that `match` accepts; empty when none.
template <class Match>
PixelRect bounds_in(const Image& image, PixelRect area, Match match) {
  // The minimums start above any pixel and the maximums at -1, so the first match sets all four,
  // and x1 still negative means nothing matched. The area is scanned as given, with no clipping to
  // the image.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      if (!match(image.get_pixel8(x, y))) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  // Both ends are inclusive, hence the + 1: a single matching pixel gives a box of 1 by 1.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

class UiScreenTest : public UiTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("ui test", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer = Renderer::create_sdl(window_, false);
    ASSERT_NE(renderer, nullptr);
    router().follow(*renderer);
  }
  void TearDown() override {
    // The order matters: the nodes go first with the textures they hold, then the renderer, then
    // the window it draws to, and SDL's video last. The node is found by name, so a test here must
    // call its top control "Screen".
    tree.root()->remove_child(tree.root()->find_child("Screen")).reset();
    renderer.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  std::unique_ptr<Renderer> renderer;

 private:
  SDL_Window* window_ = nullptr;
};

TEST_F(UiScreenTest, ASettingsCardLooksTidyAndKeepsItsLayout) {
  double scale = renderer->pixel_scale();
  // 540 / 720 = 960 / 1280 = 0.75. The pixel numbers below rest on this scale, so another one ends
  // the test here.
  ASSERT_DOUBLE_EQ(scale, 0.75);
  auto* screen = add<Control>(tree.root(), "Screen");
  screen->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  auto* backdrop = add<TextureRect>(screen, "Sky", sky(scale));
  backdrop->set_ignore_texture_size(true);
  backdrop->set_stretch_mode(StretchMode::KeepAspectCovered);
  backdrop->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

  auto* card = add<Panel>(screen, "Card");
  card->set_size({600, 760});
  card->set_anchors_and_offsets_preset(LayoutPreset::Center);

  StyleBox ribbon_style;
  ribbon_style.bg_color = Color::hex(0xFF7A59);
  ribbon_style.corner_radius = 26;
  ribbon_style.shadow_color = Color::hex(0xD9533A);
  ribbon_style.shadow_offset = {0, 6};
  auto* ribbon = add<Panel>(card, "Ribbon");
  ribbon->set_style(ribbon_style);
  ribbon->set_size({380, 88});
  ribbon->set_anchors_and_offsets_preset(LayoutPreset::CenterTop);
  // Replaces the place the preset gave: 110 = (600 - 380) / 2 keeps the ribbon centred, and -40
  // lifts it over the card's top edge.
  ribbon->set_position({110, -40});
  TextStyle title_style = text(44, 0xFFFFFF, true);
  title_style.align = TextAlign::Center;
  title_style.outline = {3, Color::hex(0xC2452C)};
  auto* title = add<Label>(ribbon, "Title", "تنظیمات");
  title->set_style(title_style);
  title->set_vertical_alignment(VerticalAlignment::Center);
  title->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

  auto* close = add<TextureButton>(card, "Close", close_icon(scale));
  close->set_anchors_and_offsets_preset(LayoutPreset::TopRight);
  // The icon is 72 wide, so from 548 it reaches 620 and hangs 20 units over the card's right edge.
  close->set_position({600 - 52, -22});

  auto* intro = add<Label>(card, "Intro", "صدای موسیقی و جلوه‌ها را به دلخواه خود تنظیم کنید تا بازی برایتان دلنشین‌تر شود.");
  intro->set_style(text(28, 0x6B4A2B));
  intro->set_autowrap(true);
  // The card's rows share a margin of 48 on both sides, which leaves 600 - 96 = 504 for their
  // width.
  intro->set_position({48, 90});
  intro->set_size({504, 10});

  auto* music = add<Label>(card, "Music", "موسیقی");
  music->set_style(text(32, 0x6B4A2B, true));
  music->set_position({48, 250});
  music->set_size({504, 44});
  auto* slider = add<HSlider>(card, "MusicSlider");
  slider->set_position({48, 300});
  slider->set_size({504, 48});
  slider->set_value(65);

  auto* progress_label = add<Label>(card, "ProgressTitle", "پیشرفت مرحله");
  progress_label->set_style(text(32, 0x6B4A2B, true));
  progress_label->set_position({48, 390});
  progress_label->set_size({504, 44});
  auto* progress = add<ProgressBar>(card, "Progress");
  progress->set_position({48, 444});
  progress->set_size({504, 40});
  progress->set_show_percentage(true);
  progress->set_value(72);

  auto* play = add<Button>(card, "Continue", "ادامه");
  play->set_size({320, 100});
  play->set_anchors_and_offsets_preset(LayoutPreset::CenterBottom, 60);

  renderer->draw_tree(tree);
  std::optional<Image> shot = renderer->read_back();
  ASSERT_TRUE(shot.has_value());
  std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "ui";
  std::filesystem::create_directories(dir);
  // Saved before the layout checks, so the picture is there to look at when one of them fails; a
  // failed save does not stop them.
  EXPECT_EQ(shot->save_png((dir / "settings_card.png").string()), Error::OK);

  // The card sits in the middle of the screen.
  PixelRect card_px = to_pixels(*card, scale);
  // Half of the 540 by 960 window. The card starts at 60 units, or 45 pixels, and is 450 pixels
  // wide: 45 + 225 = 270.
  EXPECT_NEAR(card_px.x + card_px.w / 2.0, 270, 1);
  EXPECT_NEAR(card_px.y + card_px.h / 2.0, 480, 1);

  // The button's body is inside the card, near its bottom.
  PixelRect body = bounds_in(*shot, {0, 0, 540, 960}, [](Rgba8 p) { return near(p, {255, 176, 32}, 4); });
  ASSERT_FALSE(body.empty());
  EXPECT_TRUE(inside(body, card_px));
  EXPECT_GT(body.y, card_px.y + card_px.h / 2);

  // A Persian line starts at the right: the short "music" heading hugs the right edge.
  PixelRect heading = to_pixels(*music, scale);
  // The colour is the heading's own 0x6B4A2B. The wide tolerance also takes in glyph edges that
  // are slightly blended with the card.
  PixelRect ink = bounds_in(*shot, heading, [](Rgba8 p) { return near(p, {107, 74, 43}, 40); });
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR(ink.x + ink.w, heading.x + heading.w, 4);
  EXPECT_GT(ink.x, heading.x + heading.w / 2);

  // The slider's fill runs from its left end to the grabber, and no further.
  PixelRect track = to_pixels(*slider, scale);
  PixelRect fill = bounds_in(*shot, track, [](Rgba8 p) { return near(p, {255, 155, 61}, 6); });
  ASSERT_FALSE(fill.empty());
  // The grabber's centre is in the slider's own units, so it is scaled before the track's pixel
  // position is added.
  double grabber_px = track.x + slider->grabber_center() * scale;
  double grabber_half_px = slider->grabber_size() * 0.5 * scale;
  EXPECT_LT(fill.x, track.x + 6);
  // The fill's end may lie anywhere under the grabber, which is drawn over it, but must not show
  // on either side.
  EXPECT_GT(fill.x + fill.w, grabber_px - grabber_half_px);
  EXPECT_LT(fill.x + fill.w, grabber_px + grabber_half_px);

  // The progress fill covers its share of the bar.
  PixelRect bar = to_pixels(*progress, scale);
  PixelRect green = bounds_in(*shot, bar, [](Rgba8 p) { return near(p, {92, 200, 90}, 6); });
  ASSERT_FALSE(green.empty());
  // Only the outermost green pixels count, so gaps that the percentage text leaves within the fill
  // do not change the result.
  EXPECT_NEAR(green.x + green.w, bar.x + progress->fill_rect().size.x * scale, 4);
}

}  // namespace
}  // namespace engine::test
