/*
 * Pins that secret parameter names match exactly, case included, and that the nested search looks
 * at object keys, not at values.
 */
#include "src/core/secret_keys.h"

#include <gtest/gtest.h>

namespace wobbin {
namespace {

TEST(SecretKeys, NamesTheAccountSecrets) {
  for (const char* key : {"token", "access_token", "refresh_token", "guest_token", "id_token", "password"}) {
    EXPECT_TRUE(is_secret_param_key(key)) << key;
  }
  for (const char* key : {"", "tokens", "token_length", "Token", "username", "passwords", "screen"}) {
    EXPECT_FALSE(is_secret_param_key(key)) << key;
  }
}

TEST(SecretKeys, FoundAtAnyDepth) {
  EXPECT_FALSE(has_secret_param_key({{"screen", "main_menu"}, {"token_length", 12}}));
  EXPECT_TRUE(has_secret_param_key({{"a", {{"b", {{"password", "x"}}}}}}));
  EXPECT_TRUE(has_secret_param_key({{"list", nlohmann::json::array({{{"id_token", 1}}})}}));
  // Here "token" is an array element, a value with no key, so it does not count.
  EXPECT_FALSE(has_secret_param_key(nlohmann::json::array({"token"})));
}

}  // namespace
}  // namespace wobbin
