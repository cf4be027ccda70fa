#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../board/game_screen_fixture.h"
#include "src/effects/particles.h"
#include "src/levels/hud_level.h"

namespace wobbin::testing_levels {

using testing_board::GameScreenTest;

// The win panel's sounds with the clock time each was asked for; the others play as usual.
inline const std::set<std::string> WIN_PANEL_SOUNDS = {"slam", "confetti_pop", "duck", "restore"};

// Takes the place of the real effects and checks the arguments inside each call, so a test that
// sets off a burst or rain also fails when its count or duration changes.
class RecordingParticles : public Particles {
 public:
  void stars(engine::Vec2 pos, int count, double duration) override {
    bursts.push_back(pos);
    EXPECT_EQ(count, 16);
    EXPECT_DOUBLE_EQ(duration, 1.2);
  }
  void confetti_rain(double duration, int count) override {
    ++rains;
    EXPECT_DOUBLE_EQ(duration, 5.0);
    EXPECT_EQ(count, 300);
  }
  std::vector<engine::Vec2> bursts;
  int rains = 0;
};

// The level game screen with its real level HUD, on the manual clock.
class LevelPanelsTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    slam_sounds =
        test::replace_singleton(tree, SOUNDAUTOLOAD_NAME, test::recording<test::RecordingSounds>(WIN_PANEL_SOUNDS));
    particles = test::replace_singleton(tree, PARTICLES_NAME, std::make_unique<RecordingParticles>());
  }

  // Opens level `number` (a move level unless `timed`) and lets its intro play out.
  HUDLevel* open_level(int number = 4, bool timed = false) {
    LevelRecord level;
    level.level_number = number;
    level.max_score = 500;
    level.target_score = 250;
    if (timed) {
      level.win_condition = WinCondition::timed_score;
      level.time_limit_seconds = 90;
    } else {
      level.max_moves = 20;
    }
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    // The manager must hold the number and the record before open_game, which is given only the
    // mode.
    levels->current_level_number = number;
    levels->current_level_data = level;
    Game* game = open_game(GameMode::level);
    if (!game) return nullptr;
    tree.advance(6.0);
    return dynamic_cast<HUDLevel*>(game->hudl());
  }

  engine::Control* element(const char* panel, const char* name) const {
    auto* game = dynamic_cast<Game*>(tree.current_scene());
    engine::Node* hudl = game ? game->hudl() : nullptr;
    engine::Node* p = hudl ? hudl->find_child(panel, true) : nullptr;
    return p ? p->find_child_as<engine::Control>(name, true) : nullptr;
  }
  engine::BaseButton* button(const char* panel, const char* name) const {
    return dynamic_cast<engine::BaseButton*>(element(panel, name));
  }
  std::string text(const char* panel, const char* name) const {
    auto* label = dynamic_cast<engine::Label*>(element(panel, name));
    return label ? std::string(label->text()) : "<none>";
  }
  bool visible(const char* panel) const {
    auto* game = dynamic_cast<Game*>(tree.current_scene());
    auto* p = game && game->hudl() ? game->hudl()->find_child_as<engine::Control>(panel, true) : nullptr;
    // A panel that is not found reads the same as a hidden one.
    return p && p->is_visible();
  }
  // Runs frames of `dt` for `seconds`.
  void run_for(double seconds, double dt = 1.0 / 120.0) {
    // The small margin absorbs rounding in the summed t: 2 seconds at 1/30 is 60 frames, and a sum
    // just short of 2 must not add another.
    for (double t = 0; t < seconds - 1e-9; t += dt) tree.step(dt);
  }
  std::vector<double> times_of(const std::string& prefix) const {
    std::vector<double> found;
    for (const auto& p : slam_sounds->calls) {
      // Searching backwards from position 0 can match only at the start of the line, which makes
      // this a prefix test.
      if (p.line.rfind(prefix, 0) == 0) found.push_back(p.at);
    }
    return found;
  }

  test::RecordingSounds* slam_sounds = nullptr;
  RecordingParticles* particles = nullptr;
};

}  // namespace wobbin::testing_levels
