#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/texture_library.h"
#include "src/art/trophy_art.h"
#include "achievement_scene_fixture.h"

namespace wobbin::testing_trophy {
namespace {

constexpr int ROTATE = 1, BOMB = 2, UNDO = 3;
constexpr int CENTRE = -1;

// One gesture on the shelf: where it starts and ends (CENTRE for the carousel's centre
// cup), what the model hears (the shelf after each change), the shelf and file after it.
struct Gesture {
  const char* name;
  std::vector<const char*> earned;
  std::vector<std::pair<int, const char*>> shelf_before;
  int index;
  int from, to;
  bool tap;
  std::vector<std::string> calls;
  const char* shelf_after;
  int cups_placed;
  // The carousel's centre afterwards.
  const char* centre;
  // The press picked nothing and dragged the page instead.
  bool page_scrolled = false;
};

class ShelfGestures : public TrophyScreenTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ShelfGestures, ModelShelfAndFile) {
  const Gesture& g = GetParam();
  for (const char* tool : g.earned) earn({tool});
  for (const auto& [cell, id] : g.shelf_before) ach->set_cabinet_cell(cell, id);
  ASSERT_NE(open(g.index), nullptr);
  int placed = 0;
  screen->tip_cup_placed.connect([&placed] { ++placed; });
  const double scroll_before = scroll_box()->scroll_vertical();
  const Vec2 from = g.from == CENTRE ? centre_point() : cell_point(g.from);
  if (g.tap) {
    pointer.tap(from);
    // The cup leaves the shelf as its flight begins.
    EXPECT_EQ(trace, g.calls);
    EXPECT_TRUE(screen->is_flying());
  } else {
    pointer.drag(from, g.to == CENTRE ? centre_point() : cell_point(g.to));
  }
  tree.advance(0.5);
  EXPECT_EQ(trace, g.calls);
  EXPECT_EQ(shelf(), g.shelf_after);
  EXPECT_EQ(saved_shelf(), g.shelf_after);
  EXPECT_EQ(placed, g.cups_placed);
  EXPECT_EQ(centre_name(), title(g.centre));
  EXPECT_FALSE(screen->is_flying() || screen->is_dropping() || screen->_cup_dragging);
  // A press that picks nothing drags the page.
  EXPECT_EQ(scroll_box()->scroll_vertical() != scroll_before, g.page_scrolled);
  EXPECT_EQ(sounds->count("cup_place"), g.calls.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShelfGestures,
    ::testing::Values(
        Gesture{"CarouselToEmptyCell", {"rotate"}, {}, ROTATE, CENTRE, 4, false, {"4:rotate"}, "4:rotate", 1, "rotate"},
        Gesture{"CarouselToOccupiedCell", {"rotate", "bomb"}, {{4, "bomb"}}, ROTATE, CENTRE, 4, false, {}, "4:bomb", 0,
                "rotate"},
        Gesture{"CellToEmptyCell", {"rotate"}, {{2, "rotate"}}, 0, 2, 5, false, {"", "5:rotate"}, "5:rotate", 0,
                "score_milestone"},
        Gesture{"CellSwapWithCellZeroEmpty",
                {"rotate", "bomb"},
                {{2, "rotate"}, {5, "bomb"}},
                0,
                2,
                5,
                false,
                {"5:bomb", "0:bomb 5:rotate", "2:bomb 5:rotate"},
                "2:bomb 5:rotate",
                0,
                "score_milestone"},
        Gesture{"CellToCentreBox", {"rotate"}, {{2, "rotate"}}, 0, 2, CENTRE, false, {""}, "", 0, "rotate"},
        Gesture{"TapOnShelfCup", {"bomb"}, {{2, "bomb"}}, 0, 2, 0, true, {""}, "", 0, "bomb"},
        Gesture{"UnearnedCupIsNotPicked", {"rotate"}, {}, UNDO, CENTRE, 4, false, {}, "", 0, "undo", true},
        Gesture{"CupOnTheShelfIsNotPicked", {"rotate"}, {{0, "rotate"}}, ROTATE, CENTRE, 4, false, {}, "0:rotate", 0,
                "rotate", true}),
    [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

// A carousel cup over an occupied cell shows no hint there; a shelf cup lights the centre
// box and another cup's cell, and shows its ghost over an empty cell.
TEST_F(TrophyScreenTest, HintsFollowTheSource) {
  earn({"rotate", "bomb"});
  put({{4, "bomb"}});
  ASSERT_NE(open(ROTATE), nullptr);
  auto* glow4 = screen->get_node(std::string(AchievementScene::CABINET_PATH) + "/Glow4");
  auto* glow = dynamic_cast<engine::CanvasItem*>(glow4);
  auto* ghost4 = slot(4)->find_child_as<engine::CanvasItem>("Ghost");
  auto* ghost3 = slot(3)->find_child_as<engine::CanvasItem>("Ghost");
  auto* centre_glow = centre_box()->find_child_as<engine::CanvasItem>("CenterGlow");
  ASSERT_TRUE(glow && ghost4 && ghost3 && centre_glow);

  pointer.press(centre_point());
  pointer.move(centre_point() + Vec2{0, 60}, true);
  pointer.move(cell_point(4), true);
  tree.advance(0.3);
  EXPECT_TRUE(screen->_cup_dragging);
  EXPECT_FALSE(glow->is_visible());
  EXPECT_FALSE(ghost4->is_visible());
  EXPECT_FALSE(centre_glow->is_visible());
  pointer.move(cell_point(3), true);
  tree.advance(0.3);
  EXPECT_TRUE(ghost3->is_visible());
  EXPECT_GT(ghost3->opacity(), 0.0);
  pointer.move(cell_point(4), true);
  pointer.release(cell_point(4));
  tree.advance(0.5);
  EXPECT_EQ(shelf(), "4:bomb");
  EXPECT_DOUBLE_EQ(centre_cup()->opacity(), 1.0);

  pointer.press(cell_point(4));
  pointer.move(cell_point(4) + Vec2{0, -40}, true);
  tree.advance(0.3);
  EXPECT_TRUE(centre_glow->is_visible());
  pointer.move(cell_point(4), true);
  tree.advance(0.3);
  EXPECT_FALSE(glow->is_visible()) << "its own cell shows nothing";
  put({{1, "rotate"}});
  pointer.move(cell_point(1), true);
  tree.advance(0.3);
  EXPECT_TRUE(dynamic_cast<engine::CanvasItem*>(screen->get_node(std::string(AchievementScene::CABINET_PATH) +
                                                                 "/Glow1"))
                  ->is_visible());
  pointer.release(cell_point(1));
  tree.advance(0.5);
  EXPECT_EQ(shelf(), "1:bomb 4:rotate");
  EXPECT_FALSE(centre_glow->is_visible());
}

// The cup placed is the one picked up, whatever the centre shows by the time it lands.
TEST_F(TrophyScreenTest, CentreChangedDuringDragOrSnapDoesNotChangeWhatIsPlaced) {
  earn({"rotate", "bomb"});
  put({{0, "undo"}});
  ASSERT_NE(open(BOMB), nullptr);
  // During the drag: the tutorial turns the carousel to the first placeable cup.
  pointer.press(centre_point());
  pointer.move(centre_point() + Vec2{0, 60}, true);
  screen->ob_focus_placeable_cup();
  EXPECT_EQ(centre_name(), title("rotate"));
  pointer.move(cell_point(4), true);
  pointer.release(cell_point(4));
  // During the snap: an arrow, a tap on a shelf cup and the tutorial's focus.
  screen->_next();
  pointer.tap(cell_point(0));
  screen->ob_focus_placeable_cup();
  tree.advance(0.5);
  EXPECT_EQ(shelf(), "0:undo 4:bomb");
  EXPECT_EQ(trace, std::vector<std::string>{"0:undo 4:bomb"});
  EXPECT_FALSE(screen->is_flying());
}

// A cup that lost its earned state before landing is refused.
TEST_F(TrophyScreenTest, AnUnearnedCupIsNeverPlaced) {
  earn({"rotate"});
  ASSERT_NE(open(ROTATE), nullptr);
  pointer.press(centre_point());
  pointer.move(centre_point() + Vec2{0, 60}, true);
  pointer.move(cell_point(4), true);
  ach->reset_achievements();
  trace.clear();
  pointer.release(cell_point(4));
  tree.advance(0.5);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(shelf(), "");
}

TEST_F(TrophyScreenTest, BackDuringADragDropsNothing) {
  earn({"rotate"});
  ASSERT_NE(open(ROTATE), nullptr);
  pointer.press(centre_point());
  pointer.move(centre_point() + Vec2{0, 60}, true);
  const Vec2 cell = cell_point(4);
  pointer.move(cell, true);
  ASSERT_TRUE(screen->_cup_dragging);
  pointer.key(engine::Key::Escape);
  tree.advance(0.5);
  EXPECT_EQ(tree.current_scene()->name(), "MainMenu");
  pointer.release(cell);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(shelf(), "");
}

TEST_F(TrophyScreenTest, BackDuringASnapKeepsTheCupOnTheShelf) {
  earn({"rotate", "bomb"});
  put({{2, "bomb"}});
  ASSERT_NE(open(ROTATE), nullptr);
  const struct {
    int from, to;
    const char* after;
  } cases[] = {{CENTRE, 4, "2:bomb 4:rotate"}, {2, 5, "4:rotate 5:bomb"}};
  for (const auto& c : cases) {
    if (tree.current_scene() != screen) {
      ASSERT_NE(open(ROTATE), nullptr);
    }
    pointer.drag(c.from == CENTRE ? centre_point() : cell_point(c.from), cell_point(c.to));
    ASSERT_TRUE(screen->is_dropping());
    screen->_go_back();
    tree.step(1.0 / 60);
    EXPECT_NE(tree.current_scene(), screen);
    EXPECT_EQ(shelf(), c.after);
    EXPECT_EQ(saved_shelf(), c.after);
    screen = nullptr;
  }
}

// A shelf with an id the catalogue does not know shows the id, no cup, and keeps it.
TEST_F(TrophyScreenTest, UnknownShelfIdShowsItsIdAndIsKept) {
  earn({"rotate"});
  put({{3, "mystery_cup"}});
  ASSERT_NE(open(ROTATE), nullptr);
  EXPECT_EQ(text_of(slot(3), "Name"), "mystery_cup");
  auto* cup = slot(3)->find_child_as<engine::TextureRect>("Cup");
  ASSERT_NE(cup, nullptr);
  EXPECT_EQ(cup->texture(), nullptr);
  pointer.drag(centre_point(), cell_point(4));
  tree.advance(0.5);
  EXPECT_EQ(shelf(), "3:mystery_cup 4:rotate");
  screen->_go_back();
  tree.step(1.0 / 60);
  EXPECT_EQ(saved_shelf(), "3:mystery_cup 4:rotate");
}

// Without the cup pictures the cups show nothing, and every gesture still works.
TEST_F(TrophyScreenTest, MissingCupPicturesLeaveGesturesWorking) {
  engine::TextureLibrary::shared().clear();
  register_trophy_art();
  earn({"rotate", "bomb"});
  put({{2, "bomb"}});
  ASSERT_NE(open(ROTATE), nullptr);
  EXPECT_EQ(centre_cup()->texture(), nullptr);
  pointer.drag(centre_point(), cell_point(4));
  tree.advance(0.5);
  pointer.drag(cell_point(2), cell_point(4));
  tree.advance(0.5);
  pointer.tap(cell_point(2));
  tree.advance(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"2:bomb 4:rotate", "4:rotate", "0:rotate 4:bomb", "2:rotate 4:bomb",
                                             "4:bomb"}));
  EXPECT_EQ(centre_name(), title("rotate"));
  register_scenes();
}

// The page follows a drag at the edges: 45 units inside the bottom band is half the top
// speed, past the edge the whole; it stops at the end of the range.
TEST_F(TrophyScreenTest, EdgeScrollIsPerSecond) {
  earn({"rotate"});
  ASSERT_NE(open(ROTATE, 0), nullptr);
  pointer.press(centre_point());
  pointer.move(centre_point() + Vec2{0, 60}, true);
  const double bottom = 1280;
  pointer.move({360, bottom - 45}, true);
  const double start = scroll_box()->scroll_vertical();
  tree.advance(0.2, 0.02);
  EXPECT_NEAR(scroll_box()->scroll_vertical() - start, 450 * 0.2, 1.0);
  pointer.move({360, bottom + 30}, true);
  const double fast = scroll_box()->scroll_vertical();
  tree.advance(0.2, 0.02);
  EXPECT_NEAR(scroll_box()->scroll_vertical() - fast, 900 * 0.2, 1.0);
  tree.advance(2.0, 0.02);
  EXPECT_DOUBLE_EQ(scroll_box()->scroll_vertical(), screen->_scroll_max());
  pointer.release({360, bottom + 30});
}

}  // namespace
}  // namespace wobbin::testing_trophy
