#pragma once

#include <functional>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/unix_clock.h"
#include "engine/net/http_client.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/rewarded_ads.h"
#include "engine/platform/url_opener.h"

namespace engine {
class Renderer;
}  // namespace engine

namespace wobbin {

class OnboardingManager;

// The backends the game's services run on, handed to the start-up in one place: the game
// passes the real ones, tests their stand-ins. An empty one leaves its service without a
// backend (silent sound, no adverts, no server: every call fails at once).
struct Services {
  std::function<std::unique_ptr<engine::AudioBackend>()> audio_backend;
  std::function<std::unique_ptr<engine::RewardedAds>()> rewarded_ads;
  // The server client's way to the network.
  std::function<std::unique_ptr<engine::HttpClient>()> http_client;
  // Wall time of the services that date things across runs (analytics, the account's
  // device id, the play sessions), one clock for all; empty is the system's.
  std::shared_ptr<engine::UnixClock> unix_clock;
  // Where the account's tokens are kept; empty is the desktop's, chosen at start (the
  // keyring, else an owner-only file in the data folder).
  std::function<std::unique_ptr<engine::CredentialStore>()> credential_store;
  // Opens addresses in the browser; empty: nothing opens (one log line per try).
  std::function<std::unique_ptr<engine::UrlOpener>()> url_opener;
  // The system clipboard, which the desktop's share copies to; empty: nothing is copied
  // (one log line per try).
  std::function<std::unique_ptr<engine::Clipboard>()> clipboard;
  // The window's renderer, which draws the pictures the game shares; it outlives the tree.
  // Null: nothing is captured (one log line per try).
  engine::Renderer* renderer = nullptr;
  // The tutorial add-on with its lessons. Empty: one without lessons, which shows nothing
  // and leaves every tool open.
  std::function<std::unique_ptr<OnboardingManager>()> onboarding;
};

}  // namespace wobbin
