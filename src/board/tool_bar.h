#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/core/math.h"
#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "src/board/tray.h"
#include "src/core/game_types.h"

namespace wobbin {

class TileMap;

// The board's four tools: the buttons' looks, arming rotate and bomb, the press that uses
// an armed tool, the quarter turn, the bomb's blast, undo with its fly-back, the spinning
// rotate markers and the drawn pictures they use. ToolRules decides; this plays it out on
// its board. The armed state (pending_rotation, pending_bomb) stays in the run state and
// the stocks in the core state. The waits run as tasks of the board and check its run
// serial. The HUD binds the buttons and their count labels here.
class ToolBar {
 public:
  static constexpr engine::Color TOOL_GREY{0.45, 0.45, 0.45, 0.55};
  static constexpr engine::Color TOOL_ARMED{1.0, 1.0, 0.0, 1.0};

  explicit ToolBar(TileMap& board) : board_(board) {}
  ToolBar(const ToolBar&) = delete;
  ToolBar& operator=(const ToolBar&) = delete;

  // --- Buttons ---
  void _on_left_rotate_pressed();
  void _on_right_rotate_pressed();
  void _on_bomb_pressed();
  void _on_back_pressed();
  bool _is_point_on_tool_button(engine::Vec2 screen_pos) const;
  // A press while a tool is armed; true when the tool took it.
  bool _handle_armed_tool_press();
  // Nothing armed, no markers.
  void disarm();
  // The buttons' own tints as the HUD made them, to go back to after grey and armed.
  void keep_own_tints();
  void _update_tool_buttons_state();
  void _update_back_button_state();
  void _apply_tool_button_animations();
  void recenter_tool_labels();

  // --- The shop's side: an empty stock opens it, a purchase fills the stock ---
  // Routes by mode: the level HUD's shop, else the endless one.
  void _open_buy_popup(Tool tool);
  bool purchase_tool_uses(Tool tool, int quantity);
  // The same by tool id, for callers that hold the text; an unknown id buys nothing.
  bool purchase_tool_uses(const std::string& tool_key, int quantity) {
    const auto tool = parse_tool(tool_key);
    return tool && purchase_tool_uses(*tool, quantity);
  }

  // --- Acting ---
  engine::Task<void> _rotate_piece(int index, int direction);
  engine::Task<void> _explode(engine::Vec2i center);
  engine::Task<void> _run_undo();
  void _show_rotate_indicators();
  void _remove_rotate_indicators();
  // Keeps each marker on its slot panel and turns it; every frame while a rotation is armed.
  void _spin_rotate_indicators(double delta);
  const std::array<engine::Ref<engine::CanvasItem>, Tray::SLOTS>& rotate_indicators() const {
    return _rotate_indicators;
  }

  // A transparent square of side 2 × radius + 4 with a 270° arc and an arrowhead at its
  // clockwise end, set pixel by pixel (tool_art::arrow_ring_image).
  static std::shared_ptr<engine::Texture> _make_arrow_ring_texture(int radius, int thickness, int arrow_size,
                                                                   engine::Color color);
  // A filled disc filling a square of side 2 × radius.
  static std::shared_ptr<engine::Texture> _make_circle_texture(int radius, engine::Color color);

  // A quarter turn or an undo's fly-back is playing; the board takes no input meanwhile.
  bool is_rotating = false;
  bool _undo_in_progress = false;

  // The HUD's tool buttons and their count labels, each optional.
  engine::Ref<engine::BaseButton> left_rotate_button, right_rotate_button, bomb_button, back_button;
  engine::Ref<engine::Label> _rotate_left_label, _rotate_right_label, _bomb_label, _undo_label;

 private:
  // Starts the use of a tool with an empty stock: the shop instead. True when it did.
  bool _tool_needs_shop(Tool tool, int64_t uses);
  void _arm_rotation(int direction, Tool tool);
  bool _free_use(Tool tool) const;
  void _play_button_sound();
  // The three arming buttons and the undo button of the active HUD, each maybe null.
  std::array<engine::BaseButton*, 4> _buttons() const;

  TileMap& board_;
  engine::Color left_rotate_original_color;
  engine::Color right_rotate_original_color;
  engine::Color bomb_original_color;
  std::array<engine::Ref<engine::CanvasItem>, Tray::SLOTS> _rotate_indicators{};
  double _indicator_spin_speed = 180.0;
  double _indicator_spin_dir = 1.0;
};

}  // namespace wobbin
