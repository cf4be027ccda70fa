#pragma once

#include "engine/core/node.h"

namespace wobbin {

// The ways out of a level run that the level HUD's panels and menu offer. Each restores
// the music first; `from` is any node on the game screen.
namespace level_ways_on {

// Where the next level button of level `current` leads.
enum class NextRoute {
  none,        // past the last level, or no record for the next one
  season_map,  // the map of the level's season, where a pending season change is offered
  level,       // the next level's game screen
};
NextRoute next_route(int current, bool season_change_pending, bool next_record_exists);

// A new game screen with the chosen level again, from its intro.
void retry(engine::Node& from);
// The season map: the pending season's, else the highest level reached's.
void back_to_map(engine::Node& from);
// On from LEVELMANAGER's current level (see NextRoute); true when it left the screen.
bool next_level(engine::Node& from);

}  // namespace level_ways_on
}  // namespace wobbin
