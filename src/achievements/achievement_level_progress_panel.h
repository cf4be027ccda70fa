#pragma once

#include <memory>
#include <string>

#include "engine/ui/control.h"

namespace engine {
class Label;
}

namespace wobbin {

class AchievementManager;

// AchievementLevelProgressPanel: how much of the level road is done, as a percentage, a
// bar and four milestone rows (15, 50, 80 and 100 percent), each reached or locked. The
// figure is the completed levels over `total_levels`: with both seasons played it goes
// past 100 and shows so, while the bar stays full. Redrawn on entering and on every
// unlock; without the achievements singleton it shows what its template has.
class AchievementLevelProgressPanel : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/AchievementLevelProgressPanel";
  // Followed by the rounded percentage and its sign.
  static constexpr const char* PERCENT_PREFIX = "پیشرفت مرحله‌ای: ";
  static constexpr const char* STATUS_REACHED = "✅";
  static constexpr const char* STATUS_LOCKED = "🔒";
  static inline const engine::Color REACHED_COLOR{1.0, 0.843, 0.0, 1.0};
  static inline const engine::Color LOCKED_COLOR{0.75, 0.75, 0.75, 1.0};

  // A milestone row: its percent (the element names M<percent>Status, M<percent>Title)
  // the achievement it follows and its mark. The template titles it with its percent; the
  // achievement's own title replaces that when the catalogue has it.
  struct Milestone {
    int percent;
    const char* achievement_id;
    const char* mark;
  };
  static const Milestone MILESTONES[4];

  AchievementLevelProgressPanel();

  // The template: PercentLabel, ProgressBar (0 to 100) and the milestone rows.
  static std::unique_ptr<AchievementLevelProgressPanel> build();

  int total_levels = 50;

  void refresh();

 protected:
  void ready() override;

 private:
  void _apply_milestone(const std::string& id, engine::Label* status, engine::Label* title,
                        const AchievementManager& mgr);
};

}  // namespace wobbin
