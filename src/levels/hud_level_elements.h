/*
 * Holds what the level HUD looks up in its node tree, together with the three panel objects it
 * composes. HUDLevel creates it in its constructor with empty references; _find_elements fills
 * them later, and both HUD source files then read them through e_.
 */
#pragma once

#include <array>

#include "engine/core/node.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/texture_button.h"
#include "src/levels/hud_level.h"
#include "src/levels/level_end_panels.h"
#include "src/levels/level_menu.h"
#include "src/levels/level_tool_shop.h"

namespace wobbin {

// The level HUD's elements, found once by their fixed paths (see HUDLevel::_find_elements),
// and the panels it composes.
struct HUDLevel::Elements {
  // Only passes the HUD on. At this point no element has been found, so the panels' set-up calls
  // wait for HUDLevel::_set_up.
  explicit Elements(engine::Node& hud) : end_panels(hud), menu(hud), shop(hud) {}

  // Any reference here can be empty when the scene lacks the node, so users test it first.
  engine::Ref<engine::Control> overlay, top_bar, tool_bar, coin_box;
  engine::Ref<engine::BaseButton> menu_button;
  engine::Ref<engine::Label> resource;
  engine::Ref<engine::Control> moves_icon, time_icon;
  engine::Ref<engine::Range> slider;
  // Index 0 is the star lit first, at half the goal.
  std::array<engine::Ref<engine::Control>, 3> stars;
  engine::Ref<engine::Control> landing;
  engine::Ref<engine::Label> min_label, mid_label, max_label;
  engine::Ref<engine::Label> score_label;
  engine::Ref<engine::BaseButton> left, right, bomb, undo;

  engine::Ref<engine::Control> intro_panel, intro_row, intro_target, intro_resource;
  engine::Ref<engine::Label> target_label, intro_resource_label, story_label;
  engine::Ref<engine::Control> intro_time_icon, intro_move_icon;
  engine::Ref<engine::Control> level_badge;
  engine::Ref<engine::Label> level_badge_label;

  engine::Ref<engine::Control> menu_panel, over_panel, win_panel, buy_popup;
  engine::Ref<engine::TextureButton> music_icon, sfx_icon;
  engine::Ref<engine::HSlider> music_slider, sfx_slider;
  std::array<engine::Ref<engine::Control>, 3> win_stars;

  // Built in this order, after all the references above.
  LevelEndPanels end_panels;
  LevelMenu menu;
  LevelToolShop shop;
};

}  // namespace wobbin
