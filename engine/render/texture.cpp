/*
 * Holds a picture's pixels as a plain RGBA image, as run-length packed ARGB rows, or as a pointer
 * into a renderer's upload, and moves them between these forms. A renderer fills its upload
 * through write_argb, may then take over the pixels with give_pixels_to, and has to call
 * take_pixels_back before that memory goes. Packed rows may stay beside a held upload; the plain
 * image does not. The mutex guards where the pixels are, but not the upload list or the derived
 * greyscale and silhouette copies.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/render/picture.h"

namespace engine {
namespace {
// Pictures are made on loading threads too.
std::atomic<uint64_t> g_next_texture_id{1};

// Bytes 11 22 33 44 (hex, in R G B A order) become the word 0x44112233; rgba_of undoes it.
uint32_t argb_of(const uint8_t* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

void rgba_of(uint32_t w, uint8_t* p) {
  p[0] = static_cast<uint8_t>(w >> 16);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w);
  p[3] = static_cast<uint8_t>(w >> 24);
}

// A run shorter than three words costs more than the words themselves.
void pack_row(const uint32_t* row, int width, std::vector<uint32_t>& out) {
  // Start of the words not yet written out; flush sends them as one literal block and does nothing
  // when there are none.
  int literal = 0;
  auto flush = [&](int end) {
    if (end <= literal) return;
    out.push_back(static_cast<uint32_t>(end - literal) << 1);
    out.insert(out.end(), row + literal, row + end);
  };
  for (int x = 0; x < width;) {
    int end = x + 1;
    while (end < width && row[end] == row[x]) ++end;
    // For A A A A B C this writes 9 (4 << 1 | 1), A, and the last flush writes 4 (2 << 1), B, C:
    // five words for six. Pairs stay inside the literal block.
    if (end - x >= 3) {
      flush(x);
      out.push_back(static_cast<uint32_t>(end - x) << 1 | 1u);
      out.push_back(row[x]);
      literal = end;
    }
    x = end;
  }
  flush(width);
}

// `row(y)` gives row y as ARGB words.
template <class RowOf>
std::vector<uint32_t> pack(Vec2i size, RowOf row) {
  // A run saves at least one word, which pays for the head of the literal block after it, so a row
  // needs at most width + 1 words.
  std::vector<uint32_t> out;
  // Room for the worst case, so it never grows: the pages it does not reach are never
  // touched, and the fit below keeps only what was written.
  out.reserve(static_cast<size_t>(size.x + 1) * size.y);
  for (int y = 0; y < size.y; ++y) pack_row(row(y), size.x, out);
  out.shrink_to_fit();
  return out;
}

// One row buffer serves the whole image: pack is done with a row before it asks for the next.
std::vector<uint32_t> pack_image(const Image& image) {
  std::vector<uint32_t> words(static_cast<size_t>(image.width()));
  return pack(image.size(), [&](int y) {
    const uint8_t* p = image.data() + static_cast<size_t>(y) * image.stride();
    for (int x = 0; x < image.width(); ++x, p += 4) words[x] = argb_of(p);
    return words.data();
  });
}

// Nothing in the packed words marks the end of a row except the counts adding up to the width, so
// `size` has to be the one they were packed with.
void unpack_argb(const std::vector<uint32_t>& packed, Vec2i size, uint8_t* out, int pitch) {
  const uint32_t* p = packed.data();
  for (int y = 0; y < size.y; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < size.x;) {
      const uint32_t head = *p++;
      const int n = static_cast<int>(head >> 1);
      if (head & 1u) {
        std::fill_n(row + x, n, *p++);
      } else {
        std::memcpy(row + x, p, static_cast<size_t>(n) * 4);
        p += n;
      }
      x += n;
    }
  }
}

Image unpack_image(const std::vector<uint32_t>& packed, Vec2i size) {
  Image out = Image::create(size.x, size.y);
  unpack_argb(packed, size, out.data(), out.stride());
  uint8_t* p = out.data();
  // Converts in place: each word is read whole before its four bytes are overwritten. The pointer
  // runs straight through, so rows must have no padding.
  for (int i = 0, n = size.x * size.y; i < n; ++i, p += 4) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    rgba_of(w, p);
  }
  return out;
}

}  // namespace

// set_image raises the version from 1 to 2 here, so a derived copy's starting mark of 0 never
// matches a real version.
Texture::Texture(Image image, double scale) : id_(g_next_texture_id.fetch_add(1)) { set_image(std::move(image), scale); }

Texture::Texture(const Picture& picture) : id_(g_next_texture_id.fetch_add(1)) { set_picture(picture); }

Texture::~Texture() {
  for (Upload& u : uploads_) {
    // Locking the weak pointer skips renderers that are gone and keeps a living one alive during
    // the call.
    if (auto owner = u.owner.lock()) owner->release_upload(*this, u.handle);
  }
}

std::shared_ptr<Texture> Texture::from_image(Image image, double scale) {
  return std::make_shared<Texture>(std::move(image), scale);
}

std::shared_ptr<Texture> Texture::from_picture(const Picture& picture) { return std::make_shared<Texture>(picture); }

// Old uploads stay listed; the raised version is what shows they are out of date. Held pixels are
// dropped without being read back, since the new content replaces them.
void Texture::set_image(Image image, double scale) {
  {
    std::lock_guard lock(pixels_mutex_);
    image_ = std::move(image);
    pixel_size_ = image_.size();
    pixels_holder_ = nullptr;
    held_argb_ = nullptr;
    // No one has asked for the new content yet, so it may be packed or given away again.
    pixels_asked_ = false;
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<uint32_t>().swap(packed_);
    if (keep_packed_ && !image_.empty()) {
      packed_ = pack_image(image_);
      image_ = Image();
    }
  }
  // A scale of zero or less counts as 1. An image of 300x150 pixels at scale 1.5 gets the logical
  // size 200x100.
  scale_ = scale > 0.0 ? scale : 1.0;
  size_ = Vec2{static_cast<double>(pixel_size_.x), static_cast<double>(pixel_size_.y)} / scale_;
  ++version_;
}

void Texture::set_picture(const Picture& picture) {
  // Logical size from the whole pixels, so a copy at the picture's scale is exactly 1:1.
  set_image(picture.to_image(), picture.scale());
}

// The reference is used after the lock is gone. Setting pixels_asked_ keeps it good:
// give_pixels_to and keep_packed then leave image_ alone until set_image brings new content.
const Image& Texture::image() const {
  std::lock_guard lock(pixels_mutex_);
  bring_pixels_back_locked();
  pixels_asked_ = true;
  return image_;
}

bool Texture::has_own_pixels() const {
  std::lock_guard lock(pixels_mutex_);
  // With no holder this is true even for an empty image.
  return !pixels_holder_ || !packed_.empty();
}

void Texture::keep_packed() {
  std::lock_guard lock(pixels_mutex_);
  keep_packed_ = true;
  // The flag is set in any case: pixels held by a renderer are packed when they come back, and
  // later content in set_image.
  if (pixels_asked_ || pixels_holder_ || image_.empty()) return;
  packed_ = pack_image(image_);
  image_ = Image();
}

bool Texture::is_packed() const {
  std::lock_guard lock(pixels_mutex_);
  return !packed_.empty();
}

void Texture::release_uploads() const {
  for (Upload& u : uploads_) {
    auto owner = u.owner.lock();
    // A dead owner's memory cannot be read any more, so a renderer must take its pixels back
    // itself before it goes.
    if (!owner) continue;
    // Has to come before release_upload, after which the owner may free the memory the pixels are
    // read from.
    take_pixels_back(u.key);
    owner->release_upload(*this, u.handle);
  }
  uploads_.clear();
  if (greyscale_) greyscale_->release_uploads();
  if (silhouette_) silhouette_->release_uploads();
}

bool Texture::write_argb(void* out, int pitch) const {
  std::lock_guard lock(pixels_mutex_);
  const Vec2i size = pixel_size_;
  if (size.x <= 0 || size.y <= 0) return false;
  auto* dst = static_cast<uint8_t*>(out);
  // The holder is asked first, because image_ is empty while one is set.
  if (pixels_holder_) {
    const auto* src = static_cast<const uint8_t*>(held_argb_);
    for (int y = 0; y < size.y; ++y) {
      std::memcpy(dst + static_cast<size_t>(y) * pitch, src + static_cast<size_t>(y) * held_pitch_,
                  static_cast<size_t>(size.x) * 4);
    }
  } else if (!packed_.empty()) {
    unpack_argb(packed_, size, dst, pitch);
  } else {
    if (image_.size() != size) return false;
    const uint8_t* p = image_.data();
    for (int y = 0; y < size.y; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * pitch);
      for (int x = 0; x < size.x; ++x, p += 4) row[x] = argb_of(p);
    }
  }
  return true;
}

bool Texture::give_pixels_to(const TextureUploadOwner* key, const void* argb, int pitch) const {
  std::lock_guard lock(pixels_mutex_);
  // Once image() has handed out a reference, emptying image_ would pull the pixels from under its
  // user.
  if (pixels_asked_ || !argb || pixel_size_.x <= 0 || pixel_size_.y <= 0) return false;
  // Only one renderer can be the holder; the same one may call again to point at a new upload.
  if (pixels_holder_ && pixels_holder_ != key) return false;
  pixels_holder_ = key;
  held_argb_ = argb;
  held_pitch_ = pitch;
  // A packed copy is small and stays: letting go of the upload then costs nothing.
  image_ = Image();
  return true;
}

// A key that is not the holder changes nothing. Otherwise an existing packed copy makes the held
// pointer needless, a kept picture is packed straight from the upload's rows without a full-size
// image in between, and the rest is copied into image_.
void Texture::take_pixels_back(const TextureUploadOwner* key) const {
  std::lock_guard lock(pixels_mutex_);
  if (!pixels_holder_ || pixels_holder_ != key) return;
  if (!packed_.empty()) {
    pixels_holder_ = nullptr;
    held_argb_ = nullptr;
    return;
  }
  if (keep_packed_ && !pixels_asked_) {
    const auto* argb = static_cast<const uint8_t*>(held_argb_);
    const int pitch = held_pitch_;
    packed_ = pack(pixel_size_, [&](int y) {
      return reinterpret_cast<const uint32_t*>(argb + static_cast<size_t>(y) * pitch);
    });
    pixels_holder_ = nullptr;
    held_argb_ = nullptr;
    return;
  }
  bring_pixels_back_locked();
}

// The pointer is used outside the lock, so it is good only as long as the holder keeps that upload
// readable.
const void* Texture::pixels_held_by(const TextureUploadOwner* key, int* pitch) const {
  std::lock_guard lock(pixels_mutex_);
  if (!pixels_holder_ || pixels_holder_ != key) return nullptr;
  if (pitch) *pitch = held_pitch_;
  return held_argb_;
}

Image Texture::copy_pixels_locked() const {
  // Packed words come first: they may exist beside a holder and need no access to its memory.
  if (!packed_.empty()) return unpack_image(packed_, pixel_size_);
  if (!pixels_holder_) return image_;
  // ARGB words back to straight-alpha RGBA bytes: the exact inverse of the upload.
  Image out = Image::create(pixel_size_.x, pixel_size_.y);
  uint8_t* p = out.data();
  for (int y = 0; y < pixel_size_.y; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(held_argb_) + static_cast<size_t>(y) * held_pitch_;
    for (int x = 0; x < pixel_size_.x; ++x, p += 4) {
      uint32_t w;
      std::memcpy(&w, row + x * 4, 4);
      rgba_of(w, p);
    }
  }
  return out;
}

void Texture::bring_pixels_back_locked() const {
  if (!pixels_holder_ && packed_.empty()) return;
  // The copy reads the packed words or the held upload, so both are let go only afterwards.
  image_ = copy_pixels_locked();
  std::vector<uint32_t>().swap(packed_);
  pixels_holder_ = nullptr;
  held_argb_ = nullptr;
}

// Works on a copy, so the source's pixels stay where they are. A remake goes into the same Texture
// object: references to it stay good, and its own version rises so that renderers upload it again.
const Texture& Texture::greyscale() const {
  if (!greyscale_ || greyscale_from_ != version_) {
    Image grey;
    {
      std::lock_guard lock(pixels_mutex_);
      grey = copy_pixels_locked();
    }
    uint8_t* p = grey.data();
    for (int i = 0, n = grey.width() * grey.height(); i < n; ++i, p += 4) {
      // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
      // 1000 = 76.
      int l = (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(l);
    }
    if (greyscale_) {
      greyscale_->set_image(std::move(grey), scale_);
    } else {
      greyscale_ = std::make_unique<Texture>(std::move(grey), scale_);
      // Kept as long as its source, so kept as it is.
      if (keep_packed_) greyscale_->keep_packed();
    }
    greyscale_from_ = version_;
  }
  return *greyscale_;
}

// Cached and remade as in greyscale(); alpha is left alone, so soft edges stay soft.
const Texture& Texture::silhouette() const {
  if (!silhouette_ || silhouette_from_ != version_) {
    Image white;
    {
      std::lock_guard lock(pixels_mutex_);
      white = copy_pixels_locked();
    }
    uint8_t* p = white.data();
    for (int i = 0, n = white.width() * white.height(); i < n; ++i, p += 4) p[0] = p[1] = p[2] = 255;
    if (silhouette_) {
      silhouette_->set_image(std::move(white), scale_);
    } else {
      silhouette_ = std::make_unique<Texture>(std::move(white), scale_);
      // Kept as long as its source, so kept as it is.
      if (keep_packed_) silhouette_->keep_packed();
    }
    silhouette_from_ = version_;
  }
  return *silhouette_;
}

// The pointer is good only until the upload list changes, as add_upload may move or erase entries.
Texture::Upload* Texture::find_upload(const TextureUploadOwner* key) const {
  for (auto it = uploads_.begin(); it != uploads_.end(); ++it) {
    if (it->key != key) continue;
    // A renderer that died may leave its address to a new one: its entry is stale.
    if (it->owner.expired()) {
      uploads_.erase(it);
      return nullptr;
    }
    return &*it;
  }
  return nullptr;
}

Texture::Upload& Texture::add_upload(const std::shared_ptr<TextureUploadOwner>& owner, void* handle) const {
  std::erase_if(uploads_, [](const Upload& u) { return u.owner.expired(); });
  // Version 0 matches no content, since versions start at 1, so the entry counts as out of date
  // until its version is set.
  uploads_.push_back({owner.get(), owner, handle, 0});
  return uploads_.back();
}

}  // namespace engine
