// The tutorial settings: the defaults, the shipped resource, and a partial or foreign one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "src/onboarding/wobbin_onboarding_config.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using Config = WobbinOnboardingConfig;

// The expected values are written out as literals instead of being compared with a fresh Config,
// so a changed default fails here until this list is changed too.
void expect_defaults(const Config& c) {
  EXPECT_EQ(c.max_sequences_per_level_run, 2);
  EXPECT_DOUBLE_EQ(c.menu_ready_delay, 0.8);
  EXPECT_TRUE(c.gift_enabled);
  EXPECT_EQ(c.tool_reveal_count, 3);
  EXPECT_EQ(c.tool_grant_cap, 5);
  EXPECT_EQ(c.locked_modulate, (engine::Color{0.42, 0.42, 0.5, 0.8}));
  EXPECT_EQ(c.lock_texture, "");
  EXPECT_EQ(c.lock_badge_size, 26);
  EXPECT_EQ(c.locked_tool_text, "این ابزار با پیشرفت توی بازی باز می\u200cشه");
  EXPECT_EQ(c.resource_hint_moves, "تعدادِ حرکت\u200cهات. قبل از اینکه تموم بشه، به هدف برس.");
  EXPECT_EQ(c.resource_hint_time, "زمانت. قبل از اینکه تموم بشه، به هدف برس.");
  EXPECT_TRUE(c.sync_to_server);
}

TEST(OnboardingConfig, TheGameCarriesItsResourceAndItHoldsTheDefaults) {
  ASSERT_TRUE(Config::builtin_resource(Config::CONFIG_PATH).has_value());
  EXPECT_FALSE(Config::builtin_resource("Scripts/Onboarding/other").has_value());
  expect_defaults(Config());
  // The shipped resource and the defaults in code must agree, so a change to one needs the same
  // change in the other.
  expect_defaults(Config::load());
}

TEST(OnboardingConfig, AMissingOrForeignResourceGivesTheDefaultsSilently) {
  test::LogCapture log;
  // The first two texts do not parse at all; the other four are valid JSON but not an object, so
  // they hold no fields to read.
  for (const char* text : {"", "not json", "[1, 2]", "\"text\"", "12", "null"}) {
    SCOPED_TRACE(text);
    expect_defaults(Config::from_text(std::string_view(text)));
  }
  // No text at all is a separate input from the empty text above.
  expect_defaults(Config::from_text(std::nullopt));
  EXPECT_TRUE(log.lines.empty());
}

TEST(OnboardingConfig, APartialResourceOverridesOnlyItsFields) {
  const Config c = Config::from_text(std::string_view(
      R"({"gift_enabled": false, "tool_grant_cap": 7, "locked_modulate": [1, 0, 0], "sync_to_server": false,
          "unknown_field": 3})"));
  EXPECT_FALSE(c.gift_enabled);
  EXPECT_EQ(c.tool_grant_cap, 7);
  // Three channels are enough: alpha becomes 1, not the 0.8 of the default colour.
  EXPECT_EQ(c.locked_modulate, (engine::Color{1, 0, 0, 1}));
  EXPECT_FALSE(c.sync_to_server);
  // The rest as they were.
  Config expected;
  expected.gift_enabled = false;
  expected.tool_grant_cap = 7;
  expected.locked_modulate = {1, 0, 0, 1};
  expected.sync_to_server = false;
  // These fields are absent from the JSON, so they must still equal those of a default Config.
  EXPECT_EQ(c.max_sequences_per_level_run, expected.max_sequences_per_level_run);
  EXPECT_EQ(c.menu_ready_delay, expected.menu_ready_delay);
  EXPECT_EQ(c.tool_reveal_count, expected.tool_reveal_count);
  EXPECT_EQ(c.locked_tool_text, expected.locked_tool_text);
  EXPECT_EQ(c.resource_hint_time, expected.resource_hint_time);
}

TEST(OnboardingConfig, AFieldOfTheWrongKindKeepsItsDefault) {
  const Config c = Config::from_text(std::string_view(
      R"({"max_sequences_per_level_run": "3", "menu_ready_delay": "slow", "gift_enabled": 0,
          "tool_reveal_count": 2.5, "locked_modulate": [1, "red", 0], "lock_texture": 5,
          "lock_badge_size": null, "locked_tool_text": ["a"], "sync_to_server": "false"})"));
  // Nothing is converted: "3" is not parsed, 0 is not taken as false and 2.5 is not cut to 2. One
  // bad channel, "red", rejects the whole colour, so the valid 1 and 0 beside it are not used
  // either.
  expect_defaults(c);
  // Two channels are too few for a colour. The delay of 1.5 next to it is still taken, so a
  // rejected field does not discard its neighbours.
  const Config short_colour = Config::from_json({{"locked_modulate", {1, 1}}, {"menu_ready_delay", 1.5}});
  EXPECT_EQ(short_colour.locked_modulate, Config().locked_modulate);
  EXPECT_DOUBLE_EQ(short_colour.menu_ready_delay, 1.5);
}

}  // namespace
}  // namespace wobbin
