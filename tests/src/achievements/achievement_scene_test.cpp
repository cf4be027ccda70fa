/*
 * Drives the trophy screen through its carousel, its texts, the scrolling page and the ways back
 * out. A test prepares the achievement state, opens the screen at a carousel index, acts through
 * the screen's methods, its buttons or a simulated pointer, then steps the tree so that slides,
 * scrolls and scene changes take effect before it reads the nodes. The fixture's screen, tree,
 * model and recorded sounds are shared by those steps. Time moves only when the tree is stepped,
 * so a check placed before a step sees the state right after the action.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/base_button.h"
#include "src/core/global.h"
#include "src/onboarding/wobbin_onboarding.h"
#include "achievement_scene_fixture.h"

namespace wobbin::testing_trophy {
namespace {

// Position in the carousel, which starts at 0 with score_milestone.
constexpr int ROTATE = 1;

// The carousel has 13 positions, 0 to 12, so one step past either end must land on the other. The
// side cups wrap too: at 0 the left one shows position 12.
TEST_F(TrophyScreenTest, CarouselWrapsBothWays) {
  ASSERT_NE(open(12), nullptr);
  EXPECT_EQ(centre_name(), title("season_2_cup"));
  screen->_next();
  EXPECT_EQ(screen->carousel_index(), 0);
  EXPECT_EQ(centre_name(), title("score_milestone"));
  EXPECT_EQ(side_name("SideLeft"), title("season_2_cup"));
  EXPECT_EQ(side_name("SideRight"), title("rotate"));
  screen->_prev();
  EXPECT_EQ(screen->carousel_index(), 12);
  EXPECT_EQ(centre_name(), title("season_2_cup"));
  EXPECT_EQ(side_name("SideRight"), title("score_milestone"));
}

TEST_F(TrophyScreenTest, StoredPositionIsWrappedAndSavedAtExit) {
  const struct {
    int stored;
    const char* centre;
    // Wrapping is modulo 13 with a result that is never negative: 15 - 13 = 2, -1 + 13 = 12, -14 +
    // 26 = 12 and 26 - 26 = 0. A bare C++ remainder would leave both negative cases at -1.
    int saved;
  } cases[] = {{15, "bomb", 2}, {-1, "season_2_cup", 12}, {-14, "season_2_cup", 12}, {26, "score_milestone", 0}};
  for (const auto& c : cases) {
    ASSERT_NE(open(c.stored), nullptr);
    EXPECT_EQ(centre_name(), title(c.centre)) << c.stored;
    screen->_go_back();
    tree.step(1.0 / 60);
    EXPECT_EQ(ach->get_carousel_index(), c.saved) << c.stored;
  }
}

// Two presses inside one slide: both turn, swish and tell the tutorial; the second moves
// the picture no further.
TEST_F(TrophyScreenTest, SecondPressDuringASlideTurnsWithoutSliding) {
  ASSERT_NE(open(0), nullptr);
  int navigated = 0;
  screen->tip_navigated.connect([&navigated] { ++navigated; });
  const Vec2 rest = centre_cup()->position();
  screen->_next();
  // The slide begins displaced and faded, at 0.35 of the 0.92 opacity an unearned cup has at rest,
  // and moves back from there. No time has passed yet, so these are its exact starting values.
  EXPECT_DOUBLE_EQ(centre_cup()->position().x, rest.x + AchievementScene::SLIDE_OFFSET);
  EXPECT_NEAR(centre_cup()->opacity(), 0.35 * 0.92, 1e-9) << "rotate is not earned";
  tree.step(0.05);
  const Vec2 mid = centre_cup()->position();
  EXPECT_LT(mid.x, rest.x + AchievementScene::SLIDE_OFFSET);
  screen->_next();
  // A restarted slide would have put the cup back at the full offset.
  EXPECT_EQ(centre_cup()->position(), mid);
  EXPECT_EQ(centre_name(), title("bomb"));
  EXPECT_EQ(sounds->count("carousel_swish"), 2);
  EXPECT_EQ(navigated, 2);
  tree.advance(0.3);
  EXPECT_EQ(centre_cup()->position(), rest);
  EXPECT_NEAR(centre_cup()->opacity(), 0.92, 1e-9);
  screen->_prev();
  EXPECT_DOUBLE_EQ(centre_cup()->position().x, rest.x - AchievementScene::SLIDE_OFFSET) << "a new slide";
}

TEST_F(TrophyScreenTest, CentreTextShowsProgressOfCountedCups) {
  for (int i = 0; i < 4; ++i) ach->report_tool_used("rotate");
  ASSERT_NE(open(ROTATE), nullptr);
  EXPECT_EQ(text_of(centre_box(), "Desc"), "استفاده از ابزار چرخش  (4/10)");
  // 4 + 46 = 50 uses. They are reported while the screen is open, so the text has to follow the
  // model without being reopened.
  for (int i = 0; i < 46; ++i) ach->report_tool_used("rotate");
  EXPECT_EQ(text_of(centre_box(), "Desc"), "استفاده از ابزار چرخش") << "refreshed on progress, all tiers earned";
  const struct {
    int index;
    // These cups show their description with no count behind it.
    const char* id;
  } bare[] = {{10, "economical"}, {11, "season_cup"}, {12, "season_2_cup"}};
  for (const auto& b : bare) {
    while (screen->carousel_index() != b.index) screen->_next();
    EXPECT_EQ(text_of(centre_box(), "Desc"), ach->get_display_description(b.id, true)) << b.id;
  }
}

TEST_F(TrophyScreenTest, FeaturedRowReadsRightToLeftAndTintsByFullUnlock) {
  earn({"rotate"});
  ASSERT_NE(open(ROTATE), nullptr);
  const auto featured = ach->get_featured();
  ASSERT_EQ(featured.size(), 2u);
  auto* right = screen->find_child("FeaturedR");
  auto* left = screen->find_child("FeaturedL");
  EXPECT_EQ(text_of(right, "Name"), featured[0]->title);
  EXPECT_EQ(text_of(left, "Name"), featured[1]->title);
  EXPECT_EQ(text_of(right, "Desc"), ach->get_display_description(featured[0]->id, true));
  auto* right_cup = right->find_child_as<engine::TextureRect>("Cup");
  EXPECT_EQ(right_cup->modulate(), AchievementScene::COL_OFF);
  // Without a picture the tint above would colour nothing and still pass.
  EXPECT_NE(right_cup->texture(), nullptr);
  // One tier of three earned: full colour in the carousel.
  EXPECT_EQ(centre_cup()->modulate(), AchievementScene::COL_ON);
  // The neighbour is bomb, which has no tier earned.
  auto* next_cup = screen->find_child("SideRight")->find_child_as<engine::TextureRect>("Cup");
  EXPECT_EQ(next_cup->modulate(), AchievementScene::COL_OFF);
}

TEST_F(TrophyScreenTest, SideTapTurnsOnlyWithinTwelveUnits) {
  ASSERT_NE(open(0), nullptr);
  auto* right = dynamic_cast<engine::Control*>(screen->find_child("SideRight"));
  auto* left = dynamic_cast<engine::Control*>(screen->find_child("SideLeft"));
  pointer.tap(test::Pointer::centre(*right, right->size()));
  EXPECT_EQ(screen->carousel_index(), 1);
  const Vec2 p = test::Pointer::centre(*left, left->size());
  pointer.press(p);
  // 11 units of travel still count as a tap and turn from 1 back to 0. The 13 units below do not;
  // taken as a tap, they would wrap the carousel to 12.
  pointer.move(p + Vec2{0, 11}, true);
  pointer.release(p + Vec2{0, 11});
  EXPECT_EQ(screen->carousel_index(), 0);
  const double scroll = scroll_box()->scroll_vertical();
  pointer.press(p);
  pointer.move(p + Vec2{0, 13}, true);
  pointer.release(p + Vec2{0, 13});
  EXPECT_EQ(screen->carousel_index(), 0) << "a scroll, not a tap";
  EXPECT_NE(scroll_box()->scroll_vertical(), scroll);
}

// The coast is counted at 60 Hz whatever the display rate: each step moves the page by the
// inertia, which loses a tenth, until it is below 0.6.
TEST_F(TrophyScreenTest, PageCoastsAlikeAtAnyFrameRate) {
  std::vector<double> ends;
  for (double dt : {1.0 / 60, 1.0 / 30, 1.0 / 144}) {
    ASSERT_NE(open(0, 0), nullptr);
    // The container's own dragging is off, so the movement measured here comes from the screen's
    // handling of the press.
    EXPECT_FALSE(scroll_box()->drag_scroll_enabled());
    pointer.frame = dt;
    pointer.press({360, 900});
    for (double y : {880.0, 860.0, 840.0}) pointer.move({360, y}, true);
    const double released_at = scroll_box()->scroll_vertical();
    // The finger went from 900 to 840, and the page follows it one to one. The last move of 20
    // units becomes the starting inertia, whatever the frame length.
    EXPECT_DOUBLE_EQ(released_at, 60.0);
    pointer.release({360, 840});
    EXPECT_TRUE(tree.wants_full_rate());
    tree.advance(3.0, dt);
    EXPECT_FALSE(tree.wants_full_rate()) << "the coast ended";
    ends.push_back(screen->scroll_position());
  }
  double coast = 0;
  // Sums 20 + 18 + 16.2 and so on for 34 steps, the last about 0.62, which gives roughly 194.4 and
  // a resting place near 254.4.
  for (double v = 20; std::abs(v) >= 0.6; v *= 0.9) coast += v;
  EXPECT_NEAR(ends[0], 60.0 + coast, 1e-6);
  EXPECT_NEAR(ends[1], ends[0], 1e-6);
  EXPECT_NEAR(ends[2], ends[0], 1e-6);
}

TEST_F(TrophyScreenTest, ScrollToRectForTheTutorial) {
  ASSERT_NE(open(0, 0), nullptr);
  screen->ob_scroll_to_rect({100, 1000, 200, 100});
  tree.advance(0.4);
  // The rect is centred in the 1280-unit view: its middle is 1050, and 1050 - 640 = 410.
  EXPECT_DOUBLE_EQ(scroll_box()->scroll_vertical(), 410);
  // Already in view: nothing moves.
  screen->ob_scroll_to_rect({100, 591, 200, 100});
  tree.advance(0.4);
  EXPECT_DOUBLE_EQ(scroll_box()->scroll_vertical(), 410);
  // Taller than 90 % of the view: its top 12 % of the view below the view's top.
  screen->ob_scroll_to_rect({0, 300, 200, 1200});
  tree.advance(0.4);
  EXPECT_DOUBLE_EQ(scroll_box()->scroll_vertical(), 556) << "710 - 0.12 x 1280, rounded";
  // A rect without size leaves the page where it was.
  screen->ob_scroll_to_rect({0, 300, 0, 0});
  tree.advance(0.4);
  EXPECT_DOUBLE_EQ(scroll_box()->scroll_vertical(), 556);
}

TEST_F(TrophyScreenTest, FocusPlaceableCupTurnsSilently) {
  earn({"bomb", "undo"});
  // Bomb is earned but already on the shelf, which leaves undo as the only cup to turn to.
  put({{0, "bomb"}});
  ASSERT_NE(open(0), nullptr);
  int navigated = 0;
  screen->tip_navigated.connect([&navigated] { ++navigated; });
  screen->ob_focus_placeable_cup();
  EXPECT_EQ(centre_name(), title("undo"));
  // The centre can be picked now: nothing changes.
  screen->ob_focus_placeable_cup();
  EXPECT_EQ(centre_name(), title("undo"));
  put({{1, "undo"}});
  screen->_next();
  screen->ob_focus_placeable_cup();
  EXPECT_EQ(centre_name(), title("coin_milestone")) << "every earned cup is on the shelf";
  // The one turn and the one swish come from _next(); the focus calls add neither.
  EXPECT_EQ(navigated, 1);
  EXPECT_EQ(sounds->count("carousel_swish"), 1);
}

// The tutorial hears the entry and may take the back press; otherwise back leads to the
// main menu, through the switcher or, without it, straight from the template.
class TakingTutorial : public WobbinOnboarding {
 public:
  bool consume_back() override {
    // Counts each request, including those it declines when take is false.
    ++backs;
    return take;
  }
  void achievements_entered(engine::Node* screen) override { entered.push_back(screen); }
  bool take = true;
  int backs = 0;
  std::vector<engine::Node*> entered;
};

TEST_F(TrophyScreenTest, BackGoesThroughTheTutorialThenTheMenu) {
  // Replaced before the screen opens, because the entry is reported during opening.
  auto* tutorial = test::replace_singleton(tree, WOBBIN_ONBOARDING_NAME, std::make_unique<TakingTutorial>());
  ASSERT_NE(open(0), nullptr);
  EXPECT_EQ(tutorial->entered, std::vector<engine::Node*>{screen});
  auto* global = singleton<Global>(tree, GLOBAL);
  EXPECT_TRUE(global->has_back_handler());
  // Opens the share confirmation, which must not keep the back key from reaching the tutorial.
  screen->find_child_as<engine::BaseButton>("ShareButton")->pressed.emit();
  pointer.key(engine::Key::Escape);
  screen->find_child_as<engine::BaseButton>("BackButton")->pressed.emit();
  tree.step(1.0 / 60);
  EXPECT_EQ(tutorial->backs, 2);
  EXPECT_EQ(tree.current_scene(), screen);
  tutorial->take = false;
  pointer.key(engine::Key::Escape);
  tree.step(1.0 / 60);
  EXPECT_EQ(tree.current_scene()->name(), "MainMenu");

  ASSERT_NE(open(0), nullptr);
  tree.singleton(SCENE_CACHE)->queue_free();
  // Lets the queued removal happen, so that going back finds no switcher. The tutorial still
  // declines the press here.
  tree.step(0.0);
  screen->_go_back();
  tree.step(1.0 / 60);
  EXPECT_EQ(tree.current_scene()->name(), "MainMenu");
}

}  // namespace
}  // namespace wobbin::testing_trophy
