// The catalogue's records and queries, without a tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/texture_library.h"
#include "src/achievements/achievement_catalogue.h"

namespace wobbin {
namespace {

// The tests build a catalogue directly, set tier flags through its mutable records and compare
// what the queries answer. The first two pin the built-in data, once through the lists and once
// record by record; the others cover medals, unknown ids, pictures, texts and reset. Picture
// choices depend on the names registered in a TextureLibrary, so each picture test registers just
// the files it wants found. Tier arguments count from 0, while a tier's own level counts from 1.
std::vector<std::string> ids(const std::vector<const AchievementDef*>& defs) {
  std::vector<std::string> out;
  for (const AchievementDef* d : defs) out.push_back(d->id);
  return out;
}

// Sets the flags straight on the records, so no counter moves and no text is refreshed. Tiers
// count from 0 and are only added to those already open: {0, 2} opens the first and third. The id
// must exist, since the result of find is used unchecked.
void unlock(AchievementCatalogue& c, const char* id, std::initializer_list<int> tiers) {
  for (int t : tiers) c.find(id)->levels[static_cast<size_t>(t)].unlocked = true;
}

TEST(AchievementCatalogueTest, ListsAndCountsFollowTheFlags) {
  const AchievementCatalogue c;
  EXPECT_EQ(c.get_all().size(), 17u);
  // Eleven records have three tiers and six have one: 33 + 6 = 39.
  EXPECT_EQ(c.tier_count(), 39);
  // The 17 records less the two featured and the two level progress ones leave 13. The hidden
  // economical stays in, so being hidden does not keep a record out of this list.
  EXPECT_EQ(ids(c.get_collection()),
            (std::vector<std::string>{"score_milestone", "rotate", "bomb", "undo", "coin_milestone", "cross_clear",
                                      "lightning", "combo", "full_house", "multi_row", "economical", "season_cup",
                                      "season_2_cup"}));
  EXPECT_EQ(ids(c.get_featured()), (std::vector<std::string>{"legend_wobbin", "legend_score"}));
  EXPECT_EQ(ids(c.get_level_progress_achievements()), (std::vector<std::string>{"progress_15", "progress_65"}));
  // The two level progress records are the ones not shown in the hud, hence 17 - 2 = 15.
  EXPECT_EQ(c.get_for_context("hud").size(), 15u);
  // An empty or unknown context gets the full list, just as hudl does, rather than an empty one.
  for (const char* context : {"hudl", "", "menu"}) EXPECT_EQ(c.get_for_context(context).size(), 17u) << context;
  EXPECT_EQ(ids(c.get_by_category("progressive_tool")), (std::vector<std::string>{"rotate", "bomb", "undo"}));
  EXPECT_EQ(c.get_achievement("rotate").tool_type, "rotate");
  EXPECT_EQ(c.get_achievement("combo").icon, "assets/Achievements/combo.png");
  // The third tier of multi_row asks what the second does.
  EXPECT_EQ(c.get_achievement("multi_row").levels[2].requirement, 20);
  for (const AchievementDef& d : c.get_all()) {
    EXPECT_EQ(c.get_progress_value(d.id), 0) << d.id;
    // No medal is -1, because 0 already means the first tier.
    EXPECT_EQ(c.get_medal_index(d.id), -1) << d.id;
  }
}

struct Tier {
  int64_t requirement;
  int64_t coins;
  bool operator==(const Tier&) const = default;
  // GoogleTest finds this by argument lookup and prints a mismatch as "20 for 90" instead of raw
  // bytes.
  friend void PrintTo(const Tier& t, std::ostream* os) { *os << t.requirement << " for " << t.coins; }
};
// One expected row. The flags are filled by position in the table, so their order here must match
// the columns there.
struct Record {
  const char* id;
  const char* category;
  const char* tool_type;
  bool hidden, hud, hudl, level_select, featured;
  std::vector<Tier> tiers;
};

// Every record as the game defines it: categories, listing flags, and each tier's
// requirement and coins. Written out in full so a slipped number in one tier shows.
TEST(AchievementCatalogueTest, EveryRecordHasItsFlagsAndEveryTierItsRequirementAndCoins) {
  const Record want[] = {
      {"score_milestone", "progressive_score", "", false, true, true, false, false,
       {{2000, 20}, {7000, 40}, {12000, 80}}},
      {"rotate", "progressive_tool", "rotate", false, true, true, false, false, {{10, 20}, {20, 40}, {50, 80}}},
      {"bomb", "progressive_tool", "bomb", false, true, true, false, false, {{10, 20}, {20, 40}, {50, 80}}},
      {"undo", "progressive_tool", "undo", false, true, true, false, false, {{10, 20}, {20, 40}, {50, 80}}},
      {"coin_milestone", "progressive_coin", "", false, true, true, false, false,
       {{2000, 20}, {5000, 50}, {10000, 100}}},
      {"cross_clear", "progressive_special", "", false, true, true, false, false, {{10, 25}, {20, 45}, {50, 80}}},
      {"lightning", "progressive_special", "", false, true, true, false, false, {{10, 30}, {20, 50}, {50, 90}}},
      {"combo", "progressive_combo", "", false, true, true, false, false, {{10, 25}, {20, 50}, {50, 90}}},
      {"full_house", "progressive_color", "", false, true, true, false, false, {{10, 25}, {20, 50}, {50, 90}}},
      {"multi_row", "progressive_special", "", false, true, true, false, false, {{10, 25}, {20, 50}, {20, 90}}},
      {"economical", "special", "", true, true, true, false, false, {{3000, 40}, {5000, 70}, {10000, 120}}},
      {"legend_wobbin", "special", "", true, true, true, false, true, {{1, 100}}},
      {"legend_score", "special", "", true, true, true, false, true, {{17000, 100}}},
      {"progress_15", "level_progress", "", false, false, true, true, false, {{8, 15}}},
      {"progress_65", "level_progress", "", false, false, true, true, false, {{33, 40}}},
      {"season_cup", "milestone_cup", "", false, true, true, true, false, {{50, 150}}},
      {"season_2_cup", "milestone_cup", "", false, true, true, true, false, {{50, 150}}},
  };
  const AchievementCatalogue c;
  // This has to stop the test on a mismatch, because the loop indexes both lists by the same i.
  // Matching by position also pins the catalogue's order.
  ASSERT_EQ(c.get_all().size(), std::size(want));
  int tiers = 0;
  for (size_t i = 0; i < std::size(want); ++i) {
    const Record& w = want[i];
    const AchievementDef& d = c.get_all()[i];
    SCOPED_TRACE(w.id);
    EXPECT_EQ(d.id, w.id);
    EXPECT_EQ(d.category, w.category);
    EXPECT_EQ(d.tool_type, w.tool_type);
    EXPECT_EQ(d.is_hidden, w.hidden);
    EXPECT_EQ(d.show_in_hud, w.hud);
    EXPECT_EQ(d.show_in_hudl, w.hudl);
    EXPECT_EQ(d.show_in_level_select, w.level_select);
    EXPECT_EQ(d.featured, w.featured);
    std::vector<Tier> got;
    for (size_t t = 0; t < d.levels.size(); ++t) {
      const AchievementTier& tier = d.levels[t];
      // The stored level is one more than the index: the tier at index 0 has level 1.
      EXPECT_EQ(tier.level, static_cast<int>(t) + 1);
      EXPECT_FALSE(tier.unlocked);
      got.push_back({tier.requirement, tier.reward_coins});
    }
    EXPECT_EQ(got, w.tiers);
    tiers += static_cast<int>(d.levels.size());
  }
  // Summed from the records themselves, this checks the total that tier_count() reports in the
  // test above.
  EXPECT_EQ(tiers, 39);
}

TEST(AchievementCatalogueTest, MedalIndexIsTheLastUnlockedTierEvenAcrossAGap) {
  AchievementCatalogue c;
  // The middle tier stays locked, so the medal index cannot be a count of open tiers: two are
  // open, yet the index is 2.
  unlock(c, "bomb", {0, 2});
  EXPECT_EQ(c.get_medal_index("bomb"), 2);
  EXPECT_TRUE(c.is_earned("bomb"));
  EXPECT_FALSE(c.is_fully_unlocked("bomb"));
  EXPECT_FALSE(c.is_tier_unlocked("bomb", 1));
  // Bomb's tiers are 0 to 2, so 3 is one past the end; it and -1 must answer false rather than
  // read outside the list.
  EXPECT_FALSE(c.is_tier_unlocked("bomb", 3));
  EXPECT_FALSE(c.is_tier_unlocked("bomb", -1));
  unlock(c, "legend_score", {0});
  EXPECT_TRUE(c.is_fully_unlocked("legend_score"));
  using Cups = std::vector<std::pair<std::string, int>>;
  // The cup's number counts from 1: bomb's medal index 2 gives 3, and legend_score's index 0 gives
  // 1.
  EXPECT_EQ(c.get_earned_cups(), (Cups{{"bomb", 3}, {"legend_score", 1}}));
  // The percentage is over tiers, not achievements: bomb's two and legend_score's one make 3 of
  // 39, about 7.7.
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
  // Unlike the other texts and paths, the picture is never left empty: an unknown id gets the
  // general level picture.
  EXPECT_EQ(c.get_icon_path("progress_50", pictures), "assets/Achievements/Level.webp");
  EXPECT_EQ(c.get_3d_model_path("progress_50"), "");
  EXPECT_EQ(c.get_3d_model_path("legend_score"), "assets/Achievements/3D-Cup/Endless.glb");
}

TEST(AchievementCatalogueTest, CupPicturesFallBackToALowerTierThenToTheBase) {
  // The earned tiers and the registered files vary independently, so a case can have a medal
  // without its picture or a picture without its medal.
  struct Case {
    const char* name;
    const char* id;
    std::vector<int> earned;
    std::vector<const char*> present;
    const char* icon;
  };
  // The search starts at the highest earned tier and only goes down. Undo with gold earned passes
  // the absent gold and platinum files and ends at copper; combo with platinum earned ignores the
  // gold file above it, finds nothing lower and takes the base. With no tier earned the base is
  // used at once, whatever is registered.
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
  // Nothing is unlocked here, so the asked tier alone decides. Tier 2 has no gold file and drops
  // to platinum, 7 lies past the last tier and ends at platinum too, and undo has no file
  // registered and gets its base.
  EXPECT_EQ(c.get_tier_icon_path("bomb", 1, pictures), "assets/Achievements/Bomb-plat.webp");
  EXPECT_EQ(c.get_tier_icon_path("bomb", 2, pictures), "assets/Achievements/Bomb-plat.webp");
  EXPECT_EQ(c.get_tier_icon_path("bomb", 7, pictures), "assets/Achievements/Bomb-plat.webp");
  EXPECT_EQ(c.get_tier_icon_path("bomb", 0, pictures), "assets/Achievements/Bomb-cooper.webp");
  EXPECT_EQ(c.get_tier_icon_path("undo", 2, pictures), "assets/Achievements/Undo.webp");
}

TEST(AchievementCatalogueTest, ScoreTextsNameTheNextTargetInPersianDigits) {
  AchievementCatalogue c;
  // The score texts are built from the tier flags only when this is called, so each unlock below
  // needs another call before its text is checked.
  c._refresh_score_desc();
  // The reference stays on the catalogue's own record, so the later refreshes are seen through it.
  const AchievementDef& score = c.get_achievement("score_milestone");
  EXPECT_EQ(score.description, "در حالت رکوردی به ۲۰۰۰ امتیاز برس");
  EXPECT_EQ(score.mission_description, "رسیدن به امتیاز بالاتر در حالت رکوردی");
  unlock(c, "score_milestone", {0, 1});
  c._refresh_score_desc();
  // With tiers 0 and 1 open, the text names the last one reached, 7000, and the next one, 12000.
  EXPECT_EQ(score.description, "آفرین! به ۷۰۰۰ امتیاز رسیدی؛ حالا برو برای ۱۲۰۰۰");
  unlock(c, "score_milestone", {2});
  c._refresh_score_desc();
  EXPECT_EQ(score.description, "آفرین! همهٔ سطح\u200cهای امتیاز رو کامل کردی");
  EXPECT_EQ(score.mission_description, "تکمیل همهٔ سطح\u200cهای امتیاز");
  // Each digit is swapped for its Persian form in place, and a minus sign passes through
  // unchanged.
  EXPECT_EQ(AchievementCatalogue::_fa_num(1234567890), "۱۲۳۴۵۶۷۸۹۰");
  EXPECT_EQ(AchievementCatalogue::_fa_num(-5), "-۵");
}

TEST(AchievementCatalogueTest, EconomicalNamesItsNextRequirementInAsciiDigits) {
  AchievementCatalogue c;
  // The number is the requirement of the first locked tier: 3000 with none open, then 5000 once
  // tier 0 is.
  EXPECT_EQ(c.get_display_description("economical", true), "رسیدن به امتیاز 3000 بدون استفاده از ابزار");
  unlock(c, "economical", {0});
  EXPECT_EQ(c.get_display_description("economical"), "آفرین! بدون ابزار به 5000 امتیاز رسیدی");
  unlock(c, "economical", {1, 2});
  // With no locked tier left, the number stays at the last requirement, 10000.
  EXPECT_EQ(c.get_display_description("economical", true), "رسیدن به امتیاز 10000 بدون استفاده از ابزار");
  // Texts without the placeholder are given as they are.
  EXPECT_EQ(c.get_display_description("combo", true), "زدن یه کمبوی ۳تایی");
}

TEST(AchievementCatalogueTest, ResetLocksEverythingAndZeroesTheCounters) {
  AchievementCatalogue c;
  unlock(c, "rotate", {0, 1});
  c.set_progress_value("rotate", 25);
  // Setting a counter for an id outside the catalogue must not create one, or stray ids would
  // gather among the progress values.
  c.set_progress_value("not_ours", 5);
  EXPECT_FALSE(c.has_progress("not_ours"));
  c.reset();
  // Flags and counters are separate, so both are checked: the medal goes back to -1 and the
  // counter from 25 to 0.
  EXPECT_EQ(c.get_medal_index("rotate"), -1);
  EXPECT_EQ(c.get_progress_value("rotate"), 0);
}

}  // namespace
}  // namespace wobbin
