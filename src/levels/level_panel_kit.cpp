/*
 * Opens and closes the HUD's panels and blocks the play area behind them. cover_play and
 * uncover_play are a pair that switch the overlay, the background nodes and the two tools on and
 * off, while pop_panel and shrink_panel animate the panel itself. Nodes are looked up by name at
 * each call, so nothing is kept between calls.
 */
#include "src/levels/level_panel_kit.h"

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin::level_panel_kit {

using engine::Control;
using engine::Vec2;

namespace {

Control* control_below(const engine::Node& hud, const char* name) {
  return hud.find_child_as<Control>(name, true);
}

// The HUD's root element: the first control below the HUD node, or the node itself.
const engine::Node& root_of(const engine::Node& hud) {
  if (dynamic_cast<const Control*>(&hud)) return hud;
  for (const auto& child : hud.children()) {
    if (dynamic_cast<Control*>(child.get())) return *child;
  }
  return hud;
}

// Bomb and undo keep their enabled look under a panel, but take no touches.
void set_tools_touchable(const engine::Node& hud, bool touchable) {
  for (const char* name : {"GranadeB", "BackB"}) {
    auto* c = control_below(hud, name);
    if (!c) continue;
    if (auto* button = dynamic_cast<engine::BaseButton*>(c)) button->set_disabled(false);
    c->set_mouse_filter(touchable ? engine::MouseFilter::Stop : engine::MouseFilter::Ignore);
  }
}

}  // namespace

// Climbs from the HUD's parent upwards. A GameArea without the board does not end the search, and
// null means no ancestor has one.
TileMap* board_of(const engine::Node& hud) {
  for (const engine::Node* n = hud.parent(); n; n = n->parent()) {
    if (auto* area = n->find_child("GameArea", false)) {
      if (auto* board = area->find_child_as<TileMap>("MainTileMap", false)) return board;
    }
  }
  return nullptr;
}

Control* overlay_of(const engine::Node& hud) { return control_below(hud, "OverLay"); }

// Names that are not found are left out, so the list holds no null pointers.
std::vector<Control*> background_nodes(const engine::Node& hud) {
  std::vector<Control*> nodes;
  for (const char* name : {"GranadeB", "BackB", "MenuButton", "LeftB", "RightB", "BigPanel"}) {
    if (auto* c = control_below(hud, name)) nodes.push_back(c);
  }
  // The top bar, not the tool bar's box of the same name.
  if (auto* top = root_of(hud).find_child_as<Control>("Panel2", false)) nodes.push_back(top);
  return nodes;
}

void pop_panel(engine::Node& hud, Control* panel, double duration) {
  if (!panel) return;
  // Shown unseen for one frame so the layout can give the panel its size, which the pivot below
  // needs to grow it from its centre.
  panel->set_opacity(0.0);
  panel->set_scale({1, 1});
  panel->show();
  // The panel and duration are passed as parameters, not captured: the coroutine keeps copies of
  // its parameters, while captures would go with the temporary lambda at the first wait.
  hud.start([](engine::Ref<Control> ref, double duration) -> engine::Task<void> {
    co_await engine::next_frame();
    auto* p = ref.get();
    // The panel may have gone during the frame that was waited for.
    if (!p) co_return;
    p->set_pivot_offset(p->size() * 0.5);
    p->set_scale({0, 0});
    p->set_opacity(1.0);
    auto tween = p->create_tween();
    tween->tween_property(engine::prop::scale(*p), Vec2(1, 1), duration)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
  }(engine::Ref<Control>(panel), duration));
}

// Without a panel `then` still runs, at once, so a caller may put needed steps in it.
void shrink_panel(Control* panel, double duration, std::function<void()> then) {
  if (!panel) {
    if (then) then();
    return;
  }
  panel->set_pivot_offset(panel->size() * 0.5);
  auto tween = panel->create_tween();
  tween->tween_property(engine::prop::scale(*panel), Vec2(0, 0), duration)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::In);
  tween->tween_callback([ref = engine::Ref<Control>(panel), then = std::move(then)] {
    if (auto* p = ref.get()) {
      p->hide();
      // The full size is restored once the panel is hidden, so a plain show() later does not bring
      // up a panel of size zero.
      p->set_scale({1, 1});
    }
    if (then) then();
  });
}

void cover_play(engine::Node& hud, std::function<void()> on_tap) {
  auto* global = singleton<Global>(&hud, GLOBAL);
  if (!global) return;
  global->show_overlay(overlay_of(hud), std::move(on_tap));
  global->disable_background_nodes(background_nodes(hud), true);
  // Comes after disable_background_nodes, whose list also holds both tools, so this call has the
  // last word on their state.
  set_tools_touchable(hud, false);
}

void uncover_play(engine::Node& hud, double fade) {
  auto* global = singleton<Global>(&hud, GLOBAL);
  // Without the core state nothing is changed here, just as cover_play covers nothing, so the pair
  // stays in step.
  if (!global) return;
  global->hide_overlay(overlay_of(hud), fade);
  global->disable_background_nodes(background_nodes(hud), false);
  set_tools_touchable(hud, true);
}

}  // namespace wobbin::level_panel_kit
