// The encouragement display on a headless game screen: channel priorities, the bursts'
// flights and placement, box fitting, and what happens when labels or the screen go.
#include "src/board/feedback/encourage_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/board/board_nodes.h"
#include "src/effects/particles.h"
#include "support/picture_window.h"

namespace wobbin::testing_board {
namespace {

using engine::Rect2;
using engine::Vec2;

// Takes the place of the real particles, notes where each burst goes off and checks the count and
// duration inside the call, so a wrong burst fails in the test that set it off.
class CountingParticles : public Particles {
 public:
  void confetti(Vec2 pos, int count, double duration) override {
    bursts.push_back(pos);
    EXPECT_EQ(count, 60);
    EXPECT_DOUBLE_EQ(duration, 2.5);
  }
  std::vector<Vec2> bursts;
};

// Maps the middle of the label's own rectangle through its screen transform, so the point follows
// the label while it flies.
Vec2 centre_on_screen(const engine::Label& label) { return label.screen_transform().xform(label.size() * 0.5); }

// Uses the unscaled label size around the true centre. The box matches what is drawn only once the
// label's scale is back at 1, so the tests let the pop or flight finish before they measure.
Rect2 box_on_screen(const engine::Label& label) {
  const Vec2 c = centre_on_screen(label);
  return Rect2(c - label.size() * 0.5, label.size());
}

// Strict comparisons: boxes that merely share an edge do not overlap. One ending at x = 100 and
// another starting at x = 100 fail the test 100 < 100.
bool overlap(const Rect2& a, const Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
         b.position.y < a.end().y;
}

class EncourageDisplayTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // Swapped in before open() builds the game screen. Ownership moves with the unique_ptr, so the
    // fixture's particles pointer only observes.
    particles = test::replace_singleton(tree, PARTICLES_NAME, std::make_unique<CountingParticles>());
  }

  // Each test calls this first. bind() has to precede the label checks because it is what looks
  // the labels up, and the function returns void because the ASSERT macros need that.
  void open() {
    ASSERT_NE(open_game(), nullptr);
    display = std::make_unique<EncourageDisplay>(*board());
    display->bind();
    display->reset_for_run();
    ASSERT_NE(display->tool_label(), nullptr);
    ASSERT_NE(display->score_label(), nullptr);
    ASSERT_NE(display->combo_label(), nullptr);
  }

  // Factor from design units to screen units; the ENCOURAGE_ constants are multiplied by it before
  // they are compared with measured sizes.
  double vs() const { return board()->view_scale(); }

  std::unique_ptr<EncourageDisplay> display;
  CountingParticles* particles = nullptr;
};

TEST_F(EncourageDisplayTest, LabelsAreHiddenAtSetUp) {
  open();
  EXPECT_FALSE(display->tool_label()->is_visible());
  EXPECT_FALSE(display->score_label()->is_visible());
  EXPECT_FALSE(display->combo_label()->is_visible());
}

TEST_F(EncourageDisplayTest, ToolChannelPriorities) {
  open();
  engine::Label* label = display->tool_label();
  struct Step {
    const char* text;
    int priority;
    const char* shown;
  };
  // A tool text over a tool text; the locked-tool hint never over one; a tool text over the hint.
  const std::vector<std::vector<Step>> runs = {
      {{"اول", 10, "اول"}, {"دوم", 10, "دوم"}},
      {{"ابزار", 10, "ابزار"}, {"قفله", 5, "ابزار"}},
      {{"قفله", 5, "قفله"}, {"ابزار", 10, "ابزار"}},
  };
  // The runs share one display, so each must leave the channel free. The third opens with priority
  // 5, which would be refused if the 10 of the second run still stood.
  for (const auto& run : runs) {
    for (const Step& s : run) {
      display->_show_tool_encourage(s.text, s.priority);
      tree.advance(0.5);
      EXPECT_EQ(label->text(), s.shown) << s.text;
      EXPECT_TRUE(label->is_visible());
    }
    // Every run ends at 10: replaced by an equal, kept against the 5, or raised from 5 to 10.
    EXPECT_EQ(display->tool_priority(), 10);
    // Pop 0.2, hold 2.0, fade 0.3 from the last accepted text.
    tree.advance(2.2);
    EXPECT_FALSE(label->is_visible());
    EXPECT_EQ(display->tool_priority(), 0);
  }
}

// The tool text does not fly: it grows and fades in around the spot where its label already sits,
// and that spot is reserved for as long as the text lasts.
TEST_F(EncourageDisplayTest, ToolTextPopsInPlaceInGoldAndHoldsItsRectangle) {
  open();
  engine::Label* label = display->tool_label();
  const Vec2 anchor = centre_on_screen(*label);
  display->_show_tool_encourage("چرخوندی!");
  // Read before any frame has run, so the call itself must set the starting scale and zero alpha;
  // otherwise the text would flash at full size first.
  EXPECT_NEAR(label->scale().x, 0.7, 1e-9);
  EXPECT_EQ(label->modulate().a, 0.0);
  tree.advance(0.3);
  EXPECT_NEAR(label->scale().x, 1.0, 1e-6);
  EXPECT_NEAR(label->modulate().a, 1.0, 1e-9);
  EXPECT_NEAR(centre_on_screen(*label).x, anchor.x, 0.5);
  EXPECT_NEAR(centre_on_screen(*label).y, anchor.y, 0.5);
  const engine::Color gold = encourage::vivid_color({1.0, 0.85, 0.2});
  EXPECT_NEAR(label->style().color.g, gold.g, 1e-9);
  EXPECT_EQ(label->style().outline.color, engine::Color(1, 1, 1, 1));
  ASSERT_EQ(board()->effects().encourage_slots.slots().size(), 1u);
  const EncourageSlot& slot = board()->effects().encourage_slots.slots()[0];
  // The reservation covers the whole life of the text, 0.2 + 2.0 + 0.3 = 2.5 seconds. After 0.3
  // seconds, 2.2 remain, and the tolerance allows for time advancing in frames.
  EXPECT_NEAR(slot.until - board()->effects()._encourage_now(), 2.5 - 0.3, 0.02);
  EXPECT_NEAR(slot.rect.center().x, anchor.x, 0.5);
}

// Checks the rule of the score channel in both directions while a flight is under way: a lower
// priority changes nothing, an equal one takes over the label and starts again from its own
// origin.
TEST_F(EncourageDisplayTest, ScoreChannelDropsLowerAndHandsOverToEqualOrHigher) {
  open();
  engine::Label* label = display->score_label();
  const Vec2 first_origin(200, 600), second_origin(520, 700);
  display->_show_score_encourage("عالی", 45, {}, false, first_origin, -90);
  tree.advance(0.2);  // mid-flight
  EXPECT_EQ(display->score_priority(), 45);
  // 10 is below the 45 in flight, so text and priority must both stay as they were.
  display->_show_score_encourage("خوب", 10, {}, false, {300, 500}, 0);
  tree.advance(0.05);
  EXPECT_EQ(label->text(), "عالی");
  EXPECT_EQ(display->score_priority(), 45);

  display->_show_score_encourage("افسانه‌ای", 45, {}, false, second_origin, 90);
  // At once: the older flight stops and the label takes the new text.
  EXPECT_EQ(label->text(), "افسانه‌ای");
  // Taken after the old flight stopped and before the new one has had a frame, so it holds the
  // scale the label was left with. The later comparison shows that the new flight does not carry
  // on from there.
  const Vec2 frozen_scale = label->scale();
  // One frame is enough for the new flight to write its starting values, and the label must still
  // be at the origin with scale 0.35 then.
  tree.step(1.0 / 60);
  // The new flight starts at its own origin.
  EXPECT_NEAR(centre_on_screen(*label).x, second_origin.x, 0.5);
  EXPECT_NEAR(centre_on_screen(*label).y, second_origin.y, 0.5);
  EXPECT_NEAR(label->scale().x, 0.35, 1e-9);
  EXPECT_NE(label->scale(), frozen_scale);
  tree.advance(0.6);
  // Landed downward of the origin, 60 to 140 design units away (or moved off another text).
  const Vec2 landed = centre_on_screen(*label);
  // Angle 90 points down because y grows downwards. Only the direction is checked, since the
  // flight length varies and the placement may shift the text.
  EXPECT_GT(landed.y, second_origin.y - 1);
  EXPECT_NEAR(label->scale().x, 1.0, 1e-6);
  EXPECT_TRUE(label->is_visible());
  // Hold 1.6 and fade 0.3, then the channel is free.
  tree.advance(2.0);
  EXPECT_FALSE(label->is_visible());
  EXPECT_EQ(display->score_priority(), 0);
}

// The landing place is limited to the band, and the place held in the slots must be the one the
// label really occupies, or later texts would avoid the wrong area.
TEST_F(EncourageDisplayTest, BurstLandsInsideTheBoardBandAndReservesItsBox) {
  open();
  engine::Label* label = display->combo_label();
  const Rect2 bounds = board()->effects()._encourage_bounds(board_nodes::visible_rect_of(*board()).size);
  // Aimed at the screen's left edge above the board: pulled into the band.
  display->_show_combo_encourage("کمبو!", 20, {{0, 1, 1, 1}}, {20, 100}, 180);
  tree.advance(0.6);
  const Rect2 box = box_on_screen(*label);
  EXPECT_GE(box.position.x, bounds.position.x - 0.5);
  EXPECT_GE(box.position.y, bounds.position.y - 0.5);
  EXPECT_LE(box.end().y, bounds.end().y + 0.5);
  // Exactly one slot: the flight reserves its landing place once, not once per frame.
  ASSERT_EQ(board()->effects().encourage_slots.slots().size(), 1u);
  const Rect2 held = board()->effects().encourage_slots.slots()[0].rect;
  EXPECT_NEAR(held.position.x, box.position.x, 0.5);
  EXPECT_NEAR(held.position.y, box.position.y, 0.5);
  EXPECT_EQ(display->combo_priority(), 20);
}

// Both texts start at the same cell with the same angle, so they wish for the same area and the
// later one has to give way.
TEST_F(EncourageDisplayTest, TwoTextsOfOneMoveDoNotOverlap) {
  open();
  const Vec2 origin = board()->screen_transform().xform(board()->map_to_local({4, 8}));
  display->_show_score_encourage("عالی بود", 30, {}, true, origin, 0);
  display->_show_combo_encourage("سه‌تا کمبو!", 30, {}, origin, 0, 0.1);
  tree.advance(0.8);
  const Rect2 a = box_on_screen(*display->score_label()), b = box_on_screen(*display->combo_label());
  EXPECT_FALSE(overlap(a, b)) << a.position.y << " " << b.position.y;
  // Moved off by whole steps of its height and the gap.
  if (std::abs(a.center().x - b.center().x) < 1e-6) {
    const double step = b.size.y + ENCOURAGE_GAP_Y * vs();
    const double k = std::abs(b.center().y - a.center().y) / step;
    EXPECT_NEAR(k, std::round(k), 1e-6);
  }
  // The score channel's confetti, at the burst's origin.
  ASSERT_EQ(particles->bursts.size(), 1u);
  EXPECT_EQ(particles->bursts[0], origin);
}

TEST_F(EncourageDisplayTest, LongTextShrinksToTheLeastSizeWithinTheMargins) {
  open();
  engine::Label* label = display->score_label();
  const double screen_w = board_nodes::visible_rect_of(*board()).size.x;
  std::string text;
  // Twelve copies make a line too wide even for the smallest font, which forces the fit to its
  // lower limit.
  for (int i = 0; i < 12; ++i) text += "فوووق‌العاده ";
  display->_fit_encourage_box(label, label, text);
  EXPECT_DOUBLE_EQ(label->style().size, ENCOURAGE_FONT_MIN * vs());
  EXPECT_LE(label->size().x, screen_w - 2 * ENCOURAGE_SCREEN_MARGIN * vs() + 1e-6);

  // The same label is fitted again on purpose: the size must be worked out afresh from
  // ENCOURAGE_FONT_SIZE, not from the shrunken value left by the long text. A short text also gets
  // the minimum box.
  display->_fit_encourage_box(label, label, "آفرین");
  EXPECT_DOUBLE_EQ(label->style().size, ENCOURAGE_FONT_SIZE * vs());
  EXPECT_GE(label->size().x, ENCOURAGE_MIN_W * vs());
  EXPECT_GE(label->size().y, ENCOURAGE_MIN_H * vs());
}

TEST_F(EncourageDisplayTest, FreedLabelMakesTheWaitingBurstGiveUp) {
  open();
  display->_show_score_encourage("عالی", 45, {}, true, {300, 600}, 0, 0.5);
  tree.step(1.0 / 60);
  // The priority is taken at the call, not when the 0.5 second delay ends, so a waiting burst
  // already holds the channel.
  EXPECT_EQ(display->score_priority(), 45);
  display->score_label()->queue_free();
  // Runs past the delay. The burst wakes, finds no label, gives the priority back and skips the
  // confetti it was asked for.
  tree.advance(0.6);
  EXPECT_EQ(display->score_priority(), 0);
  EXPECT_TRUE(particles->bursts.empty());
  // The channel stays mute afterwards.
  display->_show_score_encourage("خوب", 10, {}, false, {300, 600}, 0);
  EXPECT_EQ(display->score_priority(), 0);
}

// Equal priority lets the second text in while the first still waits. Both use one label, so the
// first must notice on waking that the channel has moved on.
TEST_F(EncourageDisplayTest, NewerTextSupersedesOneStillWaiting) {
  open();
  display->_show_combo_encourage("اولی", 20, {}, {300, 600}, 0, 1.0);
  tree.advance(0.2);
  display->_show_combo_encourage("دومی", 20, {}, {300, 600}, 0);
  tree.advance(1.2);  // past the first one's delay: it gives up and keeps its hands off
  // 1.4 seconds after the first call its delay of 1.0 is over. A late wake-up would show as the
  // old text, a freed channel or a disturbed alpha.
  EXPECT_EQ(display->combo_label()->text(), "دومی");
  EXPECT_EQ(display->combo_priority(), 20);
  EXPECT_NEAR(display->combo_label()->modulate().a, 1.0, 1e-9);
}

TEST_F(EncourageDisplayTest, BurstStopsWhenItsScreenLeaves) {
  open();
  display->_show_score_encourage("عالی", 45, {}, true, {300, 600}, 0, 0.5);
  tree.step(1.0 / 60);
  // Frees the whole screen during the delay. The fixture owns the display, so its priority can
  // still be read afterwards.
  tree.current_scene()->queue_free();
  tree.advance(1.0);
  // Had it run on, it would have found its label gone and freed the channel.
  EXPECT_EQ(display->score_priority(), 45);
  EXPECT_TRUE(particles->bursts.empty());
}

TEST_F(EncourageDisplayTest, SwitchedOffOrWithoutLabelsNothingShows) {
  open();
  display->_encourage_enabled = false;
  display->_show_tool_encourage("ابزار");
  display->_show_score_encourage("عالی", 45, {});
  display->_show_combo_encourage("کمبو", 45, {});
  // One sum covers the three channels: an accepted text would leave its positive priority behind.
  EXPECT_EQ(display->tool_priority() + display->score_priority() + display->combo_priority(), 0);
  EXPECT_FALSE(display->tool_label()->is_visible());

  display->tool_label()->queue_free();
  // A step of zero seconds lets the queued deletion happen without moving time on, so the second
  // display binds to a screen that has no tool label.
  tree.step(0.0);
  EncourageDisplay unbound(*board());
  unbound.bind();
  EXPECT_EQ(unbound.tool_label(), nullptr);
  unbound._show_tool_encourage("ابزار");
  EXPECT_EQ(unbound.tool_priority(), 0);
}

TEST_F(EncourageDisplayTest, CentreTextHoldsItsRectangleForTwoSeconds) {
  open();
  BoardEffects& fx = board()->effects();
  fx._show_center_combo_text(BoardEffects::CENTER_CROSS_TEXT);
  ASSERT_EQ(fx.encourage_slots.slots().size(), 1u);
  // A copy, not a reference, because the rectangle is needed again after the slot has run out.
  const EncourageSlot slot = fx.encourage_slots.slots()[0];
  // No frame has run since the call, so the remaining time can be compared exactly.
  EXPECT_DOUBLE_EQ(slot.until - fx._encourage_now(), 2.0);
  const Vec2 anchor = board()->screen_transform().xform(board()->map_to_local({4, 8}));
  EXPECT_NEAR(slot.rect.position.y, anchor.y - 100 * vs(), 1e-6);
  // A text wished onto it is moved off.
  const Vec2 box(200, 60);
  const Vec2 at = fx._encourage_place(slot.rect.center(), box,
                                      fx._encourage_bounds(board_nodes::visible_rect_of(*board()).size));
  EXPECT_FALSE(fx._encourage_overlaps(at, box));
  // 2.1 seconds is past the 2.0 of the slot, so the same wish is now granted unmoved.
  tree.advance(2.1);
  EXPECT_EQ(fx._encourage_place(slot.rect.center(), box, Rect2(0, 0, 720, 1280)), slot.rect.center());
}

// No time passes before the reset, so the channels and slots are emptied by reset_for_run() itself
// and not by running out.
TEST_F(EncourageDisplayTest, NewRunFreesTheChannelsAndPlaces) {
  open();
  display->_show_tool_encourage("ابزار");
  display->_show_score_encourage("عالی", 45, {});
  EXPECT_FALSE(board()->effects().encourage_slots.slots().empty());
  display->reset_for_run();
  EXPECT_EQ(display->tool_priority(), 0);
  EXPECT_EQ(display->score_priority(), 0);
  EXPECT_TRUE(board()->effects().encourage_slots.slots().empty());
}

// Two texts of one move over a mid-run board at 1080x1920, for a look by eye.
class EncouragePictureTest : public EncourageDisplayTest {
 protected:
  void TearDown() override { window_.close(); }
  // Built from the fixture's tree, which as a base class member exists before this one.
  test::PictureWindow window_{tree};
};

TEST_F(EncouragePictureTest, TwoTextsOverARealBoard) {
  // The window comes before open(), so the screen is built at this size.
  ASSERT_NO_FATAL_FAILURE(window_.open("encourage picture", 1080, 1920));
  open();
  TileMap* b = board();
  const char* rows[9] = {
      "...3.....", "..33..7..", "0...1177.", "00..5....", ".........",
      "...8.6...", "..88.6...", "44...6...", ".4..3355.",
  };
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      // Cells are given as column, then row, and a dot stays empty. The 3 in the first string
      // fills column 3 of row 0 with value 3.
      if (rows[r][c] >= '0' && rows[r][c] <= '8') b->presets().ob_fill_cells({{c, r}}, rows[r][c] - '0');
    }
  }
  tree.advance(0.4);
  const Vec2 origin = b->screen_transform().xform(b->map_to_local({4, 8}));
  // Negative angles point upwards: -60 goes up to the right and -120 up to the left, from one
  // shared origin.
  display->_show_score_encourage("فوووق‌العاده!", 45, {{1.0, 0.84, 0.0}}, false, origin, -60);
  display->_show_combo_encourage("سه‌تا کمبو! می‌ترکونی", 40, {{1.0, 0.2, 0.8}}, origin, -120, 0.1);
  tree.advance(1.0);
  const Rect2 a = box_on_screen(*display->score_label()), c = box_on_screen(*display->combo_label());
  EXPECT_FALSE(overlap(a, c));
  const Rect2 visible = board_nodes::visible_rect_of(*b);
  for (const Rect2& r : {a, c}) {
    EXPECT_GE(r.position.x, visible.position.x);
    EXPECT_LE(r.end().x, visible.end().x);
  }
  test::save_picture(window_.frame(), "board", "encourage_two_texts.png");

  // The tool text where the template anchors it, between the board and the tray.
  display->_show_tool_encourage("بمب رو ترکوندی!");
  // Past the 0.2 second pop, so the label is at full scale and its box can be measured.
  tree.advance(0.4);
  const Rect2 tool = box_on_screen(*display->tool_label());
  EXPECT_GE(tool.position.x, visible.position.x);
  EXPECT_LE(tool.end().x, visible.end().x);
  test::save_picture(window_.frame(), "board", "encourage_tool_text.png");
}

}  // namespace
}  // namespace wobbin::testing_board
