#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/anim/tween.h"
#include "engine/core/main_loop_wake.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/timer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"

namespace engine {
namespace {

// The loop on the manual clock: every wait moves the clock by what was asked.
class FramePacerTest : public ::testing::Test {
 protected:
  FramePacerTest() {
    auto* screen = tree.root()->make_child<Control>("Menu");
    screen->set_size({540, 960});
    screen->make_child<ColorRect>("Background", Color(0.2, 0.1, 0.4, 1.0))->set_size({540, 960});
    title = screen->make_child<Label>("Title", "Wobbin");
    screen->make_child<Button>("Play");
    Image image = Image::create(16, 16);
    image.fill(Color(1, 0, 0, 1));
    sprite = screen->make_child<Sprite>("Icon", Texture::from_image(std::move(image)));
  }

  // Turns until the clock has moved by `seconds`; the presents made meanwhile.
  uint64_t run_for(double seconds) {
    const uint64_t before = pacer.presents();
    const double end = tree.manual_clock()->now() + seconds;
    while (tree.manual_clock()->now() < end - 1e-9) pacer.run_once();
    return pacer.presents() - before;
  }

  SceneTree tree;
  std::unique_ptr<Renderer> renderer = Renderer::create_headless(540, 960);
  std::vector<std::pair<double, bool>> waits;
  FramePacer pacer{tree, *renderer, *tree.manual_clock(), [this](double s, bool idle) {
                     waits.emplace_back(s, idle);
                     tree.manual_clock()->advance(s);
                   }};
  Label* title = nullptr;
  Sprite* sprite = nullptr;
};

TEST_F(FramePacerTest, IdleMenuPresentsOnceAndThenSleeps) {
  EXPECT_EQ(run_for(5.0), 1u);
  // After the first frame and the one that found it unchanged, only idle waits remain.
  ASSERT_GT(waits.size(), 2u);
  for (size_t i = 2; i < waits.size(); ++i) EXPECT_TRUE(waits[i].second) << "wait " << i;
  // Asleep, the loop turns a few times a second, not sixty.
  EXPECT_LT(pacer.frames(), 5.0 * 5 + 3);
}

TEST_F(FramePacerTest, RunningTweenPresentsEveryFrameUntilItEnds) {
  run_for(0.5);
  auto tween = sprite->create_tween();
  Sprite* s = sprite;
  tween->tween_property(s, [s] { return s->position(); }, [s](const Vec2& v) { s->set_position(v); }, Vec2{300, 300},
                        1.0);
  const uint64_t frames_before = pacer.frames();
  const uint64_t presents = run_for(1.0);
  const uint64_t frames = pacer.frames() - frames_before;
  EXPECT_GE(frames, 59u);
  EXPECT_GE(presents, frames - 1);  // the one frame before the tween starts may match
  for (size_t i = waits.size() - frames + 1; i < waits.size(); ++i) EXPECT_FALSE(waits[i].second);
  EXPECT_NEAR(sprite->position().x, 300.0, 1e-9);
  run_for(0.2);
  EXPECT_EQ(run_for(3.0), 0u);
  EXPECT_TRUE(pacer.last_wait_idle());
}

TEST_F(FramePacerTest, ChangedLabelPresentsTheNextFrame) {
  run_for(1.0);
  title->set_text("Wobbin!");
  const uint64_t before = pacer.presents();
  pacer.run_once();
  EXPECT_EQ(pacer.presents(), before + 1);
  EXPECT_TRUE(pacer.last_presented());
  EXPECT_EQ(run_for(2.0), 0u);
}

TEST_F(FramePacerTest, TaskWaitingOnAnIdleScreenResumesOnTime) {
  run_for(0.5);
  double resumed_at = -1.0;
  const double started = tree.time();
  start_task(tree.root(), [](SceneTree* t, double* at) -> Task<void> {
    co_await wait_seconds(2.0);
    *at = t->time();
  }(&tree, &resumed_at));
  const uint64_t presents = run_for(2.5);
  EXPECT_EQ(presents, 0u);
  ASSERT_GE(resumed_at, 0.0);
  EXPECT_NEAR(resumed_at - started, 2.0, 1e-6);
}

TEST_F(FramePacerTest, TimersFireOnTimeAcrossLongSleeps) {
  run_for(0.5);
  auto* timer = tree.root()->make_child<Timer>("Timer", 1.7, true);
  double fired_at = -1.0;
  timer->timeout.connect(timer, [&] { fired_at = tree.time(); });
  pacer.set_max_idle_wait(10.0);  // one long sleep, not a few short ones
  double started = -1.0;
  tree.call_deferred([&] {  // started inside a frame, as the game does
    timer->start();
    started = tree.time();
  });
  run_for(3.0);
  EXPECT_NEAR(fired_at - started, 1.7, 1e-6);
  // The frame after a sleep longer than a frame step catches the tree clock up.
  const double woke_at = tree.manual_clock()->now();
  pacer.run_once();
  EXPECT_NEAR(tree.time(), woke_at, 1e-6);
}

TEST_F(FramePacerTest, KeepAwakeHoldsTheDisplayRateWithoutPresenting) {
  run_for(0.5);
  KeepAwake hold = tree.keep_awake();
  EXPECT_TRUE(tree.wants_frames());
  const uint64_t before = pacer.frames();
  EXPECT_EQ(run_for(1.0), 0u);  // a music fade draws nothing
  EXPECT_GE(pacer.frames() - before, 59u);
  EXPECT_FALSE(pacer.last_wait_idle());
  hold.release();
  EXPECT_FALSE(tree.wants_frames());
  run_for(0.1);
  EXPECT_TRUE(pacer.last_wait_idle());
}

// Ambient motion alone runs at the ambient rate; anything else that wants frames brings the
// display rate back at once, and the ambient rate returns when it ends.
TEST_F(FramePacerTest, AmbientHoldPacesAtTheLowerRateUntilSomethingElseWantsFrames) {
  run_for(0.5);
  KeepAwake ambient = tree.keep_awake_ambient();
  EXPECT_TRUE(tree.wants_frames());
  EXPECT_FALSE(tree.wants_full_rate());
  auto frames_in = [this](double seconds) {
    const uint64_t before = pacer.frames();
    run_for(seconds);
    return pacer.frames() - before;
  };
  EXPECT_NEAR(static_cast<double>(frames_in(1.0)), 30.0, 1.0);
  EXPECT_TRUE(pacer.last_turn_ambient());
  EXPECT_FALSE(pacer.last_wait_idle());

  struct Case {
    const char* name;
    std::function<std::function<void()>()> start;  // returns how to end it
  };
  const Case cases[] = {
      {"display-rate hold",
       [this] {
         auto hold = std::make_shared<KeepAwake>(tree.keep_awake());
         return [hold] { hold->release(); };
       }},
      {"tween",
       [this] {
         Sprite* s = sprite;
         auto tween = sprite->create_tween();
         tween->tween_property(s, [s] { return s->position(); }, [s](const Vec2& v) { s->set_position(v); },
                               s->position() + Vec2{100, 0}, 5.0);
         return [tween] { tween->kill(); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto end = c.start();
    EXPECT_GE(frames_in(1.0), 59u);
    EXPECT_FALSE(pacer.last_turn_ambient());
    end();
    run_for(0.1);
    EXPECT_NEAR(static_cast<double>(frames_in(1.0)), 30.0, 1.0);
  }

  ambient.release();
  run_for(0.1);
  EXPECT_TRUE(pacer.last_wait_idle());
  EXPECT_FALSE(pacer.last_turn_ambient());
}

TEST_F(FramePacerTest, AmbientWaitEndsForADeadline) {
  run_for(0.5);
  KeepAwake ambient = tree.keep_awake_ambient();
  run_for(0.2);
  double fired_at = -1.0;
  const double started = tree.manual_clock()->now();
  tree.create_timer(0.01)->timeout.connect([&] { fired_at = tree.manual_clock()->now(); });
  run_for(0.1);
  EXPECT_NEAR(fired_at - started, 0.01, 1.0 / 60.0);
}

// A countdown kept in a node's process names its end: the sleeping loop wakes for it.
TEST_F(FramePacerTest, FrameRequestWakesASleepingLoopOnTime) {
  struct Countdown : Node {
    double left = 1.7;
    double started = -1.0;
    double fired_at = -1.0;
    void process(double delta) override {
      if (left <= 0.0) return;
      if (started < 0.0) {
        started = tree()->time();  // counts from its first frame
      } else {
        left -= delta;
      }
      if (left <= 1e-9) {
        fired_at = tree()->time();
        return;
      }
      tree()->request_frame_at(tree()->time() + left);
    }
  };
  run_for(0.5);
  pacer.set_max_idle_wait(30.0);
  auto* countdown = tree.root()->make_child<Countdown>();
  const uint64_t before = pacer.frames();
  run_for(3.0);
  EXPECT_NEAR(countdown->fired_at - countdown->started, 1.7, 1e-6);
  EXPECT_LT(pacer.frames() - before, 8u);  // asleep between, not counting frames
}

TEST_F(FramePacerTest, SkippedFrameOnVsyncStillWaitsOutTheInterval) {
  pacer.set_paced_by_vsync(true);
  run_for(0.5);
  KeepAwake hold = tree.keep_awake();
  waits.clear();
  pacer.run_once();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_NEAR(waits[0].first, 1.0 / 60.0, 1e-9);
  EXPECT_FALSE(waits[0].second);
}

TEST_F(FramePacerTest, RedrawRequestPresentsAnUnchangedPicture) {
  run_for(1.0);
  pacer.request_redraw();
  const uint64_t before = pacer.presents();
  pacer.run_once();
  EXPECT_EQ(pacer.presents(), before + 1);
}

// The window may have lost what it showed (exposed, restored): nothing of the last frame is
// taken as on screen.
TEST_F(FramePacerTest, ARedrawRequestCountsTheWholeWindowAsChangedAndAnEditOnlyItsPart) {
  const int64_t area = int64_t{540} * 960;
  run_for(1.0);
  title->set_text("Wobbin!");
  pacer.run_once();
  EXPECT_GT(renderer->last_frame().changed_pixels, 0);
  EXPECT_LT(renderer->last_frame().changed_pixels, area / 4);
  pacer.request_redraw();
  pacer.run_once();
  EXPECT_EQ(renderer->last_frame().changed_pixels, area);
}

TEST_F(FramePacerTest, WithoutTheSkipEveryFramePresents) {
  pacer.set_skip_unchanged(false);
  EXPECT_GE(run_for(1.0), 59u);
}

TEST_F(FramePacerTest, NewTextureOnASpritePresents) {
  run_for(0.5);
  Image image = Image::create(16, 16);
  image.fill(Color(0, 1, 0, 1));
  sprite->set_texture(Texture::from_image(std::move(image)));
  EXPECT_EQ(run_for(0.1), 1u);
}

// A worker's wake ends the host's idle wait at once.
TEST(MainLoopWakeTest, WakeFromAnotherThreadEndsAWait) {
  static std::mutex mutex;
  static std::condition_variable cv;
  static bool woken = false;
  set_main_loop_waker([] {
    std::lock_guard lock(mutex);
    woken = true;
    cv.notify_all();
  });
  SceneTree tree;
  auto renderer = Renderer::create_headless(100, 100);
  std::chrono::steady_clock::duration waited{};
  FramePacer pacer(tree, *renderer, *tree.manual_clock(), [&](double seconds, bool idle) {
    if (!idle) return tree.manual_clock()->advance(seconds);
    auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex);
    cv.wait_for(lock, std::chrono::duration<double>(seconds), [] { return woken; });
    woken = false;
    waited = std::chrono::steady_clock::now() - start;
  });
  pacer.set_max_idle_wait(30.0);
  // A timer far away, so the loop would sleep 30 s if nothing woke it.
  tree.create_timer(60.0);
  pacer.run_once();  // the first picture, then a pacing wait
  std::thread worker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wake_main_loop();
  });
  pacer.run_once();  // unchanged: an idle wait, which the worker ends
  worker.join();
  set_main_loop_waker(nullptr);
  EXPECT_TRUE(pacer.last_wait_idle());
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
}  // namespace engine
