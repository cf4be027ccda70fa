#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/net/http_client.h"
#include "engine/render/image.h"

namespace wobbin {

enum class PictureKind { Unknown, Png, Jpeg, Webp };

// How the game fetches a picture that a server's answer names by its address (avatars, the
// promotional popup's image): a plain GET without headers of an http or https address, a
// time-out, a body cap well below the engine's, and a pixel cap read from the file's header
// before anything is decoded, so a small file that unpacks to a huge image costs nothing.
// PNG and JPEG pass, WebP only where the caller allows it (the promotional popup; avatars
// stay PNG or JPEG); the engine's decoder takes more, so the kind is told by the leading
// bytes first. Nothing here logs: callers say what they want, or nothing.
struct PictureDownload {
  static constexpr double TIMEOUT = 15.0;
  static constexpr size_t MAX_BODY_BYTES = size_t{2} << 20;
  // Either side; a phone-sized popup picture fits, an avatar is far smaller.
  static constexpr int MAX_SIDE = 2048;

  // Members, so a test can shorten the wait for a server that never answers.
  double timeout = TIMEOUT;
  size_t max_body_bytes = MAX_BODY_BYTES;
  int max_side = MAX_SIDE;
  bool allow_webp = false;

  struct Decoded {
    std::optional<engine::Image> image;
    // OK with an image; else ERR_FILE_UNRECOGNIZED (no kind allowed here),
    // ERR_PARAMETER_RANGE_ERROR (past the pixel cap) or ERR_FILE_CORRUPT.
    engine::Error error = engine::Error::OK;
  };

  engine::HttpRequest request(std::string address) const;
  // PNG, JPEG or (when allowed) WebP, within the pixel cap.
  Decoded decode(std::string_view body) const;

  // The picture at `address`, or none: not sent, a status other than 200, or a body that
  // does not decode. Takes the rules by value, as the caller may go while it waits.
  static engine::Task<std::optional<engine::Image>> fetch(PictureDownload rules, engine::HttpClient* client,
                                                          std::string address);
};

PictureKind picture_kind(std::string_view bytes);
// Width and height as the PNG, JPEG or WebP header gives them, without decoding; none when the
// header is cut short or tells no size.
std::optional<engine::Vec2i> picture_size(std::string_view bytes);

}  // namespace wobbin
