#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation_player.h"
#include "engine/core/random.h"
#include "engine/core/scene_templates.h"
#include "engine/ui/base_button.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/mascot/wobbin.h"
#include "src/menu/main_menu.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using engine::Vec2;

class MenuMascot : public ::testing::Test {
 protected:
  MenuMascot() {
    engine::SceneTemplates::shared().clear();
    register_scenes();
    for (const char* path : {SceneCache::PATH_GAME, SceneCache::PATH_LEVEL_SELECT}) {
      std::string name = path;
      engine::SceneTemplates::shared().register_template(path, [name] { return std::make_unique<engine::Node>(name); });
    }
    register_singletons(tree);
  }
  ~MenuMascot() override { engine::SceneTemplates::shared().clear(); }

  // Opens the menu with the local clock at `hour` and records every emotion he plays.
  void open_at(int hour) {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
    menu->local_clock = [hour] {
      std::tm t{};
      t.tm_year = 124, t.tm_mon = 5, t.tm_mday = 3, t.tm_hour = hour, t.tm_isdst = -1;
      return std::mktime(&t);
    };
    w = menu->wobbin();
    ASSERT_NE(w, nullptr);
    w->emotion_changed.connect(menu, [this](const std::string& e) { played.push_back(e); });
  }
  // A point on his body, in window units.
  Vec2 on_him() const { return w->screen_transform().xform({0, -300}); }
  void tap_him() {
    pointer.tap(on_him());
    tree.advance(1.0 / 60);
  }

  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  mainmenu* menu = nullptr;
  Wobbin* w = nullptr;
  std::vector<std::string> played;
};

TEST_F(MenuMascot, GreetsByTheHour) {
  struct Case {
    int hour;
    std::vector<std::string> want;
  } cases[] = {{3, {"sleepy", "wave", "idle"}}, {9, {"wave", "idle"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    open_at(c.hour);
    tree.advance(0.45);
    EXPECT_TRUE(played.empty());
    tree.advance(3.5);
    EXPECT_EQ(played, c.want);
    played.clear();
  }
}

TEST_F(MenuMascot, AsleepTenSecondsAfterTheGreetingAndTheWakingPressIsNoTap) {
  open_at(9);
  tree.advance(12.4);
  EXPECT_FALSE(w->is_sleeping());
  tree.advance(0.2);
  EXPECT_TRUE(w->is_sleeping());
  played.clear();
  // His pre-pass sees the press before the menu's tap test: only the wake-up plays.
  tap_him();
  EXPECT_EQ(played, std::vector<std::string>{"surprised"});
  tree.advance(0.35);
  played.clear();
  tap_him();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_NE(played[0], "sleepy");
}

TEST_F(MenuMascot, FiveTapsIn25SecondsTeaseAndNoReactionRepeats) {
  open_at(9);
  tree.advance(3.0);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::string> firsts;
    for (int i = 0; i < 4; ++i) {
      played.clear();
      tap_him();
      ASSERT_FALSE(played.empty());
      firsts.push_back(played[0]);
      tree.advance(0.3);
    }
    for (size_t i = 1; i < firsts.size(); ++i) EXPECT_NE(firsts[i], firsts[i - 1]);
    played.clear();
    tap_him();
    tree.advance(3.0);
    EXPECT_EQ(played, (std::vector<std::string>{"surprised", "angry", "sad", "idle"})) << round;
    tree.advance(3.0);
  }
}

// Quick taps, as a teasing finger gives them: the fifth plays the tease through, step by
// step, whatever the reactions before it; the next tap starts a new count.
TEST_F(MenuMascot, FiveQuickTapsTeaseToTheEnd) {
  engine::rng().seed(5);
  for (double gap : {0.25, 0.275, 0.3}) {
    SCOPED_TRACE(gap);
    open_at(9);
    tree.advance(3.0);
    for (int i = 0; i < 4; ++i) {
      pointer.tap(on_him());
      tree.advance(gap - 2 * pointer.frame);
    }
    played.clear();
    pointer.tap(on_him());
    struct Step {
      double at;
      const char* emotion;
    } steps[] = {{0.55, "surprised"}, {0.65, "angry"}, {1.95, "angry"}, {2.05, "sad"}, {2.75, "sad"}, {2.85, "idle"}};
    double now = 0.0;
    for (const Step& s : steps) {
      tree.advance(s.at - now);
      now = s.at;
      EXPECT_EQ(w->current_emotion(), s.emotion) << s.at;
    }
    EXPECT_EQ(played, (std::vector<std::string>{"surprised", "angry", "sad", "idle"}));
    tap_him();
    tree.advance(0.7);
    EXPECT_NE(w->current_emotion(), "angry") << "a tap reaction, not a second tease";
    tree.advance(3.0);
    played.clear();
  }
}

TEST_F(MenuMascot, LeavingAsleepWakesWaitsAndJumpsAt16) {
  open_at(9);
  w->go_to_sleep();
  played.clear();
  // Pressed without a pointer (a pointer press would wake him on its own first).
  auto* button = menu->find_child_as<engine::BaseButton>("StartGameButton");
  ASSERT_NE(button, nullptr);
  button->pressed.emit();
  EXPECT_EQ(played, std::vector<std::string>{"surprised"});
  tree.advance(0.2);
  EXPECT_EQ(played.size(), 1u);
  tree.advance(0.1);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1], "jump");
  EXPECT_NEAR(w->emotion_player()->speed_scale(), 1.6, 1e-9);
  EXPECT_EQ(tree.current_scene(), menu);
  tree.advance(2.0);
  EXPECT_NE(tree.current_scene(), menu);
}

// Freed in the 0.25 s wait after the wake-up: the leave finds him gone, plays no jump on
// him and still switches screens.
TEST_F(MenuMascot, FreedBeforeTheLeavingJumpTheScreenStillLeaves) {
  open_at(9);
  w->go_to_sleep();
  auto* button = menu->find_child_as<engine::BaseButton>("StartGameButton");
  ASSERT_NE(button, nullptr);
  button->pressed.emit();
  ASSERT_FALSE(w->is_sleeping());
  w->queue_free();
  tree.advance(0.1);
  EXPECT_EQ(menu->wobbin(), nullptr);
  EXPECT_EQ(tree.current_scene(), menu);
  tree.advance(0.3);  // no jump to wait for
  EXPECT_NE(tree.current_scene(), menu);
}

}  // namespace
}  // namespace wobbin
