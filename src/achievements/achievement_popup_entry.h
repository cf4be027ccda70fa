#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/core/achievement_types.h"

namespace wobbin {

// One queued popup: the small "near" hint with the progress it shows, or the big unlock.
// The records are the catalogue's live ones.
struct AchievementPopupEntry {
  enum class Kind { near, unlock };

  const AchievementDef* def = nullptr;
  const AchievementTier* tier = nullptr;
  Kind kind = Kind::unlock;
  // The progress a near hint shows; 0 for an unlock.
  int64_t value = 0;
  // A score tier's unlock names its own requirement, made when it was queued, even after
  // the live score texts have moved on; every other entry shows the live description.
  std::optional<std::string> description;

  const std::string& shown_description() const { return description ? *description : def->description; }
};

}  // namespace wobbin
