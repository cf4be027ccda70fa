#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths of the tutorial's pictures: the pointing glove, the glowing ring around what
// it points at, the tap ripple, the speech bubble (a 9-slice body and its tail) and the
// bubble's round skip button. Sizes and the points the overlay places them by are here
// too, so a drawn picture and its placement never disagree.
namespace onboarding_art {
inline constexpr const char* HAND = "assets/Onboarding/Hand.png";
inline constexpr const char* HIGHLIGHT = "assets/Onboarding/Highlight.png";
inline constexpr const char* TAP_RING = "assets/Onboarding/TapRing.png";
inline constexpr const char* BUBBLE = "assets/Onboarding/Bubble.png";
inline constexpr const char* BUBBLE_TAIL = "assets/Onboarding/BubbleTail.png";
inline constexpr const char* SKIP = "assets/Onboarding/Skip.png";

// The glove points up and a little to the left, its cuff at the lower right; HAND_TIP is
// the fingertip in the picture and HAND_AXIS the unit way from the tip into the hand.
inline const engine::Vec2 HAND_SIZE{204, 214};
inline const engine::Vec2 HAND_TIP{46, 12};
inline const engine::Vec2 HAND_AXIS{0.342, 0.940};

// The ring lies HIGHLIGHT_INSET in from the picture's edges; drawn as a 9-slice of
// HIGHLIGHT_SLICE per side over the target grown by the inset and a gap.
inline const engine::Vec2 HIGHLIGHT_SIZE{176, 176};
inline constexpr double HIGHLIGHT_INSET = 40;
inline constexpr double HIGHLIGHT_SLICE = 70;

inline const engine::Vec2 TAP_RING_SIZE{96, 96};

// The bubble's body lies BUBBLE_PAD in from the picture's edges (room for its shadow);
// a 9-slice of BUBBLE_SLICE per side. The tail points down, BUBBLE_TAIL_OVERLAP of its
// top over the body's lower rim.
inline const engine::Vec2 BUBBLE_SIZE{200, 180};
inline constexpr double BUBBLE_PAD = 18;
inline constexpr double BUBBLE_RADIUS = 34;
inline constexpr double BUBBLE_SLICE = 60;
inline const engine::Vec2 BUBBLE_TAIL_SIZE{64, 44};
inline constexpr double BUBBLE_TAIL_OVERLAP = 10;

inline const engine::Vec2 SKIP_SIZE{104, 104};
// The skip button's caption.
inline constexpr const char* SKIP_TEXT = "رد کردن";

std::vector<std::string> all_paths();
}  // namespace onboarding_art

// Registers the pictures once; later calls do nothing.
void register_onboarding_art();

}  // namespace wobbin
