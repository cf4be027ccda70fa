/*
 * Builds the node tree of a season's level map and registers it under one path for each season.
 * The camera, ground tiles, portals, level nodes and marker belong to the scrolling map, while the
 * header and the season intro go into a canvas layer above it. The node names are the contract
 * with LevelSelect, which looks for SeasonBar, LevelsContainer, Btn and the others by text, so a
 * name changed here has to be changed there too.
 */
#include <memory>
#include <string>

#include "engine/core/scene_templates.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/art/level_map_art.h"
#include "src/core/scene_switch.h"
#include "src/levels/dragon_portal.h"
#include "src/levels/level_select.h"
#include "src/levels/season_intro_panel.h"
#include "src/mascot/wobbin_holders.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::MouseFilter;
using engine::Side;
using engine::Vec2;
using namespace level_map_art;
namespace palette = screen_kit::palette;

namespace {

std::shared_ptr<engine::Texture> art(const char* path) { return engine::TextureLibrary::shared().get(path); }

engine::Sprite* sprite(engine::Node* parent, const std::string& name, const std::string& path, Vec2 at) {
  auto* s = parent->make_child<engine::Sprite>(name, engine::TextureLibrary::shared().get(path));
  s->set_position(at);
  return s;
}

// Everything hangs from a node placed at the level's stop and is centred on it, so the sideways
// scale LevelSelect gives that node leaves the button in its place on the road. k counts within
// the season; LevelSelect adds the season's offset.
void level_node(engine::Node* container, int k) {
  auto* node = container->make_child<engine::CanvasItem>("Level" + std::to_string(k));
  node->set_position(stop_position(k));
  // The picture is only a start: _setup_level_nodes() sets the one for the level's state.
  auto* btn = node->make_child<engine::TextureButton>("Btn", art(BTN_COMPLETED));
  btn->set_ignore_texture_size(true);
  screen_kit::place(btn, {-BUTTON_SIZE * 0.5, BUTTON_SIZE});
  auto* num = screen_kit::label(btn, "NumLabel", std::to_string(k), {0, 6, BUTTON_SIZE.x, BUTTON_SIZE.y - 16},
                                screen_kit::number_style(40, palette::kDeepInk));
  num->set_mouse_filter(MouseFilter::Ignore);
  auto* stars = screen_kit::add<Control>(node, "Stars", {-66, 40, 132, 44});
  for (int i = 0; i < 3; ++i) {
    // The left edges are 0, 46 and 92, and the middle star hangs 6 lower.
    auto* star = screen_kit::add<engine::TextureButton>(stars, "Star" + std::to_string(i + 1),
                                                        {i * 46.0, i == 1 ? 6.0 : 0.0, STAR_SIZE.x, STAR_SIZE.y});
    star->set_texture_normal(art(STAR_ON));
    // LevelSelect disables the stars that were not earned, and this is the picture they then show.
    star->set_texture_disabled(art(STAR_OFF));
    star->set_ignore_texture_size(true);
  }
}

void top_bar(engine::CanvasLayer* ui, int season) {
  // An opaque band across the whole width: the road scrolls under the header, never
  // through it, whatever the window's shape. Its top and sides reach past the screen so
  // only its lower edge shows: a white rim, a panel of its own under the band, so no seam
  // of the two lets the map through.
  auto band = [ui](const char* name, double bottom, engine::StyleBox style) {
    auto* panel = ui->make_child<engine::Panel>(name);
    panel->set_anchors_and_offsets_preset(engine::LayoutPreset::TopWide);
    panel->set_offset(Side::Left, -HEADER_BAND_BLEED);
    panel->set_offset(Side::Right, HEADER_BAND_BLEED);
    panel->set_offset(Side::Top, -HEADER_BAND_BLEED);
    panel->set_offset(Side::Bottom, bottom);
    panel->set_style(style);
  };
  engine::StyleBox rim;
  rim.bg_color = palette::kWhite;
  rim.shadow_size = 12;
  rim.shadow_color = engine::Color(0.05, 0.02, 0.15, 0.35);
  rim.shadow_offset = {0, 6};
  // The rim is made first and so lies under the band, which ends 4 higher and leaves a white line
  // of that height. Made the other way round, the rim would hide the band.
  band("HeaderRim", HEADER_HEIGHT, rim);
  engine::StyleBox strip;
  strip.bg_color = palette::kSkyTop;
  band("HeaderBand", HEADER_HEIGHT - 4, strip);

  auto* top = ui->make_child<Control>("Top");
  top->set_size({720, 190});
  top->set_anchors_and_offsets_preset(engine::LayoutPreset::CenterTop);
  auto* plate = screen_kit::add<engine::Panel>(top, "Plate", {20, 24, 680, 146});
  engine::StyleBox box;
  box.bg_color = palette::kSkyBottom;
  box.corner_radius = 40;
  box.border_width = 4;
  box.border_color = palette::kWhite.with_alpha(0.85);
  box.shadow_size = 10;
  box.shadow_color = engine::Color(0.05, 0.02, 0.15, 0.35);
  box.shadow_offset = {0, 6};
  plate->set_style(box);
  const char* title = season == 2 ? "فصل ۲: سرزمین یخ" : "فصل ۱: دشت آبنبات";
  screen_kit::label(plate, "SeasonTitle", title, {150, 8, 510, 56},
                    screen_kit::outlined(screen_kit::text_style(32, true, palette::kWhite), palette::kDeepInk, 0.08));

  auto* bar = screen_kit::add<engine::ProgressBar>(plate, "SeasonBar", {56, 78, 520, 36});
  bar->set_min(0);
  bar->set_max(100);
  bar->set_step(0);
  engine::StyleBox back;
  back.bg_color = engine::Color(1, 1, 1, 0.25);
  back.corner_radius = 18;
  back.border_width = 3;
  back.border_color = palette::kWhite.with_alpha(0.9);
  bar->set_background_style(back);
  engine::StyleBox fillbox;
  fillbox.bg_color = season == 2 ? engine::Color::hex(0x6FD3FF) : engine::Color::hex(0xFFC531);
  fillbox.corner_radius = 18;
  bar->set_fill_style(fillbox);
  const struct {
    int m;
    const char* cup;
  } cups[] = {{15, CUP_15}, {65, CUP_65}, {100, CUP_100}};
  for (const auto& c : cups) {
    // Centres the cup on its share of the bar, which starts at 56 and is 520 wide: for 65 the
    // centre is 56 + 338 = 394, and for 100 it is 576, the bar's right end.
    const double x = 56 + 520 * c.m / 100.0 - CUP_SIZE.x / 2;
    // _celebrate() builds this same name from the milestone's number and copies the first
    // TextureRect directly below it.
    auto* holder = screen_kit::add<Control>(plate, "Milestone" + std::to_string(c.m), {x, 56, CUP_SIZE.x, CUP_SIZE.y});
    auto* icon = screen_kit::add<engine::TextureRect>(holder, "Icon", {{0, 0}, CUP_SIZE});
    icon->set_texture(art(c.cup));
    icon->set_ignore_texture_size(true);
  }
  auto* back_btn = screen_kit::add<engine::TextureButton>(top, "BackButton", {596, 192, BACK_SIZE.x, BACK_SIZE.y});
  back_btn->set_texture_normal(art(BACK));
  back_btn->set_ignore_texture_size(true);
}

// The overlay is made before the panel, so it covers the map and the header but lies under the
// panel. Both are direct children of the layer, where a flying cup is put in just before the
// overlay.
void intro_panel(engine::CanvasLayer* ui, int season) {
  auto* overlay = ui->make_child<engine::TextureRect>("OverLay", art(OVERLAY));
  overlay->set_ignore_texture_size(true);
  overlay->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  overlay->hide();

  auto* panel = ui->make_child<SeasonIntroPanel>("IntroPanel");
  screen_kit::place_centred(panel, INTRO_PANEL_SIZE);
  // Has to match the name given to the picture button below.
  panel->next_button_path = "NextButton";
  screen_kit::picture(panel, "Card", INTRO_PANEL, {{0, 0}, INTRO_PANEL_SIZE});
  const char* title = season == 1 ? "آفرین! فصل ۱ تموم شد" : "آفرین! این فصل تموم شد";
  screen_kit::label(panel, "Title", title, {40, 40, 540, 70},
                    screen_kit::outlined(screen_kit::text_style(40, true, palette::kWhite), palette::kDeepInk, 0.1));
  auto* vbox = screen_kit::add<Control>(panel, "VBox", {40, 120, 540, 500});
  screen_kit::picture(vbox, "Dragon-cup", INTRO_PICTURE, {{(540 - INTRO_PICTURE_SIZE.x) / 2, 0}, INTRO_PICTURE_SIZE});
  auto* story = screen_kit::label(vbox, "StoryLabel",
                                  "همه‌ی ۵۰ مرحله‌ی این فصل رو رد کردی! دروازه‌ی اژدها باز شده و فصل تازه‌ای "
                                  "با مرحله‌های هیجان‌انگیز منتظرته.",
                                  {10, 280, 520, 200}, screen_kit::text_style(30, true));
  story->set_autowrap(true);
  auto* next = screen_kit::picture_button(panel, "NextButton", INTRO_NEXT,
                                          {{(INTRO_PANEL_SIZE.x - INTRO_NEXT_SIZE.x) / 2, 610}, INTRO_NEXT_SIZE});
  next->set_pivot_offset(INTRO_NEXT_SIZE * 0.5);
}

}  // namespace

std::unique_ptr<LevelSelect> LevelSelect::build(int season) {
  auto map = std::make_unique<LevelSelect>();
  map->season = season;
  // The design is 720 wide, so a portrait screen shows it unstretched.
  map->bg_safe_half_width = 360.0;

  auto* camera = map->make_child<engine::Camera2D>("Camera2D");
  // Only x lasts from here: LevelSelect chooses y one frame later when it finds a level to start
  // at, while the stretch goes on using this x as its middle.
  camera->set_position({DESIGN_WIDTH / 2, FIRST_STOP_Y});

  auto* background = map->make_child<engine::CanvasItem>("Background");
  for (int t = 0; t < TILES; ++t) {
    // A sprite is placed by its centre, so half a tile is added: tile 0 covers the heights from 0
    // to TILE_HEIGHT and tile 1 goes on from there.
    sprite(background, "Ground" + std::to_string(t), background_path(season, t),
           {DESIGN_WIDTH / 2, t * TILE_HEIGHT + TILE_HEIGHT / 2});
  }
  // The names of both portals begin with Dragon, by which _remember_stretch_bases() leaves them
  // out of the widening of this layer.
  auto* forward = background->make_child<DragonPortal>("DragonForward");
  forward->set_texture(art(PORTAL_FORWARD));
  forward->set_position({DESIGN_WIDTH / 2, PORTAL_Y});
  forward->forward = true;
  // The mascot waits beside the portal, on the grass at its lower left.
  wobbin_holders::build_portal(forward, {-128, 136}, 170);
  auto* backward = background->make_child<DragonPortal>("DragonBackward");
  backward->set_texture(art(PORTAL_BACKWARD));
  backward->set_position({DESIGN_WIDTH / 2, FIRST_STOP_Y + 210});
  backward->set_scale({0.8, 0.8});
  backward->forward = false;

  auto* container = map->make_child<engine::CanvasItem>("LevelsContainer");
  for (int k = 1; k <= LEVELS; ++k) level_node(container, k);

  auto* marker = sprite(map.get(), "blinking", MARKER, {DESIGN_WIDTH / 2, PORTAL_Y - 185});
  marker->hide();
  // The header covers the view's top: the road's top end may scroll down to just below it.
  map->make_child<engine::CanvasItem>("TopBound")->set_position({0, -HEADER_HEIGHT});
  // Neither bound draws anything; _setup_camera() reads only its y.
  map->make_child<engine::CanvasItem>("BottomBound")->set_position({0, MAP_HEIGHT});

  auto* ui = map->make_child<engine::CanvasLayer>("UI", 1);
  top_bar(ui, season);
  intro_panel(ui, season);
  return map;
}

// Each path gets a builder and a function that prepares that season's pictures and reports
// progress. Both copy season, because they are called after the loop variable is gone.
void LevelSelect::register_templates() {
  register_level_map_art();
  auto& templates = engine::SceneTemplates::shared();
  for (int season = 1; season <= 2; ++season) {
    const char* path = season == 1 ? SceneSwitch::PATH_LEVEL_SELECT : PATH_SEASON_2;
    templates.register_template(
        path, [season]() -> std::unique_ptr<engine::Node> { return build(season); },
        [season](const engine::SceneTemplates::Progress& progress) {
          return engine::TextureLibrary::shared().prepare(map_paths(season), progress);
        });
  }
}

}  // namespace wobbin
