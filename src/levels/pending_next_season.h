#pragma once

#include "engine/core/node.h"
#include "src/core/season_nav.h"

namespace wobbin {

// PendingNextSeason: a season change waiting for the player, kept in the settings file's
// section "pending_next_season" from the first win of a season's last level until the
// player goes on into the next season. A change is only counted while that last level has
// a star, so progress replaced by another account's (or reset) never leaves a stale one.
class PendingNextSeason : public engine::Node, public PendingSeason {
 public:
  static constexpr const char* SECTION = "pending_next_season";

  PendingNextSeason() : Node("PendingNextSeason") {}

  bool is_pending() const override;
  // The finished season; 0 when none is pending.
  int pending_season() const;
  void set_pending(int season);
  void clear_pending();

 protected:
  void ready() override;

 private:
  void save();

  bool enabled_ = false;
  int season_ = 0;
};

}  // namespace wobbin
