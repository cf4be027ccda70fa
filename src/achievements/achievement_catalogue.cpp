/*
 * Holds the achievement records with one progress counter each, and answers queries about them. A
 * query finds a record by id or filters the list, then works out medals, percentages and picture
 * paths from the tiers' unlocked flags at the time of the call, so these can't go stale. The score
 * achievement's texts are the exception: they are stored in its record and must be rewritten by
 * _refresh_score_desc() after its tiers change. Picture and model paths come from fixed tables
 * keyed by id. Unknown ids give empty or neutral results, not errors.
 */
#include "src/achievements/achievement_catalogue.h"

#include <algorithm>
#include <array>

#include "engine/render/texture_library.h"
#include "engine/text/digits.h"
#include "src/achievements/achievement_records.h"

namespace wobbin {

namespace {

struct Pictures {
  const char* id;
  const char* base;  // null: the fallback picture
  // Copper, platinum, gold; the files spell copper "cooper". Null for no tier pictures.
  std::array<const char*, 3> tiers;
};

// The ids must match those of the records exactly. An id without a row here gets the fallback
// picture, and a row with empty braces has null tier pictures, so its base picture is used at any
// medal.
constexpr Pictures CUP_PICTURES[] = {
    {"score_milestone", "ScoreStage1.webp", {"ScoreStage-cooper.webp", "ScoreStage-plat.webp", "ScoreStage-gold.webp"}},
    {"rotate", "Rotate.webp", {"Rotate-cooper.webp", "Rotate-plat.webp", "Rotate-gold.webp"}},
    {"bomb", "Bomb.webp", {"Bomb-cooper.webp", "Bomb-plat.webp", "Bomb-gold.webp"}},
    {"undo", "Undo.webp", {"Undo-cooper.webp", "Undo-plat.webp", "Undo-gold.webp"}},
    {"coin_milestone", "coin.webp", {"coin-cooper.webp", "coin-plat.webp", "coin-gold.webp"}},
    {"cross_clear", "XYShot.webp", {"XYShot-cooper.webp", "XYShot-plat.webp", "XYShot-gold.webp"}},
    {"lightning", "fast.webp", {"fast-cooper.webp", "fast-plat.webp", "fast-gold.webp"}},
    {"combo", "Combo.webp", {"Combo-cooper.webp", "Combo-plat.webp", "Combo-gold.webp"}},
    {"full_house", "Color.webp", {"Color-cooper.webp", "Color-plat.webp", "Color-gold.webp"}},
    {"multi_row", "multiplyrow.webp", {"multiplyrow-cooper.webp", "multiplyrow-plat.webp", "multiplyrow-gold.webp"}},
    // Its tier pictures are spelled with a capital, its base picture without.
    {"economical", "knowledge.webp", {"Knowledge-cooper.webp", "Knowledge-plat.webp", "Knowledge-gold.webp"}},
    {"legend_wobbin", "Level.webp", {}},
    {"legend_score", "endless.webp", {}},
    {"season_cup", "SeasonCup.webp", {}},
    {"season_2_cup", "SeasonCup-2.webp", {}},
};

constexpr std::pair<const char*, const char*> MODELS_3D[] = {
    {"legend_wobbin", "assets/Achievements/3D-Cup/Level.glb"},
    {"legend_score", "assets/Achievements/3D-Cup/Endless.glb"},
};

// Null for an id without a row, which pick_picture() turns into the fallback picture.
const Pictures* pictures_of(std::string_view id) {
  for (const Pictures& p : CUP_PICTURES) {
    if (id == p.id) return &p;
  }
  return nullptr;
}

std::string cup_path(const char* file) { return std::string(AchievementCatalogue::CUP_DIR) + file; }

// One shared record that lives until the program ends, so get_achievement() can return a reference
// even for an unknown id.
const AchievementDef& empty_record() {
  static const AchievementDef none;
  return none;
}

}  // namespace

AchievementCatalogue::AchievementCatalogue() : records_(build_achievement_records()) {
  // Every record gets its counter here, and no other place adds one, so the map's keys settle
  // which ids has_progress() and set_progress_value() accept.
  for (const AchievementDef& def : records_) progress_[def.id] = 0;
}

const AchievementDef* AchievementCatalogue::find(std::string_view id) const {
  for (const AchievementDef& def : records_) {
    if (def.id == id) return &def;
  }
  return nullptr;
}

AchievementDef* AchievementCatalogue::find(std::string_view id) {
  // The cast is sound because this overload runs on a non-const catalogue, so the record found was
  // never const itself.
  return const_cast<AchievementDef*>(static_cast<const AchievementCatalogue*>(this)->find(id));
}

const AchievementDef& AchievementCatalogue::get_achievement(std::string_view id) const {
  const AchievementDef* def = find(id);
  return def ? *def : empty_record();
}

namespace {

// The pointers lead into the list passed in, not to copies: they show later unlocks, and would
// dangle if the list were ever resized. Catalogue order is kept.
template <class Keep>
std::vector<const AchievementDef*> select(const std::vector<AchievementDef>& all, Keep keep) {
  std::vector<const AchievementDef*> out;
  for (const AchievementDef& def : all) {
    if (keep(def)) out.push_back(&def);
  }
  return out;
}

}  // namespace

std::vector<const AchievementDef*> AchievementCatalogue::get_by_category(std::string_view category) const {
  return select(records_, [category](const AchievementDef& d) { return d.category == category; });
}

std::vector<const AchievementDef*> AchievementCatalogue::get_level_progress_achievements() const {
  return get_by_category("level_progress");
}

std::vector<const AchievementDef*> AchievementCatalogue::get_featured() const {
  return select(records_, [](const AchievementDef& d) { return d.featured; });
}

std::vector<const AchievementDef*> AchievementCatalogue::get_collection() const {
  return select(records_, [](const AchievementDef& d) { return !d.featured && d.category != "level_progress"; });
}

std::vector<const AchievementDef*> AchievementCatalogue::get_for_context(std::string_view context) const {
  const bool hud = context == "hud";
  return select(records_, [hud](const AchievementDef& d) { return hud ? d.show_in_hud : d.show_in_hudl; });
}

bool AchievementCatalogue::has_progress(std::string_view id) const { return progress_.find(id) != progress_.end(); }

int64_t AchievementCatalogue::get_progress_value(std::string_view id) const {
  const auto it = progress_.find(id);
  return it == progress_.end() ? 0 : it->second;
}

void AchievementCatalogue::set_progress_value(std::string_view id, int64_t value) {
  // Only the counter changes. No tier is unlocked and no text rewritten by it, so progress and
  // unlocked flags can differ until the caller settles both.
  if (auto it = progress_.find(id); it != progress_.end()) it->second = value;
}

int AchievementCatalogue::get_medal_index(std::string_view id) const {
  const AchievementDef* def = find(id);
  if (!def) return -1;
  // The scan runs from the last tier down and does not ask that the lower ones be unlocked: with
  // tiers 0 and 2 unlocked and 1 locked, the result is 2.
  for (int i = static_cast<int>(def->levels.size()) - 1; i >= 0; --i) {
    if (def->levels[static_cast<size_t>(i)].unlocked) return i;
  }
  return -1;
}

bool AchievementCatalogue::is_tier_unlocked(std::string_view id, int tier_index) const {
  const AchievementDef* def = find(id);
  if (!def || tier_index < 0 || tier_index >= static_cast<int>(def->levels.size())) return false;
  return def->levels[static_cast<size_t>(tier_index)].unlocked;
}

bool AchievementCatalogue::is_fully_unlocked(std::string_view id) const {
  const AchievementDef* def = find(id);
  if (!def) return false;
  // all_of is true for an empty list, so a record without tiers counts as fully unlocked here
  // while its medal index is -1.
  return std::all_of(def->levels.begin(), def->levels.end(), [](const AchievementTier& t) { return t.unlocked; });
}

int AchievementCatalogue::tier_count() const {
  int n = 0;
  for (const AchievementDef& def : records_) n += static_cast<int>(def.levels.size());
  return n;
}

double AchievementCatalogue::get_overall_percent() const {
  int unlocked = 0;
  for (const AchievementDef& def : records_) {
    for (const AchievementTier& t : def.levels) unlocked += t.unlocked ? 1 : 0;
  }
  const int total = tier_count();
  // The cast comes before the division, which would otherwise drop the fraction: 3 of 12 tiers
  // give 0.25 and so 25.0. The zero test keeps an empty catalogue from dividing by zero.
  return total == 0 ? 0.0 : static_cast<double>(unlocked) / total * 100.0;
}

std::vector<std::pair<std::string, int>> AchievementCatalogue::get_earned_cups() const {
  std::vector<std::pair<std::string, int>> cups;
  for (const AchievementDef& def : records_) {
    const int medal = get_medal_index(def.id);
    // The index is raised by one so that an earned cup is never 0: the first tier gives 1, the
    // third 3. Unearned achievements are left out.
    if (medal >= 0) cups.emplace_back(def.id, medal + 1);
  }
  return cups;
}

int64_t AchievementCatalogue::_next_requirement(const AchievementDef& def) {
  // The first locked tier in list order wins, even if a later one is unlocked. With requirements
  // 10, 50 and 100 and only the first unlocked, the result is 50.
  for (const AchievementTier& t : def.levels) {
    if (!t.unlocked) return t.requirement;
  }
  return def.levels.empty() ? 0 : def.levels.back().requirement;
}

std::string AchievementCatalogue::get_display_description(std::string_view id, bool use_mission) const {
  const AchievementDef* def = find(id);
  if (!def) return {};
  // An empty mission text falls back to the description, so a caller asking for the mission still
  // gets words to show.
  std::string text = use_mission && !def->mission_description.empty() ? def->mission_description : def->description;
  // Only the first "%d" is replaced. Texts without one, such as those written by
  // _refresh_score_desc(), come back unchanged.
  if (const size_t at = text.find("%d"); at != std::string::npos) {
    text.replace(at, 2, std::to_string(_next_requirement(*def)));
  }
  return text;
}

std::string AchievementCatalogue::pick_picture(std::string_view id, int start,
                                               const engine::TextureLibrary& pictures) const {
  const Pictures* p = pictures_of(id);
  // The first tier picture stands for all three: a row has either the full set or none, so the
  // loop below needs no null test.
  if (p && p->tiers[0] && start >= 0) {
    // There are three tier pictures, so a higher index is held at 2 to stay inside the array. With
    // start 2, the gold file missing and the platinum one present, the platinum path is returned.
    for (int i = std::min(start, 2); i >= 0; --i) {
      std::string path = cup_path(p->tiers[static_cast<size_t>(i)]);
      if (pictures.has(path)) return path;
    }
  }
  return cup_path(p && p->base ? p->base : FALLBACK_PICTURE);
}

std::string AchievementCatalogue::get_icon_path(std::string_view id, const engine::TextureLibrary& pictures) const {
  // Without an earned tier (-1) the base picture stands, whatever tier pictures exist.
  return pick_picture(id, get_medal_index(id), pictures);
}

std::string AchievementCatalogue::get_tier_icon_path(std::string_view id, int tier_index,
                                                     const engine::TextureLibrary& pictures) const {
  // A negative tier becomes 0 and so still tries the first tier's picture, unlike get_icon_path(),
  // where -1 goes straight to the base picture.
  return pick_picture(id, std::max(tier_index, 0), pictures);
}

std::string AchievementCatalogue::get_3d_model_path(std::string_view id) const {
  for (const auto& [model_id, path] : MODELS_3D) {
    if (id == model_id) return path;
  }
  // Most achievements have no model; the empty path is one that
  // AchievementCupStage::model_exists() refuses.
  return {};
}

std::string AchievementCatalogue::_fa_num(int64_t value) { return engine::to_persian_digits(std::to_string(value)); }

void AchievementCatalogue::_refresh_score_desc() {
  AchievementDef* def = find("score_milestone");
  if (!def) return;
  const AchievementTier* target = nullptr;
  const AchievementTier* last = nullptr;
  for (const AchievementTier& t : def->levels) {
    // `target` keeps the first locked tier and `last` the last unlocked one. With requirements
    // 1000 and 5000 and the first unlocked, the text names 1000 as reached and 5000 as next.
    if (!t.unlocked && !target) target = &t;
    if (t.unlocked) last = &t;
  }
  // No locked tier is left, so there is no number to name.
  if (!target) {
    def->description = "آفرین! همهٔ سطح‌های امتیاز رو کامل کردی";
    def->mission_description = "تکمیل همهٔ سطح‌های امتیاز";
    return;
  }
  def->mission_description = "رسیدن به امتیاز بالاتر در حالت رکوردی";
  if (!last) {
    def->description = "در حالت رکوردی به " + _fa_num(target->requirement) + " امتیاز برس";
  } else {
    def->description =
        "آفرین! به " + _fa_num(last->requirement) + " امتیاز رسیدی؛ حالا برو برای " + _fa_num(target->requirement);
  }
}

void AchievementCatalogue::reset() {
  for (AchievementDef& def : records_) {
    for (AchievementTier& t : def.levels) t.unlocked = false;
  }
  // The values are cleared but the keys stay, so the same ids go on being accepted.
  for (auto& [id, value] : progress_) value = 0;
  // This must follow the loop over the tiers, because the texts are made from the unlocked flags.
  _refresh_score_desc();
}

}  // namespace wobbin
