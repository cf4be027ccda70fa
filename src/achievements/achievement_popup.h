#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/task.h"
#include "src/achievements/achievement_popup_view.h"
#include "src/core/achievement_types.h"

namespace wobbin {

// The small card near the top of the screen that tells the player a tier is close: it pops
// in, holds 3 s and shrinks away, 3.7 s in all. Touches pass through it, so play goes on
// beneath; nothing shortens or extends it. It can also show an unlock plainly (title and
// description), which the queue does not use.
class AchievementPopup : public AchievementPopupView {
 public:
  static constexpr const char* SCENE_PATH = "scenes/AchievementPopup";
  static constexpr double DISPLAY_SECONDS = 3.0;
  static constexpr double FADE_SECONDS = 0.35;

  AchievementPopup();

  // The template: `Panel` with `Icon`, `TitleLabel` and `DescLabel`.
  static std::unique_ptr<AchievementPopup> build();

  void setup(const AchievementDef& def, const AchievementTier& tier, bool is_near = false, int64_t current = 0);
  void show_entry(const AchievementPopupEntry& entry) override;

 protected:
  void ready() override;

 private:
  engine::Task<void> _run();
};

}  // namespace wobbin
