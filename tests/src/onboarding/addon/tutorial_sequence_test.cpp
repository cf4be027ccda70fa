// The lesson data reader: every field of a good sequence, and a clear error, naming
// where it lies, for each kind of bad data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/onboarding/addon/tutorial_sequence.h"

namespace wobbin {
namespace {

using nlohmann::json;

// Parsed anew at each call, so a test may spoil its copy freely. Sequence "a" fills nearly all the
// keys, while "b" has the bare minimum plus the two that "a" lacks, "requires" and "text_value".
// Rows of the error table address these entries by index and expect their ids in messages, so a
// change here must be carried over there.
json good_data() {
  return json::parse(R"({"sequences": [
    {"id": "a", "trigger": {"event": "play_ready", "screen": "board", "mode": "level", "min_runs": 2},
     "teach": ["tool.bomb"], "pause": true,
     "payload": {"cells": [[0, 8], [1, 8]], "color_index": 4, "bomb_target": [0, 8],
                 "pieces": [{"shape": "three", "rotation": 1, "color_index": 2, "target_cells": [[4, 3]]}]},
     "on_start": [["board.preset"]], "on_finish": [["tool.reveal", "bomb"]],
     "steps": [{"id": "s", "anchor": "board.target", "from": "slot.0", "text": "t",
                "policy": {"drop": "target", "slots": [0]}, "until": ["piece_placed", "tap"],
                "where": {"cleared_min": 1, "tool": ["left", "right"]}, "if_value": "k",
                "on_start": [["ach.scroll", "x,y"]], "on_finish": [["ach.focus_earned"]]}]},
    {"id": "b", "trigger": {"event": "menu_ready", "requires": ["a"]},
     "steps": [{"id": "s", "text_value": "resource_hint", "until": ["tap"]}]}
  ]})");
}

TEST(TutorialSequenceParse, AGoodSequenceKeepsEveryField) {
  std::string error;
  const auto seqs = parse_tutorial_sequences(good_data(), error);
  // Stops the test with the reader's own message, since everything below looks into the result.
  ASSERT_TRUE(seqs) << error;
  EXPECT_EQ(error, "");
  ASSERT_EQ(seqs->size(), 2u);
  const TutorialSequence& a = (*seqs)[0];
  EXPECT_EQ(a.id, "a");
  EXPECT_EQ(a.trigger.event, "play_ready");
  EXPECT_EQ(a.trigger.screen, "board");
  EXPECT_EQ(a.trigger.mode, "level");
  EXPECT_EQ(a.trigger.min_runs, 2);
  EXPECT_EQ(a.teach, std::vector<std::string>{"tool.bomb"});
  EXPECT_TRUE(a.pause);
  ASSERT_TRUE(a.payload);
  EXPECT_EQ(a.payload->cells, (std::vector<engine::Vec2i>{{0, 8}, {1, 8}}));
  EXPECT_EQ(a.payload->color_index, 4);
  EXPECT_EQ(a.payload->bomb_target, (engine::Vec2i{0, 8}));
  ASSERT_EQ(a.payload->pieces.size(), 1u);
  EXPECT_EQ(a.payload->pieces[0].shape, "three");
  EXPECT_EQ(a.payload->pieces[0].rotation, 1);
  EXPECT_EQ(a.payload->pieces[0].color_index, 2);
  EXPECT_EQ(a.payload->pieces[0].target_cells, (std::vector<engine::Vec2i>{{4, 3}}));
  ASSERT_EQ(a.on_start.size(), 1u);
  EXPECT_EQ(a.on_start[0].verb, "board.preset");
  // A command of one element is a verb alone and leaves the argument empty; the second element,
  // when given, becomes the argument as it stands.
  EXPECT_EQ(a.on_start[0].argument, "");
  EXPECT_EQ(a.on_finish[0].argument, "bomb");
  const TutorialStep& s = a.steps.at(0);
  EXPECT_EQ(s.anchor, "board.target");
  EXPECT_EQ(s.from, "slot.0");
  EXPECT_EQ(s.text, "t");
  // Policy and condition are handed on as the JSON they were written in, so they are compared as
  // whole objects and an added or dropped key would show.
  EXPECT_EQ(s.policy, (json{{"drop", "target"}, {"slots", {0}}}));
  EXPECT_EQ(s.until, (std::vector<std::string>{"piece_placed", "tap"}));
  EXPECT_EQ(s.where, (json{{"cleared_min", 1}, {"tool", {"left", "right"}}}));
  EXPECT_EQ(s.if_value, "k");
  // One argument, not two: the reader does not split it at the comma.
  EXPECT_EQ(s.on_start[0].argument, "x,y");
  EXPECT_EQ(s.on_finish[0].verb, "ach.focus_earned");

  // What is left out takes its default: no payload, a free policy, no bomb target.
  const TutorialSequence& b = (*seqs)[1];
  EXPECT_FALSE(b.payload);
  EXPECT_FALSE(b.pause);
  // The key in the data is "requires", the field is requires_done. It names another sequence by
  // id, and the table below shows that an unknown id is refused.
  EXPECT_EQ(b.trigger.requires_done, std::vector<std::string>{"a"});
  EXPECT_EQ(b.steps[0].text_value, "resource_hint");
  EXPECT_EQ(b.steps[0].policy, (json{{"free", true}}));
  json no_bomb = good_data();
  // The pair {-1, -1} written out means no bomb target and is accepted although it lies off the
  // board. It is the only such exception tested: {-1, 3} is an error in the table below.
  no_bomb["sequences"][0]["payload"]["bomb_target"] = {-1, -1};
  EXPECT_EQ(parse_tutorial_sequences(no_bomb, error)->at(0).payload->bomb_target, (engine::Vec2i{-1, -1}));
}

// Each row spoils one thing in otherwise good data, so the error can only come from that change.
// To cover a new rule of the reader, add a row with the smallest edit that breaks it.
TEST(TutorialSequenceParse, BadDataGivesAnErrorSayingWhere) {
  struct Row {
    const char* what;
    // Edits the row's own copy in place; a row may even replace the whole document, as the first
    // one does with a list.
    std::function<void(json&)> spoil;
    // A part of the message, not all of it. Rows that check the place include the path, the others
    // only the wording, so the text around it may change.
    const char* error;
  };
  // The return type is spelled out because a plain lambda would return a copy and the edit would
  // be lost. Having no captures, both helpers turn into function pointers, which the rows then
  // copy with [=].
  json& (*seq)(json&, int) = [](json& d, int i) -> json& { return d["sequences"][i]; };
  // Stands for the first step of sequence "a"; rows about another place go through seq.
  json& (*step)(json&) = [](json& d) -> json& { return d["sequences"][0]["steps"][0]; };
  // A path gives the index and then the id in brackets, as in "sequences[0] (a).steps[0] (s)";
  // where the id itself is missing only the index is left, as in "steps[0]". Commands are wrapped
  // in json::array on purpose: nlohmann reads a braced list of pairs that start with a text as an
  // object, so {{"tool.add", 2}} would become {"tool.add": 2} and test another mistake.
  const std::vector<Row> rows = {
      {"not an object", [](json& d) { d = json::array(); }, "lesson data: must be an object"},
      {"no list", [](json& d) { d["sequences"] = json::object(); }, "\"sequences\" must be a list"},
      {"unknown top key", [](json& d) { d["lessons"] = 1; }, "unknown key \"lessons\""},
      {"sequence not an object", [](json& d) { d["sequences"][1] = "b"; }, "sequences[1]: a sequence is an object"},
      {"sequence without id", [=](json& d) { seq(d, 1).erase("id"); }, "sequences[1]: \"id\" is missing"},
      {"empty id", [=](json& d) { seq(d, 1)["id"] = ""; }, "sequences[1].id: must not be empty"},
      {"same id twice", [=](json& d) { seq(d, 1)["id"] = "a"; }, "two sequences are called \"a\""},
      {"misspelt key", [=](json& d) { seq(d, 0)["steps"][0]["untill"] = json::array(); },
       "sequences[0] (a).steps[0] (s): unknown key \"untill\""},
      {"no trigger", [=](json& d) { seq(d, 0).erase("trigger"); }, "sequences[0] (a): \"trigger\" is missing"},
      {"trigger without event", [=](json& d) { seq(d, 0)["trigger"].erase("event"); }, "\"event\" is missing"},
      {"negative min_runs", [=](json& d) { seq(d, 0)["trigger"]["min_runs"] = -1; }, "min_runs: must lie in"},
      {"min_runs a text", [=](json& d) { seq(d, 0)["trigger"]["min_runs"] = "2"; }, "min_runs: must be a whole number"},
      {"unknown requirement", [=](json& d) { seq(d, 1)["trigger"]["requires"] = {"c"}; },
       "no sequence is called \"c\""},
      {"unknown gate", [=](json& d) { seq(d, 0)["teach"] = {"tool.hammer"}; }, "no tool gate is called \"tool.hammer\""},
      {"pause a number", [=](json& d) { seq(d, 0)["pause"] = 1; }, "pause: must be true or false"},
      {"no steps", [=](json& d) { seq(d, 1)["steps"] = json::array(); }, "\"steps\" must list at least one step"},
      {"same step twice", [=](json& d) { seq(d, 0)["steps"].push_back(step(d)); }, "two steps are called \"s\""},
      {"step without id", [=](json& d) { step(d).erase("id"); }, "steps[0]: \"id\" is missing"},
      {"no text", [=](json& d) { step(d).erase("text"); }, "give either \"text\" or \"text_value\""},
      {"both texts", [=](json& d) { step(d)["text_value"] = "k"; }, "give either \"text\" or \"text_value\""},
      {"text a number", [=](json& d) { step(d)["text"] = 3; }, "(s).text: must be a text"},
      {"no until", [=](json& d) { step(d).erase("until"); }, "\"until\" must name at least one event"},
      {"until a text", [=](json& d) { step(d)["until"] = "tap"; }, "until: must be a list of texts"},
      {"until with an empty event", [=](json& d) { step(d)["until"] = {"tap", ""}; }, "until: must be a list of texts"},
      {"policy a list", [=](json& d) { step(d)["policy"] = json::array(); }, "policy: must be an object"},
      {"where on another key", [=](json& d) { step(d)["where"] = {{"rows", 1}}; }, "where: unknown key \"rows\""},
      {"where tool a number", [=](json& d) { step(d)["where"] = {{"tool", 1}}; }, "where.tool: must be a tool id"},
      {"cleared_min a text", [=](json& d) { step(d)["where"] = {{"cleared_min", "1"}}; },
       "cleared_min: must be a whole number"},
      {"command a text", [=](json& d) { step(d)["on_start"] = {"board.preset"}; },
       "on_start[0]: a command is [verb] or [verb, argument]"},
      {"command too long", [=](json& d) { seq(d, 0)["on_finish"] = json::array({json::array({"tool.add", "left", "2"})}); },
       "a command is [verb] or [verb, argument]"},
      {"command with a number", [=](json& d) { seq(d, 0)["on_finish"] = json::array({json::array({"tool.add", 2})}); },
       "a command is [verb] or [verb, argument]"},
      {"empty verb", [=](json& d) { seq(d, 0)["on_start"] = json::array({json::array({""})}); }, "on_start[0]: the verb is empty"},
      {"cell off the board", [=](json& d) { seq(d, 0)["payload"]["cells"][1] = {9, 0}; },
       "payload.cells[1]: a cell lies in 0..8"},
      {"cell not a pair", [=](json& d) { seq(d, 0)["payload"]["cells"][0] = {1}; }, "a cell is [column, row]"},
      {"cell of texts", [=](json& d) { seq(d, 0)["payload"]["cells"][0] = {"1", "2"}; }, "a cell is [column, row]"},
      {"bomb target off the board", [=](json& d) { seq(d, 0)["payload"]["bomb_target"] = {-1, 3}; },
       "bomb_target: a cell lies in 0..8"},
      {"unknown shape", [=](json& d) { seq(d, 0)["payload"]["pieces"][0]["shape"] = "hexagon"; },
       "pieces[0].shape: no shape is called \"hexagon\""},
      {"piece key misspelt", [=](json& d) { seq(d, 0)["payload"]["pieces"][0]["targets"] = json::array(); },
       "pieces[0]: unknown key \"targets\""},
      {"bad target cell", [=](json& d) { seq(d, 0)["payload"]["pieces"][0]["target_cells"] = {{4, -2}}; },
       "target_cells[0]: a cell lies in 0..8"},
      {"payload a list", [=](json& d) { seq(d, 0)["payload"] = json::array(); }, "payload: the payload is an object"},
  };
  for (const Row& row : rows) {
    // Built inside the loop so that no row sees the damage of an earlier one.
    json data = good_data();
    row.spoil(data);
    std::string error;
    // EXPECT and not ASSERT, so one failing row does not hide those after it; the label tells
    // which row it was.
    EXPECT_FALSE(parse_tutorial_sequences(data, error)) << row.what;
    // Prints the whole message on a mismatch. A reader that refuses the data but leaves the error
    // empty fails here too.
    EXPECT_NE(error.find(row.error), std::string::npos) << row.what << ": " << error;
  }
}

}  // namespace
}  // namespace wobbin
