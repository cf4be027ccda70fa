// The audio service inside the game: the board's own ice players sound at the effects
// volume, so the effects slider at 0 silences them.
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/recording_backend.h"
#include "engine/core/random.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/audio/sound_catalogue.h"
#include "src/audio/sounds.h"
#include "src/board/game.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "tests/support/game_harness.h"

namespace wobbin {
namespace {

namespace cat = sound_catalogue;

// Opens the real game screen on a tree whose audio service writes to a recording backend, then
// calls the board's ice sounds directly and reads back what was played. Each case sets the effects
// volume, mutes if asked, clears the records, plays both sounds and compares gain and bus. The
// cases share one game and one service, so each has to undo its own mute.
TEST(SoundsOnTheBoard, TheIceSoundsFollowTheEffectsVolume) {
  test::DataFolder data;
  engine::SceneTree tree;
  engine::RecordingBackend* rec = nullptr;
  Services services;
  services.audio_backend = [&rec] {
    auto b = std::make_unique<engine::RecordingBackend>(8000);
    // The raw pointer is taken before ownership leaves with the return value, so rec only observes
    // the backend.
    rec = b.get();
    return b;
  };
  register_scenes();
  register_singletons(tree, services);
  tree.step(0.0);
  engine::rng().seed(3);
  singleton<LevelManager>(tree, LEVELMANAGER_NAME)->game_mode = GameMode::endless;
  auto* game = dynamic_cast<Game*>(test::open_screen(tree, Game::SCENE_PATH));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(test::step_until(tree, [game] { return game->is_started(); }));
  auto* sounds = singleton<Sounds>(tree, SOUNDAUTOLOAD_NAME);
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(rec, nullptr);

  struct Case {
    const char* name;
    double sfx_db;
    bool muted;
    double heard_db;
  };
  const double silent = -std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"full", 0.0, false, 0.0},
      {"half way", -6.0, false, -6.0},
      {"slider at 0", silent, false, silent},
      {"muted", -3.0, true, silent},  // the bus mute; the players stand at -80
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds->set_sfx_volume(c.sfx_db);
    if (c.muted) sounds->toggle_sfx();
    rec->clear();
    game->board()->effects()._play_ice_hit_sound();
    game->board()->effects()._play_ice_break_sound();
    for (const char* path : {cat::ICE_HIT, cat::ICE_BREAK}) {
      const auto plays = rec->plays(path);
      ASSERT_EQ(plays.size(), 1u) << path;
      // Exact comparison also covers silence: the difference of two minus infinities is NaN, which
      // no tolerance check would accept.
      EXPECT_EQ(plays[0].gain_db, c.heard_db) << path;
      EXPECT_EQ(plays[0].bus, "SFX");
    }
    // Toggling a second time lifts the mute, so a case added after a muted one starts unmuted.
    if (c.muted) sounds->toggle_sfx();
  }
}

}  // namespace
}  // namespace wobbin
