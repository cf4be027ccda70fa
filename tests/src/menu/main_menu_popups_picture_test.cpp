// The start-up popups as a player sees them at 1080 by 1920: the update popup, the
// promotional popup with its picture and with the video's stand-in.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/net/fake_http_client.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "src/app/scene_cache.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/info_popup.h"
#include "src/menu/main_menu.h"
#include "src/menu/update_popup.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/picture_window.h"
#include "support/popup_pictures.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Rect2;

// Maps both corners and subtracts, so scaling is included. With a scale of 2, a control at (100,
// 200) on screen and 50 by 40 in its own units gives a size of 100 by 80.
Rect2 screen_rect(const Control& c) {
  return {c.screen_transform().xform({0, 0}), c.screen_transform().xform(c.size()) - c.screen_transform().xform({0, 0})};
}

// Allows half a unit on each side for rounding: against an outer left edge of 10, an inner edge of
// 9.6 passes and 9.4 fails.
bool inside(const Rect2& inner, const Rect2& outer) {
  return inner.position.x >= outer.position.x - 0.5 && inner.position.y >= outer.position.y - 0.5 &&
         inner.end().x <= outer.end().x + 0.5 && inner.end().y <= outer.end().y + 0.5;
}

// The tree belongs to the window here, so `tree` and `gm` are borrowed and must not be used after
// the window closes.
class PopupPicture : public ::testing::Test {
 protected:
  // This work sits in SetUp and not in a constructor because the ASSERT macros need a function
  // that returns void.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open("popups", 1080, 1920));
    tree = window.tree();
    auto client = std::make_unique<engine::FakeHttpClient>();
    // The picture answers after 0.2 seconds of tree time. The fake client matches on the path, so
    // the host in the popup's address plays no part.
    client->on("GET", "/promo.png",
               engine::HttpResponse::answer(200, test::png_of(test::promo_pixels(512, 640))), 0.2);
    test::replace_singleton(*tree, HTTP_CLIENT_NAME, std::move(client));
    gm = singleton<GameManager>(*tree, GAME_MANAGER);
    auto* global = singleton<Global>(*tree, GLOBAL);
    global->player_score = 24816;
    global->coins = 1350;
  }
  void TearDown() override { window.close(); }

  mainmenu* open_menu() {
    test::open_screen(*tree, SceneCache::PATH_MAIN_MENU);
    return dynamic_cast<mainmenu*>(tree->current_scene());
  }
  // Call it before open_menu(), because the menu decides about popups as it is entered. Both types
  // get the same id and image address.
  void set_popup(const char* type) {
    gm->popup_info = {{"exists", true}, {"popup_id", "21"},   {"popup_type", type},
                      {"action", "scene"}, {"url", "endless"}, {"image", "https://cdn.example/promo.png"}};
  }
  void save(const std::string& name) { test::save_picture(window.frame(), "menu", name); }

  test::DataFolder data;
  test::GameWindow window;
  engine::SceneTree* tree = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(PopupPicture, TheUpdatePopup) {
  gm->update_info = {{"needs_update", true}, {"url", "https://store.example/wobbin"}};
  mainmenu* menu = open_menu();
  ASSERT_NE(menu, nullptr);
  tree->advance(0.6);
  auto* popup = menu->find_child_as<update_popup>("UpdatePopup");
  ASSERT_NE(popup, nullptr);
  save("update_popup_1080x1920.png");
  const Rect2 panel = screen_rect(*popup->find_child_as<Control>("Panel"));
  for (const char* name : {"Message", "DownloadButton", "ExitButton"}) {
    EXPECT_TRUE(inside(screen_rect(*popup->find_child_as<Control>(name)), panel)) << name;
  }
  // The bounds are in the layout's units, not in window pixels: 1080 / 720 and 1920 / 1280 are
  // both 1.5.
  EXPECT_TRUE(inside(panel, {0, 0, 720, 1280}));
}

TEST_F(PopupPicture, ThePromotionalPopupWithItsPictureAndWithTheVideosStandIn) {
  for (const char* type : {"img", "video"}) {
    SCOPED_TRACE(type);
    // Both passes share one game manager, so the flag left by the first would keep the second
    // popup from showing.
    gm->startup_popups_shown = false;
    set_popup(type);
    mainmenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    auto* popup = menu->find_child_as<info_popup>("InfoPopup");
    ASSERT_NE(popup, nullptr);
    if (std::string(type) == "img") {
      // At 0.6 seconds the picture has already arrived, but the loading line is held for its
      // minimum time, so this frame still shows it.
      tree->advance(0.6);
      save("promo_popup_loading_1080x1920.png");
    }
    tree->advance(2.0);
    EXPECT_FALSE(popup->is_loading());
    if (std::string(type) == "video") {
      // The box ticked, as the player leaves it.
      auto* box = popup->find_child_as<Control>("DontShowAgain");
      // Ticking stores the popup's id as dismissed. Both passes use id 21, so this has to happen
      // in the last pass; after a tick in the first, the video popup would not appear.
      test::Pointer{*tree}.tap(test::Pointer::centre(*box, box->size()));
      tree->advance(0.2);
    }
    save(std::string("promo_popup_") + (std::string(type) == "img" ? "image" : "video") + "_1080x1920.png");
    const Rect2 panel = screen_rect(*popup->find_child_as<Control>("Panel"));
    for (const char* name : {"Picture", "ActionButton", "DontShowAgain", "DontShowLabel", "CloseButton"}) {
      // `name` is printed on failure, and SCOPED_TRACE adds the type, so a control that sticks out
      // can be found without the picture.
      EXPECT_TRUE(inside(screen_rect(*popup->find_child_as<Control>(name)), panel)) << name;
    }
  }
}

}  // namespace
}  // namespace wobbin
