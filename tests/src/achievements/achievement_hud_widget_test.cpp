// The dropdown: the achievements of its context, a secret left out until it has a tier,
// the tiers earned in ASCII digits, and kept current while closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "achievement_widgets_fixture.h"
#include "src/achievements/achievement_hud_widget.h"

namespace wobbin::testing_achievements {
namespace {

using Strings = std::vector<std::string>;

class HudWidgetTest : public WidgetsTest {
 protected:
  // Each row is named after its achievement's id, so the names in child order give the list as it
  // is shown.
  static Strings rows(const AchievementHudWidget* w) {
    Strings ids;
    const engine::Node* container = w->find_child("RowsContainer");
    for (int i = 0; i < container->child_count(); ++i) ids.push_back(container->child(i)->name());
    return ids;
  }
  // Gives null when the achievement has no row, which is how the tests check that a secret is left
  // out.
  static const engine::Node* row(const AchievementHudWidget* w, const std::string& id) {
    return w->find_child("RowsContainer")->find_child(id, false);
  }
};

TEST_F(HudWidgetTest, HudListsNoProgressCupsAndNoSecretWithoutATier) {
  auto* w = place(AchievementHudWidget::build());
  EXPECT_FALSE(w->find_child_as<engine::Control>("DropdownPanel")->is_visible());
  w->toggle();
  EXPECT_TRUE(w->find_child_as<engine::Control>("DropdownPanel")->is_visible());
  EXPECT_EQ(rows(w), (Strings{"score_milestone", "rotate", "bomb", "undo", "coin_milestone", "cross_clear", "lightning",
                              "combo", "full_house", "multi_row", "season_cup", "season_2_cup"}));

  auto* hudl = place(AchievementHudWidget::build("hudl"));
  hudl->toggle();
  const Strings level_rows = rows(hudl);
  // This context also lists the level cups, such as progress_65, which the plain one leaves out;
  // the legend cup stays hidden in both.
  EXPECT_EQ(level_rows.size(), 14u);
  EXPECT_NE(std::find(level_rows.begin(), level_rows.end(), "progress_65"), level_rows.end());
  EXPECT_EQ(std::find(level_rows.begin(), level_rows.end(), "legend_score"), level_rows.end());
}

TEST_F(HudWidgetTest, AnUnlockRefreshesTheListEvenWhileClosed) {
  auto* w = place(AchievementHudWidget::build());
  // 3000 earns the first of the cup's three tiers, enough for the secret to get a row without the
  // dropdown ever being opened.
  ach->report_economical(3000, false);
  EXPECT_FALSE(w->is_open());
  ASSERT_NE(row(w, "economical"), nullptr);
  EXPECT_EQ(text_of(row(w, "economical"), "Title"), "اقتصاددان");
  EXPECT_EQ(text_of(row(w, "economical"), "Status"), "سطح 1 از 3");
  EXPECT_EQ(row(w, "legend_score"), nullptr);
}

TEST_F(HudWidgetTest, StatusLinesAndTitleColours) {
  // Twenty uses reach rotate's second tier and eight won levels earn progress_15, so the table
  // covers both earned and locked cups.
  bump_tool("rotate", 20);
  for (int level = 1; level <= 8; ++level) ach->report_level_completed(level, 1);
  auto* w = place(AchievementHudWidget::build("hudl"));
  w->toggle();
  // Cups with several tiers show a count, those with one tier only open or locked. One tier is
  // enough for the earned colour: rotate has it at 2 of 3.
  const struct {
    const char* id;
    const char* status;
    bool gold;
  } cases[] = {
      {"rotate", "سطح 2 از 3", true},
      {"bomb", "سطح 0 از 3", false},
      {"progress_15", "باز شده ✅", true},
      {"progress_65", "قفل 🔒", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(row(w, c.id), nullptr);
    EXPECT_EQ(text_of(row(w, c.id), "Status"), c.status);
    EXPECT_EQ(colour_of(row(w, c.id), "Title"),
              c.gold ? AchievementHudWidget::EARNED_COLOR : AchievementHudWidget::LOCKED_COLOR);
  }
  EXPECT_NE(row(w, "rotate")->find_child("Icon"), nullptr);
}

}  // namespace
}  // namespace wobbin::testing_achievements
