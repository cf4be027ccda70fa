#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/digits.h"
#include "engine/text/text_layout.h"
#include "text_image.h"

namespace engine {
namespace {

using text_test::first_difference;
using text_test::TextImage;

TextStyle style_for(TextDirection direction = TextDirection::RightToLeft) {
  TextStyle style;
  style.size = 40.0;
  style.color = Color::hex(0x202040);
  style.direction = direction;
  return style;
}

// Where a change to the text shows up first, from the left.
int changed_at(const std::string& text, const std::string& changed,
               TextDirection direction = TextDirection::RightToLeft) {
  TextImage a(TextLayout(text, style_for(direction), 1.0));
  TextImage b(TextLayout(changed, style_for(direction), 1.0));
  return first_difference(a, b);
}

struct DigitCase {
  const char* name;
  std::string text;
  std::string first_digit_changed;
  std::string last_digit_changed;
};

// A number in a right-to-left line is still read left to right: its first digit is
// drawn left of its last. Latin digits after Persian letters and Persian digits are
// different bidi classes, so both are checked, in a sentence and alone.
TEST(TextBidi, MultiDigitNumbersKeepTheirOrder) {
  const std::vector<DigitCase> cases = {
      {"latin_in_sentence", "سطح 12 از ۱۰۰", "سطح 72 از ۱۰۰", "سطح 17 از ۱۰۰"},
      {"persian_in_sentence", "سطح 12 از ۱۰۰", "سطح 12 از ۷۰۰", "سطح 12 از ۱۰۷"},
      {"latin_alone", "12", "72", "17"},
      {"persian_alone", "۱۲۳", "۷۲۳", "۱۲۷"},
      {"after_colon", "امتیاز: ۴۵۶۷", "امتیاز: ۱۵۶۷", "امتیاز: ۴۵۶۱"},
      {"arabic_indic", "سکه ٤٥٦", "سکه ١٥٦", "سکه ٤٥١"},
  };
  for (const DigitCase& c : cases) {
    SCOPED_TRACE(c.name);
    int first = changed_at(c.text, c.first_digit_changed);
    int last = changed_at(c.text, c.last_digit_changed);
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    EXPECT_LT(first, last) << "the number is drawn reversed";
  }
  TextImage(TextLayout("سطح 12 از ۱۰۰", style_for(), 2.0)).save("digit_order_sentence");
}

// The words themselves run right to left: "سطح" (level) is rightmost, so its number
// 12 is drawn right of the later ۱۰۰.
TEST(TextBidi, SentenceRunsRightToLeft) {
  int twelve = changed_at("سطح 12 از ۱۰۰", "سطح 17 از ۱۰۰");
  int hundred = changed_at("سطح 12 از ۱۰۰", "سطح 12 از ۱۰۷");
  EXPECT_GT(twelve, hundred);
}

struct SignSides {
  int first_digit;
  int last_digit;
  int sign;
};

// Finds the digits and the sign of a "۹۸٪"-shaped piece inside a sentence by changing
// each in turn; ؉ (per mille) has the same bidi class as ٪, so the change moves nothing.
SignSides locate(const std::string& before, const std::string& after, const std::string& piece,
                 const std::string& first_changed, const std::string& last_changed,
                 const std::string& sign_changed, TextDirection direction) {
  std::string text = before + piece + after;
  return {changed_at(text, before + first_changed + after, direction),
          changed_at(text, before + last_changed + after, direction),
          changed_at(text, before + sign_changed + after, direction)};
}

struct Context {
  const char* name;
  std::string before;
  std::string after;
  TextDirection direction = TextDirection::RightToLeft;
};

const std::vector<Context>& contexts() {
  static const std::vector<Context> list = {
      {"alone", "", ""},
      {"mid_sentence", "دقت شما ", " است"},
      {"sentence_end", "پیشرفت: ", ""},
      {"sentence_start", "", " کامل شد"},
      {"latin_sentence", "Progress ", " done", TextDirection::Auto},
  };
  return list;
}

// The chosen percent form puts the sign right of the digits in every context.
TEST(TextBidi, PercentLabelKeepsItsSignOnTheRight) {
  for (const Context& c : contexts()) {
    SCOPED_TRACE(c.name);
    SignSides at = locate(c.before, c.after, percent_label("98"), percent_label("78"), percent_label("97"),
                          isolate("۹۸؉"), c.direction);
    ASSERT_GE(at.first_digit, 0);
    EXPECT_LT(at.first_digit, at.last_digit);
    EXPECT_GT(at.sign, at.last_digit);
  }
  TextImage(TextLayout("دقت شما " + percent_label("98") + " است", style_for(), 2.0)).save("percent_in_sentence");
  TextImage(TextLayout(percent_label("98"), style_for(), 2.0)).save("percent_alone");
}

// Why the form exists: the bare "۹۸٪" puts its sign on the right alone but on the
// left after Persian words. If this ever stops holding, the check above proves less.
TEST(TextBidi, BarePercentFlipsSidesInASentence) {
  SignSides alone = locate("", "", "۹۸٪", "۷۸٪", "۹۷٪", "۹۸؉", TextDirection::RightToLeft);
  EXPECT_GT(alone.sign, alone.last_digit);
  SignSides in_sentence = locate("دقت شما ", " است", "۹۸٪", "۷۸٪", "۹۷٪", "۹۸؉", TextDirection::RightToLeft);
  EXPECT_LT(in_sentence.sign, in_sentence.first_digit);
  TextImage(TextLayout("دقت شما ۹۸٪ است", style_for(), 2.0)).save("bare_percent_in_sentence");
}

// The isolate marks are invisible: the label is as wide as its visible characters.
TEST(TextBidi, IsolateMarksDrawNothing) {
  TextLayout marked(percent_label("98"), style_for());
  TextLayout bare("۹۸٪", style_for());
  EXPECT_EQ(marked.unknown_glyphs(), 0);
  EXPECT_NEAR(marked.size().x, bare.size().x, 0.01);
}

}  // namespace
}  // namespace engine
