#include "engine/platform/app_shell.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

std::atomic<bool> g_signal_close{false};

void on_signal(int) { g_signal_close.store(true); }

Key map_key(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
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

AppShell::~AppShell() {
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

bool AppShell::init(const AppConfig& config) {
  // Our own handlers, so a signal is a close request like the window's button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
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
  std::signal(SIGTERM, on_signal);
  std::signal(SIGINT, on_signal);
  return true;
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
      double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
      tree.push_input(InputEvent::pointer_wheel(to_logical(static_cast<float>(x), static_cast<float>(y)),
                                                Vec2{event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
      break;
    }
    default:
      break;
  }
}

int AppShell::run(SceneTree& tree) {
  const Uint64 frame_ticks = SDL_GetPerformanceFrequency() / 60;
  bool signal_seen = false;
  while (!tree.quit_requested()) {
    Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(tree, event);
    if (g_signal_close.load() && !signal_seen) {
      signal_seen = true;
      log::info("[App] signal received: closing");
      tree.notify_app(AppNotice::CloseRequest);
    }
    if (tree.quit_requested()) break;
    tree.frame();
    if (present_) present_();
    if (!present_ || !paced_by_vsync_) {
      Uint64 spent = SDL_GetPerformanceCounter() - start;
      if (spent < frame_ticks) {
        SDL_Delay(static_cast<Uint32>((frame_ticks - spent) * 1000 / SDL_GetPerformanceFrequency()));
      }
    }
  }
  return tree.exit_code();
}

}  // namespace engine
