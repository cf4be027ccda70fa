#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/core/game_types.h"

namespace wobbin {

class TileMap;

// The endless HUD's shop for one tool: the popup "BuyToolPopup" with its quantity 1..5,
// its price and its buy button. The level HUD has a shop of its own; both buy through
// the board's purchase_tool_uses. The buy button is judged on the balance the popup took
// when it opened or last failed to buy, not on the live one.
class EndlessToolShop {
 public:
  static const std::map<Tool, std::string> TOOL_ICONS;

  explicit EndlessToolShop(TileMap& board) : board_(board) {}
  EndlessToolShop(const EndlessToolShop&) = delete;
  EndlessToolShop& operator=(const EndlessToolShop&) = delete;

  // The popup's elements in the active HUD, and the coin counter's box beside it.
  void _find_buy_popup_nodes();
  // Hidden at full size, its four buttons connected; without the popup the shop is off.
  void _setup_buy_popup();
  // Nothing without the popup.
  void _open_buy_popup_endless(Tool tool);
  void _on_buy_popup_close_pressed();
  void _close_buy_popup_endless();
  bool is_buy_popup_visible() const;

  // Empty until the popup first opens.
  std::optional<Tool> current_tool() const { return _buy_current_tool; }
  int current_quantity() const { return _buy_current_qty; }

 private:
  void _change_buy_quantity(int delta);
  void _refresh_buy_popup_display();
  void _on_buy_button_pressed();
  // From scale 0 to a little over 1 and back to 1, about its centre.
  static void _pop_buy_panel(engine::Control* panel, double duration = 0.3);

  TileMap& board_;
  engine::Ref<engine::Control> _buy_popup;
  engine::Ref<engine::BaseButton> _buy_close_button, _buy_minus_button, _buy_plus_button, _buy_button;
  engine::Ref<engine::TextureRect> _buy_tool_icon;
  engine::Ref<engine::Label> _buy_qty_label, _buy_cost_label;
  engine::Ref<engine::Control> _coin_box_container;
  std::optional<Tool> _buy_current_tool;
  int _buy_current_qty = 1;
  int64_t _buy_current_coins = 0;
};

}  // namespace wobbin
