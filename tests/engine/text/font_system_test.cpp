#include "engine/text/font_system.h"

#include <cairo.h>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/picture.h"
#include "engine/text/text_layout.h"

namespace engine {
namespace {

// Collects what was logged while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = log::set_sink([this](log::Level, const std::string& line) { lines_.push_back(line); });
  }
  ~LogCapture() { log::set_sink(previous_); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  log::Sink previous_;
  std::vector<std::string> lines_;
};

TEST(TextFontSystem, HoldsOnlyOurFonts) {
  FontSystem& fonts = FontSystem::shared();
  ASSERT_TRUE(fonts.ok()) << fonts.error();
  EXPECT_EQ(fonts.families(), (std::vector<std::string>{"Noto Color Emoji", "Noto Sans", "Noto Sans Arabic UI", "Noto Sans Symbols2"}));
}

// Every character the game writes has a glyph in our families: the Latin letters and
// ( ) / + % come from Noto Sans, the stars, clock and lightning from Noto Sans Symbols2,
// the ticks, crosses and party popper from Noto Color Emoji, the rest from Noto Sans
// Arabic UI.
TEST(TextFontSystem, OurFontsCoverTheGamesText) {
  const std::vector<std::string> texts = {
      "سلام دنیا", "پژوهش گچ ژاله", "۰۱۲۳۴۵۶۷۸۹ ٠١٢٣٤٥٦٧٨٩", "Level 12", "(۳/۱۰) +۵ ۹۸٪ 98%",
      "«نقل» ، ؛ ؟", "می‌خواهم", "…", "\u2068۹۸٪\u2069", "★ ☆ ⏱ ⚡", "✅ ❌ 🎉",
  };
  for (const std::string& text : texts) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(text + (bold ? " bold" : ""));
      TextStyle style;
      style.bold = bold;
      EXPECT_EQ(TextLayout(text, style).unknown_glyphs(), 0);
    }
  }
}

// The machine has Hebrew fonts (fonts-noto-core installs one), but the private
// configuration does not see them.
TEST(TextFontSystem, MachineFontsStayOut) {
  EXPECT_EQ(TextLayout("שלום", TextStyle{}).unknown_glyphs(), 4);
}

struct BadFileCase {
  const char* name;
  bool create_as_text;
  const char* expected;
};

TEST(TextFontSystem, BadFileIsNamedWithItsPackage) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "wobbin_text_fonts";
  std::filesystem::create_directories(dir);
  const std::vector<BadFileCase> cases = {
      {"missing", false, "font file missing: "},
      {"not_a_font", true, "font file unreadable: "},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = (dir / (std::string(c.name) + ".ttf")).string();
    std::filesystem::remove(path);
    if (c.create_as_text) std::ofstream(path) << "not a font";

    LogCapture log;
    FontSystem fonts({{path, "fonts-example"}});
    EXPECT_FALSE(fonts.ok());
    EXPECT_NE(fonts.error().find(c.expected + path), std::string::npos) << fonts.error();
    EXPECT_NE(fonts.error().find("fonts-example"), std::string::npos);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front().rfind("[Text] ", 0), 0u);
    EXPECT_NE(log.lines().front().find(path), std::string::npos);
    EXPECT_TRUE(fonts.families().empty());

    // With nothing to draw with, a layout is empty rather than broken.
    TextLayout layout(fonts, "سلام", TextStyle{});
    EXPECT_EQ(layout.size(), Vec2{});
    EXPECT_EQ(layout.line_count(), 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    layout.draw(cr, Vec2{});
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::filesystem::remove_all(dir);
}

// One missing file spoils ok() but the others are still used.
TEST(TextFontSystem, MissingFileLeavesTheOthersWorking) {
  LogCapture log;
  std::vector<FontFile> files = FontSystem::default_files();
  files.push_back({"/nonexistent/NotoSansExtra-Regular.ttf", "fonts-noto-extra"});
  FontSystem fonts(files);
  EXPECT_FALSE(fonts.ok());
  EXPECT_EQ(fonts.families(), (std::vector<std::string>{"Noto Color Emoji", "Noto Sans", "Noto Sans Arabic UI", "Noto Sans Symbols2"}));
  TextLayout layout(fonts, "سلام Hi", TextStyle{});
  EXPECT_EQ(layout.unknown_glyphs(), 0);
  EXPECT_GT(layout.size().x, 0.0);
}

// A worker thread preparing pictures and the main loop lay out and draw at once.
TEST(TextFontSystem, LayoutsFromSeveralThreadsAgree) {
  const std::string text = "سطح ۱۲ از ۱۰۰ Level";
  const Vec2 expected = TextLayout(text, TextStyle{}).size();
  auto work = [&](bool* same) {
    *same = true;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 60);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < 40; ++i) {
      TextLayout layout(text, TextStyle{});
      layout.draw(cr, Vec2{});
      if (layout.size() != expected) *same = false;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  };
  bool same[3];
  std::vector<std::thread> threads;
  for (bool& s : same) threads.emplace_back(work, &s);
  for (std::thread& t : threads) t.join();
  for (bool s : same) EXPECT_TRUE(s);
}

// The level texts' symbols are drawn, not left as boxes: the stars, clock and lightning in
// the text colour, the emoji in their own colours. The picture is kept for looking.
TEST(TextFontSystem, SymbolsAndEmojiAreDrawn) {
  struct Case {
    const char* text;
    bool coloured;
  };
  const Case cases[] = {{"★", false}, {"☆", false}, {"⏱", false}, {"⚡", false},
                        {"✅", true},  {"❌", true},  {"🎉", true}};
  Picture sheet(Vec2(7 * 64, 64));
  cairo_set_source_rgb(sheet.cr(), 0.2, 0.1, 0.35);
  cairo_paint(sheet.cr());
  int column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextStyle style;
    style.size = 40;
    style.color = Color(1, 1, 1, 1);
    TextLayout layout(c.text, style);
    EXPECT_EQ(layout.unknown_glyphs(), 0);
    Picture one(Vec2(64, 64));
    layout.draw(one.cr(), Vec2(8, 4));
    layout.draw(sheet.cr(), Vec2(column++ * 64 + 8, 4));
    EXPECT_LE(layout.size().x, 64.0);
    EXPECT_LE(layout.size().y, 72.0);
    const Image image = one.to_image();
    int drawn = 0, coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const Color p = image.get_pixel(x, y);
        if (p.a < 0.5) continue;
        ++drawn;
        if (std::abs(p.r - p.g) > 0.2 || std::abs(p.g - p.b) > 0.2) ++coloured;
      }
    }
    EXPECT_GT(drawn, 40);
    EXPECT_EQ(coloured > 20, c.coloured);
  }
  const std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "text";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(sheet.to_image().save_png((dir / "symbols_and_emoji.png").string()), Error::OK);
}

}  // namespace
}  // namespace engine
