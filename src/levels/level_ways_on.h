#pragma once

#include "engine/core/node.h"

namespace wobbin {

// The ways out of a level run that the level HUD's panels and menu offer. Each restores
// the music first; `from` is any node on the game screen.
namespace level_ways_on {

// A new game screen with the chosen level again, from its intro.
void retry(engine::Node& from);
// The season map: the pending season's, else the highest level reached's.
void back_to_map(engine::Node& from);
// On from LEVELMANAGER's current level (LevelRunRules::next_level_route): the season map
// of a pending change, else the next level's game screen when it has a record; true when it
// left the screen.
bool next_level(engine::Node& from);

}  // namespace level_ways_on
}  // namespace wobbin
