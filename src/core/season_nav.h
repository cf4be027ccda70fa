#pragma once

namespace wobbin {

// What the board and the win panel need of LevelSelectSeasonNav: the season change the map
// plays after a season's last level is first won. The board reserves it; the maps carry
// it out.
class SeasonTransitions {
 public:
  virtual ~SeasonTransitions() = default;
  // After the last season it reserves nothing.
  virtual void reserve_season_transition(int finished_season) = 0;
};

// What they need of PendingNextSeason: whether a season change waits to be shown on the map.
class PendingSeason {
 public:
  virtual ~PendingSeason() = default;
  virtual bool is_pending() const = 0;
};

}  // namespace wobbin
