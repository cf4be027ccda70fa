#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/achievement_types.h"

namespace engine {
class Node;
class TextureRect;
}  // namespace engine

namespace wobbin {

class AchievementManager;

// What both unlock popups write on their cards.
namespace popup_texts {
// The tier's title, else the achievement's, else empty.
std::string title_of(const AchievementDef& def, const AchievementTier& tier);
// Every "%d" becomes the requirement in Latin digits, only when the requirement is above 0.
std::string with_requirement(std::string_view description, int64_t requirement);
// "کم مونده! 8/10 🔥": the progress and the requirement in Latin digits.
std::string near_hint(int64_t current, int64_t requirement);
// Sets the label `name` below `root`, when there is one.
void set_text(engine::Node* root, std::string_view name, const std::string& text);
// The tier's picture when it is drawn, else the achievement's own; otherwise the
// template's picture stays.
void set_picture(engine::TextureRect* icon, const AchievementManager* achievements, const AchievementDef& def,
                 const AchievementTier& tier);
}  // namespace popup_texts

}  // namespace wobbin
