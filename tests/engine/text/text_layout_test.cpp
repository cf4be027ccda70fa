/*
 * Checks TextLayout from two sides: the measures it reports and the pixels it draws. Measure tests
 * compare size, line_count and ink_rect with measure_line or with a second layout, so expected
 * widths come from the fonts and not from fixed numbers. Where position or shape matters, the
 * layout is drawn into a TextImage and its alpha is read back, or two images go to
 * first_difference, which gives -1 when they match. Tests mostly start from sized(), change the
 * style fields they are about and build a new layout for each variant. The TextLayoutWarnings
 * fixture also catches log lines, for input that is repaired and reported.
 */
#include "engine/text/text_layout.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "text_image.h"

namespace engine {
namespace {

using text_test::first_difference;
using text_test::TextImage;

// One paragraph with no line break in it, so each line after the first comes from wrapping.
const std::string kLong = "بازی امروز خیلی خوب بود و همه‌ی مرحله‌ها را با سه ستاره تمام کردیم";

// Fields not set here keep their TextStyle defaults. The colour has no bearing on the image
// checks, which read alpha only.
TextStyle sized(double size) {
  TextStyle style;
  style.size = size;
  style.color = Color::hex(0x202040);
  return style;
}

TEST(TextLayout, LongerAndBoldAreWider) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"سلام", "سلام دوستان"}, {"Level", "Level 12"}, {"۱۲", "۱۲۳۴"}};
  for (const auto& [short_text, long_text] : pairs) {
    SCOPED_TRACE(long_text);
    Vec2 a = TextLayout::measure_line(short_text, 32);
    Vec2 b = TextLayout::measure_line(long_text, 32);
    EXPECT_GT(b.x, a.x);
    // Height belongs to the line and not to its characters, so both texts of a pair must agree
    // exactly.
    EXPECT_DOUBLE_EQ(b.y, a.y);
    EXPECT_GT(TextLayout::measure_line(long_text, 32, true).x, b.x);
    EXPECT_GT(TextLayout::measure_line(long_text, 48).x, b.x);
  }
}

TEST(TextLayout, MeasureLineIsTheBoxOfAOneLineLayout) {
  TextStyle style = sized(30);
  style.bold = true;
  TextLayout layout("امتیاز ۱۲۰", style);
  EXPECT_EQ(layout.line_count(), 1);
  EXPECT_EQ(TextLayout::measure_line("امتیاز ۱۲۰", 30, true), layout.size());
}

// Narrower wrap widths give more lines, each within the width.
TEST(TextLayout, WrapKeepsToTheWidth) {
  // Unwrapped width of the text; the loop uses it to decide which widths must leave a single line.
  const Vec2 line = TextLayout::measure_line(kLong, 28);
  int previous_lines = 1;
  // The order matters: 0 means no wrapping, and the rest shrink, so each width that wraps must
  // give more lines than the one before it.
  for (double width : {0.0, 2000.0, 500.0, 300.0, 150.0}) {
    SCOPED_TRACE(width);
    TextStyle style = sized(28);
    style.wrap_width = width;
    TextLayout layout(kLong, style);
    if (width == 0.0 || width > line.x) {
      EXPECT_EQ(layout.line_count(), 1);
      EXPECT_DOUBLE_EQ(layout.size().x, line.x);
    } else {
      EXPECT_LE(layout.size().x, width);
      EXPECT_GT(layout.line_count(), previous_lines);
      // No line spacing is set, so the height is the line count times the height of one line, give
      // or take rounding.
      EXPECT_NEAR(layout.size().y, line.y * layout.line_count(), 1.0);
    }
    previous_lines = layout.line_count();
  }
}

// A single word wider than the wrap width breaks inside rather than overflowing.
TEST(TextLayout, LongWordBreaksInsideTheWord) {
  // The text has no space to break at, so fitting 60 units at size 28 forces breaks between
  // letters.
  TextStyle style = sized(28);
  style.wrap_width = 60;
  TextLayout layout("ABCDEFGHIJKLMNOP", style);
  EXPECT_LE(layout.size().x, 60.0);
  EXPECT_GT(layout.line_count(), 1);
}

TEST(TextLayout, LineSpacingAddsBetweenLines) {
  TextStyle style = sized(28);
  TextLayout plain("یک\nدو\nسه", style);
  style.line_spacing = 10;
  TextLayout spaced("یک\nدو\nسه", style);
  EXPECT_EQ(plain.line_count(), 3);
  // Three lines have two gaps, so a spacing of 10 adds 20. Nothing is added after the last line.
  EXPECT_NEAR(spaced.size().y - plain.size().y, 20.0, 0.01);
}

// Joined Persian letters take their narrower connected forms.
TEST(TextLayout, PersianLettersJoin) {
  // Each letter is measured in a layout of its own, so it gets its isolated form; the sum is the
  // width the word would have without joining. The 5 units of slack below keep rounding alone from
  // passing the test.
  double isolated = 0.0;
  for (const char* letter : {"س", "ل", "ا", "م"}) isolated += TextLayout::measure_line(letter, 40).x;
  EXPECT_LT(TextLayout::measure_line("سلام", 40).x, isolated - 5.0);
}

TEST(TextLayout, OutlineAndShadowGrowTheBox) {
  TextStyle style = sized(32);
  TextLayout plain("سلام Hi", style);
  style.outline = {3.0, Color{0, 0, 0, 1}};
  TextLayout outlined("سلام Hi", style);
  // An outline of 3 reaches out on both sides, so each dimension grows by 2 * 3 = 6.
  EXPECT_NEAR(outlined.size().x, plain.size().x + 6.0, 1e-9);
  EXPECT_NEAR(outlined.size().y, plain.size().y + 6.0, 1e-9);
  EXPECT_NEAR(outlined.ink_rect().size.x, plain.ink_rect().size.x + 6.0, 1e-9);

  // The outline stays on, so the shadow's growth is measured against the outlined box. A shadow
  // extends the box on one side per axis by the size of its offset: 4 in x, and 5 in y although
  // the offset is negative.
  style.shadow = TextShadow{Vec2{4.0, -5.0}, Color{0, 0, 0, 0.5}};
  TextLayout shadowed("سلام Hi", style);
  EXPECT_NEAR(shadowed.size().x, outlined.size().x + 4.0, 1e-9);
  EXPECT_NEAR(shadowed.size().y, outlined.size().y + 5.0, 1e-9);

  // Drawn, the outline and the shadow really widen the ink, as ink_rect says.
  TextImage plain_image(plain), shadowed_image(shadowed);
  auto [p0, p1] = plain_image.ink_columns();
  auto [s0, s1] = shadowed_image.ink_columns();
  // Outline and shadow together: 6 + 4 = 10 more columns, with 2 of tolerance for soft glyph
  // edges.
  EXPECT_NEAR((s1 - s0) - (p1 - p0), 10.0, 2.0);
  // ink_columns returns the first and last column inclusive, hence the + 1 to get a width.
  EXPECT_NEAR(s1 - s0 + 1, shadowed.ink_rect().size.x, 2.0);
  shadowed_image.save("outline_shadow");
}

// The layout is set at pixel size, but its logical measures stay put, and its
// picture grows with the scale.
TEST(TextLayout, PixelScaleKeepsLogicalSize) {
  TextStyle style = sized(28);
  // The wrap width is in logical units, so the line breaks must fall alike at every scale.
  style.wrap_width = 260;
  TextLayout one(kLong, style, 1.0);
  TextImage one_image(one);
  auto [a0, a1] = one_image.ink_columns();
  for (double scale : {1.5, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    TextLayout scaled(kLong, style, scale);
    EXPECT_EQ(scaled.line_count(), one.line_count());
    EXPECT_NEAR(scaled.size().x, one.size().x, 1.0);
    EXPECT_NEAR(scaled.size().y, one.size().y, 1.0);
    TextImage image(scaled);
    auto [b0, b1] = image.ink_columns();
    // Ink is counted in pixels and so grows with the scale: a span of 200 at scale 1 should be
    // about 600 at scale 3. The tolerance is 2 logical units, 6 pixels there.
    EXPECT_NEAR(b1 - b0, (a1 - a0) * scale, 2.0 * scale);
  }
  TextImage(TextLayout(kLong, style, 1.5)).save("wrapped_at_1080p");
}

struct CutCase {
  const char* name;
  std::string text;
  // 0 means no limit, as the no_limit case shows.
  int max_lines;
  bool ellipsis;
  int expected_lines;
};

TEST(TextLayout, MaxLinesCutsTheRest) {
  const std::string paragraphs = "یک\nدو\nسه\nچهار";
  const std::vector<CutCase> cases = {
      {"wrapped_cut", kLong, 2, false, 2},
      {"wrapped_ellipsis", kLong, 2, true, 2},
      {"one_line_ellipsis", kLong, 1, true, 1},
      {"paragraphs_cut", paragraphs, 3, false, 3},
      {"paragraphs_ellipsis", paragraphs, 2, true, 2},
      {"fits_already", "سلام", 2, true, 1},
      {"no_limit", paragraphs, 0, false, 4},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle style = sized(28);
    style.wrap_width = 220;
    style.max_lines = c.max_lines;
    style.ellipsis = c.ellipsis;
    TextLayout layout(c.text, style);
    EXPECT_EQ(layout.line_count(), c.expected_lines);
    EXPECT_LE(layout.size().x, 220.0);
    // The box counts kept lines only; text that was cut off leaves no empty space below.
    EXPECT_NEAR(layout.size().y, TextLayout::measure_line("سلام", 28).y * c.expected_lines, 1.0);
  }
}

struct EllipsisCase {
  const char* name;
  std::string text;
  // Left empty where the cut falls at a place that depends on the fonts; such cases get only the
  // general checks.
  std::string drawn_as;  // what the two kept lines show, when it is known exactly
};

// The ellipsis is drawn, also where the cut falls between paragraphs; only the last
// kept line changes, and it stays within the width.
TEST(TextLayout, EllipsisMarksTheCut) {
  TextStyle style = sized(28);
  style.wrap_width = 220;
  style.align = TextAlign::Left;  // so a wider last line moves nothing else
  // A word that just fits the width, so adding the mark makes it overflow.
  std::string full_word = "A";
  while (TextLayout::measure_line(full_word + "W", 28).x <= 220) full_word += "W";

  // Carriage returns and the separators U+2028 and U+2029 end a line as a newline does. The
  // expected texts also show that spaces before the break are dropped, so the mark sits right
  // after the last word.
  const std::vector<EllipsisCase> cases = {
      {"wrapped", kLong, ""},
      {"paragraph_then_wrapped", "یک\n" + kLong, ""},
      {"paragraphs", "یک\nدو\r\nسه\nچهار", "یک\nدو…"},
      {"line_separators", "یک\u2028دو  \u2029سه", "یک\u2028دو…"},
      {"full_line_then_paragraph", "یک\n" + full_word + "\nسه", ""},
  };
  for (const EllipsisCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again on each pass, because the drawn_as check below leaves it at 0.
    style.max_lines = 2;
    style.ellipsis = false;
    // The same cut without the mark is the reference, so any difference in ink comes from the
    // ellipsis.
    TextLayout cut_layout(c.text, style);
    style.ellipsis = true;
    TextLayout ellipsized(c.text, style);
    EXPECT_EQ(ellipsized.line_count(), 2);
    EXPECT_LE(ellipsized.size().x, 220.0);
    TextImage cut(cut_layout), marked(ellipsized);
    // Both lines are equally high and the margins are equal, so the middle row separates them.
    int half = marked.height() / 2;
    bool first_line_same = true, last_line_differs = false;
    for (int y = 0; y < marked.height(); ++y)
      for (int x = 0; x < std::max(cut.width(), marked.width()); ++x) {
        // alpha() gives 0 outside the picture, so images of different widths can be compared over
        // the wider one.
        bool differs = std::abs(cut.alpha(x, y) - marked.alpha(x, y)) > TextImage::kInk;
        // The 4 rows above the middle are left out, since ink of the second line may reach up into
        // them.
        if (differs && y < half - 4) first_line_same = false;
        if (differs && y >= half) last_line_differs = true;
      }
    EXPECT_TRUE(first_line_same);
    EXPECT_TRUE(last_line_differs);
    if (!c.drawn_as.empty()) {
      style.max_lines = 0;
      EXPECT_EQ(first_difference(marked, TextImage(TextLayout(c.drawn_as, style))), -1);
    }
    marked.save(std::string("ellipsis_") + c.name);
  }

  // Without a wrap width only line breaks cut, and the mark still shows.
  TextStyle unwrapped = sized(28);
  unwrapped.max_lines = 2;
  unwrapped.ellipsis = true;
  EXPECT_EQ(first_difference(TextImage(TextLayout("یک\nدو\nسه", unwrapped)), TextImage(TextLayout("یک\nدو…", sized(28)))), -1);
}

enum class Side { Left, Right, Middle };

struct AlignCase {
  const char* name;
  TextAlign align;
  TextDirection direction;
  std::string first_line;
  Side expected;
};

// The short first line of a two-line text shows where the alignment puts it.
TEST(TextLayout, AlignmentFollowsTheParagraphDirection) {
  const std::string fa = "سلام", en = "Hi";
  // Start and End swap sides with the paragraph direction, while Left and Right stay put. "12" has
  // no strong letter, and Start still places it on the right.
  const std::vector<AlignCase> cases = {
      {"rtl_start", TextAlign::Start, TextDirection::RightToLeft, fa, Side::Right},
      {"rtl_end", TextAlign::End, TextDirection::RightToLeft, fa, Side::Left},
      {"rtl_left", TextAlign::Left, TextDirection::RightToLeft, fa, Side::Left},
      {"rtl_right", TextAlign::Right, TextDirection::RightToLeft, fa, Side::Right},
      {"rtl_center", TextAlign::Center, TextDirection::RightToLeft, fa, Side::Middle},
      {"ltr_start", TextAlign::Start, TextDirection::LeftToRight, en, Side::Left},
      {"ltr_end", TextAlign::End, TextDirection::LeftToRight, en, Side::Right},
      {"auto_latin_start", TextAlign::Start, TextDirection::Auto, en, Side::Left},
      {"auto_latin_right", TextAlign::Right, TextDirection::Auto, en, Side::Right},
      {"auto_persian_start", TextAlign::Start, TextDirection::Auto, fa, Side::Right},
      {"auto_number_start", TextAlign::Start, TextDirection::Auto, "12", Side::Right},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle style = sized(30);
    style.align = c.align;
    style.direction = c.direction;
    // The second line is much longer and sets the width, which leaves the first line room to move.
    TextLayout layout(c.first_line + "\nسلام دوستان عزیز، خوش آمدید", style);
    ASSERT_EQ(layout.line_count(), 2);
    TextImage image(layout, 0);
    auto [top, bottom] = image.ink_rows();
    // A third of the way down the ink is still inside the first of two lines: with ink from row 5
    // to 77 it gives 5 + 72 / 3 = 29.
    int first_line_bottom = top + (bottom - top) / 3;
    auto [l0, l1] = image.ink_columns(0, first_line_bottom);
    auto [all0, all1] = image.ink_columns();
    // Gaps run from the first line's ink to the ink of the whole picture, so the box and its
    // margin play no part. The 6 pixels allowed below cover the blank edges glyphs carry.
    int left_gap = l0 - all0, right_gap = all1 - l1;
    switch (c.expected) {
      case Side::Left: EXPECT_LT(left_gap, 6); EXPECT_GT(right_gap, 60); break;
      case Side::Right: EXPECT_LT(right_gap, 6); EXPECT_GT(left_gap, 60); break;
      case Side::Middle: EXPECT_NEAR(left_gap, right_gap, 6); break;
    }
  }
}

TEST(TextLayout, AutoDirectionTakesTheFirstStrongLetter) {
  TextStyle style;
  style.direction = TextDirection::Auto;
  EXPECT_TRUE(TextLayout("سلام Hi", style).right_to_left());
  // Digits are not strong letters and are passed over, so the H decides.
  EXPECT_FALSE(TextLayout("12 Hi سلام", style).right_to_left());
  // With no strong letter at all, the direction falls to right to left.
  EXPECT_TRUE(TextLayout("۱۲۳", style).right_to_left());
  // A Latin word inside an isolate does not decide.
  EXPECT_TRUE(TextLayout("\u2068Hi\u2069 سلام", style).right_to_left());
}

TEST(TextLayout, EmptyTextIsOneEmptyLine) {
  TextLayout empty("", sized(28));
  EXPECT_EQ(empty.line_count(), 1);
  EXPECT_EQ(empty.size().x, 0.0);
  // Without a glyph the line still has its full height; only the width is 0.
  EXPECT_DOUBLE_EQ(empty.size().y, TextLayout::measure_line("سلام", 28).y);
  EXPECT_FALSE(empty.ink_rect().has_area());
  TextImage image(empty);
  EXPECT_EQ(image.ink_columns().first, -1);
}

// Routes log lines into lines_ for the length of one test. The sink captures this, so TearDown has
// to put the previous one back before the fixture goes away.
class TextLayoutWarnings : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = log::set_sink([this](log::Level, const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override { log::set_sink(previous_); }
  // A line counts only if it starts with the text module's tag and also contains part.
  bool warned(const std::string& part) const {
    for (const std::string& line : lines_)
      if (line.rfind("[Text] ", 0) == 0 && line.find(part) != std::string::npos) return true;
    return false;
  }
  log::Sink previous_;
  std::vector<std::string> lines_;
};

TEST_F(TextLayoutWarnings, BrokenUtf8IsReplacedAndReported) {
  // The explicit length of 12 keeps the zero byte in the text: two bytes that are not UTF-8, a
  // space, eight bytes of Persian and the zero. Without it the string would end before the zero.
  TextLayout layout(std::string("\xff\xfe سلام\0x", 12), sized(28));
  EXPECT_TRUE(warned("UTF-8"));
  EXPECT_EQ(layout.unknown_glyphs(), 0);
  EXPECT_GT(layout.size().x, TextLayout::measure_line("سلام", 28).x);
}

TEST_F(TextLayoutWarnings, BadScaleAndSizeFallBackToOne) {
  const Vec2 at_one = TextLayout::measure_line("سلام", 28);
  // NaN is listed apart because it compares false with everything, so a plain test for scale <= 0
  // lets it through.
  for (double scale : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
    TextLayout layout("سلام", sized(28), scale);
    EXPECT_EQ(layout.pixel_scale(), 1.0);
    EXPECT_EQ(layout.size(), at_one);
  }
  EXPECT_TRUE(warned("pixel scale"));
  TextLayout tiny("سلام", sized(-5));
  EXPECT_TRUE(warned("font size"));
  EXPECT_GT(tiny.size().y, 0.0);
}

TEST(TextLayout, MovedLayoutDrawsTheSame) {
  TextLayout original("سطح ۱۲", sized(32));
  // Drawn before the move, because the original is not used again afterwards.
  TextImage before(original);
  TextLayout moved(std::move(original));
  TextImage after(moved);
  EXPECT_EQ(first_difference(before, after), -1);
  // The target already holds another layout, so the assignment has to replace it and not just fill
  // an empty object.
  TextLayout assigned("x", sized(10));
  assigned = std::move(moved);
  EXPECT_EQ(first_difference(before, TextImage(assigned)), -1);
}

}  // namespace
}  // namespace engine
