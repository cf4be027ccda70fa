/*
 * Checks the JSON form of a level record in both directions. Catalogue levels must come back equal
 * after to_json and from_json, and one level's keys are compared value by value. The remaining
 * tests feed from_json input that to_json would not write, to fix what is refused, what is
 * defaulted and what is dropped.
 */
#include "src/levels/level_record.h"

#include <gtest/gtest.h>

#include "src/levels/level_data.h"

namespace wobbin {
namespace {

using nlohmann::json;

TEST(LevelRecordTest, EveryCatalogueRecordSurvivesTheDictionaryForm) {
  for (const LevelRecord& level : LevelData::get_all_levels()) {
    const json dict = level.to_json();
    // Adding or removing a key in to_json changes this count; the next test names all 13.
    EXPECT_EQ(dict.size(), 13u);
    EXPECT_EQ(LevelRecord::from_json(dict), level) << level.level_number;
    // Going through text as well catches values that are equal in memory but change when written
    // out and parsed.
    EXPECT_EQ(LevelRecord::from_json(json::parse(dict.dump())), level) << level.level_number;
  }
}

TEST(LevelRecordTest, DictionaryFormOfALevel) {
  const json dict = LevelData::get_level(10)->to_json();
  EXPECT_EQ(dict.at("level_number"), 10);
  EXPECT_EQ(dict.at("label"), "مرحله 10");
  EXPECT_EQ(dict.at("win_condition"), "timed_score");
  EXPECT_EQ(dict.at("target_score"), 145);
  EXPECT_EQ(dict.at("max_score"), 290);
  EXPECT_EQ(dict.at("max_min_score"), 5000);
  EXPECT_EQ(dict.at("max_moves"), 0);
  EXPECT_EQ(dict.at("time_limit_seconds"), 100);
  EXPECT_EQ(dict.at("color_goals"), json::object());
  EXPECT_EQ(dict.at("stone_cells"), json({"1,4", "4,1", "4,7", "7,4"}));
  EXPECT_EQ(dict.at("ice_cells"), json::array());
  EXPECT_EQ(dict.at("allowed_colors"), json({0, 1, 2, 3, 4}));
  EXPECT_EQ(dict.at("allowed_shapes").size(), 8u);
}

TEST(LevelRecordTest, EmptyOrForeignDictionariesAreNoLevel) {
  // An empty object is refused like a non-object, although a partly filled one is accepted with
  // defaults.
  for (const json& value : {json::object(), json(nullptr), json::array(), json(7), json("level")}) {
    EXPECT_FALSE(LevelRecord::from_json(value).has_value()) << value.dump();
  }
}

TEST(LevelRecordTest, MissingKeysTakeTheRunDefaultsAndBadEntriesAreSkipped) {
  // Numbers may arrive as text: "90" becomes 90 and the colour "1" becomes 1. A cell may be "4,4"
  // or the array [2, 3]; a wrong separator, a non-number, a third part or a bare 5 drops that
  // entry alone.
  const auto record = LevelRecord::from_json(json{
      {"target_score", "90"},
      {"stone_cells", {"4,4", "4;4", "x,1", "1,2,3", json::array({2, 3}), 5}},
      {"color_goals", {{"2", 3}, {"red", 1}}},
      {"allowed_colors", {0, "1", "two"}},
      {"allowed_shapes", {"o", 4}},
  });
  ASSERT_TRUE(record);
  EXPECT_EQ(record->win_condition, "target_score");
  EXPECT_EQ(record->target_score, 90);
  // With no max_score key the target is used, here 90.
  EXPECT_EQ(record->max_score, 90);
  EXPECT_EQ(record->max_min_score, 1000);
  EXPECT_EQ(record->time_limit_seconds, 60);
  EXPECT_EQ(record->stone_cells, (std::vector<engine::Vec2i>{{4, 4}, {2, 3}}));
  EXPECT_EQ(record->color_goals, (std::map<int, int>{{2, 3}}));
  EXPECT_EQ(record->allowed_colors, (std::vector<int>{0, 1}));
  EXPECT_EQ(record->allowed_shapes, (std::vector<std::string>{"o"}));
  // A goal present but 0 stays 0.
  EXPECT_EQ(LevelRecord::from_json(json{{"target_score", 50}, {"max_score", 0}})->max_score, 0);
}

}  // namespace
}  // namespace wobbin
