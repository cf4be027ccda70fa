/*
 * Owns the SDL window and turns SDL events and process signals into notices and input for the
 * scene tree. init() must succeed before run(), which drains the events, checks for a signal and
 * then lets a frame pacer do one turn, until the tree asks to quit. The pacer sleeps through
 * wait(), where an idle sleep ends early on any event. Other threads cut that sleep short by
 * pushing a wake event, and a small watcher thread does so for signals. The signal state is global
 * because a signal handler receives no object.
 */
#include "engine/platform/app_shell.h"

#include <SDL.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/main_loop_wake.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/frame_pacer.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

std::atomic<bool> g_signal_close{false};
// Posted by the handler (sem_post is async-signal-safe, SDL_PushEvent is not).
sem_t g_signal_posted;
std::atomic<bool> g_signal_watch_stop{false};

void on_signal(int) {
  // The flag is set before the post, so the loop finds it set once the watcher has woken it.
  g_signal_close.store(true);
  sem_post(&g_signal_posted);
}

// A signal lands on any thread, so a loop asleep in SDL_WaitEventTimeout would see the flag
// only when its wait ran out; this thread turns it into a wake at once.
void watch_signals() {
  for (;;) {
    if (sem_wait(&g_signal_posted) != 0) {
      // A signal handler running on this very thread interrupts the wait; that is no reason to
      // stop watching.
      if (errno == EINTR) continue;
      return;
    }
    // The destructor posts the same semaphore to end this thread, so the flag tells a stop from a
    // signal.
    if (g_signal_watch_stop.load()) return;
    wake_main_loop();
  }
}

// Registered once; pushed from worker threads (SDL_PushEvent is thread-safe).
std::atomic<Uint32> g_wake_event{0};

void push_wake() {
  Uint32 type = g_wake_event.load();
  // Zero means that no event type was registered; SDL's user events start well above it. The event
  // carries no data and handle_event() ignores it: its arrival alone ends the wait.
  if (type == 0) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

Key map_key(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_F8: return Key::F8;
    case SDLK_F9: return Key::F9;
    case SDLK_F10: return Key::F10;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Other;
  }
}

}  // namespace

// Undoes only the steps init() reached, so it also cleans up after a failed init(). The stop flag
// must be set before the post, or the watcher could take it for a signal, sleep again and leave
// join() waiting. The waker is removed before SDL shuts down, since push_wake() calls into SDL.
AppShell::~AppShell() {
  if (signal_watch_.joinable()) {
    g_signal_watch_stop.store(true);
    sem_post(&g_signal_posted);
    signal_watch_.join();
  }
  if (handlers_set_) {
    // SIG_ERR is what std::signal returns on failure, not a handler that can be put back, so the
    // default action stands in for it.
    std::signal(SIGTERM, old_sigterm_ == SIG_ERR ? SIG_DFL : old_sigterm_);
    std::signal(SIGINT, old_sigint_ == SIG_ERR ? SIG_DFL : old_sigint_);
  }
  set_main_loop_waker(nullptr);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

bool AppShell::init(const AppConfig& config) {
  // Our own handlers, so a signal is a close request like the window's button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Touches arrive as mouse events and the mouse makes no touch events, so the mouse cases in
  // handle_event() serve both without doubles.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log::errorf("[App] SDL could not start: %s", SDL_GetError());
    return false;
  }
  sdl_started_ = true;
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
  if (!window_) {
    log::errorf("[App] the window could not open: %s", SDL_GetError());
    return false;
  }
  // The type is kept for the whole process, so a second shell reuses it. SDL returns -1 as
  // unsigned when no types are left, and the stored value then stays zero.
  if (g_wake_event.load() == 0) {
    Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) g_wake_event.store(type);
  }
  set_main_loop_waker(push_wake);
  // A static, so the semaphore is initialised once per process however many shells are made;
  // initialising one already in use is undefined.
  static const bool semaphore_made = sem_init(&g_signal_posted, 0, 0) == 0;
  if (semaphore_made && !signal_watch_.joinable()) {
    // An earlier shell's destructor leaves this true, and a new watcher would then quit at its
    // first wake.
    g_signal_watch_stop.store(false);
    signal_watch_ = std::thread(watch_signals);
  }
  // A close asked of a shell before this one is not this one's.
  g_signal_close.store(false);
  old_sigterm_ = std::signal(SIGTERM, on_signal);
  old_sigint_ = std::signal(SIGINT, on_signal);
  handlers_set_ = true;
  return true;
}

void AppShell::raise_window() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

void AppShell::handle_event(SceneTree& tree, const SDL_Event& event) {
  auto to_logical = [this](float x, float y) {
    Vec2 p{x, y};
    return screen_to_logical_ ? screen_to_logical_(p) : p;
  };
  switch (event.type) {
    case SDL_QUIT:
      tree.notify_app(AppNotice::CloseRequest);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      tree.notify_app(AppNotice::Paused);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      tree.notify_app(AppNotice::Resumed);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          // The pacer may skip frames in which nothing changed, but here the window itself needs
          // its picture again. pacer_ is set only while run() is looping.
          if (pacer_) pacer_->request_redraw();
          break;
        default:
          break;
      }
      // minimised_ keeps the notices in pairs: SDL also sends SHOWN or RESTORED to a window that
      // was not minimised, and that must not give a Resumed without a Paused.
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        tree.notify_app(AppNotice::Paused);
      } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                  event.window.event == SDL_WINDOWEVENT_SHOWN) && minimised_) {
        minimised_ = false;
        tree.notify_app(AppNotice::Resumed);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      InputEvent e = InputEvent::key_event(map_key(event.key.keysym.sym), event.type == SDL_KEYDOWN);
      e.key_code = event.key.keysym.sym;
      e.echo = event.key.repeat != 0;
      tree.push_input(e);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      InputEvent e = InputEvent::pointer_button(
          to_logical(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
          event.type == SDL_MOUSEBUTTONDOWN, event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button);
      tree.push_input(e);
      break;
    }
    case SDL_MOUSEMOTION: {
      Vec2 at = to_logical(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      // Both end points are converted and then subtracted, because a mapping with an offset would
      // spoil a bare distance. With logical = (x - 20) / 2, a move of 10 to x = 110 gives 45 - 40
      // = 5, while mapping the 10 alone gives -5.
      Vec2 before = to_logical(static_cast<float>(event.motion.x - event.motion.xrel),
                               static_cast<float>(event.motion.y - event.motion.yrel));
      InputEvent e = InputEvent::pointer_motion(at, Vec2{at.x - before.x, at.y - before.y},
                                                (event.motion.state & SDL_BUTTON_LMASK) != 0);
      tree.push_input(e);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // SDL marks wheel values as flipped when the system reverses scrolling; the factor turns
      // them back, so 0.5 becomes -0.5.
      double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
      tree.push_input(InputEvent::pointer_wheel(to_logical(static_cast<float>(x), static_cast<float>(y)),
                                                Vec2{event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
      break;
    }
    default:
      break;
  }
}

void AppShell::wait(SceneTree& tree, double seconds, bool idle) {
  if (!idle) {
    // Cut down to whole milliseconds, so 0.0167 s sleeps 16 ms. Events stay queued until run()
    // polls again.
    SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
    return;
  }
  // Rounded up, so the loop does not wake a hair before a deadline and turn once for nothing.
  SDL_Event event;
  // 0.0004 s becomes 1 ms rather than 0. The event that ends the wait has already left the queue,
  // so it must be handled here or it is lost; others are left for run().
  if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(seconds * 1000.0)))) handle_event(tree, event);
}

int AppShell::run(SceneTree& tree, Renderer& renderer) {
  RealClock clock;
  FramePacer pacer(tree, renderer, clock, [this, &tree](double seconds, bool idle) { wait(tree, seconds, idle); });
  pacer.set_skip_unchanged(skip_unchanged_);
  // A negative value leaves the pacer's own limit in place.
  if (max_idle_wait_ >= 0.0) pacer.set_max_idle_wait(max_idle_wait_);
  pacer.set_paced_by_vsync(renderer.paced_by_vsync());
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  // SDL reports a rate of 0 when it is unknown, which would divide by zero below. At 60 Hz the
  // interval is about 0.0167 s.
  if (renderer.paced_by_vsync() && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
      mode.refresh_rate > 0) {
    pacer.set_frame_interval(1.0 / mode.refresh_rate);
  }
  pacer_ = &pacer;
  bool signal_seen = false;
  while (!tree.quit_requested()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(tree, event);
    // The flag stays set after a signal, so signal_seen limits it to one close request per run
    // instead of one per turn.
    if (g_signal_close.load() && !signal_seen) {
      signal_seen = true;
      log::info("[App] signal received: closing");
      tree.notify_app(AppNotice::CloseRequest);
    }
    // An event or the close request above may have led the tree to quit; no further frame is run
    // then.
    if (tree.quit_requested()) break;
    pacer.run_once();
  }
  // The pacer is a local of this method, so the pointer must not outlive it.
  pacer_ = nullptr;
  return tree.exit_code();
}

}  // namespace engine
