/*
 * Builds the level screen's four cards (tool shop, lost, won and menu) as trees of pictures,
 * labels, buttons and sliders under one root, and leaves them hidden. The helpers in
 * template_parts make the pieces that the cards share; the builders below them choose the art, the
 * texts and the vertical positions. Cards are centred on a 720-wide layout, and the elements
 * inside a card are laid out from that card's or section's own corner. No handler is connected and
 * no run state is read here, so scores, prices and level numbers start as placeholders. The node
 * names are the handles left for other code, so renaming one means changing whatever looks it up.
 */
#include "src/board/templates/level_panels_template.h"

#include <string>

#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/art/level_panels_art.h"
#include "src/art/paint.h"
#include "src/art/panel_art.h"
#include "src/art/tool_art.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::Rect2;
using engine::Vec2;
using screen_kit::picture;
using screen_kit::picture_button;
using screen_kit::place;
using screen_kit::place_in_design;
namespace palette = screen_kit::palette;
namespace art = level_panels_art;

using template_parts::number_label;
using template_parts::text_label;

namespace template_parts {

engine::Label* number_label(engine::Node* parent, const std::string& name, const Rect2& r, double size,
                            const engine::Color& outline) {
  // The "0" is a starting value, so the label shows a number before anything sets it.
  return screen_kit::label(parent, name, "0", r, screen_kit::number_style(size, outline));
}

engine::Label* text_label(engine::Node* parent, const std::string& name, std::string_view text, const Rect2& r,
                          double size, const engine::Color& color, bool outlined) {
  engine::TextStyle style = screen_kit::text_style(size, true, color);
  style.align = engine::TextAlign::Center;
  // The rim colour is derived from the text colour, so a new tint brings its matching outline with
  // it.
  if (outlined) style = screen_kit::outlined(style, paint::darker(color, 0.6), 0.08);
  return screen_kit::label(parent, name, text, r, style);
}

// Takes the rectangle as given and leaves the card visible; hiding it is up to the caller.
engine::TextureRect* card(Control* root, const std::string& name, const char* path, const Rect2& r) {
  auto* panel = picture(root, name, path, r);
  panel->set_mouse_filter(engine::MouseFilter::Stop);
  place_in_design(panel, r);
  return panel;
}

void header_label(Control* panel, const std::string& name, std::string_view text, double width, double size) {
  // The box starts 16 below the card's top and is 24 shorter than the header, so it ends 8 above
  // the header's lower edge.
  text_label(panel, name, text, Rect2(0, 16, width, panel_art::HEADER_HEIGHT - 24), size, palette::kWhite, true);
}

namespace {

// Lays out a 480 by 118 row with the caption above the slider, both 330 wide from x 24 to 354, and
// the icon to their right from x 372. Both menu rows give their children the same names, so
// SoundIcon or SoundSlider has to be looked up through its row.
void sound_row(Control* panel, const char* name, double y, const SoundRowArt& sound) {
  auto* row = panel->make_child<Control>(name);
  row->set_mouse_filter(engine::MouseFilter::Ignore);
  place(row, Rect2(40, y, 480, 118));
  picture_button(row, "SoundIcon", sound.on, Rect2(372, 15, 88, 88), sound.off);
  auto* caption = text_label(row, "Caption", sound.heading, Rect2(24, 8, 330, 40), 30, palette::kInk);
  // text_label centres its text; changing a copy of the caption's style moves it to the start edge
  // while keeping the size and colour.
  engine::TextStyle style = caption->style();
  style.align = engine::TextAlign::Start;
  caption->set_style(style);
  auto* slider = row->make_child<engine::HSlider>("SoundSlider");
  slider->set_step(0.0);
  slider->set_min(0.0);
  // The volume runs from 0 to 100, so code that reads the slider gets a percentage, not a
  // fraction.
  slider->set_max(100.0);
  engine::StyleBox track;
  track.bg_color = engine::Color(0.86, 0.82, 0.96);
  track.corner_radius = 8;
  track.border_width = 2;
  track.border_color = engine::Color(0.72, 0.64, 0.92);
  slider->set_track_style(track);
  engine::StyleBox fill;
  fill.bg_color = engine::Color(0.55, 0.36, 0.98);
  fill.corner_radius = 8;
  slider->set_fill_style(fill);
  // Unlike the track and fill, the grabber starts from the slider's existing style, so its other
  // properties survive the new border colour.
  engine::StyleBox grabber = slider->grabber_style();
  grabber.border_color = engine::Color(0.47, 0.3, 0.92);
  slider->set_grabber_style(grabber);
  slider->set_track_height(16);
  slider->set_grabber_size(42);
  place(slider, Rect2(24, 58, 330, 48));
}

}  // namespace

// Returns the card visible, so a caller that wants it closed at first must hide it.
engine::TextureRect* menu_panel(Control* root, const SoundRowArt& first, const SoundRowArt& second,
                                const char* main_button) {
  const Vec2 size = panel_art::MENU_PANEL_SIZE;
  auto* panel = card(root, "MenuPanel", panel_art::MENU_PANEL, Rect2((720 - size.x) / 2, 250, size.x, size.y));
  header_label(panel, "Title", "بازی متوقف شد", size.x);
  sound_row(panel, "SoundBox", 124, first);
  // 242 is 124 plus the row height of 118, so the rows meet without a gap; the second ends at 360,
  // 30 above the resume button. A taller row means moving everything below it.
  sound_row(panel, "SoundBox2", 242, second);
  const Vec2 b = panel_art::WIDE_BUTTON_SIZE;
  const double x = (size.x - b.x) / 2;
  picture_button(panel, "ResumeB", panel_art::BUTTON_RESUME, Rect2(x, 390, b.x, b.y));
  picture_button(panel, "RestartB", panel_art::BUTTON_RESTART, Rect2(x, 505, b.x, b.y));
  picture_button(panel, "MainB", main_button, Rect2(x, 620, b.x, b.y));
  return panel;
}

void continue_offer(Control* panel, double y, double width) {
  // The text starts empty and is 52 high; the button begins at y + 58, which leaves 6 between
  // them. With y = 386 the text ends at 438 and the button starts at 444.
  text_label(panel, "ContinueLabel", "", Rect2(30, y, width - 60, 52), 30, palette::kInk);
  const Vec2 c = panel_art::CONTINUE_BUTTON_SIZE;
  picture_button(panel, "ContinueB", panel_art::BUTTON_CONTINUE, Rect2((width - c.x) / 2, y + 58, c.x, c.y));
}

}  // namespace template_parts

namespace {

// A card of the level HUD, hidden until the HUD opens it.
Control* card(Control* root, const std::string& name, const char* path, Vec2 size, double y) {
  // Equal margins on both sides: a card 600 wide would start at x = 60.
  auto* panel = template_parts::card(root, name, path, Rect2((720 - size.x) / 2, y, size.x, size.y));
  panel->hide();
  return panel;
}

// The level number on its ribbon under the header.
void level_ribbon(Control* panel, const char* label_name, double width) {
  const Vec2 size = art::RIBBON_SIZE;
  auto* ribbon = picture(panel, "Ribbon", art::RIBBON, Rect2((width - size.x) / 2, 112, size.x, size.y));
  // The label is a child of the ribbon, so its box is measured from the ribbon's corner and moves
  // with it.
  text_label(ribbon, label_name, "مرحله 1", Rect2(40, 0, size.x - 80, size.y - 10), 32, palette::kWhite, true);
}

// The number's box starts 34 below the caption's top, overlapping the 40-high caption box by 6,
// and the block ends at y + 130. From 392 on the win card that is 522, 30 above the next button.
void score_block(Control* panel, double y, double width) {
  text_label(panel, "ScoreCaption", "امتیاز", Rect2(44, y, width - 88, 40), 30, palette::kInk);
  number_label(panel, "MenuScoreLabel", Rect2(44, y + 34, width - 88, 96), 84, palette::kDeepInk);
}

// Right to left: the retry on the right, the map on the left.
void retry_and_map(Control* panel, double y, double width) {
  const Vec2 h = art::HALF_BUTTON_SIZE;
  // Subtracting the button's width puts its right edge 40 from the card's edge, mirroring the map
  // button's left margin.
  picture_button(panel, "StartButton", art::BUTTON_RETRY, Rect2(width - 40 - h.x, y, h.x, h.y));
  picture_button(panel, "MainB", art::BUTTON_MAP, Rect2(40, y, h.x, h.y));
}

void build_win_panel(Control* root) {
  const Vec2 size = art::WIN_PANEL_SIZE;
  auto* panel = card(root, "WinPanel", art::WIN_PANEL, size, 262);
  template_parts::header_label(panel, "WinLabel", "آفرین!", size.x, 44);
  level_ribbon(panel, "LevelLabel", size.x);
  // Right to left: the first star on the right; the middle one larger and raised.
  const double cy = 278;
  // The side stars' centres lie 170 from the card's middle. They begin 170 - 68 = 102 out, while
  // the middle star reaches 85, which leaves a gap of 17. Vertically the side stars span 224 to
  // 360 and the middle one 185 to 355, so changing a size or offset shifts both spacings.
  const double side = 136, middle = 170;
  picture_button(panel, "Star1", art::WIN_STAR, Rect2(size.x / 2 + 170 - side / 2, cy - side / 2 + 14, side, side),
                 art::WIN_STAR_EMPTY);
  picture_button(panel, "Star2", art::WIN_STAR, Rect2(size.x / 2 - middle / 2, cy - middle / 2 - 8, middle, middle),
                 art::WIN_STAR_EMPTY);
  picture_button(panel, "Star3", art::WIN_STAR, Rect2(size.x / 2 - 170 - side / 2, cy - side / 2 + 14, side, side),
                 art::WIN_STAR_EMPTY);
  score_block(panel, 392, size.x);
  const Vec2 next = art::NEXT_BUTTON_SIZE;
  picture_button(panel, "NextButton", art::BUTTON_NEXT, Rect2((size.x - next.x) / 2, 552, next.x, next.y),
                 art::BUTTON_NEXT_DISABLED);
  retry_and_map(panel, 676, size.x);
}

void build_lose_panel(Control* root) {
  const Vec2 size = art::LOSE_PANEL_SIZE;
  auto* panel = card(root, "OverPanel", art::LOSE_PANEL, size, 262);
  template_parts::header_label(panel, "GameOverLabel", "نزدیک بود!", size.x, 44);
  // The ribbon's label is named Level here but LevelLabel on the win card, so one lookup name does
  // not serve both.
  level_ribbon(panel, "Level", size.x);
  score_block(panel, 214, size.x);
  // The board's continue offer.
  template_parts::continue_offer(panel, 386, size.x);
  retry_and_map(panel, 640, size.x);
}

// The in-game menu: the sound effects' row, the music's, then resume, retry and the map.
void build_menu_panel(Control* root) {
  // menu_panel comes from the shared helpers and skips the hiding card wrapper used by the other
  // three, hence the explicit hide at the end.
  template_parts::menu_panel(root, {"صداها", panel_art::SFX_ON, panel_art::SFX_OFF},
                             {"موسیقی", panel_art::MUSIC_ON, panel_art::MUSIC_OFF}, art::BUTTON_MAP_WIDE)
      ->hide();
}

// The tool shop: one tool, a quantity of 1 to 5 and its price in coins.
void build_buy_popup(Control* root) {
  const Vec2 size = panel_art::SHOP_PANEL_SIZE;
  auto* panel = card(root, "BuyToolPopup", panel_art::SHOP_PANEL, size, 290);
  template_parts::header_label(panel, "Title", "خرید ابزار", size.x);
  const Vec2 close = panel_art::CLOSE_BUTTON_SIZE;
  picture_button(panel, "CloseButton", panel_art::BUTTON_CLOSE, Rect2(size.x - close.x - 18, 16, close.x, close.y));
  auto* top = panel->make_child<Control>("TopSection");
  top->set_mouse_filter(engine::MouseFilter::Ignore);
  // This section covers 120 to 430 of the card and the bottom one starts at 430, so they meet
  // exactly.
  place(top, Rect2(0, 120, size.x, 310));
  picture(top, "ToolIcon", tool_art::BOMB, Rect2((size.x - 150) / 2, 11, 150, 150));
  const Vec2 step = panel_art::ROUND_BUTTON_SIZE;
  number_label(top, "QtyLabel", Rect2(170, 198, size.x - 340, 100), 52, palette::kDeepInk);
  // The minus and plus buttons hang on the card, not on TopSection, so their y of 328 equals 208
  // inside that section, within the quantity label's span of 198 to 298. Moving the section alone
  // would separate them from the number.
  picture_button(panel, "MinusButton", panel_art::BUTTON_MINUS, Rect2(78, 328, step.x, step.y),
                 panel_art::BUTTON_MINUS_DISABLED);
  picture_button(panel, "PlusButton", panel_art::BUTTON_PLUS, Rect2(size.x - 78 - step.x, 328, step.x, step.y),
                 panel_art::BUTTON_PLUS_DISABLED);
  auto* bottom = panel->make_child<Control>("BottomSection");
  bottom->set_mouse_filter(engine::MouseFilter::Ignore);
  place(bottom, Rect2(0, 430, size.x, 230));
  const Vec2 plate = panel_art::PRICE_PLATE_SIZE;
  auto* price = picture(bottom, "PriceBox", panel_art::PRICE_PLATE, Rect2((size.x - plate.x) / 2, 10, plate.x, plate.y));
  picture(price, "CoinIcon", tool_art::COIN_ICON, Rect2(14, 9, 48, 48));
  // The number starts at 64, just past the coin's right edge at 62, and ends 16 before the plate's
  // right edge.
  number_label(price, "CostCoin", Rect2(64, 0, plate.x - 80, plate.y - 6), 36, palette::kInk);
  const Vec2 buy = panel_art::BUY_BUTTON_SIZE;
  picture_button(bottom, "BuyButton", panel_art::BUTTON_BUY, Rect2((size.x - buy.x) / 2, 110, buy.x, buy.y),
                 panel_art::BUTTON_BUY_DISABLED);
}

}  // namespace

// Call order sets the stacking among siblings, so the shop, built first, lies lowest of the four.
void build_level_panels(Control* root) {
  build_buy_popup(root);
  build_lose_panel(root);
  build_win_panel(root);
  // The menu last, so it stays on top of a panel that comes up under it.
  build_menu_panel(root);
}

}  // namespace wobbin
