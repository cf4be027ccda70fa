#include "src/levels/pending_next_season.h"

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"

namespace wobbin {

namespace {

// Only a season of the game can be finished; anything else in the file is none.
bool is_season(int64_t season) { return season >= 1 && season <= Global::season_count(); }

}  // namespace

void PendingNextSeason::ready() {
  engine::ConfigFile cfg;
  if (SaveConfig::of(this).load(cfg) != engine::Error::OK) return;
  enabled_ = cfg.get_value(SECTION, "enabled", false).to_bool();
  const auto season = cfg.get_value(SECTION, "season");
  const int64_t* stored = season ? season->as_int() : nullptr;
  season_ = stored && is_season(*stored) ? static_cast<int>(*stored) : 0;
  if (!enabled_) season_ = 0;
}

bool PendingNextSeason::is_pending() const {
  if (!enabled_ || !is_season(season_)) return false;
  // The season is only finished while its last level has a star.
  if (auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME)) return levels->get_stars(season_ * 50) > 0;
  return true;
}

int PendingNextSeason::pending_season() const { return is_pending() ? season_ : 0; }

void PendingNextSeason::set_pending(int season) {
  enabled_ = true;
  season_ = season;
  save();
}

void PendingNextSeason::clear_pending() {
  enabled_ = false;
  season_ = 0;
  save();
}

void PendingNextSeason::save() {
  engine::ConfigFile cfg;
  const SaveConfig file = SaveConfig::of(this);
  file.load(cfg);  // an unreadable file counts as empty; save refuses to replace it
  cfg.set_value(SECTION, "enabled", enabled_);
  cfg.set_value(SECTION, "season", static_cast<int64_t>(season_));
  if (file.save(cfg) != engine::Error::OK) {
    engine::log::warnf("[PendingNextSeason] %s not written; the change stays for this run", SaveConfig::path().c_str());
  }
}

}  // namespace wobbin
