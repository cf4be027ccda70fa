// Board effects the tools and the revive share: a cell's tile copied over it, a flashing
// disc, and the rising text of a score change.
#include <algorithm>

#include "engine/render/canvas_props.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/board/board_nodes.h"
#include "src/board/tile_map.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

using board_nodes::visible_rect_of;
using board_nodes::free_later;

}  // namespace

// Makes a child of the board at the cell's position and returns null if the atlas tile has no
// texture. The copy stays until the caller frees it, and erasing the cell beneath doesn't affect
// it.
engine::Sprite* TileMap::_cell_copy(Vec2i cell, Vec2i atlas, const char* name, int z) {
  auto texture = tray_view_._get_texture_from_atlas(atlas);
  if (!texture) return nullptr;
  auto* sprite = make_child<engine::Sprite>(name, texture);
  sprite->set_position(map_to_local(cell));
  sprite->set_z_index(z);
  return sprite;
}

// The growth and the fade run side by side; chain() ends that parallel part, so the disc is freed
// after both are done.
void TileMap::_flash_disc(Vec2i cell, engine::Color color, double grow, double seconds) {
  auto* sprite = make_child<engine::Sprite>("FlashDisc", ToolBar::_make_circle_texture(16, color));
  sprite->set_position(map_to_local(cell));
  sprite->set_z_index(60);
  auto tween = sprite->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::scale(*sprite), Vec2(grow, grow), seconds).set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::opacity(*sprite), 0.0, seconds).set_ease(engine::Ease::Out);
  tween->chain();
  free_later(*tween, sprite);
}

void TileMap::_show_floating_text(const std::string& text, Vec2 board_point, engine::Color color) {
  auto* parent = _screen_layer_parent();
  const engine::Rect2 visible = visible_rect_of(*this);
  const double vs = view_scale_;
  const Vec2 point = screen_transform().xform(board_point);
  // The text is moved 80 units towards the middle of the screen, so it lies beside the point and
  // away from the nearer edge.
  const bool left_half = point.x < visible.position.x + visible.size.x / 2;
  double x = point.x + (left_half ? 80 : -80) * vs;
  double y = point.y - 20 * vs;
  // The upper limit is raised to the lower one when the visible area is too narrow, because
  // std::clamp needs them in order. With x from 0 to 400 and a view scale of 1, a point at 390
  // moves to 310 and is then held at 300.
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
  // x and y are screen positions up to here; both ends of the rise are converted into the parent's
  // space.
  const Vec2 top_left = parent->to_local({x, y});
  label->set_position(top_left);
  auto tween = label->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*label), parent->to_local({x, y - 60 * vs}), 0.75)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  // The fade waits 0.25 s and then takes 0.75 s, so it ends at 1.0 s, a quarter second after the
  // rise has stopped.
  tween->tween_property(engine::prop::opacity(*label), 0.0, 0.75).set_ease(engine::Ease::In).set_delay(0.25);
  tween->chain();
  free_later(*tween, label);
}

}  // namespace wobbin
