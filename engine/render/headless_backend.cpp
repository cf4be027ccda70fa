/*
 * Compares each drawn texture's version with the one last recorded for this backend, counting an
 * upload when they differ; plain fills count nothing.
 */
#include "engine/render/headless_backend.h"

namespace engine {

void HeadlessBackend::draw(const Texture* texture, BlendMode, std::span<const Vertex>, std::span<const int>) {
  if (!texture) return;
  Texture::Upload* u = texture->find_upload(owner_.get());
  if (!u) u = &texture->add_upload(owner_, nullptr);
  if (u->version != texture->version()) {
    u->version = texture->version();
    ++uploads_;
  }
}

}  // namespace engine
