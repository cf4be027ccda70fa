#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/files.h"
#include "engine/platform/url_opener.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/viewport.h"
#include "engine/ui/base_button.h"
#include "engine/ui/scroll_container.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/toast.h"
#include "support/game_harness.h"
#include "support/picture_window.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::Image;
using engine::PixelRect;

constexpr const char* kWebBase = "https://web.example";

// Opens nothing: each address goes into the journal the clipboard writes to, so their
// order shows.
class JournalOpener : public engine::UrlOpener {
 public:
  explicit JournalOpener(test::Journal* journal) : journal_(journal) {}
  bool open(const std::string& address) override {
    journal_->push_back("open " + address);
    return true;
  }

 private:
  test::Journal* journal_;
};

// The trophy screen in a hidden window on the software renderer, with a recording
// clipboard, opener and analytics that all write to one journal.
class ShelfShareTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("WOBBIN_WEB_BASE", kWebBase, 1); }
  void TearDown() override {
    stop();
    ::unsetenv("WOBBIN_WEB_BASE");
  }
  void stop() {
    engine::set_write_gate(nullptr);
    if (window) window->close();
    window.reset();
    tree.reset();
    screen = nullptr;
    journal.clear();
    engine::SceneTemplates::shared().clear();
  }

  void start(int width, int height, bool with_opener = true) {
    engine::SceneTemplates::shared().clear();
    register_scenes();
    tree = std::make_unique<engine::SceneTree>();
    window = std::make_unique<test::PictureWindow>(*tree);
    ASSERT_NO_FATAL_FAILURE(window->open("share", width, height, false));
    Services services;
    services.renderer = window->renderer();
    services.clipboard = [this] {
      auto recording = test::recording<test::RecordingClipboard>({}, &journal);
      clipboard = recording.get();
      return recording;
    };
    if (with_opener) services.url_opener = [this] { return std::make_unique<JournalOpener>(&journal); };
    register_singletons(*tree, services);
    tree->step(0.0);
    analytics = test::replace_singleton(*tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>({"track"}));
    analytics->share(&journal);
    ach = singleton<AchievementManager>(*tree, ACHIEVEMENTS_NAME);
  }

  // Five achievements earned, "bomb" and "undo" on the shelf. Their unlock popups would
  // cover the screen the picture is compared with, so none is shown.
  void earn_five_place_two() {
    ach->set_popup_scenes(nullptr, nullptr);
    for (const char* tool : {"rotate", "bomb", "undo"}) {
      for (int i = 0; i < 10; ++i) ach->report_tool_used(tool);
    }
    for (int i = 0; i < 12; ++i) ach->report_combo();
    for (int i = 0; i < 200 && ach->get_earned_cups().size() < 5; ++i) ach->report_special("cross_clear");
    ASSERT_EQ(ach->get_earned_cups().size(), 5u);
    ach->set_cabinet_cell(0, "bomb");
    ach->set_cabinet_cell(4, "undo");
  }

  // The screen with its page at the bottom, the whole shelf in view.
  AchievementScene* open() {
    screen = dynamic_cast<AchievementScene*>(test::open_screen(*tree, SceneSwitch::PATH_ACHIEVEMENTS));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    tree->advance(0.5);
    auto* scroll = screen->find_child_as<engine::ScrollContainer>("Scroll");
    scroll->set_scroll_vertical(scroll->max_scroll());
    tree->step(1.0 / 60);
    journal.clear();
    return screen;
  }

  void press_share() {
    auto* button = screen->find_child_as<engine::BaseButton>("ShareButton");
    ASSERT_NE(button, nullptr);
    button->pressed.emit();
    tree->step(1.0 / 60);
  }
  LeaveAppConfirm* dialog() const {
    return screen ? screen->find_child_as<LeaveAppConfirm>("LeaveAppConfirm", false) : nullptr;
  }
  int dialogs() const {
    int n = 0;
    for (const auto& c : screen->children()) n += dynamic_cast<LeaveAppConfirm*>(c.get()) != nullptr ? 1 : 0;
    return n;
  }
  // Answers the open dialog and lets it close.
  void answer(bool ok) {
    LeaveAppConfirm* d = dialog();
    ASSERT_NE(d, nullptr);
    tree->advance(0.4);
    d->answer(ok);
    tree->advance(0.8);
  }
  std::string toast() const {
    auto* t = screen ? screen->find_child_as<Toast>(Toast::NODE_NAME, false) : nullptr;
    return t ? t->text() : "<none>";
  }
  std::string path() const { return AchievementScene::share_path(); }
  std::string message() const { return std::string(AchievementScene::SHARE_MESSAGE) + kWebBase + "/games/wobbin"; }

  test::LogCapture log;
  test::DataFolder data;
  std::unique_ptr<engine::SceneTree> tree;
  std::unique_ptr<test::PictureWindow> window;
  test::Journal journal;
  test::RecordingClipboard* clipboard = nullptr;
  test::RecordingAnalytics* analytics = nullptr;
  AchievementManager* ach = nullptr;
  AchievementScene* screen = nullptr;
};

// The cell's area in the picture: its niche and the name pill on the plank below it.
PixelRect cell_area(AchievementScene* screen, int cell, double factor) {
  auto* cabinet = screen->get_node_as<engine::Control>(AchievementScene::CABINET_PATH);
  auto* slot = cabinet->find_child_as<engine::Control>("Slot" + std::to_string(cell), false);
  auto* pill = slot->find_child_as<engine::Control>("Pill", false);
  const engine::Vec2 a = slot->position() * factor;
  const engine::Vec2 b =
      (slot->position() + engine::Vec2{slot->size().x, pill->position().y + pill->size().y}) * factor;
  return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x) + 1,
          static_cast<int>(b.y - a.y) + 1};
}

bool differs(engine::Rgba8 a, engine::Rgba8 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 12;
}

struct Window {
  int width, height;
  engine::Vec2i picture;
};

class ShelfShareWindowTest : public ShelfShareTest, public ::testing::WithParamInterface<Window> {};

// The confirmed share: the event, then the picture written, the message on the clipboard,
// then the picture opened, and a note saying where it lies. The picture is the shelf at the
// window's pixel scale, transparent round it, each cup in its cell as the screen shows it.
TEST_P(ShelfShareWindowTest, TheConfirmedShareCopiesTheMessageThenOpensThePicture) {
  const Window w = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(w.width, w.height));
  ASSERT_NO_FATAL_FAILURE(earn_five_place_two());
  // An empty shelf first, for where the cups change the picture.
  std::map<int, std::string> cells(ach->get_cabinet().begin(), ach->get_cabinet().end());
  for (const auto& [cell, id] : cells) ach->clear_cabinet_cell(cell);
  ASSERT_NE(open(), nullptr);
  std::optional<Image> empty = screen->_capture_cabinet_image();
  ASSERT_TRUE(empty.has_value());
  for (const auto& [cell, id] : cells) ach->set_cabinet_cell(cell, id);
  ASSERT_NE(open(), nullptr);
  log.warnings.clear();

  analytics->on_call = [this](const std::string&) {
    EXPECT_FALSE(data.exists(AchievementScene::SHARE_FILE)) << "the event comes before the picture";
  };
  ASSERT_NO_FATAL_FAILURE(press_share());
  LeaveAppConfirm* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title, "اشتراک‌گذاری جام‌ها");
  EXPECT_EQ(d->message,
            "منوی اشتراک‌گذاری گوشی باز می‌شه تا عکس جام‌هات رو برای "
            "دوستات "
            "بفرستی.");
  EXPECT_EQ(d->confirm_text, "اشتراک‌گذاری");
  EXPECT_EQ(d->cancel_text, "انصراف");
  EXPECT_TRUE(journal.empty());
  ASSERT_NO_FATAL_FAILURE(answer(true));

  EXPECT_EQ(journal, (test::Journal{"track share", "set_text " + message(), "open " + path()}));
  EXPECT_EQ(clipboard->held,
            "این جام‌های من توی وابین هست ببینم تو چیا داری 🏆 "
            "https://web.example/games/wobbin");
  EXPECT_EQ(analytics->last("share"), (nlohmann::json{{"context", "cabinet"}, {"cups", 5}}));
  EXPECT_EQ(toast(), "متن کپی شد؛ عکس جام‌هات اینجاست:\n\u200E" + path());
  EXPECT_EQ(path(), data.file(AchievementScene::SHARE_FILE));
  EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();

  std::optional<Image> png = Image::load(path());
  ASSERT_TRUE(png.has_value());
  test::save_picture(*png, "achievements",
                     "share_png_" + std::to_string(w.width) + "x" + std::to_string(w.height) + ".png");
  EXPECT_EQ(png->size(), w.picture);
  const double factor = AchievementScene::share_scale(window->renderer()->viewport());

  // Round the shelf's rounded frame nothing is drawn, though the screen is opaque there.
  for (auto [x, y] :
       {std::pair{0, 0}, {png->width() - 1, 0}, {0, png->height() - 1}, {png->width() - 1, png->height() - 1}}) {
    EXPECT_EQ(png->get_pixel8(x, y).a, 0) << x << "," << y;
  }
  // The cups changed the picture inside their own cells and nowhere else.
  ASSERT_EQ(empty->size(), png->size());
  std::map<int, int> changed_in;
  int changed_outside = 0;
  for (int y = 0; y < png->height(); ++y) {
    for (int x = 0; x < png->width(); ++x) {
      if (!differs(png->get_pixel8(x, y), empty->get_pixel8(x, y))) continue;
      bool inside = false;
      for (const auto& [cell, id] : cells) {
        const PixelRect r = cell_area(screen, cell, factor);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
          ++changed_in[cell];
          inside = true;
        }
      }
      changed_outside += inside ? 0 : 1;
    }
  }
  EXPECT_EQ(changed_outside, 0);
  for (const auto& [cell, id] : cells) {
    EXPECT_GT(changed_in[cell], 2000 * factor * factor) << "no cup in cell " << cell;
  }

  // Every opaque pixel is the screen's pixel under it, where the screen draws at the
  // picture's scale (a landscape window draws below one pixel a unit, the picture not).
  if (std::abs(factor - window->renderer()->pixel_scale()) > 1e-9) return;
  // The screen with the note over it, for a look; then without it, to compare.
  test::save_picture(window->frame(), "achievements",
                     "share_note_" + std::to_string(w.width) + "x" + std::to_string(w.height) + ".png");
  tree->advance(Toast::FADE_IN + Toast::HOLD + Toast::FADE_OUT + 0.2);
  ASSERT_EQ(toast(), "<none>");
  Image frame = window->frame();
  auto* cabinet = screen->get_node_as<engine::Control>(AchievementScene::CABINET_PATH);
  const engine::Vec2 at = window->renderer()->viewport().to_pixel(cabinet->screen_transform().xform({0, 0}));
  int opaque = 0, same = 0;
  for (int y = 0; y < png->height(); y += 3) {
    for (int x = 0; x < png->width(); x += 3) {
      const engine::Rgba8 p = png->get_pixel8(x, y);
      if (p.a != 255) continue;
      ++opaque;
      engine::Rgba8 s =
          frame.get_pixel8(static_cast<int>(std::lround(at.x)) + x, static_cast<int>(std::lround(at.y)) + y);
      s.a = 255;
      same += differs(p, s) ? 0 : 1;
    }
  }
  EXPECT_GT(opaque, png->width() * png->height() / 9 / 4);
  EXPECT_GE(same, opaque * 99 / 100) << "the picture is not the shelf on screen";
}

INSTANTIATE_TEST_SUITE_P(Windows, ShelfShareWindowTest,
                         ::testing::Values(Window{1080, 1920, {990, 1140}}, Window{1920, 1080, {660, 760}}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(ShelfShareScale, TheWindowsPixelsOverTheVisibleWidthNeverBelowOne) {
  struct Case {
    int pixels;
    double visible;
    double scale;
    engine::Vec2i shelf_700x400;
  };
  const Case cases[] = {
      {1080, 720, 1.5, {1050, 600}},   {1440, 720, 2.0, {1400, 800}},
      {600, 720, 1.0, {700, 400}},  // a window narrower than the layout
      {1920, 2275.6, 1.0, {700, 400}}, {1080, 0, 1.0, {700, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixels) + " / " + std::to_string(c.visible));
    engine::Viewport view;
    view.pixels = {c.pixels, 1000};
    view.visible = {0, 0, c.visible, 1000};
    const double scale = AchievementScene::share_scale(view);
    EXPECT_DOUBLE_EQ(scale, c.scale);
    EXPECT_EQ(engine::Viewport::of_rect({0, 0, 700, 400}, scale).pixels, c.shelf_700x400);
  }
}

// A picture that cannot be saved is never shared, nor the one an earlier share left: the
// player hears of it, and the event counts the share all the same.
TEST_F(ShelfShareTest, AFailedWriteSharesNothing) {
  for (const bool gate : {false, true}) {
    SCOPED_TRACE(gate ? "the write refused" : "a folder in the picture's place");
    ASSERT_NO_FATAL_FAILURE(start(1080, 1920));
    if (gate) {
      data.write(AchievementScene::SHARE_FILE, "an earlier share");
      engine::set_write_gate([](const std::string& p) { return p.find("achievement_share") == std::string::npos; });
    } else {
      ASSERT_EQ(::mkdir(data.file(AchievementScene::SHARE_FILE).c_str(), 0700), 0);
    }
    ASSERT_NE(open(), nullptr);
    log.warnings.clear();
    ASSERT_NO_FATAL_FAILURE(press_share());
    ASSERT_NO_FATAL_FAILURE(answer(true));

    EXPECT_EQ(journal, test::Journal{"track share"});
    EXPECT_EQ(clipboard->held, "");
    EXPECT_EQ(toast(), "❌ خطا! دوباره تلاش کن");
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("achievement_share.png not written"), std::string::npos) << log.warnings[0];
    if (gate) {
      EXPECT_EQ(data.read(AchievementScene::SHARE_FILE), "an earlier share");
    }
    stop();
    std::filesystem::remove_all(data.file(AchievementScene::SHARE_FILE));
  }
}

// Without anything to open the picture: one line, and the clipboard and the player are left alone.
TEST_F(ShelfShareTest, AMissingOpenerIsOneLineAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(start(1080, 1920, false));
  ASSERT_NE(open(), nullptr);
  log.warnings.clear();
  ASSERT_NO_FATAL_FAILURE(press_share());
  ASSERT_NO_FATAL_FAILURE(answer(true));
  EXPECT_EQ(journal, test::Journal{"track share"});
  EXPECT_EQ(clipboard->held, "");
  EXPECT_EQ(toast(), "<none>");
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_EQ(log.warnings[0].rfind("[AchievementScene]", 0), 0u) << log.warnings[0];
}

// With no web host the message ends after its own words (the space after the trophy), and
// one line says so.
TEST_F(ShelfShareTest, WithoutAWebHostTheTextHasNoLink) {
  ::unsetenv("WOBBIN_WEB_BASE");
  ::unsetenv("WOBBIN_API_BASE");
  ASSERT_NO_FATAL_FAILURE(start(1080, 1920));
  ASSERT_NE(open(), nullptr);
  log.warnings.clear();
  ASSERT_NO_FATAL_FAILURE(press_share());
  ASSERT_NO_FATAL_FAILURE(answer(true));
  EXPECT_EQ(journal,
            (test::Journal{
                "track share",
                "set_text این جام‌های من توی وابین هست ببینم تو چیا داری 🏆 ",
                "open " + path()}));
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("WOBBIN_WEB_BASE"), std::string::npos) << log.warnings[0];
}

// The back key while the confirmation is open leaves the screen, and nothing is shared.
TEST_F(ShelfShareTest, BackDuringTheConfirmationSharesNothing) {
  ASSERT_NO_FATAL_FAILURE(start(1080, 1920));
  ASSERT_NE(open(), nullptr);
  ASSERT_NO_FATAL_FAILURE(press_share());
  ASSERT_NE(dialog(), nullptr);
  test::Pointer{*tree}.key(engine::Key::Escape);
  screen = nullptr;
  tree->advance(1.0);
  EXPECT_EQ(dynamic_cast<AchievementScene*>(tree->current_scene()), nullptr);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(data.exists(AchievementScene::SHARE_FILE));
}

// Presses while the confirmation is open open no second one; once it closed (cancelled,
// sharing nothing), the button asks again.
TEST_F(ShelfShareTest, ASecondPressWhileAskingIsIgnored) {
  ASSERT_NO_FATAL_FAILURE(start(1080, 1920));
  ASSERT_NE(open(), nullptr);
  ASSERT_NO_FATAL_FAILURE(press_share());
  ASSERT_NO_FATAL_FAILURE(press_share());
  tree->advance(0.3);
  ASSERT_NO_FATAL_FAILURE(press_share());
  EXPECT_EQ(dialogs(), 1);
  EXPECT_TRUE(screen->_share_asking);
  ASSERT_NO_FATAL_FAILURE(answer(false));
  EXPECT_FALSE(screen->_share_asking);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(data.exists(AchievementScene::SHARE_FILE));
  ASSERT_NO_FATAL_FAILURE(press_share());
  EXPECT_EQ(dialogs(), 1);
}

}  // namespace
}  // namespace wobbin
