#pragma once

#include <memory>
#include <string>

#include "engine/core/task.h"
#include "engine/ui/control.h"

namespace engine {
class BaseButton;
class CanvasItem;
class Tween;
}  // namespace engine

namespace wobbin {

// The panel on a season map that announces the next season while a season change is
// pending; its next button leads on. Its animations belong to the panel and end with it.
class SeasonIntroPanel : public engine::Control {
 public:
  static constexpr double SLIDE = 40.0;
  static constexpr double FADE_SECONDS = 0.3;
  static constexpr double SLIDE_SECONDS = 0.35;
  static constexpr double PART_FADE_SECONDS = 0.2;
  static constexpr double NEXT_DELAY = 0.15;

  explicit SeasonIntroPanel(std::string name = "IntroPanel") : Control(std::move(name)) {}

  // Paths relative to the panel.
  std::string next_button_path;
  std::string overlay_path = "../OverLay";
  std::string story_label_path = "VBox/StoryLabel";
  std::string dragon_path = "VBox/Dragon-cup";

  bool show_if_pending();
  void hide_panel();
  bool is_shown() const { return shown_; }
  // The dimming overlay behind the panel, once the panel has found it.
  engine::Control* overlay() const { return overlay_; }

 protected:
  void ready() override;

 private:
  engine::Task<void> _intro(unsigned run);
  engine::Task<void> _go_forward_soon();
  void _on_next_pressed();
  void _place(double drop);
  void _kill_tweens();

  engine::BaseButton* next_ = nullptr;
  engine::Control* overlay_ = nullptr;
  engine::CanvasItem* story_ = nullptr;
  engine::CanvasItem* dragon_ = nullptr;
  bool shown_ = false;
  bool button_animated_ = false;
  double rest_top_ = 0, rest_bottom_ = 0;
  unsigned run_ = 0;
  std::shared_ptr<engine::Tween> tweens_[2];
};

}  // namespace wobbin
