#pragma once

#include <memory>

#include "engine/ui/control.h"
#include "src/core/achievement_types.h"

namespace wobbin {

class AchievementManager;

// AchievementRow: one row of an achievement list: picture, title, description, a status
// mark and the progress towards the next tier. A hidden achievement keeps its secret (a
// masked title and a question mark) until every one of its tiers is earned, however many
// it already has. The row reads the catalogue once, in setup; the list makes rows afresh
// rather than updating them.
class AchievementRow : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/AchievementRow";
  static constexpr const char* HIDDEN_TITLE = "دستاورد مخفی";
  static constexpr const char* HIDDEN_DESC = "برای باز شدن این دستاورد باید کشفش کنی!";
  static constexpr const char* STATUS_HIDDEN = "❓";
  static constexpr const char* STATUS_DONE = "✅";
  static constexpr const char* STATUS_LOCKED = "🔒";
  static inline const engine::Color HIDDEN_COLOR{0.55, 0.55, 0.55, 1.0};
  static inline const engine::Color DONE_COLOR{1.0, 0.843, 0.0, 1.0};
  static inline const engine::Color LOCKED_COLOR{0.85, 0.85, 0.85, 1.0};

  AchievementRow();

  // The template: Icon, TitleLabel, DescLabel, ProgressBar, ProgressLabel, StatusLabel.
  static std::unique_ptr<AchievementRow> build();

  // Call once, after the row is in its list. A missing element is skipped.
  void setup(const AchievementDef& def, const AchievementManager& mgr);
};

}  // namespace wobbin
