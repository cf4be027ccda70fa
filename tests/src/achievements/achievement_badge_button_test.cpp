// The badge button: one row per achievement of its context, made afresh on opening and
// on an unlock only while the list is open.
#include <gtest/gtest.h>

#include <vector>

#include "achievement_widgets_fixture.h"
#include "engine/core/object.h"
#include "src/achievements/achievement_badge_button.h"
#include "src/achievements/achievement_row.h"

namespace wobbin::testing_achievements {
namespace {

class BadgeButtonTest : public WidgetsTest {
 protected:
  static engine::Node* rows(const AchievementBadgeButton* b) { return b->find_child("RowsContainer"); }
  // The row of `index`, by its place in catalogue order.
  static engine::Node* row(const AchievementBadgeButton* b, int index) { return rows(b)->child(index); }
};

TEST_F(BadgeButtonTest, HudListsFifteenAndHudlSeventeen) {
  auto* hud = place(AchievementBadgeButton::build());
  auto* hudl = place(AchievementBadgeButton::build("hudl"));
  EXPECT_EQ(rows(hud)->child_count(), 0);
  hud->toggle();
  hudl->toggle();
  EXPECT_EQ(rows(hud)->child_count(), 15);
  EXPECT_EQ(rows(hudl)->child_count(), 17);
  // Secrets are listed, masked.
  EXPECT_EQ(text_of(row(hud, 12), "TitleLabel"), "دستاورد مخفی");
  EXPECT_NE(dynamic_cast<AchievementRow*>(row(hud, 0)), nullptr);
}

TEST_F(BadgeButtonTest, AnUnlockRebuildsTheListOnlyWhileOpen) {
  auto* b = place(AchievementBadgeButton::build());
  b->toggle();
  engine::Ref<engine::Node> first(row(b, 1));
  EXPECT_EQ(text_of(row(b, 1), "ProgressLabel"), "0 / 10");

  bump_tool("rotate", 10);
  EXPECT_FALSE(first);
  EXPECT_EQ(text_of(row(b, 1), "ProgressLabel"), "10 / 20");

  b->toggle();
  EXPECT_FALSE(b->find_child_as<engine::Control>("DropdownPanel")->is_visible());
  engine::Ref<engine::Node> kept(row(b, 1));
  bump_tool("rotate", 10);
  EXPECT_TRUE(kept);
  EXPECT_EQ(text_of(row(b, 1), "ProgressLabel"), "10 / 20");

  b->toggle();
  EXPECT_FALSE(kept);
  EXPECT_EQ(text_of(row(b, 1), "ProgressLabel"), "20 / 50");
}

TEST_F(BadgeButtonTest, WithoutTheAchievementsAnOpenedListStaysEmpty) {
  ach->queue_free();
  tree.step(0.0);
  auto* b = place(AchievementBadgeButton::build());
  b->toggle();
  EXPECT_TRUE(b->find_child_as<engine::Control>("DropdownPanel")->is_visible());
  EXPECT_EQ(rows(b)->child_count(), 0);
}

}  // namespace
}  // namespace wobbin::testing_achievements
