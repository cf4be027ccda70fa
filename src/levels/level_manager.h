#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "src/core/level_record.h"
#include "src/core/level_selection.h"
#include "src/core/server_sync.h"
#include "src/levels/level_progress_entry.h"

namespace wobbin {

// LEVELMANAGER: the player's progress through the levels (which are open, the best stars
// and score of each, whether each one-time reward has been paid), the owner of the level
// progress file, and the hand-off of the game mode and chosen level between screens.
// It loads its file as soon as it is ready, before the achievements' start-up reconcile
// reads `progress`.
//
// Only levels 1..100 ever get an entry: level keys from the file or the server are taken
// only in their plain decimal form, and their stars and scores are limited as
// LevelProgressEntry::from_json does.
class LevelManager : public engine::Node, public LevelSelection, public LevelProgressSync {
 public:
  static constexpr const char* PROGRESS_PATH = "level_progress.json";
  // One-time coins by season (rows) and by the tens of the level's position within its
  // season (columns: positions 1-10, 11-20, ..., 41-50).
  static constexpr std::array<std::array<int, 5>, 2> LEVEL_REWARDS = {{{5, 8, 12, 17, 22}, {8, 12, 17, 22, 30}}};

  // Keyed by level number; a level without an entry is locked (level 1 excepted), with
  // 0 stars and best score 0. In the file and on the server the keys are decimal texts.
  using Progress = std::map<int, LevelProgressEntry>;

  LevelManager() : Node("LEVELMANAGER") {}

  // game_mode, current_level_number and current_level_data come from LevelSelection.
  Progress progress;

  // A level run ended with `stars` (0..3) and `score`: keeps the best of both, pays the
  // one-time reward and opens the next level on a win, saves the file, and on a win
  // raises and saves the core state's current level. True exactly when this call opened
  // the next level. A level outside 1..100 changes nothing and gives false.
  bool complete_level(int level_number, int stars, int64_t score) override;
  // Level 1 is always open.
  bool is_level_unlocked(int level_number) const;
  int get_stars(int level_number) const override;
  std::optional<LevelRecord> level_record(int level_number) const override;
  std::map<int, int> level_stars() const override;
  // The largest of the core state's current level and every level that is open, has
  // stars or a score; 0 when there is none.
  int get_highest_reached_level() const;
  // For the level map: level 1 open (saved when that changed) and a current level set.
  void ensure_first_level_unlocked();
  // Back to a fresh table with only level 1 open, no chosen level, mode "none"; saves.
  void reset_all_progress() override;
  // Merges the server's `levels` object: per level the larger stars and best score, open
  // or paid on either side. Never lowers, locks or pays. With replace_local the table is
  // first reset (a login into another account). Anything but an object does nothing.
  void apply_server_progress(const nlohmann::json& levels, bool replace_local = false) override;
  // Locked levels stay on the device: the server is sent the open ones only.
  nlohmann::json server_levels() const override;

  // The coins a level's first win pays; 0 outside 1..100.
  static int level_reward(int level_number);
  // The progress file's text to its table: the entries of levels 1..100 whose value is an
  // object, normalised, with `skipped` set to the number of the others. Empty for a text
  // that is not a JSON object, and for an object none of whose entries could be taken,
  // which is some other file rather than a table with a few bad entries.
  static std::optional<Progress> parse_progress(std::string_view text, int* skipped = nullptr);
  // The file's and the server's form: an object keyed by level number as text.
  static nlohmann::json progress_to_json(const Progress& table);
  // 100 fresh entries, only level 1 open.
  static Progress fresh_progress();

  // Rewrites the whole file (atomically); false, with an error line, when it cannot be
  // written. The table in memory stays either way.
  bool save_progress();

 protected:
  void ready() override;

 private:
  void load_progress();

  // The progress file is there but our rights forbid reading it: nothing replaces it.
  bool progress_unreadable_ = false;
};

}  // namespace wobbin
