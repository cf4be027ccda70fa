#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/board/preset_piece.h"

namespace wobbin {

// A command a lesson gives the game: a verb and its text argument ("tool.reveal", "left").
struct TutorialCommand {
  std::string verb;
  std::string argument;
};

// One step of a lesson, as the lesson data writes it:
//   "id", "anchor" (an anchor id; empty: the text alone, no hand), "from" (optional
//   anchor: the hand drags from there to the anchor), "text" (or "text_value": a key
//   given by set_value whose value is the text), "policy" (an OnboardingPolicy; none:
//   {"free": true}), "until" (the events that end the step; "tap" is a press anywhere),
//   "where" (conditions on the ending event's parameters: "cleared_min", "tool" as a
//   text or a list of texts), "if_value" (a key: the step is passed over while that
//   value is not true), "on_start" / "on_finish" (commands as [verb, argument] pairs).
struct TutorialStep {
  std::string id;
  std::string anchor;
  std::string from;
  std::string text;
  std::string text_value;
  nlohmann::json policy = nlohmann::json{{"free", true}};
  std::vector<std::string> until;
  nlohmann::json where = nlohmann::json::object();
  std::string if_value;
  std::vector<TutorialCommand> on_start;
  std::vector<TutorialCommand> on_finish;
};

// When a lesson may start: on `event`, in that context, once the lessons it requires are
// done. Empty fields ask nothing.
struct TutorialTrigger {
  std::string event;
  // "main_menu", "achievements" or "board".
  std::string screen;
  // "level" or "endless" (board lessons).
  std::string mode;
  // Runs started on this device (counted at each "run_starting") at least this many.
  int min_runs = 0;
  std::vector<std::string> requires_done;
};

// A lesson: its id, the board it lays out (the payload of "board.preset"), its trigger,
// the tool gates it teaches (LOCKED -> TEACHING at its start, OPEN via "tutorial" when
// it is done, back to LOCKED when it is broken off), whether its steps pause the game,
// its commands at start and at the end, and its steps.
struct TutorialSequence {
  std::string id;
  std::optional<BoardPreset> payload;
  TutorialTrigger trigger;
  std::vector<std::string> teach;
  bool pause = false;
  std::vector<TutorialCommand> on_start;
  std::vector<TutorialCommand> on_finish;
  std::vector<TutorialStep> steps;
};

// The lesson data: {"sequences": [...]}, each sequence {"id", "trigger": {"event",
// "screen", "mode", "min_runs", "requires": [ids]}, "teach": [gate ids], "pause",
// "payload": {"cells": [[column, row]...], "color_index", "bomb_target": [column, row],
// "pieces": [{"shape", "rotation", "color_index", "target_cells"}]}, "on_start",
// "on_finish", "steps"}. Returns none, with `error` set, for data that is not of this
// shape (a step without an id, a sequence without steps, a bad cell, an unknown key...).
std::optional<std::vector<TutorialSequence>> parse_tutorial_sequences(const nlohmann::json& data, std::string& error);
// The lessons the game ships, from the JSON built in at SEQUENCES_PATH.
inline constexpr const char* TUTORIAL_SEQUENCES_PATH = "Scripts/Onboarding/tutorial_sequences";
std::vector<TutorialSequence> builtin_tutorial_sequences();
// The built-in JSON text of the lessons.
std::string_view builtin_tutorial_sequences_text();

}  // namespace wobbin
