// The four tools on the board: arming rotate and bomb, the press that uses an armed tool,
// the quarter turn, the bomb's blast, undo with its fly-back, the spinning rotate markers
// and the drawn pictures they use. ToolRules decides; this plays it out.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_props.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/art/tool_art.h"
#include "src/audio/sounds.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

engine::Rect2 visible_rect_of(const engine::Node& node) {
  const engine::GuiRouter* router = node.tree() ? engine::GuiRouter::find(*node.tree()) : nullptr;
  return router ? router->visible_rect() : engine::Rect2(Vec2{}, engine::Viewport::kDesignSize);
}

// The centre of a piece's cells at an anchor, in the board's local units.
Vec2 piece_centre_local(const ShapeCells& cells, Vec2i anchor) {
  if (cells.empty()) return {};
  int min_x = cells.front().x, max_x = min_x, min_y = cells.front().y, max_y = min_y;
  for (Vec2i c : cells) {
    min_x = std::min(min_x, c.x);
    max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y);
    max_y = std::max(max_y, c.y);
  }
  const double cell = TileMap::CELL_SIZE;
  return {(anchor.x + (min_x + max_x + 1) * 0.5) * cell, (anchor.y + (min_y + max_y + 1) * 0.5) * cell};
}

void free_later(engine::Tween& tween, engine::Node* node) {
  tween.tween_callback([ref = node->handle()] {
    if (auto* n = ref.get()) n->queue_free();
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Buttons

bool TileMap::_is_point_on_tool_button(Vec2 screen_pos) const {
  for (auto* button : {left_rotate_button.get(), right_rotate_button.get(), bomb_button.get(), back_button.get()}) {
    if (button && button->is_visible_in_tree() && button->get_rect().has_point(button->to_local(screen_pos))) {
      return true;
    }
  }
  return false;
}

bool TileMap::_tool_needs_shop(const std::string& tool, int64_t uses) {
  if (uses > 0) return false;
  if (auto* t = tutorial(); t && t->is_free_use(this, tool)) return false;
  _open_buy_popup(tool);
  return true;
}

void TileMap::_arm_rotation(int direction, const std::string& tool) {
  pending_rotation = direction;
  _indicator_spin_dir = direction < 0 ? -1.0 : 1.0;
  pending_bomb = false;
  _update_tool_buttons_state();
  _show_rotate_indicators();
  events.tool_armed.emit(tool);
}

void TileMap::_on_left_rotate_pressed() {
  if (!game_running) return;
  if (auto* t = tutorial(); t && !t->tool_press(this, "left")) {
    return;
  }
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  if (_tool_needs_shop("left", rotate_left_uses())) return;
  if (pending_rotation == -1) {
    pending_rotation = 0;
    _remove_rotate_indicators();
    _update_tool_buttons_state();
    return;
  }
  _arm_rotation(-1, "left");
}

void TileMap::_on_right_rotate_pressed() {
  if (!game_running) return;
  if (auto* t = tutorial(); t && !t->tool_press(this, "right")) {
    return;
  }
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  if (_tool_needs_shop("right", rotate_right_uses())) return;
  if (pending_rotation == 1) {
    pending_rotation = 0;
    _remove_rotate_indicators();
    _update_tool_buttons_state();
    return;
  }
  _arm_rotation(1, "right");
}

void TileMap::_on_bomb_pressed() {
  if (!game_running) return;
  if (auto* t = tutorial(); t && !t->tool_press(this, "bomb")) return;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  if (_tool_needs_shop("bomb", bomb_uses())) return;
  if (pending_bomb) {
    pending_bomb = false;
    _update_tool_buttons_state();
    return;
  }
  pending_bomb = true;
  pending_rotation = 0;
  _remove_rotate_indicators();
  _update_tool_buttons_state();
  events.tool_armed.emit("bomb");
}

void TileMap::_on_back_pressed() {
  // An undo never starts while a placement or a turn is on its way: either could deal or
  // redraw the slot the undo is about to give its piece back to.
  if (_undo_in_progress || !game_running || is_placing || is_rotating) return;
  if (auto* t = tutorial(); t && !t->tool_press(this, "undo")) {
    return;
  }
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  if (_tool_needs_shop("undo", undo_uses())) return;
  if (undo_stack.empty()) return;
  start_task(this, _run_undo());
}

// ---------------------------------------------------------------------------------------
// A press while a tool is armed

bool TileMap::_handle_armed_tool_press() {
  BoardTutorial* t = tutorial();
  auto free_use = [&](const char* tool) { return t && t->is_free_use(this, tool); };
  if (pending_bomb) {
    const Vec2i cell = _screen_pos_to_map(pointer_position_);
    if (!ToolRules::is_bomb_target(grid_, cell)) {
      pending_bomb = false;
      _update_tool_buttons_state();
      return true;
    }
    if (!free_use("bomb")) set_bomb_uses(std::max<int64_t>(0, bomb_uses() - 1));
    events.tool_used.emit("bomb");
    _tools_used_this_game = true;
    _save_tool_uses();
    _update_tool_buttons_state();
    start_task(this, _explode(cell));
    events.tool_done.emit("bomb");
    return true;
  }
  if (pending_rotation == 0) return false;

  const int direction = pending_rotation;
  const char* tool = direction < 0 ? "left" : "right";
  pending_rotation = 0;
  _remove_rotate_indicators();
  for (int i = 0; i < Tray::SLOTS; ++i) {
    if (!tray.has_piece(i) || (!_is_over_sprite(i) && !_is_over_panel(i))) continue;
    if (!free_use(tool)) {
      if (direction < 0) {
        set_rotate_left_uses(std::max<int64_t>(0, rotate_left_uses() - 1));
      } else {
        set_rotate_right_uses(std::max<int64_t>(0, rotate_right_uses() - 1));
      }
    }
    _save_tool_uses();
    _update_tool_buttons_state();
    if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_rotate_sound();
    start_task(this, _rotate_piece(i, direction));
    events.tool_done.emit(tool);
    return true;
  }
  _update_tool_buttons_state();
  return true;
}

// ---------------------------------------------------------------------------------------
// Rotate

engine::Task<void> TileMap::_rotate_piece(int index, int direction) {
  if (!Tray::valid_slot(index) || !tray.has_piece(index)) co_return;
  events.tool_used.emit(direction < 0 ? "left" : "right");
  _tools_used_this_game = true;

  is_rotating = true;
  const uint64_t serial = _run_serial;
  if (auto* sprite = block_sprites[index].get()) {
    auto tween = create_tween();
    tween->tween_property(engine::prop::rotation(*sprite), engine::PI / 2 * direction, 0.12)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    co_await engine::wait_for(tween->finished);
    if (!_same_run(serial)) co_return;
  }
  ToolRules::rotate(tray, index, direction);
  _tray_changed();
  if (auto* sprite = block_sprites[index].get()) {
    sprite->set_rotation(0);
    if (auto texture = _get_block_texture(index)) {
      block_textures[index] = texture;
      sprite->set_texture(texture);
    }
  }
  is_rotating = false;
  _update_blocks_visibility();
}

void TileMap::_show_rotate_indicators() {
  _remove_rotate_indicators();
  auto texture = _make_arrow_ring_texture(28, 4, 10, engine::Color(1.0, 0.9, 0.1, 0.85));
  auto* parent = _screen_layer_parent();
  for (int i = 0; i < Tray::SLOTS && i < static_cast<int>(block_panels.size()); ++i) {
    auto* panel = block_panels[i].get();
    if (!panel) continue;
    auto* holder = parent->make_child<engine::CanvasItem>("RotateIndicator");
    holder->make_child<engine::Sprite>("Ring", texture);
    holder->set_z_index(95);
    holder->set_position(parent->to_local(panel->screen_transform().xform(panel->size() * 0.5)));
    holder->set_scale(Vec2(1, 1) * view_scale_);
    holder->set_modulate(holder->modulate().with_alpha(0.0));
    auto tween = holder->create_tween();
    tween->tween_property(engine::prop::opacity(*holder), 1.0, 0.18).set_ease(engine::Ease::Out);
    _rotate_indicators[i] = engine::Ref<engine::CanvasItem>(holder);
  }
}

void TileMap::_remove_rotate_indicators() {
  for (auto& indicator : _rotate_indicators) {
    if (auto* holder = indicator.get()) {
      auto tween = holder->create_tween();
      tween->tween_property(engine::prop::opacity(*holder), 0.0, 0.12).set_ease(engine::Ease::In);
      free_later(*tween, holder);
    }
    indicator.reset();
  }
}

void TileMap::_spin_rotate_indicators(double delta) {
  auto* parent = _screen_layer_parent();
  for (int i = 0; i < Tray::SLOTS; ++i) {
    auto* holder = _rotate_indicators[i].get();
    if (!holder) continue;
    if (i < static_cast<int>(block_panels.size())) {
      if (auto* panel = block_panels[i].get()) {
        holder->set_position(parent->to_local(panel->screen_transform().xform(panel->size() * 0.5)));
      }
    }
    holder->set_rotation(holder->rotation() + engine::deg_to_rad(_indicator_spin_speed * _indicator_spin_dir * delta));
  }
}

// ---------------------------------------------------------------------------------------
// Bomb

engine::Task<void> TileMap::_explode(Vec2i center) {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_bomb_sound();
  pending_bomb = false;
  _update_tool_buttons_state();
  const BlastResult blast = ToolRules::blast(grid_, *this, center);
  _update_back_button_state();
  if (blast.kind == BlastKind::ice_cracked) {
    _board_changed();
    _play_ice_hit_sound();
  } else if (blast.kind == BlastKind::ice_broke) {
    _play_ice_break_sound();
  }
  if (!blast.cleared_cell()) co_return;

  _board_changed();
  _flash_disc(center, engine::Color(1.0, 0.5, 0.0, 0.9), 2.5, 0.25);
  if (blast.atlas) {
    if (auto* copy = _cell_copy(center, *blast.atlas, "BlastCell", 50)) {
      auto tween = copy->create_tween();
      tween->tween_interval(engine::rng().randf_range(0.0, 0.2));
      tween->tween_property(engine::prop::scale(*copy), Vec2(0, 0), 0.2)
          .set_trans(engine::Trans::Quad)
          .set_ease(engine::Ease::In);
      free_later(*tween, copy);
    }
  }
  const uint64_t serial = _run_serial;
  co_await engine::wait_seconds(0.35);
  if (!_same_run(serial)) co_return;
  _update_blocks_visibility();
  co_await _check_and_handle_game_over();
}

engine::Sprite* TileMap::_cell_copy(Vec2i cell, Vec2i atlas, const char* name, int z) {
  auto texture = _get_texture_from_atlas(atlas);
  if (!texture) return nullptr;
  auto* sprite = make_child<engine::Sprite>(name, texture);
  sprite->set_position(map_to_local(cell));
  sprite->set_z_index(z);
  return sprite;
}

void TileMap::_flash_disc(Vec2i cell, engine::Color color, double grow, double seconds) {
  auto* sprite = make_child<engine::Sprite>("FlashDisc", _make_circle_texture(16, color));
  sprite->set_position(map_to_local(cell));
  sprite->set_z_index(60);
  auto tween = sprite->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::scale(*sprite), Vec2(grow, grow), seconds).set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::opacity(*sprite), 0.0, seconds).set_ease(engine::Ease::Out);
  tween->chain();
  free_later(*tween, sprite);
}

// ---------------------------------------------------------------------------------------
// Undo

engine::Task<void> TileMap::_run_undo() {
  _undo_in_progress = true;
  const uint64_t serial = _run_serial;
  if (auto* t = tutorial(); !(t && t->is_free_use(this, "undo"))) set_undo_uses(std::max<int64_t>(0, undo_uses() - 1));
  events.tool_used.emit("undo");
  _tools_used_this_game = true;
  _save_tool_uses();

  std::optional<UndoResult> undo = ToolRules::take_back(grid_, *this);
  _update_tool_buttons_state();
  _update_back_button_state();
  if (!undo) {
    _undo_in_progress = false;
    co_return;
  }
  _board_changed();
  const UndoRecord& record = undo->record;
  _animate_score_to(score, 0.4);
  if (game_mode == "level") {
    _update_resource_label();
    if (auto* hud = _level_hud()) hud->update_progress(score, level_target_score);
  }

  const ShapeCells& cells = record.piece[std::clamp(record.rotation, 0, 3)];
  const Vec2 centre_local = piece_centre_local(cells, record.grid_pos);
  _show_floating_text("-" + std::to_string(undo->penalty), centre_local, engine::Color(1.0, 0.25, 0.25));

  // The piece flies back from the board to its slot.
  auto texture = _get_block_texture_from_data(cells, record.color);
  const int slot = record.piece_index;
  engine::Control* panel = slot < static_cast<int>(block_panels.size()) ? block_panels[slot].get() : nullptr;
  if (texture) {
    auto* parent = _screen_layer_parent();
    const double parent_scale = std::max(1e-9, parent->screen_transform().basis_xform({1, 0}).length());
    auto* sprite = parent->make_child<engine::Sprite>("UndoPiece", texture);
    sprite->set_z_index(90);
    const Vec2 start = screen_transform().xform(centre_local);
    const Vec2 target = panel ? panel->screen_transform().xform(panel->size() * 0.5) : start;
    sprite->set_position(parent->to_local(start));
    sprite->set_scale(Vec2(1, 1) * (DRAG_VISUAL_SCALE * view_scale_ / parent_scale));
    auto tween = create_tween();
    tween->tween_property(engine::prop::position(*sprite), parent->to_local(target), 0.3)
        .set_trans(engine::Trans::Quad)
        .set_ease(engine::Ease::InOut);
    co_await engine::wait_for(tween->finished);
    sprite->queue_free();
    if (!_same_run(serial)) co_return;
  }

  ToolRules::restore_slot(tray, record);
  _tray_changed();
  if (auto* old = block_sprites[slot].get()) old->queue_free();
  block_sprites[slot].reset();
  _create_block_sprite(slot);
  _update_blocks_visibility();
  _undo_in_progress = false;
  _update_back_button_state();
  events.tool_done.emit("undo");
}

void TileMap::_show_floating_text(const std::string& text, Vec2 board_point, engine::Color color) {
  auto* parent = _screen_layer_parent();
  const engine::Rect2 visible = visible_rect_of(*this);
  const double vs = view_scale_;
  const Vec2 point = screen_transform().xform(board_point);
  const bool left_half = point.x < visible.position.x + visible.size.x / 2;
  double x = point.x + (left_half ? 80 : -80) * vs;
  double y = point.y - 20 * vs;
  x = std::clamp(x, visible.position.x + 40 * vs, std::max(visible.position.x + 40 * vs, visible.end().x - 100 * vs));
  y = std::clamp(y, visible.position.y + 40 * vs, std::max(visible.position.y + 40 * vs, visible.end().y - 80 * vs));

  auto* label = parent->make_child<engine::Label>("FloatingText", text);
  engine::TextStyle style;
  style.size = 20 * vs;
  style.bold = true;
  style.color = color;
  style.direction = engine::TextDirection::LeftToRight;
  style.align = engine::TextAlign::Left;
  style.outline = engine::TextOutline{3 * vs, engine::Color(0.25, 0.02, 0.06, 0.9)};
  label->set_style(style);
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  label->set_z_index(110);
  const Vec2 top_left = parent->to_local({x, y});
  label->set_position(top_left);
  auto tween = label->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*label), parent->to_local({x, y - 60 * vs}), 0.75)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::opacity(*label), 0.0, 0.75).set_ease(engine::Ease::In).set_delay(0.25);
  tween->chain();
  free_later(*tween, label);
}

// ---------------------------------------------------------------------------------------
// Drawn pictures

std::shared_ptr<engine::Texture> TileMap::_make_arrow_ring_texture(int radius, int thickness, int arrow_size,
                                                                  engine::Color color) {
  return engine::Texture::from_image(tool_art::arrow_ring_image(radius, thickness, arrow_size, color));
}

std::shared_ptr<engine::Texture> TileMap::_make_circle_texture(int radius, engine::Color color) {
  return engine::Texture::from_image(tool_art::circle_image(radius, color));
}

}  // namespace wobbin
