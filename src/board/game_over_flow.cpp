/*
 * Ends a run when no tray piece fits, and can bring it back after a rewarded advert. The test
 * leads either to a level completion or to the end panel with its continue button; the button
 * shows the advert, and a granted reward starts the revive, which runs its steps one after
 * another. The run's flags _revive_used, _revive_waiting_ad and _revive_in_progress decide which
 * presses and advert answers count. Waits let other code run, so the coroutines compare the run
 * serial afterwards and stop if another run has begun.
 */
#include "src/board/game_over_flow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/anim/canvas_props.h"
#include "src/audio/sounds.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/revive_popup.h"
#include "src/board/board_nodes.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/advert_manager.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

constexpr const char* ADVERT_MANAGER_NAME = "AdvertManager";

const char* yes_no(bool value) { return value ? "true" : "false"; }

// Cells (1, 2) and (3, 4) become "[(1, 2), (3, 4)]"; an empty list becomes "[]".
std::string cell_list(const std::vector<Vec2i>& cells) {
  std::string text = "[";
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) text += ", ";
    text += engine::log::format("(%d, %d)", cells[i].x, cells[i].y);
  }
  return text + "]";
}

}  // namespace

// May give null; the callers treat that like an advert that is not ready.
AdvertManager* GameOverFlow::_get_ads() const { return singleton<AdvertManager>(&board_, ADVERT_MANAGER_NAME); }

// ---------------------------------------------------------------------------------------
// The game-over test

engine::Task<void> GameOverFlow::_check_and_handle_game_over() {
  TileMap& b = board_;
  // Gives no verdict while a placement is under way, as board and tray may still be changing.
  if (!b.run().game_running || b.move().is_placing) co_return;
  // One piece that fits anywhere keeps the run going.
  if (b.tray_view()._at_least_one_placeable()) co_return;

  // Built for the log line alone: a four-cell piece reads "unplaceable(cells=4)", an empty slot
  // "null".
  std::string pieces = "[";
  for (int i = 0; i < Tray::SLOTS; ++i) {
    if (i) pieces += ", ";
    const ShapeCells* piece = b.run().tray.current_piece(i);
    pieces += piece ? "unplaceable(cells=" + std::to_string(piece->size()) + ")" : "null";
  }
  pieces += "]";
  engine::log::infof("[TileMap] GAME OVER — move=%d score=%d mode=%s pieces=%s", b.run().move_count, b.run().score,
                     std::string(to_text(b.run().game_mode)).c_str(), pieces.c_str());
  // A tool that was armed but not used is dropped before the tool bar is refreshed, so the buttons
  // reflect it.
  b.run().pending_bomb = false;
  b.run().pending_rotation = 0;
  b.tool_bar()._remove_rotate_indicators();
  b.tool_bar()._update_tool_buttons_state();
  b.run().game_running.end_run();
  b.drag()._cancel_drag();
  // The shop would sit under the game-over panel, its overlay taken over.
  if (b.endless_tool_shop().is_buy_popup_visible()) b.endless_tool_shop()._close_buy_popup_endless();
  b.run()._revive_bonus_kind = "moves";
  // Sent for both outcomes below, whereas game_over is left out when the level counts as
  // completed.
  b._emit_run_ended("no_moves");

  // Half the target is enough to complete a level. With a target of 1000, a score of 500 gives one
  // star, 750 two and 1000 three, while 499 goes on to the game over.
  if (b.run().game_mode == GameMode::level && b.run().score >= b.run().level_target_score * 0.5) {
    const int stars = b.run().score >= b.run().level_target_score ? 3 : b.run().score >= b.run().level_target_score * 0.75 ? 2 : 1;
    b.level_run()._trigger_level_complete_from_game_over(stars);
    co_return;
  }

  if (b.run().game_mode == GameMode::level) b.level_run()._print_calibration_log(b.level_run().level_number(), 0, "no_moves");
  // The last field compares with the best score at the run's start, not with best_score, which is
  // raised further down. The level number is 0 when there is no level data.
  b.events.game_over.emit({b.run().game_mode, b.run().current_level_data ? b.run().current_level_data->level_number : 0, b.run().score,
                           b.run().move_count, b.grid_.board_fill_pct(), b.run().level_target_score,
                           b.run().score > b.run()._best_at_game_start});
  if (auto* sounds = singleton<Sounds>(&b, SOUNDAUTOLOAD_NAME)) {
    sounds->play_gameover_sound();
    // _start_revive() undoes this with restore_music().
    sounds->duck_music();
  }
  // An equal score is not a new best and is not saved.
  if (b.run().score > b.run().best_score) {
    b.run().best_score = b.run().score;
    b.store()._save_best_score();
    b.hud().update_best_score_label();
  }

  // Taken before the animation, so that a run begun during the wait does not get the old run's end
  // panel.
  const uint64_t serial = b._run_serial;
  co_await _animate_game_over();
  if (!b._same_run(serial)) co_return;

  if (b.run().game_mode == GameMode::level) {
    const int level = b.run().current_level_data ? b.run().current_level_data->level_number : 0;
    // In level mode the HUD shows its own panel, and the return below skips the endless one.
    if (auto* hud = b.hud().level_hooks()) hud->show_game_over(b.run().score, level, b.run().best_score);
    _show_continue_option();
    co_return;
  }
  if (auto* panel = over_panel.get()) {
    // The revive closes this same panel with shrink_away(), so full scale is set before every
    // showing.
    panel->set_scale({1, 1});
    panel->show();
  }
  // A tap on the dim does nothing here: the panel's own buttons lead on.
  if (auto* global = singleton<Global>(&b, GLOBAL)) global->show_overlay(b.hud()._overlay.get());
  // Gets the best from the run's start, because best_score may already equal this score.
  b.hud().animate_over_panel_labels(b.run().score, b.run()._best_at_game_start);
  if (auto* l = game_over_label.get()) l->show();
  if (auto* s = b.hud().start_button.get()) s->show();
  _show_continue_option();
}

// Darkens the filled normal cells in random order by laying tinted copies over them. The grid
// itself is untouched, so a revive needs just to lighten and remove the copies.
engine::Task<void> GameOverFlow::_animate_game_over() {
  TileMap& b = board_;
  _clear_game_over_sprites();
  std::vector<Vec2i> cells;
  for (int y = BoardGrid::PLAY_AREA_START.y; y <= BoardGrid::PLAY_AREA_END.y; ++y) {
    for (int x = BoardGrid::PLAY_AREA_START.x; x <= BoardGrid::PLAY_AREA_END.x; ++x) {
      if (b.grid_.is_filled({x, y}) && b.grid_.cell_type({x, y}) == BoardGrid::CELL_NORMAL) cells.push_back({x, y});
    }
  }
  engine::rng().shuffle(cells);
  // With nothing to darken it returns without waiting, and the panel follows at once.
  if (cells.empty() || !b.tray_view()._get_atlas_image()) co_return;
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto tile = b.grid_.tile_at(cells[i]);
    engine::Sprite* copy = tile ? b.effects()._cell_copy(cells[i], tile->atlas, "GameOverCell", 40) : nullptr;
    // A cell without a copy still uses up its place in the stagger, since the delay goes by i.
    if (!copy) continue;
    _game_over_sprites.push_back(engine::Ref<engine::Sprite>(copy));
    auto tween = copy->create_tween();
    // With 10 cells the last copy starts at 0.27 s and is dark at 0.52 s; the wait below lasts
    // 0.75 s, which leaves a short hold before the panel.
    tween->tween_interval(i * 0.03);
    tween->tween_property(engine::prop::modulate(*copy), engine::Color(0.25, 0.25, 0.25, 1), 0.25)
        .set_ease(engine::Ease::InOut);
  }
  co_await engine::wait_seconds(cells.size() * 0.03 + 0.25 + 0.2);
}

// Copies already freed read as null and are skipped; the list is emptied in any case, so a second
// call does nothing.
void GameOverFlow::_clear_game_over_sprites() {
  for (auto& sprite : _game_over_sprites) {
    if (auto* s = sprite.get()) s->queue_free();
  }
  _game_over_sprites.clear();
}

// ---------------------------------------------------------------------------------------
// The continue option and the advert

void GameOverFlow::_show_continue_option() {
  TileMap& b = board_;
  AdvertManager* ads = _get_ads();
  // The flag keeps repeated calls from connecting again, which would run the handler several times
  // per change.
  if (ads && !_ad_ready_connected) {
    ads->ad_ready_changed.connect(&b, [this](bool ready) { _on_ad_ready_changed(ready); });
    _ad_ready_connected = true;
  }
  const bool ad_ready = ads && ads->is_ready();
  const bool may_continue = ad_ready && !b.run()._revive_used;
  // Shown even when no revive is possible; the label then says so and _refresh_ad_button()
  // disables the button.
  if (auto* button = over_continue_button.get()) button->show();
  if (auto* l = over_continue_label.get()) {
    l->show();
    l->set_text(may_continue ? CONTINUE_TEXT : NO_CONTINUE_TEXT);
  }
  _refresh_ad_button(ad_ready);
  engine::log::infof("[REVIVE] ad option: ad_ready=%s used=%s", yes_no(ad_ready), yes_no(b.run()._revive_used));
}

void GameOverFlow::_refresh_ad_button(bool ad_ready) {
  TileMap& b = board_;
  auto* button = over_continue_button.get();
  if (!button) return;
  // Needs a ready advert, no advert already being waited for, and a revive not yet spent in this
  // run.
  const bool enabled = ad_ready && !b.run()._revive_waiting_ad && !b.run()._revive_used;
  button->set_disabled(!enabled);
  button->set_modulate(enabled ? engine::Color(1, 1, 1, 1) : AD_BUTTON_DISABLED_MODULATE);
}

void GameOverFlow::_on_ad_ready_changed(bool is_ad_ready) {
  _show_continue_option();
  // _show_continue_option() has asked the manager itself; this second refresh makes the signal's
  // own value the one that counts.
  _refresh_ad_button(is_ad_ready);
}

void GameOverFlow::_on_continue_ad_pressed() {
  TileMap& b = board_;
  if (b.run()._revive_used || b.run()._revive_in_progress || b.run()._revive_waiting_ad || b.run().game_running) return;
  AdvertManager* ads = _get_ads();
  // Readiness is asked again at the press, as it may have changed since the button was last
  // refreshed.
  if (!ads || !ads->is_ready()) {
    if (auto* button = over_continue_button.get()) button->set_disabled(true);
    return;
  }
  if (auto* sounds = singleton<Sounds>(&b, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  // Connected at the first press that finds a ready advert, and once for all later ones.
  if (!_ad_answers_connected) {
    ads->revive_granted.connect(&b, [this] { _on_revive_granted(); });
    ads->revive_denied.connect(&b, [this] { _on_revive_denied(); });
    _ad_answers_connected = true;
  }
  // Must be set before show_revive_ad(): both answer handlers ignore an answer while it is false,
  // including one given within that call.
  b.run()._revive_waiting_ad = true;
  _refresh_ad_button(ads->is_ready());
  engine::log::info("[REVIVE] showing rewarded ad");
  ads->show_revive_ad();
}

void GameOverFlow::_on_revive_denied() {
  TileMap& b = board_;
  // The first answer clears the flag, so a denial that follows a grant, or a repeated one, has no
  // effect.
  if (!b.run()._revive_waiting_ad) return;
  b.run()._revive_waiting_ad = false;
  engine::log::info("[REVIVE] ad closed WITHOUT reward");
  _show_continue_option();
}

void GameOverFlow::_on_revive_granted() {
  TileMap& b = board_;
  if (!b.run()._revive_waiting_ad) return;
  // Cleared before the task starts, so one advert cannot start two revives.
  b.run()._revive_waiting_ad = false;
  engine::log::infof("[REVIVE] reward granted, game_running=%s", yes_no(b.run().game_running));
  start_task(&b, _start_revive());
}

// ---------------------------------------------------------------------------------------
// The revive

engine::Task<void> GameOverFlow::_start_revive() {
  TileMap& b = board_;
  if (b.run().game_running || b.run()._revive_in_progress) co_return;
  b.run()._revive_in_progress = true;
  // Marked as spent before any wait, so the _show_continue_option() call below already shows the
  // option as used up.
  b.run()._revive_used = true;
  b.run().game_running.pause(RunPause::revive);
  // Compared after each step; on a mismatch the task stops before it writes to what is now another
  // run.
  const uint64_t serial = b._run_serial;

  b.events.revived.emit();
  _show_continue_option();
  co_await _revive_close_over_panel(0.15);
  if (!b._same_run(serial)) co_return;
  if (auto* sounds = singleton<Sounds>(&b, SOUNDAUTOLOAD_NAME)) sounds->restore_music();
  co_await _revive_show_popup();
  if (!b._same_run(serial)) co_return;
  co_await _revive_restore_colors();
  if (!b._same_run(serial)) co_return;
  co_await _revive_open_random_cells(REVIVE_CELLS_TO_OPEN);
  if (!b._same_run(serial)) co_return;
  co_await _revive_deal_new_pieces();
  if (!b._same_run(serial)) co_return;

  if (b.run().game_mode == GameMode::level) {
    // The bonus goes into the run first, then the labels are redrawn from it.
    ReviveRules::apply_level_bonus(b.run_);
    b.hud().update_resource_label();
    b.hud().update_timer_label();
  }
  // The run is back; a menu opened meanwhile still holds it until it closes.
  // An outside stop put on the ended run (a level panel's) goes with the end.
  b.run().game_running.resume_ended_run();
  b.run().game_running.resume(RunPause::revive);
  b.run().game_running = true;
  b.run()._revive_in_progress = false;
  b.tool_bar()._update_tool_buttons_state();
  b.tool_bar()._update_back_button_state();
  engine::log::infof("[REVIVE] done, game_running=%s", yes_no(b.run().game_running));
}

engine::Task<void> GameOverFlow::_revive_close_over_panel(double duration) {
  TileMap& b = board_;
  if (b.run().game_mode == GameMode::level) {
    // A level HUD that closes its own panel returns true; otherwise the ordinary panel is handled
    // below. Both ways wait for the full duration, so the caller's timing stays the same.
    if (auto* hud = b.hud().level_hooks(); hud && hud->close_game_over_for_revive(duration)) {
      co_await engine::wait_seconds(duration);
      co_return;
    }
  }
  if (auto* global = singleton<Global>(&b, GLOBAL)) global->hide_overlay(b.hud()._overlay.get(), duration);
  if (auto* l = game_over_label.get()) l->hide();
  if (auto* s = b.hud().start_button.get()) s->hide();
  engine::Control* panel = over_panel.get();
  // Falls back to looking the panel up by name in the active HUD when the stored reference is
  // empty.
  if (!panel) {
    if (auto* root = b._get_active_hud_control()) panel = root->find_child_as<engine::Control>("OverPanel", false);
  }
  if (panel && panel->is_visible()) {
    board_nodes::shrink_away(panel, duration);
  }
  co_await engine::wait_seconds(duration);
}

engine::Task<void> GameOverFlow::_revive_show_popup() {
  engine::Control* root = board_._get_active_hud_control();
  // Without a HUD to hold the popup, the revive goes on without it.
  if (!root) co_return;
  std::unique_ptr<engine::Node> made;
  if (auto scene = engine::SceneTemplates::shared().has(RevivePopup::SCENE_PATH)
                       ? engine::SceneTemplates::shared().load(RevivePopup::SCENE_PATH)
                       : nullptr) {
    made = scene->instantiate();
  }
  // Covers a template that is not registered, one that failed to load and one whose root is
  // another type. The static_cast below relies on this check.
  if (!dynamic_cast<RevivePopup*>(made.get())) made = RevivePopup::build();
  auto* popup = static_cast<RevivePopup*>(root->add_child_node(std::move(made)));
  popup->set_z_index(130);
  co_await popup->play();
}

engine::Task<void> GameOverFlow::_revive_restore_colors() {
  TileMap& b = board_;
  // A copy of the list, so the shuffle leaves the member's order alone and the member still holds
  // the sprites for the final clearing.
  std::vector<engine::Ref<engine::Sprite>> copies = _game_over_sprites;
  if (copies.empty()) co_return;
  engine::rng().shuffle(copies);
  for (size_t i = 0; i < copies.size(); ++i) {
    auto* copy = copies[i].get();
    if (!copy) continue;
    auto tween = copy->create_tween();
    tween->tween_interval(i * 0.015);
    tween->tween_property(engine::prop::modulate(*copy), engine::Color(1, 1, 1, 1), 0.2);
  }
  const uint64_t serial = b._run_serial;
  // With 10 copies the last starts at 0.135 s and is light again at 0.335 s; the wait is 0.4 s.
  co_await engine::wait_seconds(copies.size() * 0.015 + 0.2 + 0.05);
  // After a change of run the list may hold the new run's sprites, so it is left alone.
  if (b._same_run(serial)) _clear_game_over_sprites();
}

std::vector<Vec2i> GameOverFlow::_revive_pick_cells(int count) { return ReviveRules::pick_cells(board_.grid_, count); }

engine::Task<void> GameOverFlow::_revive_open_random_cells(int count) {
  TileMap& b = board_;
  // All cells are picked before the first is erased, so the choice rests on the board as the run
  // ended.
  const std::vector<Vec2i> cells = _revive_pick_cells(count);
  engine::log::info("[REVIVE] opening cells: " + cell_list(cells));
  const uint64_t serial = b._run_serial;
  for (Vec2i cell : cells) {
    // Read before erase_cell(), because the flying copy needs the picture of the tile that is
    // about to go.
    const auto tile = b.grid_.tile_at(cell);
    b.erase_cell(cell);
    b.effects()._safe_play_sound("clean");
    // A cell without a tile gets no copy, but its sound and flash still play.
    if (engine::Sprite* copy = tile ? b.effects()._cell_copy(cell, tile->atlas, "ReviveCell", 50) : nullptr) {
      auto tween = copy->create_tween();
      tween->tween_property(engine::prop::scale(*copy), Vec2(1.25, 1.25), 0.08).set_ease(engine::Ease::Out);
      tween->tween_property(engine::prop::scale(*copy), Vec2(0, 0), 0.16).set_ease(engine::Ease::In);
      // Captures a handle, not the pointer, so a sprite freed earlier reads as null here.
      tween->tween_callback([ref = copy->handle()] {
        if (auto* n = ref.get()) n->queue_free();
      });
    }
    b.effects()._flash_disc(cell, engine::Color(1.0, 0.9, 0.4, 0.9), 2.2, 0.25);
    // Cells open one by one: the copy's animation takes 0.24 s, so it overlaps the next cell's.
    // Five cells take 5 * 0.18 + 0.15 = 1.05 s in all.
    co_await engine::wait_seconds(0.18);
    if (!b._same_run(serial)) co_return;
  }
  co_await engine::wait_seconds(0.15);
}

// Replaces the whole tray: old pieces shrink away, new ones are dealt out of sight, then they grow
// in slot by slot.
engine::Task<void> GameOverFlow::_revive_deal_new_pieces() {
  TileMap& b = board_;
  const uint64_t serial = b._run_serial;
  auto shrink = b.create_tween();
  shrink->set_parallel(true);
  bool any = false;
  for (auto& ref : b.tray_view().block_sprites) {
    if (auto* sprite = ref.get()) {
      shrink->tween_property(engine::prop::scale(*sprite), Vec2(0, 0), 0.15).set_ease(engine::Ease::In);
      any = true;
    }
  }
  if (any) {
    co_await engine::wait_for(shrink->finished);
  } else {
    // With no sprite to shrink the tween has no steps, so it is dropped instead of awaited.
    shrink->kill();
  }
  if (!b._same_run(serial)) co_return;

  b.tray_view()._free_tray_pictures();
  b.run().tray.clear_all();
  b._tray_changed();
  for (const auto& slot : b.tray_view().block_slots) {
    // Hides the slots while pieces are dealt and perhaps replaced, until the final set is ready.
    if (auto* panel = slot.get()) panel->set_opacity(0.0);
  }
  // The stored steps describe the board and tray from before the revive, so undoing into them
  // would bring back the dead position.
  b.run().undo_stack.clear();
  b.tool_bar()._update_back_button_state();

  // No last resort of the ordinary deal here: the largest shape that fits comes instead.
  b.tray_view()._create_random_pieces(PieceDeal::Rescue::none);
  // Has to follow the deal, since it may replace the piece just put into the first slot.
  _revive_ensure_one_placeable();

  for (const auto& slot : b.tray_view().block_slots) {
    if (auto* panel = slot.get()) panel->set_opacity(1.0);
  }
  for (int i = 0; i < Tray::SLOTS; ++i) {
    auto* sprite = b.tray_view().block_sprites[i].get();
    if (!sprite) continue;
    // The dealt scale is kept as the goal of the growth. No wait lies between showing the slots
    // and setting the scale to zero, so the pieces are not drawn at full size first.
    const Vec2 full = sprite->scale();
    sprite->set_scale({0, 0});
    auto tween = sprite->create_tween();
    tween->tween_interval(i * 0.08);
    tween->tween_property(engine::prop::scale(*sprite), full, 0.28)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
  }
  b.effects()._safe_play_sound("drop");
  // Covers slot index 2, which starts at 0.16 s and ends at 0.44 s.
  co_await engine::wait_seconds(0.28 + 2 * 0.08);
  if (!b._same_run(serial)) co_return;
  b.tray_view()._update_blocks_visibility();
}

void GameOverFlow::_revive_ensure_one_placeable() {
  TileMap& b = board_;
  // An empty result means that nothing had to be forced, and the dealt pieces stay as they are.
  const auto forced = ReviveRules::ensure_one_placeable(b._get_shapes_res(), b.grid_, b.run_);
  if (!forced) return;
  // The first slot's old sprite and texture are both let go before _create_block_sprite(0) builds
  // the picture of the forced piece.
  if (auto* old = b.tray_view().block_sprites[0].get()) old->queue_free();
  b.tray_view().block_sprites[0].reset();
  b.tray_view().block_textures[0].reset();
  b._tray_changed();
  b.tray_view()._create_block_sprite(0);
  b.tray_view()._update_blocks_visibility();
  engine::log::info("[REVIVE] forced placeable piece: " + *forced);
}

}  // namespace wobbin
