#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);
// HMAC-SHA-256: the digest of `bytes` under `key`, so the input cannot be guessed back
// from the digest by someone who knows how it was formed but not the key.
Sha256Digest hmac_sha256(std::string_view key, std::string_view bytes);

// Lower-case hexadecimal, two digits per byte.
std::string to_hex(const Sha256Digest& digest);
inline std::string sha256_hex(std::string_view bytes) { return to_hex(sha256(bytes)); }

}  // namespace engine
