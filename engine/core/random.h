#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace engine {

// The global uniform random source. Unseeded (from the OS) in the game; tests seed it
// to replay a deal.
class Random {
 public:
  static Random& global();

  void seed(uint64_t value) { engine_.seed(value); }
  void randomize();

  // Inclusive at both ends; from > to swaps them.
  int64_t randi_range(int64_t from, int64_t to);
  // Uniform in [from, to).
  double randf_range(double from, double to);
  double randf() { return randf_range(0.0, 1.0); }
  uint32_t randi() { return static_cast<uint32_t>(engine_()); }

  template <class T>
  void shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) {
      size_t j = static_cast<size_t>(randi_range(0, static_cast<int64_t>(i) - 1));
      std::swap(items[i - 1], items[j]);
    }
  }

 private:
  Random();
  std::mt19937_64 engine_;
};

inline Random& rng() { return Random::global(); }

}  // namespace engine
