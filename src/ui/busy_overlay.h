#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/task.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "src/ui/modal_back.h"

namespace wobbin {

// The answer of a BusyOverlay run.
struct BusyResult {
  bool ok = false;         // the task finished before the time-out
  bool timed_out = false;  // the time-out came first
  std::any result;         // the task's value when ok
};

// Covers the screen with a spinner and a message while a task the player must wait for
// runs; stays at least a moment so it never merely flickers, and gives up at a time-out.
class BusyOverlay : public engine::CanvasLayer, public ModalBack {
 public:
  static constexpr const char* SCENE_PATH = "scenes/UI/BusyOverlay";
  static constexpr const char* DEFAULT_MESSAGE = "لطفاً صبر کن...";

  using Job = std::function<engine::Task<std::any>()>;

  static engine::Task<BusyResult> run(engine::Node* parent, Job task, std::string message = DEFAULT_MESSAGE,
                                      double timeout = 8.0, double min_visible = 0.5);

  static std::unique_ptr<BusyOverlay> build();

  BusyOverlay();

  engine::Color accent_color{0.36, 0.22, 0.95, 1.0};
  std::string message = DEFAULT_MESSAGE;
  // Seconds since the overlay appeared; turns the spinner.
  double t = 0.0;

  // Swallows the back press: the wait cannot be left.
  void handle_back() override {}

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  engine::KeepAwake spinning_awake_;  // the spinner turns every frame while shown
};

// The spinner's surface: a faint ring and an arc turning 0.9 times a second.
class BusySpinner : public engine::Control {
 public:
  using Control::Control;
  engine::Color accent{0.36, 0.22, 0.95, 1.0};
  double t = 0.0;
  // The arc's start angle for the current t.
  double arc_start() const;

 protected:
  void draw(engine::DrawContext& context) override;

 private:
  std::shared_ptr<engine::Texture> ring_;
  std::shared_ptr<engine::Texture> arc_;
  double built_scale_ = 0.0;
  double arc_t_ = -1.0;
  engine::Vec2 built_size_;
};

}  // namespace wobbin
