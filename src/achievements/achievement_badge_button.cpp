/*
 * Shows and hides a drop-down panel and fills it with achievement rows. ready() hides the panel,
 * to match open_ starting false, and wires the toggle button and the manager's unlock signal; both
 * lead to _rebuild(), which empties the container and fills it again from the manager's list for
 * the context. The child elements are found by name at each use, and a missing one is skipped.
 */
#include "src/achievements/achievement_badge_button.h"

#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/ui/base_button.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_row.h"
#include "src/achievements/achievement_widget_kit.h"
#include "src/art/achievement_widget_art.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

AchievementBadgeButton::AchievementBadgeButton(std::string context)
    : Control("AchievementBadgeButton"), context_(std::move(context)) {}

std::unique_ptr<AchievementBadgeButton> AchievementBadgeButton::build(std::string context) {
  auto button = std::make_unique<AchievementBadgeButton>(std::move(context));
  button->set_size(achievement_widget_art::TOGGLE_SIZE);
  button->set_mouse_filter(engine::MouseFilter::Ignore);
  widget_kit::build_dropdown(button.get());
  return button;
}

void AchievementBadgeButton::ready() {
  if (auto* panel = find_child_as<engine::Control>("DropdownPanel")) panel->hide();
  if (auto* button = find_child_as<engine::BaseButton>("ToggleButton")) {
    button->pressed.connect(this, [this] { toggle(); });
    if (auto* global = singleton<Global>(this, GLOBAL)) global->add_button_hover_press(button);
  }
  if (auto* mgr = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME)) {
    mgr->achievement_unlocked.connect(this, [this](const std::string&, int, const AchievementTier&) {
      if (open_) _rebuild();
    });
  }
}

void AchievementBadgeButton::toggle() {
  // The flag flips even without a panel, and the rows are built only on the way to open; closing
  // leaves the old ones in place, hidden.
  open_ = !open_;
  if (auto* panel = find_child_as<engine::Control>("DropdownPanel")) panel->set_visible(open_);
  if (open_) _rebuild();
}

void AchievementBadgeButton::_rebuild() {
  auto* rows = find_child_as<engine::Control>("RowsContainer");
  if (!rows) return;
  while (rows->child_count() > 0) rows->remove_child(rows->child(rows->child_count() - 1));
  // The old rows are gone by this point, so without a manager or a template the list ends up empty
  // rather than out of date.
  auto* mgr = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME);
  if (!mgr) return;
  auto row_template = engine::SceneTemplates::shared().load(AchievementRow::SCENE_PATH);
  if (!row_template) {
    engine::log::warn("[Achievements] no row template: the list stays empty");
    return;
  }
  // The context is read here, so a set_context() on an open list shows only at the next rebuild.
  for (const AchievementDef* def : mgr->get_for_context(context_)) {
    std::unique_ptr<engine::Node> node = row_template->instantiate();
    auto* row = dynamic_cast<AchievementRow*>(node.get());
    // A node of another type is still owned by `node` and is destroyed as the loop goes on.
    if (!row) continue;
    // Ownership moves to the container, but the object stays where it is, so `row` remains usable
    // for setup().
    rows->add_child_node(std::move(node));
    row->setup(*def, *mgr);
  }
  widget_kit::stack_rows(rows);
}

}  // namespace wobbin
