/*
 * Small helpers that turn an achievement and its tier into the texts and picture of a popup card.
 * They keep no state, and the two setters leave the card as it is when their target is absent.
 */
#include "src/achievements/achievement_popup_texts.h"

#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_manager.h"

namespace wobbin::popup_texts {

std::string title_of(const AchievementDef& def, const AchievementTier& tier) {
  return !tier.title.empty() ? tier.title : def.title;
}

std::string with_requirement(std::string_view description, int64_t requirement) {
  std::string text(description);
  if (requirement <= 0) return text;
  const std::string number = std::to_string(requirement);
  // The search goes on behind the inserted digits: with 500, "%d of %d" becomes "500 of 500" in
  // two rounds.
  for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + number.size())) {
    text.replace(at, 2, number);
  }
  return text;
}

std::string near_hint(int64_t current, int64_t requirement) {
  return "کم مونده! " + std::to_string(current) + "/" + std::to_string(requirement) + " 🔥";
}

void set_text(engine::Node* root, std::string_view name, const std::string& text) {
  if (auto* label = root ? root->find_child_as<engine::Label>(name) : nullptr) label->set_text(text);
}

void set_picture(engine::TextureRect* icon, const AchievementManager* achievements, const AchievementDef& def,
                 const AchievementTier& tier) {
  if (!icon || !achievements) return;
  auto& library = engine::TextureLibrary::shared();
  // Tier levels count from 1 and the lookup from 0, hence the minus one. A path that is empty,
  // unknown to the library or yields no texture falls through to the next.
  for (const std::string& path : {achievements->get_tier_icon_path(def.id, tier.level - 1), def.icon}) {
    if (!path.empty() && library.has(path)) {
      if (auto texture = library.get(path)) {
        icon->set_texture(std::move(texture));
        return;
      }
    }
  }
}

}  // namespace wobbin::popup_texts
