/*
 * Runs the purchase popup of the endless HUD from lookup to closing. The nodes must be found
 * before setup connects their buttons; opening then sets the tool, the quantity and a copy of the
 * balance, and a refresh derives the labels and button states from these three. Buying is handed
 * to the tool bar, and both a successful purchase and the close button end in the same closing
 * step. Every node may be absent: without the popup nothing opens, and without a lesser part the
 * rest still works.
 */
#include "src/board/endless_tool_shop.h"

#include <algorithm>

#include "engine/anim/canvas_props.h"
#include "engine/core/log.h"
#include "engine/render/texture_library.h"
#include "src/audio/sounds.h"
#include "src/board/board_nodes.h"
#include "src/board/tile_map.h"
#include "src/board/rules/tool_rules.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;

const std::map<Tool, std::string> EndlessToolShop::TOOL_ICONS = {{Tool::left, "assets/Tools/RotateLeft.webp"},
                                                                 {Tool::right, "assets/Tools/RotateRight.webp"},
                                                                 {Tool::bomb, "assets/Tools/Bomb.webp"},
                                                                 {Tool::undo, "assets/Tools/Undo.webp"}};

namespace {

// The z index of the coin counter's box while the popup is open; closing puts it back to 0.
constexpr int kCoinBoxRaisedZ = 5;

template <class T>
engine::Ref<T> below(engine::Node* parent, const char* name) {
  // A missing parent, a missing child and a child of another type all give an empty reference,
  // which is why each use tests get() first.
  return engine::Ref<T>(parent ? dynamic_cast<T*>(parent->find_child(name, true)) : nullptr);
}

}  // namespace

bool EndlessToolShop::is_buy_popup_visible() const {
  auto* panel = _buy_popup.get();
  return panel && panel->is_visible();
}

void EndlessToolShop::_find_buy_popup_nodes() {
  engine::Control* root = board_._get_active_hud_control();
  _buy_popup = below<engine::Control>(root, "BuyToolPopup");
  // The parts are searched below the popup and not below the whole HUD, so a "CloseButton" of some
  // other panel isn't taken. Without the popup they all come out empty.
  engine::Node* popup = _buy_popup.get();
  _buy_close_button = below<engine::BaseButton>(popup, "CloseButton");
  _buy_tool_icon = below<engine::TextureRect>(popup, "ToolIcon");
  _buy_qty_label = below<engine::Label>(popup, "QtyLabel");
  _buy_minus_button = below<engine::BaseButton>(popup, "MinusButton");
  _buy_plus_button = below<engine::BaseButton>(popup, "PlusButton");
  _buy_button = below<engine::BaseButton>(popup, "BuyButton");
  _buy_cost_label = below<engine::Label>(popup, "CostCoin");
  // The coin counter's box in the top panel.
  engine::Node* coin = board_.hud().coin_label.get();
  _coin_box_container = engine::Ref<engine::Control>(coin ? dynamic_cast<engine::Control*>(coin->parent()) : nullptr);
}

void EndlessToolShop::_setup_buy_popup() {
  auto* panel = _buy_popup.get();
  if (!panel) {
    engine::log::warn("[TileMap] BuyToolPopup not found in endless HUD — buy popup disabled");
    return;
  }
  panel->hide();
  panel->set_opacity(1.0);
  panel->set_scale({1, 1});
  auto* global = singleton<Global>(&board_, GLOBAL);
  // The board receives the presses: the shop lives exactly as long as its board.
  auto wire = [&](engine::BaseButton* button, auto action) {
    // A missing button is passed over by itself, and the others are still connected.
    if (!button) return;
    button->pressed.connect(&board_, action);
    if (global) global->add_button_animation(button);
  };
  wire(_buy_close_button.get(), [this] { _on_buy_popup_close_pressed(); });
  wire(_buy_minus_button.get(), [this] { _change_buy_quantity(-1); });
  wire(_buy_plus_button.get(), [this] { _change_buy_quantity(1); });
  wire(_buy_button.get(), [this] { _on_buy_button_pressed(); });
}

void EndlessToolShop::_open_buy_popup_endless(Tool tool) {
  auto* panel = _buy_popup.get();
  if (!panel) return;
  _buy_current_tool = tool;
  // Each opening starts again at one use with a fresh copy of the balance, whatever was chosen
  // last time. All of this must be set before the refresh below.
  _buy_current_qty = 1;
  _buy_current_coins = board_.store().coins();
  if (auto* icon = _buy_tool_icon.get()) {
    auto it = TOOL_ICONS.find(tool);
    // A tool without an entry leaves the icon's previous picture in place.
    if (it != TOOL_ICONS.end()) icon->set_texture(engine::TextureLibrary::shared().get(it->second));
  }
  _refresh_buy_popup_display();
  if (auto* global = singleton<Global>(&board_, GLOBAL)) {
    // The overlay gets the close button's handler, so closing through it has the same sound and
    // the same steps.
    global->show_overlay(board_.hud()._overlay.get(), [this] { _on_buy_popup_close_pressed(); });
  }
  if (auto* box = _coin_box_container.get()) box->set_z_index(kCoinBoxRaisedZ);
  panel->show();
  _pop_buy_panel(panel);
}

void EndlessToolShop::_pop_buy_panel(engine::Control* panel, double duration) {
  if (!panel) return;
  // Taken from the current size on each opening, so the panel grows from its middle even after its
  // size has changed.
  panel->set_pivot_offset(panel->size() * 0.5);
  panel->set_scale({0, 0});
  auto tween = panel->create_tween();
  // The first leg takes 70 percent of the time and overshoots, the second settles: with the
  // default 0.3 that is 0.21 up to 1.05 and 0.09 back to 1.
  tween->tween_property(engine::prop::scale(*panel), Vec2(1.05, 1.05), duration * 0.7)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::scale(*panel), Vec2(1.0, 1.0), duration * 0.3).set_ease(engine::Ease::InOut);
}

void EndlessToolShop::_refresh_buy_popup_display() {
  if (!_buy_current_tool) return;
  // Widened before the multiplication, so the product is formed in 64 bits. At a price of 50 and a
  // quantity of 3 the total is 150: a copied balance of 149 disables the buy button, 150 enables
  // it.
  const int64_t total = static_cast<int64_t>(ToolRules::price_of(*_buy_current_tool)) * _buy_current_qty;
  if (auto* l = _buy_qty_label.get()) l->set_text("x" + std::to_string(_buy_current_qty));
  if (auto* l = _buy_cost_label.get()) l->set_text(std::to_string(total));
  if (auto* b = _buy_minus_button.get()) b->set_disabled(_buy_current_qty <= ToolRules::BUY_MIN_QTY);
  if (auto* b = _buy_plus_button.get()) b->set_disabled(_buy_current_qty >= ToolRules::BUY_MAX_QTY);
  if (auto* b = _buy_button.get()) b->set_disabled(_buy_current_coins < total);
}

void EndlessToolShop::_change_buy_quantity(int delta) {
  if (auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME)) sounds->play_minus_plus_sound();
  // The clamp keeps the limits even if a press arrives while the button should be disabled: at the
  // maximum, one more leaves the quantity as it was.
  _buy_current_qty = std::clamp(_buy_current_qty + delta, ToolRules::BUY_MIN_QTY, ToolRules::BUY_MAX_QTY);
  _refresh_buy_popup_display();
}

void EndlessToolShop::_on_buy_button_pressed() {
  // The tool bar's answer decides, not the state of the button, because the popup's copy of the
  // balance may be out of date.
  if (_buy_current_tool && board_.tool_bar().purchase_tool_uses(*_buy_current_tool, _buy_current_qty)) {
    if (auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME)) sounds->play_cost_coin_sound();
    _close_buy_popup_endless();
    return;
  }
  // After a failed purchase the live balance is copied again. If the copy said 200, the total is
  // 150 and only 100 remain, the refresh now disables the buy button.
  _buy_current_coins = board_.store().coins();
  _refresh_buy_popup_display();
}

void EndlessToolShop::_on_buy_popup_close_pressed() {
  // This sound belongs to closing by hand. A purchase calls the closing step directly and plays
  // the coin sound instead.
  if (auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  _close_buy_popup_endless();
}

void EndlessToolShop::_close_buy_popup_endless() {
  auto* panel = _buy_popup.get();
  if (!panel) return;
  // Listeners are told before the overlay goes and the panel starts to shrink. The tool and
  // quantity are kept, so current_tool() still answers after closing.
  board_.events.shop_closed.emit();
  if (auto* global = singleton<Global>(&board_, GLOBAL)) global->hide_overlay(board_.hud()._overlay.get());
  // Undoes the raise made on opening; without it the box would stay above its neighbours after the
  // popup is gone.
  if (auto* box = _coin_box_container.get()) box->set_z_index(0);
  board_nodes::shrink_away(panel, 0.2);
}

}  // namespace wobbin
