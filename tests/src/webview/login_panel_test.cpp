/*
 * Runs the login panel against a fake web view that logs each call it receives, and checks the
 * panel's states, its status strip, its timing and the geometry it sends to the view. The fixture
 * builds the panel from its template, adjusts it, connects its signals to the `heard` list and
 * only then puts it on the screen. Tests trigger page events on the fake view, then step the tree,
 * since the panel reacts to them during a step. Time moves only through the tree, so waits are
 * bracketed by one check shortly before and one shortly after their end.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "src/app/scenes.h"
#include "src/core/singletons.h"
#include "src/ui/modal_back.h"
#include "src/webview/login_panel.h"
#include "support/fake_web_view.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::Control;
using State = LoginPanel::State;
using Frame = WebViewController::Frame;

constexpr const char* kUrl = "https://play.example.org/login?platform=desktop&state=abc";
constexpr const char* kCallback = "wobbin://auth-callback?token=tok&username=ana&react=login&state=abc";
// The web frame at one pixel a unit: the panel (660×1110) centred on 720×1280, the frame
// 42 and 132 units in.
constexpr Frame kWebFrame{72, 217, 576, 826};

class LoginPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Templates live in a store shared by the whole process, so it is emptied before registering
    // and again in TearDown, to keep one test's scenes out of the next.
    engine::SceneTemplates::shared().clear();
    register_scenes();
    plugin.emplace();
    engine::GuiRouter::of(tree);
    sounds = tree.add_singleton(test::recording<test::RecordingSounds>({"menu_open", "menu_close"}), SOUNDAUTOLOAD_NAME);
    screen = tree.root()->make_child<Control>("Menu");
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  }
  void TearDown() override {
    // The handlers connected in `make` write to `heard`. Members are destroyed in reverse order,
    // so `heard` goes before `tree`; the screen is therefore taken out here, while everything is
    // still alive.
    tree.root()->remove_child(screen);
    engine::SceneTemplates::shared().clear();
  }

  // The panel from its template, set up by `tune` and put on the screen.
  LoginPanel* make(const std::function<void(LoginPanel&)>& tune = {}) {
    auto scene = engine::SceneTemplates::shared().load(LoginPanel::TEMPLATE_PATH);
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // pointer, hence an EXPECT followed by an explicit return.
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    std::unique_ptr<engine::Node> made = scene->instantiate();
    auto* p = dynamic_cast<LoginPanel*>(made.get());
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    p->start_url = kUrl;
    p->find_child_as<WebViewController>("WebViewController")->allowed_hosts = {"play.example.org"};
    // `tune` runs after the defaults, so it can override them, and before `add_child`, so the
    // panel enters the tree with its final settings.
    if (tune) tune(*p);
    // Connected before the panel enters the tree, so that no signal can be missed.
    p->callback_received.connect([this](const std::string& url) { heard.push_back("callback " + url); });
    p->open_in_browser_requested.connect([this] { heard.push_back("browser"); });
    p->closed.connect([this] { heard.push_back("closed"); });
    // Ownership passes to the screen. The raw pointer `p` stays valid because the node itself does
    // not move.
    screen->add_child(std::move(made));
    panel = p;
    return p;
  }
  // The panel made and its entry over: the view is open in the web frame.
  LoginPanel* open(const std::function<void(LoginPanel&)>& tune = {}) {
    make(tune);
    // The entry ends somewhere between 0.25 s and 0.4 s, so the view has been opened by now,
    // unless the panel refused to.
    tree.advance(0.4);
    return panel;
  }
  // Open and showing its first page.
  LoginPanel* browsing(const std::function<void(LoginPanel&)>& tune = {}) {
    open(tune);
    view()->start_loading();
    view()->finish_loading();
    // Two steps are needed: the first handles the finished page, the second makes the view
    // visible.
    tree.step(0.0);
    tree.step(0.0);
    return panel;
  }

  // Returns the view made last, so after a second panel is opened it no longer refers to the first
  // one's. It is null once the plug-in has been reset.
  test::FakeWebView* view() const { return plugin ? plugin->last() : nullptr; }
  template <class T = Control>
  T* element(const char* name) const {
    return panel ? panel->find_child_as<T>(name) : nullptr;
  }
  // What the status strip shows: its text, the link's text, or nothing.
  std::string strip() const {
    auto* text = element<engine::Label>("StatusText");
    auto* link = element<engine::Button>("BrowserLink");
    // The text wins over the link when both are visible. The "link: " prefix tells a link from a
    // message with the same wording.
    if (text && text->is_visible()) return text->text();
    if (link && link->is_visible()) return "link: " + link->text();
    return "";
  }
  // Asks the tree instead of `panel`, which dangles once the panel has been freed.
  bool panel_alive() const { return !tree.get_nodes_in_group(ModalBack::GROUP).empty(); }
  // Emits the signal directly, with no pointer and no hit test, so it also works on a button that
  // is hidden or whose panel is already closing.
  void press(engine::BaseButton* b) {
    ASSERT_NE(b, nullptr);
    b->pressed.emit();
  }

  std::optional<test::FakeWebViewPlugin> plugin;
  engine::SceneTree tree;
  test::RecordingSounds* sounds = nullptr;
  Control* screen = nullptr;
  LoginPanel* panel = nullptr;
  std::vector<std::string> heard;
};

TEST_F(LoginPanelTest, SettingsHaveTheirDefaults) {
  LoginPanel p;
  EXPECT_EQ(p.start_url, "");
  EXPECT_EQ(p.title_text, "حساب کاربری");
  EXPECT_EQ(p.web_inset, 0.0);
  EXPECT_EQ(p.web_corner_radius, 28.0);
  EXPECT_EQ(p.web_corner_radius_ratio, 0.0);
  EXPECT_TRUE(p.use_native_frame_overlay);
  EXPECT_TRUE(p.show_browser_link);
  // The escape is the zero-width non-joiner, which would be invisible in the source if typed as
  // is.
  EXPECT_EQ(p.browser_link_text, "می\u200cخوای سایت رو توی مرورگر باز کنی؟ اینجا بزن");
  EXPECT_EQ(LoginPanel::TRANSIENT_STATUS_SEC, 3.0);
}

TEST_F(LoginPanelTest, OpensTheStartPageInTheWebFrameOnceItsEntryHasPlayed) {
  make();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->is_in_group(ModalBack::GROUP));
  EXPECT_EQ(panel->z_index(), 2800);
  EXPECT_FALSE(panel->z_as_relative());
  EXPECT_EQ(panel->state(), State::LOADING);
  EXPECT_EQ(strip(), "در حال اتصال به سایت...");
  EXPECT_TRUE(element("Loading")->is_visible());
  EXPECT_FALSE(element("ErrorBox")->is_visible());

  tree.advance(0.25);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->count("open"), 0) << "not before the entry has ended";
  tree.advance(0.15);
  ASSERT_EQ(view()->count("open"), 1);
  EXPECT_EQ(view()->url, kUrl);
  // The panel's left edge is (720 - 660) / 2 = 30 and its top (1280 - 1110) / 2 = 85; adding 42
  // and 132 gives 72 and 217. The width is 660 - 2 × 42 = 576.
  EXPECT_EQ(view()->frame, kWebFrame);
  EXPECT_EQ(panel->web_frame_window_rect(), kWebFrame);
  // Hidden until its first page has finished, rounded, with the frame's art laid over it.
  EXPECT_EQ(view()->calls[2], "visible 0");
  // These indexes fix the order of the first calls: hiding and rounding follow straight after one
  // another, so a new call slipped in before them breaks the test.
  EXPECT_EQ(view()->calls[3], "radius 28");
  ASSERT_EQ(view()->count("overlay "), 1);
  EXPECT_EQ(view()->overlay_rect, kWebFrame);
  std::optional<engine::Image> overlay = engine::Image::load_from_memory(view()->overlay_png);
  ASSERT_TRUE(overlay.has_value());
  EXPECT_EQ(overlay->size(), (engine::Vec2i{kWebFrame.w, kWebFrame.h}));
  // Its corner is the rim's, its middle clear for the page.
  EXPECT_GT(overlay->get_pixel8(2, 2).a, 200);
  EXPECT_EQ(overlay->get_pixel8(kWebFrame.w / 2, kWebFrame.h / 2).a, 0);
  EXPECT_EQ(sounds->count("menu_open"), 1);
  // The spinner turns on and on while loading, and stops with the first page.
  auto* spinner = element("Spinner");
  // The rotation is compared with itself a second later, so the test does not depend on the
  // spinner's speed.
  tree.advance(1.0);
  const double first = spinner->rotation();
  tree.advance(1.0);
  EXPECT_NE(spinner->rotation(), first);
  view()->finish_loading();
  tree.step(0.0);
  const double stopped = spinner->rotation();
  tree.advance(0.5);
  EXPECT_EQ(spinner->rotation(), stopped);
  EXPECT_EQ(panel->scale(), (engine::Vec2{1, 1}));
  EXPECT_EQ(panel->find_child_as<Control>("Panel")->opacity(), 1.0);
}

TEST_F(LoginPanelTest, TheTitleIsTheSettingThenTheLayoutsThenTheDefault) {
  struct Case {
    const char* name;
    const char* setting;
    const char* layout;
    const char* shown;
  } cases[] = {
      {"setting", "ورود به وبین", "عنوان قالب", "ورود به وبین"},
      {"blank_setting_keeps_layout", "  ", "عنوان قالب", "عنوان قالب"},
      {"both_blank", "", " ", "حساب کاربری"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both texts are written before the panel enters the tree, which is when it chooses between
    // them. A text of spaces alone counts as blank.
    make([&](LoginPanel& p) {
      p.title_text = c.setting;
      p.find_child_as<engine::Label>("Title")->set_text(c.layout);
    });
    EXPECT_EQ(element<engine::Label>("Title")->text(), c.shown);
    EXPECT_TRUE(element<engine::Label>("Title")->is_visible());
    // The old panel is removed before the next round, so that the cases do not pile up on the
    // screen.
    panel->queue_free();
    tree.step(0.0);
  }
}

TEST_F(LoginPanelTest, TheFirstFinishedPageShowsTheViewAFrameLaterOnItsFrame) {
  open();
  view()->start_loading(40);
  tree.step(0.0);
  EXPECT_EQ(view()->calls.back(), "visible 0") << "stays hidden while the first page loads";
  EXPECT_EQ(element<engine::ProgressBar>("ProgressBar")->value(), 40);
  view()->calls.clear();
  view()->finish_loading();
  tree.step(0.0);
  EXPECT_EQ(panel->state(), State::BROWSING);
  EXPECT_EQ(strip(), "link: " + panel->browser_link_text);
  EXPECT_FALSE(element("Loading")->is_visible());
  // In the step that handles the finished page the view is still hidden; it shows one step later.
  EXPECT_TRUE(view()->lines("visible").empty());
  tree.step(0.0);
  // The frame is forced once more, then the page shows.
  const auto calls = view()->calls;
  // Guards the index `size() - 2` below, which would wrap around on a shorter list.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "set_frame (72, 217, 576, 826)");
  EXPECT_EQ(calls.back(), "visible 1");

  // Later pages show at once and keep the state.
  view()->calls.clear();
  view()->follow_link("https://play.example.org/register");
  tree.step(0.0);
  EXPECT_EQ(panel->state(), State::BROWSING);
  EXPECT_EQ(view()->lines("visible"), std::vector<std::string>{"visible 1"});
}

TEST_F(LoginPanelTest, EachErrorCodeShowsItsTextWithARetryAndHidesTheView) {
  const struct {
    const char* code;
    const char* text;
  } cases[] = {
      {"no_internet", "اتصال اینترنت برقرار نیست. اینترنتت رو چک کن و دوباره امتحان کن."},
      {"network", "ارتباط با سایت برقرار نشد."},
      {"timeout", "سایت دیر جواب داد. دوباره امتحان کن."},
      {"ssl", "اتصالِ امن برقرار نشد. برای امنیتت صفحه باز نشد."},
      {"http_error", "سرور فعلاً جواب نمی\u200cده. کمی بعد دوباره امتحان کن."},
      {"blocked_domain", "این آدرس مجاز نیست."},
      {"renderer_crash", "صفحه یهو بسته شد. دوباره امتحان کن."},
      {"unsupported", "این بخش فقط روی اندروید کار می\u200cکنه."},
      {"cert_pinning", "ارتباط با سایت برقرار نشد."},
      {"", "ارتباط با سایت برقرار نشد."},
  };
  // One panel goes through all the codes in turn, so from the second case on it is already in the
  // error state and must still replace its text and send the hide call.
  browsing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LoginPanel::error_text(c.code), c.text);
    view()->calls.clear();
    view()->fail(c.code);
    tree.step(0.0);
    EXPECT_EQ(panel->state(), State::ERROR);
    EXPECT_TRUE(element("ErrorBox")->is_visible());
    // Checked through the tree: the button must be visible together with its parents, not only by
    // its own flag.
    EXPECT_TRUE(element("RetryButton")->is_visible_in_tree());
    EXPECT_FALSE(element("Loading")->is_visible());
    EXPECT_EQ(element<engine::Label>("ErrorMessage")->text(), c.text);
    EXPECT_EQ(view()->calls, std::vector<std::string>{"visible 0"});
    EXPECT_EQ(strip(), "link: " + panel->browser_link_text);
  }
  // The first eight rows are the codes with a text of their own. A code outside the table, such as
  // "cert_pinning", gets the same text as "network".
  EXPECT_EQ(LoginPanel::ERROR_TEXT.size(), 8u);
}

TEST_F(LoginPanelTest, WithoutThePlugInOrAnAddressItShowsItsOwnError) {
  // With the plug-in gone `view()` returns null, so only the panel is examined until it is put
  // back.
  plugin.reset();
  open();
  EXPECT_EQ(panel->state(), State::ERROR);
  EXPECT_EQ(element<engine::Label>("ErrorMessage")->text(), LoginPanel::error_text("unsupported"));
  // The back key has no page to step back in: it closes.
  panel->handle_back();
  EXPECT_TRUE(panel->is_closing());

  plugin.emplace();
  // `make` has already set the address, so it is cleared in `tune`, which runs later. The view is
  // created all the same but not opened.
  open([](LoginPanel& p) { p.start_url.clear(); });
  EXPECT_EQ(panel->state(), State::ERROR);
  EXPECT_EQ(element<engine::Label>("ErrorMessage")->text(), "این آدرس مجاز نیست.");
  EXPECT_EQ(view()->count("open"), 0);
}

TEST_F(LoginPanelTest, RetryReloadsAnOpenViewAndKeepsItHiddenUntilThePageFinishes) {
  browsing();
  view()->fail("timeout");
  tree.step(0.0);
  view()->calls.clear();
  press(element<engine::BaseButton>("RetryButton"));
  EXPECT_EQ(panel->state(), State::LOADING);
  EXPECT_EQ(element<engine::ProgressBar>("ProgressBar")->value(), 0);
  // Retrying hides the view before it reloads, and it does not open the view a second time.
  EXPECT_EQ(view()->calls, (std::vector<std::string>{"visible 0", "reload"}));
  view()->start_loading();
  tree.step(0.0);
  EXPECT_EQ(view()->calls.back(), "visible 0");
  view()->finish_loading();
  tree.step(0.0);
  tree.step(0.0);
  EXPECT_EQ(view()->calls.back(), "visible 1");
  EXPECT_EQ(panel->state(), State::BROWSING);
}

TEST_F(LoginPanelTest, RetryAfterARefusedOpeningOpensTheViewAgain) {
  make();
  // A web frame too small for a view: the opening is refused.
  element("WebFrame")->set_size({1, 300});
  tree.advance(0.4);
  EXPECT_EQ(panel->state(), State::ERROR);
  EXPECT_EQ(element<engine::Label>("ErrorMessage")->text(), "ارتباط با سایت برقرار نشد.");
  EXPECT_EQ(view()->count("open"), 0);

  element("WebFrame")->set_size({576, 826});
  press(element<engine::BaseButton>("RetryButton"));
  // The state changes at once, inside the press, while the opening itself is given two more steps.
  EXPECT_EQ(panel->state(), State::LOADING);
  tree.step(0.0);
  tree.step(0.0);
  EXPECT_EQ(view()->count("open"), 1);
  EXPECT_EQ(view()->frame, kWebFrame);
}

TEST_F(LoginPanelTest, TransientMessagesLastThreeSecondsUnlessSomethingNewerCame) {
  browsing();
  // Blocked: shown in any state, for 3 s, then the link again.
  view()->follow_link("https://elsewhere.example/");
  tree.step(0.0);
  EXPECT_EQ(strip(), "لینک\u200cهای بیرون از سایت اینجا باز نمی\u200cشن.");
  tree.advance(2.9);
  EXPECT_EQ(strip(), "لینک\u200cهای بیرون از سایت اینجا باز نمی\u200cشن.");
  // 2.9 + 0.15 = 3.05 s, just past the 3 s limit.
  tree.advance(0.15);
  EXPECT_EQ(strip(), "link: " + panel->browser_link_text);

  // A newer message is not cut short by the older one's end.
  view()->follow_link("https://elsewhere.example/");
  tree.step(0.0);
  tree.advance(2.0);
  view()->follow_link("https://elsewhere.example/2");
  tree.step(0.0);
  // Now 3.2 s have passed since the first message but only 1.2 s since the second, so the first
  // one's timer must not clear the strip. Another 2.0 s brings the second to 3.2 s and ends it.
  tree.advance(1.2);
  EXPECT_NE(strip().find("لینک"), std::string::npos);
  tree.advance(2.0);
  EXPECT_EQ(strip(), "link: " + panel->browser_link_text);

  // A new page while browsing: its message ends when the page finishes.
  view()->start_loading();
  tree.step(0.0);
  EXPECT_EQ(strip(), "در حال بارگذاری...");
  tree.advance(1.0);
  view()->finish_loading();
  tree.step(0.0);
  EXPECT_EQ(strip(), "link: " + panel->browser_link_text);
  // ... or after 3 s when it never does.
  view()->start_loading();
  tree.step(0.0);
  tree.advance(3.05);
  EXPECT_EQ(strip(), "link: " + panel->browser_link_text);
  EXPECT_EQ(panel->state(), State::BROWSING);

  // While loading the blocked message replaces the status, which comes back after it.
  view()->fail("timeout");
  tree.step(0.0);
  press(element<engine::BaseButton>("RetryButton"));
  view()->follow_link("https://elsewhere.example/");
  tree.step(0.0);
  EXPECT_EQ(strip(), "لینک\u200cهای بیرون از سایت اینجا باز نمی\u200cشن.");
  // The panel is still loading, so the strip returns to the connecting status and not to the
  // browser link.
  tree.advance(3.1);
  EXPECT_EQ(strip(), "در حال اتصال به سایت...");
}

TEST_F(LoginPanelTest, WithoutTheBrowserLinkTheStripIsEmptyWhileBrowsingAndOnAnError) {
  browsing([](LoginPanel& p) { p.show_browser_link = false; });
  EXPECT_EQ(strip(), "");
  view()->fail("ssl");
  tree.step(0.0);
  EXPECT_EQ(strip(), "");
  // Switching the link off affects only the link: status messages still appear in the strip.
  press(element<engine::BaseButton>("RetryButton"));
  EXPECT_EQ(strip(), "در حال اتصال به سایت...");
}

TEST_F(LoginPanelTest, TheBrowserLinkAsksForTheBrowserAndClosesThePanel) {
  browsing([](LoginPanel& p) { p.browser_link_text = "مرورگر"; });
  EXPECT_EQ(element<engine::Button>("BrowserLink")->text(), "مرورگر");
  press(element<engine::BaseButton>("BrowserLink"));
  // The second press falls on a panel that is already closing and must not ask for the browser
  // again.
  press(element<engine::BaseButton>("BrowserLink"));
  EXPECT_EQ(heard, std::vector<std::string>{"browser"});
  EXPECT_TRUE(panel->is_closing());
  // The view is closed at once, while the panel stays for its closing animation, which ends
  // between 0.1 s and 0.25 s later.
  EXPECT_EQ(view()->count("close"), 1);
  EXPECT_EQ(sounds->count("menu_close"), 1);
  tree.advance(0.1);
  EXPECT_TRUE(panel_alive());
  tree.advance(0.15);
  EXPECT_EQ(heard, (std::vector<std::string>{"browser", "closed"}));
  EXPECT_FALSE(panel_alive());
}

TEST_F(LoginPanelTest, TheCallbackShowsDoneTellsTheMenuAndClosesThePanelAfter0_6s) {
  browsing();
  view()->follow_link(kCallback);
  tree.step(0.0);
  EXPECT_EQ(panel->state(), State::DONE);
  EXPECT_EQ(strip(), "انجام شد! در حال همگام\u200cسازی...");
  EXPECT_EQ(heard, std::vector<std::string>{std::string("callback ") + kCallback});
  // The wait is bracketed at 0.55 s and 0.65 s after the callback.
  tree.advance(0.55);
  EXPECT_FALSE(panel->is_closing());
  tree.advance(0.1);
  EXPECT_TRUE(panel->is_closing());
  tree.advance(0.25);
  EXPECT_EQ(heard.back(), "closed");
  EXPECT_FALSE(panel_alive());
}

TEST_F(LoginPanelTest, ActsOnTheFirstCallbackOnly) {
  browsing();
  // A redirect and a reload reach the callback twice in one frame, a tap once more later.
  view()->follow_link(kCallback);
  // The second address differs from the first, so dropping only identical repeats would not be
  // enough.
  view()->follow_link(std::string(kCallback) + "&again=1");
  tree.step(0.0);
  tree.advance(0.3);
  view()->follow_link(kCallback);
  tree.step(0.0);
  EXPECT_EQ(heard, std::vector<std::string>{std::string("callback ") + kCallback});
  // Still closing 0.6 s after the first one.
  tree.advance(0.35);
  EXPECT_TRUE(panel->is_closing());
  tree.advance(0.3);
  EXPECT_EQ(heard.back(), "closed");
  EXPECT_EQ(sounds->count("menu_close"), 1);
}

TEST_F(LoginPanelTest, TheCloseButtonDuringTheWaitAfterTheCallbackClosesOnce) {
  browsing();
  view()->follow_link(kCallback);
  tree.step(0.0);
  tree.advance(0.3);
  // Closed by hand at 0.3 s, the panel is gone by about 0.55 s, before the 0.6 s wait would have
  // run out. Advancing a full second passes that moment too, and the end of the wait must not
  // close anything again.
  press(element<engine::BaseButton>("CloseButton"));
  EXPECT_TRUE(panel->is_closing());
  tree.advance(1.0);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "closed"), 1);
  EXPECT_EQ(sounds->count("menu_close"), 1);
  EXPECT_FALSE(panel_alive());
}

TEST_F(LoginPanelTest, TheBackKeyStepsBackInThePageAndClosesFromTheFirstOne) {
  browsing();
  view()->follow_link("https://play.example.org/register");
  tree.step(0.0);
  // The key is handed to the page while a view is open. The panel does not close by itself here;
  // it follows only when the view reports that it closed with "back".
  panel->handle_back();
  tree.step(0.0);
  EXPECT_EQ(view()->count("go_back"), 1);
  EXPECT_FALSE(panel->is_closing());
  // Back from the first page: the view closes itself with "back", and so does the panel.
  panel->handle_back();
  tree.step(0.0);
  EXPECT_EQ(view()->count("go_back"), 2);
  EXPECT_TRUE(panel->is_closing());
  tree.advance(0.25);
  EXPECT_EQ(heard, std::vector<std::string>{"closed"});
}

TEST_F(LoginPanelTest, TheViewClosingForAnotherReasonChangesNothing) {
  browsing();
  // Only the reason "back" closes the panel. Any event after this finds no open view, which is why
  // the back key then acts on the panel directly.
  view()->report_closed("renderer_gone");
  tree.step(0.0);
  EXPECT_FALSE(panel->is_closing());
  EXPECT_EQ(panel->state(), State::BROWSING);
  // Without a view the back key closes the panel.
  panel->handle_back();
  EXPECT_TRUE(panel->is_closing());
}

TEST_F(LoginPanelTest, ClosingDuringTheEntryNeverOpensTheView) {
  make();
  // 0.1 s is well inside the entry. The second `close` call must add neither a sound nor another
  // signal.
  tree.advance(0.1);
  panel->close();
  panel->close();
  tree.advance(1.0);
  EXPECT_EQ(heard, std::vector<std::string>{"closed"});
  EXPECT_EQ(plugin->made(), 1);
  EXPECT_EQ(sounds->count("menu_close"), 1);
  EXPECT_FALSE(panel_alive());
}

TEST_F(LoginPanelTest, SeveralWindowChangesInOneFrameMoveTheViewOnce) {
  browsing();
  view()->calls.clear();
  auto& router = engine::GuiRouter::of(tree);
  // Three changes without a step between them: only the last one may reach the view. At 1080 by
  // 1920 the scale is 1.5, so 72 becomes 108, 217 becomes 325.5 and is rounded to 326, and the
  // radius of 28 becomes 42.
  router.set_viewport(engine::Viewport::fit({900, 1600}, {900, 1600}));
  router.set_viewport(engine::Viewport::fit({1000, 1700}, {1000, 1700}));
  router.set_viewport(engine::Viewport::fit({1080, 1920}, {1080, 1920}));
  tree.step(0.0);
  EXPECT_EQ(view()->lines("set_frame"), std::vector<std::string>{"set_frame (108, 326, 864, 1239)"});
  // The radius follows the new scale.
  EXPECT_EQ(view()->radius, 42);
  EXPECT_EQ(panel->web_frame_window_rect(), (Frame{108, 326, 864, 1239}));
}

TEST_F(LoginPanelTest, TheOverlayIsSentAgainOnlyWhenItsSizeChanges) {
  browsing();
  view()->calls.clear();
  auto& router = engine::GuiRouter::of(tree);
  // A wider window at the same scale: the panel moves, the overlay keeps its size.
  router.set_viewport(engine::Viewport::fit({820, 1280}, {820, 1280}));
  tree.step(0.0);
  // The trailing space restricts the count to pictures sent; "overlay_rect" calls do not match it.
  // The check without the space further down covers both kinds.
  EXPECT_EQ(view()->count("overlay "), 0);
  EXPECT_EQ(view()->lines("overlay_rect"), std::vector<std::string>{"overlay_rect (122, 217, 576, 826)"});
  EXPECT_EQ(view()->frame, (Frame{122, 217, 576, 826}));
  // A larger scale: a new picture of the new size.
  router.set_viewport(engine::Viewport::fit({1080, 1920}, {1080, 1920}));
  tree.step(0.0);
  ASSERT_EQ(view()->count("overlay "), 1);
  EXPECT_EQ(view()->overlay_rect, (Frame{108, 326, 864, 1239}));
  EXPECT_EQ(engine::Image::load_from_memory(view()->overlay_png)->size(), (engine::Vec2i{864, 1239}));

  // Switched off: nothing is laid over the page.
  test::LogCapture log;
  open([](LoginPanel& p) { p.use_native_frame_overlay = false; });
  EXPECT_EQ(view()->count("overlay"), 0);
  EXPECT_EQ(log.count_containing("[WV] frame overlay: on=no art=yes picture=yes"), 1);
}

TEST_F(LoginPanelTest, InsetAndCornerRadiusAreInCanvasUnitsScaledToTheWindow) {
  engine::GuiRouter::of(tree).set_viewport(engine::Viewport::fit({1080, 1920}, {1080, 1920}));
  struct Case {
    const char* name;
    double inset, radius, ratio;
    Frame frame;
    int pixels;
  } cases[] = {
      {"plain", 0, 28, 0, {108, 326, 864, 1239}, 42},
      {"inset", 10, 28, 0, {123, 341, 834, 1209}, 42},
      {"huge_inset_keeps_two_pixels", 900, 28, 0, {1458, 1676, 2, 2}, 42},
      {"ratio_of_the_panel", 0, 28, 0.05, {108, 326, 864, 1239}, 50},
  };
  // At scale 1.5 an inset of 10 takes 15 pixels off each side: x is 108 + 15 = 123 and the width
  // 864 - 30 = 834. An inset of 900 leaves nothing, so the size stops at 2 by 2. A ratio above
  // zero replaces the fixed radius: 0.05 × 660 = 33 units, 49.5 pixels, rounded to 50.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open([&](LoginPanel& p) {
      p.web_inset = c.inset;
      p.web_corner_radius = c.radius;
      p.web_corner_radius_ratio = c.ratio;
    });
    EXPECT_EQ(view()->frame, c.frame);
    EXPECT_EQ(view()->radius, c.pixels);
    panel->queue_free();
    tree.step(0.0);
  }
}

TEST_F(LoginPanelTest, ComingBackFromTheBackgroundPutsTheViewBackTwiceOnce) {
  browsing();
  view()->calls.clear();
  tree.notify_app(engine::AppNotice::Resumed);
  // A second notice before the first has been dealt with must not start a second run.
  tree.notify_app(engine::AppNotice::Resumed);
  tree.step(0.0);
  tree.step(0.0);
  EXPECT_EQ(view()->count("set_frame"), 0);
  // The first correction comes in the third step after the return, not earlier. The second follows
  // between 0.25 s and 0.35 s later, and after that the frame is left alone.
  tree.step(0.0);
  EXPECT_EQ(view()->count("set_frame"), 1);
  tree.advance(0.25);
  EXPECT_EQ(view()->count("set_frame"), 1);
  tree.advance(0.1);
  EXPECT_EQ(view()->count("set_frame"), 2);
  tree.advance(1.0);
  EXPECT_EQ(view()->count("set_frame"), 2);
  // Over: the next return runs it again.
  tree.notify_app(engine::AppNotice::Resumed);
  tree.advance(0.5);
  // Two more calls on top of the earlier two: the guard against overlapping runs has been
  // released, so each later return gets its own pair.
  EXPECT_EQ(view()->count("set_frame"), 4);
}

}  // namespace
}  // namespace wobbin
