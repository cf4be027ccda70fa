/*
 * Builds the achievement list in code, with no file to load. Each entry passes through record(),
 * which expands a compact line of ids, texts, flags and tiers into a full AchievementDef with
 * numbered, locked tiers. The order of the push_back calls is the order the caller receives. A
 * closing pass over the finished vector marks the featured cups by id.
 */
#include "src/achievements/achievement_records.h"

#include <initializer_list>
#include <string>

namespace wobbin {

namespace {

// The constants below fill these fields by position, so reordering them would silently change
// where achievements appear.
struct Flags {
  bool is_hidden, show_in_hud, show_in_hudl, show_in_level_select;
};
// Requirement and reward are both int64_t and given by position, so swapping them in the table
// still compiles. In {10, 20, ...} the counter must reach 10 and the tier pays 20 coins.
struct TierRow {
  int64_t requirement;
  int64_t reward_coins;
  const char* title;
};

// The texts arrive in the order title, description, mission, all as plain pointers, so the
// compiler cannot catch a mix-up. They are copied into the definition's own strings.
AchievementDef record(const char* id, const char* category, const char* tool_type, Flags flags, const char* title,
                      const char* description, const char* mission, std::initializer_list<TierRow> tiers) {
  AchievementDef def;
  def.id = id;
  def.title = title;
  def.description = description;
  def.mission_description = mission;
  def.category = category;
  def.tool_type = tool_type;
  // The picture path follows from the id: "rotate" gives "assets/Achievements/rotate.png".
  // Changing an id therefore also needs a renamed picture.
  def.icon = std::string("assets/Achievements/") + id + ".png";
  def.is_hidden = flags.is_hidden;
  def.show_in_hud = flags.show_in_hud;
  def.show_in_hudl = flags.show_in_hudl;
  def.show_in_level_select = flags.show_in_level_select;
  // Levels count from 1 in the order the rows are written, so rows belong in ascending order of
  // requirement. The title moves ahead of the reward here: {10, 20, title} becomes {1, 10, title,
  // 20, false}, where false means still locked.
  int level = 1;
  for (const TierRow& row : tiers) def.levels.push_back({level++, row.requirement, row.title, row.reward_coins, false});
  return def;
}

constexpr Flags LISTED{false, true, true, false};
constexpr Flags SECRET{true, true, true, false};
// Kept out of show_in_hud but set for the other two places, unlike LISTED, which leaves out only
// the level select.
constexpr Flags LEVEL_PANEL{false, false, true, true};
constexpr Flags SEASON{false, true, true, true};

}  // namespace

// Every call builds a new vector that the caller owns, so unlocking tiers in one result does not
// touch the next.
std::vector<AchievementDef> build_achievement_records() {
  std::vector<AchievementDef> all;
  // The "progressive" start of a category has an effect beyond grouping: the trophy screen appends
  // the counter, such as (14/20), only to centre cups whose category begins that way.
  all.push_back(record("score_milestone", "progressive_score", "", LISTED, "امتیازآور",
                       "آفرین! تو حالت رکوردی به ۲۰۰۰ امتیاز رسیدی", "رسیدن به امتیاز بالاتر در حالت رکوردی",
                       {{2000, 20, "امتیازآور"}, {7000, 40, "شکارچی امتیاز"}, {12000, 80, "استاد امتیازگیری"}}));
  // The tool achievements are the ones with a tool_type, and there it equals the id; the others
  // pass an empty string.
  all.push_back(record("rotate", "progressive_tool", "rotate", LISTED, "چرخش‌زن", "آفرین! از ابزار چرخش استفاده کردی",
                       "استفاده از ابزار چرخش",
                       {{10, 20, "چرخش‌زن"}, {20, 40, "چرخش‌گر"}, {50, 80, "استاد چرخش"}}));
  all.push_back(record("bomb", "progressive_tool", "bomb", LISTED, "بمب‌انداز", "عالی بودی! از ابزار بمب استفاده کردی",
                       "استفاده از ابزار بمب",
                       {{10, 20, "بمب‌انداز"}, {20, 40, "بمب‌افکن"}, {50, 80, "استاد انفجار"}}));
  all.push_back(record("undo", "progressive_tool", "undo", LISTED, "پشیمانی", "ایول! از ابزار برگشت استفاده کردی",
                       "استفاده از ابزار برگشت",
                       {{10, 20, "پشیمانی"}, {20, 40, "بازگرداننده"}, {50, 80, "استاد بازگشت"}}));
  all.push_back(record("coin_milestone", "progressive_coin", "", LISTED, "ثروتمند", "آفرین! سکه جمع کردی", "جمع کردن سکه",
                       {{2000, 20, "ثروتمند"}, {5000, 50, "سرمایه‌دار"}, {10000, 100, "خزانه‌دار"}}));
  all.push_back(record("cross_clear", "progressive_special", "", LISTED, "یه تیر و دو نشون",
                       "آفرین! سطر و ستون رو با هم زدی", "زدن سطر و ستون با هم",
                       {{10, 25, "یه تیر و دو نشون"}, {20, 45, "یه تیر و دو نشون"}, {50, 80, "استاد نشانه"}}));
  all.push_back(record("lightning", "progressive_special", "", LISTED, "رعد و برق",
                       "چه سریع! مرحله رو زیر ۱۰ ثانیه تموم کردی", "تموم کردن یه مرحله زیر ۱۰ ثانیه",
                       {{10, 30, "رعد و برق"}, {20, 50, "صاعقه"}, {50, 90, "طوفان"}}));
  all.push_back(record("combo", "progressive_combo", "", LISTED, "کمبو", "ایول! کمبوی ۳تایی زدی", "زدن یه کمبوی ۳تایی",
                       {{10, 25, "کمبو زن"}, {20, 50, "کمبو روی کمبو"}, {50, 90, "استاد کمبو"}}));
  all.push_back(record("full_house", "progressive_color", "", LISTED, "یک دست", "آفرین! ردیف همرنگ ساختی",
                       "ساختن یه ردیف همرنگ", {{10, 25, "یک دست"}, {20, 50, "هماهنگ"}, {50, 90, "استاد همرنگی"}}));
  // The third tier asks 20 like the second, so reaching 20 unlocks both at once.
  all.push_back(record("multi_row", "progressive_special", "", LISTED, "ردیف چندتایی",
                       "عالی بودی! ۳ ردیف رو همزمان پاک کردی", "پاک کردن ۳ ردیف همزمان",
                       {{10, 25, "ردیف چندتایی"}, {20, 50, "ردیف همگانی"}, {20, 90, "استاد ردیف"}}));
  // The %d is stored unfilled. Screens should take these texts through the manager's
  // get_display_description rather than from the fields.
  all.push_back(record("economical", "special", "", SECRET, "اقتصاددان", "آفرین! بدون ابزار به %d امتیاز رسیدی",
                       "رسیدن به امتیاز %d بدون استفاده از ابزار",
                       {{3000, 40, "اقتصاددان"}, {5000, 70, "صرفه‌جو"}, {10000, 120, "خزانه‌دارِ حکیم"}}));
  // One tier with requirement 1: the counter has to reach 1, not a number of stars or levels.
  all.push_back(record("legend_wobbin", "special", "", SECRET, "افسانه وابین", "ایول! همه مراحل رو ۳ ستاره کردی",
                       "۳ ستاره کردن همهٔ مراحل", {{1, 100, "افسانه وابین"}}));
  all.push_back(record("legend_score", "special", "", SECRET, "قهرمان امتیاز",
                       "آفرین! تو حالت رکوردی به ۱۷۰۰۰ امتیاز رسیدی", "رسیدن به امتیاز بالا در حالت رکوردی",
                       {{17000, 100, "قهرمان امتیاز"}}));
  // Their texts speak of 15 % and 65 % of the levels; they count 8 and 33 completed levels.
  all.push_back(record("progress_15", "level_progress", "", LEVEL_PANEL, "اول راه", "آفرین! ۱۵٪ از مراحل رو تموم کردی",
                       "طی کردن قدم‌های اولِ مسیر مراحل", {{8, 15, "اول راه"}}));
  all.push_back(record("progress_65", "level_progress", "", LEVEL_PANEL, "نیمه راه", "عالی بودی ۶۵٪ از مراحل رو تموم کردی",
                       "رسیدن به نیمه‌های مسیر مراحل", {{33, 40, "نیمه راه"}}));
  // Both season cups ask for 50 on their own counters, since each id is a separate achievement.
  all.push_back(record("season_cup", "milestone_cup", "", SEASON, "جام فصل", "ایول! ۱۰۰٪ مراحل رو تموم کردی",
                       "تموم کردن همهٔ مراحل بازی", {{50, 150, "جام فصل"}}));
  all.push_back(record("season_2_cup", "milestone_cup", "", SEASON, "جام فصل ۲", "ایول! ۱۰۰٪ مراحل فصل ۲ رو تموم کردی!",
                       "تموم کردن همهٔ مراحل فصل ۲", {{50, 150, "جام فصل ۲"}}));
  // Matching is by exact id, so renaming a legend cup without changing this line would quietly
  // drop it from the featured ones.
  for (AchievementDef& def : all) def.featured = def.id == "legend_wobbin" || def.id == "legend_score";
  return all;
}

}  // namespace wobbin
