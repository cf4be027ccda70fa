/*
 * Draws random bytes through OpenSSL and spells byte strings as hex; a count of zero, a count
 * beyond the int that RAND_bytes takes, or a failed draw gives an empty string, not a partial one.
 */
#include "engine/io/secure_random.h"

#include <climits>

#include <openssl/rand.h>

namespace engine {

std::string secure_random_bytes(size_t count) {
  if (count == 0 || count > static_cast<size_t>(INT_MAX)) return {};
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) return {};
  return out;
}

std::string hex_of_bytes(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0f];
  }
  return text;
}

}  // namespace engine
