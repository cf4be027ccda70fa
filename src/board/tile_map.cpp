// The board's set-up, the run start and restart, leaving the run, and the per-frame
// update.
#include "src/board/tile_map.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/anim/canvas_props.h"
#include "src/audio/sounds.h"
#include "src/board/board_tile_set.h"
#include "src/board/board_nodes.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/rules/piece_deal.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;
using engine::Vec2i;

namespace {

using board_nodes::ref_of;
using board_nodes::child_named;
using board_nodes::hide_item;
using board_nodes::level_mode_of;

}  // namespace

TileMap::TileMap() : BoardTileLayer("MainTileMap") {}

TileMap::~TileMap() = default;

std::optional<Tile> TileMap::get_cell(Vec2i cell) const { return grid_.tile_at(cell); }

void TileMap::set_cell(Vec2i cell, Tile tile) {
  if (!BoardGrid::in_play_area(cell)) return;
  grid_.set_tile(cell, tile);
  _board_changed();
}

void TileMap::erase_cell(Vec2i cell) {
  if (!grid_.is_filled(cell)) return;
  grid_.erase_tile(cell);
  _board_changed();
}

// ---------------------------------------------------------------------------------------
// Set-up

void TileMap::ready() {
  effects_.set_up();

  // The layers, the shape catalogue and the ghost's half opacity.
  if (!tile_set()) set_tile_set(BoardTileSet::make_default());
  drag_.make_layers();
  _get_shapes_res();
  set_modulate(modulate().with_alpha(1.0));

  // The block atlas; its pixels are taken on first use.
  tray_view_.load_atlas();

  // The best score; coins and tool uses are always read through the core state.
  store_._load_best_score();
  run_.last_coin_milestone = 0;

  // Piece pictures keep their size relative to the cells whatever the game area's scale.
  double area_scale = 1.0;
  if (auto* area = parent_item()) area_scale = area->scale().x * scale().x;
  view_scale_ = area_scale / DRAG_VISUAL_SCALE;

  // In a level run the level HUD, when the screen has one, is the board's HUD.
  if (level_mode_of(this)) hud_.use(_get_hudl());
  hud().bind();
  hud().reset();
  tray_view_._find_block_slots();
  // The template's own tints, taken before any listener restyles the buttons (a locked
  // tool's tint must not become the colour it goes back to).
  tool_bar_.keep_own_tints();
  // Whoever listens to boards connects now (the tutorial attaches and registers here).
  if (tree()) {
    for (engine::Node* node : tree()->get_nodes_in_group(BoardListener::GROUP)) {
      if (auto* listener = dynamic_cast<BoardListener*>(node)) listener->board_entered(*this);
    }
  }
  hud().update_best_score_label();
  hud().update_coin_label();
  tool_bar()._update_back_button_state();

  // The endless HUD's controls belong to the board: the tool shop, the tools, the menu.
  if (!level_mode_of(this)) hud_->wire_controls();
  menu_.hide();
  menu_.setup_sound_toggles();
}

const Shapes& TileMap::_get_shapes_res() {
  if (!_shapes_res) _shapes_res = std::make_unique<Shapes>();
  return *_shapes_res;
}

Control* TileMap::_get_active_hud_control() const {
  // The screen root holds the game area (our parent) and both HUDs.
  for (engine::Node* n = parent(); n; n = n->parent()) {
    engine::Node* hud = child_named(n, level_mode_of(this) ? "HUDL" : "HUD");
    if (hud) return dynamic_cast<Control*>(child_named(hud, "Control"));
    if (child_named(n, "HUD") || child_named(n, "HUDL")) return nullptr;
  }
  return nullptr;
}

engine::Node* TileMap::_get_hudl() const {
  for (engine::Node* n = parent(); n; n = n->parent()) {
    if (engine::Node* hudl = child_named(n, "HUDL")) return hudl;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Cells

void TileMap::_init_cell_types(const nlohmann::json& stone_positions, const nlohmann::json& ice_positions) {
  auto parse = [](const nlohmann::json& list) {
    std::vector<Vec2i> cells;
    if (!list.is_array()) return cells;
    for (const auto& entry : list) {
      if (auto cell = BoardGrid::parse_cell_pos(entry)) cells.push_back(*cell);
    }
    return cells;
  };
  grid_.init_cell_types(parse(stone_positions), parse(ice_positions));
  _board_changed();
}

bool TileMap::_damage_ice(Vec2i cell) {
  const IceHit hit = grid_.damage_ice(cell);
  if (hit == IceHit::not_ice) return false;
  _board_changed();
  if (hit == IceHit::cracked) {
    effects_._play_ice_hit_sound();
    return false;
  }
  effects_._play_ice_break_sound();
  return true;
}

void TileMap::_clear_board() {
  grid_.clear_board();
  _board_changed();
}

// ---------------------------------------------------------------------------------------
// Run start

engine::Task<void> TileMap::_start_endless() {
  level_run_.flush_unreported_win();
  // A tool armed in the run before must not aim into this one.
  tool_bar_.disarm();
  run_.start_endless(grid_);
  _board_changed();
  hud_->show_run_heading("", "");
  hud().show_mode();
  events.run_started.emit({GameMode::endless, 0, run_.win_condition});
  co_await _new_game();
}

engine::Task<void> TileMap::_start_level(LevelRecord level_data) {
  level_run_.flush_unreported_win();
  const int n = level_data.level_number;
  tool_bar_.disarm();
  run_.start_level(grid_, level_data);
  _board_changed();
  hud_->show_run_heading(run_.level_number_text(), run_.target_label_text());
  hud().show_mode();
  events.run_started.emit({GameMode::level, n, run_.win_condition});
  co_await _new_game();
}

engine::Task<void> TileMap::_new_game() {
  events.new_game.emit();
  hud().reset();

  // Counters, flags, the clock and goals, the tray and the board, in the order that matters.
  // Waits of the run before (its game over, revive or undo) see the new serial and stop.
  ++_run_serial;
  const uint64_t serial = _run_serial;
  tool_bar_._undo_in_progress = false;
  tool_bar_.is_rotating = false;
  move_.is_placing = false;
  run_.new_game(grid_);
  _board_changed();
  _tray_changed();
  hud_->reset_shown_score();

  tool_bar()._update_tool_buttons_state();
  tool_bar()._update_back_button_state();

  if (run_.win_condition == WinCondition::timed_score) hud().update_timer_label();
  hud().update_objective_label();
  hud().update_resource_label();

  tray_view_._free_tray_pictures();
  drag_.reset();

  game_over_flow()._clear_game_over_sprites();

  tray_view_._create_random_pieces();
  tray_view_._update_blocks_visibility();
  co_await game_over_flow()._check_and_handle_game_over();
  // Restarted during the darkening: the newer run has shown its own labels.
  if (!_same_run(serial)) co_return;

  hide_item(game_over_flow_.game_over_label.get());
  hide_item(hud_->start_button.get());
  hud_->show_zero_score();
  events.board_ready.emit();
}

void TileMap::_on_restart_button_pressed() {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->restore_music();
  events.restart_requested.emit();
  // The game-over panel goes with its run; hidden first, the menu's close fades out the
  // dim it put up instead of keeping it for the panel.
  hide_item(game_over_flow_.over_panel.get());
  if (menu_.has_panel()) menu().close();
  if (run_.game_mode == GameMode::level && run_.current_level_data) {
    start_task(this, _start_level(*run_.current_level_data));
  } else {
    start_task(this, _start_endless());
  }
}

void TileMap::_emit_run_ended(const std::string& reason) {
  events.run_ended.emit({reason, run_.score, run_.move_count, grid_.board_fill_pct()});
}

void TileMap::set_tutorial(engine::Node* node, BoardTutorial* tutorial) {
  tutorial_node_ = node && tutorial ? engine::Ref<engine::Node>(node) : engine::Ref<engine::Node>();
  tutorial_ = node ? tutorial : nullptr;
}

bool TileMap::is_menu_panel_visible() const {
  const LevelHudHooks* level_hud = hud_->level_hooks();
  return menu_.is_visible() || (level_hud && level_hud->is_menu_open());
}

void TileMap::_on_start_button_pressed() { start_task(this, _start_endless()); }

void TileMap::maybe_start_tutorial() {
  events.intro_finished.emit();
}

void TileMap::_go_to_main_menu() {
  _emit_run_ended("quit");
  events.left_for_menu.emit({"quit", run_.score, run_.move_count, grid_.board_fill_pct()});
  if (run_.game_mode != GameMode::level && run_.score > run_.best_score) {
    run_.best_score = run_.score;
    store_._save_best_score();
    hud().update_best_score_label();
  }
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) {
    sounds->restore_music();
    sounds->play_menu_close_sound();
  }
  events.state_push_wanted.emit();
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) cache->go_to_main_menu();
}

engine::CanvasItem* TileMap::_screen_layer_parent() {
  if (auto* root = _get_active_hud_control()) return root;
  return this;
}

void TileMap::input(engine::InputEvent& event) { drag_.input(event); }

// ---------------------------------------------------------------------------------------
// Per frame

void TileMap::process(double delta) {
  const bool moving = drag_.dragging || run_.pending_rotation != 0;
  if (moving != moving_awake_.held()) moving_awake_ = moving ? tree()->keep_awake() : engine::KeepAwake();
  if (run_.pending_rotation != 0) tool_bar_._spin_rotate_indicators(delta);
  drag_._drag_step();
  tool_bar()._update_tool_buttons_state();
  tool_bar()._update_back_button_state();
  // The tray shading follows the board and the tray; unchanged, it costs nothing.
  tray_view_.shade_if_changed();
  level_run_.process(delta);
}

void TileMap::exit_tree() {
  // Left between a level's win and its panel: the panel's report is made here.
  level_run_.flush_unreported_win();
  BoardTileLayer::exit_tree();
}

void TileMap::set_achievement_popup_active(bool active) {
  if (active) {
    if (++popup_pause_.ref_count == 1) {
      popup_pause_.countdown_was_active = run_.countdown_active;
      run_.game_running.pause(RunPause::achievement_popup);
      run_.countdown_active = false;
      drag_._cancel_drag();
    }
    return;
  }
  popup_pause_.ref_count = std::max(0, popup_pause_.ref_count - 1);
  if (popup_pause_.ref_count == 0) {
    // Lifts only the popups' own pause: a run that ended meanwhile stays ended.
    run_.game_running.resume(RunPause::achievement_popup);
    if (popup_pause_.countdown_was_active && !run_.level_complete) run_.countdown_active = true;
    popup_pause_.countdown_was_active = false;
  }
}

engine::Task<void> TileMap::show_endless_intro() {
  // The intro belongs to the board and stops with it; the caller only waits for its end.
  struct Done {
    bool finished = false;
    engine::Signal<> signal;
  };
  auto done = std::make_shared<Done>();
  start_task(this, [](EndlessIntro* intro, std::shared_ptr<Done> d) -> engine::Task<void> {
    co_await intro->show_endless_intro();
    d->finished = true;
    d->signal.emit();
  }(&endless_intro_, done));
  if (!done->finished) co_await engine::wait_for(done->signal);
}

}  // namespace wobbin
