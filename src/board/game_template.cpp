// The game screen's template: the node tree that Game::build makes for each opening,
// with the names the board and the other screens look its elements up by.
#include <string>

#include "engine/render/canvas_layer.h"
#include "engine/render/viewport.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/art/board_art.h"
#include "src/art/paint.h"
#include "src/board/board_tile_set.h"
#include "src/board/game.h"
#include "src/board/tile_map.h"

namespace wobbin {

using engine::Control;
using engine::Rect2;
using engine::Side;
using engine::Vec2;

namespace {

// Drawn behind everything else on the screen. The game area gets no canvas layer of its own, and
// both HUDs share the layer number below, which is above this one.
constexpr int kBackgroundLayer = -10;
constexpr int kHudLayer = 1;
// In the 720×1280 design this is (360, 640), the point that place_in_design measures its offsets
// from.
const Vec2 kDesignCentre = engine::Viewport::kDesignSize * 0.5;

// Places a top-level element by its rect in the 720×1280 design, anchored to the middle of
// the visible area, so every window shape keeps it beside the board.
void place_in_design(Control* c, const Rect2& r) {
  // With all four anchors on the middle, the offsets become distances from the parent's centre, so
  // the element keeps its size when the window grows. The tray's rect, starting at (0, 930) and
  // 720 wide, gets left -360, top 290 and right 360.
  for (Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom}) c->set_anchor(side, 0.5, true);
  c->set_offset(Side::Left, r.position.x - kDesignCentre.x);
  c->set_offset(Side::Top, r.position.y - kDesignCentre.y);
  c->set_offset(Side::Right, r.end().x - kDesignCentre.x);
  c->set_offset(Side::Bottom, r.end().y - kDesignCentre.y);
}

// Takes coordinates local to the parent, unlike place_in_design. A pill at y 6 inside the top
// panel, which starts at 62, therefore lands at 68 in the design.
void place(Control* c, const Rect2& r) {
  c->set_position(r.position);
  c->set_size(r.size);
}

engine::TextureRect* picture(engine::Node* parent, const std::string& name, const char* path, const Rect2& r) {
  auto* rect = parent->make_child<engine::TextureRect>(name, engine::TextureLibrary::shared().get(path));
  // The rect alone decides the size; the image is stretched to it whatever its own pixel size is.
  rect->set_ignore_texture_size(true);
  rect->set_stretch_mode(engine::StretchMode::Scale);
  rect->set_mouse_filter(engine::MouseFilter::Ignore);
  place(rect, r);
  return rect;
}

engine::Label* number_label(engine::Node* parent, const std::string& name, const Rect2& r, double size,
                            const engine::Color& outline) {
  // Shows a zero until a real number is written into it.
  auto* label = parent->make_child<engine::Label>(name, "0");
  engine::TextStyle style;
  style.size = size;
  style.bold = true;
  style.color = engine::Color(1, 1, 1, 1);
  style.align = engine::TextAlign::Center;
  // The screen's texts are Persian, so the direction is fixed here to keep digits and signs in
  // their usual order.
  style.direction = engine::TextDirection::LeftToRight;
  // Outline and shadow grow with the font: size 58 gets an outline of 5.22 and a shadow 3.48 down,
  // size 32 gets 2.88 and 1.92.
  style.outline = engine::TextOutline{size * 0.09, outline};
  style.shadow = engine::TextShadow{{0, size * 0.06}, engine::Color(0.05, 0.02, 0.18, 0.45)};
  label->set_style(style);
  label->set_vertical_alignment(engine::VerticalAlignment::Center);
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  place(label, r);
  return label;
}

std::unique_ptr<engine::CanvasLayer> build_background() {
  auto layer = std::make_unique<engine::CanvasLayer>("Background", kBackgroundLayer);
  auto* sky = layer->make_child<engine::TextureRect>(
      "Sky", engine::TextureLibrary::shared().get(board_art::GAME_BACKGROUND));
  sky->set_ignore_texture_size(true);
  // Fills the whole window at any shape by cropping the picture's overhang, where keeping all of
  // it visible would leave bare strips.
  sky->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
  sky->set_mouse_filter(engine::MouseFilter::Ignore);
  sky->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  return layer;
}

std::unique_ptr<engine::CanvasItem> build_game_area() {
  auto area = std::make_unique<engine::CanvasItem>("GameArea");
  // Scale and offset sit on the shared parent, so frame and board stay aligned and their own
  // positions are in unscaled board units.
  area->set_scale({Game::GAME_AREA_SCALE, Game::GAME_AREA_SCALE});
  area->set_position({0, Game::GAME_AREA_Y});
  const double cell = TileMap::CELL_SIZE, margin = board_art::FRAME_MARGIN;
  auto* frame = area->make_child<engine::Sprite>("BoardFrame",
                                                 engine::TextureLibrary::shared().get(board_art::BOARD_FRAME));
  // The position below is meant as the top-left corner; a centred sprite would shift by half its
  // size.
  frame->set_centered(false);
  // Starts one frame margin up and left of the first playable cell, so the border surrounds the
  // cells. The frame is added before the board, which is then drawn over it.
  frame->set_position({TileMap::PLAY_AREA_START.x * cell - margin, TileMap::PLAY_AREA_START.y * cell - margin});
  auto* board = area->make_child<TileMap>();
  board->set_tile_set(BoardTileSet::make_default());
  return area;
}

// The endless HUD: the score plaque with the best score and the coins above it, and the
// three tray slots under the board.
std::unique_ptr<engine::CanvasLayer> build_endless_hud() {
  auto layer = std::make_unique<engine::CanvasLayer>("HUD", kHudLayer);
  auto* root = layer->make_child<Control>("Control");
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  // This control covers the whole screen, so it must let presses through to the board beneath it.
  root->set_mouse_filter(engine::MouseFilter::Ignore);

  auto* top = root->make_child<Control>("Panel");
  top->set_mouse_filter(engine::MouseFilter::Ignore);
  place_in_design(top, Rect2(0, 62, 720, 180));
  const Vec2 pill = board_art::PILL_SIZE;
  const engine::Color ink = paint::palette::kInk;
  // Right to left: the record first, on the right; the coins on the left.
  auto* best = picture(top, "BoxContainer1", board_art::BEST_PILL, Rect2(720 - 30 - pill.x, 6, pill.x, pill.y));
  // Leaves a square as wide as the pill is high free at the right end; the coin number below
  // mirrors this at the left end.
  number_label(best, "BestScoreLabel", Rect2(14, 0, pill.x - pill.y - 14, pill.y - 6), 32, ink);
  auto* coins = picture(top, "CoinBox", board_art::COIN_PILL, Rect2(30, 6, pill.x, pill.y));
  number_label(coins, "Coin", Rect2(pill.y, 0, pill.x - pill.y - 14, pill.y - 6), 32, ink);
  const Vec2 plaque = board_art::SCORE_PANEL_SIZE;
  auto* score = picture(top, "BoxContainer5", board_art::SCORE_PANEL, Rect2((720 - plaque.x) / 2, 80, plaque.x, plaque.y));
  number_label(score, "ScoreLabel", Rect2(0, 0, plaque.x, plaque.y - 10), 58, engine::Color(0.2, 0.08, 0.48));

  auto* tray = root->make_child<Control>("Tray");
  tray->set_mouse_filter(engine::MouseFilter::Ignore);
  place_in_design(tray, Rect2(0, 930, 720, board_art::TRAY_SLOT_SIZE.y));
  const Vec2 slot = board_art::TRAY_SLOT_SIZE;
  // Three slots leave four equal gaps, counting both edges. With slots 200 wide the gap would be
  // 30 and the slots would start at 30, 260 and 490.
  const double gap = (720 - 3 * slot.x) / 4;
  for (int i = 0; i < 3; ++i) {
    picture(tray, "BlockSlot" + std::to_string(i + 1), board_art::TRAY_SLOT,
            Rect2(gap + i * (slot.x + gap), 0, slot.x, slot.y));
  }
  return layer;
}

// The level HUD's place in the screen; its panels come with level mode.
std::unique_ptr<engine::CanvasLayer> build_level_hud() {
  auto layer = std::make_unique<engine::CanvasLayer>("HUDL", kHudLayer);
  auto* root = layer->make_child<Control>("Control");
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  root->set_mouse_filter(engine::MouseFilter::Ignore);
  return layer;
}

}  // namespace

// Both HUDs are built whatever the mode of the run, and the caller owns the finished tree.
std::unique_ptr<Game> Game::build() {
  auto game = std::make_unique<Game>();
  game->add_child(build_background());
  game->add_child(build_game_area());
  game->add_child(build_endless_hud());
  game->add_child(build_level_hud());
  return game;
}

}  // namespace wobbin
