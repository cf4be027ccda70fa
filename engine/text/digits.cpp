/*
 * Converts digits in UTF-8 text byte by byte, copying other bytes unchanged, and builds percent
 * labels by chaining those conversions with the isolate wrapper.
 */
#include "engine/text/digits.h"

namespace engine {
namespace {

// U+06F0..U+06F9 and U+0660..U+0669 in UTF-8: a lead byte and a run of ten tails.
constexpr unsigned char kPersianLead = 0xDB, kPersianFirst = 0xB0;
constexpr unsigned char kArabicLead = 0xD9, kArabicFirst = 0xA0;

bool in_run(unsigned char c, unsigned char first) { return c >= first && c < first + 10; }

}  // namespace

std::string to_persian_digits(std::string_view text) {
  std::string out;
  // An ASCII digit grows from one byte to two, so this is the upper bound.
  out.reserve(text.size() * 2);
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      out += static_cast<char>(kPersianLead);
      out += static_cast<char>(kPersianFirst + (ch - '0'));
    } else {
      out += ch;
    }
  }
  return out;
}

std::string to_latin_digits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // A lead byte that ends the text has no tail to test and is copied as it is.
    if (i + 1 < text.size()) {
      unsigned char tail = static_cast<unsigned char>(text[i + 1]);
      if ((lead == kPersianLead && in_run(tail, kPersianFirst)) || (lead == kArabicLead && in_run(tail, kArabicFirst))) {
        // The tail's offset in its run is the digit: 0xDB 0xB5 gives 0xB5 - 0xB0 = 5.
        out += static_cast<char>('0' + (tail - (lead == kPersianLead ? kPersianFirst : kArabicFirst)));
        ++i;
        continue;
      }
    }
    out += static_cast<char>(lead);
  }
  return out;
}

std::string isolate(std::string_view text) {
  return "\u2068" + std::string(text) + "\u2069";
}

std::string percent_label(std::string_view number) {
  // Passing through 0-9 first lets Arabic-Indic digits come out Persian too; to_persian_digits
  // alone would keep them.
  return isolate(to_persian_digits(to_latin_digits(number)) + "\u066A");
}

}  // namespace engine
