/*
 * Keeps the level progress table in memory and copies it whole into a JSON file after a change.
 * Start-up parses that file, opens the levels up to the current level in the settings file and
 * saves the result at once. Afterwards a finished level, a reset or a server merge edits the table
 * and calls save_progress. A load refused for lack of rights sets progress_unreadable_, which
 * makes the later saves return false, and complete_level then holds its coins back. Keys and
 * values from outside pass level_key and LevelProgressEntry::from_json before they enter the
 * table.
 */
#include "src/levels/level_manager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"
#include "src/core/counts.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "src/levels/level_data.h"
#include "src/levels/pending_next_season.h"

namespace wobbin {

namespace {

std::string progress_path() { return engine::UserData::path(LevelManager::PROGRESS_PATH); }

void warn_skipped(int skipped, const char* source) {
  if (skipped > 0) {
    engine::log::warnf("[LevelManager] %d %s entries skipped: not a level 1..%d or not an object", skipped,
                       source, LevelData::TOTAL_LEVELS);
  }
}

}  // namespace

void LevelManager::ready() { load_progress(); }


// With seasons of 50 levels, level 73 is in row 1 at position 72 % 50 + 1 = 23, so column 22 / 10
// = 2 and 17 coins. Subtracting 1 before each division keeps a round number in its own group:
// position 10 gives column 0, position 11 column 1.
int LevelManager::level_reward(int level_number) {
  if (level_number < 1 || level_number > LevelData::TOTAL_LEVELS) return 0;
  const int season = level_number <= Global::LEVELS_PER_SEASON ? 0 : 1;
  const int position = (level_number - 1) % Global::LEVELS_PER_SEASON + 1;
  return LEVEL_REWARDS[season][static_cast<size_t>((position - 1) / 10)];
}

LevelManager::Progress LevelManager::fresh_progress() {
  Progress table;
  for (const LevelRecord& level : LevelData::get_all_levels()) table[level.level_number] = {};
  table[1].unlocked = true;
  return table;
}

nlohmann::json LevelManager::progress_to_json(const Progress& table) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [number, entry] : table) object[std::to_string(number)] = entry.to_json();
  return object;
}

// The result matters to complete_level, which pays a reward only after true. The other callers
// ignore it and go on with the table in memory.
bool LevelManager::save_progress() {
  const std::string path = progress_path();
  if (progress_unreadable_) return false;  // warned at the load; never written over
  if (engine::save_json_file(path, progress_to_json(progress)) != engine::Error::OK) {
    engine::log::error("LevelManager: فایل پیشرفت قابل باز شدن نیست: " + path);
    return false;
  }
  return true;
}

// An empty object "{}" gives an empty table rather than no table, since nothing was refused.
// load_progress then starts afresh without moving the file aside.
std::optional<LevelManager::Progress> LevelManager::parse_progress(std::string_view text, int* skipped) {
  const auto value = engine::parse_json(text);
  if (!value || !value->is_object()) return std::nullopt;
  Progress table;
  int refused = 0;
  for (const auto& [key, item] : value->items()) {
    const auto number = level_key(key);
    auto entry = LevelProgressEntry::from_json(item);
    if (!number || !entry) {
      ++refused;
      continue;
    }
    // A level with stars was won, and every win has paid its reward.
    entry->reward_claimed = entry->reward_claimed || entry->stars > 0;
    table[*number] = *entry;
  }
  // Set before the last check, so the count is there even when the entries are all refused. Text
  // that is not a JSON object returns earlier and leaves `skipped` as it was.
  if (skipped) *skipped = refused;
  // Not one entry of ours: some other file, not a progress table with a few bad entries.
  if (table.empty() && refused > 0) return std::nullopt;
  return table;
}

// The file comes first and the settings second, so the settings can only open levels, never close
// one or take stars away. When no table could be read, the levels opened from the settings are
// what is left of the old progress, without stars or scores.
void LevelManager::load_progress() {
  progress.clear();
  const std::string path = progress_path();
  const engine::ReadResult file = engine::read_file_result(path);
  std::optional<Progress> table;
  int skipped = 0;
  if (file.err == engine::Error::OK) table = parse_progress(file.bytes, &skipped);
  // Set anew at each load, so a later load that may read the file lets saving work again.
  progress_unreadable_ = file.err == engine::Error::ERR_FILE_NO_PERMISSION;
  if (table) {
    progress = std::move(*table);
    warn_skipped(skipped, "progress file");
  } else if (progress_unreadable_) {
    // Closed to us, not damaged: play on without touching it.
    engine::log::warnf("[LevelManager] %s may not be read (its rights); playing on without saving over it",
                       path.c_str());
  } else if (file.err != engine::Error::ERR_FILE_NOT_FOUND) {
    // Rebuilt below and written over: keep what was there for a look.
    if (const auto kept = engine::keep_aside(path)) {
      engine::log::warnf("[LevelManager] %s could not be read as progress; kept as %s, rebuilding it",
                         path.c_str(), kept->c_str());
    } else {
      engine::log::warnf("[LevelManager] %s could not be read as progress and could not be moved aside",
                         path.c_str());
    }
  }

  // Read from the settings file itself, not from Global, so the order of start-up does
  // not matter.
  engine::ConfigFile cfg;
  SaveConfig::of(this).load(cfg);
  const int64_t reached = cfg.get_value("save", "current_level", 1).to_int();
  if (reached > 1) {
    // The smaller value is taken in 64 bits before the cast, so a huge saved number becomes the
    // last level instead of wrapping round.
    const int last = static_cast<int>(std::min<int64_t>(reached, LevelData::TOTAL_LEVELS));
    // Adds entries that are missing. With no readable file and a saved level of 12, the table gets
    // levels 1 to 12, all open, and fresh_progress is skipped below because the table is no longer
    // empty.
    for (int n = 1; n <= last; ++n) progress[n].unlocked = true;
  }

  if (progress.empty()) progress = fresh_progress();
  // Runs even when nothing changed, which puts the normalised entries and the claims set by
  // parse_progress on disk.
  save_progress();
}

// The order is table, file, coins, core state. The single save covers the stars, the claim and the
// next level together, and its result decides whether the reward is paid.
bool LevelManager::complete_level(int level_number, int stars, int64_t score) {
  if (level_number < 1 || level_number > LevelData::TOTAL_LEVELS) {
    engine::log::warnf("[LevelManager] complete_level: no level %d", level_number);
    return false;
  }
  stars = std::clamp(stars, 0, LevelProgressEntry::MAX_STARS);
  score = clamp_count(score);
  const bool won = stars > 0;
  auto* global = singleton<Global>(this, GLOBAL);

  // An entry that is already there is left as it is. A new one counts as open even after a loss,
  // since the level has been played.
  auto [found, created] = progress.try_emplace(level_number);
  LevelProgressEntry& entry = found->second;
  if (created) entry.unlocked = true;
  entry.stars = std::max(entry.stars, stars);
  entry.best_score = std::max(entry.best_score, score);

  // The claim is written before the coins: a crash between the two writes loses this
  // reward rather than paying it on every restart, since the coins alone cannot tell
  // whether they were paid. Without the core state there is nowhere to pay, so the claim
  // waits for a later win.
  int reward = 0;
  // Looks at the claim and not at the old stars, so a win that could not be paid, for want of a
  // save or of the core state, can still pay on a later one.
  if (won && !entry.reward_claimed && global) {
    reward = level_reward(level_number);
    entry.reward_claimed = true;
  }

  bool opened = false;
  if (won && level_number + 1 <= Global::total_level_slots()) {
    LevelProgressEntry& next = progress[level_number + 1];
    // Read before the flag is set, so replaying a won level gives false. A loss and a win on the
    // last slot give false too.
    opened = !next.unlocked;
    next.unlocked = true;
  }

  const bool saved = save_progress();
  if (reward > 0) {
    if (saved) {
      // The amount is added to the coins as they are now, after the claim is on disk.
      global->set_coins(add_count(global->coins, reward));
    } else {
      // The claim never reached the disk: paying now could pay again after a restart.
      entry.reward_claimed = false;
    }
  }

  if (won && global) {
    // Replaying never lowers the level: winning 30 with a current level of 45 offers 31 and keeps
    // 45. After the last level the number stays at the slot count.
    const int64_t reached = std::min(level_number + 1, Global::total_level_slots());
    global->current_level = std::max(global->current_level, reached);
    global->save_data();
  }
  return opened;
}

bool LevelManager::is_level_unlocked(int level_number) const {
  if (level_number == 1) return true;
  const auto it = progress.find(level_number);
  return it != progress.end() && it->second.unlocked;
}

// The selection interface has its own level count. The build stops here if the two ever differ.
static_assert(LevelData::TOTAL_LEVELS == LevelSelection::TOTAL_LEVELS);

// Levels without an entry are absent from the result, not listed with 0 stars.
std::map<int, int> LevelManager::level_stars() const {
  std::map<int, int> stars;
  for (const auto& [level, entry] : progress) stars[level] = entry.stars;
  return stars;
}

std::optional<LevelRecord> LevelManager::level_record(int level_number) const {
  return LevelData::get_level(level_number);
}

int LevelManager::get_stars(int level_number) const {
  const auto it = progress.find(level_number);
  return it == progress.end() ? 0 : it->second.stars;
}

// A level with stars or a score counts even if its entry is locked. With a current level of 7 and
// a score on level 9 the answer is 9.
int LevelManager::get_highest_reached_level() const {
  int64_t highest = 0;
  if (const auto* global = singleton<Global>(this, GLOBAL); global && global->current_level > 0) {
    highest = global->current_level;
  }
  for (const auto& [number, entry] : progress) {
    if (entry.unlocked || entry.stars > 0 || entry.best_score > 0) highest = std::max<int64_t>(highest, number);
  }
  return static_cast<int>(highest);
}

void LevelManager::ensure_first_level_unlocked() {
  // Taken before level 1 is added or opened below; afterwards the answer would be true each time.
  // When nothing was open, a level chosen earlier is dropped for level 1.
  const bool any_unlocked =
      std::any_of(progress.begin(), progress.end(), [](const auto& item) { return item.second.unlocked; });
  auto [found, created] = progress.try_emplace(1);
  LevelProgressEntry& first = found->second;
  if (created || !first.unlocked) {
    first.unlocked = true;
    // Kept when already set: a claimed reward is never offered again.
    first.reward_claimed = first.reward_claimed || first.stars > 0;
    save_progress();
  }
  if (!any_unlocked || current_level_number <= 0) current_level_number = 1;
}

// The core state's current level is not part of this reset. load_progress opens levels up to the
// saved one at the next start.
void LevelManager::reset_all_progress() {
  progress = fresh_progress();
  current_level_number = 1;
  current_level_data.reset();
  game_mode = GameMode::none;
  save_progress();
  // A season change of the old progress must not outlive it.
  if (auto* pending = singleton<PendingNextSeason>(this, PENDING_NEXT_SEASON_NAME)) pending->clear_pending();
}

nlohmann::json LevelManager::server_levels() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [number, entry] : progress) {
    if (entry.unlocked) out[std::to_string(number)] = entry.to_json();
  }
  return out;
}

void LevelManager::apply_server_progress(const nlohmann::json& levels, bool replace_local) {
  // Stands before the reset, so an answer that is not an object cannot wipe the table, even with
  // replace_local.
  if (!levels.is_object()) return;
  // The merge below then compares with fresh entries, so no stars or claims of the former account
  // are mixed into the new one.
  if (replace_local) progress = fresh_progress();

  bool changed = false;
  int skipped = 0;
  for (const auto& [key, value] : levels.items()) {
    const auto number = level_key(key);
    const auto server = LevelProgressEntry::from_json(value);
    if (!number || !server) {
      ++skipped;
      continue;
    }
    const auto it = progress.find(*number);
    const LevelProgressEntry local = it == progress.end() ? LevelProgressEntry{} : it->second;
    LevelProgressEntry merged;
    merged.stars = std::max(local.stars, server->stars);
    merged.best_score = std::max(local.best_score, server->best_score);
    merged.unlocked = local.unlocked || server->unlocked;
    // Stars from either side count as paid, so a level won on another device does not pay again
    // here. Local 2 stars with 900 points and server 3 stars with 700 become 3 stars, 900 points,
    // claimed.
    merged.reward_claimed = local.reward_claimed || server->reward_claimed || merged.stars > 0;
    if (it == progress.end() || it->second != merged) {
      progress[*number] = merged;
      changed = true;
    }
  }
  warn_skipped(skipped, "server");

  // Applying the same answer twice changes nothing and writes nothing. After a replacement the
  // reset itself must be saved, even if no entry was merged.
  if (changed || replace_local) save_progress();
  engine::log::infof("[LevelManager] apply_server_progress: %d مرحله از سرور اعمال شد",
                     static_cast<int>(levels.size()));
}

}  // namespace wobbin
