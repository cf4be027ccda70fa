// The game screen's template: the node tree that Game::build makes for each opening,
// with the names the board and the other screens look its elements up by.
#include <string>

#include "engine/render/canvas_layer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_library.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/art/board_art.h"
#include "src/art/level_hud_art.h"
#include "src/art/panel_art.h"
#include "src/art/tool_art.h"
#include "src/board/board_tile_set.h"
#include "src/board/feedback/board_feedback.h"
#include "src/board/game.h"
#include "src/board/templates/level_panels_template.h"
#include "src/board/tile_map.h"
#include "src/mascot/wobbin_holders.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::Rect2;
using engine::Vec2;
using screen_kit::picture;
using screen_kit::picture_button;
using screen_kit::place;
using screen_kit::place_in_design;
using template_parts::card;
using template_parts::header_label;
using template_parts::number_label;
using template_parts::text_label;
namespace palette = screen_kit::palette;

namespace {

constexpr int kBackgroundLayer = -10;
constexpr int kHudLayer = 1;
constexpr double kLevelPlaqueScale = 0.84;

// One tool of the bar: its box, its round button and the count on a badge at the button's
// foot. The rotate counts sit in the box, the bomb and undo counts in their buttons, with
// the same place on screen either way.
void tool_box(Control* bar, int index, const char* box_name, const char* button_name, const char* icon,
              const char* label_name, bool label_in_button) {
  const double box_w = 170, button = 104, box_h = 112;
  auto* box = bar->make_child<Control>(box_name);
  box->set_mouse_filter(engine::MouseFilter::Ignore);
  place(box, Rect2(index * box_w, 6, box_w, box_h));
  auto* b = picture_button(box, button_name, icon, Rect2((box_w - button) / 2, box_h - button, button, button));
  engine::Node* holder = label_in_button ? static_cast<engine::Node*>(b) : box;
  const Vec2 badge = tool_art::BADGE_SIZE;
  const Vec2 parent_size = label_in_button ? Vec2(button, button) : Vec2(box_w, box_h);
  const Rect2 at((parent_size.x - badge.x) / 2, parent_size.y - badge.y - 6, badge.x, badge.y);
  auto* pill = picture(holder, std::string("CountBadge"), tool_art::COUNT_BADGE, at);
  auto* count = number_label(holder, label_name, at, 22, engine::Color(0.55, 0.05, 0.2));
  count->set_text("3");
  // The pill is the count's: a hidden count takes it along.
  count->visibility_changed.connect(pill, [pill, count] { pill->set_visible(count->is_visible()); });
}

// The three tray slots under the board and the tool bar under them.
void build_tray_and_tool_bar(Control* root) {
  auto* tray = root->make_child<Control>("Tray");
  tray->set_mouse_filter(engine::MouseFilter::Ignore);
  place_in_design(tray, Rect2(0, 930, 720, board_art::TRAY_SLOT_SIZE.y));
  const Vec2 slot = board_art::TRAY_SLOT_SIZE;
  const double gap = (720 - 3 * slot.x) / 4;
  for (int i = 0; i < 3; ++i) {
    picture(tray, "BlockSlot" + std::to_string(i + 1), board_art::TRAY_SLOT,
            Rect2(gap + i * (slot.x + gap), 0, slot.x, slot.y));
  }
  const Vec2 bar_size = tool_art::TOOL_BAR_SIZE;
  const Rect2 bar_rect((720 - bar_size.x) / 2, 1140, bar_size.x, bar_size.y);
  auto* bar = picture(root, "BigPanel", tool_art::TOOL_BAR, bar_rect);
  place_in_design(bar, bar_rect);
  tool_box(bar, 0, "Panel", "LeftB", tool_art::ROTATE_LEFT, "count_label_LR", false);
  tool_box(bar, 1, "Panel2", "RightB", tool_art::ROTATE_RIGHT, "count_label_RR", false);
  tool_box(bar, 2, "Panel3", "GranadeB", tool_art::BOMB, "count_label_B", true);
  tool_box(bar, 3, "Panel4", "BackB", tool_art::UNDO, "count_label_U", true);
}

// The dimming overlay the panels open over, hidden.
void build_overlay(Control* root) {
  auto* overlay = root->make_child<engine::ColorRect>("OverLay", engine::Color(0.05, 0.02, 0.14, 0.62));
  overlay->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  overlay->hide();
}

// The in-game menu: its sound rows and the resume, restart and main-menu buttons.
void build_menu_panel(Control* root) {
  template_parts::menu_panel(root, {"موسیقی", panel_art::MUSIC_ON, panel_art::MUSIC_OFF},
                             {"صداها", panel_art::SFX_ON, panel_art::SFX_OFF}, panel_art::BUTTON_MAIN);
}

// The endless game-over panel: the run's score, the record, the revive offer and the way on.
void build_over_panel(Control* root) {
  const Vec2 size = panel_art::OVER_PANEL_SIZE;
  auto* panel = card(root, "OverPanel", panel_art::OVER_PANEL, Rect2((720 - size.x) / 2, 240, size.x, size.y));
  header_label(panel, "GameOverLabel", "بازی تموم شد!", size.x, 42);
  text_label(panel, "ScoreCaption", "امتیاز", Rect2(44, 136, size.x - 88, 40), 30, palette::kInk);
  number_label(panel, "MenuScoreLabel", Rect2(44, 172, size.x - 88, 96), 84, palette::kDeepInk);
  const Vec2 pill = board_art::PILL_SIZE;
  auto* best = picture(panel, "BestBox", board_art::BEST_PILL, Rect2((size.x - pill.x) / 2, 282, pill.x, pill.y));
  number_label(best, "BestScoreLabel", Rect2(14, 0, pill.x - pill.y - 14, pill.y - 6), 32, palette::kInk);
  template_parts::continue_offer(panel, 390, size.x);
  const Vec2 h = panel_art::HALF_BUTTON_SIZE;
  // Right to left: the way on first, on the right.
  picture_button(panel, "StartButton", panel_art::BUTTON_PLAY_AGAIN, Rect2(size.x - 40 - h.x, 596, h.x, h.y));
  picture_button(panel, "MainB", panel_art::BUTTON_HOME, Rect2(40, 596, h.x, h.y));
}

// The endless tool shop: one tool, a quantity of 1 to 5 and its price in coins.
void build_buy_popup(Control* root) {
  const Vec2 size = panel_art::SHOP_PANEL_SIZE;
  auto* panel = card(root, "BuyToolPopup", panel_art::SHOP_PANEL, Rect2((720 - size.x) / 2, 290, size.x, size.y));
  header_label(panel, "Title", "خرید ابزار", size.x);
  const Vec2 close = panel_art::CLOSE_BUTTON_SIZE;
  picture_button(panel, "CloseButton", panel_art::BUTTON_CLOSE, Rect2(size.x - close.x - 18, 16, close.x, close.y));
  picture(panel, "ToolIcon", tool_art::BOMB, Rect2((size.x - 150) / 2, 131, 150, 150));
  const Vec2 step = panel_art::ROUND_BUTTON_SIZE;
  picture_button(panel, "MinusButton", panel_art::BUTTON_MINUS, Rect2(78, 328, step.x, step.y),
                 panel_art::BUTTON_MINUS_DISABLED);
  number_label(panel, "QtyLabel", Rect2(170, 318, size.x - 340, 100), 52, palette::kDeepInk);
  picture_button(panel, "PlusButton", panel_art::BUTTON_PLUS, Rect2(size.x - 78 - step.x, 328, step.x, step.y),
                 panel_art::BUTTON_PLUS_DISABLED);
  const Vec2 plate = panel_art::PRICE_PLATE_SIZE;
  auto* price = picture(panel, "PriceBox", panel_art::PRICE_PLATE, Rect2((size.x - plate.x) / 2, 440, plate.x, plate.y));
  picture(price, "CoinIcon", tool_art::COIN_ICON, Rect2(14, 9, 48, 48));
  number_label(price, "CostCoin", Rect2(64, 0, plate.x - 80, plate.y - 6), 36, palette::kInk);
  const Vec2 buy = panel_art::BUY_BUTTON_SIZE;
  picture_button(panel, "BuyButton", panel_art::BUTTON_BUY, Rect2((size.x - buy.x) / 2, 540, buy.x, buy.y),
                 panel_art::BUTTON_BUY_DISABLED);
}

std::unique_ptr<engine::CanvasLayer> build_background() {
  auto layer = std::make_unique<engine::CanvasLayer>("Background", kBackgroundLayer);
  screen_kit::cover_picture(layer.get(), "Sky", board_art::GAME_BACKGROUND);
  return layer;
}

std::unique_ptr<engine::CanvasItem> build_game_area() {
  auto area = std::make_unique<engine::CanvasItem>("GameArea");
  area->set_scale({Game::GAME_AREA_SCALE, Game::GAME_AREA_SCALE});
  area->set_position({0, Game::GAME_AREA_Y});
  const double cell = BoardGrid::CELL_SIZE, margin = board_art::FRAME_MARGIN;
  auto* frame = area->make_child<engine::Sprite>("BoardFrame",
                                                 engine::TextureLibrary::shared().get(board_art::BOARD_FRAME));
  frame->set_centered(false);
  frame->set_position({BoardGrid::PLAY_AREA_START.x * cell - margin, BoardGrid::PLAY_AREA_START.y * cell - margin});
  auto* board = area->make_child<TileMap>();
  board->set_tile_set(BoardTileSet::make_default());
  return area;
}

// The endless intro: the record on its pill, a line of story and the mascot at the card's
// foot. Hidden; the intro drops it in and stacks its column.
void build_endless_intro_panel(Control* root) {
  const Vec2 size = level_hud_art::INTRO_PANEL_SIZE;
  auto* panel = card(root, "IntroPanel", level_hud_art::INTRO_PANEL, Rect2((720 - size.x) / 2, 300, size.x, size.y));
  header_label(panel, "Title", "بی\u200cپایان", size.x, 44);
  auto box = [](engine::Node* parent, const char* name, const Rect2& r) {
    auto* c = parent->make_child<Control>(name);
    c->set_mouse_filter(engine::MouseFilter::Ignore);
    place(c, r);
    return c;
  };
  const double inner = size.x - 80;
  auto* margin = box(panel, "MarginContainer", Rect2(40, 124, inner, 250));
  auto* column = box(margin, "VBoxContainer", Rect2(0, 0, inner, 250));
  auto* row = box(column, "HBoxContainer", Rect2(0, 0, inner, 88));
  const Vec2 pill(330, 88);
  auto* target = picture(row, "Target", board_art::BEST_PILL, Rect2((inner - pill.x) / 2, 0, pill.x, pill.y));
  target->set_mouse_filter(engine::MouseFilter::Stop);
  engine::TextStyle record = screen_kit::outlined(screen_kit::text_style(34, true, palette::kWhite), palette::kDeepInk, 0.1);
  record.align = engine::TextAlign::Center;
  screen_kit::label(target, "TargetLabel", "", Rect2(18, 0, pill.x - pill.y - 18, pill.y - 8), record);
  text_label(column, "StoryLabel", "", Rect2(0, 108, inner, 120), 30, palette::kInk)->set_autowrap(true);
  // The mascot's picture: he stands on its lower edge.
  auto* dragon = picture(panel, "Dragon", level_hud_art::INTRO_CHIP, Rect2((size.x - 250) / 2, 380, 250, 190));
  auto* w = dragon->make_child<Wobbin>();
  w->ignore_input = true;
  w->set_scale({0.26, 0.26});
  w->set_position({125, 186});
  panel->hide();
}

// The three encouragement labels, hidden: the tool text sits between the board and the
// tray; the score and combo texts fly from the placed piece, so where they start is moot.
void build_encourage_labels(Control* root) {
  engine::TextStyle style = screen_kit::text_style(38, true, engine::Color(1.0, 0.85, 0.2));
  style.align = engine::TextAlign::Center;
  style.outline = engine::TextOutline{7.5, palette::kWhite};
  style.shadow = engine::TextShadow{{0, 5}, engine::Color(0, 0, 0, 0.45)};
  const char* names[3] = {"EncourageToolLabel", "EncourageScoreLabel", "EncourageComboLabel"};
  const Rect2 at[3] = {Rect2(260, 866, 200, 66), Rect2(260, 540, 200, 66), Rect2(260, 620, 200, 66)};
  for (int i = 0; i < 3; ++i) {
    auto* label = screen_kit::label(root, names[i], "", at[i], style);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    if (i == 0) {
      place_in_design(label, at[i]);
      // A long tool text widens its box both ways, so it stays centred on screen.
      label->set_h_grow_direction(engine::GrowDirection::Both);
    }
    label->hide();
  }
}

// The endless HUD: the score plaque with the best score and the coins above it, and the
// three tray slots under the board.
std::unique_ptr<engine::CanvasLayer> build_endless_hud() {
  auto layer = std::make_unique<engine::CanvasLayer>("HUD", kHudLayer);
  auto* root = layer->make_child<Control>("Control");
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  root->set_mouse_filter(engine::MouseFilter::Ignore);

  auto* top = root->make_child<Control>("Panel");
  top->set_mouse_filter(engine::MouseFilter::Ignore);
  place_in_design(top, Rect2(0, 62, 720, 180));
  const Vec2 pill = board_art::PILL_SIZE;
  const engine::Color ink = palette::kInk;
  // Right to left: the record first, on the right; the coins on the left.
  auto* best = picture(top, "BoxContainer1", board_art::BEST_PILL, Rect2(720 - 30 - pill.x, 6, pill.x, pill.y));
  number_label(best, "BestScoreLabel", Rect2(14, 0, pill.x - pill.y - 14, pill.y - 6), 32, ink);
  auto* coins = picture(top, "CoinBox", board_art::COIN_PILL, Rect2(30, 6, pill.x, pill.y));
  number_label(coins, "Coin", Rect2(pill.y, 0, pill.x - pill.y - 14, pill.y - 6), 32, ink);
  const Vec2 plaque = board_art::SCORE_PANEL_SIZE;
  auto* score = picture(top, "BoxContainer5", board_art::SCORE_PANEL, Rect2((720 - plaque.x) / 2, 80, plaque.x, plaque.y));
  number_label(score, "ScoreLabel", Rect2(0, 0, plaque.x, plaque.y - 10), 58, palette::kDeepInk);

  const Vec2 menu = tool_art::MENU_BUTTON_SIZE;
  picture_button(top, "MenuButton", tool_art::MENU_BUTTON, Rect2(54, 92, menu.x, menu.y));
  // The mascot right of the score, under the record.
  wobbin_holders::build_hud(top, Rect2(524, 76, 176, 128));

  build_tray_and_tool_bar(root);
  build_encourage_labels(root);
  // Above the play elements and below the panels, in drawing order.
  build_overlay(root);
  build_buy_popup(root);
  build_over_panel(root);
  build_endless_intro_panel(root);
  // The menu last, so it stays on top of a game-over panel that comes up under it.
  build_menu_panel(root);
  return layer;
}

// The level HUD's top bar: coins, the score against the goal (beside the root, see
// build_level_hud) and the moves or time left; under them the menu button and the
// progress plaque with its stars at half, three quarters and the whole goal.
void build_level_top_bar(Control* root) {
  auto* top = root->make_child<Control>("Panel2");
  top->set_mouse_filter(engine::MouseFilter::Ignore);
  place_in_design(top, Rect2(0, 50, 720, 210));
  const engine::Color ink = palette::kWhite;
  const Vec2 pill = level_hud_art::PILL_SIZE;
  auto* coins = picture(top, "CoinBox", board_art::COIN_PILL, Rect2(30, 8, pill.x, pill.y));
  number_label(coins, "Coin", Rect2(pill.y, 0, pill.x - pill.y - 14, pill.y - 6), 32, palette::kInk);
  // Right to left: the moves or time left first, on the right.
  auto* resource = picture(top, "BoxContainer2", level_hud_art::RESOURCE_PILL, Rect2(720 - 30 - pill.x, 8, pill.x, pill.y));
  number_label(resource, "Resource", Rect2(14, 0, pill.x - pill.y - 14, pill.y - 6), 34, palette::kInk);
  const Vec2 icon = level_hud_art::ICON_SIZE;
  const Rect2 icon_at(pill.x - 3 - (pill.y - 6) / 2 - icon.x / 2, 3 + (pill.y - 6) / 2 - icon.y / 2, icon.x, icon.y);
  picture(resource, "MovesIcon", level_hud_art::MOVES_ICON, icon_at);
  picture(resource, "TimeIcon", level_hud_art::TIME_ICON, icon_at)->hide();

  const Vec2 menu = tool_art::MENU_BUTTON_SIZE;
  picture_button(top, "MenuButton", tool_art::MENU_BUTTON, Rect2(34, 104, menu.x, menu.y));

  const Vec2 plaque = level_hud_art::PLAQUE_SIZE;
  auto* box = picture(top, "ProgressBox", level_hud_art::PROGRESS_PLAQUE, Rect2(136, 84, plaque.x, plaque.y));
  // A little smaller, so the mascot stands beside it.
  box->set_scale({kLevelPlaqueScale, kLevelPlaqueScale});
  const double bar_x = 92, bar_w = 410, bar_y = 38, bar_h = 26;
  auto* bar = box->make_child<engine::ProgressBar>("FSlider");
  bar->set_min(0);
  bar->set_max(100);
  bar->set_step(0);
  engine::StyleBox track;
  track.bg_color = engine::Color(0.16, 0.07, 0.4);
  track.corner_radius = bar_h / 2;
  track.border_width = 2;
  track.border_color = engine::Color(1, 1, 1, 0.35);
  bar->set_background_style(track);
  engine::StyleBox fill;
  fill.bg_color = engine::Color(1.0, 0.74, 0.16);
  fill.corner_radius = bar_h / 2;
  fill.border_width = 2;
  fill.border_color = engine::Color(1.0, 0.93, 0.55);
  bar->set_fill_style(fill);
  place(bar, Rect2(bar_x, bar_y, bar_w, bar_h));

  auto* stars = box->make_child<Control>("StarsBox");
  stars->set_mouse_filter(engine::MouseFilter::Ignore);
  place(stars, Rect2(0, 0, plaque.x, plaque.y));
  const Vec2 land = level_hud_art::LANDING_SIZE;
  picture(stars, "Panel2", level_hud_art::LANDING_BADGE, Rect2(18, bar_y + bar_h / 2 - land.y / 2, land.x, land.y));
  const Vec2 star = level_hud_art::STAR_SIZE;
  const char* threshold_names[3] = {"Min", "Mid", "Max"};
  const double at[3] = {0.5, 0.75, 1.0};
  for (int i = 0; i < 3; ++i) {
    const double cx = bar_x + bar_w * at[i];
    picture_button(stars, "Star" + std::to_string(i + 1), level_hud_art::STAR_ON,
                   Rect2(cx - star.x / 2, bar_y + bar_h / 2 - star.y / 2, star.x, star.y), level_hud_art::STAR_OFF);
    text_label(box, threshold_names[i], "", Rect2(cx - 60, 74, 120, 32), 22, ink, true);
  }
  // Beside the plaque; his tail and right wing stay on the screen.
  const double plaque_end = 136 + plaque.x * kLevelPlaqueScale;
  wobbin_holders::build_hud(top, Rect2(plaque_end + 4, 80, 88, 128));
}

// The level intro: the level's ribbon, its goal and its moves or time, and a sentence.
void build_intro_panel(Control* root) {
  const Vec2 size = level_hud_art::INTRO_PANEL_SIZE;
  auto* panel = card(root, "IntroPanel", level_hud_art::INTRO_PANEL, Rect2((720 - size.x) / 2, 330, size.x, size.y));
  const Vec2 badge = level_hud_art::LEVEL_BADGE_SIZE;
  auto* ribbon = picture(panel, "LevelBadge", level_hud_art::LEVEL_BADGE, Rect2((size.x - badge.x) / 2, 122, badge.x, badge.y));
  text_label(ribbon, "Label", "", Rect2(30, 2, badge.x - 60, badge.y - 22), 38, palette::kWhite, true);

  auto* row = panel->make_child<Control>("Row");
  row->set_mouse_filter(engine::MouseFilter::Ignore);
  place(row, Rect2(36, 236, size.x - 72, level_hud_art::INTRO_CHIP_SIZE.y));
  const Vec2 chip = level_hud_art::INTRO_CHIP_SIZE;
  const Vec2 icon = level_hud_art::INTRO_ICON_SIZE;
  // Right to left: the goal first, on the right.
  auto* target = picture(row, "Target", level_hud_art::INTRO_CHIP, Rect2(size.x - 72 - chip.x, 0, chip.x, chip.y));
  picture(target, "TargetIcon", level_hud_art::INTRO_TARGET, Rect2((chip.x - icon.x) / 2, 10, icon.x, icon.y));
  text_label(target, "TargetLabel", "", Rect2(8, 70, chip.x - 16, 42), 30, palette::kDeepInk);
  auto* resource = picture(row, "Resource", level_hud_art::INTRO_CHIP, Rect2(0, 0, chip.x, chip.y));
  picture(resource, "Time", level_hud_art::INTRO_TIME, Rect2((chip.x - icon.x) / 2, 10, icon.x, icon.y));
  picture(resource, "Move", level_hud_art::INTRO_MOVES, Rect2((chip.x - icon.x) / 2, 10, icon.x, icon.y));
  text_label(resource, "ResourceLabel", "", Rect2(8, 70, chip.x - 16, 42), 30, palette::kDeepInk);

  text_label(panel, "StoryLabel", "", Rect2(40, 384, size.x - 80, 150), 32, palette::kInk)->set_autowrap(true);
}

// The level HUD, filled into `layer`: the score box beside the root element (drawn under
// it, so the overlay dims it too), and under the root the top bar, the tray slots, the
// tool bar, the overlay and the intro.
void build_level_hud(engine::CanvasLayer* layer) {
  const Vec2 score = level_hud_art::SCORE_PILL_SIZE;
  auto* score_box = layer->make_child<Control>("ScoreBox");
  score_box->set_mouse_filter(engine::MouseFilter::Ignore);
  place_in_design(score_box, Rect2((720 - score.x) / 2, 58, score.x, score.y));
  auto* plate = picture(score_box, "Panel2", level_hud_art::SCORE_PILL, Rect2(0, 0, score.x, score.y));
  number_label(plate, "ScoreLabel", Rect2(10, 0, score.x - 20, score.y - 6), 30, palette::kInk);

  auto* root = layer->make_child<Control>("Control");
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  root->set_mouse_filter(engine::MouseFilter::Ignore);
  build_level_top_bar(root);

  build_tray_and_tool_bar(root);
  build_encourage_labels(root);
  build_overlay(root);
  build_intro_panel(root);
  build_level_panels(root);
}

}  // namespace

std::unique_ptr<Game> Game::build(const LevelHudMaker& make_level_hud) {
  auto game = std::make_unique<Game>();
  // Before the board, so it is listening when the board becomes ready.
  game->add_child(std::make_unique<BoardFeedback>());
  game->add_child(build_background());
  game->add_child(build_game_area());
  game->add_child(build_endless_hud());
  std::unique_ptr<engine::CanvasLayer> level_hud =
      make_level_hud ? make_level_hud() : std::make_unique<engine::CanvasLayer>("HUDL", kHudLayer);
  level_hud->set_name("HUDL");
  level_hud->set_layer(kHudLayer);
  build_level_hud(level_hud.get());
  game->add_child(std::move(level_hud));
  return game;
}

}  // namespace wobbin
