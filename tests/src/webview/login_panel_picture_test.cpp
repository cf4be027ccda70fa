// The web login panel over the main menu at 1080×1920, on the tests' web view: the page is
// a stand-in drawn where the native view would be, with the overlay the panel sent above it.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "src/app/scene_cache.h"
#include "src/webview/login_panel.h"
#include "support/fake_web_view.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Rgba8;
using Frame = WebViewController::Frame;

int distance(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class LoginPanelPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open("login", 1080, 1920));
    tree = window.tree();
    plugin.emplace();
    ASSERT_NE(test::open_screen(*tree, SceneCache::PATH_MAIN_MENU), nullptr);
    tree->advance(0.5);
    auto scene = engine::SceneTemplates::shared().load(LoginPanel::TEMPLATE_PATH);
    ASSERT_NE(scene, nullptr);
    std::unique_ptr<engine::Node> made = scene->instantiate();
    panel = dynamic_cast<LoginPanel*>(made.get());
    ASSERT_NE(panel, nullptr);
    panel->start_url = "https://play.example.org/login?platform=desktop&state=abc";
    panel->find_child_as<WebViewController>("WebViewController")->allowed_hosts = {"play.example.org"};
    tree->current_scene()->add_child(std::move(made));
    tree->advance(0.5);
    view = plugin->last();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->is_open);
  }
  void TearDown() override { window.close(); }

  engine::Image shot() { return view->composite(window.frame()); }
  Control* element(const char* name) const { return panel->find_child_as<Control>(name); }

  test::DataFolder data;
  std::optional<test::FakeWebViewPlugin> plugin;
  test::GameWindow window;
  engine::SceneTree* tree = nullptr;
  LoginPanel* panel = nullptr;
  test::FakeWebView* view = nullptr;
};

TEST_F(LoginPanelPicture, ThePageSitsInTheFrameWithTheFramesArtOverItsEdge) {
  const Frame web = view->frame;
  EXPECT_EQ(web, (Frame{108, 326, 864, 1239}));
  EXPECT_EQ(view->overlay_rect, web);
  EXPECT_EQ(view->radius, 42);

  // Loading: the spinner and the bar over the web area's bed.
  view->start_loading(45);
  tree->step(0.0);
  tree->advance(0.3);
  EXPECT_EQ(panel->find_child_as<engine::ProgressBar>("ProgressBar")->value(), 45);
  const engine::Image loading = shot();
  test::save_picture(loading, "webview", "login_panel_loading.png");

  view->finish_loading();
  tree->step(0.0);
  tree->step(0.0);
  ASSERT_TRUE(view->visible);
  const engine::Image game = window.frame();
  const engine::Image seen = view->composite(game);
  test::save_picture(seen, "webview", "login_panel.png");

  // The panel lies on the window, the web frame inside it.
  const Frame card = WebViewController::control_to_window_rect(element("Panel"));
  EXPECT_GE(card.x, 0);
  EXPECT_GE(card.y, 0);
  EXPECT_LE(card.x + card.w, 1080);
  EXPECT_LE(card.y + card.h, 1920);
  EXPECT_EQ(card.intersection(web), web);
  // The page shows in the frame, over the bed the game drew there: its header at the top,
  // its background near the bottom.
  const Rgba8 header = seen.get_pixel8(web.x + web.w / 2, web.y + 60);
  EXPECT_LT(distance(header, {92, 56, 242, 255}), 12);
  const Rgba8 middle = seen.get_pixel8(web.x + web.w / 2, web.y + web.h * 9 / 10);
  EXPECT_LT(distance(middle, {247, 247, 252, 255}), 6);
  // Along the top edge the rim the game draws is laid over the page exactly where it is.
  for (int dx : {web.w / 4, web.w / 2, 3 * web.w / 4}) {
    const Rgba8 over = seen.get_pixel8(web.x + dx, web.y + 3);
    EXPECT_LT(distance(over, game.get_pixel8(web.x + dx, web.y + 3)), 10) << dx;
    EXPECT_GT(distance(over, middle), 150) << "the rim, not the page, at " << dx;
  }
  // The page's corner is rounded off by the frame's art.
  EXPECT_LT(distance(seen.get_pixel8(web.x + 3, web.y + 3), game.get_pixel8(web.x + 3, web.y + 3)), 10);
  // The strip offers the browser below the frame, the link inside it.
  EXPECT_TRUE(element("BrowserLink")->is_visible_in_tree());
  const Frame strip = WebViewController::control_to_window_rect(element("StatusStrip"));
  EXPECT_EQ(strip.intersection(WebViewController::control_to_window_rect(element("BrowserLink"))),
            WebViewController::control_to_window_rect(element("BrowserLink")));
  EXPECT_FALSE(element("StatusText")->is_visible());

  view->fail("no_internet");
  tree->step(0.0);
  tree->advance(0.2);
  EXPECT_FALSE(view->visible);
  test::save_picture(shot(), "webview", "login_panel_error.png");
  EXPECT_TRUE(element("RetryButton")->is_visible_in_tree());
}

}  // namespace
}  // namespace wobbin
