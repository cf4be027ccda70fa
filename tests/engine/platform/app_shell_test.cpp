#include "engine/platform/app_shell.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double SLEEP_LIMIT = 60.0;

// A close asked while the loop sleeps ends it at once, not when the sleep runs out. The loop
// may sleep a minute here, so a close that only took effect when the sleep ran out would
// miss the bound by far, while a busy or sanitised run still meets it. The two cases share
// a process, so the second shell also shows that the first one's close is gone.
TEST(AppShellTest, CloseWhileAsleepEndsTheLoopAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"SIGTERM", [] { kill(getpid(), SIGTERM); }},
      {"window close",
       [] {
         SDL_Event e{};
         e.type = SDL_QUIT;
         SDL_PushEvent(&e);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppShell shell;
    ASSERT_TRUE(shell.init(AppConfig{}));
    shell.set_max_idle_wait(SLEEP_LIMIT);
    auto renderer = Renderer::create_headless(540, 960);
    SceneTree tree(SceneTree::ClockKind::Real);
    std::atomic<Clock::rep> sent{0};
    std::thread closer;
    // By then the one picture is up and the loop is asleep, its next wait a long one.
    tree.create_timer(0.2)->timeout.connect([&] {
      closer = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        sent.store(Clock::now().time_since_epoch().count());
        c.close();
      });
    });
    const auto started = Clock::now();
    shell.run(tree, *renderer);
    const auto ended = Clock::now();
    ASSERT_TRUE(closer.joinable()) << "the loop ended before the close";
    closer.join();
    EXPECT_LT(ended - Clock::time_point(Clock::duration(sent.load())), std::chrono::seconds(10));
    EXPECT_LT(ended - started, std::chrono::seconds(20));
  }
}

}  // namespace
}  // namespace engine
