/*
 * Creates the element tree of one achievement row and fills it from a definition and the manager's
 * current state. The two halves are tied together by element names: build() creates the children,
 * and setup() finds them again by the same strings. Filling ends in one of three forms: masked,
 * complete without progress, or locked with a bar towards the next tier.
 */
#include "src/achievements/achievement_row.h"

#include <algorithm>
#include <string>

#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_widget_kit.h"
#include "src/art/achievement_widget_art.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Label;
using namespace achievement_widget_art;

AchievementRow::AchievementRow() : Control("AchievementRow") {}

std::unique_ptr<AchievementRow> AchievementRow::build() {
  auto row = std::make_unique<AchievementRow>();
  row->set_size(ROW_SIZE);
  row->set_custom_minimum_size(ROW_SIZE);
  // Lets a drag on a row scroll its list.
  row->set_mouse_filter(engine::MouseFilter::Pass);
  screen_kit::picture(row.get(), "Card", ROW_CARD, {{}, ROW_SIZE});
  auto* icon = screen_kit::picture(row.get(), "Icon", ROW_ICON, ROW_ICON_RECT);
  icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
  widget_kit::text(row.get(), "TitleLabel", ROW_TITLE_RECT, widget_kit::title_style(26));
  widget_kit::text(row.get(), "DescLabel", ROW_DESC_RECT, widget_kit::line_style(18));
  widget_kit::bar(row.get(), "ProgressBar", ROW_BAR_RECT);
  widget_kit::text(row.get(), "ProgressLabel", ROW_PROGRESS_RECT, screen_kit::number_style(19, screen_kit::palette::kDeepInk));
  widget_kit::text(row.get(), "StatusLabel", ROW_STATUS_RECT, widget_kit::mark_style(38));
  return row;
}

// A renamed child is not reported: the lookup yields null and that part stays as build() left it.
void AchievementRow::setup(const AchievementDef& def, const AchievementManager& mgr) {
  auto* icon = find_child_as<engine::TextureRect>("Icon");
  auto* title = find_child_as<Label>("TitleLabel");
  auto* desc = find_child_as<Label>("DescLabel");
  auto* bar = find_child_as<engine::ProgressBar>("ProgressBar");
  auto* progress = find_child_as<Label>("ProgressLabel");
  auto* status = find_child_as<Label>("StatusLabel");
  const auto hide_progress = [&] {
    if (bar) bar->hide();
    if (progress) progress->hide();
  };

  const bool full = mgr.is_fully_unlocked(def.id);
  // Some earned tiers do not lift the mask. "economical" with its 3000 and 5000 tiers unlocked but
  // not the 10000 one still takes this branch.
  if (def.is_hidden && !full) {
    widget_kit::set_text(title, HIDDEN_TITLE, HIDDEN_COLOR);
    widget_kit::set_text(desc, HIDDEN_DESC);
    widget_kit::set_text(status, STATUS_HIDDEN);
    hide_progress();
    if (icon) icon->set_opacity(0.25);
    return;
  }

  widget_kit::set_text(title, def.title, full ? DONE_COLOR : LOCKED_COLOR);
  widget_kit::set_text(desc, mgr.get_display_description(def.id));
  widget_kit::set_text(status, full ? STATUS_DONE : STATUS_LOCKED);
  if (icon) {
    auto& pictures = engine::TextureLibrary::shared();
    // Without a loaded picture the row keeps the ROW_ICON placeholder from build().
    if (pictures.has(def.icon)) icon->set_texture(pictures.get(def.icon));
    icon->set_opacity(full ? 1.0 : 0.35);
  }
  // The empty check also guards the search below, which would otherwise have no tier to point at.
  if (full || def.levels.empty()) {
    hide_progress();
    return;
  }

  const int64_t current = mgr.get_progress_value(def.id);
  // A row that is not full has at least one locked tier, so the result can be dereferenced; this
  // needs `def` to be the manager's own record. With "rotate" at 14 and its first tier unlocked,
  // the next requirement is 20 and the label reads "14 / 20".
  const auto next_tier = std::find_if(def.levels.begin(), def.levels.end(), [](const AchievementTier& t) { return !t.unlocked; });
  const int64_t next = next_tier->requirement;
  if (bar) {
    // The bound first, so the value is not clamped to the old one.
    bar->set_max(static_cast<double>(next));
    // Only the bar is capped at the requirement; the label shows the counter as it is.
    bar->set_value(static_cast<double>(std::min(current, next)));
  }
  widget_kit::set_text(progress, std::to_string(current) + " / " + std::to_string(next));
}

}  // namespace wobbin
