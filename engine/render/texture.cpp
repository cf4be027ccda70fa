#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>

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
    if (auto owner = u.owner.lock()) owner->release_upload(u.handle);
  }
}

std::shared_ptr<Texture> Texture::from_image(Image image, double scale) {
  return std::make_shared<Texture>(std::move(image), scale);
}

std::shared_ptr<Texture> Texture::from_picture(const Picture& picture) { return std::make_shared<Texture>(picture); }

void Texture::set_image(Image image, double scale) {
  image_ = std::move(image);
  scale_ = scale > 0.0 ? scale : 1.0;
  size_ = Vec2{static_cast<double>(image_.width()), static_cast<double>(image_.height())} / scale_;
  ++version_;
}

void Texture::set_picture(const Picture& picture) {
  // Logical size from the whole pixels, so a copy at the picture's scale is exactly 1:1.
  set_image(picture.to_image(), picture.scale());
}

const Texture& Texture::greyscale() const {
  if (!greyscale_ || greyscale_from_ != version_) {
    Image grey = image_;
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
    Image white = image_;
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
