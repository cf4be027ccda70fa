/*
 * Checks how picture bytes are recognised, measured, decoded and fetched. The builders at the top
 * write headers that claim a chosen size with no decodable image behind them, which separates what
 * is decided from the header from what needs a decoder. The tests feed such bytes, and real
 * encoded pictures, to `picture_kind` and `picture_size`, then to `PictureDownload::decode`, which
 * adds the accepted kinds and the side cap. The last test looks at the request built from the same
 * rules object.
 */
#include "src/core/picture_download.h"

#include <span>
#include <string>

#include <gtest/gtest.h>

#include "support/picture_bytes.h"
#include "support/popup_pictures.h"

namespace wobbin {
namespace {

using engine::Vec2i;

// The green part is what the decode test reads back: 0.7 × 255 is 178.5, hence its 178 with a
// tolerance of 3.
const engine::Color kTeal{0.1, 0.7, 0.6, 1.0};

// High byte first, the order PNG and JPEG use: 300 is 0x012C and gives 01 2C. The braces build a
// two-character string, so a zero byte is kept.
std::string u16(int v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
// Shifting first keeps each half within 16 bits: 70000 is 0x00011170 and gives 00 01 11 70.
std::string u32(uint32_t v) { return u16(static_cast<int>(v >> 16)) + u16(static_cast<int>(v & 0xFFFF)); }

// A PNG's signature and header chunk claiming `w` by `h`, with nothing decodable after.
std::string png_header(uint32_t w, uint32_t h) {
  // The lengths 8 and 5 are passed explicitly because a plain literal would end at its first zero
  // byte. 13 counts the header data: two sizes of 4 bytes and 5 more. The checksum is written as
  // 0, and the size is still expected to be read.
  return std::string("\x89PNG\r\n\x1a\n", 8) + u32(13) + "IHDR" + u32(w) + u32(h) + std::string("\x08\x06\0\0\0", 5) +
         u32(0) + std::string(64, '\0');
}

// A JPEG's start, an application segment, then a frame header of `marker` claiming `w` by `h`.
std::string jpeg_header(int marker, int w, int h) {
  // A segment's length counts its own two bytes: 16 is 2 plus the 14 of the payload.
  std::string app = "\xFF\xE0" + u16(16) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
  // 17 is 2 for the length, 1 for the precision, 4 for the sizes and 10 for the components. The
  // height comes before the width.
  std::string frame = "\xFF" + std::string(1, static_cast<char>(marker)) + u16(17) + "\x08" + u16(h) + u16(w) +
                      std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  // The two extra FF bytes are legal fill before a marker, so a reader has to skip them to find
  // the frame.
  return std::string("\xFF\xD8", 2) + app + "\xFF\xFF" + frame + std::string(64, '\0');
}

// Low byte first, as RIFF stores numbers: `le(300, 2)` gives 2C 01. Bits above the requested bytes
// are dropped.
std::string le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// A RIFF container holding `chunk` with `payload`, padded so the header can be read.
std::string webp_with(const char* chunk, const std::string& payload) {
  // The outer size counts what follows it: 4 for "WEBP", 8 for the chunk's name and size, and the
  // payload. The padding is in neither size. `chunk` must be four characters, so "VP8 " needs its
  // space.
  return "RIFF" + le(static_cast<uint32_t>(12 + payload.size()), 4) + "WEBP" + chunk +
         le(static_cast<uint32_t>(payload.size()), 4) + payload + std::string(32, '\0');
}

// A lossy frame's tag, start code and 14-bit sizes, with nothing decodable after.
std::string webp_lossy_header(int w, int h) {
  return webp_with("VP8 ", std::string("\x10\x02\x00\x9d\x01\x2a", 6) + le(w, 2) + le(h, 2));
}

// The extended header's flags and its canvas of 24-bit sizes less one.
std::string webp_extended_header(int w, int h) {
  return webp_with("VP8X", std::string(4, '\0') + le(w - 1, 3) + le(h - 1, 3));
}

// The cuts fall inside the headers: 20 bytes of PNG hold the width but not the height, 24 bytes of
// the JPEG end right after the frame's marker, and 16 bytes of WebP end after the chunk's name.
// The kind is still known in those rows, only the size is not.
TEST(PictureDownload, TheKindAndSizeComeFromTheHeader) {
  const struct {
    const char* name;
    std::string bytes;
    PictureKind kind;
    std::optional<Vec2i> size;
  } cases[] = {
      {"png", test::png_bytes({37, 21}, kTeal), PictureKind::Png, Vec2i{37, 21}},
      {"jpeg", test::jpeg_bytes({40, 24}, kTeal), PictureKind::Jpeg, Vec2i{40, 24}},
      {"huge png", png_header(60000, 70000), PictureKind::Png, Vec2i{60000, 70000}},
      {"baseline after fill bytes", jpeg_header(0xC0, 300, 200), PictureKind::Jpeg, Vec2i{300, 200}},
      {"progressive", jpeg_header(0xC2, 5000, 4000), PictureKind::Jpeg, Vec2i{5000, 4000}},
      {"huffman table is no frame", jpeg_header(0xC4, 9, 9).substr(0, 30), PictureKind::Jpeg, std::nullopt},
      {"png cut short", test::png_bytes({8, 8}, kTeal).substr(0, 20), PictureKind::Png, std::nullopt},
      {"jpeg cut before its frame", jpeg_header(0xC0, 8, 8).substr(0, 24), PictureKind::Jpeg, std::nullopt},
      {"jpeg scan before a frame", std::string("\xFF\xD8\xFF\xDA\x00\x08", 6) + std::string(16, '\0'),
       PictureKind::Jpeg, std::nullopt},
      {"webp", test::webp_bytes(), PictureKind::Webp, Vec2i{1, 1}},
      {"lossless webp", test::webp_of(test::flat_pixels(300, 200, 1, 2, 3)), PictureKind::Webp, Vec2i{300, 200}},
      {"lossy webp", webp_lossy_header(640, 480), PictureKind::Webp, Vec2i{640, 480}},
      {"extended webp", webp_extended_header(9000, 7000), PictureKind::Webp, Vec2i{9000, 7000}},
      {"webp cut short", test::webp_bytes().substr(0, 16), PictureKind::Webp, std::nullopt},
      {"text", "<html>not found</html>", PictureKind::Unknown, std::nullopt},
      {"empty", "", PictureKind::Unknown, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(picture_kind(c.bytes), c.kind);
    EXPECT_EQ(picture_size(c.bytes), c.size);
  }
}

TEST(PictureDownload, OnlyPngAndJpegWithinTheCapDecode) {
  const PictureDownload rules;
  const std::string webp = test::webp_bytes();
  // The engine's own decoder takes it: the kind check is what keeps it out.
  ASSERT_TRUE(engine::Image::load_from_memory(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(webp.data()), webp.size())));

  // The rows fix the order of the checks: an unaccepted kind is unrecognized, a side past the cap
  // is out of range even when the body is broken, and only then does a failed decode count as
  // corrupt. `size` is read only in rows that succeed.
  const struct {
    const char* name;
    std::string bytes;
    engine::Error error;
    Vec2i size;
  } cases[] = {
      {"png", test::png_bytes({37, 21}, kTeal), engine::Error::OK, {37, 21}},
      {"jpeg", test::jpeg_bytes({40, 24}, kTeal), engine::Error::OK, {40, 24}},
      {"png at the cap", test::png_bytes({PictureDownload::MAX_SIDE, 2}, kTeal), engine::Error::OK,
       {PictureDownload::MAX_SIDE, 2}},
      {"png one past the cap", test::png_bytes({PictureDownload::MAX_SIDE + 1, 2}, kTeal),
       engine::Error::ERR_PARAMETER_RANGE_ERROR, {}},
      // Refused from the header alone: decoding it would fail anyway, but only after a
      // decoder had been asked for a 60000 x 70000 image.
      {"huge png", png_header(60000, 70000), engine::Error::ERR_PARAMETER_RANGE_ERROR, {}},
      {"huge jpeg", jpeg_header(0xC2, 5000, 4000), engine::Error::ERR_PARAMETER_RANGE_ERROR, {}},
      {"png of no pixels", png_header(0, 10), engine::Error::ERR_FILE_CORRUPT, {}},
      {"png with a broken body", png_header(16, 16), engine::Error::ERR_FILE_CORRUPT, {}},
      {"jpeg cut in half", test::jpeg_bytes({40, 24}, kTeal).substr(0, 120), engine::Error::ERR_FILE_CORRUPT, {}},
      {"webp", webp, engine::Error::ERR_FILE_UNRECOGNIZED, {}},
      {"text", "{\"success\":false}", engine::Error::ERR_FILE_UNRECOGNIZED, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureDownload::Decoded decoded = rules.decode(c.bytes);
    EXPECT_EQ(decoded.error, c.error);
    ASSERT_EQ(decoded.image.has_value(), c.error == engine::Error::OK);
    if (decoded.image) {
      EXPECT_EQ(decoded.image->size(), c.size);
      // The middle lies inside even the thinnest accepted picture: a height of 2 gives row 1.
      const engine::Rgba8 centre = decoded.image->get_pixel8(c.size.x / 2, c.size.y / 2);
      EXPECT_NEAR(centre.g, 178, 3) << "the picture's own colour";
    }
  }

  // One side is enough to refuse: 37 is past 30 while 21 is not. The same picture passed above
  // under the default cap.
  PictureDownload small = rules;
  small.max_side = 30;
  EXPECT_EQ(small.decode(test::png_bytes({37, 21}, kTeal)).error, engine::Error::ERR_PARAMETER_RANGE_ERROR);
}

TEST(PictureDownload, WebpPassesOnlyWhereAllowedAndWithinTheCap) {
  PictureDownload rules;
  // 26, 178, 153 is `kTeal` in bytes, rounded.
  const std::string flat = test::webp_of(test::flat_pixels(30, 20, 26, 178, 153));
  EXPECT_EQ(rules.decode(flat).error, engine::Error::ERR_FILE_UNRECOGNIZED) << "avatars stay PNG or JPEG";
  rules.allow_webp = true;
  // Once allowed, WebP meets the same order of checks: 64 × 64 passes the cap and fails in the
  // decoder, while 16000 × 16000 is refused before its broken body matters.
  const struct {
    const char* name;
    std::string bytes;
    engine::Error error;
  } cases[] = {
      {"lossless", flat, engine::Error::OK},
      {"the engine's tiny one", test::webp_bytes(), engine::Error::OK},
      {"one past the cap", test::webp_of(test::flat_pixels(PictureDownload::MAX_SIDE + 1, 1, 0, 0, 0)),
       engine::Error::ERR_PARAMETER_RANGE_ERROR},
      {"huge lossy header", webp_lossy_header(16000, 16000), engine::Error::ERR_PARAMETER_RANGE_ERROR},
      {"huge extended header", webp_extended_header(9000, 7000), engine::Error::ERR_PARAMETER_RANGE_ERROR},
      {"lossy header, broken body", webp_lossy_header(64, 64), engine::Error::ERR_FILE_CORRUPT},
      {"cut in half", flat.substr(0, flat.size() / 2), engine::Error::ERR_FILE_CORRUPT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureDownload::Decoded decoded = rules.decode(c.bytes);
    EXPECT_EQ(decoded.error, c.error);
    EXPECT_EQ(decoded.image.has_value(), c.error == engine::Error::OK);
  }
  const auto decoded = rules.decode(flat);
  ASSERT_TRUE(decoded.image);
  EXPECT_EQ(decoded.image->size(), (Vec2i{30, 20}));
  // Compared exactly, without the tolerance JPEG needs, because this file is lossless.
  EXPECT_EQ(decoded.image->get_pixel8(15, 10), (engine::Rgba8{26, 178, 153, 255}));
}

TEST(PictureDownload, TheRequestIsAPlainQuietGetWithinTheLimits) {
  PictureDownload rules;
  const engine::HttpRequest r = rules.request("https://cdn.example/a.png");
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.url, "https://cdn.example/a.png");
  EXPECT_TRUE(r.headers.empty());
  EXPECT_TRUE(r.body.empty());
  EXPECT_DOUBLE_EQ(r.timeout, 15.0);
  EXPECT_EQ(r.max_body_bytes, PictureDownload::MAX_BODY_BYTES);
  // The limit must be tighter than the engine's default, or setting it would gain nothing.
  EXPECT_LT(r.max_body_bytes, engine::HttpRequest::DEFAULT_MAX_BODY_BYTES);
  EXPECT_FALSE(r.follow_redirects);
  EXPECT_TRUE(r.quiet);

  // The limits are taken from the fields at each call, so a change shows in the next request.
  rules.timeout = 0.25;
  rules.max_body_bytes = 1000;
  EXPECT_DOUBLE_EQ(rules.request("http://127.0.0.1/x").timeout, 0.25);
  EXPECT_EQ(rules.request("http://127.0.0.1/x").max_body_bytes, 1000u);
}

}  // namespace
}  // namespace wobbin
