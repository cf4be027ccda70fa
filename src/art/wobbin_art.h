/*
 * Names the picture file for each of Wobbin's parts and declares the functions that work on that
 * set. The constants are plain C strings fixed at compile time, so using one reads no file. A
 * part's path is also its key: size_of takes that same text and gives back a two-component size.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Wobbin's parts, each a picture drawn once; the character moves them as bones. Sizes are
// in his own units (the menu shows him about 660 by 810 of them, feet at the origin).
namespace wobbin_art {
// Ends in a slash, so a file name can follow directly: std::string(DIR) + "leg.png" gives the same
// text as LEG. The constants below spell the folder out in full and don't build on DIR, so moving
// the folder means changing them too.
inline constexpr const char* DIR = "characters/wobbin/parts/";

inline constexpr const char* BODY = "characters/wobbin/parts/body.png";
inline constexpr const char* WING_L = "characters/wobbin/parts/wing_l.png";
inline constexpr const char* WING_R = "characters/wobbin/parts/wing_r.png";
inline constexpr const char* TAIL = "characters/wobbin/parts/tail.png";
// One picture with no left or right version, unlike the wings, which have a file per side.
inline constexpr const char* LEG = "characters/wobbin/parts/leg.png";
inline constexpr const char* SHADOW = "characters/wobbin/parts/shadow.png";
inline constexpr const char* EYE_WHITE = "characters/wobbin/parts/eye_white.png";
inline constexpr const char* PUPIL = "characters/wobbin/parts/pupil.png";
inline constexpr const char* EYE_STAR = "characters/wobbin/parts/eye_star.png";  // over the pupil
inline constexpr const char* LID_L = "characters/wobbin/parts/lid_l.png";
inline constexpr const char* LID_R = "characters/wobbin/parts/lid_r.png";
inline constexpr const char* EYE_SHUT_L = "characters/wobbin/parts/eye_shut_l.png";  // the lid shut in sleep
inline constexpr const char* EYE_SHUT_R = "characters/wobbin/parts/eye_shut_r.png";
inline constexpr const char* BLINK_LID_L = "characters/wobbin/parts/blink_lid_l.png";
inline constexpr const char* BLINK_LID_R = "characters/wobbin/parts/blink_lid_r.png";
inline constexpr const char* EYE_ARC = "characters/wobbin/parts/eye_arc.png";        // ^ closed in joy
inline constexpr const char* EYE_SQUINT = "characters/wobbin/parts/eye_squint.png";  // > squeezed shut
inline constexpr const char* BROW = "characters/wobbin/parts/brow.png";
inline constexpr const char* FLUSH = "characters/wobbin/parts/flush.png";
inline constexpr const char* CHEEKS = "characters/wobbin/parts/cheeks.png";
inline constexpr const char* MOUTH_SMILE = "characters/wobbin/parts/mouth_smile.png";
inline constexpr const char* MOUTH_GRIN = "characters/wobbin/parts/mouth_grin.png";
inline constexpr const char* MOUTH_SAD = "characters/wobbin/parts/mouth_sad.png";
inline constexpr const char* MOUTH_GRUMPY = "characters/wobbin/parts/mouth_grumpy.png";
inline constexpr const char* MOUTH_O = "characters/wobbin/parts/mouth_o.png";
inline constexpr const char* MOUTH_WOBBLY = "characters/wobbin/parts/mouth_wobbly.png";
inline constexpr const char* Z = "characters/wobbin/parts/z.png";
inline constexpr const char* HEART = "characters/wobbin/parts/heart.png";
inline constexpr const char* SWEAT = "characters/wobbin/parts/sweat.png";
inline constexpr const char* TEAR = "characters/wobbin/parts/tear.png";
inline constexpr const char* ANGER = "characters/wobbin/parts/anger.png";
inline constexpr const char* SPARKLE = "characters/wobbin/parts/sparkle.png";
inline constexpr const char* EXCLAIM = "characters/wobbin/parts/exclaim.png";
inline constexpr const char* NOTE = "characters/wobbin/parts/note.png";

// Takes a std::string, so a constant passed here is copied into a temporary and matched by its
// text, not its pointer. It must not be null.
engine::Vec2 size_of(const std::string& path);
// Returns the list by value, so a caller can sort or trim its copy freely.
std::vector<std::string> all_paths();
}  // namespace wobbin_art

// Sits in wobbin, outside wobbin_art, and returns nothing, so a caller gets no result to check.
void register_wobbin_art();

}  // namespace wobbin
