// The start-up popups end to end on the game's loopback server: the boot's version and
// popup checks fill the account singleton, the first menu entry shows the update popup and
// then the promotional one with the server's picture, and the click reaches the server.
#include <stdlib.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/core/unix_clock.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/panel.h"
#include "src/app/scene_cache.h"
#include "src/app/services.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/info_popup.h"
#include "src/menu/main_menu.h"
#include "src/menu/update_popup.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"
#include "support/game_test_server.h"
#include "support/popup_pictures.h"
#include "support/recording_services.h"
#include "support/task_slots.h"

namespace wobbin {
namespace {

// Runs the popups over a real HTTP client against a server in the test process. The members build
// in declaration order before the constructor body, so `game` already has an address to give. They
// are destroyed in reverse, so the server outlives the tree and the client in it. The test
// parameter is the picture's format.
class PopupsEndToEnd : public ::testing::TestWithParam<const char*> {
 public:
  PopupsEndToEnd() {
    test::register_scenes_with_plain_destinations();
    Services services;
    services.http_client = [] { return std::make_unique<engine::CurlHttpClient>(); };
    // The tree's service owns the opener; the fixture keeps a plain pointer to read what was
    // opened, which must not be used once the tree is gone.
    services.url_opener = [this] {
      auto recording = std::make_unique<engine::RecordingUrlOpener>();
      opener = recording.get();
      return recording;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    services.unix_clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
    test::register_singletons_with_server(tree, services, game.api_base().c_str());
    // Must follow the registration above, since it swaps out an entry that the registration put
    // there.
    test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>());
    gm = singleton<GameManager>(tree, GAME_MANAGER);
    api = singleton<Api>(tree, API_NAME);
    singleton<Global>(tree, GLOBAL)->player_username = "u1700000001";
  }
  // The templates are shared by the whole process, so without this a later test would start with
  // this one's scenes.
  ~PopupsEndToEnd() override { engine::SceneTemplates::shared().clear(); }

  // What the boot asks, for a device that has its guest already (the version check asks
  // with the session): the guest, the version check, the popup check.
  void boot() {
    // Each request runs as a kept task whose result is polled while frames pass, because a real
    // network answer has no fixed arrival time. The assertions leave only this helper when they
    // fail, so the test wraps the call in ASSERT_NO_FATAL_FAILURE.
    auto session = test::start_kept(tree.root(), api->init_session());
    ASSERT_TRUE(test::frames_until(tree, [&] { return *session; }));
    auto version = test::start_kept(tree.root(), api->get_Version_data());
    ASSERT_TRUE(test::frames_until(tree, [&] { return version->has_value(); }));
    // The first star follows the kept pointer and the second opens the optional, which the wait
    // above has shown to be filled.
    gm->update_info = **version;
    auto popup = test::start_kept(tree.root(), api->check_popup());
    ASSERT_TRUE(test::frames_until(tree, [&] { return popup->has_value(); }));
    gm->popup_info = **popup;
  }
  void open_menu() {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
  }
  // Goes through the pointer at the control's centre rather than calling a handler, so position
  // and size count too.
  void tap(engine::Node* in, const char* name) {
    ASSERT_NE(in, nullptr) << name;
    auto* c = in->find_child_as<engine::Control>(name);
    ASSERT_NE(c, nullptr) << name;
    pointer.tap(test::Pointer::centre(*c, c->size()));
  }
  // Looked up afresh on each call, since a popup frees itself; null means it is not in the menu
  // now.
  info_popup* promo() const { return menu->find_child_as<info_popup>("InfoPopup"); }
  update_popup* update() const { return menu->find_child_as<update_popup>("UpdatePopup"); }

  test::GameTestServer game;
  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  engine::RecordingUrlOpener* opener = nullptr;
  GameManager* gm = nullptr;
  Api* api = nullptr;
  mainmenu* menu = nullptr;
};

TEST_P(PopupsEndToEnd, BothPopupsOnTheFirstEntryWithTheServersPictureAndTheClickReported) {
  const std::string format = GetParam();
  game.set_version(false, "https://store.example/wobbin");
  const std::string picture = test::serve_promo_picture(game, format, 300, 375);
  test::set_promo_popup(game, 12, "img", "link", "https://example.com/offer", picture);
  ASSERT_NO_FATAL_FAILURE(boot());
  // The default is false, so a missing key fails here as well.
  ASSERT_EQ(gm->update_info.value("needs_update", false), true);

  ASSERT_NO_FATAL_FAILURE(open_menu());
  ASSERT_NE(update(), nullptr);
  tree.advance(0.5);
  tap(update(), "ExitButton");
  ASSERT_TRUE(test::frames_until(tree, [&] { return promo() != nullptr; }));

  // The picture, once the loading minimum has passed on the tree's clock.
  engine::Panel* area = promo()->find_child_as<engine::Panel>("Picture");
  ASSERT_NE(area, nullptr);
  // The order matters: the style is checked for null before its fields are read.
  auto shown = [&] { return area->avatar_style() && area->avatar_style()->draw_center && area->avatar_style()->texture; };
  ASSERT_TRUE(test::frames_until(tree, [&] { return !promo()->is_loading(); }));
  ASSERT_TRUE(shown()) << format;
  EXPECT_EQ(area->avatar_style()->texture->pixel_size(), (engine::Vec2i{300, 375}));
  EXPECT_GE(game.server().count("GET", test::GameTestServer::picture_path("promo." + format)), 1);

  tap(promo(), "ActionButton");
  // The report crosses the network, so the list must be non-empty before its first entry is read.
  ASSERT_TRUE(test::frames_until(tree, [&] { return !game.popup_clicks().empty(); }));
  // The id was given to the server as the number 12 and comes back as text.
  EXPECT_EQ(game.popup_clicks()[0].value("popup_id", ""), "12");
  EXPECT_EQ(game.popup_clicks()[0].value("game", ""), "wobbin");
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.com/offer"});
  EXPECT_NE(promo(), nullptr) << "a link leaves it open";
}

INSTANTIATE_TEST_SUITE_P(Formats, PopupsEndToEnd, ::testing::Values("png", "jpeg", "webp"));

}  // namespace
}  // namespace wobbin
