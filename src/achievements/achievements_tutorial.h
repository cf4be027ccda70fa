#pragma once

namespace engine {
class Node;
}

namespace wobbin {

// What the trophy screen asks of the tutorial bridge, found on its singleton
// (WOBBIN_ONBOARDING_NAME), so the screen reaches the tutorial without including it.
class AchievementsTutorial {
 public:
  virtual ~AchievementsTutorial() = default;
  // The trophy screen is up and filled; the bridge may start its tour.
  virtual void achievements_entered(engine::Node* screen) = 0;
  // True when the tutorial took the back press.
  virtual bool consume_back() = 0;
};

}  // namespace wobbin
