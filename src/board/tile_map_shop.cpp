// The tool shop: its entry by mode, the endless HUD's popup with its quantity and price,
// and the purchase that both shops buy through.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/canvas_props.h"
#include "engine/render/texture_library.h"
#include "src/audio/sounds.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;

namespace {

// Z of the coin counter's box while the popup is open; closing the popup puts it back to 0.
constexpr int kCoinBoxRaisedZ = 5;

// Gives an empty reference for a null parent, a name that isn't found and a node of another type
// alike, so lookups can be chained without checks between them.
template <class T>
engine::Ref<T> below(engine::Node* parent, const char* name) {
  return engine::Ref<T>(parent ? dynamic_cast<T*>(parent->find_child(name, true)) : nullptr);
}

}  // namespace

bool TileMap::is_buy_popup_visible() const {
  auto* panel = _buy_popup.get();
  return panel && panel->is_visible();
}

// The event goes out first, with a price of 0 for a tool that has none, and doesn't tell whether a
// popup really opened. In level mode the level HUD shows its own popup; the warning covers both a
// missing HUD and one that declined.
void TileMap::_open_buy_popup(const std::string& tool_key) {
  events.shop_opened.emit({tool_key, ToolRules::price_of(tool_key).value_or(0), coins()});
  auto* levels = singleton<LevelSelection>(this, LEVELMANAGER_NAME);
  if (levels && levels->game_mode == "level") {
    auto* hud = _level_hud();
    if (!hud || !hud->open_buy_tool_popup(tool_key, coins())) {
      engine::log::warn("[TileMap] HUDL not found — cannot open buy popup for: " + tool_key);
    }
    return;
  }
  _open_buy_popup_endless(tool_key);
}

// Has to run before _setup_buy_popup, which works on the references found here. The parts are
// searched for under the popup, so without a popup they are empty too.
void TileMap::_find_buy_popup_nodes() {
  engine::Control* root = _get_active_hud_control();
  _buy_popup = below<engine::Control>(root, "BuyToolPopup");
  engine::Node* popup = _buy_popup.get();
  _buy_close_button = below<engine::BaseButton>(popup, "CloseButton");
  _buy_tool_icon = below<engine::TextureRect>(popup, "ToolIcon");
  _buy_qty_label = below<engine::Label>(popup, "QtyLabel");
  _buy_minus_button = below<engine::BaseButton>(popup, "MinusButton");
  _buy_plus_button = below<engine::BaseButton>(popup, "PlusButton");
  _buy_button = below<engine::BaseButton>(popup, "BuyButton");
  _buy_cost_label = below<engine::Label>(popup, "CostCoin");
  // The coin counter's box in the top panel.
  engine::Node* coin = coin_label.get();
  // The box is found through the label: it is the label's direct parent, if that is a control.
  _coin_box_container = engine::Ref<engine::Control>(coin ? dynamic_cast<engine::Control*>(coin->parent()) : nullptr);
}

void TileMap::_setup_buy_popup() {
  auto* panel = _buy_popup.get();
  if (!panel) {
    engine::log::warn("[TileMap] BuyToolPopup not found in endless HUD — buy popup disabled");
    return;
  }
  // Puts the panel into a known resting state, hidden, opaque and at full scale, whatever the
  // scene file left it in.
  panel->hide();
  panel->set_modulate(panel->modulate().with_alpha(1.0));
  panel->set_scale({1, 1});
  auto* global = singleton<Global>(this, GLOBAL);
  // A button missing from the HUD is skipped, and the others still work.
  auto wire = [&](engine::BaseButton* button, void (TileMap::*handler)()) {
    if (!button) return;
    button->pressed.connect(this, [this, handler] { (this->*handler)(); });
    if (global) global->add_button_animation(button);
  };
  wire(_buy_close_button.get(), &TileMap::_on_buy_popup_close_pressed);
  wire(_buy_minus_button.get(), &TileMap::_on_buy_minus_pressed);
  wire(_buy_plus_button.get(), &TileMap::_on_buy_plus_pressed);
  wire(_buy_button.get(), &TileMap::_on_buy_button_pressed);
}

// The tool, quantity and coins must be set before the refresh, which builds the labels and button
// states from them. A tool without a price opens nothing.
void TileMap::_open_buy_popup_endless(const std::string& tool_key) {
  auto* panel = _buy_popup.get();
  if (!panel || !ToolRules::price_of(tool_key)) return;
  _buy_current_tool = tool_key;
  _buy_current_qty = 1;
  _buy_current_coins = coins();
  if (auto* icon = _buy_tool_icon.get()) {
    auto it = TOOL_ICONS.find(tool_key);
    if (it != TOOL_ICONS.end()) icon->set_texture(engine::TextureLibrary::shared().get(it->second));
  }
  _refresh_buy_popup_display();
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    // The overlay's callback is the close button's handler, so both ways out play the same sound
    // and clean up alike.
    global->show_overlay(_overlay.get(), [this] { _on_buy_popup_close_pressed(); });
  }
  if (auto* box = _coin_box_container.get()) box->set_z_index(kCoinBoxRaisedZ);
  panel->show();
  _pop_buy_panel(panel);
}

// Grows from the centre to slightly over full size in 70% of the time and settles in the rest.
// With a duration of 0.2 that is 0.14 s up to 1.05 and 0.06 s back to 1.0.
void TileMap::_pop_buy_panel(engine::Control* panel, double duration) {
  if (!panel) return;
  panel->set_pivot_offset(panel->size() * 0.5);
  panel->set_scale({0, 0});
  auto tween = panel->create_tween();
  tween->tween_property(engine::prop::scale(*panel), Vec2(1.05, 1.05), duration * 0.7)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::scale(*panel), Vec2(1.0, 1.0), duration * 0.3).set_ease(engine::Ease::InOut);
}

void TileMap::_refresh_buy_popup_display() {
  const auto price = ToolRules::price_of(_buy_current_tool);
  if (!price) return;
  // Widened before the multiplication, so a high price times the quantity can't overflow an int.
  // At a price of 50 and a quantity of 3 the labels read "x3" and "150", and 149 coins leave the
  // buy button disabled.
  const int64_t total = static_cast<int64_t>(*price) * _buy_current_qty;
  if (auto* l = _buy_qty_label.get()) l->set_text("x" + std::to_string(_buy_current_qty));
  if (auto* l = _buy_cost_label.get()) l->set_text(std::to_string(total));
  if (auto* b = _buy_minus_button.get()) b->set_disabled(_buy_current_qty <= BUY_MIN_QTY);
  if (auto* b = _buy_plus_button.get()) b->set_disabled(_buy_current_qty >= BUY_MAX_QTY);
  if (auto* b = _buy_button.get()) b->set_disabled(_buy_current_coins < total);
}

// At a limit the clamp keeps the quantity where it is; the sound plays even so.
void TileMap::_change_buy_quantity(int delta) {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_minus_plus_sound();
  _buy_current_qty = std::clamp(_buy_current_qty + delta, BUY_MIN_QTY, BUY_MAX_QTY);
  _refresh_buy_popup_display();
}

// The popup closes only after a purchase that went through. Otherwise the coins are read again,
// because the count taken on opening may be out of date, and the button states follow the new
// number.
void TileMap::_on_buy_button_pressed() {
  if (purchase_tool_uses(_buy_current_tool, _buy_current_qty)) {
    if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_cost_coin_sound();
    _close_buy_popup_endless();
    return;
  }
  _buy_current_coins = coins();
  _refresh_buy_popup_display();
}

void TileMap::_on_buy_popup_close_pressed() {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  _close_buy_popup_endless();
}

// Undoes what opening did: the overlay goes and the coin box returns to its normal z. Without a
// panel nothing was opened, so no shop_closed is sent.
void TileMap::_close_buy_popup_endless() {
  auto* panel = _buy_popup.get();
  if (!panel) return;
  events.shop_closed.emit();
  if (auto* global = singleton<Global>(this, GLOBAL)) global->hide_overlay(_overlay.get());
  if (auto* box = _coin_box_container.get()) box->set_z_index(0);
  _shrink_away(panel, 0.2);
}

// Returns true only when coins were taken and uses added. A key or quantity without a total fails
// silently, while too few coins also send a purchase event marked false. For a total of 150, 200
// coins become 50 and 149 stay untouched.
bool TileMap::purchase_tool_uses(const std::string& tool_key, int quantity) {
  const auto total = ToolRules::purchase_total(tool_key, quantity);
  if (!total) return false;
  if (coins() < *total) {
    events.purchase.emit({tool_key, quantity, *total, coins(), false});
    return false;
  }
  // The coins are taken and saved before the uses are added. The success event comes last, so
  // listeners already find the new coins, uses and button states.
  set_coins(coins() - *total);
  _save_coins();
  _animate_coin_to(coins());
  if (tool_key == "left") {
    set_rotate_left_uses(add_count(rotate_left_uses(), quantity));
  } else if (tool_key == "right") {
    set_rotate_right_uses(add_count(rotate_right_uses(), quantity));
  } else if (tool_key == "bomb") {
    set_bomb_uses(add_count(bomb_uses(), quantity));
  } else {
    // Takes whatever other key was given a total above, not just a key compared by name.
    set_undo_uses(add_count(undo_uses(), quantity));
  }
  _save_tool_uses();
  _update_tool_buttons_state();
  _update_back_button_state();
  events.purchase.emit({tool_key, quantity, *total, coins(), true});
  return true;
}

}  // namespace wobbin
