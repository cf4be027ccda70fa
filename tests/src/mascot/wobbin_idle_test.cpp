/*
 * Drives the mascot's idle life on a clock the tests move by hand: falling asleep and waking, eyes
 * that turn to a point, blinks, fidgets and wing flaps. The rig puts one character in a scene
 * tree; a test then sets switches on his idle part, pushes input or asks for a fidget, advances
 * the tree and reads his state or pose back. Blinks and fidgets also fall due by themselves, so
 * several tests switch them off to keep a measured pose undisturbed. The last test needs no rig
 * and compares the keys of the amplified idle animation with the authored ones.
 */
#include "src/mascot/wobbin_idle.h"

#include <cmath>
#include <memory>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"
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
  // Both are off by default, as the defaults test shows. Switching sleep on also lets a press wake
  // him.
  void menu_settings() {
    w->idle().auto_sleep_after = 10.0;
    w->idle().look_at_pointer = true;
  }
  void press(Vec2 at = {50, 50}) {
    tree.push_input(InputEvent::pointer_button(at, true));
    tree.push_input(InputEvent::pointer_button(at, false));
    tree.advance(1.0 / 60.0);
  }
  // Owns the character; w only points into it and must not be used once a test has freed him.
  engine::SceneTree tree;
  Wobbin* w = nullptr;
};

TEST(FidgetPick, NeverTheKindJustPlayedWhateverTheRoll) {
  for (const auto& last : WobbinIdle::_FIDGETS) {
    // The ends of the roll matter most: 0.0 must step over the first entry when that one was just
    // played, and 1.0 must not run past the table.
    for (double roll : {0.0, 0.25, 0.5, 0.999999, 1.0}) {
      EXPECT_NE(WobbinIdle::pick_fidget(last.kind, roll), last.kind) << last.name << " roll " << roll;
    }
  }
  // The first pick may be any kind, in table order by weight.
  EXPECT_EQ(WobbinIdle::pick_fidget(Fidget::none, 0.0), Fidget::glance);
  EXPECT_EQ(WobbinIdle::pick_fidget(Fidget::none, 1.0), Fidget::look_up);
}

TEST_F(IdleRig, DefaultsNeverSleepLookOrTakeInput) {
  // A glance or look-up fidget falling due in the 30 s would turn the eyes on its own.
  w->idle().fidgets_enabled = false;
  // Were looking at the pointer switched on, this motion would give the eyes a target.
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
  // Halfway through the wait. If motion restarted the count he would stay awake until 15 s;
  // instead he is awake at 5.0 + 4.9 = 9.9 s and asleep at 10.1 s.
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
  // The press already let one frame pass, so this check comes about 0.327 s after it, just beyond
  // the 0.3 s.
  tree.advance(0.31);
  EXPECT_FALSE(w->was_just_woken());
}

TEST_F(IdleRig, EyesTurnTowardsThePointOnScreen) {
  menu_settings();
  auto* face = w->part("Root/Body/Face");
  ASSERT_NE(face, nullptr);
  // Directions are measured from the face's origin on screen, so each case's point is given as an
  // offset from there.
  const Vec2 origin = face->screen_transform().origin();
  struct Case {
    Vec2 d;
    bool flip;
    Vec2 want;
  } cases[] = {{{80, 0}, false, {5, 0}}, {{0, -400}, false, {0, -6}}, {{3, 0}, false, {0, 0}}, {{80, 0}, true, {5, 0}}};
  // The turn does not grow in step with the distance: 3 px leaves the eyes straight, 80 px to the
  // side turns them by 5, and 400 px upwards by only 6.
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
  // Target and offset are two things: the target drops to zero when the hold ends, while the
  // offset, which is what shows, follows it gradually.
  EXPECT_EQ(w->idle().eye_target(), Vec2{});
  const double after = w->idle().eye_offset().x;
  EXPECT_GT(after, 0.0) << "they glide, they do not jump";
  tree.push_input(InputEvent::pointer_motion({2000, 600}, {}, false));
  tree.advance(1.0);
  // Laugh closes the eyes, as the blink test below relies on, so the offset must start to shrink
  // within the next 0.1 s.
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
    // Asked for directly, so the refusal is tested without waiting for the blink countdown.
    w->blink();
    EXPECT_FALSE(blink->is_playing()) << e;
  }
}

TEST_F(IdleRig, SleepDetailsSwitchIn024sAndAWakeInsideThemSwitchesBackAtOnce) {
  menu_settings();
  w->go_to_sleep();
  EXPECT_TRUE(w->idle().sleep_details_off());
  // The wait is 0.24 s: at 0.2 s the details are still off, at 0.2 + 0.06 = 0.26 s they are back.
  tree.advance(0.2);
  EXPECT_TRUE(w->idle().sleep_details_off());
  tree.advance(0.06);
  EXPECT_FALSE(w->idle().sleep_details_off());

  w->play_emotion("idle");
  w->go_to_sleep();
  tree.advance(0.1);
  w->wake_up();
  EXPECT_FALSE(w->idle().sleep_details_off());
  // Runs to 0.4 s after he fell asleep, past the end of the abandoned wait, which must no longer
  // change the details or the emotion.
  tree.advance(0.3);
  EXPECT_FALSE(w->idle().sleep_details_off());
  EXPECT_EQ(w->current_emotion(), "surprised");
}

TEST_F(IdleRig, TheSleepDetailWaitDiesWithHim) {
  menu_settings();
  w->go_to_sleep();
  w->queue_free();
  // Runs past the 0.24 s wait that was pending when he was freed. Nothing may be read through w
  // from here on, so getting to the end is the whole test.
  tree.advance(0.5);  // must not touch the freed character
  SUCCEED();
}

TEST_F(IdleRig, FidgetCountdownPausesInAReaction) {
  w->play_emotion("idle");
  tree.advance(0.5);
  w->play_sequence({{"happy", 0.2, 3.0}});
  // Read just after the reaction starts; 2 s into it the value must be exactly the same, so the
  // countdown stands still and is neither slowed nor restarted.
  const double left = w->idle().fidget_left();
  tree.advance(2.0);
  EXPECT_DOUBLE_EQ(w->idle().fidget_left(), left);
}

// Over many timed fidgets on him (glance and look_up included), no kind comes twice running.
TEST_F(IdleRig, NoFidgetKindTwiceInARowOnHim) {
  // A fixed seed makes the row of random kinds the same on each run.
  engine::rng().seed(17);
  w->idle().fidget_interval = {0.1, 0.2};
  w->idle().auto_blink = false;
  std::vector<Fidget> kinds;
  bool was_running = false;
  // Stops at 300 fidgets, or after 900 s of frames at the latest, so a character who never fidgets
  // fails the count below instead of hanging the test.
  for (int f = 0; f < 60 * 900 && kinds.size() < 300; ++f) {
    tree.advance(1.0 / 60);
    const bool running = w->idle().fidget_running();
    // Counts a fidget only on the frame where running turns true. The pause of at least 0.1 s,
    // about six frames, keeps two fidgets from being taken for one.
    if (running && !was_running) kinds.push_back(w->idle().last_fidget());
    was_running = running;
  }
  ASSERT_GE(kinds.size(), 200u);
  for (size_t i = 1; i < kinds.size(); ++i) {
    // The kind's number serves as the index into the table, so the enum and the table must keep
    // the same order.
    EXPECT_NE(kinds[i], kinds[i - 1]) << "fidget " << i << ": " << WobbinIdle::_FIDGETS[static_cast<size_t>(kinds[i])].name;
  }
  // As many different kinds as table entries: each of them has come up at least once.
  EXPECT_EQ(std::set<Fidget>(kinds.begin(), kinds.end()).size(), WobbinIdle::_FIDGETS.size());
}

// The two eye fidgets: a glance to one side (held 0.9 to 1.6 s), a look-up held 1.1 s.
TEST_F(IdleRig, GlanceAndLookUpTurnTheEyesForTheirHold) {
  // Stops only the fidgets that fall due by themselves; those asked for by name still run.
  w->idle().fidgets_enabled = false;
  struct Case {
    const char* kind;
    double min_hold, max_hold;
  } cases[] = {{"glance", 0.9, 1.6}, {"look_up", 1.1, 1.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    w->idle().fidget(c.kind);
    const Vec2 t = w->idle().eye_target();
    if (std::string_view(c.kind) == "glance") {
      // The side is random, so only the size of the turn is fixed.
      EXPECT_DOUBLE_EQ(std::abs(t.x), 10.0);
      EXPECT_LE(std::abs(t.y), 2.0);
    } else {
      EXPECT_EQ(t, (Vec2{0, -7}));
    }
    // Checks just inside the shortest hold and just past the longest: for the glance at 0.85 s and
    // 1.65 s, for the look-up at 1.05 s and 1.15 s.
    tree.advance(c.min_hold - 0.05);
    EXPECT_EQ(w->idle().eye_target(), t);
    tree.advance(c.max_hold - c.min_hold + 0.1);
    EXPECT_EQ(w->idle().eye_target(), Vec2{});
    tree.advance(2.0);
  }
}

// The body fidgets at strength 1.5, each against its keys: the tail's swings, the lean and
// its random stay, the two blinks, the stretch and its overshooting return, the hop's squash,
// rise, landing voice and settle. Each ends, back at rest, after its length.
TEST_F(IdleRig, TheBodyFidgetsMoveByTheirKeysAndEndOnTime) {
  w->idle().fidgets_enabled = false;
  w->idle().auto_blink = false;
  w->idle().fidget_strength = 1.5;
  // Repeats the strength set above. It scales the size of a movement but not its times: the first
  // tail swing is 0.32 * 1.5 = 0.48, still at 0.16 s.
  const double k = 1.5;
  engine::CanvasItem* skeleton = w->skeleton();
  engine::CanvasItem* tail = w->part("Root/Tail/TailFlick");
  ASSERT_NE(skeleton, nullptr);
  ASSERT_NE(tail, nullptr);
  // The keys are checked against this rest pose, so it has to be read before the first fidget
  // moves him.
  const Vec2 rest_pos = skeleton->position(), rest_scale = skeleton->scale();
  const double rest_rot = skeleton->rotation();
  enum What { tail_turn, lean, scale_x, scale_y, rise, blink_at };
  struct Key {
    double t;
    What what;
    double value;  // for blink_at, the blink's position; -1 when it is not playing
  };
  struct Case {
    const char* kind;
    // Must be in order of time, since the clock below only runs forward; two keys may share a
    // time, as the stretch's two scales at 0.45 s do.
    std::vector<Key> keys;
    double min_length, max_length;
  } cases[] = {
      {"tail_flick",
       {{0.16, tail_turn, 0.32 * k}, {0.34, tail_turn, -0.22 * k}, {0.50, tail_turn, 0.12 * k}, {0.72, tail_turn, 0.0}},
       0.72, 0.72},
      {"lean", {{0.5, lean, 0.05 * k}, {1.1, lean, 0.05 * k}}, 1.65, 2.25},
      {"double_blink", {{0.1, blink_at, 0.1}, {0.26, blink_at, -1}, {0.3, blink_at, 0.02}}, 0.58, 0.58},
      {"stretch",
       {{0.45, scale_x, 1 - 0.025 * k}, {0.45, scale_y, 1 + 0.045 * k}, {0.8, scale_y, 1 + 0.045 * k}, {1.3, scale_y, 1.0}},
       1.3, 1.3},
      {"hop",
       {{0.1, scale_x, 1 + 0.04 * k}, {0.1, scale_y, 1 - 0.05 * k}, {0.18, scale_y, 1.0}, {0.26, rise, 28 * k},
        {0.42, rise, 0.0}, {0.49, scale_y, 1 - 0.05 * k}, {0.61, scale_y, 1.0}},
       0.61, 0.61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int voice = w->voice_index();
    w->idle().fidget(c.kind);
    double now = 0.0, side = 0.0, low_y = 1e9, ended = -1.0;
    // Moves the clock to t in steps of at most 0.005 s, the last one cut to land on t; the 1e-9
    // keeps rounding from adding a tiny extra step. On the way it notes the lowest y scale and the
    // first moment without a running fidget.
    auto run_to = [&](double t) {
      while (now < t - 1e-9) {
        const double dt = std::min(0.005, t - now);
        tree.step(dt);
        now += dt;
        low_y = std::min(low_y, skeleton->scale().y);
        if (ended < 0 && !w->idle().fidget_running()) ended = now;
      }
    };
    for (const Key& key : c.keys) {
      // A hair past the key, so rounding cannot leave the clock just short of it.
      run_to(key.t + 1e-4);
      SCOPED_TRACE(key.t);
      switch (key.what) {
        case tail_turn: EXPECT_NEAR(tail->rotation(), key.value, 0.005); break;
        case lean:
          // He leans to a random side. The first key settles which, and the later ones must stay
          // on it.
          if (side == 0.0) side = skeleton->rotation() > rest_rot ? 1.0 : -1.0;
          EXPECT_NEAR(skeleton->rotation(), rest_rot + side * key.value, 0.001);
          break;
        case scale_x: EXPECT_NEAR(skeleton->scale().x, rest_scale.x * key.value, 0.001); break;
        case scale_y: EXPECT_NEAR(skeleton->scale().y, rest_scale.y * key.value, 0.001); break;
        // Y grows downwards, so height is rest minus current: at 0.26 s the hop is 28 * 1.5 = 42
        // above rest.
        case rise: EXPECT_NEAR(rest_pos.y - skeleton->position().y, key.value, 0.1); break;
        case blink_at: {
          auto* b = w->blink_player();
          // In the double blink the first has ended by 0.26 s, and at 0.3 s the second is 0.02 s
          // in, so it began at 0.28 s.
          if (key.value < 0) {
            EXPECT_FALSE(b->is_playing());
          } else {
            EXPECT_TRUE(b->is_playing());
            EXPECT_NEAR(b->current_position(), key.value, 0.006);
          }
          break;
        }
      }
    }
    run_to(c.max_length + 0.02);
    // The end is only noticed at the next step, up to 0.005 s late, which the 0.006 allows for.
    // Only the lean has two different bounds, 0.6 s apart, for its random stay.
    EXPECT_GE(ended, c.min_length - 0.006);
    EXPECT_LE(ended, c.max_length + 0.006);
    EXPECT_EQ(skeleton->position(), rest_pos);
    EXPECT_NEAR(skeleton->rotation(), rest_rot, 1e-9);
    EXPECT_NEAR(skeleton->scale().y, rest_scale.y, 1e-9);
    EXPECT_NEAR(tail->rotation(), 0.0, 1e-9);
    if (std::string_view(c.kind) == "stretch") {
      EXPECT_LT(low_y, rest_scale.y - 0.002) << "the return overshoots";
    }
    // Only the hop lands with a voice, 12 dB under his own.
    const bool spoke = w->voice_index() != voice;
    EXPECT_EQ(spoke, std::string_view(c.kind) == "hop");
    if (spoke) {
      // The index read before the hop names the player the hop then used, since the index moves on
      // with each voice.
      EXPECT_DOUBLE_EQ(w->voice_players()[static_cast<size_t>(voice)]->volume_db(), w->sfx_volume_db - 12.0);
    }
  }
}

TEST_F(IdleRig, AFlapSwingsBothWingPivotsAndSettles) {
  auto* l = w->part("Root/Body/Wing_L/WingFlap_L");
  auto* r = w->part("Root/Body/Wing_R/WingFlap_R");
  ASSERT_NE(l, nullptr);
  ASSERT_NE(r, nullptr);
  // The sprite must hang below the pivot, or turning the pivot would leave the wing still.
  EXPECT_NE(l->find_child("WingSprite_L", false), nullptr);
  EXPECT_NE(r->find_child("WingSprite_R", false), nullptr);
  w->idle().flap_wings(1);
  struct Step {
    double dt, left, right;
  } steps[] = {{0.09, -0.42, 0.42}, {0.11, 0.08, -0.08}, {0.18, 0.0, 0.0}};
  // The times add up: the pivots are checked at 0.09, 0.20 and 0.38 s, swinging out, a little past
  // the middle, then to rest, each side the mirror of the other.
  for (const Step& s : steps) {
    tree.advance(s.dt, 0.005);
    EXPECT_NEAR(l->rotation(), s.left, 0.02);
    EXPECT_NEAR(r->rotation(), s.right, 0.02);
  }
}

TEST_F(IdleRig, WingsFlapOnTheirOwnOnlyWhenSwitchedOnAndIdle) {
  w->idle().fidgets_enabled = false;
  auto* l = w->part("Root/Body/Wing_L/WingFlap_L");
  ASSERT_NE(l, nullptr);
  struct Case {
    bool on;
    const char* emotion;
    bool flaps;
  } cases[] = {{false, "idle", false}, {true, "happy", false}, {true, "idle", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emotion);
    w->idle().idle_wing_flaps = c.on;
    w->play_emotion(c.emotion, 0.0);
    double widest = 0.0;
    // 450 frames, or 7.5 s, long enough for a flap to fall due when the switch is on and he is
    // idle.
    for (int f = 0; f < 60 * 7 + 30; ++f) {
      tree.advance(1.0 / 60);
      widest = std::max(widest, std::abs(l->rotation()));
    }
    // A flap swings the pivot to about 0.42, so a widest turn above 0.3 means one took place.
    EXPECT_EQ(widest > 0.3, c.flaps) << widest;
  }
}

// The livelier idle is idle_classic with its swings amplified around their mean (a loop's
// closing key left out of the mean) and a root bob following the squash.
TEST(LivelierIdle, BuiltFromTheClassicIdle) {
  using engine::Animation;
  using engine::TrackProperty;
  engine::SceneTree tree;
  auto owned = std::make_unique<Wobbin>("Wobbin");
  // Set before he joins the tree, which is why he is built by hand here; make_child would add him
  // first.
  owned->idle().enhanced_idle = true;
  Wobbin* w = owned.get();
  tree.root()->add_child_node(std::move(owned));
  Wobbin* plain = tree.root()->make_child<Wobbin>("Plain");
  tree.advance(0.02);

  const Animation* classic = w->emotion_player()->animation("idle_classic");
  const Animation* idle = w->emotion_player()->animation("idle");
  const Animation* authored = plain->emotion_player()->animation("idle");
  ASSERT_NE(classic, nullptr);
  ASSERT_NE(idle, nullptr);
  ASSERT_NE(authored, nullptr);

  struct Case {
    const char* path;
    TrackProperty prop;
    // How far each swing is stretched around its mean. The smaller factors are shares of the
    // squash's 2.6: 0.9 gives 2.34, 0.8 gives 2.08 and 0.6 gives 1.56.
    double factor;
  } cases[] = {{"Root/Body/BodySquash", TrackProperty::Scale, 2.6}, {"Root/Body/Wing_L", TrackProperty::Rotation, 2.34},
               {"Root/Body/Wing_R", TrackProperty::Rotation, 2.34}, {"Root/Tail", TrackProperty::Rotation, 2.08},
               {"Root/Body/Wing_L", TrackProperty::Position, 1.56}, {"Root/Body/Wing_R", TrackProperty::Position, 1.56}};
  // Puts a rotation into x with y at 0, so one formula checks turns, scales and positions alike.
  auto as_vec = [](const engine::TrackValue& v) {
    return std::holds_alternative<double>(v) ? Vec2{std::get<double>(v), 0} : std::get<Vec2>(v);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int tc = classic->find_track(c.path, c.prop);
    const int ti = idle->find_track(c.path, c.prop);
    const int ta = authored->find_track(c.path, c.prop);
    ASSERT_GE(tc, 0);
    ASSERT_GE(ti, 0);
    ASSERT_GE(ta, 0);
    const int n = classic->key_count(tc);
    ASSERT_EQ(idle->key_count(ti), n);
    ASSERT_GE(n, 2);
    // The closing key repeats the first pose and would weigh it twice: for 1.0, 0.984, 1.0 the
    // mean is 0.992, not 0.9947. With only two keys both count.
    const int counted = n > 2 ? n - 1 : n;
    Vec2 m{};
    for (int k = 0; k < counted; ++k) m = m + as_vec(classic->key_value(tc, k));
    m = m * (1.0 / counted);
    for (int k = 0; k < n; ++k) {
      const Vec2 v = as_vec(classic->key_value(tc, k));
      EXPECT_EQ(v, as_vec(authored->key_value(ta, k))) << "idle_classic is the authored idle";
      const Vec2 want = m + (v - m) * c.factor;
      const Vec2 got = as_vec(idle->key_value(ti, k));
      EXPECT_NEAR(got.x, want.x, 1e-9) << k;
      EXPECT_NEAR(got.y, want.y, 1e-9) << k;
    }
  }
  // The authored squash at 1.2 s is (1.016, 0.984) over a mean of (1.008, 0.992).
  const int squash = idle->find_track("Root/Body/BodySquash", TrackProperty::Scale);
  // Worked by hand: 0.992 + (0.984 - 0.992) * 2.6 = 0.9712.
  EXPECT_NEAR(idle->key_as<Vec2>(squash, 1).y, 0.9712, 1e-9);

  // Bob: a root key at each squash key, lifting up to 9 px as he stretches, sinking as he squashes.
  const int root = idle->find_track("Root", TrackProperty::Position);
  ASSERT_GE(root, 0);
  const Vec2 base = classic->key_as<Vec2>(classic->find_track("Root", TrackProperty::Position), 0);
  ASSERT_EQ(idle->key_count(root), idle->key_count(squash));
  for (int k = 0; k < idle->key_count(squash); ++k) {
    EXPECT_DOUBLE_EQ(idle->key_time(root, k), idle->key_time(squash, k));
    // The squash's distance from 1 as a share of its full swing, 0.016 * 2.6 = 0.0416, held within
    // -1 and 1 so the bob stays within 9 px. A y scale of 0.9712 gives -0.0288 / 0.0416, about
    // -0.69, and so puts him some 6.2 px lower.
    const double lift = std::clamp((idle->key_as<Vec2>(squash, k).y - 1.0) / (0.016 * 2.6), -1.0, 1.0);
    EXPECT_NEAR(idle->key_as<Vec2>(root, k).x, base.x, 1e-9);
    EXPECT_NEAR(idle->key_as<Vec2>(root, k).y, base.y - 9.0 * lift, 1e-9);
  }
  EXPECT_NEAR(idle->key_as<Vec2>(root, 1).y, base.y + 9.0 * 0.0288 / 0.0416, 1e-9);
  EXPECT_EQ(idle->track(root).update, engine::UpdateMode::Continuous);
  for (int t = 0; t < idle->track_count(); ++t) {
    // Switch tracks are left out; the other continuous tracks must all be cubic.
    if (idle->track(t).update == engine::UpdateMode::Continuous && !idle->is_switch_track(t)) {
      EXPECT_EQ(idle->track(t).interpolation, engine::Interpolation::Cubic) << idle->track(t).path;
    }
  }
  // Left off, idle stays as authored.
  EXPECT_EQ(plain->emotion_player()->animation("idle_classic")->key_as<Vec2>(squash, 1).y, 0.984);
}

}  // namespace
}  // namespace wobbin
