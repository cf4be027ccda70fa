#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "src/achievements/achievement_manager.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"

namespace wobbin::testing_achievements {

// The achievements singleton in a headless tree over a fresh data folder. start() is a
// start of the app: a new singleton reads whatever file the last one left.
class AchievementsTest : public ::testing::Test {
 protected:
  AchievementManager* start() {
    if (tree.singleton(ACHIEVEMENTS_NAME)) {
      tree.singleton(ACHIEVEMENTS_NAME)->queue_free();
      tree.step(0.0);
    }
    auto node = std::make_unique<AchievementManager>();
    // Connected before the start-up runs, so a signal of the reconcile would be heard.
    node->achievement_unlocked.connect([this](const std::string& id, int tier, const AchievementTier& data) {
      unlocks.push_back(id + ":" + std::to_string(tier));
      // As the board pays: the new balance is reported inside the unlock.
      if (paying && data.reward_coins > 0) ach->report_coins_total(coins += data.reward_coins);
    });
    ach = tree.add_singleton(std::move(node), ACHIEVEMENTS_NAME);
    return ach;
  }

  // The queued popups as "unlock id:tier" or "near id:tier=value".
  std::vector<std::string> popups() const {
    std::vector<std::string> out;
    for (const AchievementPopupEntry& e : ach->popup_queue()) {
      const std::string tier = e.def->id + ":" + std::to_string(e.tier->level - 1);
      out.push_back(e.kind == AchievementPopupEntry::Kind::near ? "near " + tier + "=" + std::to_string(e.value)
                                                                  : "unlock " + tier);
    }
    return out;
  }

  nlohmann::json saved() const { return engine::parse_json(data.read("achievements.save")).value_or(nullptr); }

  void bump_tool(const std::string& tool, int times) {
    for (int i = 0; i < times; ++i) ach->report_tool_used(tool);
  }

  test::DataFolder data;
  engine::SceneTree tree;
  AchievementManager* ach = nullptr;
  std::vector<std::string> unlocks;
  bool paying = false;
  int64_t coins = 0;
};

}  // namespace wobbin::testing_achievements
