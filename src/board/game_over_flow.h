#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/render/sprite.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "src/board/rules/revive_rules.h"

namespace wobbin {

class AdvertManager;
class TileMap;

// The end of a run when nothing in the tray fits: the darkened board and the endless
// game-over panel, the continue option with its rewarded advert, and the revive that
// opens cells and deals a tray that fits. ReviveRules picks; this plays it out on its
// board. The revive's flags stay in the run state (a new run clears them there), the
// HUD binds the panel's elements here; the waits run as tasks of the board and check its
// run serial.
class GameOverFlow {
 public:
  static constexpr int REVIVE_CELLS_TO_OPEN = ReviveRules::REVIVE_CELLS_TO_OPEN;
  static constexpr engine::Color AD_BUTTON_DISABLED_MODULATE{0.55, 0.55, 0.55, 1.0};
  static constexpr const char* CONTINUE_TEXT = "می‌خوای بازی رو ادامه بدی؟";
  static constexpr const char* NO_CONTINUE_TEXT = "دیگه نمی‌تونی ادامه بدی ):";

  explicit GameOverFlow(TileMap& board) : board_(board) {}
  GameOverFlow(const GameOverFlow&) = delete;
  GameOverFlow& operator=(const GameOverFlow&) = delete;

  // --- The end of the run ---
  // The game-over test and, when nothing fits, the whole end of the run; completes after
  // the darkening and the panel.
  engine::Task<void> _check_and_handle_game_over();
  engine::Task<void> _animate_game_over();
  void _clear_game_over_sprites();
  // The darkened copies of the board's cells, from the darkening until the revive lights
  // them again or the next run begins.
  const std::vector<engine::Ref<engine::Sprite>>& game_over_sprites() const { return _game_over_sprites; }

  // --- The continue option and the advert ---
  void _show_continue_option();
  void _refresh_ad_button(bool ad_ready);
  void _on_continue_ad_pressed();
  void _on_ad_ready_changed(bool is_ad_ready);
  void _on_revive_granted();
  void _on_revive_denied();
  AdvertManager* _get_ads() const;

  // --- The revive ---
  // Completes when play has resumed.
  engine::Task<void> _start_revive();
  engine::Task<void> _revive_close_over_panel(double duration);
  engine::Task<void> _revive_show_popup();
  engine::Task<void> _revive_restore_colors();
  std::vector<engine::Vec2i> _revive_pick_cells(int count);
  engine::Task<void> _revive_open_random_cells(int count);
  engine::Task<void> _revive_deal_new_pieces();
  void _revive_ensure_one_placeable();

  // The endless game-over panel and its continue option, each optional.
  engine::Ref<engine::Control> over_panel;
  engine::Ref<engine::Label> game_over_label;
  engine::Ref<engine::BaseButton> over_continue_button;
  engine::Ref<engine::Label> over_continue_label;

 private:
  TileMap& board_;
  std::vector<engine::Ref<engine::Sprite>> _game_over_sprites;
  // The advert manager's notifications, connected once for the board's lifetime.
  bool _ad_ready_connected = false;
  bool _ad_answers_connected = false;
};

}  // namespace wobbin
