/*
 * Checks the table that gives analytics event names their categories, from two sides: a walk over
 * its rows and single lookups through category_of. The walk proves that names are unique, that the
 * lookup agrees with the row, and how many rows a category has; the lookups pin the fallback for
 * names the table does not hold.
 */
#include "src/core/analytics_events.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace wobbin {
namespace {

TEST(AnalyticsEvents, EveryNameHasOneCategoryInTheCatalogueCounts) {
  std::map<std::string, int> per_category;
  std::set<std::string> names;
  for (const auto& e : AnalyticsEvents::CATEGORY) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name << " listed twice";
    ++per_category[e.category];
    EXPECT_EQ(AnalyticsEvents::category_of(e.name), e.category);
  }
  const std::map<std::string, int> expected = {{"app", 9},     {"nav", 3},      {"run", 4},     {"progress", 5},
                                               {"economy", 3}, {"settings", 1}, {"account", 4}, {"onboarding", 11}};
  // The maps must match exactly, so an event added to the table fails here until its category's
  // count is raised too.
  EXPECT_EQ(per_category, expected);
}

TEST(AnalyticsEvents, UnknownEmptyAndOtherCaseNamesAreOther) {
  for (const char* name : {"", "no_such_event", "APP_OPEN", "App_Open", "app_open "}) {
    EXPECT_EQ(AnalyticsEvents::category_of(name), "other") << '"' << name << '"';
  }
  EXPECT_EQ(AnalyticsEvents::category_of("tutorial_locked_tool_tap"), "onboarding");
  EXPECT_EQ(AnalyticsEvents::category_of(AnalyticsEvents::ACHIEVEMENT), "progress");
  EXPECT_EQ(AnalyticsEvents::category_of("referral_apply"), "account");
}

}  // namespace
}  // namespace wobbin
