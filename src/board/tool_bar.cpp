/*
 * Runs the four tools: a button press arms a rotation or the bomb, or starts an undo at once, and
 * the next press on the board or tray is offered to the armed tool before a piece can be lifted.
 * The armed state lives in the run state, the use counts in the board's store, and the rule
 * changes in ToolRules; the code here charges the use, plays the pictures and refreshes the
 * buttons. A tool without uses leads to the shop instead, unless the tutorial grants it free. The
 * animated steps are tasks that remember the run's serial and stop after a wait if another run has
 * begun. While a turn or an undo is under way, is_rotating and _undo_in_progress keep other
 * actions out.
 */
#include "src/board/tool_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/base_button.h"
#include "src/art/tool_art.h"
#include "src/audio/sounds.h"
#include "src/board/board_nodes.h"
#include "src/board/endless_tool_shop.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/tile_map.h"
#include "src/board/rules/tool_rules.h"
#include "src/core/counts.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

using board_nodes::free_later;

// The centre of a piece's cells at an anchor, in the board's local units.
Vec2 piece_centre_local(const ShapeCells& cells, Vec2i anchor) {
  // No cells means no extent to take a centre from, so the result is the origin.
  if (cells.empty()) return {};
  int min_x = cells.front().x, max_x = min_x, min_y = cells.front().y, max_y = min_y;
  for (Vec2i c : cells) {
    min_x = std::min(min_x, c.x);
    max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y);
    max_y = std::max(max_y, c.y);
  }
  const double cell = BoardGrid::CELL_SIZE;
  // The 1 is added because a cell reaches one unit past its own index. Three cells in a row, x 0
  // to 2 and y 0, at anchor (3, 5) have their centre at 3 + 1.5 = 4.5 and 5 + 0.5 = 5.5 cells,
  // which is then scaled to board units.
  return {(anchor.x + (min_x + max_x + 1) * 0.5) * cell, (anchor.y + (min_y + max_y + 1) * 0.5) * cell};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Buttons

std::array<engine::BaseButton*, 4> ToolBar::_buttons() const {
  // Entries can be null when the HUD has no such button; the loops over this array skip those.
  return {left_rotate_button.get(), right_rotate_button.get(), bomb_button.get(),
          back_button.get()};
}

// The board's input asks this first, so that a press on a button neither lifts a piece behind it
// nor uses up an armed tool. Hidden buttons don't block the board.
bool ToolBar::_is_point_on_tool_button(Vec2 screen_pos) const {
  for (auto* button : _buttons()) {
    if (button && button->is_visible_in_tree() && button->get_rect().has_point(button->to_local(screen_pos))) {
      return true;
    }
  }
  return false;
}

// Without a tutorial no use is free.
bool ToolBar::_free_use(Tool tool) const {
  BoardTutorial* t = board_.tutorial();
  return t && t->is_free_use(&board_, std::string(to_text(tool)));
}

void ToolBar::_play_button_sound() {
  if (auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
}

// True means the shop was opened in place of the tool, and the caller must stop there. A tool that
// has uses left never gets as far as asking the tutorial.
bool ToolBar::_tool_needs_shop(Tool tool, int64_t uses) {
  if (uses > 0) return false;
  if (_free_use(tool)) return false;
  _open_buy_popup(tool);
  return true;
}

// Clears the bomb, so a rotation and the bomb are never armed together. No use is spent yet; that
// happens when a piece is actually pressed.
void ToolBar::_arm_rotation(int direction, Tool tool) {
  board_.run().pending_rotation = direction;
  _indicator_spin_dir = direction < 0 ? -1.0 : 1.0;
  board_.run().pending_bomb = false;
  _update_tool_buttons_state();
  _show_rotate_indicators();
  board_.events.tool_armed.emit(tool);
}

// The tutorial is asked before the sound and the shop, so a press it refuses has no effect at all
// here.
void ToolBar::_on_left_rotate_pressed() {
  if (!board_.run().game_running) return;
  if (auto* t = board_.tutorial(); t && !t->tool_press(&board_, "left")) return;
  _play_button_sound();
  if (_tool_needs_shop(Tool::left, board_.store().rotate_left_uses())) return;
  // A second press on the armed tool puts it away at no cost. If the right turn is armed instead,
  // the value is 1, so this is skipped and _arm_rotation switches it straight to -1.
  if (board_.run().pending_rotation == -1) {
    board_.run().pending_rotation = 0;
    _remove_rotate_indicators();
    _update_tool_buttons_state();
    return;
  }
  _arm_rotation(-1, Tool::left);
}

void ToolBar::_on_right_rotate_pressed() {
  if (!board_.run().game_running) return;
  if (auto* t = board_.tutorial(); t && !t->tool_press(&board_, "right")) return;
  _play_button_sound();
  if (_tool_needs_shop(Tool::right, board_.store().rotate_right_uses())) return;
  // Mirrors the left button: 1 is this tool's own direction, and -1 falls through to be switched
  // over.
  if (board_.run().pending_rotation == 1) {
    board_.run().pending_rotation = 0;
    _remove_rotate_indicators();
    _update_tool_buttons_state();
    return;
  }
  _arm_rotation(1, Tool::right);
}

void ToolBar::_on_bomb_pressed() {
  if (!board_.run().game_running) return;
  if (auto* t = board_.tutorial(); t && !t->tool_press(&board_, "bomb")) return;
  _play_button_sound();
  if (_tool_needs_shop(Tool::bomb, board_.store().bomb_uses())) return;
  // The bomb is a switch too: pressing it again disarms it with its use still in hand.
  if (board_.run().pending_bomb) {
    board_.run().pending_bomb = false;
    _update_tool_buttons_state();
    return;
  }
  board_.run().pending_bomb = true;
  // Arming the bomb drops a pending turn, and the arrows over the tray have to go with it.
  board_.run().pending_rotation = 0;
  _remove_rotate_indicators();
  _update_tool_buttons_state();
  board_.events.tool_armed.emit(Tool::bomb);
}

void ToolBar::_on_back_pressed() {
  // An undo never starts while a placement or a turn is on its way: either could deal or
  // redraw the slot the undo is about to give its piece back to.
  if (_undo_in_progress || !board_.run().game_running || board_.move().is_placing || is_rotating) return;
  if (auto* t = board_.tutorial(); t && !t->tool_press(&board_, "undo")) return;
  _play_button_sound();
  // The shop check comes before the look at the undo stack, so with no uses left a press opens the
  // shop even when there is nothing to take back. With uses but an empty stack the press ends
  // after its sound.
  if (_tool_needs_shop(Tool::undo, board_.store().undo_uses())) return;
  if (board_.run().undo_stack.empty()) return;
  start_task(&board_, _run_undo());
}

// Clears the armed state and the arrows only. The button tints stay as they are until
// _update_tool_buttons_state runs.
void ToolBar::disarm() {
  board_.run().pending_rotation = 0;
  board_.run().pending_bomb = false;
  _remove_rotate_indicators();
}

// Has to run before the buttons are tinted for the first time; otherwise the grey or the armed
// tint would be stored as the normal colour and come back after each refresh.
void ToolBar::keep_own_tints() {
  if (auto* b = left_rotate_button.get()) left_rotate_original_color = b->modulate();
  if (auto* b = right_rotate_button.get()) right_rotate_original_color = b->modulate();
  if (auto* b = bomb_button.get()) bomb_original_color = b->modulate();
}

void ToolBar::_update_tool_buttons_state() {
  auto tint = [&](engine::BaseButton* button, int64_t uses, bool armed, const engine::Color& normal) {
    if (!button) return;
    // Having no uses outranks being armed: with 0 uses a button is grey in either state, with 1 or
    // more it shows the armed tint or its own colour.
    const engine::Color want = uses <= 0 ? TOOL_GREY : armed ? TOOL_ARMED : normal;
    // Set only on a real change, so repeated refreshes don't touch the button needlessly.
    if (button->modulate() != want) button->set_modulate(want);
  };
  TileMap& b = board_;
  tint(left_rotate_button.get(), b.store().rotate_left_uses(), b.run().pending_rotation == -1, left_rotate_original_color);
  tint(right_rotate_button.get(), b.store().rotate_right_uses(), b.run().pending_rotation == 1, right_rotate_original_color);
  tint(bomb_button.get(), b.store().bomb_uses(), b.run().pending_bomb, bomb_original_color);
  if (auto* l = _rotate_left_label.get()) l->set_text(std::to_string(b.store().rotate_left_uses()));
  if (auto* l = _rotate_right_label.get()) l->set_text(std::to_string(b.store().rotate_right_uses()));
  if (auto* l = _bomb_label.get()) l->set_text(std::to_string(b.store().bomb_uses()));
  if (auto* l = _undo_label.get()) l->set_text(std::to_string(b.store().undo_uses()));
  b.events.tool_buttons_refreshed.emit();
}

void ToolBar::_update_back_button_state() {
  TileMap& b = board_;
  if (auto* button = back_button.get()) {
    // With 0 uses the button is grey but enabled. With 2 uses and an empty stack it is grey and
    // disabled, and with 2 uses and a move on the stack it is enabled in its plain colour. It must
    // therefore be refreshed when either the uses or the stack change.
    const bool uses = b.store().undo_uses() > 0;
    // With no uses left it stays pressable, so that a press can open the shop.
    button->set_disabled(uses && b.run().undo_stack.empty());
    const engine::Color want = !uses || b.run().undo_stack.empty() ? TOOL_GREY : engine::Color();
    if (button->modulate() != want) button->set_modulate(want);
  }
  if (auto* l = _undo_label.get()) l->set_text(std::to_string(b.store().undo_uses()));
  b.events.tool_buttons_refreshed.emit();
}

void ToolBar::_apply_tool_button_animations() {
  auto* global = singleton<Global>(&board_, GLOBAL);
  for (auto* button : _buttons()) {
    if (!button) continue;
    button->set_mouse_filter(engine::MouseFilter::Stop);
    if (global) global->add_button_hover_press(button);
  }
}

// ---------------------------------------------------------------------------------------
// The shop's side

void ToolBar::_open_buy_popup(Tool tool) {
  // Sent before the mode decides which popup to use, so listeners hear of the request even if the
  // level HUD then can't show one.
  board_.events.shop_opened.emit({tool, ToolRules::price_of(tool), board_.store().coins()});
  auto* levels = singleton<LevelSelection>(&board_, LEVELMANAGER_NAME);
  if (levels && levels->game_mode == GameMode::level) {
    auto* hud = board_.hud().level_hooks();
    if (!hud || !hud->open_buy_tool_popup(tool, board_.store().coins())) {
      engine::log::warn("[TileMap] HUDL not found — cannot open buy popup for: " + std::string(to_text(tool)));
    }
    return;
  }
  board_.endless_tool_shop()._open_buy_popup_endless(tool);
}

// The one place in this class where coins turn into uses. A tool or quantity without a total fails
// without an event; too few coins fail with a purchase event marked false, and nothing has been
// changed by then.
bool ToolBar::purchase_tool_uses(Tool tool, int quantity) {
  TileMap& b = board_;
  const auto total = ToolRules::purchase_total(tool, quantity);
  if (!total) return false;
  if (b.store().coins() < *total) {
    b.events.purchase.emit({tool, quantity, *total, b.store().coins(), false});
    return false;
  }
  // Payment is stored and shown first, then the uses are added and saved. The buttons are
  // refreshed before the success event, so a listener sees the finished state.
  b.store().set_coins(b.store().coins() - *total);
  b.store()._save_coins();
  b.hud().animate_coin_to(b.store().coins());
  switch (tool) {
    case Tool::left: b.store().set_rotate_left_uses(add_count(b.store().rotate_left_uses(), quantity)); break;
    case Tool::right: b.store().set_rotate_right_uses(add_count(b.store().rotate_right_uses(), quantity)); break;
    case Tool::bomb: b.store().set_bomb_uses(add_count(b.store().bomb_uses(), quantity)); break;
    case Tool::undo: b.store().set_undo_uses(add_count(b.store().undo_uses(), quantity)); break;
  }
  b.store()._save_tool_uses();
  _update_tool_buttons_state();
  _update_back_button_state();
  b.events.purchase.emit({tool, quantity, *total, b.store().coins(), true});
  return true;
}

// ---------------------------------------------------------------------------------------
// A press while a tool is armed

bool ToolBar::_handle_armed_tool_press() {
  // True tells the board's input that the press is used up, even if it missed; false comes back
  // only when no tool is armed. The bomb is checked first, and the pointer position is the one
  // that input stored for this very press.
  TileMap& b = board_;
  if (b.run().pending_bomb) {
    const Vec2i cell = b.drag()._screen_pos_to_map(b.drag().pointer_position());
    if (!ToolRules::is_bomb_target(b.grid_, cell)) {
      // A press on something that can't be bombed puts the bomb away and costs nothing.
      b.run().pending_bomb = false;
      _update_tool_buttons_state();
      return true;
    }
    // The use is charged before the blast starts, and the floor of 0 keeps the count from going
    // negative. A free use skips only this charge; the events and the save still happen.
    if (!_free_use(Tool::bomb)) b.store().set_bomb_uses(std::max<int64_t>(0, b.store().bomb_uses() - 1));
    b.events.tool_used.emit(Tool::bomb);
    b.run()._tools_used_this_game = true;
    b.store()._save_tool_uses();
    _update_tool_buttons_state();
    start_task(&b, _explode(cell));
    // Sent without waiting for the blast to play out, unlike the undo's tool_done, which comes
    // when the piece is back in its slot.
    b.events.tool_done.emit(Tool::bomb);
    return true;
  }
  if (b.run().pending_rotation == 0) return false;

  // Copied because the pending value is cleared next. The turn is disarmed before the slots are
  // searched, so it ends on a hit and on a miss alike.
  const int direction = b.run().pending_rotation;
  const Tool tool = direction < 0 ? Tool::left : Tool::right;
  b.run().pending_rotation = 0;
  _remove_rotate_indicators();
  for (int i = 0; i < Tray::SLOTS; ++i) {
    // A piece counts as pressed on its picture or anywhere on its panel; empty slots are passed
    // over.
    if (!b.run().tray.has_piece(i) || (!b.drag()._is_over_sprite(i) && !b.drag()._is_over_panel(i))) continue;
    if (!_free_use(tool)) {
      if (direction < 0) {
        b.store().set_rotate_left_uses(std::max<int64_t>(0, b.store().rotate_left_uses() - 1));
      } else {
        b.store().set_rotate_right_uses(std::max<int64_t>(0, b.store().rotate_right_uses() - 1));
      }
    }
    b.store()._save_tool_uses();
    _update_tool_buttons_state();
    if (auto* sounds = singleton<Sounds>(&b, SOUNDAUTOLOAD_NAME)) sounds->play_rotate_sound();
    start_task(&b, _rotate_piece(i, direction));
    b.events.tool_done.emit(tool);
    return true;
  }
  // The press hit no piece: the turn is gone, its use is kept, and the press still doesn't reach
  // the lifting code.
  _update_tool_buttons_state();
  return true;
}

// ---------------------------------------------------------------------------------------
// Rotate

engine::Task<void> ToolBar::_rotate_piece(int index, int direction) {
  TileMap& b = board_;
  if (!Tray::valid_slot(index) || !b.run().tray.has_piece(index)) co_return;
  b.events.tool_used.emit(direction < 0 ? Tool::left : Tool::right);
  b.run()._tools_used_this_game = true;

  // Blocks the board's input and a new undo until the turned piece is in the tray.
  is_rotating = true;
  const uint64_t serial = b._run_serial;
  if (auto* sprite = b.tray_view().block_sprites[index].get()) {
    auto tween = b.create_tween();
    tween->tween_property(engine::prop::rotation(*sprite), engine::PI / 2 * direction, 0.12)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    co_await engine::wait_for(tween->finished);
    // The slot may belong to another run after the wait, and turning its piece then would change
    // the wrong tray.
    if (!b._same_run(serial)) co_return;
  }
  // The tray turns only now, after the animation. The version bump goes with it, because the
  // piece's cells have changed and older fit results no longer hold.
  ToolRules::rotate(b.run().tray, index, direction);
  b._tray_changed();
  if (auto* sprite = b.tray_view().block_sprites[index].get()) {
    // The new texture already shows the turned cells, so the sprite's own quarter turn must be
    // taken back; keeping both would show the piece turned twice.
    sprite->set_rotation(0);
    if (auto texture = b.tray_view()._get_block_texture(index)) {
      b.tray_view().block_textures[index] = texture;
      sprite->set_texture(texture);
    }
  }
  is_rotating = false;
  b.tray_view()._update_blocks_visibility();
}

void ToolBar::_show_rotate_indicators() {
  // Removes a set that is still up, for instance when the direction is switched, so that no slot
  // ends up with two rings.
  _remove_rotate_indicators();
  auto texture = ToolBar::_make_arrow_ring_texture(28, 4, 10, engine::Color(1.0, 0.9, 0.1, 0.85));
  auto* parent = board_._screen_layer_parent();
  const auto& panels = board_.tray_view().block_panels;
  for (int i = 0; i < Tray::SLOTS && i < static_cast<int>(panels.size()); ++i) {
    auto* panel = panels[i].get();
    if (!panel) continue;
    auto* holder = parent->make_child<engine::CanvasItem>("RotateIndicator");
    holder->make_child<engine::Sprite>("Ring", texture);
    holder->set_z_index(95);
    // The panel's centre goes to screen space and from there into the parent's, since panel and
    // parent may lie under different transforms.
    holder->set_position(parent->to_local(panel->screen_transform().xform(panel->size() * 0.5)));
    holder->set_scale(Vec2(1, 1) * board_.view_scale());
    holder->set_opacity(0.0);
    auto tween = holder->create_tween();
    tween->tween_property(engine::prop::opacity(*holder), 1.0, 0.18).set_ease(engine::Ease::Out);
    _rotate_indicators[i] = engine::Ref<engine::CanvasItem>(holder);
  }
}

// The references are dropped at once while the nodes are still fading out. The spin no longer
// touches them, and a new set can take the slots without waiting for the fade.
void ToolBar::_remove_rotate_indicators() {
  for (auto& indicator : _rotate_indicators) {
    if (auto* holder = indicator.get()) {
      auto tween = holder->create_tween();
      tween->tween_property(engine::prop::opacity(*holder), 0.0, 0.12).set_ease(engine::Ease::In);
      free_later(*tween, holder);
    }
    indicator.reset();
  }
}

void ToolBar::_spin_rotate_indicators(double delta) {
  auto* parent = board_._screen_layer_parent();
  const auto& panels = board_.tray_view().block_panels;
  for (int i = 0; i < Tray::SLOTS; ++i) {
    auto* holder = _rotate_indicators[i].get();
    if (!holder) continue;
    if (i < static_cast<int>(panels.size())) {
      if (auto* panel = panels[i].get()) {
        // Placed anew on each call, so a ring stays on its panel if the layout moves.
        holder->set_position(parent->to_local(panel->screen_transform().xform(panel->size() * 0.5)));
      }
    }
    // Degrees per second times direction times seconds: a speed of 90 with direction -1 over 0.5 s
    // turns the ring by -45 degrees.
    holder->set_rotation(holder->rotation() + engine::deg_to_rad(_indicator_spin_speed * _indicator_spin_dir * delta));
  }
}

// ---------------------------------------------------------------------------------------
// Bomb

engine::Task<void> ToolBar::_explode(Vec2i center) {
  TileMap& b = board_;
  if (auto* sounds = singleton<Sounds>(&b, SOUNDAUTOLOAD_NAME)) sounds->play_bomb_sound();
  // Disarmed before the blast, so the next press is an ordinary one.
  b.run().pending_bomb = false;
  _update_tool_buttons_state();
  // The blast changes the grid and the run state right here; what follows only shows it. Since the
  // run state is involved, the undo button is refreshed straight after.
  const BlastResult blast = ToolRules::blast(b.grid_, b.run_, center);
  _update_back_button_state();
  if (blast.kind == BlastKind::ice_cracked) {
    // A crack needs its own bump, because the one further down is reached only when the cell was
    // cleared.
    b._board_changed();
    b.effects()._play_ice_hit_sound();
  } else if (blast.kind == BlastKind::ice_broke) {
    b.effects()._play_ice_break_sound();
  }
  if (!blast.cleared_cell()) co_return;

  b._board_changed();
  b.effects()._flash_disc(center, engine::Color(1.0, 0.5, 0.0, 0.9), 2.5, 0.25);
  // The cell's tile is already gone from the grid, so a copy of it does the shrinking. With its
  // random delay it takes 0.2 to 0.4 s and may outlast the wait below, which is why it frees
  // itself through its own tween.
  if (blast.atlas) {
    if (auto* copy = b.effects()._cell_copy(center, *blast.atlas, "BlastCell", 50)) {
      auto tween = copy->create_tween();
      tween->tween_interval(engine::rng().randf_range(0.0, 0.2));
      tween->tween_property(engine::prop::scale(*copy), Vec2(0, 0), 0.2)
          .set_trans(engine::Trans::Quad)
          .set_ease(engine::Ease::In);
      free_later(*tween, copy);
    }
  }
  const uint64_t serial = b._run_serial;
  co_await engine::wait_seconds(0.35);
  // If another run began during the wait, its tray and its game over check must not be driven from
  // this blast.
  if (!b._same_run(serial)) co_return;
  b.tray_view()._update_blocks_visibility();
  // The board has changed without a move, so whether the run can go on is decided again here.
  co_await b.game_over_flow()._check_and_handle_game_over();
}

// ---------------------------------------------------------------------------------------
// Undo

engine::Task<void> ToolBar::_run_undo() {
  TileMap& b = board_;
  // Keeps out board input and a second undo until the piece is back; a placement in between could
  // fill the slot that it is flying to.
  _undo_in_progress = true;
  const uint64_t serial = b._run_serial;
  if (!_free_use(Tool::undo)) b.store().set_undo_uses(std::max<int64_t>(0, b.store().undo_uses() - 1));
  b.events.tool_used.emit(Tool::undo);
  b.run()._tools_used_this_game = true;
  b.store()._save_tool_uses();

  // The grid and the score go back at once, but the slot is filled only after the flight. Between
  // the two the piece is in neither place, and the flag above covers that gap.
  std::optional<UndoResult> undo = ToolRules::take_back(b.grid_, b.run_);
  _update_tool_buttons_state();
  _update_back_button_state();
  if (!undo) {
    _undo_in_progress = false;
    co_return;
  }
  b._board_changed();
  const UndoRecord& record = undo->record;
  b.hud().animate_score_to(b.run().score, 0.4);
  if (b.run().game_mode == GameMode::level) {
    b.hud().update_resource_label();
    if (auto* hud = b.hud().level_hooks()) hud->update_progress(b.run().score, b.run().level_target_score);
  }

  // The clamp keeps a stored rotation inside the four entries: 5 would read entry 3, and -1 entry
  // 0.
  const ShapeCells& cells = record.piece[std::clamp(record.rotation, 0, 3)];
  const Vec2 centre_local = piece_centre_local(cells, record.grid_pos);
  b.effects()._show_floating_text("-" + std::to_string(undo->penalty), centre_local, engine::Color(1.0, 0.25, 0.25));

  // The piece flies back from the board to its slot.
  auto texture = b.tray_view()._get_block_texture_from_data(cells, record.color);
  const int slot = record.piece_index;
  // Null when the slot has no panel; the flight then ends where it began, and the piece is still
  // restored.
  engine::Control* panel = slot < static_cast<int>(b.tray_view().block_panels.size()) ? b.tray_view().block_panels[slot].get() : nullptr;
  // Without a texture there is no flight and no wait, and the slot is filled right away.
  if (texture) {
    auto* parent = b._screen_layer_parent();
    // The parent's own scale on the screen, divided out below so the picture has the same size
    // under the HUD or the board. With a view scale of 1 and a parent drawn at 2, the sprite gets
    // 0.29 and appears at 0.58. The tiny minimum avoids dividing by zero.
    const double parent_scale = std::max(1e-9, parent->screen_transform().basis_xform({1, 0}).length());
    auto* sprite = parent->make_child<engine::Sprite>("UndoPiece", texture);
    sprite->set_z_index(90);
    const Vec2 start = b.screen_transform().xform(centre_local);
    const Vec2 target = panel ? panel->screen_transform().xform(panel->size() * 0.5) : start;
    sprite->set_position(parent->to_local(start));
    sprite->set_scale(Vec2(1, 1) * (TileMap::DRAG_VISUAL_SCALE * b.view_scale() / parent_scale));
    auto tween = b.create_tween();
    tween->tween_property(engine::prop::position(*sprite), parent->to_local(target), 0.3)
        .set_trans(engine::Trans::Quad)
        .set_ease(engine::Ease::InOut);
    co_await engine::wait_for(tween->finished);
    // Freed before the run is checked, so the picture also goes when a new run has begun during
    // the flight.
    sprite->queue_free();
    if (!b._same_run(serial)) co_return;
  }

  ToolRules::restore_slot(b.run().tray, record);
  b._tray_changed();
  // The old sprite is freed and its reference emptied before a new one is made, so the slot never
  // shows two pictures. The new one is built from the tray, which must have its piece back by
  // then.
  if (auto* old = b.tray_view().block_sprites[slot].get()) old->queue_free();
  b.tray_view().block_sprites[slot].reset();
  b.tray_view()._create_block_sprite(slot);
  b.tray_view()._update_blocks_visibility();
  // Released only now that the slot is filled. The undo button is refreshed afterwards and
  // tool_done is sent last, so listeners find the undo complete.
  _undo_in_progress = false;
  _update_back_button_state();
  b.events.tool_done.emit(Tool::undo);
}

// ---------------------------------------------------------------------------------------
// Drawn pictures

std::shared_ptr<engine::Texture> ToolBar::_make_arrow_ring_texture(int radius, int thickness, int arrow_size,
                                                                  engine::Color color) {
  return engine::Texture::from_image(tool_art::arrow_ring_image(radius, thickness, arrow_size, color));
}

std::shared_ptr<engine::Texture> ToolBar::_make_circle_texture(int radius, engine::Color color) {
  return engine::Texture::from_image(tool_art::circle_image(radius, color));
}

// Needs the final sizes of labels and parents, so it is of use only after layout and after the
// texts are set. A 20 x 24 label in an 80 x 90 parent goes to x = 30 and y = 90 - 24 - 6 = 60,
// centred and 6 units above the bottom edge.
void ToolBar::recenter_tool_labels() {
  for (auto* label : {_rotate_left_label.get(), _rotate_right_label.get(), _bomb_label.get(), _undo_label.get()}) {
    if (!label) continue;
    auto* parent = dynamic_cast<engine::Control*>(label->parent());
    if (!parent) continue;
    const Vec2 p = parent->size(), l = label->size();
    label->set_position({(p.x - l.x) * 0.5, p.y - l.y - 6});
  }
  engine::log::info("DEBUG: Recentered all 4 tool count labels under their panels");
}

}  // namespace wobbin
