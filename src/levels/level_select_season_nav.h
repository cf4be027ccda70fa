#pragma once

#include "engine/core/node.h"
#include "src/core/season_nav.h"

namespace wobbin {

// LevelSelectSeasonNav: the way between the season maps, and the reservation of a season
// change when a season's last level is won for the first time.
class LevelSelectSeasonNav : public engine::Node, public SeasonTransitions {
 public:
  LevelSelectSeasonNav() : Node("LevelSelectSeasonNav") {}

  // Nothing for the last season.
  void reserve_season_transition(int season) override;
  // -1 when none is pending.
  int pending_season() const;
  // Clears the pending change and opens the next season's map; nothing on the last season.
  void go_forward();
  // Opens the previous season's map; nothing on season 1.
  void go_backward();
  // The pending season, else the current level map's season, else 1.
  int current_or_pending_season() const;
};

}  // namespace wobbin
