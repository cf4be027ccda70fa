#pragma once

#include <nlohmann/json.hpp>

namespace wobbin {

// What the server client reads and merges of the services above it, so it reaches them
// without including them. Each is found on its singleton; an absent one counts as empty.

// LEVELMANAGER's side.
class LevelProgressSync {
 public:
  virtual ~LevelProgressSync() = default;
  // The entries of the open levels, level number as text to the entry, each with
  // `reward_claimed` filled in; a fresh copy.
  virtual nlohmann::json server_levels() const = 0;
  virtual void apply_server_progress(const nlohmann::json& levels, bool replace_local) = 0;
  virtual void reset_all_progress() = 0;
};

// ACHIEVEMENTS' side.
class AchievementSync {
 public:
  virtual ~AchievementSync() = default;
  // Achievement id to the number of its tiers earned, earned ones only.
  virtual nlohmann::json server_achievements() const = 0;
  // Shelf cell as text to achievement id.
  virtual nlohmann::json server_cabinet() const = 0;
  virtual void apply_server_state(const nlohmann::json& achievements, const nlohmann::json& cabinet) = 0;
};

// The tutorial bridge's side: its state as the server keeps it.
class OnboardingStateExport {
 public:
  virtual ~OnboardingStateExport() = default;
  virtual nlohmann::json export_state() const = 0;
};

}  // namespace wobbin
