/*
 * Checks the leaderboard at two levels: first the static functions that turn a JSON answer into
 * rows, with no scene at all, then the whole screen in a scene tree against a fake HTTP client.
 * The screen tests share a fixture that registers scenes and singletons, opens the board through
 * the scene cache and keeps raw pointers to the fake client, the analytics recorder and the global
 * state. A test sets the board's answer before it navigates, then steps the tree until rows or the
 * view event appear, because the answer comes only as the tree's time moves on.
 */
#include "src/online/leaderboard.h"

#include <stdlib.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/core/unix_clock.h"
#include "engine/io/json.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/core/analytics_events.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"
#include "support/picture_bytes.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::FakeHttpClient;
using engine::HttpResponse;
using nlohmann::json;

// The top of the score range: a text such as "1e400" or a real such as 1e300 is held here instead
// of overflowing.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// --- Reading the answer ---

struct Shown {
  std::string name;
  int64_t score;
  // Empty by default, so an expected row that names no address also demands that none was read.
  std::string avatar_url = "";
  // Compares all three members, so a stray address fails a case even when name and score are
  // right.
  bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown;
// without it a failed comparison prints raw bytes.
void PrintTo(const Shown& s, std::ostream* os) { *os << "{" << s.name << ", " << s.score << ", " << s.avatar_url << "}"; }

// Keeps the order that rows_to_show gives, so comparing two lists checks the ranking as well as
// the contents.
std::vector<Shown> shown(const json& data) {
  std::vector<Shown> out;
  for (const LeaderboardRow& r : Leaderboard::rows_to_show(data)) out.push_back({r.name, r.score, r.avatar_url});
  return out;
}

struct ReadingCase {
  const char* what;
  json data;
  std::vector<Shown> rows;
};

// Runs one table through shown(). The rules build on each other: a score is found by key, read as
// a number, cut to an integer, and only then tested for being above 0. That is why 0.5 is dropped
// although it is positive, while "70.9" stays as 70. A text below the integer range, "-1e400",
// ends up dropped as a negative score.
TEST(LeaderboardRows, TheAnswerIsReadThroughItsAlternativeKeys) {
  const json two = json::array({{{"username", "a"}, {"score", 5}}, {{"username", "b"}, {"score", 9}}});
  // The input lists a with 5 before b with 9, so this order can only come from sorting by score,
  // highest first.
  const std::vector<Shown> ranked = {{"b", 9}, {"a", 5}};
  const ReadingCase cases[] = {
      {"a list", two, ranked},
      {"under players", {{"players", two}}, ranked},
      {"under items inside data", {{"data", {{"items", two}}}}, ranked},
      {"an empty dictionary is passed over", {{"entries", json::object()}, {"players", two}}, ranked},
      {"the first list present is the answer, even empty", {{"entries", json::array()}, {"players", two}}, {}},
      {"a dictionary's key order is the listed one", {{"ranking", two}, {"leaderboard", json::array({{{"name", "x"}, {"score", 1}}})}},
       {{"x", 1}}},
      {"no entries", {{"total", 2}}, {}},
      {"not a dictionary nor a list", "players", {}},
      {"70 as text under points, 0 dropped",
       json::array({{{"name", "p50"}, {"score", 50}}, {{"name", "p70"}, {"points", "70"}}, {{"name", "p0"}, {"score", 0}}}),
       {{"p70", 70}, {"p50", 50}}},
      {"fractions cut", json::array({{{"name", "t"}, {"score", "70.9"}}, {{"name", "n"}, {"score", 12.7}}}),
       {{"t", 70}, {"n", 12}}},
      {"0 or less and no number dropped",
       json::array({{{"name", "neg"}, {"score", "-5"}}, {{"name", "word"}, {"score", "lots"}}, {{"name", "none"}},
                    {{"name", "half"}, {"score", 0.5}}, {{"name", "bits"}, {"score", json::array({7})}}}),
       {}},
      {"the first score key present counts, even null",
       json::array({{{"name", "n"}, {"score", nullptr}, {"points", 8}}, {{"name", "h"}, {"high_score", 3}, {"value", 99}}}),
       {{"h", 3}}},
      {"numeric texts clamped to the integer range",
       json::array({{{"name", "big"}, {"score", "99999999999999999999"}}, {{"name", "exp"}, {"best_score", "1e400"}},
                    {{"name", "tiny"}, {"score", "-1e400"}}, {{"name", "real"}, {"score", 1e300}}}),
       {{"big", kMax}, {"exp", kMax}, {"real", kMax}}},
      {"equal scores keep the server's order",
       json::array({{{"name", "first"}, {"score", 4}}, {{"name", "second"}, {"score", 4}}, {{"name", "top"}, {"score", 6}},
                    {{"name", "third"}, {"score", 4}}}),
       {{"top", 6}, {"first", 4}, {"second", 4}, {"third", 4}}},
      {"entries that are no dictionary", json::array({5, "x", nullptr, json::array({1}), {{"name", "ok"}, {"score", 1}}}),
       {{"ok", 1}}},
      {"a null or blank name moves on",
       json::array({{{"username", nullptr}, {"name", "named"}, {"score", 3}},
                    {{"username", "  "}, {"player", " padded \n"}, {"score", 2}}}),
       {{"named", 3}, {"padded", 2}}},
      {"a dictionary name is read again",
       json::array({{{"user", {{"display_name", "Dora"}}}, {"score", 3}}}), {{"Dora", 3}}},
      {"and what it gives is final",
       json::array({{{"name", {{"id", 7}}}, {"display_name", "Zed"}, {"score", 3}}}), {{"Player", 3}}},
      {"other values as text", json::array({{{"username", 42}, {"score", 3}}, {{"name", true}, {"score", 2}}}),
       {{"42", 3}, {"true", 2}}},
      {"no usable name", json::array({{{"score", 3}}, {{"username", ""}, {"score", 2}}}), {{"Player", 3}, {"Player", 2}}},
      {"avatar addresses",
       json::array({{{"name", "a"}, {"score", 6}, {"avatar_url", " https://cdn.test/a.png "}},
                    {{"name", "b"}, {"score", 5}, {"avatar_url", "null"}},
                    {{"name", "c"}, {"score", 4}, {"avatar_url", " <null> "}},
                    {{"name", "d"}, {"score", 3}, {"avatar_url", nullptr}},
                    {{"name", "e"}, {"score", 2}, {"avatar", "https://cdn.test/e.png"}}}),
       {{"a", 6, "https://cdn.test/a.png"}, {"b", 5}, {"c", 4}, {"d", 3}, {"e", 2}}},
  };
  for (const ReadingCase& c : cases) EXPECT_EQ(shown(c.data), c.rows) << c.what;
}

// An empty or blank player name matches no row, not even one named "Player". That is the name
// given to rows without a usable one, so a player with no name must not be taken for the owner of
// such a row.
TEST(LeaderboardRows, TheOwnRowRuleTrimsAndIgnoresCase) {
  const struct {
    const char* player;
    const char* row;
    bool mine;
  } cases[] = {
      {"Sara", "sara ", true}, {" u17 ", "U17", true}, {"مهسا", "مهسا", true}, {"Sara", "Sarah", false},
      {"", "", false},         {"  ", "Player", false}, {"", "Player", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Leaderboard::is_me(c.player, c.row), c.mine) << c.player << " / " << c.row;
}

// `levels` dictionaries, each under `key`, around `leaf`.
json nested(const char* key, int levels, json leaf) {
  // Builds from the inside out: two levels of "data" give {"data": {"data": leaf}}, and zero
  // levels give the leaf itself. The moves matter at 200,000 levels, since a copy would walk the
  // whole nest again on each turn.
  for (int i = 0; i < levels; ++i) {
    json outer = json::object();
    outer[key] = std::move(leaf);
    leaf = std::move(outer);
  }
  return leaf;
}

// Tests both sides of the limit: MAX_DEPTH wrappers around the list are still read, one more gives
// no rows. Names have the same cap, but there the result beyond it is the fallback "Player" and
// not a dropped row.
TEST(LeaderboardRows, AVeryDeepAnswerIsReadNoDeeperThanTheCap) {
  const json row = {{"name", "deep"}, {"score", 1}};
  const json list = {{"players", json::array({row})}};
  EXPECT_EQ(shown(nested("data", Leaderboard::MAX_DEPTH, list)).size(), 1u);
  EXPECT_TRUE(shown(nested("data", Leaderboard::MAX_DEPTH + 1, list)).empty());
  // Far deeper than any parse of the server's text allows: no crash either.
  EXPECT_TRUE(Leaderboard::_extract_rows(nested("data", 200'000, list)).empty());
  // The name lies far below the cap, so the search gives up and the fallback is used, although a
  // name does exist at the bottom.
  EXPECT_EQ(Leaderboard::_row_name(nested("user", 200'000, {{"name", "lost"}})), "Player");
  EXPECT_EQ(Leaderboard::_row_name(nested("user", Leaderboard::MAX_DEPTH, {{"name", "found"}})), "found");
}

// --- The screen ---

const std::string kBase = "https://game.test/api";
// Path without the query: the fake client finds the request by it even though the real address
// goes on with "?game=...".
const char* const kBoard = "/api/leaderboard";
// Three different addresses, so that downloads can be counted for one picture at a time.
const std::string kAvatarA = "https://cdn.test/avatars/a.png";
const std::string kAvatarB = "https://cdn.test/avatars/b.png";
const std::string kMine = "https://cdn.test/avatars/me.png";

std::string path_of(const std::string& url) { return url.substr(url.find('/', 8)); }

// Wraps the data in the success envelope, so a test writes only what lies under the outer "data"
// key.
HttpResponse board_answer(const json& data) { return HttpResponse::answer(200, json{{"success", true}, {"data", data}}.dump()); }

class LeaderboardScreen : public ::testing::Test {
 protected:
  LeaderboardScreen() {
    // The templates are shared by the whole process, so whatever an earlier test registered is
    // removed first.
    engine::SceneTemplates::shared().clear();
    register_scenes();
    // Registered after register_scenes, so that going back leads to a bare node named "Menu",
    // which the tests recognise by its name.
    engine::SceneTemplates::shared().register_template(SceneCache::PATH_MAIN_MENU,
                                                       [] { return std::make_unique<engine::Node>("Menu"); });
    Services services;
    // The caller owns the client; the fixture keeps only a raw pointer, which is null until this
    // factory has run and must not be used after the owner is gone.
    services.http_client = [this] {
      auto fake = std::make_unique<FakeHttpClient>();
      http = fake.get();
      return fake;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    services.unix_clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
    test::register_singletons_with_server(tree, services, kBase.c_str());
    // Swapped in before a screen is opened, so that its view event reaches the recorder.
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>());
    global = singleton<Global>(tree, GLOBAL);
    // The name that makes a row the player's own: "sara " and "SARA" in the answers below both
    // match it.
    global->player_username = "Sara";
    // The delays of 0.2 and 0.3 s leave a moment in which the rows exist without pictures, which
    // the podium test looks at. The colours differ to keep the pictures apart.
    http->on("GET", path_of(kAvatarA), HttpResponse::answer(200, test::png_bytes({32, 32}, {0.9, 0.1, 0.1, 1})), 0.2);
    http->on("GET", path_of(kAvatarB), HttpResponse::answer(200, test::png_bytes({32, 32}, {0.1, 0.2, 0.9, 1})), 0.3);
    http->on("GET", path_of(kMine), HttpResponse::answer(200, test::png_bytes({32, 32}, {0.1, 0.9, 0.1, 1})));
  }
  ~LeaderboardScreen() override { engine::SceneTemplates::shared().clear(); }

  // Sets the answer before changing scene, so it is ready whenever the screen asks. The step of
  // 0.0 carries out the change without letting time pass, so with a delay the screen is returned
  // while still loading. The result is null if another scene came up.
  Leaderboard* open(const json& data, double delay = 0.1) {
    http->on("GET", kBoard, board_answer(data), delay);
    SceneCache* cache = singleton<SceneCache>(tree, SCENE_CACHE);
    cache->go_to_leaderboard();
    tree.step(0.0);
    return dynamic_cast<Leaderboard*>(tree.current_scene());
  }
  // Gives the rows in list order. It is empty until the answer is shown, which the tests use as
  // their signal to go on waiting. The pointers belong to the tree and last only as long as their
  // rows.
  std::vector<engine::Control*> rows(Leaderboard* screen) const {
    std::vector<engine::Control*> out;
    auto* list = screen->get_node_as<engine::Control>("Panel/Scroll/List");
    for (const auto& c : list->children()) out.push_back(dynamic_cast<engine::Control*>(c.get()));
    return out;
  }
  static std::string text(engine::Node* in, const char* name) {
    auto* label = in->find_child_as<engine::Label>(name);
    return label ? label->text() : "<none>";
  }
  // A missing node counts as not visible, so false says only that nothing is seen.
  static bool visible(engine::Node* in, const char* name) {
    auto* c = in->find_child_as<engine::CanvasItem>(name);
    return c && c->is_visible();
  }
  // Wants both signs of the own row, the pill's texture and the colour of the name. The textures
  // are compared as objects, which relies on the library giving the same one for the same key.
  static bool marked(engine::Control* row) {
    auto* pill = row->find_child_as<engine::TextureRect>("Pill");
    return pill && pill->texture() == engine::TextureLibrary::shared().get(Leaderboard::TEX_ROW_MINE) &&
           row->find_child_as<engine::Label>("PName")->style().color == Leaderboard::C_MINE;
  }
  // A texture counts only when the style also draws its centre; one that is set but not drawn
  // gives null, as does a missing panel or style.
  static std::shared_ptr<engine::Texture> picture_of(engine::Control* row) {
    auto* avatar = row->get_node_as<engine::Panel>("Avatar/avatar");
    return avatar && avatar->avatar_style() && avatar->avatar_style()->draw_center ? avatar->avatar_style()->texture
                                                                                   : nullptr;
  }
  // Counts the requests sent, whether or not their answers have come.
  size_t downloads(const std::string& url) const { return http->requests_to("GET", path_of(url)).size(); }

  // Declared before the tree, so it is destroyed after it and the folder outlasts the singletons
  // living in the tree.
  test::DataFolder data;
  engine::SceneTree tree;
  FakeHttpClient* http = nullptr;
  test::RecordingAnalytics* analytics = nullptr;
  Global* global = nullptr;
};

// Five entries become four rows: 450, 300, 120 and 90, with "Zero" dropped for its score. The
// entries come unsorted, one score is a text under another key, and "sara " has a space to trim,
// so the reading rules are seen working through the screen too.
TEST_F(LeaderboardScreen, ShowsThePodiumAndTheRowsWithTheirAvatarsAndTracksTheView) {
  const json entries = json::array({
      {{"username", "Nima"}, {"score", 300}, {"avatar_url", kAvatarA}},
      {{"username", "sara "}, {"score", 120}, {"avatar_url", kMine}},
      {{"username", "Ava"}, {"points", "450"}, {"avatar_url", kAvatarB}},
      {{"username", "Kian"}, {"score", 90}},
      {{"username", "Zero"}, {"score", 0}, {"avatar_url", kAvatarA}},
  });
  Leaderboard* screen = open({{"leaderboard", entries}});
  ASSERT_NE(screen, nullptr);
  // No time has passed since opening, so this is the state before the answer.
  EXPECT_EQ(text(screen, "StatusLabel"), Leaderboard::STATUS_LOADING);
  EXPECT_TRUE(visible(screen, "StatusLabel"));
  EXPECT_FALSE(visible(screen, "Scroll"));
  EXPECT_FALSE(visible(screen, "Podium"));
  EXPECT_FALSE(visible(screen, "RowTemplate"));

  ASSERT_TRUE(test::step_until(tree, [&] { return !rows(screen).empty(); }));
  ASSERT_EQ(http->requests_to("GET", kBoard).size(), 1u);
  EXPECT_NE(http->requests_to("GET", kBoard)[0].url.find("?game=wobbin&limit=100&page=1"), std::string::npos);
  EXPECT_FALSE(visible(screen, "StatusLabel"));
  EXPECT_TRUE(visible(screen, "Scroll"));
  EXPECT_TRUE(visible(screen, "Podium"));
  EXPECT_EQ(text(screen, "Name1"), "Ava");
  EXPECT_EQ(text(screen, "Name2"), "Nima");
  EXPECT_EQ(text(screen, "Name3"), "sara");

  const auto list = rows(screen);
  ASSERT_EQ(list.size(), 4u);
  const char* names[] = {"Ava", "Nima", "sara", "Kian"};
  const char* scores[] = {"450", "300", "120", "90"};
  // Ranks count from 1 while the index counts from 0, so the own row at index 2 shows rank 3.
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(text(list[i], "Rank"), std::to_string(i + 1));
    EXPECT_EQ(text(list[i], "PName"), names[i]);
    EXPECT_EQ(text(list[i], "Score"), scores[i]);
    EXPECT_EQ(marked(list[i]), i == 2) << names[i];
    EXPECT_DOUBLE_EQ(list[i]->size().x, list[0]->parent_area().size.x) << "as wide as the list";
  }
  // Exactly one event, and its count is of the 4 rows shown, not of the 5 entries sent.
  EXPECT_EQ(analytics->of(AnalyticsEvents::LEADERBOARD_VIEW),
            std::vector<json>({{{"page", 1}, {"rows", 4}, {"empty", false}}}));

  // The rows are complete before their avatars; each then shows its own.
  EXPECT_EQ(picture_of(list[0]), nullptr);
  EXPECT_FALSE(visible(list[0], "Frame"));
  // Looks at the row pointers taken earlier, so the pictures have to arrive in the existing rows
  // and not in rebuilt ones.
  ASSERT_TRUE(test::step_until(tree, [&] { return picture_of(list[0]) && picture_of(list[1]); }));
  EXPECT_NE(picture_of(list[0]), picture_of(list[1]));
  EXPECT_TRUE(visible(list[0], "Frame"));
  EXPECT_EQ(picture_of(list[3]), nullptr) << "no address, no picture";
  EXPECT_FALSE(visible(list[3], "Frame"));
  // Nima and the dropped "Zero" share this address, so a row wrongly made for "Zero" must not add
  // a second request.
  EXPECT_EQ(downloads(kAvatarA), 1u) << "the dropped row fetches nothing, the cache the rest";
  EXPECT_EQ(downloads(kAvatarB), 1u);
}

// The own row takes its picture from the global state and ignores the address in the answer. The
// other row still downloads, which shows that downloading as such works during the test.
TEST_F(LeaderboardScreen, TheOwnRowShowsThePlayersAvatarAndDownloadsNothing) {
  auto own = engine::Texture::from_image(engine::Image::create(16, 16));
  global->avatar_texture = own;
  Leaderboard* screen = open(json::array({{{"name", "SARA"}, {"score", 10}, {"avatar_url", kMine}},
                                          {{"name", "Nima"}, {"score", 5}, {"avatar_url", kAvatarA}}}));
  ASSERT_TRUE(test::step_until(tree, [&] { return !rows(screen).empty(); }));
  engine::Control* mine = rows(screen)[0];
  ASSERT_TRUE(marked(mine));
  // Checked with no further step after the rows appear, so the picture must be set while the row
  // is being built.
  EXPECT_EQ(picture_of(mine), own) << "at once";
  EXPECT_TRUE(visible(mine, "Frame"));
  auto* backdrop = mine->find_child_as<engine::TextureRect>("Avatar");
  EXPECT_EQ(backdrop->texture(), engine::TextureLibrary::shared().get(Leaderboard::TEX_AV_MINE));
  ASSERT_TRUE(test::step_until(tree, [&] { return picture_of(rows(screen)[1]) != nullptr; }));
  // Another second after the other row's picture, so that a late request for the own address would
  // still be counted.
  tree.advance(1.0);
  EXPECT_EQ(downloads(kMine), 0u);
  EXPECT_EQ(picture_of(mine), own);
  EXPECT_NE(picture_of(rows(screen)[1]), own) << "each row its own style";

  // Without a picture of the player's own, the own row stays on its backdrop.
  global->avatar_texture = nullptr;
  tree.step(0.0);
  // The pointer is taken again because the board is opened a second time; `mine` from the first
  // opening is not used any more.
  screen = open(json::array({{{"name", "sara"}, {"score", 10}, {"avatar_url", kMine}}}));
  ASSERT_TRUE(test::step_until(tree, [&] { return !rows(screen).empty(); }));
  tree.advance(1.0);
  EXPECT_EQ(picture_of(rows(screen)[0]), nullptr);
  EXPECT_FALSE(visible(rows(screen)[0], "Frame"));
  // The request log covers both openings, so the address was never fetched, with or without an own
  // picture.
  EXPECT_EQ(downloads(kMine), 0u);
}

// Leaves at 0.2 s while the answer is due at 1.0 s. The 2 s that follow carry the tree past that
// moment; without them the empty checks would hold simply because nothing had arrived yet.
TEST_F(LeaderboardScreen, LeavingBeforeTheAnswerShowsNothingAndTracksNothing) {
  test::Pointer pointer{tree};
  Leaderboard* screen = open(json::array({{{"name", "Nima"}, {"score", 5}, {"avatar_url", kAvatarA}}}), 1.0);
  ASSERT_NE(screen, nullptr);
  tree.advance(0.2);
  pointer.key(engine::Key::Escape);
  tree.step(0.0);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "Menu");
  tree.advance(2.0);
  EXPECT_TRUE(analytics->of(AnalyticsEvents::LEADERBOARD_VIEW).empty());
  EXPECT_EQ(downloads(kAvatarA), 0u) << "no row was made";
}

TEST_F(LeaderboardScreen, ANoAnswerShowsTheTwoLinesAndTheBackButtonLeavesOnce) {
  // Set by hand, since open() can only give a successful answer.
  http->on("GET", kBoard, HttpResponse::answer(500, "oops"));
  singleton<SceneCache>(tree, SCENE_CACHE)->go_to_leaderboard();
  tree.step(0.0);
  auto* screen = dynamic_cast<Leaderboard*>(tree.current_scene());
  ASSERT_NE(screen, nullptr);
  // Waits for the view event and not for rows, as none will come. The event is tracked after a
  // failure too, with 0 rows and `empty` true.
  ASSERT_TRUE(test::step_until(tree, [&] { return !analytics->of(AnalyticsEvents::LEADERBOARD_VIEW).empty(); }));
  // Spells the text out, which pins the wording and the line break and not just the use of the
  // constant.
  EXPECT_EQ(text(screen, "StatusLabel"), "لیدربرد در دسترس نیست.\nاتصال اینترنت را بررسی کن.");
  EXPECT_TRUE(visible(screen, "StatusLabel"));
  EXPECT_FALSE(visible(screen, "Scroll"));
  EXPECT_FALSE(visible(screen, "Podium"));
  EXPECT_EQ(analytics->last(AnalyticsEvents::LEADERBOARD_VIEW), json({{"page", 1}, {"rows", 0}, {"empty", true}}));

  // Forgets the events so far, so the count below covers only the way out.
  analytics->clear();
  auto* back = screen->find_child_as<engine::BaseButton>("BackButton");
  ASSERT_NE(back, nullptr);
  // Two requests to leave, one from the button and one straight to the handler, come before the
  // tree steps. Only one may lead to the menu, hence the count of 1.
  back->pressed.emit();
  screen->_on_back_pressed();
  tree.step(0.0);
  EXPECT_EQ(tree.current_scene()->name(), "Menu");
  EXPECT_EQ(analytics->count("screen main_menu"), 1);
}

// Three entries, but only two with a score above 0, so the third place stays free: its figure and
// name are hidden and the name is emptied. The list is nested one "data" deeper than the
// envelope's own.
TEST_F(LeaderboardScreen, ThePodiumHidesThePlacesNobodyTook) {
  Leaderboard* screen = open({{"data", {{"players", json::array({{{"name", "p50"}, {"score", 50}},
                                                                  {{"name", "p70"}, {"points", "70"}},
                                                                  {{"name", "p0"}, {"score", 0}}})}}}});
  ASSERT_TRUE(test::step_until(tree, [&] { return !rows(screen).empty(); }));
  EXPECT_EQ(text(screen, "Name1"), "p70");
  EXPECT_EQ(text(screen, "Name2"), "p50");
  EXPECT_EQ(text(screen, "Name3"), "");
  EXPECT_TRUE(visible(screen, "Fig1") && visible(screen, "Fig2"));
  EXPECT_FALSE(visible(screen, "Fig3"));
  EXPECT_FALSE(visible(screen, "Name3"));
  EXPECT_EQ(rows(screen).size(), 2u);
}

// Tells a depth limit in reading rows from one in parsing: the text parses, yet it gives no rows,
// and the screen then shows the same message as for a failed request.
TEST_F(LeaderboardScreen, AVeryDeepAnswerShowsTheTwoLines) {
  std::string text_body = "{\"success\":true,\"data\":";
  for (int i = 0; i < 200; ++i) text_body += "{\"data\":";
  text_body += "[{\"name\":\"deep\",\"score\":5}]";
  // One brace for each of the 200 wrappers and one for the envelope.
  text_body += std::string(201, '}');
  ASSERT_TRUE(engine::parse_json(text_body).has_value()) << "the answer itself is read";
  http->on("GET", kBoard, HttpResponse::answer(200, text_body));
  singleton<SceneCache>(tree, SCENE_CACHE)->go_to_leaderboard();
  tree.step(0.0);
  auto* screen = dynamic_cast<Leaderboard*>(tree.current_scene());
  ASSERT_TRUE(test::step_until(tree, [&] { return !analytics->of(AnalyticsEvents::LEADERBOARD_VIEW).empty(); }));
  EXPECT_EQ(text(screen, "StatusLabel"), Leaderboard::STATUS_UNAVAILABLE);
  EXPECT_TRUE(rows(screen).empty());
}

}  // namespace
}  // namespace wobbin
