/*
 * Checks which emotion the character shows, how long a reaction holds off weaker ones, and how his
 * blush and voice players behave. Each test gets its own scene tree with a character under the
 * root, already one frame old, and time moves only when the test calls step or advance. Many
 * checks therefore stand just before and just after the moment at which the state should change.
 */
#include "src/mascot/wobbin.h"

#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/scene_tree.h"

namespace wobbin {
namespace {

class WobbinTest : public ::testing::Test {
 protected:
  engine::SceneTree tree;
  Wobbin* w = nullptr;
  void SetUp() override {
    w = tree.root()->make_child<Wobbin>();
    w->idle().fidgets_enabled = false;
    tree.step(0.016);
  }
};

TEST_F(WobbinTest, LowerPriorityInsideTheWindowIsIgnoredEqualReplaces) {
  w->react({{"happy", 0.2, 1.0}}, 10);
  // At 0.1 s happy's 1.0 s hold is still running, so priority 0 is turned away while an equal 10
  // gets in. Love then opens its own window, and the 1.1 s passed below outlasts it, so even -1 is
  // taken.
  tree.step(0.1);
  w->react({{"sad", 0.2, 1.0}}, 0);
  EXPECT_EQ(w->current_emotion(), "happy");
  w->react({{"love", 0.2, 1.0}}, 10);
  EXPECT_EQ(w->current_emotion(), "love");
  tree.advance(1.1);
  w->react({{"talk", 0.15, 0.9}}, -1);
  EXPECT_EQ(w->current_emotion(), "talk");
}

TEST_F(WobbinTest, AllZeroHoldsOpenNoWindow) {
  w->react({{"sleepy", 0.3, 0.0}}, 5, "");
  EXPECT_EQ(w->current_emotion(), "sleepy");
  w->react({{"talk", 0.15, 0.9}}, -1);
  EXPECT_EQ(w->current_emotion(), "talk");
}

TEST_F(WobbinTest, LossShowsSadThenStaysScared) {
  w->react({{"sad", 0.4, 1.5}, {"scared", 0.2, 0.0}}, 10, "");
  tree.advance(1.4);
  EXPECT_EQ(w->current_emotion(), "sad");
  tree.advance(0.2);
  EXPECT_EQ(w->current_emotion(), "scared");
  tree.advance(3.0);
  EXPECT_EQ(w->current_emotion(), "scared");
}

TEST_F(WobbinTest, MissingEmotionChangesNothingAndItsHoldPasses) {
  // An unknown name still uses up its 0.5 s: he is idle at 0.45 s and happy at 0.55 s.
  w->play_sequence({{"nope", 0.2, 0.5}, {"happy", 0.2, 0.0}}, "");
  EXPECT_EQ(w->current_emotion(), "idle");
  tree.advance(0.45);
  EXPECT_EQ(w->current_emotion(), "idle");
  tree.advance(0.1);
  EXPECT_EQ(w->current_emotion(), "happy");
}

TEST_F(WobbinTest, SurprisedHeldPastItsEndReturnsToIdleAndTheNextStepKeepsItsTime) {
  // Surprised is over before 1.2 s, yet wave waits for the full 2.0 s hold: still idle at 1.9 s,
  // waving at 2.1 s.
  w->play_sequence({{"surprised", 0.15, 2.0}, {"wave", 0.2, 0.0}}, "");
  tree.advance(1.2);
  EXPECT_EQ(w->current_emotion(), "idle");
  tree.advance(0.7);
  EXPECT_EQ(w->current_emotion(), "idle");
  tree.advance(0.2);
  EXPECT_EQ(w->current_emotion(), "wave");
}

// Freed, his wait goes with him: nothing of his is left for the loop to wake for. Taken off
// the screen but kept, the wait ends without playing `then`: he stays as he was.
TEST_F(WobbinTest, PlayForAfterTheCharacterIsGoneDoesNothing) {
  w->play_for("happy", 0.5);
  EXPECT_LE(tree.next_deadline(), tree.time() + 0.5 + 1e-9);
  w->queue_free();
  tree.advance(1.0);  // must not touch the freed character
  EXPECT_EQ(tree.root()->find_child("Wobbin", false), nullptr);
  EXPECT_EQ(tree.next_deadline(), std::numeric_limits<double>::infinity());

  auto* kept = tree.root()->make_child<Wobbin>("Kept");
  kept->idle().fidgets_enabled = false;
  tree.step(0.016);
  kept->play_for("happy", 0.5);
  const int token = kept->token();
  // Ownership passes to `off`, so `kept` stays valid for the checks below.
  std::unique_ptr<engine::Node> off = tree.root()->remove_child(kept);
  tree.advance(1.0);
  EXPECT_EQ(kept->current_emotion(), "happy");
  EXPECT_EQ(kept->token(), token);
}

TEST_F(WobbinTest, SpeedZeroPlaysAtAMinimum) {
  // At a scale of 0 the animation would never reach its end, and the wait for it could not finish.
  w->start(w->play_and_wait("jump", 0.0));
  EXPECT_DOUBLE_EQ(w->emotion_player()->speed_scale(), 0.05);
}

TEST_F(WobbinTest, BlushRisesSwingsAndFalls) {
  w->play_emotion("angry");
  tree.advance(0.46);
  EXPECT_NEAR(w->flush_level(), 1.0, 1e-6);
  double lo = 1, hi = 0;
  for (int i = 0; i < 120; ++i) {
    // Two seconds of frames catch both ends of the swing, 0.6 plus or minus 12 %. The 0.003 allows
    // for frames that miss the exact peak.
    tree.step(1.0 / 60);
    lo = std::min(lo, w->flush_opacity());
    hi = std::max(hi, w->flush_opacity());
  }
  EXPECT_NEAR(lo, 0.528, 0.003);
  EXPECT_NEAR(hi, 0.672, 0.003);
  w->play_emotion("happy");
  tree.advance(0.36);
  EXPECT_NEAR(w->flush_level(), 0.0, 1e-6);
}

// A rise that has only just begun must turn back when a calm emotion follows at once.
TEST_F(WobbinTest, AngryThenAtOnceHappyEndsUnblushed) {
  w->play_emotion("angry");
  w->play_emotion("happy");
  tree.advance(1.0);
  EXPECT_NEAR(w->flush_level(), 0.0, 1e-6);
}

TEST_F(WobbinTest, VoicesGoInTurnAndReplayIsSilent) {
  ASSERT_EQ(w->voice_players().size(), 4u);
  const char* e[] = {"happy", "sad", "love", "wave", "excited"};
  // Five voices over four players move the index through 1, 2, 3, 0 and 1.
  for (const char* x : e) w->play_emotion(x);
  EXPECT_EQ(w->voice_index(), 1);  // the fifth took the first player
  w->play_emotion("excited");
  EXPECT_EQ(w->voice_index(), 1);
}

}  // namespace
}  // namespace wobbin
