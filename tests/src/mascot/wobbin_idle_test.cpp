#include "src/mascot/wobbin_idle.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/animation_player.h"
#include "engine/core/scene_tree.h"
#include "src/mascot/wobbin.h"

namespace wobbin {
namespace {

using engine::InputEvent;
using engine::Vec2;
using Fidget = WobbinIdle::Fidget;

class IdleRig : public ::testing::Test {
 protected:
  void SetUp() override {
    w = tree.root()->make_child<Wobbin>("Wobbin");
    w->set_position({400, 600});
    tree.advance(0.02);
  }
  void menu_settings() {
    w->idle().auto_sleep_after = 10.0;
    w->idle().look_at_pointer = true;
  }
  void press(Vec2 at = {50, 50}) {
    tree.push_input(InputEvent::pointer_button(at, true));
    tree.push_input(InputEvent::pointer_button(at, false));
    tree.advance(1.0 / 60.0);
  }
  engine::SceneTree tree;
  Wobbin* w = nullptr;
};

TEST(FidgetPick, NeverTheKindJustPlayedWhateverTheRoll) {
  for (const auto& last : WobbinIdle::_FIDGETS) {
    for (double roll : {0.0, 0.25, 0.5, 0.999999, 1.0}) {
      EXPECT_NE(WobbinIdle::pick_fidget(last.kind, roll), last.kind) << last.name << " roll " << roll;
    }
  }
  // The first pick may be any kind, in table order by weight.
  EXPECT_EQ(WobbinIdle::pick_fidget(Fidget::none, 0.0), Fidget::glance);
  EXPECT_EQ(WobbinIdle::pick_fidget(Fidget::none, 1.0), Fidget::look_up);
}

TEST_F(IdleRig, DefaultsNeverSleepLookOrTakeInput) {
  tree.push_input(InputEvent::pointer_motion({700, 600}, {}, false));
  tree.advance(30.0);
  EXPECT_FALSE(w->is_sleeping());
  EXPECT_EQ(w->idle().eye_target(), Vec2{});
  w->go_to_sleep();
  press();
  EXPECT_TRUE(w->is_sleeping()) << "a press must not wake him without sleeping switched on";
}

TEST_F(IdleRig, AsleepTenSecondsAfterTheLastEmotionPointerMotionNotDelayingIt) {
  menu_settings();
  w->play_emotion("idle");
  tree.advance(5.0);
  tree.push_input(InputEvent::pointer_motion({700, 600}, {}, false));
  tree.advance(4.9);
  EXPECT_FALSE(w->is_sleeping());
  tree.advance(0.2);
  EXPECT_TRUE(w->is_sleeping());
  EXPECT_EQ(w->current_emotion(), "sleepy");
}

TEST_F(IdleRig, APressWakesWithSurprisedAndIsJustWokenFor300Ms) {
  menu_settings();
  w->go_to_sleep();
  press();
  EXPECT_FALSE(w->is_sleeping());
  EXPECT_EQ(w->current_emotion(), "surprised");
  EXPECT_TRUE(w->was_just_woken());
  tree.advance(0.31);
  EXPECT_FALSE(w->was_just_woken());
}

TEST_F(IdleRig, EyesTurnTowardsThePointOnScreen) {
  menu_settings();
  auto* face = w->part("Root/Body/Face");
  ASSERT_NE(face, nullptr);
  const Vec2 origin = face->screen_transform().origin();
  struct Case {
    Vec2 d;
    bool flip;
    Vec2 want;
  } cases[] = {{{80, 0}, false, {5, 0}}, {{0, -400}, false, {0, -6}}, {{3, 0}, false, {0, 0}}, {{80, 0}, true, {5, 0}}};
  for (const Case& c : cases) {
    w->set_flip_h(c.flip);
    w->idle().look_towards_screen(origin + c.d, 1.0);
    Vec2 t = w->idle().eye_target();
    // Mirrored, the eyes' offset is mirrored too: on screen they still turn to the point.
    if (c.flip) t.x = -t.x;
    EXPECT_NEAR(t.x, c.want.x, 1e-9);
    EXPECT_NEAR(t.y, c.want.y, 1e-9);
  }
}

TEST_F(IdleRig, EyesGlideBackAfterTheHoldAndAtOnceOnClosedEyes) {
  menu_settings();
  tree.push_input(InputEvent::pointer_motion({2000, 600}, {}, false));
  tree.advance(1.0);
  EXPECT_GT(w->idle().eye_offset().x, 5.0);
  tree.advance(0.3);
  EXPECT_EQ(w->idle().eye_target(), Vec2{});
  const double after = w->idle().eye_offset().x;
  EXPECT_GT(after, 0.0) << "they glide, they do not jump";
  tree.push_input(InputEvent::pointer_motion({2000, 600}, {}, false));
  tree.advance(1.0);
  w->play_emotion("laugh");
  const double before = w->idle().eye_offset().x;
  tree.advance(0.1);
  EXPECT_LT(w->idle().eye_offset().x, before);
}

TEST_F(IdleRig, NoBlinkWithEyesClosed) {
  auto* blink = w->blink_player();
  ASSERT_NE(blink, nullptr);
  for (const char* e : {"laugh", "love", "sleepy"}) {
    w->play_emotion(e, 0.0);
    tree.advance(0.05);
    w->blink();
    EXPECT_FALSE(blink->is_playing()) << e;
  }
}

TEST_F(IdleRig, SleepDetailsSwitchIn024sAndAWakeInsideThemSwitchesBackAtOnce) {
  menu_settings();
  w->go_to_sleep();
  EXPECT_TRUE(w->idle().sleep_details_off());
  tree.advance(0.2);
  EXPECT_TRUE(w->idle().sleep_details_off());
  tree.advance(0.06);
  EXPECT_FALSE(w->idle().sleep_details_off());

  w->play_emotion("idle");
  w->go_to_sleep();
  tree.advance(0.1);
  w->wake_up();
  EXPECT_FALSE(w->idle().sleep_details_off());
  tree.advance(0.3);
  EXPECT_FALSE(w->idle().sleep_details_off());
  EXPECT_EQ(w->current_emotion(), "surprised");
}

TEST_F(IdleRig, TheSleepDetailWaitDiesWithHim) {
  menu_settings();
  w->go_to_sleep();
  w->queue_free();
  tree.advance(0.5);  // must not touch the freed character
  SUCCEED();
}

TEST_F(IdleRig, FidgetCountdownPausesInAReaction) {
  w->play_emotion("idle");
  tree.advance(0.5);
  w->play_sequence({{"happy", 0.2, 3.0}});
  const double left = w->idle().fidget_left();
  tree.advance(2.0);
  EXPECT_DOUBLE_EQ(w->idle().fidget_left(), left);
}

}  // namespace
}  // namespace wobbin
