#pragma once

#include <cstddef>
#include <string>

namespace engine {

// `count` bytes from the operating system's cryptographic source, for values an outsider
// must not guess (login states, nonces); never the game's seeded Random. Empty when the
// source gives none, so a caller can refuse rather than go on with a weak value.
std::string secure_random_bytes(size_t count);

// Lower-case hexadecimal, two digits per byte.
std::string hex_of_bytes(const std::string& bytes);

}  // namespace engine
