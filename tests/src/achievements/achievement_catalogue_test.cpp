// The catalogue's records and queries, without a tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture_library.h"
#include "src/achievements/achievement_catalogue.h"

namespace wobbin {
namespace {

std::vector<std::string> ids(const std::vector<const AchievementDef*>& defs) {
  std::vector<std::string> out;
  for (const AchievementDef* d : defs) out.push_back(d->id);
  return out;
}

void unlock(AchievementCatalogue& c, const char* id, std::initializer_list<int> tiers) {
  for (int t : tiers) c.find(id)->levels[static_cast<size_t>(t)].unlocked = true;
}

TEST(AchievementCatalogueTest, ListsAndCountsFollowTheFlags) {
  const AchievementCatalogue c;
  EXPECT_EQ(c.get_all().size(), 17u);
  EXPECT_EQ(c.tier_count(), 39);
  EXPECT_EQ(ids(c.get_collection()),
            (std::vector<std::string>{"score_milestone", "rotate", "bomb", "undo", "coin_milestone", "cross_clear",
                                      "lightning", "combo", "full_house", "multi_row", "economical", "season_cup",
                                      "season_2_cup"}));
  EXPECT_EQ(ids(c.get_featured()), (std::vector<std::string>{"legend_wobbin", "legend_score"}));
  EXPECT_EQ(ids(c.get_level_progress_achievements()), (std::vector<std::string>{"progress_15", "progress_65"}));
  EXPECT_EQ(c.get_for_context("hud").size(), 15u);
  for (const char* context : {"hudl", "", "menu"}) EXPECT_EQ(c.get_for_context(context).size(), 17u) << context;
  EXPECT_EQ(ids(c.get_by_category("progressive_tool")), (std::vector<std::string>{"rotate", "bomb", "undo"}));
  EXPECT_EQ(c.get_achievement("rotate").tool_type, "rotate");
  EXPECT_EQ(c.get_achievement("combo").icon, "assets/Achievements/combo.png");
  // The third tier of multi_row asks what the second does.
  EXPECT_EQ(c.get_achievement("multi_row").levels[2].requirement, 20);
  for (const AchievementDef& d : c.get_all()) {
    EXPECT_EQ(c.get_progress_value(d.id), 0) << d.id;
    EXPECT_EQ(c.get_medal_index(d.id), -1) << d.id;
  }
}

TEST(AchievementCatalogueTest, MedalIndexIsTheLastUnlockedTierEvenAcrossAGap) {
  AchievementCatalogue c;
  unlock(c, "bomb", {0, 2});
  EXPECT_EQ(c.get_medal_index("bomb"), 2);
  EXPECT_TRUE(c.is_earned("bomb"));
  EXPECT_FALSE(c.is_fully_unlocked("bomb"));
  EXPECT_FALSE(c.is_tier_unlocked("bomb", 1));
  EXPECT_FALSE(c.is_tier_unlocked("bomb", 3));
  EXPECT_FALSE(c.is_tier_unlocked("bomb", -1));
  unlock(c, "legend_score", {0});
  EXPECT_TRUE(c.is_fully_unlocked("legend_score"));
  using Cups = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(c.get_earned_cups(), (Cups{{"bomb", 3}, {"legend_score", 1}}));
  EXPECT_DOUBLE_EQ(c.get_overall_percent(), 3.0 / 39.0 * 100.0);
}

TEST(AchievementCatalogueTest, AnUnknownIdGivesEmptyAnswers) {
  const AchievementCatalogue c;
  const engine::TextureLibrary pictures;
  EXPECT_TRUE(c.get_achievement("progress_50").empty());
  EXPECT_EQ(c.get_progress_value("progress_50"), 0);
  EXPECT_EQ(c.get_medal_index("progress_50"), -1);
  EXPECT_FALSE(c.is_fully_unlocked("progress_50"));
  EXPECT_EQ(c.get_display_description("progress_50"), "");
  EXPECT_EQ(c.get_icon_path("progress_50", pictures), "assets/Achievements/Level.webp");
  EXPECT_EQ(c.get_3d_model_path("progress_50"), "");
  EXPECT_EQ(c.get_3d_model_path("legend_score"), "assets/Achievements/3D-Cup/Endless.glb");
}

TEST(AchievementCatalogueTest, CupPicturesFallBackToALowerTierThenToTheBase) {
  struct Case {
    const char* name;
    const char* id;
    std::vector<int> earned;
    std::vector<const char*> present;
    const char* icon;
  };
  const Case cases[] = {
      {"nothing earned: the base, though tier pictures exist", "rotate", {}, {"Rotate-cooper.webp", "Rotate-gold.webp"},
       "Rotate.webp"},
      {"gold earned, only copper present", "undo", {0, 1, 2}, {"Undo-cooper.webp"}, "Undo-cooper.webp"},
      {"gold earned, all present", "coin_milestone", {0, 1, 2},
       {"coin-cooper.webp", "coin-plat.webp", "coin-gold.webp"}, "coin-gold.webp"},
      {"platinum earned, gold present only", "combo", {0, 1}, {"Combo-gold.webp"}, "Combo.webp"},
      // The base is not tested: it is returned though nothing is registered.
      {"economical's base is lower case", "economical", {0}, {}, "knowledge.webp"},
      {"economical's tiers are capitalised", "economical", {0}, {"Knowledge-cooper.webp"}, "Knowledge-cooper.webp"},
      {"no base picture", "progress_15", {0}, {}, "Level.webp"},
      {"no tier pictures", "season_2_cup", {0}, {"SeasonCup-2-gold.webp"}, "SeasonCup-2.webp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AchievementCatalogue catalogue;
    engine::TextureLibrary pictures;
    for (const char* file : c.present) pictures.register_picture(std::string("assets/Achievements/") + file, {8, 8}, {});
    for (int t : c.earned) catalogue.find(c.id)->levels[static_cast<size_t>(t)].unlocked = true;
    EXPECT_EQ(catalogue.get_icon_path(c.id, pictures), std::string("assets/Achievements/") + c.icon);
  }
}

TEST(AchievementCatalogueTest, TierPicturesStartAtTheAskedTierWhetherEarnedOrNot) {
  const AchievementCatalogue c;
  engine::TextureLibrary pictures;
  for (const char* file : {"Bomb-cooper.webp", "Bomb-plat.webp"}) {
    pictures.register_picture(std::string("assets/Achievements/") + file, {8, 8}, {});
  }
  EXPECT_EQ(c.get_tier_icon_path("bomb", 1, pictures), "assets/Achievements/Bomb-plat.webp");
  EXPECT_EQ(c.get_tier_icon_path("bomb", 2, pictures), "assets/Achievements/Bomb-plat.webp");
  EXPECT_EQ(c.get_tier_icon_path("bomb", 7, pictures), "assets/Achievements/Bomb-plat.webp");
  EXPECT_EQ(c.get_tier_icon_path("bomb", 0, pictures), "assets/Achievements/Bomb-cooper.webp");
  EXPECT_EQ(c.get_tier_icon_path("undo", 2, pictures), "assets/Achievements/Undo.webp");
}

TEST(AchievementCatalogueTest, ScoreTextsNameTheNextTargetInPersianDigits) {
  AchievementCatalogue c;
  c._refresh_score_desc();
  const AchievementDef& score = c.get_achievement("score_milestone");
  EXPECT_EQ(score.description, "در حالت رکوردی به ۲۰۰۰ امتیاز برس");
  EXPECT_EQ(score.mission_description, "رسیدن به امتیاز بالاتر در حالت رکوردی");
  unlock(c, "score_milestone", {0, 1});
  c._refresh_score_desc();
  EXPECT_EQ(score.description, "آفرین! به ۷۰۰۰ امتیاز رسیدی؛ حالا برو برای ۱۲۰۰۰");
  unlock(c, "score_milestone", {2});
  c._refresh_score_desc();
  EXPECT_EQ(score.description, "آفرین! همهٔ سطح\u200cهای امتیاز رو کامل کردی");
  EXPECT_EQ(score.mission_description, "تکمیل همهٔ سطح\u200cهای امتیاز");
  EXPECT_EQ(AchievementCatalogue::_fa_num(1234567890), "۱۲۳۴۵۶۷۸۹۰");
  EXPECT_EQ(AchievementCatalogue::_fa_num(-5), "-۵");
}

TEST(AchievementCatalogueTest, EconomicalNamesItsNextRequirementInAsciiDigits) {
  AchievementCatalogue c;
  EXPECT_EQ(c.get_display_description("economical", true), "رسیدن به امتیاز 3000 بدون استفاده از ابزار");
  unlock(c, "economical", {0});
  EXPECT_EQ(c.get_display_description("economical"), "آفرین! بدون ابزار به 5000 امتیاز رسیدی");
  unlock(c, "economical", {1, 2});
  EXPECT_EQ(c.get_display_description("economical", true), "رسیدن به امتیاز 10000 بدون استفاده از ابزار");
  // Texts without the placeholder are given as they are.
  EXPECT_EQ(c.get_display_description("combo", true), "زدن یه کمبوی ۳تایی");
}

TEST(AchievementCatalogueTest, ResetLocksEverythingAndZeroesTheCounters) {
  AchievementCatalogue c;
  unlock(c, "rotate", {0, 1});
  c.set_progress_value("rotate", 25);
  c.set_progress_value("not_ours", 5);
  EXPECT_FALSE(c.has_progress("not_ours"));
  c.reset();
  EXPECT_EQ(c.get_medal_index("rotate"), -1);
  EXPECT_EQ(c.get_progress_value("rotate"), 0);
}

}  // namespace
}  // namespace wobbin
