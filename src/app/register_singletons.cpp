#include "src/app/register_singletons.h"

#include "engine/audio/audio_server.h"
#include "engine/core/task.h"
#include "engine/platform/deep_link_inbox.h"
#include "engine/render/offscreen_renderer.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/app/board_pushes.h"
#include "src/app/scene_cache.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/core/version_code.h"
#include "src/effects/fx.h"
#include "src/effects/particles.h"
#include "src/levels/level_manager.h"
#include "src/levels/level_select_season_nav.h"
#include "src/levels/pending_next_season.h"
#include "src/mascot/wobbin_voice.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/wobbin_onboarding.h"
#include "src/online/advert_manager.h"
#include "src/online/api.h"
#include "src/online/auth_manager.h"
#include "src/online/game_manager.h"
#include "src/online/session_tracker.h"

namespace wobbin {

namespace {

void push_player_state(Global* global) {
  auto* api = singleton<Api>(global, API_NAME);
  if (!api) return;
  auto* levels = singleton<LevelManager>(global, LEVELMANAGER_NAME);
  const bool level_mode = levels && levels->game_mode == GameMode::level;
  // Owned by the API, so the push outlives whichever screen asked for it.
  api->start(engine::discard_result(api->push_player_state(level_mode, false)));
}

// Global sits below the services, so it only announces; each service is found when the
// announcement comes (tests replace some of them), and an absent one is skipped.
void connect_global(Global* global) {
  global->progress_reset.connect(global, [global] {
    if (auto* achievements = singleton<AchievementManager>(global, ACHIEVEMENTS_NAME)) achievements->reset_achievements();
  });
  // Closing: analytics hears of the exit before the play session ends.
  global->app_closing.connect(global, [global] {
    if (auto* analytics = singleton<Analytics>(global, ANALYTICS_NAME)) analytics->on_app_exit("window_close");
    if (auto* gm = singleton<GameManager>(global, GAME_MANAGER)) gm->end_session(SessionTracker::REASON_WINDOW_CLOSE);
  });
  global->state_push_wanted.connect(global, [global] { push_player_state(global); });
  // A shelf change still counting down goes with the app rather than wait for its next start.
  global->state_push_wanted.connect(global, [global] {
    if (auto* achievements = singleton<AchievementManager>(global, ACHIEVEMENTS_NAME)) achievements->on_app_leaving();
  });
  global->resumed.connect(global, [global] {
    auto* gm = singleton<GameManager>(global, GAME_MANAGER);
    if (!singleton<Api>(global, API_NAME) || !gm) return;
    if (gm->has_pending_sessions() && !gm->is_syncing_account) push_player_state(global);
  });
  global->live_volumes = [global]() -> std::optional<std::pair<double, double>> {
    auto* sounds = singleton<Sounds>(global, SOUNDAUTOLOAD_NAME);
    if (!sounds) return std::nullopt;
    return std::pair{sounds->music_volume, sounds->sfx_volume};
  };
  global->button_press_sound = [global] {
    if (auto* sounds = singleton<Sounds>(global, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  };
}

}  // namespace

void register_singletons(engine::SceneTree& tree, const Services& services) {
  auto* global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
  connect_global(global);
  tree.add_singleton(std::make_unique<SceneCache>(), SCENE_CACHE);
  tree.add_singleton(std::make_unique<VersionCode>(), VERSION_CODE_NAME);
  tree.add_singleton(std::make_unique<GameManager>(services.unix_clock,
                                                  services.credential_store ? services.credential_store() : nullptr),
                     GAME_MANAGER);
  if (auto client = services.http_client ? services.http_client() : nullptr) {
    tree.add_singleton(std::move(client), HTTP_CLIENT_NAME);
  }
  if (auto opener = services.url_opener ? services.url_opener() : nullptr) {
    tree.add_singleton(std::move(opener), engine::UrlOpener::URL_OPENER_NAME);
  }
  if (auto clipboard = services.clipboard ? services.clipboard() : nullptr) {
    tree.add_singleton(std::move(clipboard), engine::Clipboard::CLIPBOARD_NAME);
  }
  if (services.renderer) {
    tree.add_singleton(std::make_unique<engine::OffscreenRenderer>(services.renderer),
                       engine::OffscreenRenderer::OFFSCREEN_RENDERER_NAME);
  }
  // Deep links wait here until the main menu takes them.
  tree.add_singleton(std::make_unique<engine::DeepLinkInbox>(), engine::DeepLinkInbox::DEEP_LINK_INBOX_NAME);
  tree.add_singleton(std::make_unique<Api>(), API_NAME);
  tree.add_singleton(std::make_unique<Analytics>(services.unix_clock), ANALYTICS_NAME);
  tree.add_singleton(std::make_unique<AuthManager>(), AuthManager::NAME);
  tree.add_singleton(std::make_unique<AdvertManager>(services.rewarded_ads), ADVERT_MANAGER);
  tree.add_singleton(std::make_unique<LevelManager>(), LEVELMANAGER_NAME);
  tree.add_singleton(std::make_unique<PendingNextSeason>(), PENDING_NEXT_SEASON_NAME);
  tree.add_singleton(std::make_unique<LevelSelectSeasonNav>(), LEVEL_SELECT_SEASON_NAV_NAME);
  tree.add_singleton(std::make_unique<AchievementManager>(), ACHIEVEMENTS_NAME);
  auto* sounds = tree.add_singleton(std::make_unique<Sounds>(services.audio_backend), SOUNDAUTOLOAD_NAME);
  // The mascot's voices are made while the boot screen waits, as the game's sounds are.
  if (auto* server = engine::AudioServer::find(sounds); server && !server->backend().is_silent()) {
    wobbin_voice::prepare(server->mix_rate());
  }
  tree.add_singleton(std::make_unique<Particles>(), PARTICLES_NAME);
  tree.add_singleton(std::make_unique<Fx>(), FX_NAME);
  // The add-on before its bridge, which finds it at start.
  if (services.onboarding) {
    tree.add_singleton(services.onboarding(), OnboardingManager::ONBOARDING_NAME);
  } else {
    OnboardingManager::Options no_lessons;
    no_lessons.sequences.clear();
    no_lessons.with_overlay = false;
    tree.add_singleton(std::make_unique<OnboardingManager>(std::move(no_lessons)), OnboardingManager::ONBOARDING_NAME);
  }
  tree.add_singleton(std::make_unique<WobbinOnboarding>(), WOBBIN_ONBOARDING_NAME);
  // Last of the board's listeners: a coin save's push comes after the achievements have
  // heard the balance (and paid any cup it reached).
  tree.add_singleton(std::make_unique<BoardPushes>(), BoardPushes::NAME);
}

}  // namespace wobbin
