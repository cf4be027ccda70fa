#pragma once

#include <string>

#include "engine/render/canvas_layer.h"

namespace wobbin {

// A short note over the screen for a moment, then gone by itself: a pill of text near the
// bottom that takes no touches. A new note under the same parent replaces the one shown.
class Toast : public engine::CanvasLayer {
 public:
  static constexpr const char* NODE_NAME = "Toast";
  static constexpr double FADE_IN = 0.2;
  static constexpr double HOLD = 2.4;
  static constexpr double FADE_OUT = 0.3;

  // Shows `text` over `parent`; null without a parent.
  static Toast* show(engine::Node* parent, std::string text);

  explicit Toast(std::string text);
  const std::string& text() const { return text_; }

 protected:
  void ready() override;

 private:
  std::string text_;
};

}  // namespace wobbin
