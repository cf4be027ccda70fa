#pragma once

// Small node helpers the board and its owners share: lookups of the screen template's
// elements, and the few screen-space and tween chores every owner does the same way.

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"
#include "engine/render/viewport.h"
#include "engine/ui/control.h"
#include "engine/ui/gui_router.h"
#include "src/core/game_types.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"

namespace wobbin::board_nodes {

template <class T>
engine::Ref<T> ref_of(engine::Node* node) {
  return engine::Ref<T>(dynamic_cast<T*>(node));
}

// A direct child by name, or a named element anywhere below (the layout boxes in between
// belong to the screen template).
inline engine::Node* child_named(engine::Node* parent, const char* name) {
  return parent ? parent->find_child(name, false) : nullptr;
}
inline engine::Node* below_named(engine::Node* parent, const char* name) {
  return parent ? parent->find_child(name, true) : nullptr;
}

inline void hide_item(engine::CanvasItem* item) {
  if (item) item->hide();
}

inline bool level_mode_of(const engine::Node* from) {
  auto* levels = singleton<LevelSelection>(from, LEVELMANAGER_NAME);
  return levels && levels->game_mode == GameMode::level;
}

// Screen (viewport) position of an item, through every parent and its canvas.
inline engine::Vec2 screen_position(const engine::CanvasItem& item) { return item.screen_transform().origin(); }

// The part of the design frame the window shows.
inline engine::Rect2 visible_rect_of(const engine::Node& node) {
  const engine::GuiRouter* router = node.tree() ? engine::GuiRouter::find(*node.tree()) : nullptr;
  return router ? router->visible_rect() : engine::Rect2(engine::Vec2{}, engine::Viewport::kDesignSize);
}

// Frees the node when the tween reaches this step, if it still exists then.
inline void free_later(engine::Tween& tween, engine::Node* node) {
  tween.tween_callback([ref = node->handle()] {
    if (auto* n = ref.get()) n->queue_free();
  });
}

// A panel closing: it swells a little, shrinks to nothing about its centre and hides,
// ready at full size for its next opening.
inline void shrink_away(engine::Control* panel, double duration) {
  panel->set_pivot_offset(panel->size() * 0.5);
  auto tween = panel->create_tween();
  tween->tween_property(engine::prop::scale(*panel), engine::Vec2(0, 0), duration)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::In);
  tween->tween_callback([ref = engine::Ref<engine::Control>(panel)] {
    if (auto* p = ref.get()) {
      p->hide();
      p->set_scale({1, 1});
    }
  });
}

}  // namespace wobbin::board_nodes
