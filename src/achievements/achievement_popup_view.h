#pragma once

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "src/achievements/achievement_popup_entry.h"

namespace wobbin {

// What the unlock popup queue needs of a popup: it shows one queued entry, starting when it
// enters the popup layer, and sends `finished` once, when it has closed, right before it
// removes itself.
class AchievementPopupView : public engine::Control {
 public:
  using Control::Control;

  // Called right after the popup was put on the layer, before its next frame.
  virtual void show_entry(const AchievementPopupEntry& entry) = 0;

  engine::Signal<> finished;

 protected:
  // Covers the visible screen wherever the popup's parent lies.
  void cover_screen();
};

}  // namespace wobbin
