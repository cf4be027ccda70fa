#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/core/achievement_types.h"

namespace engine {
class TextureLibrary;
}

namespace wobbin {

// The 17 achievements with their tiers and progress counters, and the read-only queries
// over them. Records are built once and never added or removed, so the references handed
// out stay valid for the catalogue's life and show later unlocks. Lookups by id scan the
// list: there are only 17.
class AchievementCatalogue {
 public:
  static constexpr const char* CUP_DIR = "assets/Achievements/";
  // The picture of the achievements without a base picture, and of unknown ids.
  static constexpr const char* FALLBACK_PICTURE = "Level.webp";

  AchievementCatalogue();
  AchievementCatalogue(const AchievementCatalogue&) = delete;
  AchievementCatalogue& operator=(const AchievementCatalogue&) = delete;

  // The live record; an empty one for an id outside the catalogue.
  const AchievementDef& get_achievement(std::string_view id) const;
  AchievementDef* find(std::string_view id);
  const AchievementDef* find(std::string_view id) const;
  const std::vector<AchievementDef>& get_all() const { return records_; }
  std::vector<AchievementDef>& records() { return records_; }

  std::vector<const AchievementDef*> get_by_category(std::string_view category) const;
  std::vector<const AchievementDef*> get_level_progress_achievements() const;
  std::vector<const AchievementDef*> get_featured() const;
  // Everything but the featured cups and the level-progress ones: the carousel's list.
  std::vector<const AchievementDef*> get_collection() const;
  // "hud" lists show_in_hud; any other context show_in_hudl.
  std::vector<const AchievementDef*> get_for_context(std::string_view context) const;

  // 0 for an id outside the catalogue.
  int64_t get_progress_value(std::string_view id) const;
  bool has_progress(std::string_view id) const;
  // Ids outside the catalogue are ignored: they never get a counter.
  void set_progress_value(std::string_view id, int64_t value);

  // The index of the last unlocked tier in list order; -1 without one.
  int get_medal_index(std::string_view id) const;
  bool is_earned(std::string_view id) const { return get_medal_index(id) >= 0; }
  bool is_tier_unlocked(std::string_view id, int tier_index = 0) const;
  bool is_fully_unlocked(std::string_view id) const;
  // Unlocked tiers over all tiers, times 100.
  double get_overall_percent() const;
  int tier_count() const;
  // Id to medal index + 1 for every earned achievement, in catalogue order.
  std::vector<std::pair<std::string, int>> get_earned_cups() const;

  // The description (or with use_mission the mission text), its "%d" replaced by the next
  // requirement in ASCII digits; empty for an id outside the catalogue.
  std::string get_display_description(std::string_view id, bool use_mission = false) const;
  // The first locked tier's requirement; the last tier's once all are unlocked.
  static int64_t _next_requirement(const AchievementDef& def);

  // The cup picture: the highest earned tier's picture, else a lower one that exists,
  // else the base picture, which is not tested.
  std::string get_icon_path(std::string_view id, const engine::TextureLibrary& pictures) const;
  // As get_icon_path, starting at the given tier whether or not it is earned.
  std::string get_tier_icon_path(std::string_view id, int tier_index, const engine::TextureLibrary& pictures) const;
  std::string get_3d_model_path(std::string_view id) const;

  // Rewrites the score achievement's two texts from its tiers (Persian digits).
  void _refresh_score_desc();
  // The number in decimal with the digits 0-9 as ۰-۹.
  static std::string _fa_num(int64_t value);

  // Every tier locked, every counter 0; the score texts follow.
  void reset();

 private:
  // The first existing tier picture from `start` down (none tested when start < 0), else
  // the base picture.
  std::string pick_picture(std::string_view id, int start, const engine::TextureLibrary& pictures) const;

  std::vector<AchievementDef> records_;
  std::map<std::string, int64_t, std::less<>> progress_;
};

}  // namespace wobbin
