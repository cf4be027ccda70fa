// The level-progress panel: the share of completed levels on its label and bar, and its
// milestone rows, redrawn on every unlock.
#include <gtest/gtest.h>

#include <string>

#include "achievement_widgets_fixture.h"
#include "engine/text/digits.h"
#include "engine/ui/progress_bar.h"
#include "src/achievements/achievement_level_progress_panel.h"

namespace wobbin::testing_achievements {
namespace {

using Panel = AchievementLevelProgressPanel;

// Builds the label text the tests expect from the fixed Persian prefix and the engine's own
// percent formatting. As both sides could share one digit error, the test of eight levels also
// looks for the literal Persian figure.
std::string percent_text(const char* figure) { return "پیشرفت مرحله‌ای: " + engine::percent_label(figure); }

class LevelProgressPanelTest : public WidgetsTest {
 protected:
  // Levels 1 to `count` won with a star, as the level progress hands them over.
  void complete_levels(int count) {
    // The level progress is a JSON object keyed by the level number as text, with the stars as
    // value: a count of 2 gives {"1": 1, "2": 1}.
    nlohmann::json stars = nlohmann::json::object();
    for (int level = 1; level <= count; ++level) stars[std::to_string(level)] = 1;
    ach->sync_completed_levels(stars);
  }
  static const engine::ProgressBar* bar(const Panel* p) { return p->find_child_as<engine::ProgressBar>("ProgressBar"); }
};

TEST_F(LevelProgressPanelTest, NoLevelCompletedShowsZeroAnEmptyBarAndFourLocks) {
  const Panel* p = place(Panel::build());
  EXPECT_EQ(p->total_levels, 50);
  EXPECT_EQ(text_of(p, "PercentLabel"), percent_text("0"));
  EXPECT_DOUBLE_EQ(bar(p)->value(), 0);
  for (const char* row : {"M15", "M50", "M80", "M100"}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(text_of(p, (std::string(row) + "Status").c_str()), "🔒");
    EXPECT_EQ(colour_of(p, (std::string(row) + "Title").c_str()), Panel::LOCKED_COLOR);
  }
  EXPECT_EQ(text_of(p, "M15Title"), "اول راه");
  EXPECT_EQ(text_of(p, "M50Title"), "نیمه راه");
  EXPECT_EQ(text_of(p, "M80Title"), engine::percent_label("80") + " از مراحل");
}

// The panel is placed before any level is won and is not touched again, so each new figure must
// come from its own listening. 8 of 50 levels is 16 %, just past the first milestone at 15.
TEST_F(LevelProgressPanelTest, EachUnlockRedrawsThePanel) {
  const Panel* p = place(Panel::build());
  complete_levels(8);
  EXPECT_EQ(text_of(p, "PercentLabel"), percent_text("16"));
  EXPECT_NE(text_of(p, "PercentLabel").find("۱۶٪"), std::string::npos);
  EXPECT_DOUBLE_EQ(bar(p)->value(), 16);
  EXPECT_EQ(text_of(p, "M15Status"), "✅");
  EXPECT_EQ(colour_of(p, "M15Title"), Panel::REACHED_COLOR);
  EXPECT_EQ(text_of(p, "M50Status"), "🔒");

  // Hands over levels 1 to 33, the first eight again. They must count once: 33 of 50 is 66 %,
  // where counting them twice would give 82.
  complete_levels(33);
  EXPECT_EQ(text_of(p, "PercentLabel"), percent_text("66"));
  EXPECT_EQ(text_of(p, "M50Status"), "✅");
  // No cup stands at 80 or 100 percent.
  EXPECT_EQ(text_of(p, "M80Status"), "🔒");
}

// 60 of 50 levels is 120 %. The label keeps that figure, and only the bar's ratio stops at 1.
TEST_F(LevelProgressPanelTest, MoreLevelsThanTheTotalShowAsTheyAreWithAFullBar) {
  complete_levels(60);
  const Panel* p = place(Panel::build());
  EXPECT_EQ(text_of(p, "PercentLabel"), percent_text("120"));
  EXPECT_DOUBLE_EQ(bar(p)->ratio(), 1.0);
}

// The total is set before the panel enters the tree, so its first drawing already divides by it: 8
// of 100 is 8 %, not 16.
TEST_F(LevelProgressPanelTest, TheTotalIsASettingOfThePanel) {
  complete_levels(8);
  auto panel = Panel::build();
  panel->total_levels = 100;
  const Panel* p = place(std::move(panel));
  EXPECT_EQ(text_of(p, "PercentLabel"), percent_text("8"));
}

}  // namespace
}  // namespace wobbin::testing_achievements
