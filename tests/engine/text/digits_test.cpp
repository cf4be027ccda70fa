/*
 * Checks the conversions between Latin and eastern digits, and the percent label built on them.
 * Text other than digits has to pass through untouched, including a broken byte sequence.
 */
#include "engine/text/digits.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct DigitCase {
  std::string latin;
  std::string persian;
};

TEST(TextDigits, ConvertsEachDigitAndKeepsTheRest) {
  const std::vector<DigitCase> cases = {
      {"", ""},
      {"0123456789", "۰۱۲۳۴۵۶۷۸۹"},
      {"سطح 12 از 100", "سطح ۱۲ از ۱۰۰"},
      {"-3.5/10 (x)", "-۳.۵/۱۰ (x)"},
      {"no digits", "no digits"},
  };
  for (const DigitCase& c : cases) {
    SCOPED_TRACE(c.latin);
    EXPECT_EQ(to_persian_digits(c.latin), c.persian);
    // The way back works because the Latin column holds no eastern digits, which would come back
    // as Latin ones.
    EXPECT_EQ(to_latin_digits(c.persian), c.latin);
  }
}

TEST(TextDigits, LatinDigitsReadBothEasternForms) {
  EXPECT_EQ(to_latin_digits("٠١٢٣٤٥٦٧٨٩"), "0123456789");
  EXPECT_EQ(to_latin_digits("۱٢3"), "123");
  // Letters sharing a digit's lead byte are not digits.
  EXPECT_EQ(to_latin_digits("ۀ ٪ ى"), "ۀ ٪ ى");
  // A cut-off sequence at the end is kept as it is.
  EXPECT_EQ(to_latin_digits(std::string("7\xDB")), std::string("7\xDB"));
}

TEST(TextDigits, PercentLabelIsIsolatedPersianDigitsAndSign) {
  const std::string expected = "\u2068۹۸٪\u2069";
  EXPECT_EQ(percent_label("98"), expected);
  // Input already in Persian or Arabic-Indic digits gives the same label as Latin input.
  EXPECT_EQ(percent_label("۹۸"), expected);
  EXPECT_EQ(percent_label("٩٨"), expected);
  EXPECT_EQ(percent_label("12.5"), "\u2068۱۲.۵٪\u2069");
  EXPECT_EQ(isolate(""), "\u2068\u2069");
}

}  // namespace
}  // namespace engine
