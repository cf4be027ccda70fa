// The leaderboard end to end on the game's loopback server: the device's guest is one of
// the players, the others come with pictures the server serves, and the screen is drawn at
// 1080x1920 for a look by eye.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/core/unix_clock.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/text/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/core/analytics_events.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "src/online/leaderboard.h"
#include "support/game_harness.h"
#include "support/game_test_server.h"
#include "support/picture_window.h"
#include "support/recording_services.h"
#include "support/task_slots.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using nlohmann::json;

// A portrait as a player's picture would be: a face on a coloured ground, drawn with 4x4
// samples a pixel so its edges are smooth.
std::string portrait_png(const Color& ground, const Color& skin, const Color& hair, const Color& shirt, int size = 96) {
  // Builds the test pictures in code, so the tests need no image files. The same colours give the
  // same picture, which the ranking test relies on to rebuild the player's own portrait.
  engine::Image image = engine::Image::create(size, size);
  // Gives the colour at one point, with u and v running from 0 to 1 and v growing downwards. The
  // checks go from front to back and the first hit wins, so their order is the drawing order: eyes
  // and smile must come before the head that contains them.
  auto colour_at = [&](double u, double v) {
    auto in_ellipse = [&](double cx, double cy, double rx, double ry) {
      const double a = (u - cx) / rx, b = (v - cy) / ry;
      return a * a + b * b <= 1.0;
    };
    const bool eye = in_ellipse(0.42, 0.45, 0.025, 0.035) || in_ellipse(0.58, 0.45, 0.025, 0.035);
    const bool head = in_ellipse(0.5, 0.46, 0.2, 0.23);
    if (eye && head) return Color(0.15, 0.08, 0.1, 1);
    // The smile is what one ellipse leaves of another: the lower one ends at v = 0.53 + 0.07 =
    // 0.60 and the upper one at 0.51 + 0.06 = 0.57, so a crescent 0.03 thick remains in the
    // middle.
    const bool smile = in_ellipse(0.5, 0.53, 0.09, 0.07) && !in_ellipse(0.5, 0.51, 0.09, 0.06) && v > 0.53;
    if (smile) return Color(0.55, 0.2, 0.2, 1);
    // The hair is wider than the head, 0.23 against 0.20 to each side, and is cut off straight at
    // v = 0.4 to leave the face free. Tested after the head, it would show only outside it.
    if (in_ellipse(0.5, 0.36, 0.23, 0.17) && v < 0.4) return hair;
    if (head) return skin;
    // The shoulders are the top of an ellipse centred below the picture. It reaches up to 1.02 -
    // 0.33 = 0.69, just where the head ends (0.46 + 0.23).
    if (in_ellipse(0.5, 1.02, 0.4, 0.33)) return shirt;
    // The ground is mixed with up to a quarter of white at the top, fading to the plain colour at
    // the bottom.
    return engine::lerp(ground, Color(1, 1, 1, 1), 0.25 * (1.0 - v));
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Color sum(0, 0, 0, 0);
      for (int s = 0; s < 16; ++s) {
        // s counts through a 4x4 grid, s % 4 being the column and s / 4, an integer division, the
        // row. For s = 6 that is column 2 and row 1, a sample at (0.625, 0.375) within the pixel.
        // The half step centres each sample in its cell.
        const Color c = colour_at((x + (s % 4 + 0.5) / 4) / size, (y + (s / 4 + 0.5) / 4) / size);
        // Each sample adds a sixteenth, so the sum is the average. Alpha is summed too: it starts
        // at 0 and reaches 1 when all samples are opaque.
        sum = Color(sum.r + c.r / 16, sum.g + c.g / 16, sum.b + c.b / 16, sum.a + c.a / 16);
      }
      image.set_pixel(x, y, sum);
    }
  }
  return image.encode_png();
}

struct Player {
  const char* name;
  int score;
  Color ground;  // no picture when transparent
};

const Color kSkin(0.96, 0.80, 0.66, 1), kSkinDark(0.78, 0.58, 0.42, 1);
// What marks a player without a picture is the alpha of 0; add_players does not look at the other
// channels.
const Color kNoPicture(0, 0, 0, 0);

class LeaderboardEndToEnd : public ::testing::Test {
 public:
  LeaderboardEndToEnd() {
    // The templates are shared by the whole process, so they are cleared here and again in the
    // destructor to keep one test's scenes out of the next.
    engine::SceneTemplates::shared().clear();
    register_scenes();
    // Comes after register_scenes so that this bare node, not the real menu, stands under the
    // menu's path.
    engine::SceneTemplates::shared().register_template(SceneCache::PATH_MAIN_MENU,
                                                       [] { return std::make_unique<engine::Node>("Menu"); });
    Services services;
    // Real HTTP goes to the loopback server, while credentials stay in memory and the clock is set
    // by hand, so a run leaves no login behind and does not depend on the time of day.
    services.http_client = [] { return std::make_unique<engine::CurlHttpClient>(); };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    services.unix_clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
    test::register_singletons_with_server(tree, services, game.api_base().c_str());
    // Has to follow the registration, since it puts the recorder in the place of a singleton that
    // is already in the tree.
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>());
    global = singleton<Global>(tree, GLOBAL);
  }
  ~LeaderboardEndToEnd() override {
    // The window is closed while the tree it shows is still whole; the members are destroyed only
    // after this body has run.
    window.close();
    engine::SceneTemplates::shared().clear();
  }

  // The device's guest as the boot makes it, under `name`, then its best score.
  void register_guest(const std::string& name, int score) {
    // The name must be set before init_session, which registers the guest under it; the lookup by
    // name further down depends on that.
    global->player_username = name;
    auto* api = singleton<Api>(tree, API_NAME);
    // init_session runs over several frames, so it is started and the tree is stepped until its
    // flag is set. An ASSERT that fails here leaves just this helper, which is why callers wrap it
    // in ASSERT_NO_FATAL_FAILURE.
    auto done = test::start_kept(tree.root(), api->init_session());
    ASSERT_TRUE(test::frames_until(tree, [&] { return *done; }));
    auto me = game.user_named(name);
    ASSERT_TRUE(me.has_value());
    me->high_score = score;
    // Serves the player's own portrait as "me.png". The ranking test later expects that this file
    // was not requested.
    me->avatar_url = game.serve_picture("me.png", portrait_png(Color::hex(0x4C8DFF), kSkin, Color(0.2, 0.1, 0.05, 1),
                                                               Color::hex(0xFF9F2E)));
    game.set_user(*me);
  }
  void add_players(const std::vector<Player>& players) {
    // Numbers the players for the file names and the looks. It also counts those without a
    // picture, so the names can have gaps: if the fourth player has none, p2.png is followed by
    // p4.png.
    int n = 0;
    for (const Player& p : players) {
      GameTestServer::User u = *game.user(game.add_account(p.name, "secret"));
      u.is_guest = false;
      u.high_score = p.score;
      if (p.ground.a > 0) {
        // Hair repeats every three players and skin every two, so the same pair returns after six,
        // and neighbours in the list are easy to tell apart by eye.
        const Color hair = n % 3 == 0 ? Color(0.12, 0.07, 0.04, 1) : n % 3 == 1 ? Color(0.55, 0.3, 0.1, 1) : Color(0.9, 0.7, 0.3, 1);
        u.avatar_url = game.serve_picture("p" + std::to_string(n) + ".png",
                                          portrait_png(p.ground, n % 2 ? kSkinDark : kSkin, hair, engine::lerp(p.ground, Color(0, 0, 0, 1), 0.35)));
      }
      game.set_user(u);
      ++n;
    }
  }
  // Returns the rows in child order, which the tests read as the order of rank: index 0 is first
  // place.
  std::vector<engine::Control*> rows(engine::Node* screen) const {
    std::vector<engine::Control*> out;
    auto* list = screen->get_node_as<engine::Control>("Panel/Scroll/List");
    for (const auto& c : list->children()) out.push_back(dynamic_cast<engine::Control*>(c.get()));
    return out;
  }
  // Gives the texture a row's avatar really draws, or null when the avatar, its style or the drawn
  // centre is missing. The tests use it both to count finished pictures and to compare textures by
  // pointer.
  static std::shared_ptr<engine::Texture> picture_of(engine::Control* row) {
    auto* avatar = row->get_node_as<engine::Panel>("Avatar/avatar");
    return avatar && avatar->avatar_style() && avatar->avatar_style()->draw_center ? avatar->avatar_style()->texture
                                                                                   : nullptr;
  }
  static std::string text(engine::Node* in, const char* name) {
    auto* label = in->find_child_as<engine::Label>(name);
    return label ? label->text() : "<none>";
  }
  static Rect2 screen_rect(const engine::Control& c) {
    // Both corners go through the transform, so the size includes any scaling between the control
    // and the screen.
    const engine::Vec2 a = c.screen_transform().xform({0, 0}), b = c.screen_transform().xform(c.size());
    return {a, b - a};
  }

  using GameTestServer = test::GameTestServer;
  // The order of these members matters because they are destroyed from the last to the first: the
  // window goes before the tree it refers to, and the tree before the server its requests go to.
  test::DataFolder data;
  GameTestServer game;
  engine::SceneTree tree;
  test::PictureWindow window{tree};
  test::RecordingAnalytics* analytics = nullptr;
  Global* global = nullptr;
};

TEST_F(LeaderboardEndToEnd, ShowsTheServersRowsWithThePlayersOwnMarked) {
  ASSERT_NO_FATAL_FAILURE(window.open("leaderboard", 1080, 1920, false));
  // Eleven accounts and the guest make twelve players, but "zero" has no score and is left off, so
  // eleven rows are expected. The names cover Persian and Latin script, a very long name and a
  // guest's generated one.
  add_players({{"آرش", 9840, Color::hex(0x9A66FF)},
               {"نیلوفر", 8720, Color::hex(0xFF6FB8)},
               {"Mina_22", 7410, Color::hex(0x4FCF63)},
               {"سامان", 6120, kNoPicture},
               {"Reza.K", 4100, Color::hex(0x2FC6C0)},
               {"پرستو", 3550, Color::hex(0xFFC531)},
               {"kamran", 2980, kNoPicture},
               {"ژینا", 2400, Color::hex(0xFF5A67)},
               {"a_really_long_player_name_2026", 1200, kNoPicture},
               {"u4220260101123045", 800, kNoPicture},
               {"zero", 0, Color::hex(0x4C8DFF)}});
  // 5230 lies between 6120 and 4100, so the own row is the fifth, index 4 in the checks below.
  ASSERT_NO_FATAL_FAILURE(register_guest("مهسا", 5230));
  // The same colours as in register_guest, so the local texture looks like the portrait on the
  // server. The difference is in the object: the row must show this very texture.
  const std::string own_png = portrait_png(Color::hex(0x4C8DFF), kSkin, Color(0.2, 0.1, 0.05, 1), Color::hex(0xFF9F2E));
  auto own_image = engine::Image::load_from_memory(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(own_png.data()), own_png.size()));
  ASSERT_TRUE(own_image.has_value());
  global->avatar_texture = engine::Texture::from_image(std::move(*own_image));

  singleton<SceneCache>(tree, SCENE_CACHE)->go_to_leaderboard();
  // The change of scene is carried out by a step of the tree, so current_scene() is read after it.
  // The step takes no time.
  tree.step(0.0);
  auto* screen = dynamic_cast<Leaderboard*>(tree.current_scene());
  ASSERT_NE(screen, nullptr);
  // Six of the listed accounts have a picture, "zero" having one but no row, and the player's own
  // makes seven.
  const int pictured = 7;
  // Waits for the rows and the pictures together, because pictures are downloaded one by one and
  // may come after the rows are built. On a timeout the number of rows is printed, which tells a
  // missing list from missing pictures.
  ASSERT_TRUE(test::frames_until(tree, [&] {
    const auto list = rows(screen);
    return list.size() == 11 && std::count_if(list.begin(), list.end(), [](auto* r) { return picture_of(r) != nullptr; }) ==
                                    pictured;
  })) << rows(screen).size();

  const auto list = rows(screen);
  const std::vector<std::string> names = {"آرش",   "نیلوفر", "Mina_22", "سامان", "مهسا", "Reza.K",
                                          "پرستو", "kamran", "ژینا",    "a_really_long_player_name_2026",
                                          "u4220260101123045"};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(text(list[i], "PName"), names[i]);
    EXPECT_EQ(text(list[i], "Rank"), std::to_string(i + 1));
    auto* pill = list[i]->find_child_as<engine::TextureRect>("Pill");
    // Comparing the two truths checks both directions: row 4 must have the marked background, and
    // each other row must not.
    EXPECT_EQ(pill->texture() == engine::TextureLibrary::shared().get(Leaderboard::TEX_ROW_MINE), i == 4) << names[i];
  }
  EXPECT_EQ(text(list[4], "Score"), "5230");
  // A comparison of pointers, not of pixels: the row shares the texture held in Global.
  EXPECT_EQ(picture_of(list[4]), global->avatar_texture);
  EXPECT_EQ(game.server().count("GET", GameTestServer::picture_path("me.png")), 0) << "the own row downloads nothing";
  EXPECT_EQ(text(screen, "Name1"), "آرش");
  EXPECT_EQ(text(screen, "Name2"), "نیلوفر");
  EXPECT_EQ(text(screen, "Name3"), "Mina_22");
  EXPECT_EQ(analytics->last(AnalyticsEvents::LEADERBOARD_VIEW), json({{"page", 1}, {"rows", 11}, {"empty", false}}));

  // Right to left: the place, then the picture and the name, the score at the left end.
  const Rect2 rank = screen_rect(*list[4]->find_child_as<engine::Control>("Rank"));
  const Rect2 avatar = screen_rect(*list[4]->find_child_as<engine::Control>("Avatar"));
  const Rect2 name = screen_rect(*list[4]->find_child_as<engine::Control>("PName"));
  const Rect2 score = screen_rect(*list[4]->find_child_as<engine::Control>("Score"));
  // Allows these neighbours to overlap by less than one pixel, while the gap between name and
  // score further down gets no such allowance.
  EXPECT_GT(rank.position.x, avatar.end().x - 1);
  EXPECT_GT(avatar.position.x, name.end().x - 1);
  EXPECT_GT(name.position.x, score.end().x);
  const Rect2 view = screen_rect(*screen->get_node_as<engine::Control>("Panel/Scroll"));
  EXPECT_LE(screen_rect(*list[4]).end().y, view.end().y) << "the own row shows without scrolling";
  auto* long_name = list[9]->find_child_as<engine::Label>("PName");
  EXPECT_EQ(long_name->line_count(), 1);
  // The width is that of the own row's name box, measured above, which serves as the measure for
  // this row too.
  EXPECT_LE(long_name->text_size().x, name.size.x + 0.5) << "a long name is cut, not spilled";
  // A guest's generated name fits whole in a smaller type.
  auto* guest = list[10]->find_child_as<engine::Label>("PName");
  // Starts from the style the label ended up with, then lifts the wrapping and the line limit so
  // that the layout measures the full text. If that fits the label's width, the name was shrunk
  // and not cut.
  engine::TextStyle one_line = guest->style();
  one_line.wrap_width = 0;
  one_line.max_lines = 0;
  EXPECT_LT(one_line.size, 30);
  EXPECT_LE(engine::TextLayout(guest->text(), one_line).size().x, guest->size().x);

  tree.advance(0.5);
  test::save_picture(window.frame(), "online", "leaderboard.png");
  auto* scroll = screen->get_node_as<engine::ScrollContainer>("Panel/Scroll");
  // The limit is asked from the container rather than computed, and the tree then runs on briefly
  // before the last row is measured at its new place.
  scroll->set_scroll_vertical(scroll->max_scroll());
  tree.advance(0.1);
  EXPECT_LE(screen_rect(*list[10]).end().y, view.end().y + 0.5) << "the last row scrolls into view";
  test::save_picture(window.frame(), "online", "leaderboard_scrolled.png");
}

TEST_F(LeaderboardEndToEnd, NobodyWithAScoreShowsTheTwoLinesOnTheEmptyBoard) {
  ASSERT_NO_FATAL_FAILURE(window.open("leaderboard", 1080, 1920, false));
  // With both scores at 0 the server has players but the board has no rows, which is a different
  // case from a server without players.
  add_players({{"آرش", 0, Color::hex(0x9A66FF)}});
  ASSERT_NO_FATAL_FAILURE(register_guest("مهسا", 0));
  singleton<SceneCache>(tree, SCENE_CACHE)->go_to_leaderboard();
  tree.step(0.0);
  auto* screen = dynamic_cast<Leaderboard*>(tree.current_scene());
  ASSERT_NE(screen, nullptr);
  // There are no rows to wait for, so the view event is the sign that the answer has been handled.
  // Checking for an empty list earlier would pass before the reply had even come.
  ASSERT_TRUE(test::frames_until(tree, [&] { return !analytics->of(AnalyticsEvents::LEADERBOARD_VIEW).empty(); }));
  EXPECT_EQ(text(screen, "StatusLabel"), Leaderboard::STATUS_UNAVAILABLE);
  EXPECT_TRUE(rows(screen).empty());
  auto* status = screen->find_child_as<engine::Label>("StatusLabel");
  // The message has to keep its two lines; a count of one or three would mean that its break was
  // lost or that the text wrapped again.
  EXPECT_EQ(status->line_count(), 2);
  const Rect2 panel = screen_rect(*screen->find_child_as<engine::Control>("Panel"));
  EXPECT_GT(screen_rect(*status).position.y, panel.position.y) << "on the board's card";
  tree.advance(0.5);
  test::save_picture(window.frame(), "online", "leaderboard_unavailable.png");
}

}  // namespace
}  // namespace wobbin
