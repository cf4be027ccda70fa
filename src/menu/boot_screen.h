#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "src/core/scene_switch.h"

namespace engine {
class Label;
}

namespace wobbin {

// The first screen of the app. Behind a progress bar with a status text it loads the
// core state, applies the saved volumes, talks to the server within short waits (each
// step reported to analytics as a "boot_step" with its duration), prepares the three
// screens the player moves between most on worker threads, and then shows the main menu.
// It runs once per start; nothing returns to it.
//
// The bar glides toward each new target while the steps wait for the network; while the
// screens prepare it follows their progress but never passes 90 % until all three are
// ready, and the hand-over comes no sooner than 1.5 s after their preparation began.
class BootScreen : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/Loading";
  static constexpr int MIN_DISPLAY_MS = 1500;
  static constexpr double SMOOTH_SPEED = 4.0;
  // How long the boot waits for the pull and the push before it goes on without them.
  static constexpr int SERVER_WAIT_MS = 2000;
  // How long after a screen failed to prepare the boot gives up and says so.
  static constexpr int LOAD_ERROR_AFTER_MS = 20000;
  static constexpr std::array<const char*, 3> SCENES_TO_LOAD = {SceneSwitch::PATH_MAIN_MENU, SceneSwitch::PATH_GAME,
                                                                SceneSwitch::PATH_LEVEL_SELECT};
  static constexpr const char* LOAD_FAILED_TEXT = "بارگذاری بازی کامل نشد. لطفاً بازی را دوباره باز کن.";

  // The template's builder: the screen with its named elements.
  static std::unique_ptr<BootScreen> build();

  BootScreen();

  double target_percent() const { return target_; }
  double shown_percent() const { return shown_; }
  bool load_failed() const { return load_error_shown_; }

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  engine::Task<void> run_steps();
  engine::Task<void> hand_over();

  void report(std::string_view step, std::string_view result, nlohmann::json extras = nlohmann::json::object());
  void set_status(std::string_view text);
  void set_target(double percent) { target_ = percent; }
  void update_fill();
  void play_fade_in();
  void poll_loads();
  void start_loading();
  uint64_t now_ms() const;

  engine::Control* fill_clip_ = nullptr;
  engine::Control* bar_back_ = nullptr;
  engine::Label* status_ = nullptr;

  double target_ = 0.0;
  double shown_ = 0.0;
  double full_width_ = 0.0;
  uint64_t load_start_ms_ = 0;
  uint64_t last_report_ms_ = 0;
  bool loading_started_ = false;
  bool all_loaded_ = false;
  bool hand_over_started_ = false;
  // The bar eases towards its target every frame until the hand-over.
  engine::KeepAwake easing_awake_;
  // Faults that are told once, however often they are met again.
  std::array<bool, 3> failure_logged_{};
  uint64_t first_failure_ms_ = 0;
  bool any_failure_ = false;
  bool load_error_shown_ = false;
  bool menu_missing_reported_ = false;
};

}  // namespace wobbin
