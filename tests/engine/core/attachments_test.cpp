/*
 * Checks a holder that keeps at most one value per C++ type, with the type itself as the key. The
 * first case takes marks through set, get, take and remove on one holder; the second uses a
 * reference count and a move-only value to show that the holder owns what it is given.
 */
#include "engine/core/attachments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

// Two empty marks: the same shape, told apart only by their types.
struct Animated {};
struct Hovered {};
struct Saved {
  int filter = 0;
};

TEST(Attachments, EachTypeHasItsOwnSlot) {
  Attachments marks;
  EXPECT_TRUE(marks.empty());
  EXPECT_FALSE(marks.has<Animated>());
  EXPECT_EQ(marks.get<Saved>(), nullptr);

  marks.set(Animated{});
  EXPECT_TRUE(marks.has<Animated>());
  EXPECT_FALSE(marks.has<Hovered>()) << "a mark of another type is not found under this one";
  EXPECT_FALSE(marks.has<Saved>());

  marks.set(Saved{2});
  marks.set(Saved{5});  // replaces, never a second slot
  ASSERT_NE(marks.get<Saved>(), nullptr);
  EXPECT_EQ(marks.get<Saved>()->filter, 5);
  // get points into the slot itself, so a write through it is what take returns next.
  marks.get<Saved>()->filter = 7;
  EXPECT_EQ(marks.take<Saved>()->filter, 7);
  EXPECT_FALSE(marks.has<Saved>()) << "taken, so gone";
  EXPECT_FALSE(marks.take<Saved>().has_value());
  EXPECT_TRUE(marks.has<Animated>()) << "the other marks stay";

  marks.remove<Animated>();
  marks.remove<Animated>();  // removing a missing mark is harmless
  EXPECT_TRUE(marks.empty());
}

TEST(Attachments, AMarkDiesWithItsHolderAndMoveOnlyValuesAreKept) {
  auto picture = std::make_shared<std::string>("icon");
  {
    Attachments marks;
    marks.set(std::weak_ptr<std::string>(picture));
    marks.set(picture);
    // The owners are the local picture and the shared_ptr in marks; the weak_ptr has a slot of its
    // own type and adds nothing to the count.
    EXPECT_EQ(picture.use_count(), 2);
    marks.set(std::make_unique<int>(4));
    ASSERT_NE(marks.get<std::unique_ptr<int>>(), nullptr);
    EXPECT_EQ(**marks.get<std::unique_ptr<int>>(), 4);
    std::optional<std::unique_ptr<int>> taken = marks.take<std::unique_ptr<int>>();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(**taken, 4);
  }
  EXPECT_EQ(picture.use_count(), 1) << "the holder's end freed its marks";
}

}  // namespace
}  // namespace engine
