/*
 * Turns moments of play into mascot reactions: a cue builds a short list of steps and hands it to
 * _wobbin_react, which looks the mascot up under the active HUD and drops the cue when he is
 * absent. Run start, win, loss and revive pass priority 10, the menu 5, cues such as combos and
 * bombs the default 0, and talk -1. Nothing is remembered between calls, so combo counts and
 * streaks come from the caller.
 */
#include "src/board/feedback/mascot_cues.h"

#include <utility>

#include "src/board/feedback/reject_streak.h"
#include "src/board/tile_map.h"
#include "src/mascot/wobbin_holders.h"

namespace wobbin {

Wobbin* MascotCues::_get_wobbin() const {
  return wobbin_holders::find_in_hud(board_._get_active_hud_control(), board_.run().game_mode == GameMode::level);
}

void MascotCues::_wobbin_react(ReactionSteps steps, int priority, std::string then) {
  if (Wobbin* w = _get_wobbin()) w->react(std::move(steps), priority, std::move(then));
}

void MascotCues::_wobbin_on_run_start() { _wobbin_react({{"happy", 0.2, 1.0}}, 10); }

void MascotCues::_wobbin_on_combo(int count) {
  if (count < 2) return;
  if (count == 2) {
    _wobbin_react({{"happy", 0.2, 1.2}});
  } else if (count <= 4) {
    // Combos of 3 and 4 land here; 5 and above jump.
    _wobbin_react({{"excited", 0.3, 1.5}});
  } else {
    _wobbin_react({{"jump", 0.2, 1.15}});
  }
}

void MascotCues::_wobbin_on_lose() { _wobbin_react({{"sad", 0.4, 1.5}, {"scared", 0.2, 0.0}}, 10, ""); }

void MascotCues::_wobbin_on_win(int stars) {
  if (stars <= 0) {
    _wobbin_on_lose();
  } else if (stars >= 3) {
    _wobbin_react({{"love", 0.5, 1.0}, {"happy", 0.3, 0.8}, {"wave", 0.2, 2.0}}, 10);
  } else if (stars == 2) {
    _wobbin_react({{"happy", 0.3, 0.8}, {"wave", 0.2, 1.0}}, 10);
  } else {
    _wobbin_react({{"happy", 0.2, 1.4}}, 10);
  }
}

void MascotCues::on_talk() { _wobbin_react({{"talk", 0.15, WOBBIN_TALK_SEC}}, -1); }

void MascotCues::on_bomb() { _wobbin_react({{"excited", 0.2, 1.0}}); }

void MascotCues::on_undo() { _wobbin_react({{"surprised", 0.15, 0.8}}); }

void MascotCues::on_coin_milestone() { _wobbin_react({{"excited", 0.3, 1.2}}); }

void MascotCues::on_revive() { _wobbin_react({{"happy", 0.2, 1.2}}, 10); }

void MascotCues::on_reject_streak(int streak) {
  // RejectStreak::step returns the count it reached before zeroing its own, so the third rejection
  // arrives as 3. A first one gets no reaction.
  if (streak >= RejectStreak::REJECT_ANGRY_STREAK) {
    _wobbin_react({{"angry", 0.25, 1.0}});
  } else if (streak == 2) {
    _wobbin_react({{"surprised", 0.15, 0.7}});
  }
}

void MascotCues::on_menu_open() { _wobbin_react({{"sleepy", 0.3, 0.0}}, 5, ""); }

void MascotCues::on_menu_close() { _wobbin_react({{"happy", 0.2, 0.8}}, 5); }

}  // namespace wobbin
