/*
 * Checks that each login page gets its own pending state, spelled in hex from a byte source the
 * constructor can be given.
 */
#include "src/online/auth_manager.h"

#include <string>

#include <gtest/gtest.h>

namespace wobbin {
namespace {

TEST(AuthManager, AFreshStateIsThirtyTwoLowerCaseHexDigitsAndIsPending) {
  AuthManager auth;
  const std::string state = auth.new_auth_state();
  ASSERT_EQ(state.size(), 32u);
  EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos) << state;
  EXPECT_EQ(auth.pending_auth_state, state);
  EXPECT_NE(auth.new_auth_state(), state) << "each page its own";

  // The bytes are the source's, in order.
  AuthManager fixed([](size_t n) { return std::string(n, '\xab'); });
  // Sixteen bytes of 0xab at two digits each fill the 32 digits.
  EXPECT_EQ(fixed.new_auth_state(), "abababababababababababababababab");
}

// An empty string from the source means failure, and the earlier page's state has to go too.
TEST(AuthManager, WithoutARandomSourceNoStateIsPending) {
  AuthManager auth([](size_t) { return std::string(); });
  auth.pending_auth_state = "left from an earlier page";
  EXPECT_EQ(auth.new_auth_state(), "");
  EXPECT_EQ(auth.pending_auth_state, "");
}

}  // namespace
}  // namespace wobbin
