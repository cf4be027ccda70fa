#pragma once

#include <string>

#include "engine/text/text_style.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text_picture.h"

namespace engine {

// A bar filled from the left by its value's share of the range, over a background style.
// The fill keeps at least its rounded ends once the value is above the minimum. The
// percent label (Persian digits and sign, see percent_label) is off by default.
class ProgressBar : public Range {
 public:
  explicit ProgressBar(std::string name = {});

  const StyleBox& background_style() const { return background_; }
  void set_background_style(const StyleBox& style) { background_ = style; }
  const StyleBox& fill_style() const { return fill_; }
  void set_fill_style(const StyleBox& style) { fill_ = style; }

  bool show_percentage() const { return show_percentage_; }
  void set_show_percentage(bool show);
  const TextStyle& percent_style() const { return percent_.style(); }
  void set_percent_style(const TextStyle& style);
  // The label's text for the current value.
  std::string percent_text() const;
  // The filled part of the rect (empty at the minimum).
  Rect2 fill_rect() const;

  Vec2 get_minimum_size() const override;

 protected:
  void draw(DrawContext& context) override;

 private:
  StyleBox background_, fill_;
  StyleBoxPainter background_painter_, fill_painter_;
  bool show_percentage_ = false;
  TextPicture percent_;
};

}  // namespace engine
