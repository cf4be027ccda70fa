// The level progress file's text: any bytes must give a table or none without a crash;
// a table holds only levels 1..100 with counts in range, and survives its own file form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/io/json.h"
#include "src/core/counts.h"
#include "src/levels/level_data.h"
#include "src/levels/level_manager.h"
#include "src/levels/level_progress_entry.h"

namespace {

using wobbin::LevelManager;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "progress_file_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int skipped = -1;
  const std::optional<LevelManager::Progress> table = LevelManager::parse_progress(text, &skipped);
  if (!table) return 0;
  require(skipped >= 0, "skipped was not set");

  for (const auto& [number, entry] : *table) {
    require(number >= 1 && number <= wobbin::LevelData::TOTAL_LEVELS, "a level outside the catalogue");
    require(entry.stars >= 0 && entry.stars <= wobbin::LevelProgressEntry::MAX_STARS, "stars out of range");
    require(entry.best_score >= 0 && entry.best_score <= wobbin::MAX_COUNT, "best score out of range");
    require(entry.stars == 0 || entry.reward_claimed, "a won level counts as unpaid");
  }

  int skipped_again = -1;
  const auto again =
      LevelManager::parse_progress(engine::dump_json(LevelManager::progress_to_json(*table)), &skipped_again);
  require(again.has_value() && *again == *table, "the saved form reads back differently");
  require(skipped_again == 0, "the saved form has entries that are skipped");
  return 0;
}
