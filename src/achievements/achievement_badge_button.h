#pragma once

#include <memory>
#include <string>

#include "engine/ui/control.h"

namespace wobbin {

class AchievementManager;

// AchievementBadgeButton: a round toggle that opens a drop-down list of the achievements
// of its context, one AchievementRow each ("hud": those shown in the endless HUD, any
// other context: those of the level HUD). The rows are made afresh on each opening and
// on each unlock while the list is open; an unlock while it is closed waits for the next
// opening, so a closed list costs nothing. Without the achievements singleton the list
// stays empty.
class AchievementBadgeButton : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/AchievementBadgeButton";

  explicit AchievementBadgeButton(std::string context = "hud");

  // The template: ToggleButton, and DropdownPanel with RowsContainer in its scroll area.
  static std::unique_ptr<AchievementBadgeButton> build(std::string context = "hud");

  const std::string& context() const { return context_; }
  void set_context(std::string context) { context_ = std::move(context); }
  bool is_open() const { return open_; }

  // What a press of the toggle does.
  void toggle();

 protected:
  void ready() override;

 private:
  void _rebuild();

  std::string context_;
  bool open_ = false;
};

}  // namespace wobbin
