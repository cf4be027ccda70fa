// The menu's start-up popups over a scripted network: the update popup, then the
// promotional one, once per run; the picture with its loading minimum; the action button,
// the do-not-show-again box and the video's stand-in.
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/url_opener.h"
#include "engine/render/texture_library.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/art/popup_art.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/menu/info_popup.h"
#include "src/menu/main_menu.h"
#include "src/menu/update_popup.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"
#include "support/popup_pictures.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::HttpResponse;
using nlohmann::json;

constexpr const char* kStore = "https://store.example/wobbin";
constexpr const char* kPicture = "https://cdn.example/promo.png";
constexpr const char* kBlocker = "onboarding_blocker";

// Answers are scripted and time moves only when a test advances the tree, so delays are exact. The
// popup data is written straight into the game manager, without the boot's checks, and must be in
// place before the menu is entered.
class PopupMenuTest : public ::testing::Test {
 public:
  // The default suits TEST_F, which builds the fixture without arguments; PopupToGameTest passes
  // false to get the real screens.
  explicit PopupMenuTest(bool plain_destinations = true) { set_up(plain_destinations); }
  ~PopupMenuTest() override { engine::SceneTemplates::shared().clear(); }

  // With `plain_destinations` the screens the menu leads to are bare; else the game's own.
  void set_up(bool plain_destinations) {
    if (plain_destinations) {
      test::register_scenes_with_plain_destinations();
    } else {
      // Starts from an empty set, since the shared templates belong to the process and not to this
      // fixture.
      engine::SceneTemplates::shared().clear();
      register_scenes();
    }
    Services services;
    // The factory gives the client away and keeps a plain pointer. It has to run during the
    // registration below, because the answers are scripted through `http` right after it.
    services.http_client = [this] {
      auto client = std::make_unique<engine::FakeHttpClient>();
      http = client.get();
      return client;
    };
    services.url_opener = [this] {
      auto recording = std::make_unique<engine::RecordingUrlOpener>();
      opener = recording.get();
      return recording;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    test::register_singletons_with_server(tree, services, "https://game.example/api");
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>({"run_start"}));
    global = singleton<Global>(tree, GLOBAL);
    gm = singleton<GameManager>(tree, GAME_MANAGER);
    // Default answers that let a test open the menu and tap the action button without scripting
    // anything; a test overrides one by registering the same path again.
    http->on("POST", "/api/popup/click", HttpResponse::answer(200, R"({"success":true})"));
    http->on("GET", "/api/player/avatar", HttpResponse::answer(200, R"({"success":true,"data":{"avatar_url":""}})"));
    serve_picture("/promo.png", test::png_of(test::flat_pixels(40, 50, 30, 180, 160)));
  }

  // The delay counts in the tree's seconds. A later call for the same path takes the place of the
  // earlier answer, which the looped cases rely on.
  void serve_picture(const std::string& path, std::string bytes, double delay = 0.0) {
    http->on("GET", path, HttpResponse::answer(200, std::move(bytes)), delay);
  }
  void set_update(bool needs, const std::string& url = kStore) { gm->update_info = {{"needs_update", needs}, {"url", url}}; }
  void set_popup(const std::string& id, const std::string& type, const std::string& action, const std::string& url,
                 const std::string& image = kPicture) {
    gm->popup_info = {{"exists", true}, {"popup_id", id}, {"popup_type", type},
                      {"action", action}, {"url", url},     {"image", image}};
  }
  void open_menu() {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
  }
  // A later entry of the same run.
  void reenter_menu() {
    // Passing through another screen leaves the old menu, so open_menu() must then store the new
    // one; a `menu` pointer saved from before would be stale.
    test::open_screen(tree, SceneCache::PATH_LEADERBOARD);
    open_menu();
  }
  // Gives null both before a menu is open and when the menu holds no such popup, so tests can
  // compare without further checks.
  update_popup* update() const { return menu ? menu->find_child_as<update_popup>("UpdatePopup") : nullptr; }
  info_popup* promo() const { return menu ? menu->find_child_as<info_popup>("InfoPopup") : nullptr; }
  void tap(engine::Node* in, const char* name) {
    ASSERT_NE(in, nullptr) << name;
    auto* c = in->find_child_as<engine::Control>(name);
    ASSERT_NE(c, nullptr) << name;
    pointer.tap(test::Pointer::centre(*c, c->size()));
  }
  // An absent popup, a hidden label and an empty text all read as "", so a test that needs the
  // popup itself must check promo() separately.
  std::string loading_text() const {
    auto* label = promo() ? promo()->find_child_as<engine::Label>("LoadingLabel") : nullptr;
    return label && label->is_visible_in_tree() ? label->text() : "";
  }
  // The picture shown in the picture area, or null.
  std::shared_ptr<engine::Texture> shown_picture() const {
    // A texture counts as shown only if the area is visible and its style draws the centre; one
    // that is set but not drawn gives null.
    auto* area = promo() ? promo()->find_child_as<engine::Panel>("Picture") : nullptr;
    auto* style = area && area->is_visible_in_tree() ? area->avatar_style() : nullptr;
    return style && style->draw_center ? style->texture : nullptr;
  }
  // Counts requests sent, answered or not, since the last clear_requests().
  size_t clicks() const { return http->requests_to("POST", "/api/popup/click").size(); }

  test::LogCapture log;
  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  engine::FakeHttpClient* http = nullptr;
  engine::RecordingUrlOpener* opener = nullptr;
  test::RecordingAnalytics* analytics = nullptr;
  Global* global = nullptr;
  GameManager* gm = nullptr;
  mainmenu* menu = nullptr;
};

// Both buttons lead on to the promotional popup; they differ only in what was opened, the store
// address for one and nothing for the other.
TEST_F(PopupMenuTest, TheUpdatePopupComesFirstThenThePromotionalOneAndNeitherOnASecondEntry) {
  const struct {
    const char* button;
    std::vector<std::string> opened;
  } cases[] = {{"DownloadButton", {kStore}}, {"ExitButton", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The cases share one tree and game manager, so each has to look like a new run.
    gm->startup_popups_shown = false;
    opener->opened.clear();
    set_update(true);
    set_popup("7", "img", "link", "https://example.com/offer");
    open_menu();
    ASSERT_NE(update(), nullptr);
    EXPECT_TRUE(update()->is_in_group(kBlocker));
    EXPECT_EQ(promo(), nullptr) << "the promotional popup waits for the update popup";
    // The flag is set as the menu opens, while the update popup is still up, and not when the
    // popups are closed.
    EXPECT_TRUE(gm->startup_popups_shown);
    tree.advance(0.5);
    tap(update(), c.button);
    EXPECT_EQ(opener->opened, c.opened);
    tree.advance(0.5);
    EXPECT_EQ(update(), nullptr) << "it frees itself";
    ASSERT_NE(promo(), nullptr);
    EXPECT_TRUE(promo()->is_in_group(kBlocker));
    EXPECT_TRUE(promo()->is_visible());

    // The popup data is still in the game manager here, so the flag alone keeps both popups away.
    reenter_menu();
    tree.advance(0.5);
    EXPECT_EQ(update(), nullptr);
    EXPECT_EQ(promo(), nullptr);
  }
}

TEST_F(PopupMenuTest, WithNothingToShowTheRunStillCountsAsShown) {
  open_menu();
  EXPECT_TRUE(gm->startup_popups_shown);
  EXPECT_EQ(update(), nullptr);
  EXPECT_EQ(promo(), nullptr);
  // A popup known only later in the run waits for the next run.
  set_update(true);
  set_popup("7", "img", "none", "");
  reenter_menu();
  EXPECT_EQ(update(), nullptr);
  EXPECT_EQ(promo(), nullptr);
}

// Follows the stored id through three taps: "7", then empty, then "7" again, so the popup is
// closed with its box ticked.
TEST_F(PopupMenuTest, TheTickedIdIsNotShownAgainAndAnotherIdIs) {
  set_popup("7", "img", "none", "");
  open_menu();
  tree.advance(0.5);
  tap(promo(), "DontShowAgain");
  EXPECT_EQ(global->get_dismissed_popup_id(), "7");
  tap(promo(), "DontShowAgain");
  EXPECT_EQ(global->get_dismissed_popup_id(), "") << "unticked: nothing is kept";
  tap(promo(), "DontShowAgain");
  tap(promo(), "CloseButton");
  tree.advance(0.5);
  EXPECT_EQ(promo(), nullptr);

  // The next runs: the flag is new, the settings file is not.
  gm->startup_popups_shown = false;
  // The flag no longer stands in the way, so it is the stored id 7, equal to the popup's, that
  // hides it.
  reenter_menu();
  EXPECT_EQ(promo(), nullptr);
  // The entry above set the flag again although nothing was shown, so it needs another reset
  // before id 8 can appear.
  gm->startup_popups_shown = false;
  set_popup("8", "img", "none", "");
  reenter_menu();
  EXPECT_NE(promo(), nullptr);
}

// The outcome shows at the later of two times, the two-second minimum and the answer. An answer at
// 0.3 seconds is still hidden at 1.9 and shown at 2.1; one at 5.0 is hidden at 4.9 and shown at
// 5.1.
TEST_F(PopupMenuTest, TheLoadingLineStaysTwoSecondsWhateverTheOutcome) {
  const struct {
    const char* name;
    std::string image;
    HttpResponse answer;
    double delay;
    bool picture;
  } cases[] = {
      {"picture after 0.3 s", kPicture, HttpResponse::answer(200, test::png_of(test::flat_pixels(40, 50, 30, 180, 160))),
       0.3, true},
      {"not found after 0.3 s", kPicture, HttpResponse::answer(404, "no"), 0.3, false},
      {"no address", "", HttpResponse::answer(200), 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gm->startup_popups_shown = false;
    // The answer must be registered before the menu opens, since the download starts with the
    // popup. The case without an address never uses its answer.
    http->on("GET", "/promo.png", c.answer, c.delay);
    set_popup("7", "img", "none", "", c.image);
    open_menu();
    tree.advance(1.9);
    EXPECT_EQ(loading_text(), info_popup::LOADING_TEXT);
    EXPECT_EQ(shown_picture(), nullptr);
    tree.advance(0.2);
    EXPECT_EQ(shown_picture() != nullptr, c.picture);
    EXPECT_EQ(loading_text(), c.picture ? "" : info_popup::FAILED_TEXT);
  }
  // A failure later than the minimum shows at once.
  gm->startup_popups_shown = false;
  http->on("GET", "/promo.png", HttpResponse::answer(500, "down"), 5.0);
  set_popup("7", "img", "none", "");
  // The five-second answer is past the minimum, so from here the wait depends on the network
  // alone.
  reenter_menu();
  tree.advance(4.9);
  EXPECT_EQ(loading_text(), info_popup::LOADING_TEXT);
  tree.advance(0.2);
  EXPECT_EQ(loading_text(), info_popup::FAILED_TEXT);
  // The line tells transport from status: the request itself went through (result=ok), and the 500
  // is what makes it a failure.
  EXPECT_GE(log.count_containing("[InfoPopup] دانلودِ تصویر ناموفق بود (result=ok, http=500)"), 1);
  EXPECT_GE(log.count_containing("[InfoPopup] آدرسِ تصویر خالی است"), 1);
}

// Runs each body through the same popup. A good one must appear with its own pixel size; a bad one
// must end in the failure text and leave its reason in the log.
TEST_F(PopupMenuTest, EachPictureFormatShowsAndBadPicturesShowTheFailure) {
  const test::Pixels pixels = test::flat_pixels(48, 60, 230, 90, 120);
  // The limits are crossed by a little: the wide picture is one pixel over MAX_SIDE and only 2
  // high, so its body stays small and the side is what refuses it, while the long body is 10 bytes
  // over its cap. A null `line` means that no log text is checked.
  const struct {
    const char* name;
    std::string image;
    std::string body;
    bool picture;
    const char* line;
  } cases[] = {
      {"png", kPicture, test::png_of(pixels), true, nullptr},
      {"jpeg", kPicture, test::jpeg_of(pixels), true, nullptr},
      {"webp", kPicture, test::webp_of(pixels), true, nullptr},
      {"a page, not a picture", kPicture, "<html>offer</html>", false, "فرمتِ تصویر پشتیبانی نمی‌شود"},
      {"a webp cut short", kPicture, test::webp_of(pixels).substr(0, 60), false, "فرمتِ تصویر پشتیبانی نمی‌شود"},
      {"past the pixel cap", kPicture, test::webp_of(test::flat_pixels(PictureDownload::MAX_SIDE + 1, 2, 9, 9, 9)),
       false, "تصویر از اندازه‌ی مجاز بزرگ‌تر است"},
      {"past the body cap", kPicture, std::string(PictureDownload::MAX_BODY_BYTES + 10, 'x'), false,
       "دانلودِ تصویر ناموفق بود (result=answer too large"},
      {"a file address", "file:///etc/passwd", "", false, "درخواستِ تصویر شکست خورد"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gm->startup_popups_shown = false;
    serve_picture("/promo.png", c.body);
    // Requests pile up in the fake client, so they are dropped to let the file address check see
    // this pass alone.
    http->clear_requests();
    set_popup("7", "img", "none", "", c.image);
    open_menu();
    // 2.2 seconds is just past the loading minimum, before which neither picture nor failure would
    // show.
    tree.advance(2.2);
    ASSERT_NE(promo(), nullptr);
    auto picture = shown_picture();
    EXPECT_EQ(picture != nullptr, c.picture);
    if (picture) {
      // 48 by 60 differs from the fixture's default of 40 by 50, so a left-over default picture
      // would fail.
      EXPECT_EQ(picture->pixel_size(), (engine::Vec2i{48, 60}));
    } else {
      EXPECT_EQ(loading_text(), info_popup::FAILED_TEXT);
    }
    if (c.line) {
      EXPECT_GE(log.count_containing(c.line), 1) << c.line;
    }
    // rfind with position 0 tests for a prefix. A file address must be refused before any request
    // is made, not after a failed one.
    if (c.image.rfind("file:", 0) == 0) {
      EXPECT_TRUE(http->requests_to("GET", "/etc/passwd").empty());
    }
    tap(promo(), "CloseButton");
    tree.advance(0.5);
  }
}

// The video type has its own area and skips the download, so neither the loading line nor the
// failure text may be left showing after 2.5 seconds.
TEST_F(PopupMenuTest, AVideoPopupShowsOurPictureInTheVideoAreaAndSaysSoOnce) {
  set_popup("9", "video", "none", "", "https://cdn.example/clip.mp4");
  open_menu();
  tree.advance(2.5);
  ASSERT_NE(promo(), nullptr);
  auto* video = promo()->find_child_as<engine::Panel>("VideoPlayer");
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->is_visible_in_tree());
  ASSERT_NE(video->avatar_style(), nullptr);
  // Compares the texture objects themselves: the popup must use the library's shared texture, not
  // a copy that looks the same.
  EXPECT_EQ(video->avatar_style()->texture, engine::TextureLibrary::shared().get(popup_art::VIDEO_STANDIN));
  EXPECT_FALSE(promo()->find_child_as<engine::Panel>("Picture")->is_visible_in_tree());
  EXPECT_EQ(loading_text(), "");
  EXPECT_TRUE(http->requests_to("GET", "/clip.mp4").empty()) << "nothing is downloaded for it";
  EXPECT_EQ(log.count_containing("[InfoPopup] video popup"), 1);
}

// Whether an address opens depends on its scheme, with http and https accepted. The click is
// reported either way, so a refused address still gives one report and leaves the popup open.
TEST_F(PopupMenuTest, ALinkOpensOnlyWebAddressesAndThePopupStays) {
  const struct {
    const char* url;
    bool opens;
  } cases[] = {{"https://example.com/offer", true},
               {"http://example.com/offer", true},
               {"javascript:alert(1)", false},
               {"file:///etc/passwd", false},
               {"wobbin://auth-callback?token=x", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    gm->startup_popups_shown = false;
    opener->opened.clear();
    // Without this the count of clicks would grow with each pass and the check for exactly one
    // would fail from the second on.
    http->clear_requests();
    set_popup("5", "img", "link", c.url);
    open_menu();
    tree.advance(0.5);
    tap(promo(), "ActionButton");
    tree.advance(0.5);
    EXPECT_EQ(opener->opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    ASSERT_NE(promo(), nullptr) << "a link leaves the popup open";
    EXPECT_FALSE(promo()->is_closing());
    ASSERT_EQ(clicks(), 1u);
    // The id travels in the JSON body as text, so it is read back from the request that was sent.
    EXPECT_EQ(json::parse(http->requests_to("POST", "/api/popup/click")[0].body).value("popup_id", ""), "5");
  }
  // The store address goes the same way.
  gm->startup_popups_shown = false;
  opener->opened.clear();
  // Turns the promotional popup off, so nothing follows the update popup when it closes.
  gm->popup_info = {{"exists", false}};
  set_update(true, "market://details?id=wobbin");
  reenter_menu();
  tree.advance(0.5);
  tap(update(), "DownloadButton");
  tree.advance(0.5);
  EXPECT_TRUE(opener->opened.empty());
  EXPECT_EQ(update(), nullptr) << "it closes all the same";
}

// The report takes 1.0 second. At 0.6 after the tap it is still out and the popup stays; at 0.6 +
// 0.8 = 1.4 it has been answered and the popup is gone.
TEST_F(PopupMenuTest, ASceneRequestWaitsForTheClickReportThenCloses) {
  http->on("POST", "/api/popup/click", HttpResponse::answer(200, R"({"success":true})"), 1.0);
  set_popup("4", "img", "scene", "settings");
  open_menu();
  tree.advance(0.5);
  tap(promo(), "ActionButton");
  // Checked with no time passed since the tap: the scene request acts at once, and only the
  // closing waits for the report.
  EXPECT_TRUE(menu->find_child_as<engine::Control>("Panel")->is_visible()) << "the settings panel opened";
  tree.advance(0.6);
  ASSERT_NE(promo(), nullptr);
  EXPECT_FALSE(promo()->is_closing()) << "still waiting for the report";
  tree.advance(0.8);
  EXPECT_EQ(promo(), nullptr);
  EXPECT_EQ(clicks(), 1u);

  // An empty name asks for nothing, but the click is reported and the popup closes.
  gm->startup_popups_shown = false;
  set_popup("4", "img", "scene", "");
  reenter_menu();
  tree.advance(0.5);
  tap(promo(), "ActionButton");
  // 1.6 seconds covers the same one-second report and the closing after it.
  tree.advance(1.6);
  EXPECT_EQ(promo(), nullptr);
  // Two in total, because the requests were not cleared between the two halves of the test.
  EXPECT_EQ(clicks(), 2u);
  EXPECT_EQ(tree.current_scene(), menu);
}

// An action the popup does not know disables the button, even though the address "endless" would
// be a valid scene name.
TEST_F(PopupMenuTest, OtherActionsLeaveTheButtonOffAndOtherNamesOnlyWarn) {
  set_popup("4", "img", "coupon", "endless");
  open_menu();
  tree.advance(0.5);
  auto* action = promo()->find_child_as<engine::BaseButton>("ActionButton");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->is_disabled());
  // The tap still lands on the button; the disabled state is what must keep a report from being
  // sent.
  tap(promo(), "ActionButton");
  tree.advance(0.5);
  EXPECT_EQ(clicks(), 0u);

  // Calls the menu's handler directly to give it an unknown name; it must log the name and stay on
  // the menu.
  menu->_on_promo_scene_requested("shop");
  EXPECT_GE(log.count_containing("[MainMenu] scene ناشناخته از پاپ‌آپِ پروموشن: shop"), 1);
  EXPECT_EQ(tree.current_scene(), menu);

  gm->startup_popups_shown = false;
  // An unknown type is logged and then handled as a picture, so the fixture's default picture
  // shows once the minimum has passed.
  set_popup("4", "banner", "none", "");
  reenter_menu();
  EXPECT_GE(log.count_containing("[InfoPopup] popup_type ناشناخته: banner"), 1);
  tree.advance(2.2);
  EXPECT_NE(shown_picture(), nullptr) << "shown as a picture";
}

// The game's own screens, so a run really starts.
class PopupToGameTest : public PopupMenuTest {
 public:
  // False registers the game's own scenes in place of the bare ones, which could not start a run.
  PopupToGameTest() : PopupMenuTest(false) {}
};

// Follows a scene request out of the menu: the tap changes the screen, the run starts there, and
// the analytics record is the proof.
TEST_F(PopupToGameTest, AnEndlessRequestStartsAnEndlessRunWithTheModeLeftAtNone) {
  set_popup("3", "img", "scene", "endless");
  open_menu();
  tree.advance(0.5);
  tap(promo(), "ActionButton");
  // The change of screen and the start of the run take several steps, so the test waits for the
  // event instead of a fixed time.
  ASSERT_TRUE(test::step_until(tree, [&] { return analytics->count("run_start") > 0; }));
  ASSERT_FALSE(analytics->args_of("run_start").empty());
  // The first argument text must begin with "endless " (position 0); what follows is left open and
  // printed on failure.
  EXPECT_EQ(analytics->args_of("run_start")[0].rfind("endless ", 0), 0u) << analytics->args_of("run_start")[0];
  // `menu` is only compared here and must not be followed, since its screen has been left. A cast
  // that gives null passes too.
  EXPECT_NE(dynamic_cast<mainmenu*>(tree.current_scene()), menu);
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  EXPECT_EQ(levels->game_mode, GameMode::none);
  // The fake client is a singleton and not part of the menu, so its list of requests survives the
  // change of screen.
  EXPECT_EQ(clicks(), 1u) << "the click went out though the menu left";
}

}  // namespace
}  // namespace wobbin
