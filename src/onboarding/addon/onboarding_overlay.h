#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_layer.h"
#include "src/board/anchor_info.h"

namespace wobbin {

// What the tutorial shows of a step: a speech bubble with the step's text, a highlight
// around its anchor and a pointing hand whose fingertip lies inside the anchor (moving
// over from `from` when a step shows a drag). Anchors are asked again every frame, so
// the hand follows a piece or a scrolled shelf; an empty anchor shows the text alone.
//
// The layer keeps its offset and scale, so its units are the anchors' screen units. It
// runs while the tree is paused, takes no press but its skip button's, and holds the
// frame loop awake while anything of it moves.
class OnboardingOverlay : public engine::CanvasLayer {
 public:
  // Below the dialogs and popups (100), above the screens.
  static constexpr int LAYER = 90;

  struct Look {
    std::string text;
    std::function<AnchorInfo()> target;
    std::function<AnchorInfo()> from;
    // The bubble offers the skip button.
    bool skippable = true;
  };

  OnboardingOverlay();
  ~OnboardingOverlay() override;

  // Shows a step (replacing the one shown); the providers are asked again every frame.
  void present(Look look);
  void clear();
  // A step is shown, from present() until clear(); a suspension hides it but keeps it.
  bool is_presenting() const;
  // Hidden, hand, highlight and bubble, while something else covers the screen.
  void set_suspended(bool suspended);
  // The hand alone hides (while the player drags).
  void set_hand_suppressed(bool suppressed);

  // Where the fingertip is now, in screen units; none while the hand is not shown.
  std::optional<engine::Vec2> hand_tip() const;
  bool hand_visible() const;
  bool highlight_visible() const;
  bool bubble_visible() const;
  // The highlighted rectangle now, in screen units.
  std::optional<engine::Rect2> highlight_rect() const;
  // The bubble's body now, in screen units; none while it is hidden.
  std::optional<engine::Rect2> bubble_rect() const;

  // A press anywhere while a step shows (not consumed: it reaches the screen too).
  engine::Signal<> tapped;
  // The bubble's skip button.
  engine::Signal<> skip_pressed;

 protected:
  void enter_tree() override;
  void ready() override;
  void process(double delta) override;
  void exit_tree() override;

 private:
  struct Parts;
  void update(double delta);
  void on_window_input(engine::InputEvent& event);

  std::unique_ptr<Parts> parts_;
};

}  // namespace wobbin
