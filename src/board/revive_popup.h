#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"

namespace wobbin {

// The card that pops up over the board when a revive begins: it grows in, holds, shrinks
// away and the popup removes itself. It covers the whole visible screen wherever its
// parent lies, and lets every touch through to what is below.
class RevivePopup : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/Popups/RevivePopup";

  RevivePopup();

  // The template: the full-screen holder with its card "Box" and the card's "Label".
  static std::unique_ptr<RevivePopup> build();

  double hold_seconds = 0.8;
  double open_seconds = 0.28;
  double close_seconds = 0.18;
  double vertical_offset = -80.0;
  bool play_open_sound = true;

  // Pops the card (a non-empty text replaces the template's), holds it, closes it, sends
  // `finished` and queues the popup's removal; completes when that is done. One frame
  // plus 1.26 s with the default settings.
  engine::Task<void> play(std::string text = "");

  engine::Signal<> finished;

  engine::Control* box() const;

 protected:
  void ready() override;
};

}  // namespace wobbin
