/*
 * Checks AnimationPlayer on a real scene tree, with time moved by hand through tree.step() and
 * tree.advance(), so each expected pose can be worked out exactly. Most tests store animations
 * made by slide(), play them and read x of Root/Body, which shows both the position in the
 * animation and the weights of a crossfade. Root/Z and the Eye sprite serve for values that switch
 * instead of blending, such as visibility and texture.
 */
#include "engine/anim/animation_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// A small rig: Rig/Root/Body/Eye (a sprite) and Rig/Root/Z, with the player under Rig.
class AnimationPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = tree.root()->make_child<Node>("Rig");
    root = rig->make_child<CanvasItem>("Root");
    body = root->make_child<CanvasItem>("Body");
    eye = body->make_child<Sprite>("Eye");
    z = root->make_child<CanvasItem>("Z");
    // Hidden at rest, so a test can tell when a Visible track has switched it on and when it has
    // gone back.
    z->set_visible(false);
    player = rig->make_child<AnimationPlayer>("AnimationPlayer");
  }

  // x of Root/Body goes from `from` to `to` over `length`.
  static Animation slide(double from, double to, double length = 1.0, bool loop = false) {
    // The position track is the first one added, so it has index 0, which later tests use to
    // disable it or edit its keys. With equal ends, as in slide(100, 100), x holds still and a
    // blend is easy to compute.
    Animation anim(length, loop);
    int t = anim.add_track(TrackProperty::Position, "Root/Body");
    anim.insert_key(t, 0.0, Vec2(from, 0));
    anim.insert_key(t, length, Vec2(to, 0));
    return anim;
  }

  // The tree owns the nodes; the pointers below just refer to them and end with them.
  SceneTree tree;
  Node* rig = nullptr;
  CanvasItem* root = nullptr;
  CanvasItem* body = nullptr;
  Sprite* eye = nullptr;
  CanvasItem* z = nullptr;
  AnimationPlayer* player = nullptr;
};

TEST_F(AnimationPlayerTest, PlaysTracksByPathAndFinishesOnceAtTheEnd) {
  Animation& anim = player->add_animation("hop", slide(0, 100));
  int rot = anim.add_track(TrackProperty::Rotation, "Root");
  anim.insert_key(rot, 0.0, 0.0);
  anim.insert_key(rot, 1.0, 1.0);
  int missing = anim.add_track(TrackProperty::Rotation, "Root/Nope");  // a missing part is skipped
  anim.insert_key(missing, 0.0, 1.0);

  std::vector<std::pair<std::string, double>> finished;
  // Records x at the moment of the signal, so the 100 expected below proves that the last pose is
  // written before listeners are told.
  player->animation_finished.connect([&](const std::string& name) { finished.emplace_back(name, body->position().x); });
  ASSERT_TRUE(player->play("hop"));
  // An unknown name is refused and leaves "hop" playing.
  EXPECT_FALSE(player->play("nothing"));
  EXPECT_EQ(player->current_animation(), "hop");

  tree.step(0.25);
  EXPECT_NEAR(body->position().x, 25.0, 1e-9);
  // Root's rotation does not disturb the check on Body, whose position is relative to its parent.
  EXPECT_NEAR(root->rotation(), 0.25, 1e-9);
  tree.step(0.5);
  EXPECT_TRUE(finished.empty());
  tree.step(0.5);  // past the end: clamped to the last key, then the signal
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0], std::make_pair(std::string("hop"), 100.0));
  EXPECT_FALSE(player->is_playing());
  tree.step(0.5);
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AnimationPlayerTest, ALoopWrapsAndNeverFinishes) {
  player->add_animation("idle", slide(0, 100, 1.0, true));
  int finished = 0;
  player->animation_finished.connect([&](const std::string&) { ++finished; });
  player->play("idle");
  // Nine steps of 0.25 pass the end twice: 2.25 - 2 leaves position 0.25, so x is 25.
  tree.advance(2.25, 0.25);
  EXPECT_EQ(finished, 0);
  EXPECT_NEAR(player->current_position(), 0.25, 1e-9);
  EXPECT_NEAR(body->position().x, 25.0, 1e-9);
}

TEST_F(AnimationPlayerTest, AFinishedSlotMayPlayTheNextAnimation) {
  player->add_animation("surprised", slide(0, 10, 0.5));
  player->add_animation("idle", slide(50, 50, 1.0, true));
  // Calls play() from inside the player's own signal. If the player cleared its state after
  // sending it, "idle" would be lost and the checks below would fail.
  player->animation_finished.connect([&](const std::string& name) {
    if (name == "surprised") player->play("idle", 0.0);
  });
  player->play("surprised");
  tree.advance(0.5, 0.25);
  EXPECT_EQ(player->current_animation(), "idle");
  EXPECT_TRUE(player->is_playing());
  tree.step(0.25);
  EXPECT_NEAR(body->position().x, 50.0, 1e-9);
}

TEST_F(AnimationPlayerTest, ReplayContinuesWhilePlayingAndRestartsOnceEnded) {
  player->add_animation("a", slide(0, 100));
  player->add_animation("b", slide(0, 100));
  player->play("a");
  tree.step(0.5);
  player->play("a");  // continues where it is
  EXPECT_NEAR(player->current_position(), 0.5, 1e-9);
  player->play("b");  // another one starts from 0
  EXPECT_NEAR(player->current_position(), 0.0, 1e-9);
  // One step of the full length lands exactly on the end, which already counts as ended, so the
  // same play("b") now restarts instead of continuing.
  tree.step(1.0);
  EXPECT_FALSE(player->is_playing());
  player->play("b");
  EXPECT_NEAR(player->current_position(), 0.0, 1e-9);
  EXPECT_TRUE(player->is_playing());
  // A one-shot that should restart while it plays is seeked back.
  tree.step(0.5);
  // With true as second argument the pose is written at once, so x can be checked without a step.
  player->seek(0.0, true);
  EXPECT_NEAR(body->position().x, 0.0, 1e-9);
}

// The old animation's weight falls evenly from 1 to 0 over the fade and the new one gets the rest:
// after 0.5 of 1.0 s, 0.5 * 50 + 0.5 * 200 = 125. "left" lasts 2 s so that it is still moving when
// the fade ends, at 1.5 s.
TEST_F(AnimationPlayerTest, CrossfadeMixesTheOldStillPlayingAnimationIntoTheNew) {
  player->add_animation("left", slide(0, 100, 2.0));  // keeps moving while it fades
  Animation& right = player->add_animation("right", Animation(2.0));
  int t = right.add_track(TrackProperty::Position, "Root/Body");
  // A single key holds its value for the whole length, so "right" is a constant 200.
  right.insert_key(t, 0.0, Vec2(200, 0));
  player->play("left");
  tree.step(0.5);  // left at 25
  player->play("right", 1.0);
  tree.step(0.5);  // left at 50 with weight 0.5, right at 200
  EXPECT_NEAR(body->position().x, 125.0, 1e-9);
  tree.step(0.25);  // left at 62.5 with weight 0.25
  EXPECT_NEAR(body->position().x, 0.25 * 62.5 + 0.75 * 200.0, 1e-9);
  tree.step(0.25);
  EXPECT_NEAR(body->position().x, 200.0, 1e-9);
}

TEST_F(AnimationPlayerTest, ACrossfadeDuringACrossfadeDoesNotJump) {
  player->add_animation("a", slide(0, 0));
  player->add_animation("b", slide(100, 100));
  player->add_animation("c", slide(300, 300));
  player->play("a");
  tree.step(0.1);
  player->play("b", 1.0);
  tree.step(0.5);
  double before = body->position().x;
  EXPECT_NEAR(before, 50.0, 1e-9);
  // The second fade has to start from the mix on screen, 50, and not from b's own 100, or Body
  // would jump by 50.
  player->play("c", 1.0);
  // Seeking to 0 writes the pose without letting time pass, so the new fade is seen at its very
  // start.
  player->seek(0.0, true);  // written at the moment of the switch
  EXPECT_NEAR(body->position().x, before, 1e-9);
  tree.step(1.0);
  EXPECT_NEAR(body->position().x, 300.0, 1e-9);
}

TEST_F(AnimationPlayerTest, PartsTheNewAnimationLeavesGoBackToRest) {
  // The place Body has before the player first writes to it is the rest it must return to. Its y
  // equals that of the wave's key, so x alone moves.
  body->set_position(Vec2(7, 7));
  Animation& wave = player->add_animation("wave", Animation(1.0, true));
  int pos = wave.add_track(TrackProperty::Position, "Root/Body");
  wave.insert_key(pos, 0.0, Vec2(100, 7));
  int vis = wave.add_track(TrackProperty::Visible, "Root/Z");
  wave.insert_key(vis, 0.0, true);
  player->add_animation("still", Animation(1.0, true));  // drives nothing

  player->play("wave");
  tree.step(0.1);
  EXPECT_EQ(body->position(), Vec2(100, 7));
  EXPECT_TRUE(z->is_visible());

  // "still" has no track for Body or Z, so the fade runs toward their rest values: 0.25 of 0.5 s
  // gives 0.5 * 100 + 0.5 * 7 = 53.5.
  player->play("still", 0.5);
  tree.step(0.25);
  EXPECT_NEAR(body->position().x, 53.5, 1e-9);  // halfway back to its rest of 7
  EXPECT_FALSE(z->is_visible());                // a switch goes back at once
  tree.step(0.25);
  EXPECT_EQ(body->position(), Vec2(7, 7));

  // Once back at rest the player leaves it alone.
  body->set_position(Vec2(-5, 0));
  tree.step(0.25);
  EXPECT_EQ(body->position(), Vec2(-5, 0));
}

TEST_F(AnimationPlayerTest, SwitchesOfTheNewAnimationShowFromTheFirstFrameOfACrossfade) {
  auto tex_a = std::make_shared<Texture>(Image());
  auto tex_b = std::make_shared<Texture>(Image());
  eye->set_texture(tex_a);
  player->add_animation("open", slide(0, 0));
  Animation& sleepy = player->add_animation("sleepy", slide(100, 100));
  int vis = sleepy.add_track(TrackProperty::Visible, "Root/Z");
  sleepy.insert_key(vis, 0.0, true);
  int frame = sleepy.add_track(TrackProperty::Texture, "Root/Body/Eye");
  sleepy.insert_key(frame, 0.0, tex_b);
  // An int is treated as a switch here by asking for Discrete; the Visible and Texture tracks
  // above need no mode for that.
  int z_index = sleepy.add_track(TrackProperty::ZIndex, "Root/Z", UpdateMode::Discrete);
  sleepy.insert_key(z_index, 0.0, 3);

  player->play("open");
  tree.step(0.1);
  player->play("sleepy", 1.0);
  // Writes the switches before any step has run, so the new face does not lag a frame behind
  // play().
  player->apply_switches();
  EXPECT_TRUE(z->is_visible());
  EXPECT_EQ(eye->texture(), tex_b);
  EXPECT_EQ(z->z_index(), 3);
  EXPECT_NEAR(body->position().x, 0.0, 1e-9);  // continuous tracks wait for the blend

  // A filter picks some switches only.
  player->play("open");
  // With "open" playing, this step sends Z back to hidden; otherwise the EXPECT_FALSE after the
  // filtered call would prove nothing.
  tree.step(0.1);
  player->play("sleepy", 1.0);
  player->apply_switches([](const Track& t) { return t.property == TrackProperty::Texture; });
  EXPECT_EQ(eye->texture(), tex_b);
  EXPECT_FALSE(z->is_visible());
  // The next ordinary step writes the switches that the filter held back, although the fade has
  // barely begun.
  tree.step(0.1);
  EXPECT_TRUE(z->is_visible());
}

TEST_F(AnimationPlayerTest, ADisabledTrackLeavesItsPartAloneEvenInACrossfade) {
  player->add_animation("idle", slide(0, 100, 1.0, true));
  Animation& sleepy = player->add_animation("sleepy", slide(500, 500));
  int vis = sleepy.add_track(TrackProperty::Visible, "Root/Z");
  sleepy.insert_key(vis, 0.0, true);
  // A disabled track differs from a missing one: the part is not sent back to rest but stays where
  // it was, here at 50.
  sleepy.set_track_enabled(0, false);
  sleepy.set_track_enabled(vis, false);

  player->play("idle");
  tree.step(0.5);
  ASSERT_NEAR(body->position().x, 50.0, 1e-9);
  player->play("sleepy", 0.5);
  player->apply_switches();
  // Three steps of 0.08 stay inside the 0.5 s fade, so "idle" would still be pulling Body along if
  // the disabled track did not block it.
  tree.advance(0.24, 0.08);
  EXPECT_NEAR(body->position().x, 50.0, 1e-9);  // neither the fading idle nor sleepy moves it
  EXPECT_FALSE(z->is_visible());

  sleepy.set_track_enabled(0, true);
  sleepy.set_track_enabled(vis, true);
  player->apply_switches();
  EXPECT_TRUE(z->is_visible());
  // By now 0.74 s have passed since play(), more than the fade, so sleepy's 500 counts in full.
  tree.step(0.5);
  EXPECT_NEAR(body->position().x, 500.0, 1e-9);
}

TEST_F(AnimationPlayerTest, SpeedScalesTimeAndSeekMovesThePosition) {
  player->add_animation("walk", slide(0, 100, 1.0, true));
  player->add_animation("jump", slide(0, 100));
  int finished = 0;
  player->animation_finished.connect([&](const std::string&) { ++finished; });
  player->play("jump");
  player->set_speed_scale(2.0);
  // At double speed a step of 0.25 moves the position by 0.5, so two steps end the 1 s jump.
  tree.step(0.25);
  EXPECT_NEAR(body->position().x, 50.0, 1e-9);
  tree.step(0.25);
  EXPECT_EQ(finished, 1);

  // A negative scale is clamped to 0; time never runs backwards.
  player->set_speed_scale(-3.0);
  EXPECT_EQ(player->speed_scale(), 0.0);
  player->set_speed_scale(1.0);
  player->play("walk");
  player->seek(2.75, true);  // wraps in a loop
  EXPECT_NEAR(player->current_position(), 0.75, 1e-9);
  EXPECT_NEAR(body->position().x, 75.0, 1e-9);
  player->play("jump");
  // Without the second argument neither the pose nor the signal comes from seek() itself: x keeps
  // walk's 75 until the next step writes 100 and raises the count to 2.
  player->seek(5.0);  // clamps in a one-shot, written on the next frame, which ends it
  EXPECT_NEAR(body->position().x, 75.0, 1e-9);
  tree.step(0.01);
  EXPECT_NEAR(body->position().x, 100.0, 1e-9);
  EXPECT_EQ(finished, 2);
}

TEST_F(AnimationPlayerTest, HoldsTheFrameLoopAwakeOnlyWhileSomethingMoves) {
  player->add_animation("jump", slide(0, 100, 0.5));
  player->add_animation("idle", slide(0, 100, 1.0, true));
  EXPECT_FALSE(tree.wants_frames());
  player->play("jump");
  EXPECT_TRUE(tree.wants_frames());
  tree.advance(0.5, 0.25);
  EXPECT_FALSE(tree.wants_frames());  // a finished one-shot

  player->play("idle");
  EXPECT_TRUE(tree.wants_frames());
  // A scale of 0 lets the frame loop sleep although "idle" was not stopped, and raising it again
  // must wake the loop without a new play().
  player->set_speed_scale(0.0);
  EXPECT_FALSE(tree.wants_frames());
  player->set_speed_scale(1.0);
  EXPECT_TRUE(tree.wants_frames());
  player->stop();
  EXPECT_FALSE(tree.wants_frames());

  player->play("idle");
  // The removed player is owned by `detached`, so the pointer stays valid, and it goes on playing
  // once it is added back.
  auto detached = rig->remove_child(player);
  EXPECT_FALSE(tree.wants_frames());  // outside the tree
  rig->add_child_node(std::move(detached));
  EXPECT_TRUE(tree.wants_frames());
  player->queue_free();
  // The queued free is carried out during this step, so from here on the tree alone may be asked,
  // not `player`.
  tree.step(0.1);
  EXPECT_FALSE(tree.wants_frames());
}

// An ambient loop with a step shows whole-step poses while its position runs on; a reaction
// (not ambient) and a crossfade show every frame's pose.
TEST_F(AnimationPlayerTest, AnAmbientStepShowsWholeStepPosesOnlyWhileAmbientAndNotBlending) {
  player->add_animation("idle", slide(0, 100, 1.0, true));
  player->add_animation("other", slide(200, 300, 1.0, true));
  player->set_ambient_step(0.25);
  player->play("idle");

  // The rows build on each other: each step starts where the last one ended, so the positions are
  // 0.1, 0.2, 0.25, 0.45, 0.1 after the wrap, and 0.1 again. A row moved or left out changes the
  // results of those after it.
  struct Case {
    bool ambient;
    double step_by, x;
  } cases[] = {
      {false, 0.1, 10.0},   // not ambient: every frame's pose
      {true, 0.1, 0.0},     // 0.2 shows the step begun at 0
      {true, 0.05, 25.0},   // 0.25 exactly: the next step
      {true, 0.2, 25.0},    // 0.45 still within it
      {true, 0.65, 0.0},    // 1.1 wraps to 0.1: the loop's first step
      {false, 0.0, 10.0},   // a reaction again: at once the smooth pose
  };
  for (const Case& c : cases) {
    player->set_ambient(c.ambient);
    tree.step(c.step_by);
    // Adds the position to a failure message, which tells which row failed.
    SCOPED_TRACE(player->current_position());
    EXPECT_NEAR(body->position().x, c.x, 1e-9);
  }

  player->set_ambient(true);
  player->play("other", 1.0);
  tree.step(0.1);  // idle at 0.2 with weight 0.9, other at 0.1: no steps in a crossfade
  EXPECT_NEAR(body->position().x, 0.9 * 20.0 + 0.1 * 210.0, 1e-9);
}

TEST_F(AnimationPlayerTest, KeysEditedOrAnimationsReplacedAtRunTimeShow) {
  Animation& idle = player->add_animation("idle", slide(0, 100, 1.0, true));
  player->play("idle");
  tree.step(0.5);
  EXPECT_NEAR(body->position().x, 50.0, 1e-9);
  // Track 0, key 1 is the slide's end. The reference from add_animation() leads to the stored
  // animation, so the edit shows while it plays.
  idle.set_key_value(0, 1, Vec2(300, 0));
  tree.step(0.25);  // 0.75 of the way from 0 to 300
  EXPECT_NEAR(body->position().x, 225.0, 1e-9);

  // A livelier copy put in place of the original takes over on the next play.
  ASSERT_NE(player->animation("idle"), nullptr);
  // A copy by value: the key added to it does not touch the animation that is playing.
  Animation livelier = *player->animation("idle");
  livelier.insert_key(0, 0.5, Vec2(1000, 0));
  player->add_animation("idle_classic", *player->animation("idle"));
  // Replaces "idle" while it plays. The running copy goes on from 0.75 to 1.5, which wraps to 0.5,
  // halfway to 300.
  player->add_animation("idle", livelier);
  tree.step(0.75);  // still the old copy, at 0.5
  EXPECT_NEAR(body->position().x, 150.0, 1e-9);
  // Playing the same name normally continues, but a replaced animation starts from 0: x reaches
  // 1000 at 0.5, whereas continuing from 0.5 would have ended at 1.0.
  player->play("idle");
  tree.step(0.5);
  EXPECT_NEAR(body->position().x, 1000.0, 1e-9);
  // The kept copy still has its two keys, without the one added to the livelier version.
  EXPECT_EQ(player->animation("idle_classic")->key_count(0), 2);
  EXPECT_EQ(player->animation_names(), (std::vector<std::string>{"idle", "idle_classic"}));

  player->remove_animation("idle");
  EXPECT_FALSE(player->has_animation("idle"));
  EXPECT_FALSE(player->is_playing());
  // Removing the playing animation stopped it, so this step must run without reaching for the
  // removed tracks.
  tree.step(0.25);  // nothing left to write
}

TEST_F(AnimationPlayerTest, ApplyPoseResetsPartsWithoutPlaying) {
  Animation& blink = player->add_animation("blink", Animation(0.2));
  int s = blink.add_track(TrackProperty::Scale, "Root/Body/Eye");
  blink.insert_key(s, 0.0, Vec2(1, 1));
  blink.insert_key(s, 0.1, Vec2(1, 0.1));
  blink.insert_key(s, 0.2, Vec2(1, 1));
  player->play("blink");
  tree.step(0.1);
  EXPECT_EQ(eye->scale(), Vec2(1, 0.1));
  // Stopped in mid-blink with the eye squashed to 0.1; apply_pose() then writes the pose at time 0
  // without starting playback.
  player->stop();
  EXPECT_TRUE(player->apply_pose("blink", 0.0));
  EXPECT_EQ(eye->scale(), Vec2(1, 1));
  EXPECT_FALSE(player->is_playing());
  EXPECT_FALSE(player->apply_pose("wink", 0.0));
}

TEST_F(AnimationPlayerTest, CustomPropertiesAndAnExplicitRoot) {
  struct Frames : Node {
    using Node::Node;
    int frame = 0;
  };
  auto* holder = tree.root()->make_child<Node>("Holder");
  auto* frames = holder->make_child<Frames>("Frames");
  // The getter and setter cast without a check, so the track's path has to lead to a Frames node,
  // and its keys must be ints, since std::get<int> throws on another type.
  auto access = std::make_shared<CustomProperty>(CustomProperty{
      "frame", [](Node& n) -> TrackValue { return static_cast<Frames&>(n).frame; },
      [](Node& n, const TrackValue& v) { static_cast<Frames&>(n).frame = std::get<int>(v); }});
  Animation& flip = player->add_animation("flip", Animation(1.0));
  int t = flip.add_custom_track(access, "Frames", UpdateMode::Discrete);
  flip.insert_key(t, 0.0, 1);
  flip.insert_key(t, 0.5, 2);
  int wrong = flip.add_track(TrackProperty::Position, "Frames");  // not a canvas item: skipped
  flip.insert_key(wrong, 0.0, Vec2(1, 1));

  // Paths now start at Holder, which is why the tracks say "Frames" and not a path under Rig.
  player->set_root(holder);
  EXPECT_EQ(player->root_node(), holder);
  player->play("flip");
  tree.step(0.25);
  EXPECT_EQ(frames->frame, 1);
  // A Discrete track holds each key until the next: 1 at position 0.25, 2 at 0.75, with nothing in
  // between.
  tree.step(0.5);
  EXPECT_EQ(frames->frame, 2);
}

TEST_F(AnimationPlayerTest, APartFreedWhilePlayingIsSkipped) {
  Animation& anim = player->add_animation("idle", slide(0, 100, 1.0, true));
  int t = anim.add_track(TrackProperty::Rotation, "Root/Z");
  anim.insert_key(t, 0.0, 0.0);
  anim.insert_key(t, 1.0, 1.0);
  player->play("idle");
  tree.step(0.25);
  // The node is freed while a track still points to it. The two steps that follow cover the one in
  // which it goes and one after it is gone, and Body must keep moving to 75.
  z->queue_free();
  tree.step(0.25);
  tree.step(0.25);
  EXPECT_NEAR(body->position().x, 75.0, 1e-9);
}

}  // namespace
}  // namespace engine
