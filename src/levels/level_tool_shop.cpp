/*
 * Runs the level HUD's purchase popup. Setup looks up the popup's controls and must come first,
 * because without a popup nothing opens or closes. Opening stores the tool, a starting quantity
 * and the balance, and one refresh turns that state into texts and enabled buttons. A completed
 * purchase and a close press end in the same closing path, which resumes the run only once the
 * popup has shrunk.
 */
#include "src/levels/level_tool_shop.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/texture_library.h"
#include "src/audio/sounds.h"
#include "src/board/endless_tool_shop.h"
#include "src/board/tile_map.h"
#include "src/board/rules/tool_rules.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_panel_kit.h"

namespace wobbin {

using engine::Control;
namespace kit = level_panel_kit;

namespace {

// A null parent, or no matching child, gives an empty Ref, so each use tests the pointer first and
// a popup lacking one control still works with the rest.
template <class T>
engine::Ref<T> below(const engine::Node* parent, const char* name) {
  return engine::Ref<T>(parent ? parent->find_child_as<T>(name, true) : nullptr);
}

}  // namespace

void LevelToolShop::_setup_buy_popup() {
  _buy_popup = below<Control>(&hud_, "BuyToolPopup");
  Control* popup = _buy_popup.get();
  if (!popup) {
    engine::log::warn("[HUDLevel] BuyToolPopup node not found — purchase popup disabled");
    return;
  }
  popup->hide();
  popup->set_opacity(1.0);
  popup->set_scale({1, 1});
  _close_button = below<engine::BaseButton>(popup, "CloseButton");
  _tool_icon = below<engine::TextureRect>(popup, "ToolIcon");
  _qty_label = below<engine::Label>(popup, "QtyLabel");
  _minus_button = below<engine::BaseButton>(popup, "MinusButton");
  _plus_button = below<engine::BaseButton>(popup, "PlusButton");
  _buy_button = below<engine::BaseButton>(popup, "BuyButton");
  _cost_label = below<engine::Label>(popup, "CostCoin");
  // The coin counter's box in the top bar, not the shop's own coin.
  if (auto* coin = hud_.find_child("Coin", true)) _coin_box = engine::Ref<Control>(dynamic_cast<Control*>(coin->parent()));

  auto* global = singleton<Global>(&hud_, GLOBAL);
  // An absent button is skipped, and the press animation is added only when Global exists; the
  // press itself is connected either way.
  auto wire = [&](engine::BaseButton* button, auto action) {
    if (!button) return;
    button->pressed.connect(&hud_, action);
    if (global) global->add_button_animation(button);
  };
  wire(_close_button.get(), [this] { _on_buy_popup_close_pressed(); });
  wire(_minus_button.get(), [this] { _change_buy_quantity(-1); });
  wire(_plus_button.get(), [this] { _change_buy_quantity(1); });
  wire(_buy_button.get(), [this] { _on_buy_button_pressed(); });
}

bool LevelToolShop::is_open() const {
  auto* popup = _buy_popup.get();
  return popup && popup->is_visible();
}

bool LevelToolShop::open_buy_tool_popup(Tool tool, int64_t current_coins) {
  Control* popup = _buy_popup.get();
  if (!popup) return false;
  // Tool, quantity and balance are set before the refresh below, which computes from all three.
  _buy_current_tool = tool;
  _buy_current_qty = BUY_MIN_QTY;
  _buy_current_coins = current_coins;
  if (auto* icon = _tool_icon.get()) {
    auto it = EndlessToolShop::TOOL_ICONS.find(tool);
    if (it != EndlessToolShop::TOOL_ICONS.end()) icon->set_texture(engine::TextureLibrary::shared().get(it->second));
  }
  _refresh_buy_popup_display();
  if (TileMap* board = kit::board_of(hud_)) {
    // The pause carries the shop's own reason, and closing resumes with the same one. Without a
    // board the popup still opens, but nothing is paused.
    board->run().game_running.pause(RunPause::shop);
    board->drag()._cancel_drag();
  }
  kit::cover_play(hud_, [this] { _on_buy_popup_close_pressed(); });
  // The balance stays readable above the dim.
  if (auto* box = _coin_box.get()) box->set_z_index(COIN_BOX_RAISED_Z);
  kit::pop_panel(hud_, popup);
  return true;
}

void LevelToolShop::_change_buy_quantity(int delta) {
  if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->play_minus_plus_sound();
  // The clamp keeps the quantity within 1 to 5 whatever the delta: at 5, a further +1 gives 6 and
  // is cut back to 5.
  _buy_current_qty = std::clamp(_buy_current_qty + delta, BUY_MIN_QTY, BUY_MAX_QTY);
  _refresh_buy_popup_display();
}

void LevelToolShop::_refresh_buy_popup_display() {
  if (!_buy_current_tool) return;
  // Widened before multiplying, so the product is computed in 64 bits like the balance. At a price
  // of 30 and a quantity of 3 the total is 90: a balance of 90 enables the buy button, 89 disables
  // it.
  const int64_t total = static_cast<int64_t>(ToolRules::price_of(*_buy_current_tool)) * _buy_current_qty;
  if (auto* l = _qty_label.get()) l->set_text("x" + std::to_string(_buy_current_qty));
  if (auto* l = _cost_label.get()) l->set_text(std::to_string(total));
  if (auto* b = _minus_button.get()) b->set_disabled(_buy_current_qty <= BUY_MIN_QTY);
  if (auto* b = _plus_button.get()) b->set_disabled(_buy_current_qty >= BUY_MAX_QTY);
  if (auto* b = _buy_button.get()) b->set_disabled(_buy_current_coins < total);
}

void LevelToolShop::_on_buy_button_pressed() {
  TileMap* board = kit::board_of(hud_);
  if (!board || !_buy_current_tool) return;
  // The board has the last word on the purchase; the button's state only reflects the stored
  // balance. On refusal the popup stays open with the same tool and quantity.
  if (board->tool_bar().purchase_tool_uses(*_buy_current_tool, _buy_current_qty)) {
    if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->play_cost_coin_sound();
    _close_buy_popup();
    return;
  }
  // The coins fell since the opening: judge the button on what is there now.
  _buy_current_coins = board->store().coins();
  _refresh_buy_popup_display();
}

void LevelToolShop::_on_buy_popup_close_pressed() {
  if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  _close_buy_popup();
}

void LevelToolShop::_close_buy_popup() {
  Control* popup = _buy_popup.get();
  // The popup is still visible while it shrinks, so visibility alone can't stop a second close.
  // closing_ does, which keeps shop_closed from being emitted twice for one closing.
  if (!popup || !popup->is_visible() || closing_) return;
  closing_ = true;
  TileMap* board = kit::board_of(hud_);
  // The tutorial hears of it before the run can move again.
  if (board) board->events.shop_closed.emit();
  kit::uncover_play(hud_);
  if (auto* box = _coin_box.get()) box->set_z_index(0);
  // The shrink's tween lives below the HUD, so the HUD is still there at its end.
  kit::shrink_panel(popup, 0.2, [this] {
    closing_ = false;
    // Looked up afresh, because the board may be gone by the time the shrink ends.
    TileMap* board = kit::board_of(hud_);
    if (!board) return;
    RunState& run = board->run();
    run.game_running.resume(RunPause::shop);
    // The countdown is switched on only for a timed-score run whose level isn't complete.
    if (!run.level_complete && run.win_condition == WinCondition::timed_score) run.countdown_active = true;
  });
}

}  // namespace wobbin
