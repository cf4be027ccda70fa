/*
 * Runs the game screen from opening to exit. A start coroutine hides the views, centres the board
 * once the layout has had two frames, then hands over to the board's own endless or level start.
 * It looks the board up again after the waits that start a run, since the node may have gone
 * meanwhile. Once a first centring has succeeded, each frame compares the visible rectangle with
 * the one last used and centres again if they differ. The back key is taken at the very end of the
 * start, so this screen does not answer it earlier.
 */
#include "src/board/game.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/texture_library.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/art/board_art.h"
#include "src/audio/sounds.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::CanvasItem;
using engine::Control;

namespace {

// Goes down through nodes that are not canvas items too, so a drawable below a plain node is also
// reached. It overrides every hidden state in the subtree.
void show_tree(engine::Node& node) {
  if (auto* item = dynamic_cast<CanvasItem*>(&node)) item->show();
  for (const auto& c : node.children()) show_tree(*c);
}

// A null parent, a missing child and a child that cannot be drawn all count as not visible, so
// callers need no checks of their own.
bool visible_child(const engine::Node* parent, const char* name) {
  auto* item = parent ? dynamic_cast<CanvasItem*>(parent->find_child(name, false)) : nullptr;
  return item && item->is_visible();
}

}  // namespace

Game::Game() : Node("Game") {}

bool Game::prepare(const engine::SceneTemplates::Progress& progress) {
  return engine::TextureLibrary::shared().prepare(board_art::all_paths(), progress);
}

TileMap* Game::board() const { return get_node_as<TileMap>("GameArea/MainTileMap"); }

CanvasItem* Game::game_area() const { return get_node_as<CanvasItem>("GameArea"); }

Control* Game::hud_root() const { return get_node_as<Control>("HUD/Control"); }

engine::CanvasLayer* Game::hudl() const { return get_node_as<engine::CanvasLayer>("HUDL"); }

void Game::ready() { start(_start_sequence()); }

void Game::exit_tree() {
  // Also runs when the screen goes before the start sequence has registered its handler.
  if (auto* global = singleton<Global>(this, GLOBAL)) global->unregister_back_handler();
}

void Game::process(double) {
  // The desktop window can change shape; the board follows the middle of what is seen.
  if (!centred_ || !tree()) return;
  // Without a router there is nothing to compare, and the board stays where the last centring put
  // it.
  const engine::GuiRouter* router = engine::GuiRouter::find(*tree());
  if (router && router->visible_rect() != centred_for_) _recenter_game_area();
}

engine::Task<void> Game::_start_sequence() {
  auto* levels = singleton<LevelSelection>(this, LEVELMANAGER_NAME);
  // A true level_mode implies that levels is not null; the dereferences further down rely on this.
  const bool level_mode = levels && levels->game_mode == GameMode::level;

  // Everything hidden while the layout settles.
  if (auto* area = game_area()) area->hide();
  if (auto* hud = hud_root()) hud->hide();
  if (auto* level_hud = hudl()) level_hud->set_visible(false);
  co_await engine::next_frame();
  co_await engine::next_frame();

  // The board in the middle, and the tray pictures in the middle of their slots.
  _recenter_game_area();
  if (auto* b = board()) b->tray_view().recenter_block_shapes();
  if (auto* area = game_area()) area->show();
  // One flag drives both HUDs in opposite senses, so the two are not shown together.
  if (auto* hud = hud_root()) hud->set_visible(!level_mode);
  if (auto* level_hud = hudl()) level_hud->set_visible(level_mode);
  co_await engine::next_frame();
  co_await engine::next_frame();

  TileMap* b = board();
  if (level_mode && b) {
    // Level mode without level data plays an endless run, still under the level HUD shown above.
    if (!levels->current_level_data) {
      co_await b->_start_endless();
    } else {
      b->events.intro_pending.emit();
      // A HUD with an intro holds the run from before its start: no move gets in before the
      // intro shows. Only the intro lifts it (or, when it cannot show, the lines below).
      if (LevelHudHooks* level_hud = b->hud().level_hooks(); level_hud && level_hud->intro_end()) {
        b->run().game_running.pause(RunPause::intro);
      }
      co_await b->_start_level(*levels->current_level_data);
      if ((b = board())) {
        b->tool_bar()._apply_tool_button_animations();
        // The intro runs beside the rest of the start; its close starts the tutorial, once.
        // Without one, play is ready at once: intro_pending promised its end.
        LevelHudHooks* level_hud = b->hud().level_hooks();
        engine::Signal<>* end = level_hud ? level_hud->intro_end() : nullptr;
        engine::Connection tutorial;
        // Connected before start_intro(), so an intro that ends within that call is still heard.
        if (end) tutorial = end->connect(b, [b] { b->maybe_start_tutorial(); }, engine::CONNECT_ONE_SHOT);
        // A missing end signal short-circuits the test, so level_hud is not null when
        // start_intro() is called.
        if (!end || !level_hud->start_intro(*levels->current_level_data)) {
          // The tutorial is started directly below; a connection left in place could start it a
          // second time.
          tutorial.disconnect();
          b->run().game_running.resume(RunPause::intro);
          b->maybe_start_tutorial();
        }
      }
    }
  } else if (b) {
    b->events.intro_pending.emit();
    co_await b->_start_endless();
    if ((b = board())) {
      b->tool_bar()._apply_tool_button_animations();
      co_await b->show_endless_intro();
    }
  }
  if (auto* hud = hud_root()) {
    if (auto* label = dynamic_cast<CanvasItem*>(hud->find_child("GameOverLabel", false))) label->hide();
    if (auto* button = dynamic_cast<CanvasItem*>(hud->find_child("StartButton", false))) button->hide();
  }
  // Comes after the run's start, so whatever that left hidden in the board's tree becomes visible
  // here.
  if ((b = board())) show_tree(*b);
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_game_music(0.5);
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    global->register_back_handler(this, [this] { _handle_back_in_game(); });
  }
  started_ = true;
}

// Solves for the area's x that puts the board's middle on the visible middle. Example: visible x
// from 0 to 720, scale 1, a board 640 wide at local x 30. The centre is 360, the board must start
// at 40, and the area goes to 40 - 30 = 10. A visible range from -100 to 820 has the same centre
// and gives the same x.
void Game::_recenter_game_area() {
  CanvasItem* area = game_area();
  TileMap* b = board();
  // Leaves centred_ as it was, so before a first success process() does not try either.
  if (!area || !b) return;
  const engine::GuiRouter* router = tree() ? engine::GuiRouter::find(*tree()) : nullptr;
  const engine::Rect2 visible = router ? router->visible_rect() : engine::Rect2({}, engine::Viewport::kDesignSize);
  const double w = visible.size.x, s = area->scale().x;
  const double center = visible.position.x + w / 2;
  const double scaled = BoardGrid::COLS * BoardGrid::CELL_SIZE * s;
  const double start = center - scaled / 2;
  const double offset = b->position().x * s;
  const double x = start - offset + board_center_offset_x;
  // Height is kept; centring is horizontal.
  area->set_position({x, area->position().y});
  engine::log::infof(
      "DEBUG: viewport_w=%.0f, center_x=%.1f, board_scaled=%.1f, visual_start=%.1f, "
      "tilemap_offset_scaled=%.1f, GameArea.x=%.1f",
      w, center, scaled, start, offset, x);
  centred_ = true;
  // Remembered for process(), which would otherwise centre again every frame.
  centred_for_ = visible;
}

// The tutorial gets the key first. An open menu, an end panel or the intro panel then swallows it,
// so the menu is toggled from here just when none of them is up.
void Game::_handle_back_in_game() {
  TileMap* b = board();
  if (!b) return;
  if (auto* tutorial = b->tutorial(); tutorial && tutorial->consume_back()) return;
  if (b->menu().is_visible()) return;
  Control* root = b->_get_active_hud_control();
  if (visible_child(root, "OverPanel") || visible_child(root, "WinPanel")) return;
  if (visible_child(root, "IntroPanel")) return;
  b->menu().toggle();
}

}  // namespace wobbin
