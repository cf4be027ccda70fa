#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

class Picture;

enum class BlendMode : uint8_t { Blend, Add };

class Texture;

// A renderer that holds uploads of textures. A texture hands its uploads back when it dies;
// that may happen on any thread, so the renderer frees them later on its own.
class TextureUploadOwner {
 public:
  virtual ~TextureUploadOwner() = default;
  virtual void release_upload(const Texture& texture, void* handle) = 0;
};

// Pixels to draw, shared by the items that show them and independent of any renderer:
// each renderer uploads a texture on first use and again after its content changed
// (a label redrawn). Pixels are kept with straight alpha and drawn with ordinary blending.
// Logical size is pixel size / scale, so a picture drawn at 1.5 pixels per unit covers
// the same area as at 1.
// A renderer whose upload keeps the exact pixels may take the texture's own copy away, so a
// picture on screen is held once; image() reads it back from the upload when asked.
class Texture {
 public:
  explicit Texture(Image image, double scale = 1.0);
  explicit Texture(const Picture& picture);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> from_image(Image image, double scale = 1.0);
  static std::shared_ptr<Texture> from_picture(const Picture& picture);

  // New content; renderers upload it again before its next use.
  void set_image(Image image, double scale = 1.0);
  void set_picture(const Picture& picture);

  Vec2 size() const { return size_; }
  Vec2i pixel_size() const { return pixel_size_; }
  double scale() const { return scale_; }
  // The pixels; read back from the renderer holding them, if one does, and kept from then
  // on until the content changes.
  const Image& image() const;
  // Whether the texture keeps a copy of its own (not only a renderer's upload).
  bool has_own_pixels() const;
  // From now on its own copy is kept packed (runs of equal pixels), also beside a renderer's
  // upload, until image() asks for them: for pictures kept ahead of use, which are mostly
  // flat colour and a fraction of their size packed.
  void keep_packed();
  bool is_packed() const;
  // Every renderer lets go of its upload and the pixels come home (packed when kept
  // packed): for a kept picture that no screen shows. Call on the renderers' thread.
  void release_uploads() const;
  // Grows by one on every content change.
  uint64_t version() const { return version_; }
  // Never shared by two textures of one run, unlike the address, which a new texture may
  // take over from a freed one (with a version that looks fresh).
  uint64_t id() const { return id_; }

  // Derived copies for materials, made on first use and remade after a content change:
  // the luminance of each pixel, and white with the original alpha (for additive shine).
  const Texture& greyscale() const;
  const Texture& silhouette() const;

  // For renderers: what one renderer uploaded, found by that renderer's key.
  struct Upload {
    const TextureUploadOwner* key = nullptr;
    std::weak_ptr<TextureUploadOwner> owner;
    void* handle = nullptr;
    uint64_t version = 0;
  };
  Upload* find_upload(const TextureUploadOwner* key) const;
  Upload& add_upload(const std::shared_ptr<TextureUploadOwner>& owner, void* handle) const;

  // For a renderer that just uploaded the current content into straight-alpha ARGB8888
  // words at `argb` (`pitch` bytes a row), which stay readable from any thread until it calls
  // take_pixels_back(): the texture frees its own copy, unless its pixels were asked for.
  // False when it kept them.
  bool give_pixels_to(const TextureUploadOwner* key, const void* argb, int pitch) const;
  // Before that renderer frees the upload: the pixels come home.
  void take_pixels_back(const TextureUploadOwner* key) const;
  // For a renderer about to upload: the content as ARGB words (`pitch` bytes a row) into
  // `out`, from wherever the pixels are, which stay where they are; false when there are none.
  bool write_argb(void* out, int pitch) const;
  // The ARGB words of the content when `key` holds them (nullptr otherwise), without
  // bringing them back.
  const void* pixels_held_by(const TextureUploadOwner* key, int* pitch) const;

 private:
  // A copy of the pixels, wherever they are; the caller holds the lock.
  Image copy_pixels_locked() const;
  // The pixels into image_, unpacked; the caller holds the lock.
  void bring_pixels_back_locked() const;

  // Guards where the pixels are: loading threads may ask for them while the main loop uploads.
  mutable std::mutex pixels_mutex_;
  mutable Image image_;
  // Per row: words of (count << 1 | 1) then one ARGB word for a run, or (count << 1) then
  // count ARGB words as they are. Holds the pixels instead of image_ while packed.
  mutable std::vector<uint32_t> packed_;
  bool keep_packed_ = false;
  Vec2i pixel_size_;
  mutable const TextureUploadOwner* pixels_holder_ = nullptr;
  mutable const void* held_argb_ = nullptr;
  mutable int held_pitch_ = 0;
  mutable bool pixels_asked_ = false;
  double scale_ = 1.0;
  Vec2 size_;
  uint64_t version_ = 1;
  uint64_t id_;
  mutable std::vector<Upload> uploads_;
  mutable std::unique_ptr<Texture> greyscale_;
  mutable std::unique_ptr<Texture> silhouette_;
  mutable uint64_t greyscale_from_ = 0;
  mutable uint64_t silhouette_from_ = 0;
};

// Rec. 601 luminance, the weights the game's greyscale effect used.
inline double luminance(const Color& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

}  // namespace engine
