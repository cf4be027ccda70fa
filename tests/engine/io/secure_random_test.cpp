#include "engine/io/secure_random.h"

#include <set>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SecureRandom, GivesTheBytesAskedForAndNoneForNothing) {
  EXPECT_EQ(secure_random_bytes(16).size(), 16u);
  EXPECT_EQ(secure_random_bytes(1).size(), 1u);
  EXPECT_TRUE(secure_random_bytes(0).empty());
  // Sixteen bytes twice alike would mean the source is no random one at all.
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) seen.insert(secure_random_bytes(16));
  EXPECT_EQ(seen.size(), 8u);
}

TEST(SecureRandom, HexIsLowerCaseTwoDigitsPerByte) {
  EXPECT_EQ(hex_of_bytes(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
  EXPECT_EQ(hex_of_bytes(""), "");
}

}  // namespace
}  // namespace engine
