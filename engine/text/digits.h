#pragma once

#include <string>
#include <string_view>

namespace engine {

// Digit spellings and the safe forms of numeric labels in right-to-left text.

// 0-9 become the Persian digits ۰-۹; everything else is kept.
std::string to_persian_digits(std::string_view text);

// The Persian digits ۰-۹ and the Arabic-Indic digits ٠-٩ become 0-9; everything else
// is kept. For reading back what a player typed or what a label shows.
std::string to_latin_digits(std::string_view text);

// Wraps text in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE (U+2068, U+2069):
// inside, the bidi step starts afresh, and outside the whole acts as one neutral
// character, so the piece looks the same alone and inside any sentence.
std::string isolate(std::string_view text);

// The one form of a percent label: isolate(persian digits + "٪" U+066A).
//
// Why: Persian digits are European numbers to the bidi algorithm until they follow
// an Arabic letter, where they become Arabic numbers. A bare "۹۸٪" in a right-to-left
// line draws the sign right of the digits, but the same "۹۸٪" after Persian words
// draws it left of them. Inside the isolate no Persian letter precedes the digits, so
// the sign always takes part in the number and sits on its right, as "98%" does,
// whether the label holds the number alone or a sentence around it. The number may be
// given in any digits ("98", "۹۸", "12.5"); only the digits are changed.
std::string percent_label(std::string_view number);

}  // namespace engine
