/*
 * Builds small animations in memory and checks what they give back when sampled at a time,
 * alongside the blending of two values and the editing, copying and lookup of tracks. Tests add a
 * track, put timed keys on it by the index they got back, then sample that index. The
 * interpolation, the update mode, the loop flag and the kind of value together decide how the gap
 * between two keys is filled. Samples hold one of several types, so a test must ask for the type
 * its keys were given.
 */
#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace engine {
namespace {

double num(const TrackValue& v) { return std::get<double>(v); }

// Keys 0 → 0, 1 → 10, 2 → 0 on a 3 s animation (the last second has no key).
Animation three_keys(bool loop, Interpolation interpolation, UpdateMode update = UpdateMode::Continuous) {
  // The new animation has no tracks, so this one gets index 0, which callers pass to sample()
  // without being handed it.
  Animation anim(3.0, loop);
  int t = anim.add_track(TrackProperty::Rotation, "Root", update, interpolation);
  anim.insert_key(t, 0.0, 0.0);
  anim.insert_key(t, 1.0, 10.0);
  anim.insert_key(t, 2.0, 0.0);
  return anim;
}

TEST(AnimationTest, SamplesBetweenAroundAndAcrossTheEnd) {
  struct Case {
    const char* name;
    bool loop;
    Interpolation interpolation;
    UpdateMode update;
    std::vector<std::pair<double, double>> samples;  // time, value
  };
  // The linear numbers follow from the keys: 0.25 s is a quarter of the way from 0 to 10, giving
  // 2.5, and 1.5 s is halfway back down, giving 5. At -1 and 2.5 s there is no key on one side, so
  // the nearest key's value holds.
  const Case cases[] = {
      {"linear holds outside its keys",
       false,
       Interpolation::Linear,
       UpdateMode::Continuous,
       {{-1.0, 0.0}, {0.25, 2.5}, {1.0, 10.0}, {1.5, 5.0}, {2.5, 0.0}}},
      {"a loop wraps from the last key to the first across the end",
       true,
       Interpolation::Linear,
       UpdateMode::Continuous,
       {{0.5, 5.0}, {2.5, 0.0}}},
      {"discrete holds each key until the next",
       false,
       Interpolation::Linear,
       UpdateMode::Discrete,
       {{0.0, 0.0}, {0.99, 0.0}, {1.0, 10.0}, {1.99, 10.0}, {2.5, 0.0}}},
      {"nearest jumps like discrete",
       false,
       Interpolation::Nearest,
       UpdateMode::Continuous,
       {{0.5, 0.0}, {1.5, 10.0}}},
      {"cubic meets its keys", false, Interpolation::Cubic, UpdateMode::Continuous, {{0.0, 0.0}, {1.0, 10.0}, {2.0, 0.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animation anim = three_keys(c.loop, c.interpolation, c.update);
    for (auto [time, value] : c.samples) EXPECT_NEAR(num(anim.sample(0, time)), value, 1e-9) << "at " << time;
  }
}

TEST(AnimationTest, LoopWrapMixesLastAndFirstKeyInTheGap) {
  Animation anim(4.0, true);
  int t = anim.add_track(TrackProperty::Rotation, "Root");
  anim.insert_key(t, 1.0, 0.0);
  anim.insert_key(t, 3.0, 8.0);
  // From 3 (8) to 5 (= 1 next lap, 0): halfway at 4 = 0 of this lap.
  EXPECT_NEAR(num(anim.sample(t, 0.0)), 4.0, 1e-9);
  // The gap from the key at 3 round to the key at 1 lasts 2 s. At 3.5 a quarter of it has passed,
  // so 8 falls to 6; 0.5 counts as 4.5, three quarters through, which leaves 2.
  EXPECT_NEAR(num(anim.sample(t, 3.5)), 6.0, 1e-9);
  EXPECT_NEAR(num(anim.sample(t, 0.5)), 2.0, 1e-9);
}

TEST(AnimationTest, CubicIsSmootherThanLinearThroughAPeak) {
  Animation linear = three_keys(false, Interpolation::Linear);
  Animation cubic = three_keys(false, Interpolation::Cubic);
  // Near the peak a Catmull-Rom curve bulges above the straight line.
  EXPECT_GT(num(cubic.sample(0, 0.75)), num(linear.sample(0, 0.75)));
  // The keys on both sides of the peak are equal, so the curve's tangent there is flat and it
  // reaches 10 without rising above it.
  EXPECT_LE(num(cubic.sample(0, 0.75)), 10.0);
  // Symmetric keys give a symmetric curve.
  EXPECT_NEAR(num(cubic.sample(0, 0.5)), num(cubic.sample(0, 1.5)), 1e-9);
}

TEST(AnimationTest, ValueKindsBlendOrSwitch) {
  // Vectors and colours blend component by component with the same weight.
  EXPECT_EQ(std::get<Vec2>(blend_values(Vec2(0, 0), Vec2(2, 4), 0.5)), Vec2(1, 2));
  EXPECT_EQ(std::get<Color>(blend_values(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.5)), Color(0.5, 0.5, 0.5, 0.5));
  EXPECT_EQ(std::get<int>(blend_values(0, 3, 0.5)), 2);  // 1.5 rounds away from zero
  // A bool can't be mixed, so it switches at the halfway weight, and exactly 0.5 already takes the
  // second value.
  EXPECT_EQ(std::get<bool>(blend_values(false, true, 0.49)), false);
  EXPECT_EQ(std::get<bool>(blend_values(false, true, 0.5)), true);

  Animation anim(1.0);
  int vis = anim.add_track(TrackProperty::Visible, "Z");
  anim.insert_key(vis, 0.0, false);
  anim.insert_key(vis, 1.0, true);
  EXPECT_TRUE(anim.is_switch_track(vis));  // bools switch even on a continuous track
  // At 0.9 a plain blend would already have switched to true. A switch track holds its earlier key
  // until the next one is reached, so this stays false.
  EXPECT_FALSE(std::get<bool>(anim.sample(vis, 0.9)));
  int pos = anim.add_track(TrackProperty::Position, "Z");
  EXPECT_FALSE(anim.is_switch_track(pos));
  anim.set_track_update_mode(pos, UpdateMode::Discrete);
  EXPECT_TRUE(anim.is_switch_track(pos));
}

TEST(AnimationTest, KeysStayInTimeOrderAndCanBeEdited) {
  Animation anim(2.0);
  int t = anim.add_track(TrackProperty::Rotation, "Root");
  // insert_key returns the place where the key landed in time order. The key at 0.0 goes in front
  // and pushes the key at 1.0 from index 0 to 1, so an index kept from an earlier insert may go
  // stale.
  EXPECT_EQ(anim.insert_key(t, 1.0, 1.0), 0);
  EXPECT_EQ(anim.insert_key(t, 0.0, 0.0), 0);
  EXPECT_EQ(anim.insert_key(t, 2.0, 2.0), 2);
  EXPECT_EQ(anim.insert_key(t, 1.0 + 1e-9, 5.0), 1);  // same time: replaces
  ASSERT_EQ(anim.key_count(t), 3);
  EXPECT_EQ(anim.key_as<double>(t, 1), 5.0);
  anim.set_key_value(t, 1, 7.0);
  EXPECT_NEAR(num(anim.sample(t, 1.0)), 7.0, 1e-12);
  anim.remove_key(t, 0);
  EXPECT_DOUBLE_EQ(anim.key_time(t, 0), 1.0);
  anim.clear_keys(t);
  EXPECT_EQ(anim.key_count(t), 0);
  EXPECT_EQ(num(anim.sample(t, 1.0)), 0.0);  // an empty track reads as a default
}

TEST(AnimationTest, ACopyIsIndependentAndTracksAreFoundByPathAndProperty) {
  Animation original = three_keys(true, Interpolation::Linear);
  // The helper's rotation track is 0, so this becomes track 1 and the custom track comes after it.
  int scale = original.add_track(TrackProperty::Scale, "Root/Body/BodySquash");
  original.insert_key(scale, 0.0, Vec2(1, 1));
  auto frame = std::make_shared<CustomProperty>(CustomProperty{"frame", {}, {}});
  int custom = original.add_custom_track(frame, "Root");

  Animation copy = original;
  // Edits of a key, the enabled flag and the interpolation are each tried on the copy, since
  // sharing any of them would show up in the original.
  copy.set_key_value(0, 1, 99.0);
  copy.set_track_enabled(scale, false);
  copy.set_track_interpolation(0, Interpolation::Cubic);
  EXPECT_EQ(original.key_as<double>(0, 1), 10.0);
  EXPECT_TRUE(original.is_track_enabled(scale));
  EXPECT_EQ(original.track(0).interpolation, Interpolation::Linear);

  EXPECT_EQ(original.find_track("Root/Body/BodySquash", TrackProperty::Scale), scale);
  EXPECT_EQ(original.find_track("Root/Body/BodySquash", TrackProperty::Position), -1);
  EXPECT_EQ(original.find_track("Root", TrackProperty::Rotation), 0);
  // Custom tracks on one path share the same property kind, so the property's name is needed to
  // tell them apart.
  EXPECT_EQ(original.find_track("Root", TrackProperty::Custom, "frame"), custom);
  EXPECT_EQ(original.find_track("Root", TrackProperty::Custom, "other"), -1);
  original.remove_track(0);
  // Removing track 0 moves the later tracks down by one, so the scale track is now 0 and the old
  // value of scale no longer points at it.
  EXPECT_EQ(original.find_track("Root/Body/BodySquash", TrackProperty::Scale), 0);
}

}  // namespace
}  // namespace engine
