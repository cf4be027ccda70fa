#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/input_event.h"
#include "engine/core/task.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"

namespace wobbin {

class TileMap;

// The endless run's opening card: it drops in with the player's record and a line of
// story, holds (a tap ends the hold early, but not at once) and drops out; only then does
// play start and the tutorial hear that the intro is over. Runs once per entry into the
// game screen.
class EndlessIntro {
 public:
  static constexpr double ENDLESS_INTRO_ITEM_TIME = 0.3;
  // How far above its place each item starts, in the HUD's units.
  static constexpr double ENDLESS_INTRO_DROP_PX = 40.0;
  static constexpr double ENDLESS_INTRO_HOLD_TIME = 3.4;
  static constexpr double ENDLESS_INTRO_MIN_SHOW = 0.6;
  static constexpr double DROP_IN_TIME = 0.5;
  static constexpr double DROP_OUT_TIME = 0.4;
  static constexpr double DROP_OUT_BELOW = 100.0;

  struct StaggerItem {
    engine::CanvasItem* item = nullptr;
    double delay = 0.0;
  };

  explicit EndlessIntro(TileMap& board) : board_(board) {}
  EndlessIntro(const EndlessIntro&) = delete;
  EndlessIntro& operator=(const EndlessIntro&) = delete;

  // The whole intro; ends when play has started (or at once without the panel). When
  // the board leaves the screen meanwhile it stops where it was.
  engine::Task<void> show_endless_intro();
  void _request_endless_intro_skip();
  void _on_endless_intro_gui_input(engine::InputEvent& event);
  // The record box (when shown), the story label and the dragon picture, with their delays.
  std::vector<StaggerItem> _get_endless_intro_stagger_nodes() const;

  // " رکورد: %d" with the best score.
  static std::string record_text(int best_score);
  static std::string story_text(int best_score);

  // The elements of the endless HUD's intro, each optional; looked up at every intro.
  engine::Control* panel() const { return panel_.get(); }
  engine::Control* record_box() const { return record_box_.get(); }
  engine::Control* story_label() const { return story_label_.get(); }
  engine::CanvasItem* dragon() const { return dragon_.get(); }
  bool is_running() const { return running_; }

  bool _endless_intro_skip_requested = false;
  bool _endless_intro_skip_allowed = false;

 private:
  void _find_elements();
  // The board is still on a screen after a wait.
  bool _board_on_screen() const;

  TileMap& board_;
  engine::Ref<engine::Control> panel_, record_box_, story_label_;
  engine::Ref<engine::Label> record_label_;
  engine::Ref<engine::CanvasItem> dragon_;
  std::vector<std::shared_ptr<engine::Tween>> item_tweens_;
  bool panel_connected_ = false;
  bool record_box_connected_ = false;
  bool running_ = false;
};

}  // namespace wobbin
