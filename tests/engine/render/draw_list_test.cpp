/*
 * Checks that a draw list's fingerprint changes whenever something that affects the picture
 * changes, and stays equal for equal input. A helper builds a fresh one-quad list on each call, so
 * two fingerprints can differ only through the arguments or the texture's state. The later tests
 * cover texture identity, which the fingerprint relies on to tell textures apart.
 */
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <new>

namespace engine {
namespace {

Image filled(const Color& c) {
  Image image = Image::create(4, 4);
  image.fill(c);
  return image;
}

// A negative clip_w means no clip; zero or more adds a clip of that width and 10 high.
uint64_t fingerprint_of(const Texture* texture, float x = 0, uint8_t alpha = 255, int clip_w = -1) {
  DrawList list;
  int clip = clip_w >= 0 ? list.add_clip({0, 0, clip_w, 10}) : -1;
  const Vertex v[4] = {{x, 0, 255, 255, 255, alpha, 0, 0},
                       {x + 4, 0, 255, 255, 255, alpha, 1, 0},
                       {x + 4, 4, 255, 255, 255, alpha, 1, 1},
                       {x, 4, 255, 255, 255, alpha, 0, 1}};
  list.add_quad(texture, BlendMode::Blend, clip, v);
  return list.fingerprint();
}

TEST(DrawListFingerprintTest, EachVisibleDifferenceChangesIt) {
  Texture t(filled(Color(1, 0, 0, 1)));
  const uint64_t base = fingerprint_of(&t);
  EXPECT_EQ(fingerprint_of(&t), base);
  EXPECT_NE(fingerprint_of(&t, 1.0f), base);         // moved
  EXPECT_NE(fingerprint_of(&t, 0, 128), base);       // faded
  // The 5 × 10 clip holds the whole 4 × 4 quad, so the clip counts even where it cuts nothing.
  EXPECT_NE(fingerprint_of(&t, 0, 255, 5), base);    // clipped
  EXPECT_NE(fingerprint_of(nullptr), base);          // a fill instead
  t.set_image(filled(Color(0, 1, 0, 1)));
  EXPECT_NE(fingerprint_of(&t), base);               // redrawn content
}

// A texture made where a freed one lay has the same address and version: only the id tells.
TEST(DrawListFingerprintTest, TextureReusingAFreedAddressDiffers) {
  // Raw storage lets the test choose the address. Objects placed here are not destroyed
  // automatically, hence the explicit destructor calls.
  alignas(Texture) unsigned char storage[sizeof(Texture)];
  auto* first = new (storage) Texture(filled(Color(1, 0, 0, 1)));
  const uint64_t version = first->version();
  const uint64_t before = fingerprint_of(first);
  first->~Texture();
  auto* second = new (storage) Texture(filled(Color(0, 0, 1, 1)));
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
  // Address and version must both match, or the differing fingerprints would prove nothing about
  // the id.
  ASSERT_EQ(second->version(), version);
  EXPECT_NE(fingerprint_of(second), before);
  second->~Texture();
}

TEST(TextureIdTest, EveryTextureHasItsOwnIdKeptAcrossContentChanges) {
  Texture a(filled(Color(1, 1, 1, 1)));
  Texture b(filled(Color(1, 1, 1, 1)));
  EXPECT_NE(a.id(), b.id());
  const uint64_t id = a.id();
  a.set_image(filled(Color(0, 0, 0, 1)));
  EXPECT_EQ(a.id(), id);
  EXPECT_NE(a.greyscale().id(), a.id());
}

}  // namespace
}  // namespace engine
