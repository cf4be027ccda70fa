#include "src/core/picture_download.h"

#include <cstdint>
#include <limits>
#include <span>
#include <utility>

namespace wobbin {

namespace {

constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

uint8_t byte_at(std::string_view bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); }

uint32_t big_endian(std::string_view bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = value << 8 | byte_at(bytes, at + static_cast<size_t>(i));
  return value;
}

int side_of(uint32_t value) {
  return value > static_cast<uint32_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(value);
}

// The IHDR chunk comes first in every PNG: length, "IHDR", width, height.
std::optional<engine::Vec2i> png_size(std::string_view bytes) {
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  return engine::Vec2i{side_of(big_endian(bytes, 16, 4)), side_of(big_endian(bytes, 20, 4))};
}

// Walks the segments up to the first start-of-frame, which holds the size.
std::optional<engine::Vec2i> jpeg_size(std::string_view bytes) {
  size_t i = 2;
  while (i + 1 < bytes.size()) {
    if (byte_at(bytes, i) != 0xFF) return std::nullopt;
    const uint8_t marker = byte_at(bytes, i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    // Markers without a length.
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    // The scan or the end before any frame: no size to be had.
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    if (i + 2 > bytes.size()) return std::nullopt;
    const uint32_t length = big_endian(bytes, i, 2);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Length, precision, height, width.
      if (length < 7 || i + 7 > bytes.size()) return std::nullopt;
      return engine::Vec2i{side_of(big_endian(bytes, i + 5, 2)), side_of(big_endian(bytes, i + 3, 2))};
    }
    i += length;
  }
  return std::nullopt;
}

uint32_t little_endian(std::string_view bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | byte_at(bytes, at + static_cast<size_t>(i));
  return value;
}

// "RIFF", the length, "WEBP", then the first chunk: a lossy frame ("VP8 "), a lossless one
// ("VP8L") or the extended header ("VP8X") with the canvas size.
std::optional<engine::Vec2i> webp_size(std::string_view bytes) {
  if (bytes.size() < 30) return std::nullopt;
  const std::string_view chunk = bytes.substr(12, 4);
  if (chunk == "VP8 ") {
    // Frame tag (3 bytes), the start code, then 14-bit width and height.
    if (byte_at(bytes, 23) != 0x9D || byte_at(bytes, 24) != 0x01 || byte_at(bytes, 25) != 0x2A) return std::nullopt;
    return engine::Vec2i{static_cast<int>(little_endian(bytes, 26, 2) & 0x3FFF),
                         static_cast<int>(little_endian(bytes, 28, 2) & 0x3FFF)};
  }
  if (chunk == "VP8L") {
    if (byte_at(bytes, 20) != 0x2F) return std::nullopt;
    const uint32_t bits = little_endian(bytes, 21, 4);
    return engine::Vec2i{static_cast<int>((bits & 0x3FFF) + 1), static_cast<int>(((bits >> 14) & 0x3FFF) + 1)};
  }
  if (chunk == "VP8X") {
    return engine::Vec2i{static_cast<int>(little_endian(bytes, 24, 3) + 1),
                         static_cast<int>(little_endian(bytes, 27, 3) + 1)};
  }
  return std::nullopt;
}

engine::Image::Format format_of(PictureKind kind) {
  switch (kind) {
    case PictureKind::Jpeg: return engine::Image::Format::Jpeg;
    case PictureKind::Webp: return engine::Image::Format::Webp;
    default: return engine::Image::Format::Png;
  }
}

std::span<const uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

PictureKind picture_kind(std::string_view bytes) {
  if (bytes.substr(0, PNG_SIGNATURE.size()) == PNG_SIGNATURE) return PictureKind::Png;
  if (bytes.size() >= 3 && byte_at(bytes, 0) == 0xFF && byte_at(bytes, 1) == 0xD8 && byte_at(bytes, 2) == 0xFF) {
    return PictureKind::Jpeg;
  }
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") return PictureKind::Webp;
  return PictureKind::Unknown;
}

std::optional<engine::Vec2i> picture_size(std::string_view bytes) {
  switch (picture_kind(bytes)) {
    case PictureKind::Png: return png_size(bytes);
    case PictureKind::Jpeg: return jpeg_size(bytes);
    case PictureKind::Webp: return webp_size(bytes);
    case PictureKind::Unknown: break;
  }
  return std::nullopt;
}

engine::HttpRequest PictureDownload::request(std::string address) const {
  engine::HttpRequest r;
  r.method = "GET";
  r.url = std::move(address);
  r.timeout = timeout;
  r.max_body_bytes = max_body_bytes;
  r.quiet = true;
  return r;
}

PictureDownload::Decoded PictureDownload::decode(std::string_view body) const {
  // The leading bytes say which kind it can be at all.
  const PictureKind kind = picture_kind(body);
  if (kind == PictureKind::Unknown || (kind == PictureKind::Webp && !allow_webp)) {
    return {std::nullopt, engine::Error::ERR_FILE_UNRECOGNIZED};
  }
  const auto size = picture_size(body);
  if (!size || size->x <= 0 || size->y <= 0) return {std::nullopt, engine::Error::ERR_FILE_CORRUPT};
  if (size->x > max_side || size->y > max_side) return {std::nullopt, engine::Error::ERR_PARAMETER_RANGE_ERROR};
  auto image = engine::Image::decode(as_bytes(body), format_of(kind));
  // The header's size is what the cap was checked against; a decoder reading another is not to be trusted.
  if (!image || image->empty() || image->size() != *size) return {std::nullopt, engine::Error::ERR_FILE_CORRUPT};
  return {std::move(image), engine::Error::OK};
}

engine::Task<std::optional<engine::Image>> PictureDownload::fetch(PictureDownload rules, engine::HttpClient* client,
                                                                  std::string address) {
  if (!client) co_return std::nullopt;
  const engine::HttpResponse response = co_await client->request(rules.request(std::move(address)));
  if (!response.ok() || response.status != 200) co_return std::nullopt;
  co_return rules.decode(response.body).image;
}

}  // namespace wobbin
