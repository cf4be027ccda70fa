/*
 * Exercises WebViewController against a fake platform plug-in, so what the controller sends to its
 * view and what comes back can both be read as plain text. Calls going out are recorded by the
 * fake view in `calls`; signals coming in are written by the fixture to `journal`. The view's
 * events are held until the scene tree steps, so tests call `tree.step(0.0)` between causing an
 * event and reading the journal. The last test leaves the view aside and checks the arithmetic
 * that turns a control's place on screen into window pixels.
 */
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/image_ops.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/webview/web_view_controller.h"
#include "support/fake_web_view.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using Frame = WebViewController::Frame;

// Sets an environment variable for its lifetime (unset: absent), then puts it back.
class Env {
 public:
  // The old value is copied into a string before the variable changes, because the pointer from
  // getenv may stop being valid once the environment is modified.
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Nested instances are destroyed in reverse order, so two of them on one variable would still
  // unwind to the first value.
  ~Env() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  // Empty means the variable did not exist, which differs from existing with an empty value: the
  // first is unset again, the second is set back to "".
  std::optional<std::string> old_;
};

class WebViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.emplace();
    engine::GuiRouter::of(tree).set_viewport(engine::Viewport::fit({1080, 1920}, {1080, 1920}));
  }

  // Signals are connected before the controller is handed out, so even a failure reported from
  // inside the first open() reaches the journal. The tree owns the node; the pointer is borrowed.
  WebViewController* add_controller() {
    auto* c = tree.root()->make_child<WebViewController>();
    heard(c);
    return c;
  }
  // Each signal of `c` as a line of `journal`.
  void heard(WebViewController* c) {
    // Arguments follow the signal's name after one space, so a single string comparison checks
    // name, argument and order together.
    c->page_started.connect([this] { journal.push_back("page_started"); });
    c->page_finished.connect([this] { journal.push_back("page_finished"); });
    c->progress_changed.connect([this](int p) { journal.push_back("progress " + std::to_string(p)); });
    c->load_failed.connect([this](const std::string& code) { journal.push_back("load_failed " + code); });
    c->navigation_blocked.connect([this](const std::string& host) { journal.push_back("blocked " + host); });
    c->callback_received.connect([this](const std::string& url) { journal.push_back("callback " + url); });
    c->closed.connect([this](const std::string& reason) { journal.push_back("closed " + reason); });
  }
  // With several controllers this is the view of the newest one; it is null once a test has
  // removed the plug-in.
  test::FakeWebView* view() const { return plugin ? plugin->last() : nullptr; }

  static constexpr Frame kFrame{60, 320, 960, 1240};
  // The state value doubles as a marker: a test searches the log lines for it to prove that the
  // address was not written there.
  static constexpr const char* kUrl = "https://play.example.org/login?state=s3cret&device_id=d";

  // Optional so that a test can take the plug-in away in mid-run. Declared before the tree, so it
  // is destroyed after the tree and the controllers in it.
  std::optional<test::FakeWebViewPlugin> plugin;
  engine::SceneTree tree;
  std::vector<std::string> journal;
};

TEST_F(WebViewControllerTest, SettingsHaveTheGamesDefaultsAndTheWebHostComesFromTheWebBase) {
  {
    Env web("WOBBIN_WEB_BASE", "https://Play.Example.org/game/");
    WebViewController c;
    EXPECT_EQ(c.allowed_hosts, std::vector<std::string>{"play.example.org"});
    EXPECT_EQ(c.callback_scheme, "wobbin");
    EXPECT_EQ(c.callback_host, "auth-callback");
    EXPECT_TRUE(c.enable_javascript);
    EXPECT_TRUE(c.clear_session_on_close);
    EXPECT_FALSE(c.debug_log);
  }
  {
    // Without a web base: the server's host, the pages living beside its API.
    Env web("WOBBIN_WEB_BASE", nullptr);
    Env api("WOBBIN_API_BASE", "https://api.example.org/api");
    EXPECT_EQ(WebViewController::game_web_host(), "api.example.org");
  }
  // A default compiled into the build would supply a host even with both variables absent, so the
  // empty case can be checked only in builds without one.
  if (std::string(WOBBIN_API_BASE_DEFAULT).empty()) {
    Env web("WOBBIN_WEB_BASE", nullptr);
    Env api("WOBBIN_API_BASE", nullptr);
#ifndef WOBBIN_WEB_BASE_DEFAULT
    // No server and no site: no host is allowed at all.
    EXPECT_TRUE(WebViewController().allowed_hosts.empty());
#endif
  }
}

TEST_F(WebViewControllerTest, WithoutThePlugInNothingOpensAndEveryOtherCallIsHarmless) {
  plugin.reset();
  EXPECT_FALSE(WebViewController::is_available());
  auto* c = add_controller();
  EXPECT_FALSE(c->is_supported());
  EXPECT_FALSE(c->open(kUrl, kFrame));
  // This failure is emitted during open() itself: it is in the journal before any step of the
  // tree, unlike the events that come from a view.
  EXPECT_EQ(journal, std::vector<std::string>{"load_failed unsupported"});
  EXPECT_FALSE(c->is_open());
  c->set_frame(kFrame);
  c->force_frame(kFrame);
  c->set_web_visible(true);
  c->set_corner_radius(10);
  c->set_frame_overlay(engine::Image::create(4, 4), kFrame);
  c->set_overlay_rect(kFrame);
  c->reload();
  c->go_back();
  c->close();
  // A step would deliver anything the calls above had queued, so the journal still holding one
  // line shows they were silent as well as harmless.
  tree.step(0.0);
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(WebViewControllerTest, AvailabilityIsWhetherThePlatformGaveAPlugIn) {
  EXPECT_TRUE(WebViewController::is_available());
  auto* c = add_controller();
  EXPECT_TRUE(c->is_supported());
  // The view is made once the controller is in the tree, before any open().
  EXPECT_EQ(plugin->made(), 1);
  plugin.reset();
  EXPECT_FALSE(WebViewController::is_available());
}

TEST_F(WebViewControllerTest, OpenConfiguresTheViewAndOpensThePageWithoutLoggingItsAddress) {
  test::LogCapture log;
  auto* c = add_controller();
  // The settings are changed before open(), since that is when they are handed to the view.
  c->allowed_hosts = {"play.example.org", "id.example.org"};
  c->enable_javascript = false;
  c->debug_log = true;
  ASSERT_TRUE(c->open(kUrl, kFrame));
  EXPECT_TRUE(c->is_open());
  // The whole list is compared, so configure must come before open and nothing else may be sent.
  EXPECT_EQ(view()->calls, (std::vector<std::string>{"configure", std::string("open ") + kUrl + " (60, 320, 960, 1240)"}));
  engine::WebViewSettings wanted;
  wanted.allowed_hosts = {"play.example.org", "id.example.org"};
  wanted.callback_scheme = "wobbin";
  wanted.callback_host = "auth-callback";
  wanted.javascript = false;
  wanted.clear_session_on_close = true;
  // The build's, not the controller's own diagnostics.
  wanted.debug = WOBBIN_DEBUG_BUILD != 0;
  EXPECT_EQ(view()->settings, wanted);
  EXPECT_EQ(log.count_containing("[WebView] open frame=(60, 320, 960, 1240)"), 1);
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

  // The diagnostics are off by default.
  test::LogCapture quiet;
  auto* other = add_controller();
  ASSERT_TRUE(other->open(kUrl, kFrame));
  other->set_frame({0, 0, 100, 100});
  other->force_frame({0, 0, 100, 100});
  EXPECT_EQ(quiet.count_containing("[WebView]"), 0);
}

TEST_F(WebViewControllerTest, AFrameUnderTwoPixelsEitherWayIsRefusedWithAWarning) {
  // Each side must be at least 2, while the position is free: 2×2 opens and so does a frame at
  // (-50, -50), but 500×1 does not.
  struct Case {
    Frame frame;
    bool opens;
  } cases[] = {
      {{0, 0, 1, 500}, false}, {{0, 0, 500, 1}, false}, {{10, 10, 0, 0}, false},
      {{0, 0, -4, 300}, false}, {{0, 0, 2, 2}, true},   {{-50, -50, 300, 2}, true},
  };
  for (const Case& c : cases) {
    const std::string text = WebViewController::frame_text(c.frame);
    SCOPED_TRACE(text);
    test::LogCapture log;
    auto* controller = add_controller();
    // The journal is shared by all cases, so lines from an earlier one must not count here.
    journal.clear();
    EXPECT_EQ(controller->open(kUrl, c.frame), c.opens);
    EXPECT_EQ(controller->is_open(), c.opens);
    // A refused frame is turned down before the view is even configured.
    EXPECT_EQ(view()->configured, c.opens ? 1 : 0);
    EXPECT_EQ(log.count_containing("[WebView] frame نامعتبر: " + text), c.opens ? 0 : 1);
    if (!c.opens) {
      EXPECT_EQ(log.warnings.size(), 1u);
    }
    // Refusal shows only as the false result and the warning; after a step there is still no
    // load_failed signal.
    tree.step(0.0);
    EXPECT_TRUE(journal.empty());
    controller->queue_free();
    tree.step(0.0);
  }
}

TEST_F(WebViewControllerTest, SetFrameSendsOnlyChangesWhileForceFrameAlwaysSends) {
  auto* c = add_controller();
  c->debug_log = true;
  test::LogCapture log;
  ASSERT_TRUE(c->open(kUrl, kFrame));
  c->set_frame(kFrame);  // the frame it opened in
  EXPECT_EQ(view()->count("set_frame"), 0);
  const Frame moved{70, 330, 940, 1220};
  c->set_frame(moved);
  c->set_frame(moved);
  EXPECT_EQ(view()->count("set_frame"), 1);
  // One send came from the two set_frame calls above; these two repeat the same frame and still go
  // out, which makes three.
  c->force_frame(moved);
  c->force_frame(moved);
  EXPECT_EQ(view()->count("set_frame"), 3);
  // The minimum size holds for force_frame too, and a refused frame leaves last_frame() at the
  // last one sent.
  c->set_frame({0, 0, 1, 1});
  c->force_frame({0, 0, 900, 0});
  EXPECT_EQ(view()->count("set_frame"), 3);
  EXPECT_EQ(c->last_frame(), moved);
  EXPECT_EQ(log.count_containing("[WebView] set_frame (70, 330, 940, 1220)"), 1);
  EXPECT_EQ(log.count_containing("[WebView] force_frame (70, 330, 940, 1220)"), 2);
}

TEST_F(WebViewControllerTest, TheOverlayGoesAsPngAndMovesOnlyOnceOneWasSent) {
  test::LogCapture log;
  auto* c = add_controller();
  ASSERT_TRUE(c->open(kUrl, kFrame));
  c->set_overlay_rect(kFrame);
  EXPECT_EQ(view()->count("overlay"), 0);

  engine::Image art = engine::Image::create(30, 20);
  art.fill(engine::Color(0.4, 0.3, 0.9, 0.8));
  // A rect one pixel wide is refused, and it does not count as an overlay sent.
  c->set_frame_overlay(art, {0, 0, 1, 20});
  EXPECT_EQ(view()->count("overlay"), 0);
  c->set_frame_overlay(art, {60, 320, 30, 20});
  // The space after the name keeps overlay_rect calls out of this count.
  ASSERT_EQ(view()->count("overlay "), 1);
  // PNG is lossless, so decoding the sent bytes must give back the same image, alpha included.
  EXPECT_EQ(engine::Image::load_from_memory(view()->overlay_png).value_or(engine::Image{}), art);
  // debug_log is off here, so this line is logged regardless of that switch.
  EXPECT_EQ(log.count_containing("[WV] set_frame_overlay rect=(60, 320, 30, 20) bytes=" +
                                 std::to_string(view()->overlay_png.size())),
            1);

  c->set_overlay_rect({61, 321, 30, 20});
  // Height 1 is below the minimum, so only the rect before it arrives.
  c->set_overlay_rect({61, 321, 30, 1});
  EXPECT_EQ(view()->lines("overlay_rect"), std::vector<std::string>{"overlay_rect (61, 321, 30, 20)"});

  c->set_corner_radius(42);
  EXPECT_EQ(view()->radius, 42);
  EXPECT_EQ(log.count_containing("[WV] set_corner_radius px=42"), 1);
}

TEST_F(WebViewControllerTest, TheViewsEventsArriveAtTheEndOfTheFrameInTheirOrder) {
  auto* c = add_controller();
  ASSERT_TRUE(c->open(kUrl, kFrame));
  test::FakeWebView* v = view();
  v->settings.allowed_hosts = {"play.example.org"};
  v->start_loading(35);
  v->finish_loading();
  v->fail("timeout");
  v->follow_link("https://elsewhere.example/");
  // The scheme and host match the callback settings, so this link arrives whole as a callback, not
  // as a blocked host.
  v->follow_link("wobbin://auth-callback?token=t&state=s");
  v->report_closed("back");
  // Nothing inside the view's own calls.
  EXPECT_TRUE(journal.empty());
  // The close has been reported but not yet delivered, and the controller counts as open until it
  // is.
  EXPECT_TRUE(c->is_open());
  tree.step(0.0);
  EXPECT_EQ(journal, (std::vector<std::string>{"page_started", "progress 35", "progress 100", "page_finished",
                                               "load_failed timeout", "blocked elsewhere.example",
                                               "callback wobbin://auth-callback?token=t&state=s", "closed back"}));
  EXPECT_FALSE(c->is_open());
}

TEST_F(WebViewControllerTest, AfterCloseTheViewStaysOpenUntilItSaysItClosedAndThenOnlyOpenActs) {
  auto* c = add_controller();
  ASSERT_TRUE(c->open(kUrl, kFrame));
  // Keeps the fake from confirming close() by itself, which holds the controller in the state
  // between asking and being closed.
  view()->answer_close = false;
  c->set_frame_overlay(engine::Image::create(8, 8), {0, 0, 8, 8});
  c->close();
  EXPECT_TRUE(c->is_open());
  tree.step(0.0);
  EXPECT_TRUE(c->is_open());
  // Frames still go through while the close is pending.
  c->set_frame({1, 2, 300, 300});
  EXPECT_EQ(view()->count("set_frame"), 1);

  view()->report_closed("closed");
  tree.step(0.0);
  EXPECT_FALSE(c->is_open());
  EXPECT_EQ(journal.back(), "closed closed");
  EXPECT_EQ(c->last_frame(), Frame{});
  // The number of recorded calls is kept so that anything that slips through to the closed view
  // shows up.
  const size_t before = view()->calls.size();
  c->set_frame({5, 5, 300, 300});
  c->force_frame({5, 5, 300, 300});
  c->set_web_visible(true);
  c->set_corner_radius(3);
  c->set_frame_overlay(engine::Image::create(8, 8), {0, 0, 8, 8});
  c->set_overlay_rect({0, 0, 8, 8});
  c->reload();
  c->go_back();
  c->close();
  EXPECT_EQ(view()->calls.size(), before);

  // Open again: the overlay is forgotten, so it must be sent anew before it can move.
  ASSERT_TRUE(c->open(kUrl, kFrame));
  c->set_overlay_rect({0, 0, 8, 8});
  EXPECT_EQ(view()->count("overlay_rect"), 0);
  EXPECT_EQ(view()->count("open"), 2);
}

TEST_F(WebViewControllerTest, LeavingTheScreenClosesAnOpenViewAndComingBackConnectsOnce) {
  auto* holder = tree.root()->make_child<engine::Node>("Screen");
  auto* c = holder->make_child<WebViewController>();
  heard(c);
  ASSERT_TRUE(c->open(kUrl, kFrame));
  test::FakeWebView* v = view();
  // With no confirmation from the view, is_open() can turn false below only because the controller
  // left the tree.
  v->answer_close = false;
  // `out` now owns the screen and the controller in it, so `c` stays valid while outside the tree.
  std::unique_ptr<engine::Node> out = tree.root()->remove_child(holder);
  EXPECT_EQ(v->count("close"), 1);
  EXPECT_FALSE(c->is_open());
  // An event from the view while the controller is out of the tree is dropped, not saved for its
  // return.
  v->finish_loading();
  tree.step(0.0);
  EXPECT_TRUE(journal.empty());

  tree.root()->add_child(std::move(out));
  EXPECT_EQ(view(), v) << "the same view, kept";
  v->start_loading();
  tree.step(0.0);
  // A second connection made on re-entry would show here as doubled lines.
  EXPECT_EQ(journal, (std::vector<std::string>{"page_started", "progress 10"}));
  // A closed controller leaving closes nothing.
  out = tree.root()->remove_child(holder);
  EXPECT_EQ(v->count("close"), 1);
}

TEST_F(WebViewControllerTest, AnElementsWindowRectFollowsItsTransformAndTheWindowScale) {
  // A 1080×1920 window: 1.5 pixels a unit.
  auto* screen = tree.root()->make_child<engine::Control>("Screen");
  screen->set_size({720, 1280});
  auto* box = screen->make_child<engine::Control>("Box");
  box->set_position({100, 200});
  box->set_size({300, 400});
  EXPECT_EQ(WebViewController::control_to_window_rect(box), (Frame{150, 300, 450, 600}));

  // Scaled about its centre, as a panel in its entry animation.
  box->set_pivot_offset({150, 200});
  box->set_scale({0.9, 0.9});
  // The pivot stays put, so the left edge moves in by 150 × 0.1 = 15 units: 115 × 1.5 = 172.5,
  // rounded to 173. The width is 300 × 0.9 × 1.5 = 405.
  EXPECT_EQ(WebViewController::control_to_window_rect(box), (Frame{173, 330, 405, 540}));
  box->set_scale({1, 1});

  // Position and size are rounded each on their own.
  box->set_position({10.3, 20.5});
  box->set_size({100.3, 50.2});
  // x is 15.45 and the width 150.45, giving 15 and 150. Rounding the right edge instead (165.9 to
  // 166) would give a width of 151.
  EXPECT_EQ(WebViewController::control_to_window_rect(box), (Frame{15, 31, 150, 75}));

  // A quarter turn: the bounding rect.
  auto* turned = screen->make_child<engine::Control>("Turned");
  turned->set_size({200, 100});
  turned->set_position({300, 300});
  turned->set_rotation(M_PI / 2);
  // Turned about its top-left corner, the 200×100 box covers x 200 to 300 and y 300 to 500; times
  // 1.5 that is (300, 450, 150, 300).
  EXPECT_EQ(WebViewController::control_to_window_rect(turned), (Frame{300, 450, 150, 300}));

  // On a layer of its own, through the layer's offset.
  auto* layer = tree.root()->make_child<engine::CanvasLayer>("Layer", 5);
  layer->set_offset({20, 40});
  auto* on_layer = layer->make_child<engine::Control>("OnLayer");
  on_layer->set_size({100, 100});
  on_layer->set_position({0, 0});
  // The offset is in units as well, so (20, 40) becomes (30, 60) pixels.
  EXPECT_EQ(WebViewController::control_to_window_rect(on_layer), (Frame{30, 60, 150, 150}));
  // A null control gives the empty frame, which open() would refuse as too small.
  EXPECT_EQ(WebViewController::control_to_window_rect(nullptr), Frame{});
}

}  // namespace
}  // namespace wobbin
