#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/node.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/core/game_types.h"

namespace wobbin {

// The level HUD's shop for one tool, `BuyToolPopup`: 1 to 5 uses, their price and the buy
// button, bought through the board's purchase_tool_uses. Unlike the endless shop it holds
// the run while it is open. The buy button is judged on the balance handed over at the
// opening, read again from the board only after a refused purchase.
//
// `hud` is the level HUD's node (HUDLevel).
class LevelToolShop {
 public:
  static constexpr int BUY_MIN_QTY = 1;
  static constexpr int BUY_MAX_QTY = 5;
  // The coin box is drawn at this absolute order while the shop is open, above the overlay.
  static constexpr int COIN_BOX_RAISED_Z = 2490;

  explicit LevelToolShop(engine::Node& hud) : hud_(hud) {}
  LevelToolShop(const LevelToolShop&) = delete;
  LevelToolShop& operator=(const LevelToolShop&) = delete;

  // Finds the popup and connects its buttons (once); without it the HUD has no shop.
  void _setup_buy_popup();
  // False when there is no shop; the board then says so.
  bool open_buy_tool_popup(Tool tool, int64_t current_coins);
  bool is_open() const;

  void _change_buy_quantity(int delta);
  void _refresh_buy_popup_display();
  void _on_buy_button_pressed();
  void _on_buy_popup_close_pressed();
  void _close_buy_popup();

  std::optional<Tool> current_tool() const { return _buy_current_tool; }
  int current_quantity() const { return _buy_current_qty; }

 private:
  engine::Node& hud_;
  engine::Ref<engine::Control> _buy_popup;
  engine::Ref<engine::BaseButton> _close_button, _minus_button, _plus_button, _buy_button;
  engine::Ref<engine::TextureRect> _tool_icon;
  engine::Ref<engine::Label> _qty_label, _cost_label;
  engine::Ref<engine::Control> _coin_box;
  std::optional<Tool> _buy_current_tool;
  int _buy_current_qty = 1;
  int64_t _buy_current_coins = 0;
  bool closing_ = false;
};

}  // namespace wobbin
