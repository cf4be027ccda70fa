#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/animation_player.h"
#include "engine/core/scene_tree.h"
#include "src/mascot/wobbin.h"
#include "src/mascot/wobbin_idle.h"

namespace wobbin {
namespace {

// How he keeps the frame loop awake: his looping idle and his sleep at the ambient rate,
// a reaction at the display rate, and his countdowns as the tree's deadlines.
class PacingRig : public ::testing::Test {
 protected:
  void SetUp() override {
    w = tree.root()->make_child<Wobbin>("Wobbin");
    tree.advance(0.5);
  }
  engine::SceneTree tree;
  Wobbin* w = nullptr;
};

TEST_F(PacingRig, LoopingIdleAndSleepAreAmbientAReactionIsNot) {
  // A fidget or blink falling due in the waits below would be a reaction of its own.
  w->idle().fidgets_enabled = false;
  w->idle().auto_blink = false;
  ASSERT_EQ(w->current_emotion(), "idle");
  EXPECT_TRUE(tree.wants_frames());
  EXPECT_FALSE(tree.wants_full_rate());

  w->play_emotion("happy");
  tree.advance(0.1);
  EXPECT_TRUE(tree.wants_full_rate());

  w->play_emotion("idle");
  tree.advance(0.05);
  EXPECT_TRUE(tree.wants_full_rate()) << "the blend back into idle is part of the reaction";
  tree.advance(3.0);
  EXPECT_FALSE(tree.wants_full_rate());

  w->go_to_sleep();
  tree.advance(3.0);
  ASSERT_TRUE(w->is_sleeping());
  EXPECT_TRUE(tree.wants_frames());
  EXPECT_FALSE(tree.wants_full_rate());
}

// His own idle life (blinks, fidgets, the looks they pick) runs at the ambient rate on any
// screen; eyes that follow a touch answer the player at the display rate.
TEST_F(PacingRig, BlinksAndFidgetsAreAmbientEyesFollowingATouchAreNot) {
  w->idle().fidgets_enabled = false;
  w->idle().auto_blink = false;
  tree.advance(3.0);
  ASSERT_FALSE(tree.wants_full_rate());

  for (const char* kind : {"glance", "tail_flick", "flap", "lean", "double_blink", "stretch", "hop", "look_up"}) {
    SCOPED_TRACE(kind);
    w->idle().fidget(kind);
    tree.advance(0.05);
    ASSERT_TRUE(w->idle().is_moving());
    EXPECT_TRUE(tree.wants_frames());
    EXPECT_FALSE(tree.wants_full_rate());
    tree.advance(3.0);
  }

  w->idle().blink();
  tree.advance(0.02);
  EXPECT_TRUE(w->blink_player()->is_playing());
  EXPECT_FALSE(tree.wants_full_rate());

  tree.advance(3.0);
  w->idle().look_towards_screen(w->screen_transform().origin() + engine::Vec2{300, 0}, 1.2);
  tree.advance(0.02);
  EXPECT_TRUE(tree.wants_full_rate());
  tree.advance(3.0);
  EXPECT_FALSE(tree.wants_full_rate());
}

TEST_F(PacingRig, BlinkAndFidgetCountdownsAreDeadlines) {
  const double due = std::min(w->idle().blink_left(), w->idle().fidget_left());
  EXPECT_NEAR(tree.next_deadline() - tree.time(), due, 1e-9);
  w->idle().auto_blink = false;
  w->idle().fidgets_enabled = false;
  tree.advance(1.0 / 60.0);
  EXPECT_EQ(tree.next_deadline(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace wobbin
