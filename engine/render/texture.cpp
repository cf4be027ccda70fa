#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/render/picture.h"

namespace engine {
namespace {
// Pictures are made on loading threads too.
std::atomic<uint64_t> g_next_texture_id{1};
}  // namespace

Texture::Texture(Image image, double scale) : id_(g_next_texture_id.fetch_add(1)) { set_image(std::move(image), scale); }

Texture::Texture(const Picture& picture) : id_(g_next_texture_id.fetch_add(1)) { set_picture(picture); }

Texture::~Texture() {
  for (Upload& u : uploads_) {
    if (auto owner = u.owner.lock()) owner->release_upload(*this, u.handle);
  }
}

std::shared_ptr<Texture> Texture::from_image(Image image, double scale) {
  return std::make_shared<Texture>(std::move(image), scale);
}

std::shared_ptr<Texture> Texture::from_picture(const Picture& picture) { return std::make_shared<Texture>(picture); }

void Texture::set_image(Image image, double scale) {
  {
    std::lock_guard lock(pixels_mutex_);
    image_ = std::move(image);
    pixel_size_ = image_.size();
    pixels_holder_ = nullptr;
    held_argb_ = nullptr;
    pixels_asked_ = false;
  }
  scale_ = scale > 0.0 ? scale : 1.0;
  size_ = Vec2{static_cast<double>(pixel_size_.x), static_cast<double>(pixel_size_.y)} / scale_;
  ++version_;
}

void Texture::set_picture(const Picture& picture) {
  // Logical size from the whole pixels, so a copy at the picture's scale is exactly 1:1.
  set_image(picture.to_image(), picture.scale());
}

const Image& Texture::image() const {
  std::lock_guard lock(pixels_mutex_);
  bring_pixels_back_locked();
  pixels_asked_ = true;
  return image_;
}

bool Texture::has_own_pixels() const {
  std::lock_guard lock(pixels_mutex_);
  return !pixels_holder_;
}

const Image& Texture::pixels_for_upload() const {
  std::lock_guard lock(pixels_mutex_);
  bring_pixels_back_locked();
  return image_;
}

bool Texture::give_pixels_to(const TextureUploadOwner* key, const void* argb, int pitch) const {
  std::lock_guard lock(pixels_mutex_);
  if (pixels_asked_ || !argb || pixel_size_.x <= 0 || pixel_size_.y <= 0) return false;
  if (pixels_holder_ && pixels_holder_ != key) return false;
  pixels_holder_ = key;
  held_argb_ = argb;
  held_pitch_ = pitch;
  image_ = Image();
  return true;
}

void Texture::take_pixels_back(const TextureUploadOwner* key) const {
  std::lock_guard lock(pixels_mutex_);
  if (pixels_holder_ == key) bring_pixels_back_locked();
}

const void* Texture::pixels_held_by(const TextureUploadOwner* key, int* pitch) const {
  std::lock_guard lock(pixels_mutex_);
  if (!pixels_holder_ || pixels_holder_ != key) return nullptr;
  if (pitch) *pitch = held_pitch_;
  return held_argb_;
}

Image Texture::copy_pixels_locked() const {
  if (!pixels_holder_) return image_;
  // ARGB words back to straight-alpha RGBA bytes: the exact inverse of the upload.
  Image out = Image::create(pixel_size_.x, pixel_size_.y);
  uint8_t* p = out.data();
  for (int y = 0; y < pixel_size_.y; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(held_argb_) + static_cast<size_t>(y) * held_pitch_;
    for (int x = 0; x < pixel_size_.x; ++x, p += 4) {
      uint32_t w;
      std::memcpy(&w, row + x * 4, 4);
      p[0] = static_cast<uint8_t>(w >> 16);
      p[1] = static_cast<uint8_t>(w >> 8);
      p[2] = static_cast<uint8_t>(w);
      p[3] = static_cast<uint8_t>(w >> 24);
    }
  }
  return out;
}

void Texture::bring_pixels_back_locked() const {
  if (!pixels_holder_) return;
  image_ = copy_pixels_locked();
  pixels_holder_ = nullptr;
  held_argb_ = nullptr;
}

const Texture& Texture::greyscale() const {
  if (!greyscale_ || greyscale_from_ != version_) {
    Image grey;
    {
      std::lock_guard lock(pixels_mutex_);
      grey = copy_pixels_locked();
    }
    uint8_t* p = grey.data();
    for (int i = 0, n = grey.width() * grey.height(); i < n; ++i, p += 4) {
      int l = (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(l);
    }
    if (greyscale_) {
      greyscale_->set_image(std::move(grey), scale_);
    } else {
      greyscale_ = std::make_unique<Texture>(std::move(grey), scale_);
    }
    greyscale_from_ = version_;
  }
  return *greyscale_;
}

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
    }
    silhouette_from_ = version_;
  }
  return *silhouette_;
}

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
  uploads_.push_back({owner.get(), owner, handle, 0});
  return uploads_.back();
}

}  // namespace engine
