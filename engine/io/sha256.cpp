/*
 * One-shot SHA-256 and HMAC-SHA-256 through OpenSSL's EVP calls, each writing straight into a
 * fixed 32-byte array that to_hex can then spell as 64 characters.
 */
#include "engine/io/sha256.h"

#include <openssl/evp.h>

namespace engine {

Sha256Digest sha256(std::string_view bytes) {
  Sha256Digest out{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, EVP_sha256(), nullptr);
  return out;
}

Sha256Digest hmac_sha256(std::string_view key, std::string_view bytes) {
  Sha256Digest out{};
  size_t size = 0;
  EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data(), out.size(), &size);
  return out;
}

std::string to_hex(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (uint8_t b : digest) {
    // The high half goes first, so the byte 0x3a becomes "3a".
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0f];
  }
  return text;
}

}  // namespace engine
