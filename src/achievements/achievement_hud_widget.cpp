/*
 * Builds a toggle button with a drop-down list and fills the list from the achievement manager.
 * build makes the named children, and ready later finds them by those names and connects the
 * button and the manager's unlock signal. Both routes end in _refresh, which throws the rows away
 * and makes them anew from the manager's current tiers, so no row state is kept between calls.
 */
#include "src/achievements/achievement_hud_widget.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/texture_library.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_widget_kit.h"
#include "src/art/achievement_widget_art.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using namespace achievement_widget_art;

AchievementHudWidget::AchievementHudWidget(std::string context)
    : Control("AchievementHudWidget"), context_(std::move(context)) {}

std::unique_ptr<AchievementHudWidget> AchievementHudWidget::build(std::string context) {
  auto widget = std::make_unique<AchievementHudWidget>(std::move(context));
  widget->set_size(TOGGLE_SIZE);
  widget->set_mouse_filter(engine::MouseFilter::Ignore);
  widget_kit::build_dropdown(widget.get());
  return widget;
}

// With three tiers and two earned, the line shows 2 of 3. A cup with one tier, or none, gets the
// open or locked text instead.
std::string AchievementHudWidget::status_text(const AchievementDef& def, int earned) {
  if (def.levels.size() > 1) {
    // ASCII digits, as the text is written.
    char line[64];
    // At most 36 bytes are needed, terminator included, even with two 11-character numbers, so the
    // buffer is never cut inside a letter.
    std::snprintf(line, sizeof line, STATUS_TIERS, earned, static_cast<int>(def.levels.size()));
    return line;
  }
  return earned > 0 ? STATUS_OPEN : STATUS_LOCKED;
}

void AchievementHudWidget::ready() {
  // Hidden to match open_, which starts false; the list stays empty until the first opening or
  // unlock.
  if (auto* panel = find_child_as<engine::Control>("DropdownPanel")) panel->hide();
  if (auto* button = find_child_as<engine::BaseButton>("ToggleButton")) {
    button->pressed.connect(this, [this] { toggle(); });
  }
  if (auto* mgr = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME)) {
    // The manager marks the tier before it emits, so the recount already includes it.
    mgr->achievement_unlocked.connect(this, [this](const std::string&, int, const AchievementTier&) { _refresh(); });
  }
}

void AchievementHudWidget::toggle() {
  open_ = !open_;
  if (auto* panel = find_child_as<engine::Control>("DropdownPanel")) panel->set_visible(open_);
  // Needed at opening because set_context does not redraw: a changed context shows up here or at
  // the next unlock.
  if (open_) _refresh();
}

void AchievementHudWidget::_refresh() {
  auto* rows = find_child_as<engine::Control>("RowsContainer");
  if (!rows) return;
  while (rows->child_count() > 0) rows->remove_child(rows->child(rows->child_count() - 1));
  // Looked up after the old rows are gone, so without a manager the list is left empty, not stale.
  auto* mgr = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME);
  if (!mgr) return;
  for (const AchievementDef* def : mgr->get_for_context(context_)) {
    // Counted, not taken from the highest tier: right whatever order the tiers came in.
    const int earned = static_cast<int>(
        std::count_if(def->levels.begin(), def->levels.end(), [](const AchievementTier& t) { return t.unlocked; }));
    if (def->is_hidden && earned == 0) continue;
    _add_row(rows, *def, earned);
  }
  // Rows are all created at the same origin, so they are placed only once the last one is in.
  widget_kit::stack_rows(rows);
}

void AchievementHudWidget::_add_row(engine::Control* rows, const AchievementDef& def, int earned) {
  auto* row = screen_kit::add<engine::Control>(rows, def.id, {{}, HUD_ROW_SIZE});
  row->set_mouse_filter(engine::MouseFilter::Pass);
  screen_kit::picture(row, "Card", HUD_ROW_CARD, {{}, HUD_ROW_SIZE});
  auto& pictures = engine::TextureLibrary::shared();
  // A cup whose picture is not in the library still gets its row, with title and status but no
  // icon.
  if (pictures.has(def.icon)) {
    auto* icon = screen_kit::picture(row, "Icon", def.icon.c_str(), HUD_ROW_ICON_RECT);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
  }
  // One earned tier is enough for the earned colour, even at 1 of 3.
  widget_kit::set_text(widget_kit::text(row, "Title", HUD_ROW_TITLE_RECT, widget_kit::title_style(25)), def.title,
                       earned > 0 ? EARNED_COLOR : LOCKED_COLOR);
  widget_kit::set_text(widget_kit::text(row, "Status", HUD_ROW_STATUS_RECT, widget_kit::line_style(20)),
                       status_text(def, earned));
}

}  // namespace wobbin
