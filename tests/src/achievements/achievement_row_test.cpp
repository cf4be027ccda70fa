// A list row: a secret stays masked until every tier is earned; a visible achievement
// shows its progress towards the next tier.
#include <gtest/gtest.h>

#include "achievement_widgets_fixture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_row.h"
#include "src/art/achievement_widget_art.h"

namespace wobbin::testing_achievements {
namespace {

class RowTest : public WidgetsTest {
 protected:
  // Places the row in the tree first and then fills it from the achievement's record and the
  // manager. The tests report their progress before calling this, and build a new row to see a
  // later state.
  AchievementRow* row_for(const std::string& id) {
    AchievementRow* row = place(AchievementRow::build());
    row->setup(ach->get_achievement(id), *ach);
    return row;
  }
  static const engine::ProgressBar* bar(const AchievementRow* row) {
    return row->find_child_as<engine::ProgressBar>("ProgressBar");
  }
  static const engine::TextureRect* icon(const AchievementRow* row) {
    return row->find_child_as<engine::TextureRect>("Icon");
  }
  // The bar and its label belong together, so both must be visible to count as shown. The masked
  // row checks them one by one, because a false here would also come from a single hidden one.
  static bool progress_shown(const AchievementRow* row) {
    return bar(row)->is_visible() && row->find_child_as<engine::Control>("ProgressLabel")->is_visible();
  }
};

// 3000 points earn the first tier only, and one earned tier must not lift the mask. The row gives
// nothing away: general texts, a question mark, no progress, and a faint icon.
TEST_F(RowTest, AHiddenAchievementIsMaskedUntilEveryTierIsEarned) {
  // The picture a row has before it is filled. A masked row must still show this one, as the
  // achievement's own picture would reveal the secret.
  const auto template_picture = engine::TextureLibrary::shared().get(achievement_widget_art::ROW_ICON);
  ach->report_economical(3000, false);
  ASSERT_TRUE(ach->is_tier_unlocked("economical", 0));
  const AchievementRow* masked = row_for("economical");
  EXPECT_EQ(text_of(masked, "TitleLabel"), "دستاورد مخفی");
  EXPECT_EQ(colour_of(masked, "TitleLabel"), engine::Color(0.55, 0.55, 0.55));
  EXPECT_EQ(text_of(masked, "DescLabel"), "برای باز شدن این دستاورد باید کشفش کنی!");
  EXPECT_EQ(text_of(masked, "StatusLabel"), "❓");
  EXPECT_FALSE(bar(masked)->is_visible());
  EXPECT_FALSE(masked->find_child_as<engine::Control>("ProgressLabel")->is_visible());
  EXPECT_EQ(icon(masked)->texture(), template_picture);
  EXPECT_DOUBLE_EQ(icon(masked)->opacity(), 0.25);

  // 10000 reaches the last tier, which lifts the mask. A second row is built from the new state,
  // and with no next tier left it has no progress to show.
  ach->report_economical(10000, false);
  ASSERT_TRUE(ach->is_fully_unlocked("economical"));
  const AchievementRow* open = row_for("economical");
  EXPECT_EQ(text_of(open, "TitleLabel"), "اقتصاددان");
  EXPECT_EQ(colour_of(open, "TitleLabel"), engine::Color(1.0, 0.843, 0.0));
  // The last tier's requirement fills the description once every tier is earned.
  EXPECT_EQ(text_of(open, "DescLabel"), "آفرین! بدون ابزار به 10000 امتیاز رسیدی");
  EXPECT_EQ(text_of(open, "StatusLabel"), "✅");
  EXPECT_FALSE(progress_shown(open));
  EXPECT_EQ(icon(open)->texture(), engine::TextureLibrary::shared().get("assets/Achievements/economical.png"));
  EXPECT_DOUBLE_EQ(icon(open)->opacity(), 1.0);
}

// 15 uses are past tier 1 at 10 and on the way to tier 2 at 20. The bar counts from zero and not
// from the tier already earned, so it reads 15 of 20 and not 5 of 10. The lock stays until the
// last tier, and the icon is dim, though less so than a masked one.
TEST_F(RowTest, AVisibleAchievementShowsItsWayToTheNextTier) {
  bump_tool("rotate", 15);
  ASSERT_TRUE(ach->is_tier_unlocked("rotate", 0));
  const AchievementRow* row = row_for("rotate");
  EXPECT_EQ(text_of(row, "TitleLabel"), "چرخش‌زن");
  EXPECT_EQ(colour_of(row, "TitleLabel"), engine::Color(0.85, 0.85, 0.85));
  EXPECT_EQ(text_of(row, "StatusLabel"), "🔒");
  ASSERT_TRUE(progress_shown(row));
  EXPECT_DOUBLE_EQ(bar(row)->max_value(), 20);
  EXPECT_DOUBLE_EQ(bar(row)->value(), 15);
  EXPECT_EQ(text_of(row, "ProgressLabel"), "15 / 20");
  EXPECT_DOUBLE_EQ(icon(row)->opacity(), 0.35);
}

// A visible achievement shows its goal before any progress is made: the bar's maximum is already
// the first tier's 2000 while its value is 0.
TEST_F(RowTest, NothingEarnedCountsFromZeroTowardsTheFirstTier) {
  const AchievementRow* row = row_for("score_milestone");
  EXPECT_EQ(text_of(row, "StatusLabel"), "🔒");
  EXPECT_DOUBLE_EQ(bar(row)->max_value(), 2000);
  EXPECT_DOUBLE_EQ(bar(row)->value(), 0);
  EXPECT_EQ(text_of(row, "ProgressLabel"), "0 / 2000");
}

}  // namespace
}  // namespace wobbin::testing_achievements
