#include "src/online/auth_manager.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace wobbin {
namespace {

using Action = AuthManager::CallbackAction;
using Query = std::map<std::string, std::string>;

TEST(AuthManager, AFreshStateIsThirtyTwoLowerCaseHexDigitsAndIsPending) {
  AuthManager auth;
  const std::string state = auth.new_auth_state();
  ASSERT_EQ(state.size(), 32u);
  EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos) << state;
  EXPECT_EQ(auth.pending_auth_state, state);
  EXPECT_NE(auth.new_auth_state(), state) << "each page its own";

  // The bytes are the source's, in order.
  AuthManager fixed([](size_t n) { return std::string(n, '\xab'); });
  EXPECT_EQ(fixed.new_auth_state(), "abababababababababababababababab");
}

TEST(AuthManager, WithoutARandomSourceNoStateIsPendingAndEveryCallbackIsRefused) {
  AuthManager auth([](size_t) { return std::string(); });
  auth.pending_auth_state = "left from an earlier page";
  EXPECT_EQ(auth.new_auth_state(), "");
  EXPECT_EQ(auth.pending_auth_state, "");
  EXPECT_EQ(auth.accept_callback({{"react", "login"}, {"state", ""}}, true), Action::refused);
}

// Each row starts from a page opened with state "s1" (or none) and hands in callbacks in turn.
TEST(AuthManager, ACallbackIsTakenOnlyWithThePendingStateAndOnlyOnce) {
  struct Case {
    const char* name;
    const char* pending;
    bool is_guest;
    std::vector<Query> callbacks;
    std::vector<Action> actions;
    const char* pending_after;
  } cases[] = {
      {"login", "s1", true, {{{"react", "login"}, {"state", "s1"}}}, {Action::login}, ""},
      {"log", "s1", false, {{{"react", "log"}, {"state", "s1"}}}, {Action::login}, ""},
      {"logout", "s1", false, {{{"react", "logout"}, {"state", "s1"}}}, {Action::logout}, ""},
      {"register as a guest", "s1", true, {{{"state", "s1"}}}, {Action::register_account}, ""},
      {"register with an account", "s1", false, {{{"react", ""}, {"state", "s1"}}}, {Action::refused}, ""},
      {"state missing", "s1", true, {{{"react", "login"}}}, {Action::refused}, "s1"},
      {"state empty", "s1", true, {{{"react", "login"}, {"state", ""}}}, {Action::refused}, "s1"},
      {"state different", "s1", true, {{{"react", "login"}, {"state", "s2"}}}, {Action::refused}, "s1"},
      {"nothing pending", "", true, {{{"react", "login"}, {"state", ""}}}, {Action::refused}, ""},
      {"second callback", "s1", true,
       {{{"react", "login"}, {"state", "s1"}}, {{"react", "logout"}, {"state", "s1"}}},
       {Action::login, Action::refused}, ""},
      {"unknown react", "s1", true,
       {{{"react", "share"}, {"state", "s1"}}, {{"react", "login"}, {"state", "s1"}}},
       {Action::refused, Action::login}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AuthManager auth;
    auth.pending_auth_state = c.pending;
    std::vector<Action> actions;
    for (const Query& q : c.callbacks) actions.push_back(auth.accept_callback(q, c.is_guest));
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(auth.pending_auth_state, c.pending_after);
  }
}

}  // namespace
}  // namespace wobbin
