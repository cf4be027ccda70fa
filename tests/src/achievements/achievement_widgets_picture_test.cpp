// The achievement list widgets and the level-progress panel as a player would see them,
// in portrait and landscape, over the menu's backdrop. Saved as test artefacts.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/control.h"
#include "engine/ui/scroll_container.h"
#include "src/achievements/achievement_badge_button.h"
#include "src/achievements/achievement_hud_widget.h"
#include "src/achievements/achievement_level_progress_panel.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_row.h"
#include "src/art/achievement_widget_art.h"
#include "src/art/menu_art.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Rect2;
using engine::Vec2;
namespace art = achievement_widget_art;

// One window size in pixels. The suite at the end of the file runs each test once for each Shot,
// and save() puts both numbers in the picture's name so the two runs do not overwrite each other.
struct Shot {
  int width, height;
};

class WidgetsPicture : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    // A fatal failure inside open() would only return from open(). The wrapper makes SetUp return
    // as well, so a window that failed to open is never asked for its tree.
    ASSERT_NO_FATAL_FAILURE(window.open("achievement widgets", GetParam().width, GetParam().height));
    tree = window.tree();
    tree->step(0.0);
    ach = singleton<AchievementManager>(*tree, ACHIEVEMENTS_NAME);
    ASSERT_NE(ach, nullptr);
    // The unlocks played below would show their popups over the widgets.
    ach->set_popup_scenes(nullptr, nullptr);
    auto screen = std::make_unique<engine::Control>("WidgetShowcase");
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    screen_kit::cover_picture(screen.get(), "Background", menu_art::BACKGROUND);
    tree->change_scene_to_node(std::move(screen));
    // place() adds widgets to the current scene, so the change to the showcase gets its frame
    // before a test places anything.
    tree->step(0.0);
  }
  void TearDown() override { window.close(); }

  // A player some way into the game: tools used, a combo cup, a secret with one tier.
  void play_a_while() {
    // The counts are picked to leave cups part way. The 12 combos pass the tier at 10, and the
    // economical score of 3200 lies between the tiers at 3000 and 5000.
    for (int i = 0; i < 15; ++i) ach->report_tool_used("rotate");
    for (int i = 0; i < 22; ++i) ach->report_tool_used("bomb");
    for (int i = 0; i < 12; ++i) ach->report_combo();
    ach->report_score(2600);
    ach->report_economical(3200, false);
    ach->report_score(17500);
  }

  template <class T>
  T* place(std::unique_ptr<T> widget, const Rect2& design) {
    // The tree takes ownership and the caller gets a borrowed pointer. The widget is put at its
    // design rectangle once it has a parent, and one frame runs before the caller uses it.
    T* w = tree->current_scene()->add_child(std::move(widget));
    screen_kit::place_in_design(w, design);
    tree->step(1.0 / 60);
    return w;
  }
  void save(const std::string& name) {
    // Frames run for 0.3 s before the window is read, so the picture is not taken in the very
    // frame of a toggle or a report.
    tree->advance(0.3);
    test::save_picture(window.frame(), "achievement_widgets",
                       name + "_" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                           ".png");
  }

  // Members are destroyed in reverse order, so the data folder, declared before the window,
  // outlives it.
  test::DataFolder data;
  test::GameWindow window;
  // Both pointers are borrowed: they are set in SetUp and must not be used once TearDown has
  // closed the window.
  engine::SceneTree* tree = nullptr;
  AchievementManager* ach = nullptr;
};

// The toggle in the top right corner, where a Persian screen starts.
const Rect2 kToggle{{584, 36}, art::TOGGLE_SIZE};

TEST_P(WidgetsPicture, DropdownOpen) {
  play_a_while();
  auto* w = place(AchievementHudWidget::build(), kToggle);
  w->toggle();
  save("dropdown_open");
  // The level HUD's list at its end: the one-tier cups, one of them earned.
  w->toggle();
  // These levels are reported only after the first picture, which therefore shows the player
  // without them.
  for (int level = 1; level <= 9; ++level) ach->report_level_completed(level, 2);
  auto* level_list = place(AchievementHudWidget::build("hudl"), kToggle);
  level_list->toggle();
  auto* scroll = level_list->find_child_as<engine::ScrollContainer>("Scroll");
  ASSERT_NE(scroll, nullptr);
  scroll->set_scroll_vertical(scroll->max_scroll());
  save("dropdown_hudl_end");
}

TEST_P(WidgetsPicture, BadgeButtonClosedAndOpen) {
  play_a_while();
  auto* b = place(AchievementBadgeButton::build(), kToggle);
  save("badge_closed");
  b->toggle();
  save("badge_open_top");
  auto* scroll = b->find_child_as<engine::ScrollContainer>("Scroll");
  ASSERT_NE(scroll, nullptr);
  // The limit is read after the list has opened and had its frames in save(). The factor stops the
  // list at 62 percent of its scroll range.
  scroll->set_scroll_vertical(scroll->max_scroll() * 0.62);
  save("badge_open_secrets");
}

TEST_P(WidgetsPicture, Rows) {
  play_a_while();
  ach->report_economical(10000, false);
  const char* ids[] = {"legend_wobbin", "rotate", "economical", "combo", "undo"};
  for (int i = 0; i < 5; ++i) {
    // Rows are stacked with a gap of 24 design units: the first starts at y 220, the third two row
    // heights and 48 units below it.
    auto* row = place(AchievementRow::build(), {{40, 220 + i * (art::ROW_SIZE.y + 24)}, art::ROW_SIZE});
    row->setup(ach->get_achievement(ids[i]), *ach);
  }
  save("rows");
}

TEST_P(WidgetsPicture, LevelProgressPanel) {
  const Rect2 at{{40, 380}, art::LEVEL_PANEL_SIZE};
  auto* panel = place(AchievementLevelProgressPanel::build(), at);
  save("panel_start");
  // The panel from the first picture stays in place while the levels are reported, so the second
  // picture shows how it follows them. The second argument cycles 2, 3, 1.
  for (int level = 1; level <= 36; ++level) ach->report_level_completed(level, level % 3 + 1);
  save("panel_half_way");
  panel->queue_free();
  // The old panel is only queued for deletion here. Its successor is built after level 58, so it
  // has to show the whole progress from its first frame.
  for (int level = 37; level <= 58; ++level) ach->report_level_completed(level, 1);
  place(AchievementLevelProgressPanel::build(), at);
  save("panel_past_the_season");
}

INSTANTIATE_TEST_SUITE_P(Shots, WidgetsPicture, ::testing::Values(Shot{1080, 1920}, Shot{1920, 1080}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           // Names the runs by size, as in Rows/1080x1920. The names must differ
                           // from one another, so two shots of the same size cannot be listed.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace wobbin
