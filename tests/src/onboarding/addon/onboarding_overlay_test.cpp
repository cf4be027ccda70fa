// The tutorial's overlay on a headless tree and the manual clock: where the fingertip
// points, the drag cue, what hides when, the taps that pass through, the skip button and
// the frame loop's hold. Pictures of a board step, a drag step and a text alone at both
// window shapes come last.
#include "src/onboarding/addon/onboarding_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "src/board/board_presets.h"
#include "src/board/game_screen_fixture.h"
#include "support/fake_onboarding.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Rect2;
using engine::Vec2;

// One frame of the manual clock at 60 per second. The tests move time only through step and
// advance, so a loop over 2.6 s makes about 156 steps however fast the machine runs.
constexpr double kFrame = 1.0 / 60.0;
// Right-to-left Persian with a zero-width non-joiner in its last word, so the source must stay
// UTF-8 and an editor must not strip the invisible character.
const char* kText = "این تیکه رو بکش و بذار همین‌جا.";

bool inside(const Rect2& r, Vec2 p) { return r.has_point(p); }
// Strict comparisons, so rects that only share an edge do not overlap: {0, 0, 10, 10} and {10, 0,
// 10, 10} give false because 10 < 10 fails. A bubble may therefore touch its anchor and still
// pass.
bool overlaps(const Rect2& a, const Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y && b.position.y < a.end().y;
}
// Edges may coincide here, with no tolerance: a bubble ending exactly at y 1280 is within a
// 720x1280 area, one ending at 1280.01 is not.
bool within(const Rect2& outer, const Rect2& r) {
  return r.position.x >= outer.position.x && r.position.y >= outer.position.y && r.end().x <= outer.end().x &&
         r.end().y <= outer.end().y;
}

// The tests drive the overlay through present and the tree's clock, then read back its rects and
// the two counters. The tree is declared first because the pointer is built from it, and screen
// and overlay are plain pointers to nodes made under its root, so nothing here deletes them.
class OnboardingOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = tree.root()->make_child<engine::Control>("Screen");
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The screen fills the whole area, so it leaves the pointer alone and only a control placed in
    // it, such as the button of the press test, takes a press.
    screen->set_mouse_filter(engine::MouseFilter::Ignore);
    overlay = tree.root()->make_child<OnboardingOverlay>();
    overlay->tapped.connect([this] { ++taps; });
    overlay->skip_pressed.connect([this] { ++skips; });
    tree.step(0.0);
  }

  // Keeps the pointer and reads the rect anew at each call, which is how a test moves an anchor
  // under a step already shown. The rect must outlive the last tree step made with that look.
  std::function<AnchorInfo()> at(const Rect2* rect) {
    return [rect] { return AnchorInfo{*rect, nullptr}; };
  }
  // A default AnchorInfo means there is nothing to point at: hand and highlight hide, while the
  // bubble remains.
  static std::function<AnchorInfo()> nothing() {
    return [] { return AnchorInfo{}; };
  }
  // Without a second function the cue is a tap on the target; with one it is a drag from there to
  // the target. The last value makes the step skippable, which the skip test turns off on a copy.
  OnboardingOverlay::Look look(std::function<AnchorInfo()> target, std::function<AnchorInfo()> from = {}) {
    return {kText, std::move(target), std::move(from), true};
  }
  // Found by node name, like the hand below, so renaming either node in the overlay breaks these
  // tests.
  engine::Control* skip_button() const { return overlay->find_child_as<engine::Control>("Skip"); }
  const engine::Sprite* hand() const { return overlay->find_child_as<engine::Sprite>("Hand"); }
  // Asked of the router at each call and not kept, since the visible area can be changed while a
  // test runs.
  Rect2 visible() { return engine::GuiRouter::of(tree).visible_rect(); }

  engine::SceneTree tree;
  test::Pointer pointer{tree};
  engine::Control* screen = nullptr;
  OnboardingOverlay* overlay = nullptr;
  int taps = 0;
  int skips = 0;
};

TEST_F(OnboardingOverlayTest, FingertipStaysInsideTheTargetThroughTheTapCue) {
  struct Case {
    const char* name;
    Rect2 rect;
  };
  // Rects are x, y, width, height on the 720x1280 base area, so "bottom" ends at 1220 + 60 = 1280
  // and "right edge" at 670 + 50 = 720. The one half off the left spans x -30 to 40, and the tip
  // is held to the rect there, not to the screen.
  const std::vector<Case> cases = {
      {"top", {320, 0, 80, 60}},           {"bottom", {320, 1220, 80, 60}},
      {"left edge", {0, 600, 50, 50}},     {"right edge", {670, 600, 50, 50}},
      {"small", {352, 632, 14, 14}},       {"large", {40, 180, 640, 700}},
      {"half off the left", {-30, 500, 70, 70}}, {"bottom right corner", {650, 1210, 70, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Presented over the previous case without a clear, so this also covers one step replacing
    // another.
    overlay->present(look(at(&c.rect)));
    ASSERT_TRUE(overlay->hand_visible());
    // The tip is read before the step, so the very first reading comes straight after present,
    // with no frame in between.
    for (double t = 0; t < 2.6; t += kFrame) {
      const auto tip = overlay->hand_tip();
      ASSERT_TRUE(tip.has_value());
      ASSERT_TRUE(inside(c.rect, *tip)) << "at " << t << " s: " << tip->x << ", " << tip->y;
      tree.step(kFrame);
    }
    ASSERT_TRUE(overlay->highlight_rect().has_value());
    // Exact equality: the highlight reports the anchor's own rect, with no margin added.
    EXPECT_EQ(*overlay->highlight_rect(), c.rect);
    const auto bubble = overlay->bubble_rect();
    ASSERT_TRUE(bubble.has_value());
    EXPECT_TRUE(within(visible(), *bubble));
    // Above an anchor in the lower half, below one in the upper half, never over it.
    EXPECT_FALSE(overlaps(*bubble, c.rect));
    // The large anchor, 700 high, is left out: it only has to stay uncovered, on whichever side
    // the bubble finds room. For the others the middle of 1280 decides. "Small" has its centre at
    // 632 + 7 = 639, just in the upper half, so its bubble must start below 646.
    if (c.rect.size.y < 300) {
      if (c.rect.center().y > 640) {
        EXPECT_LT(bubble->end().y, c.rect.position.y);
      } else {
        EXPECT_GT(bubble->position.y, c.rect.end().y);
      }
    }
  }
}

TEST_F(OnboardingOverlayTest, HandFollowsAMovingAnchorEveryFrame) {
  Rect2 rect{100, 300, 60, 60};
  overlay->present(look(at(&rect)));
  for (int i = 0; i < 120; ++i) {
    // Moved before the step, so the overlay has to ask for the anchor during that step. A tip one
    // frame late would be only 5 px off and could still lie in the 60 px rect; the exact highlight
    // comparison catches that.
    rect.position += Vec2{3, 4};
    tree.step(kFrame);
    const auto tip = overlay->hand_tip();
    ASSERT_TRUE(tip.has_value());
    ASSERT_TRUE(inside(rect, *tip)) << i;
    EXPECT_EQ(*overlay->highlight_rect(), rect);
  }
}

TEST_F(OnboardingOverlayTest, DragCueRunsFromTheFromAnchorToTheTargetAndStartsAgain) {
  const Rect2 from{80, 1040, 120, 120};
  const Rect2 target{300, 420, 140, 70};
  overlay->present(look(at(&target), at(&from)));
  std::vector<Vec2> tips;
  std::vector<double> alphas;
  // Six seconds give about 360 samples, enough for one whole run and the target reached a second
  // time. Tip and opacity are taken at the same moment, so one index serves both lists.
  for (double t = 0; t < 6.0; t += kFrame) {
    const auto tip = overlay->hand_tip();
    ASSERT_TRUE(tip.has_value());
    tips.push_back(*tip);
    alphas.push_back(hand()->opacity());
    tree.step(kFrame);
  }
  // Here the hand travels from {140, 1100} to {370, 455}, the centres of the two rects.
  const Vec2 start = from.center(), end = target.center();
  auto near = [](Vec2 a, Vec2 b) { return (a - b).length() < 1.0; };
  EXPECT_TRUE(near(tips.front(), start));
  // Towards the target, never back, until it lies on it; then gone and back at the start.
  size_t i = 0;
  // Walks to the first sample on the target. The distance left may stay equal, as while the hand
  // waits at the start, but may not grow; the 1e-9 only absorbs rounding.
  while (i < tips.size() && !near(tips[i], end)) {
    if (i > 0) {
      ASSERT_LE((tips[i] - end).length(), (tips[i - 1] - end).length() + 1e-9) << i;
    }
    ++i;
  }
  ASSERT_LT(i, tips.size()) << "the hand never reached the target";
  while (i < tips.size() && near(tips[i], end)) ++i;
  ASSERT_LT(i, tips.size());
  // The first sample off the target must already be at the start, so the hand jumps back and does
  // not travel. The sample before it, the last one on the target, must be nearly transparent so
  // that the jump is not seen.
  EXPECT_TRUE(near(tips[i], start)) << "the cue starts again from the from anchor";
  EXPECT_LT(alphas[i - 1], 0.05) << "faded before starting again";
  const size_t second = std::count_if(tips.begin() + i, tips.end(), [&](Vec2 p) { return near(p, end); });
  EXPECT_GT(second, 0u) << "a second run reaches the target too";
}

TEST_F(OnboardingOverlayTest, AnEmptyAnchorHidesHandAndHighlightAndKeepsTheBubble) {
  Rect2 rect{300, 800, 80, 80};
  bool empty = true;
  // Captures by reference, so flipping the flag between steps takes one presented step through no
  // anchor, an anchor and no anchor again.
  overlay->present(look([&] { return empty ? AnchorInfo{} : AnchorInfo{rect, nullptr}; }));
  tree.advance(0.5);
  EXPECT_TRUE(overlay->bubble_visible());
  EXPECT_FALSE(overlay->hand_visible());
  EXPECT_FALSE(overlay->highlight_visible());
  EXPECT_FALSE(overlay->hand_tip().has_value());
  EXPECT_FALSE(overlay->highlight_rect().has_value());
  const Rect2 alone = *overlay->bubble_rect();
  EXPECT_TRUE(within(visible(), alone));

  empty = false;
  tree.step(kFrame);
  EXPECT_TRUE(overlay->hand_visible());
  EXPECT_TRUE(overlay->highlight_visible());
  const Rect2 beside = *overlay->bubble_rect();
  // The anchor's centre is at y 840, in the lower half, so the bubble belongs above it and must
  // end before 800.
  EXPECT_LT(beside.end().y, rect.position.y);

  // Gone again (the piece is being dragged): the bubble stays where it was.
  empty = true;
  tree.step(kFrame);
  EXPECT_FALSE(overlay->hand_visible());
  EXPECT_FALSE(overlay->highlight_visible());
  EXPECT_TRUE(overlay->bubble_visible());
  // Compared with the place beside the anchor, not with the place it had alone: losing the anchor
  // must not make the text jump.
  EXPECT_EQ(*overlay->bubble_rect(), beside);
}

TEST_F(OnboardingOverlayTest, TheBubbleStaysOnScreenWhenTheWindowChangesShape) {
  const Rect2 rect{620, 140, 80, 80};
  overlay->present(look(at(&rect)));
  // At a height of 1280 a 16:9 window is 2275.6 wide, and half of the extra 1555.6 gives the 777.8
  // on each side. The last area returns to the base shape, so a position kept from a larger area
  // would show up.
  const std::vector<Rect2> areas = {
      {-777.8, 0, 2275.6, 1280},  // 1920x1080: more on both sides
      {0, -160, 720, 1600},       // a taller phone: more above and below
      {0, 0, 720, 1280},
  };
  for (const Rect2& area : areas) {
    engine::GuiRouter::of(tree).set_visible_rect(area);
    tree.step(kFrame);
    ASSERT_TRUE(overlay->bubble_rect().has_value());
    EXPECT_TRUE(within(area, *overlay->bubble_rect())) << area.position.x << ", " << area.position.y;
    EXPECT_FALSE(overlaps(*overlay->bubble_rect(), rect));
    const engine::Control* skip = skip_button();
    const Vec2 centre = test::Pointer::centre(*skip, skip->size());
    // The button's rect on screen is rebuilt from its centre and size, then held to the same area
    // as the bubble.
    EXPECT_TRUE(within(area, Rect2(centre - skip->size() * 0.5, skip->size())));
  }
}

TEST_F(OnboardingOverlayTest, AStepWithoutWordsShowsNoBubble) {
  const Rect2 rect{300, 800, 80, 80};
  // Empty words drop the bubble and its rect only; the hand and highlight depend on the anchor and
  // stay.
  overlay->present({"", at(&rect), {}, true});
  tree.advance(0.3);
  EXPECT_FALSE(overlay->bubble_visible());
  EXPECT_FALSE(overlay->bubble_rect().has_value());
  EXPECT_TRUE(overlay->hand_visible());
  EXPECT_TRUE(overlay->highlight_visible());
}

TEST_F(OnboardingOverlayTest, SuspendedHidesEverythingUntilLifted) {
  const Rect2 rect{300, 800, 80, 80};
  overlay->present(look(at(&rect)));
  tree.advance(0.3);
  overlay->set_suspended(true);
  tree.advance(0.3);
  // Suspending hides the step but does not end it, which is why lifting it later brings the step
  // back without another present.
  EXPECT_TRUE(overlay->is_presenting());
  EXPECT_FALSE(overlay->bubble_visible());
  EXPECT_FALSE(overlay->hand_visible());
  EXPECT_FALSE(overlay->highlight_visible());
  EXPECT_FALSE(overlay->hand_tip().has_value());
  // A step presented while suspended stays hidden too.
  overlay->present(look(at(&rect)));
  tree.step(kFrame);
  EXPECT_FALSE(overlay->bubble_visible());

  overlay->set_suspended(false);
  tree.step(kFrame);
  EXPECT_TRUE(overlay->bubble_visible());
  EXPECT_TRUE(overlay->hand_visible());
  EXPECT_TRUE(overlay->highlight_visible());
  EXPECT_TRUE(inside(rect, *overlay->hand_tip()));
}

TEST_F(OnboardingOverlayTest, SuppressedHandHidesTheHandAlone) {
  const Rect2 rect{300, 800, 80, 80};
  overlay->present(look(at(&rect)));
  overlay->set_hand_suppressed(true);
  tree.advance(0.3);
  EXPECT_FALSE(overlay->hand_visible());
  // The tip goes with the hand, so a caller must be ready for no value even while a step with an
  // anchor is showing.
  EXPECT_FALSE(overlay->hand_tip().has_value());
  EXPECT_TRUE(overlay->highlight_visible());
  EXPECT_TRUE(overlay->bubble_visible());
  overlay->set_hand_suppressed(false);
  tree.step(kFrame);
  EXPECT_TRUE(overlay->hand_visible());
}

TEST_F(OnboardingOverlayTest, APressAnywhereIsATapAndStillReachesTheButtonBelow) {
  auto* button = screen->make_child<engine::Button>("Below", "OK");
  button->set_position({260, 860});
  button->set_size({200, 90});
  int presses = 0;
  button->pressed.connect([&] { ++presses; });
  // The centre of the button, which spans x 260 to 460 and y 860 to 950.
  const Vec2 on_button{360, 905};

  // No step shown: the overlay takes no part.
  pointer.tap(on_button);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(presses, 1);

  // The anchor is the button's own rect, so hand and highlight lie right over it and must let the
  // press through.
  const Rect2 rect{260, 860, 200, 90};
  overlay->present(look(at(&rect)));
  tree.advance(0.3);
  pointer.tap(on_button);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(presses, 2);
  // On the bubble itself, too: the text takes no touch.
  pointer.tap(overlay->bubble_rect()->center());
  EXPECT_EQ(taps, 2);
  // Suspended, a press is the covering screen's alone.
  overlay->set_suspended(true);
  pointer.tap(on_button);
  EXPECT_EQ(taps, 2);
  // Three and not four: the bubble sits above the button, so the tap on it counted as a tap but
  // pressed nothing.
  EXPECT_EQ(presses, 3);
  overlay->set_suspended(false);
  overlay->clear();
  pointer.tap(on_button);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(presses, 4);
}

TEST_F(OnboardingOverlayTest, TheSkipButtonSendsSkipAndIsNoTap) {
  const Rect2 rect{300, 800, 80, 80};
  overlay->present(look(at(&rect)));
  tree.advance(0.5);
  engine::Control* skip = skip_button();
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(skip->is_visible_in_tree());
  const Vec2 centre = test::Pointer::centre(*skip, skip->size());
  EXPECT_TRUE(within(visible(), Rect2(centre - skip->size() * 0.5, skip->size())));
  pointer.tap(centre);
  EXPECT_EQ(skips, 1);
  // Although a press anywhere else counts as a tap, the one on the skip button must not, or a
  // single touch would send both signals.
  EXPECT_EQ(taps, 0);

  // A step that cannot be skipped shows no button.
  OnboardingOverlay::Look fixed = look(at(&rect));
  fixed.skippable = false;
  overlay->present(fixed);
  tree.advance(0.5);
  // The same node is checked again after the new present, so the button is hidden and not rebuilt.
  EXPECT_FALSE(skip->is_visible_in_tree());
  pointer.tap(centre);
  EXPECT_EQ(skips, 1);
}

TEST_F(OnboardingOverlayTest, KeepsTheLoopAwakeWhileShowingAndLetsGoAfter) {
  EXPECT_FALSE(tree.wants_full_rate());
  const Rect2 rect{300, 800, 80, 80};
  overlay->present(look(at(&rect)));
  tree.advance(2.0);
  // Still awake after two seconds because the hand's cue keeps repeating, unlike the text alone at
  // the end of this test.
  EXPECT_TRUE(tree.wants_full_rate());
  overlay->set_suspended(true);
  tree.step(kFrame);
  EXPECT_FALSE(tree.wants_full_rate());
  overlay->set_suspended(false);
  tree.step(kFrame);
  EXPECT_TRUE(tree.wants_full_rate());
  overlay->clear();
  tree.step(kFrame);
  EXPECT_FALSE(tree.wants_full_rate());
  EXPECT_FALSE(overlay->bubble_visible());

  // Text alone holds the loop for its pop only.
  overlay->present(look(nothing()));
  tree.step(kFrame);
  EXPECT_TRUE(tree.wants_full_rate());
  tree.advance(1.0);
  EXPECT_FALSE(tree.wants_full_rate());
  EXPECT_TRUE(overlay->bubble_visible());
}

TEST_F(OnboardingOverlayTest, MovesOnWhileTheTreeIsPaused) {
  const Rect2 rect{300, 800, 120, 120};
  overlay->present(look(at(&rect)));
  tree.set_paused(true);
  std::vector<double> ys;
  for (int i = 0; i < 60; ++i) {
    tree.step(kFrame);
    ys.push_back(overlay->hand_tip()->y);
  }
  // The anchor stands still, so any spread in y comes from the cue itself. Over one second it must
  // exceed 5 px, which a frozen hand would not reach.
  EXPECT_GT(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()), 5.0);
}

// Pictures of the overlay over a real game screen at both window shapes, for a look by eye.
struct Shape {
  // Ends up in both the picture's file name and the test's name.
  const char* name;
  int width, height;
};

class OnboardingOverlayPictureTest : public testing_board::GameScreenTest,
                                     public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    // The base goes first because it sets up the tree whose onboarding singleton is then replaced,
    // and both happen before open_board opens the game.
    GameScreenTest::SetUp();
    // No lesson of the real add-on draws over these.
    test::replace_singleton(tree, OnboardingManager::ONBOARDING_NAME, std::make_unique<test::FakeOnboarding>());
  }
  void TearDown() override { window_.close(); }

  // An ASSERT leaves only the function it stands in, so callers wrap this in
  // ASSERT_NO_FATAL_FAILURE to stop as well. The overlay pointer stays null until this has run
  // through.
  void open_board() {
    ASSERT_NO_FATAL_FAILURE(window_.open("overlay picture", GetParam().width, GetParam().height));
    ASSERT_NE(open_game(), nullptr);
    // A digit is a colour index and a dot an empty cell, indexed row first: rows[4][6] is '7', so
    // cell {6, 4} gets colour 7. The cells the pictures point at, {5, 7} and the three of the
    // drag, are dots.
    const char* rows[9] = {
        ".........", ".........", "..3......", "..33.....", "0.....77.",
        "00..5..7.", "....5....", "44444.55.", ".........",
    };
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        if (rows[r][c] >= '0' && rows[r][c] <= '8') board()->presets().ob_fill_cells({{c, r}}, rows[r][c] - '0');
      }
    }
    overlay = tree.root()->make_child<OnboardingOverlay>();
    tree.advance(0.5);
  }
  // For example "overlay_tap_1080x1920.png", so the two shapes do not overwrite each other.
  std::string file(const char* what) const { return std::string(what) + "_" + GetParam().name + ".png"; }
  // What every picture must hold: the bubble whole on screen, clear of the anchor, its
  // lines inside it.
  void expect_bubble_clear_of(const std::optional<Rect2>& anchor) {
    const auto bubble = overlay->bubble_rect();
    ASSERT_TRUE(bubble.has_value());
    const Rect2 vis = engine::GuiRouter::of(tree).visible_rect();
    EXPECT_TRUE(within(vis, *bubble));
    const auto* text = overlay->find_child_as<engine::Label>("Text");
    ASSERT_NE(text, nullptr);
    const Rect2 lines = text->text_rect();
    // The text rect is in the label's own coordinates, so its corner is carried to the screen
    // before it is compared with the bubble.
    const Vec2 at = text->screen_transform().xform(lines.position);
    EXPECT_TRUE(within(*bubble, Rect2(at, lines.size)));
    EXPECT_GE(text->line_count(), 1);
    if (anchor) {
      EXPECT_FALSE(overlaps(*bubble, *anchor));
    }
  }

  test::PictureWindow window_{tree};
  OnboardingOverlay* overlay = nullptr;
};

TEST_P(OnboardingOverlayPictureTest, HandOverTheBoard) {
  ASSERT_NO_FATAL_FAILURE(open_board());
  TileMap* b = board();
  const std::vector<engine::Vec2i> cells{{5, 7}};
  // Copied into the lambda, which asks the board for the rect at each call, so the anchor follows
  // the board's layout in either window shape.
  overlay->present({"حالا روی این خونه بزن تا بمب دورش رو پاک کنه!",
                    [b, cells] { return AnchorInfo{b->presets().ob_cells_screen_rect(cells), nullptr}; }, {}, true});
  tree.advance(0.9);
  const Rect2 rect = *overlay->highlight_rect();
  ASSERT_TRUE(inside(rect, *overlay->hand_tip()));
  expect_bubble_clear_of(rect);
  test::save_picture(window_.frame(), "onboarding", file("overlay_tap"));
}

TEST_P(OnboardingOverlayPictureTest, DragFromTheTrayToTheBoard) {
  ASSERT_NO_FATAL_FAILURE(open_board());
  TileMap* b = board();
  const std::vector<engine::Vec2i> cells{{6, 5}, {5, 6}, {6, 6}};
  overlay->present({"این تیکه رو بکش و بذار همین‌جا.",
                    [b, cells] { return AnchorInfo{b->presets().ob_cells_screen_rect(cells), nullptr}; },
                    [b] { return b->presets().ob_slot_anchor(0); }, true});
  // Halfway over: the piece rides under the finger.
  tree.advance(1.05);
  // The hand is between the two anchors at this moment, so only the bubble is checked against the
  // target, not the tip.
  const Rect2 rect = *overlay->highlight_rect();
  expect_bubble_clear_of(rect);
  test::save_picture(window_.frame(), "onboarding", file("overlay_drag"));
}

TEST_P(OnboardingOverlayPictureTest, TextAlone) {
  ASSERT_NO_FATAL_FAILURE(open_board());
  overlay->present({"این تیکه باید بچرخه! یکی از دکمه‌های چرخش پایین صفحه رو بزن.", [] { return AnchorInfo{}; }, {},
                    true});
  tree.advance(0.6);
  EXPECT_FALSE(overlay->hand_visible());
  expect_bubble_clear_of(std::nullopt);
  test::save_picture(window_.frame(), "onboarding", file("overlay_text"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, OnboardingOverlayPictureTest,
                         ::testing::Values(Shape{"1080x1920", 1080, 1920}, Shape{"1920x1080", 1920, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           // Swaps the 'x' at index 4, giving "1080_1920". This counts on a width
                           // of four digits: "720x1280" would turn into "720x_280".
                           return std::string(info.param.name).replace(4, 1, "_");
                         });

}  // namespace
}  // namespace wobbin
