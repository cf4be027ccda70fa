/*
 * Checks the shared generator behind rng() in two ways: the same seed must replay the same mixed
 * sequence of draws, and ranges must keep to their bounds whichever end is given first. Each test
 * seeds the generator before drawing.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

namespace engine {
namespace {

struct Draws {
  std::vector<uint32_t> ints;
  std::vector<int64_t> dice;
  std::vector<double> reals;
  std::vector<int> deck;
  bool operator==(const Draws&) const = default;
};

// The kinds of draw are interleaved, so a replay fails if one kind uses up a different amount of
// the sequence.
Draws draw(uint64_t seed) {
  rng().seed(seed);
  Draws d;
  for (int i = 0; i < 16; ++i) {
    d.ints.push_back(rng().randi());
    d.dice.push_back(rng().randi_range(1, 6));
    d.reals.push_back(rng().randf_range(-1.0, 1.0));
  }
  d.deck.resize(20);
  std::iota(d.deck.begin(), d.deck.end(), 0);
  rng().shuffle(d.deck);
  return d;
}

TEST(CoreRandom, SeededSequencesReplay) {
  Draws a = draw(42);
  EXPECT_EQ(draw(42), a);
  EXPECT_NE(draw(43), a);
  std::vector<int> sorted = a.deck;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> identity(20);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(sorted, identity);  // a shuffle keeps every card
  EXPECT_NE(a.deck, identity);
  // The generator is shared state; this drops the fixed seed so later tests do not inherit it.
  rng().randomize();
}

TEST(CoreRandom, RangesAreInclusiveAndOrderFree) {
  rng().seed(7);
  struct IntCase {
    int64_t from, to, lo, hi;
  };
  const int64_t big = std::numeric_limits<int64_t>::max();
  // The last case spans all of int64_t, where to - from + 1 overflows. The minimum is written -big
  // - 1 because negating it directly would overflow.
  const IntCase ints[] = {{1, 6, 1, 6}, {6, 1, 1, 6}, {5, 5, 5, 5}, {-3, 3, -3, 3}, {-big - 1, big, -big - 1, big}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
      int64_t v = rng().randi_range(c.from, c.to);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      seen.insert(v);
    }
    if (c.lo > -10 && c.hi < 10) {
      EXPECT_EQ(seen.size(), size_t(c.hi - c.lo + 1));  // both ends reached
    }
  }
  struct RealCase {
    double from, to, lo, hi;
  };
  const RealCase reals[] = {{0, 1, 0, 1}, {1, -1, -1, 1}, {2, 2, 2, 2}};
  for (const RealCase& c : reals) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    for (int i = 0; i < 2000; ++i) {
      double v = rng().randf_range(c.from, c.to);
      ASSERT_GE(v, c.lo);
      // Real ranges leave out the upper bound, so {1, -1} draws from -1 up to but not including 1.
      // Equal ends leave just that value.
      if (c.lo < c.hi) {
        ASSERT_LT(v, c.hi);
      } else {
        ASSERT_EQ(v, c.lo);
      }
    }
  }
  std::vector<int> empty, one{9};
  rng().shuffle(empty);
  rng().shuffle(one);
  EXPECT_EQ(one, std::vector<int>{9});
  rng().randomize();
}

}  // namespace
}  // namespace engine
