/*
 * Builds the boxes that hold a Wobbin under a HUD bar or a portal, and finds the HUD's one again
 * by node path. The names given in build_hud must spell out HUD_PATH_TAIL below the bar, because
 * find_in_hud walks exactly that path and react_in_hud goes through it. No pointer is stored here,
 * so each lookup sees the tree as it stands.
 */
#include "src/mascot/wobbin_holders.h"

#include <string>

#include "engine/ui/control.h"
#include "src/mascot/wobbin.h"
#include "src/ui/screen_kit.h"

namespace wobbin::wobbin_holders {
namespace {

// His height in his own units: the menu's hit rect.
constexpr double kHeight = 810.0;

engine::Control* box(engine::Node* parent, const char* name, const engine::Rect2& r) {
  auto* c = parent->make_child<engine::Control>(name);
  c->set_mouse_filter(engine::MouseFilter::Ignore);
  screen_kit::place(c, r);
  return c;
}

}  // namespace

Wobbin* build_hud(engine::Control* bar, const engine::Rect2& dragon) {
  auto* margin = box(bar, "MarginContainer", dragon);
  auto* row = box(margin, "HBoxContainer", engine::Rect2({0, 0}, dragon.size));
  auto* holder = box(row, "Dragon", engine::Rect2({0, 0}, dragon.size));
  auto* clip = holder->make_child<WobbinLegCut>("WobbinClip");
  // Nothing of him below the holder spills onto the board.
  clip->cut_local_y = dragon.size.y;
  auto* w = clip->make_child<Wobbin>();
  w->ignore_input = true;
  // The height alone sets the scale: a holder 405 units high gives 405 / 810 = 0.5 on both axes,
  // however wide it is.
  const double s = dragon.size.y / kHeight;
  w->set_scale({s, s});
  w->set_position({dragon.size.x / 2, dragon.size.y - 4});
  return w;
}

Wobbin* find_in_hud(engine::Node* hud_root, bool level) {
  if (!hud_root) return nullptr;
  const std::string path = std::string(level ? LEVEL_BAR : ENDLESS_BAR) + "/" + HUD_PATH_TAIL;
  return hud_root->get_node_as<Wobbin>(path);
}

void react_in_hud(engine::Node* hud_root, bool level, ReactionSteps steps, int priority, std::string then) {
  // The steps and the follow-up are moved on only when he was found.
  if (auto* w = find_in_hud(hud_root, level)) w->react(std::move(steps), priority, std::move(then));
}

Wobbin* build_portal(engine::Node* portal, engine::Vec2 feet, double height) {
  auto* w = portal->make_child<Wobbin>();
  w->ignore_input = true;
  const double s = height / kHeight;
  w->set_scale({s, s});
  w->set_position(feet);
  return w;
}

}  // namespace wobbin::wobbin_holders
