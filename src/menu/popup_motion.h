#pragma once

#include <functional>

namespace engine {
class Control;
class Node;
}  // namespace engine

namespace wobbin {

// How the menu's start-up popups come and go: the dim backdrop fades in or out over
// 0.25 s; the panel grows from nothing in 0.3 s with a slight overshoot, one frame after
// it shows (so its layout has its size), and shrinks away through Global.dismiss_panel.
namespace popup_motion {
void fade_backdrop(engine::Control* backdrop, double to);
// Shrinks the panel to nothing now and grows it after the frame, unless `closing` (the
// popup's flag, which outlives the panel) holds by then.
void pop_in(engine::Control* panel, const bool* closing);
// Fades the backdrop, shrinks the panel, then calls `finished` (the popup's own end).
void dismiss(engine::Node* popup, engine::Control* backdrop, engine::Control* panel, std::function<void()> finished);
}  // namespace popup_motion

}  // namespace wobbin
