// One start of the whole game, as a player goes through it: boot, menu, an endless game
// lost, the menu again, the window closed. The queue file then tells the story in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_templates.h"
#include "engine/core/unix_clock.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/platform/credential_store.h"
#include "src/analytics/analytics_queue.h"
#include "src/app/services.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/analytics_events.h"
#include "src/core/save_config.h"
#include "src/menu/boot_screen.h"

namespace wobbin::testing_board {
namespace {

using AE = AnalyticsEvents;

class AnalyticsJourneyTest : public GameScreenTest {
 protected:
  void SetUp() override {
    // A settings file of an earlier version, holding the account's tokens.
    engine::ConfigFile legacy;
    legacy.set_value("auth", "access_token", std::string("legacy-access-0123456789"));
    legacy.set_value("auth", "refresh_token", std::string("legacy-refresh-0123456789"));
    legacy.set_value("auth", "guest_token", std::string("legacy-guest-0123456789"));
    ASSERT_EQ(legacy.save(data.file(SaveConfig::SAVE_PATH)), engine::Error::OK);

    engine::SceneTemplates::shared().clear();
    register_scenes();
    Services services;
    services.unix_clock = clock;
    // The desktop's fallback, where no keyring answers.
    services.credential_store = [this] { return std::make_unique<engine::FileCredentialStore>(credentials_path()); };
    register_singletons(tree, services);
    // A server that cannot be reached, answering at once.
    test::replace_singleton(tree, API_NAME, test::recording<test::RecordingApi>());
  }
  void TearDown() override { engine::SceneTemplates::shared().clear(); }

  std::string credentials_path() const { return data.file("credentials.json"); }
  std::string current() const { return tree.current_scene() ? tree.current_scene()->name() : ""; }
  bool reach(const std::string& screen) {
    return test::step_until(tree, [&] {
      engine::SceneTemplates::shared().wait_all();
      return current() == screen;
    });
  }
  std::vector<nlohmann::json> queued() const {
    AnalyticsQueue queue(data.file(AnalyticsQueue::FILE_NAME));
    queue.load_from_disk();
    return queue.peek(AnalyticsQueue::MAX_EVENTS);
  }

  std::shared_ptr<engine::ManualUnixClock> clock = std::make_shared<engine::ManualUnixClock>();
};

TEST_F(AnalyticsJourneyTest, BootMenuAnEndlessGameLostAndTheWindowClosedAreQueuedInOrder) {
  ASSERT_NE(test::open_screen(tree, BootScreen::SCENE_PATH), nullptr);
  ASSERT_TRUE(reach("MainMenu"));
  tree.advance(0.5);
  tap(tree.current_scene()->find_child_as<engine::Control>("EndlessButton"));
  auto* game = dynamic_cast<Game*>(tree.current_scene());
  ASSERT_TRUE(test::step_until(tree, [&] {
    game = dynamic_cast<Game*>(tree.current_scene());
    return game && game->is_started();
  }));
  set_up_last_move();
  drop_first_cell_at(0, LAST_MOVE_CELL);
  ASSERT_TRUE(test::step_until(tree, [this] { return probe().visible("OverPanel"); }));
  tree.advance(1.0);
  board()->_go_to_main_menu();
  ASSERT_TRUE(reach("MainMenu"));
  tree.notify_app(engine::AppNotice::CloseRequest);
  tree.step(0.0);

  // The story, each step after the one before, with others between.
  const std::vector<std::pair<std::string, std::string>> story = {
      {AE::APP_OPEN, ""},
      {AE::BOOT_STEP, ""},
      {AE::SCREEN_VIEW, AE::SCREEN_MAIN_MENU},
      {AE::SCREEN_VIEW, AE::SCREEN_GAME},
      {AE::RUN_START, ""},
      {AE::RUN_END, AE::RESULT_LOSE_NO_MOVES},
      {AE::SCREEN_VIEW, AE::SCREEN_MAIN_MENU},
      {AE::APP_EXIT, "window_close"},
      {AE::SESSION_END, "exit"},
  };
  const std::vector<nlohmann::json> all = queued();
  std::vector<std::string> heard;
  size_t next = 0;
  for (const nlohmann::json& e : all) {
    const std::string name = e.value("n", "");
    const nlohmann::json& p = e["p"];
    std::string detail = name == AE::SCREEN_VIEW ? p.value("to", "")
                         : name == AE::RUN_END   ? p.value("result", "")
                         : name == AE::APP_EXIT  ? p.value("via", "")
                         : name == AE::SESSION_END ? p.value("reason", "")
                                                   : "";
    heard.push_back(name + " " + detail);
    if (next < story.size() && name == story[next].first && (story[next].second.empty() || detail == story[next].second)) {
      ++next;
    }
  }
  EXPECT_EQ(next, story.size()) << ::testing::PrintToString(heard);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().value("n", ""), AE::SESSION_END) << "nothing after the session's end";
  for (const nlohmann::json& e : all) {
    EXPECT_EQ(e.dump().find("legacy-"), std::string::npos) << "no token in an event: " << e.dump();
    // Both screens report the sliders as they show them: the same position is the same
    // value, so no change is sent that the player did not make.
    EXPECT_NE(e.value("n", ""), AE::SETTING_CHANGED) << e.dump();
  }

  // The legacy tokens moved to the store: no other file of the data folder holds one.
  for (const auto& file : std::filesystem::directory_iterator(data.path())) {
    const std::string bytes = engine::read_file(file.path().string()).value_or("");
    if (file.path().string() == credentials_path()) {
      EXPECT_NE(bytes.find("legacy-access-0123456789"), std::string::npos);
    } else {
      EXPECT_EQ(bytes.find("legacy-"), std::string::npos) << file.path();
    }
  }
  EXPECT_TRUE(engine::file_exists(credentials_path()));
}

}  // namespace
}  // namespace wobbin::testing_board
