#include "engine/core/random.h"

namespace engine {

Random& Random::global() {
  static Random instance;
  return instance;
}

Random::Random() { randomize(); }

void Random::randomize() {
  std::random_device rd;
  engine_.seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

int64_t Random::randi_range(int64_t from, int64_t to) {
  if (from > to) std::swap(from, to);
  std::uniform_int_distribution<int64_t> dist(from, to);
  return dist(engine_);
}

double Random::randf_range(double from, double to) {
  if (from == to) return from;
  std::uniform_real_distribution<double> dist(std::min(from, to), std::max(from, to));
  return dist(engine_);
}

}  // namespace engine
