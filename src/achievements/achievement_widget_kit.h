#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/text/text_style.h"
#include "engine/ui/control.h"

namespace engine {
class BaseButton;
class Label;
class ProgressBar;
}  // namespace engine

// What the achievement list widgets and the level-progress panel are made of: their
// labels and bar in one look, and the toggle with its drop-down that both lists open.
namespace wobbin::widget_kit {

// Bold white on the widgets' night violet, from the right edge.
engine::TextStyle title_style(double size);
// A regular lavender line, from the right edge.
engine::TextStyle line_style(double size);
// An emoji mark, centred, without a rim (a rim would frame the colour glyph).
engine::TextStyle mark_style(double size);

// An empty label at `r`, centred vertically; the pointer passes through it.
engine::Label* text(engine::Node* parent, std::string name, const engine::Rect2& r, const engine::TextStyle& style);
// A gold bar on a dark track at `r`, 0 to 100 without steps.
engine::ProgressBar* bar(engine::Node* parent, std::string name, const engine::Rect2& r);
// Sets the text, and the colour when given; nothing for a missing label.
void set_text(engine::Label* label, std::string_view text);
void set_text(engine::Label* label, std::string_view text, const engine::Color& color);

// Builds, in `root`, the ToggleButton (a round button with a gold chalice, the size of
// `root`) and under it the DropdownPanel, its right end under the toggle, holding a
// scroll area with the RowsContainer.
void build_dropdown(engine::Control* root);
// Stacks the container's rows top to bottom and lets the container grow to hold them.
void stack_rows(engine::Control* container);

}  // namespace wobbin::widget_kit
