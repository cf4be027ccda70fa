// The bridge's say on the board's presses, drops and tool buttons, and the gates drawn on
// the tool buttons.
#include <memory>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/render/texture_library.h"
#include "src/audio/sounds.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/tile_map_policy_board.h"
#include "src/onboarding/tool_lock_badge.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin {

using engine::Vec2i;
using Gate = ToolGates::Gate;

// Slot 0 is the answer while no step is active, so the suggested spot and the target cells then
// refer to the first tray slot.
int WobbinOnboarding::policy_slot() const {
  const OnboardingManager* a = addon();
  if (!a || !a->has_active_step()) return 0;
  return InputPolicy::policy_slot(a->current_policy());
}

std::vector<Vec2i> WobbinOnboarding::target_cells(int slot) const {
  // The slot comes from the step's policy and need not have a piece in the preset; one out of
  // range gives no cells instead of reading past the list.
  if (!preset_ || slot < 0 || slot >= static_cast<int>(preset_->pieces.size())) return {};
  return preset_->pieces[slot].target_cells;
}

Vec2i WobbinOnboarding::bomb_target_cell() const {
  TileMap* b = tile_map();
  if (!b) return NO_CELL;
  // The preset's own bomb cell counts only when the layout succeeded in full. Otherwise the board
  // picks some filled cell, so the lesson can still point the bomb at something.
  if (preset_ && preset_ok_ && preset_->bomb_target != NO_CELL) return preset_->bomb_target;
  return b->presets().ob_any_filled_cell();
}

PolicyLesson WobbinOnboarding::lesson() const {
  // Put together anew for each press or drop, so it follows the current step and board without
  // having to be updated.
  return {preset_ok_, target_cells(policy_slot()), bomb_target_cell()};
}

bool WobbinOnboarding::allow_input(engine::Node* board, const engine::InputEvent& event) {
  TileMap* b = tile_map();
  // A call is judged only when it comes from the attached board, that board is still in the tree,
  // and both the add-on and the policy exist. If one of these is missing the press passes, so the
  // tutorial can't lock up a board it does not control.
  if (!from_board(board) || !b || !addon() || !policy_) return true;
  return policy_->allow_input(TileMapPolicyBoard(*b), lesson(), event);
}

bool WobbinOnboarding::allow_drop(engine::Node* board, int slot, Vec2i grid_pos) {
  TileMap* b = tile_map();
  if (!from_board(board) || !b || !addon() || !policy_) return true;
  return policy_->allow_drop(TileMapPolicyBoard(*b), lesson(), slot, grid_pos);
}

bool WobbinOnboarding::tool_press(engine::Node* board, const std::string& tool) {
  TileMap* b = tile_map();
  if (!from_board(board) || !b || !addon() || !policy_) return true;
  TileMapPolicyBoard view(*b);
  return policy_->tool_press(view, tool, static_cast<int64_t>(tree()->ticks_msec()));
}

bool WobbinOnboarding::is_free_use(engine::Node*, const std::string& tool) {
  return addon() && policy_ && policy_->is_free_use(tool);
}

void WobbinOnboarding::apply_tool_visuals(engine::Node* board) {
  TileMap* b = tile_map();
  if (!from_board(board) || !b || !addon() || !policy_) return;
  for (const auto& [tool, nodes] : b->presets().ob_tool_nodes()) {
    engine::BaseButton* button = nodes.button;
    if (!button) continue;
    const Gate gate = policy_->gate_of(tool);
    const ToolLook look = InputPolicy::look_of(gate, is_revealing(tool));
    // The tint is only ever put on here, never taken off. The board has to set its own tints
    // first, or a button would stay dim after its gate opened.
    if (look.locked_tint) button->set_modulate(config_.locked_modulate);
    // The badge is looked up by name, so repeated passes reuse one child. It is created when first
    // needed, gets its texture and size only then, and is later hidden rather than removed.
    auto* badge = button->find_child_as<ToolLockBadge>(LOCK_BADGE_NAME, false);
    if (look.badge && !badge) {
      badge = button->make_child<ToolLockBadge>(LOCK_BADGE_NAME);
      if (!config_.lock_texture.empty()) badge->set_texture(engine::TextureLibrary::shared().get(config_.lock_texture));
      const double side = config_.lock_badge_size;
      badge->set_size({side, side});
    }
    if (badge) {
      badge->set_visible(look.badge);
      // The button may have been laid out anew since the last pass.
      badge->set_position((button->size() - badge->size()) * 0.5);
    }
    // An open tool's count is the reveal's while it plays.
    if (engine::Label* label = nodes.label) {
      if (look.count_shown) {
        label->show();
      } else if (gate != Gate::OPEN) {
        label->hide();
      }
    }
  }
}

void WobbinOnboarding::_on_gate_changed(const std::string& gate_id, Gate state, const std::string& via) {
  TileMap* b = tile_map();
  if (!b || !InputPolicy::refreshes_buttons(state)) return;
  const std::string tool = ToolGates::tool_of_gate(gate_id);
  if (tool.empty()) return;
  // The buttons are refreshed before the reveal starts, so the label already has its new count
  // when it begins to grow.
  b->tool_bar()._update_tool_buttons_state();
  b->tool_bar()._update_back_button_state();
  if (InputPolicy::reveals(state, via)) _reveal(tool);
}

void WobbinOnboarding::_reveal(const std::string& tool) {
  TileMap* b = tile_map();
  if (!b) return;
  const auto nodes = b->presets().ob_tool_nodes();
  const auto it = nodes.find(tool);
  engine::Label* label = it == nodes.end() ? nullptr : it->second.label;
  // A tool without a label leaves before it is marked. Only the tween's last step removes the
  // mark, so a tool with nothing to animate must not get one.
  if (!label) return;
  // Marked before the animation starts, so a call to apply_tool_visuals() while it plays sees the
  // reveal and leaves the label to it.
  revealing_.insert(tool);
  label->show();
  // With the pivot in the middle the label grows from its centre instead of its top left corner.
  label->set_pivot(label->size() * 0.5);
  label->set_scale({0, 0});
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_cost_coin_sound();
  auto tween = label->create_tween();
  const auto scale = engine::prop::scale(*label);
  // The tween's steps run one after another: from 0 up to 1.45 in 0.22 seconds, where the Back
  // curve briefly overshoots, then down to 1 in 0.16. The callback that clears the mark thus comes
  // after about 0.38 seconds.
  tween->tween_property(scale, engine::Vec2{REVEAL_SCALE, REVEAL_SCALE}, REVEAL_GROW_SEC)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  tween->tween_property(scale, engine::Vec2{1, 1}, REVEAL_SETTLE_SEC);
  // The tween belongs to the label, not to the bridge, so the callback holds a checked reference
  // and does nothing if the bridge is gone by then.
  engine::Ref<WobbinOnboarding> self(this);
  tween->tween_callback([self, tool] {
    if (auto* bridge = self.get()) bridge->revealing_.erase(tool);
  });
}

}  // namespace wobbin
