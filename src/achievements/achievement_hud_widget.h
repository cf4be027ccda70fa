#pragma once

#include <memory>
#include <string>

#include "engine/ui/control.h"
#include "src/core/achievement_types.h"

namespace wobbin {

class AchievementManager;

// AchievementHudWidget: a round button that opens a drop-down of the achievements of its
// context, each with its picture, its title (gold once a tier is earned) and how many of
// its tiers are earned. Unlike the badge button's list it keeps itself current while
// closed too, and leaves out a hidden achievement until it has a tier, so a secret is not
// even named.
class AchievementHudWidget : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/AchievementHudWidget";
  static constexpr const char* STATUS_TIERS = "سطح %d از %d";
  static constexpr const char* STATUS_OPEN = "باز شده ✅";
  static constexpr const char* STATUS_LOCKED = "قفل 🔒";
  static inline const engine::Color EARNED_COLOR{1.0, 0.843, 0.0, 1.0};
  static inline const engine::Color LOCKED_COLOR{0.75, 0.75, 0.75, 1.0};

  explicit AchievementHudWidget(std::string context = "hud");

  // The template: ToggleButton, and DropdownPanel with RowsContainer in its scroll area.
  static std::unique_ptr<AchievementHudWidget> build(std::string context = "hud");

  // "hud" or "hudl".
  const std::string& context() const { return context_; }
  void set_context(std::string context) { context_ = std::move(context); }
  bool is_open() const { return open_; }

  // What a press of the button does.
  void toggle();

  // A row's status line for `def` with `earned` of its tiers.
  static std::string status_text(const AchievementDef& def, int earned);

 protected:
  void ready() override;

 private:
  void _refresh();
  void _add_row(engine::Control* rows, const AchievementDef& def, int earned);

  std::string context_;
  bool open_ = false;
};

}  // namespace wobbin
