// The achievement cups and badges: registered under the file names the achievements load,
// each a picture with a clear margin round it; all of them saved on one sheet for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/image.h"
#include "engine/render/texture_library.h"
#include "src/art/cup_art.h"

namespace wobbin {
namespace {

using engine::Image;
using engine::Rgba8;

// Checks the cup pictures in the shared texture library against the list that cup_art::all_paths()
// gives. SetUp sets the scale to 1.0 and registers the pictures before each test. The first test
// pins the list to a fixed set of names, so the other two can walk that list and trust it to be
// complete: one measures the margin and the solid art of each picture, the other blends them all
// onto one sheet and saves it as a PNG.
class CupArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TextureLibrary::shared().set_scale(1.0);
    register_cup_art();
  }

  // Returns a reference, so a missing path needs an image that outlives the call; the static empty
  // one serves, and callers test empty() to notice it.
  static const Image& picture(const std::string& path) {
    static const Image none;
    auto texture = engine::TextureLibrary::shared().get(path);
    return texture ? texture->image() : none;
  }
};

TEST_F(CupArtTest, EveryFileNameTheAchievementsLoadIsListed) {
  // Names must match to the letter, including uneven ones such as "knowledge.webp" beside
  // "Knowledge-cooper.webp". There are 65 of them.
  const std::set<std::string> expected_files = {
      "ScoreStage1.webp", "ScoreStage-cooper.webp", "ScoreStage-plat.webp", "ScoreStage-gold.webp",
      "Rotate.webp", "Rotate-cooper.webp", "Rotate-plat.webp", "Rotate-gold.webp",
      "Bomb.webp", "Bomb-cooper.webp", "Bomb-plat.webp", "Bomb-gold.webp",
      "Undo.webp", "Undo-cooper.webp", "Undo-plat.webp", "Undo-gold.webp",
      "coin.webp", "coin-cooper.webp", "coin-plat.webp", "coin-gold.webp",
      "XYShot.webp", "XYShot-cooper.webp", "XYShot-plat.webp", "XYShot-gold.webp",
      "fast.webp", "fast-cooper.webp", "fast-plat.webp", "fast-gold.webp",
      "Combo.webp", "Combo-cooper.webp", "Combo-plat.webp", "Combo-gold.webp",
      "Color.webp", "Color-cooper.webp", "Color-plat.webp", "Color-gold.webp",
      "multiplyrow.webp", "multiplyrow-cooper.webp", "multiplyrow-plat.webp", "multiplyrow-gold.webp",
      "knowledge.webp", "Knowledge-cooper.webp", "Knowledge-plat.webp", "Knowledge-gold.webp",
      "Level.webp", "endless.webp", "SeasonCup.webp", "SeasonCup-2.webp",
      "score_milestone.png", "rotate.png", "bomb.png", "undo.png", "coin_milestone.png",
      "cross_clear.png", "lightning.png", "combo.png", "full_house.png", "multi_row.png",
      "economical.png", "legend_wobbin.png", "legend_score.png", "progress_15.png",
      "progress_65.png", "season_cup.png", "season_2_cup.png",
  };
  std::set<std::string> expected;
  for (const auto& file : expected_files) expected.insert(std::string("assets/Achievements/") + file);

  const std::vector<std::string> paths = cup_art::all_paths();
  // A set drops repeats and order, so the sizes are compared first; otherwise a path listed twice
  // would pass the comparison with the expected names.
  const std::set<std::string> listed(paths.begin(), paths.end());
  EXPECT_EQ(listed.size(), paths.size()) << "a path is listed twice";
  EXPECT_EQ(listed, expected);
}

TEST_F(CupArtTest, EveryPictureIsRegisteredWithAClearMarginRoundSolidArt) {
  for (const std::string& path : cup_art::all_paths()) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(engine::TextureLibrary::shared().has(path));
    const Image& image = picture(path);
    ASSERT_FALSE(image.empty());
    const int w = image.width(), h = image.height();
    // The two outermost rings of pixels are clear, so trimming has something to cut.
    int edge_set = 0;
    // With i = 0 this reads the top and bottom rows and the left and right columns, with i = 1 the
    // ring just inside. Corner pixels are counted more than once, which does no harm because the
    // sum has to be zero.
    for (int i = 0; i < 2; ++i) {
      for (int x = 0; x < w; ++x) edge_set += (image.get_pixel8(x, i).a > 0) + (image.get_pixel8(x, h - 1 - i).a > 0);
      for (int y = 0; y < h; ++y) edge_set += (image.get_pixel8(i, y).a > 0) + (image.get_pixel8(w - 1 - i, y).a > 0);
    }
    EXPECT_EQ(edge_set, 0);
    int solid = 0;
    for (int y = 0; y < h; ++y) {
      // Only fully opaque pixels count here, so soft edges and glows do not help; a 200 by 200
      // picture needs more than 10000.
      for (int x = 0; x < w; ++x) solid += image.get_pixel8(x, y).a == 255;
    }
    EXPECT_GT(solid, w * h / 4) << "too little art";
  }
}

// Blends `src` over the opaque `dst` at (ox, oy).
void blend_into(Image& dst, const Image& src, int ox, int oy) {
  // Nothing is clipped: the caller must place `src` wholly inside `dst`.
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      const Rgba8 s = src.get_pixel8(x, y);
      if (s.a == 0) continue;
      const Rgba8 d = dst.get_pixel8(ox + x, oy + y);
      // Weights the two channels by the source's alpha in int arithmetic, rounding down: 200 over
      // 100 at alpha 128 gives (25600 + 12700) / 255 = 150. The result stays within 0 to 255, so
      // the cast loses nothing.
      auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * s.a + b * (255 - s.a)) / 255); };
      dst.set_pixel8(ox + x, oy + y, Rgba8{mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255});
    }
  }
}

TEST_F(CupArtTest, SavesAContactSheetOfAllCups) {
  const std::vector<std::string> paths = cup_art::all_paths();
  const int cell = 264, columns = 8;
  // Rounds up so a part-filled last row still gets its space: 65 paths make (65 + 7) / 8 = 9 rows.
  const int rows = static_cast<int>((paths.size() + columns - 1) / columns);
  Image sheet = Image::create(cell * columns, cell * rows);
  // Checked ground in the game's night purple, so the clear margins show.
  for (int y = 0; y < sheet.height(); ++y) {
    for (int x = 0; x < sheet.width(); ++x) {
      // Squares of 16 pixels, dark where the column and row numbers add up to an odd number: (20,
      // 5) is 1 + 0, so dark.
      const bool dark = ((x / 16) + (y / 16)) % 2;
      sheet.set_pixel8(x, y, dark ? Rgba8{44, 30, 92, 255} : Rgba8{58, 42, 112, 255});
    }
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    const Image& image = picture(paths[i]);
    ASSERT_FALSE(image.empty()) << paths[i];
    // Fills row by row: picture 10 goes to column 2 of row 1, at (528, 264).
    const int cx = static_cast<int>(i % columns) * cell, cy = static_cast<int>(i / columns) * cell;
    // Centres the picture in its cell, which holds it only up to 264 pixels a side; one of 256
    // gets 4 pixels round it.
    blend_into(sheet, image, cx + (cell - image.width()) / 2, cy + (cell - image.height()) / 2);
  }
  const std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "art";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(sheet.save_png((dir / "achievement_cups.png").string()), engine::Error::OK);
}

}  // namespace
}  // namespace wobbin
