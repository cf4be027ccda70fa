#pragma once

#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/unix_clock.h"
#include "engine/platform/credential_store.h"
#include "src/core/analytics_tracker.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/task_slots.h"

namespace wobbin::test {

// Stands in the analytics singleton's place and keeps what it was told.
class TrackerProbe : public engine::Node, public AnalyticsTracker {
 public:
  TrackerProbe() : Node(ANALYTICS_NAME) {}
  struct Event {
    std::string name;
    nlohmann::json params;
  };
  void track(const std::string& event_name, const nlohmann::json& params, int64_t) override {
    events.push_back({event_name, params});
  }
  std::vector<Event> events;
};

// The server client with renewals that talk to the server as the session flows will:
// each hook posts its endpoint without auth and keeps the access token of the answer.
class RenewingApi : public Api {
 public:
  engine::Task<void> guest_login() override {
    ++guest_logins;
    co_await renew("/auth/guest/login");
  }
  engine::Task<void> refresh_token() override {
    ++refreshes;
    co_await renew("/auth/refresh");
  }
  engine::Task<ApiResult> push_player_state(bool skip_score, bool skip_extra) override {
    pushes.push_back({skip_score, skip_extra});
    co_return ApiResult::failure("network error");
  }

  int guest_logins = 0;
  int refreshes = 0;
  std::vector<std::pair<bool, bool>> pushes;

 private:
  engine::Task<void> renew(std::string endpoint) {
    auto* gm = singleton<GameManager>(this, GAME_MANAGER);
    if (!gm) co_return;
    const nlohmann::json body = {{"refresh_token", gm->refresh_token}};
    ApiResult answer = co_await _post(endpoint, body);
    auto data = answer.dict.find("data");
    if (answer.success() && data != answer.dict.end() && data->is_object()) {
      gm->access_token = data->value("access_token", gm->access_token);
    }
  }
};

// The singletons the server client reaches: Global, a GameManager whose base is `base`
// (made while WOBBIN_API_BASE says so), the tracker and the client itself.
struct ApiWorld {
  explicit ApiWorld(const std::string& base, bool with_tracker = true) {
    tree.add_singleton(std::make_unique<Global>(), GLOBAL);
    if (base.empty()) {
      ::unsetenv("WOBBIN_API_BASE");
    } else {
      ::setenv("WOBBIN_API_BASE", base.c_str(), 1);
    }
    gm = tree.add_singleton(std::make_unique<GameManager>(std::make_shared<engine::ManualUnixClock>(1'700'000'000.0),
                                                         std::make_unique<engine::MemoryCredentialStore>()),
                            GAME_MANAGER);
    ::unsetenv("WOBBIN_API_BASE");
    api = tree.add_singleton(std::make_unique<RenewingApi>(), API_NAME);
    if (with_tracker) tracker = tree.add_singleton(std::make_unique<TrackerProbe>(), ANALYTICS_NAME);
  }

  // Starts `task` under the root; the slot fills when it finishes.
  std::shared_ptr<std::optional<ApiResult>> start(engine::Task<ApiResult> task) {
    return start_kept(tree.root(), std::move(task));
  }

  std::vector<std::string> event_lines() const {
    std::vector<std::string> out;
    if (!tracker) return out;
    for (const auto& e : tracker->events) out.push_back(e.name + " " + e.params.dump());
    return out;
  }

  DataFolder data;
  engine::SceneTree tree;
  GameManager* gm = nullptr;
  RenewingApi* api = nullptr;
  TrackerProbe* tracker = nullptr;
};

}  // namespace wobbin::test
