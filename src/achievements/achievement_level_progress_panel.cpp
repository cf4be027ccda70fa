#include "src/achievements/achievement_level_progress_panel.h"

#include <cmath>
#include <string>

#include "engine/text/digits.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_widget_kit.h"
#include "src/art/achievement_widget_art.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Label;
using engine::Rect2;
using namespace achievement_widget_art;

// The catalogue's level-road cups come at 8 and 33 completed levels: the first row follows
// the first, the half-way row the "half way" cup. The 80 and 100 rows have no cup and stay
// locked with their template's titles.
const AchievementLevelProgressPanel::Milestone AchievementLevelProgressPanel::MILESTONES[4] = {
    {15, "progress_15", "🚶"},
    {50, "progress_65", "🏃"},
    {80, "progress_80", "🏁"},
    {100, "progress_100", "👑"},
};

namespace {

std::string element(int percent, const char* part) { return "M" + std::to_string(percent) + part; }

// The template's title of a row: its share of the road.
std::string road_share(int percent) { return engine::percent_label(std::to_string(percent)) + " از مراحل"; }

}  // namespace

AchievementLevelProgressPanel::AchievementLevelProgressPanel() : Control("AchievementLevelProgressPanel") {}

std::unique_ptr<AchievementLevelProgressPanel> AchievementLevelProgressPanel::build() {
  auto panel = std::make_unique<AchievementLevelProgressPanel>();
  panel->set_size(LEVEL_PANEL_SIZE);
  panel->set_mouse_filter(engine::MouseFilter::Ignore);
  screen_kit::picture(panel.get(), "Back", LEVEL_PANEL, {{}, LEVEL_PANEL_SIZE});
  widget_kit::text(panel.get(), "PercentLabel", PANEL_PERCENT_RECT, widget_kit::title_style(32));
  widget_kit::bar(panel.get(), "ProgressBar", PANEL_BAR_RECT);
  for (int i = 0; i < 4; ++i) {
    const Milestone& m = MILESTONES[i];
    auto* row = screen_kit::add<engine::Control>(
        panel.get(), element(m.percent, "Row"),
        {{PANEL_ROW_X, PANEL_ROWS_TOP + i * PANEL_ROW_STEP}, PANEL_ROW_SIZE});
    row->set_mouse_filter(engine::MouseFilter::Ignore);
    widget_kit::set_text(widget_kit::text(row, element(m.percent, "Mark"), PANEL_MARK_RECT, widget_kit::mark_style(32)),
                         m.mark);
    widget_kit::set_text(widget_kit::text(row, element(m.percent, "Title"), PANEL_TITLE_RECT, widget_kit::title_style(26)),
                         road_share(m.percent));
    widget_kit::text(row, element(m.percent, "Status"), PANEL_STATUS_RECT, widget_kit::mark_style(30));
  }
  return panel;
}

void AchievementLevelProgressPanel::ready() {
  refresh();
  if (auto* mgr = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME)) {
    mgr->achievement_unlocked.connect(this, [this](const std::string&, int, const AchievementTier&) { refresh(); });
  }
}

void AchievementLevelProgressPanel::refresh() {
  auto* mgr = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME);
  if (!mgr) return;
  const double p = mgr->get_level_completion_percent(total_levels);
  if (auto* label = find_child_as<Label>("PercentLabel")) {
    // The house form of a percentage, so the sign sits on the same side as everywhere else.
    label->set_text(PERCENT_PREFIX + engine::percent_label(std::to_string(std::lround(p))));
  }
  // Past 100 the bar stays full; the label tells the rest.
  if (auto* bar = find_child_as<engine::ProgressBar>("ProgressBar")) bar->set_value(p);
  for (const Milestone& m : MILESTONES) {
    _apply_milestone(m.achievement_id, find_child_as<Label>(element(m.percent, "Status")),
                     find_child_as<Label>(element(m.percent, "Title")), *mgr);
  }
}

void AchievementLevelProgressPanel::_apply_milestone(const std::string& id, Label* status, Label* title,
                                                     const AchievementManager& mgr) {
  const bool reached = mgr.is_fully_unlocked(id);
  widget_kit::set_text(status, reached ? STATUS_REACHED : STATUS_LOCKED);
  if (!title) return;
  const AchievementDef& def = mgr.get_achievement(id);
  widget_kit::set_text(title, def.empty() ? title->text() : def.title, reached ? REACHED_COLOR : LOCKED_COLOR);
}

}  // namespace wobbin
