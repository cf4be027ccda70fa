#include <gtest/gtest.h>

#include <string>

#include "engine/text/text_layout.h"
#include "text_image.h"

namespace engine::text_test {
namespace {

// Columns x0..x1 of a where b, moved right by shift, differs.
int differing_columns(const TextImage& a, const TextImage& b, int x0, int x1, int shift = 0) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) {
    for (int y = 0; y < a.height(); ++y) {
      if (std::abs(a.alpha(x, y) - b.alpha(x + shift, y)) > 8) {
        ++n;
        break;
      }
    }
  }
  return n;
}

TEST(TextReveal, ShowsTheFirstCharactersInTheirShapedForm) {
  TextStyle style;
  style.size = 40;
  // A joined word: each letter has its medial form inside it.
  const std::string word = "\u0633\u0644\u0627\u0645\u062a\u06cc";  // سلامتی
  TextLayout layout(word, style, 1.0);
  ASSERT_EQ(layout.character_count(), 6);
  const TextImage full(layout);
  auto [left, right] = full.ink_columns();
  ASSERT_GT(right - left, 40);

  struct Case {
    int visible;
    bool all;
    bool none;
  } cases[] = {{-1, true, false}, {6, true, false}, {99, true, false}, {0, false, true}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.visible);
    const TextImage part(layout, 8, c.visible);
    auto [pl, pr] = part.ink_columns();
    if (c.none) {
      EXPECT_EQ(pl, -1);
    } else if (c.all) {
      EXPECT_EQ(differing_columns(full, part, 0, full.width() - 1), 0);
    } else {
      // Right to left: the first letters are the rightmost, and they keep the joined shapes
      // of the whole word (a cut text would end them in their final forms).
      ASSERT_GT(pl, 0);
      EXPECT_EQ(pr, right);
      EXPECT_GT(pl, left + (right - left) / 3);
      EXPECT_EQ(differing_columns(full, part, pl + 3, pr), 0);
      const TextImage cut(TextLayout(word.substr(0, 4), style, 1.0));
      EXPECT_GT(differing_columns(part, cut, pl, pr, cut.ink_columns().second - pr), 0);
    }
  }
}

}  // namespace
}  // namespace engine::text_test
