/*
 * Takes level records through a json dictionary and through text and back, then feeds the readers
 * incomplete, malformed and foreign input. Catalogue levels supply the records for the round
 * trips, and hand-written json supplies the rest. The reader for parsed json and the reader for
 * raw text both return a result that may be empty, so it is tested before its fields are read. The
 * order of colour goals is checked for each reader, because a json object sorts its keys while raw
 * text still has them as written.
 */
#include "src/core/level_record.h"

#include <gtest/gtest.h>

#include "src/levels/level_data.h"

namespace wobbin {
namespace {

using nlohmann::json;

TEST(LevelRecordTest, EveryCatalogueRecordSurvivesTheDictionaryForm) {
  for (const LevelRecord& level : LevelData::get_all_levels()) {
    const json dict = level.to_json();
    // Pins the number of keys, so a field added to the dictionary form fails here until the count
    // is updated.
    EXPECT_EQ(dict.size(), 13u);
    EXPECT_EQ(LevelRecord::from_json(dict), level) << level.level_number;
    // Parsing yields unsigned numbers where the built dictionary holds signed ones, so this pass
    // also covers the number types a stored level has.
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
  for (const json& value : {json::object(), json(nullptr), json::array(), json(7), json("level")}) {
    EXPECT_FALSE(LevelRecord::from_json(value).has_value()) << value.dump();
  }
}

TEST(LevelRecordTest, WinConditionKeepsItsTextInTheDictionaryForm) {
  const struct Case {
    json given;
    WinCondition read;
    const char* written;
  } cases[] = {
      {"timed_score", WinCondition::timed_score, "timed_score"},
      {"color_rows", WinCondition::color_rows, "color_rows"},
      {"target_score", WinCondition::target_score, "target_score"},
      // Outside the set, or not a text: played as a plain target level.
      {"sudden_death", WinCondition::target_score, "target_score"},
      {"Timed_Score", WinCondition::target_score, "target_score"},
      {3, WinCondition::target_score, "target_score"},
  };
  for (const Case& c : cases) {
    // One key is enough to make a record, whereas an empty object gives none.
    const auto record = LevelRecord::from_json(json{{"win_condition", c.given}});
    ASSERT_TRUE(record) << c.given.dump();
    EXPECT_EQ(record->win_condition, c.read) << c.given.dump();
    // An unknown text is not preserved: "sudden_death" is written back as "target_score".
    EXPECT_EQ(record->to_json().at("win_condition"), c.written) << c.given.dump();
  }
}

TEST(LevelRecordTest, MissingKeysTakeTheRunDefaultsAndBadEntriesAreSkipped) {
  // Of the six stone cells only "4,4" and the array [2, 3] are kept; a wrong separator, a
  // non-number, a third part and a bare number each drop just their own entry. Numbers written as
  // text, such as "90" and "1", are still read.
  const auto record = LevelRecord::from_json(json{
      {"target_score", "90"},
      {"stone_cells", {"4,4", "4;4", "x,1", "1,2,3", json::array({2, 3}), 5}},
      {"color_goals", {{"2", 3}, {"red", 1}}},
      {"allowed_colors", {0, "1", "two"}},
      {"allowed_shapes", {"o", 4}},
  });
  ASSERT_TRUE(record);
  EXPECT_EQ(record->win_condition, WinCondition::target_score);
  EXPECT_EQ(record->target_score, 90);
  // With no max_score given, the record takes its target score, here 90.
  EXPECT_EQ(record->max_score, 90);
  EXPECT_EQ(record->max_min_score, 1000);
  EXPECT_EQ(record->time_limit_seconds, 60);
  EXPECT_EQ(record->stone_cells, (std::vector<engine::Vec2i>{{4, 4}, {2, 3}}));
  EXPECT_EQ(record->color_goals, (ColorGoals{{2, 3}}));
  EXPECT_EQ(record->allowed_colors, (std::vector<int>{0, 1}));
  EXPECT_EQ(record->allowed_shapes, (std::vector<std::string>{"o"}));
  // A goal present but 0 stays 0.
  EXPECT_EQ(LevelRecord::from_json(json{{"target_score", 50}, {"max_score", 0}})->max_score, 0);
}

// The objective label lists the goals as the record gives them, not by colour.
TEST(LevelRecordTest, ColourGoalsKeepTheOrderOfTheText) {
  struct Case {
    const char* text;
    std::vector<ColorGoals::Goal> goals;
  };
  const Case cases[] = {
      {R"({"color_goals":{"5":1,"2":3,"7":2}})", {{5, 1}, {2, 3}, {7, 2}}},
      {R"({"color_goals":{"10":1,"9":2}})", {{10, 1}, {9, 2}}},
      // The same colour written twice keeps its first place and its last count.
      {R"({"color_goals":{"4":1,"1":1,"04":5}})", {{4, 5}, {1, 1}}},
      {R"({"color_goals":{"3":1,"red":2,"0":"2"}})", {{3, 1}, {0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto record = LevelRecord::from_text(c.text);
    ASSERT_TRUE(record);
    // Copied into vectors so that goals are compared position by position.
    EXPECT_EQ(std::vector<ColorGoals::Goal>(record->color_goals.begin(), record->color_goals.end()), c.goals);
  }
}

// Keys that a json object sorted as texts come back in colour order.
TEST(LevelRecordTest, ColourGoalsOfASortedDictionaryComeInColourOrder) {
  // The json object holds these keys as "-1", "10", "9", so the reader has to order them by number
  // to give -1, 9, 10.
  const auto record = LevelRecord::from_json(json{{"color_goals", {{"10", 1}, {"9", 2}, {"-1", 3}}}});
  ASSERT_TRUE(record);
  EXPECT_EQ(std::vector<ColorGoals::Goal>(record->color_goals.begin(), record->color_goals.end()),
            (std::vector<ColorGoals::Goal>{{-1, 3}, {9, 2}, {10, 1}}));
}

TEST(LevelRecordTest, TextIsReadAsTheDictionaryIs) {
  for (const LevelRecord& level : {*LevelData::get_level(1), *LevelData::get_level(100)}) {
    EXPECT_EQ(LevelRecord::from_text(level.to_json().dump()), level) << level.level_number;
  }
  // Well formed and not empty, so its length is what rules it out: the label alone fills the limit
  // and the 12 characters around it go past.
  const std::string too_long = R"({"label":")" + std::string(LevelRecord::MAX_TEXT_BYTES, 'x') + R"("})";
  for (const std::string& text : {std::string("{}"), std::string("[1]"), std::string("{\"level_number\":"),
                                  std::string(""), std::string("{\"a\":1} {}"), too_long}) {
    // Cut to 40 characters so that a failure does not print the whole oversized text.
    EXPECT_FALSE(LevelRecord::from_text(text).has_value()) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace wobbin
