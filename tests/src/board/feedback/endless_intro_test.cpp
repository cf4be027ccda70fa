// The endless intro card on the game screen: its texts, its staggered items, the hold a tap
// shortens only after 0.6 s, play held until it has gone, and pictures for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/label.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "support/picture_window.h"

namespace wobbin::testing_board {
namespace {

using engine::Control;
using engine::Vec2;

// Drives the intro on a freshly opened endless screen, one frame of 1/60 s at a time, and measures
// its phases on the tree's clock. open_to_intro returns once the intro is running, then
// run_to_hold, run_to_hold_end and run_to_end walk on through drop-in, hold and drop-out. They
// must be called in that order, as the hold is recognised only by the skip-allowed flag turning on
// and off again. The stepping they share also checks that play is held before each frame, and a
// counter of the finish event shows that the end is told once.
constexpr double kFrame = 1.0 / 60.0;

class EndlessIntroTest : public GameScreenTest {
 protected:
  // Opens the endless screen with this record and runs it until the intro has begun.
  void open_to_intro(int best) {
    // Record, seed and mode are set before the screen is opened, so it finds them from its first
    // frame.
    singleton<Global>(tree, GLOBAL)->player_score = best;
    engine::rng().seed(7);
    singleton<LevelManager>(tree, LEVELMANAGER_NAME)->game_mode = GameMode::endless;
    auto* game = dynamic_cast<Game*>(test::open_screen(tree, Game::SCENE_PATH));
    ASSERT_NE(game, nullptr);
    // The board is tested first because board() is null while no screen has one.
    ASSERT_TRUE(test::step_until(tree, [this] { return board() && intro().is_running(); }));
    // A test may open several screens in a loop, so the count starts again with each and listens
    // to the new board.
    finished = 0;
    board()->events.intro_finished.connect(board(), [this] { ++finished; });
  }

  EndlessIntro& intro() const { return board()->endless_intro(); }
  Control* panel() const { return intro().panel(); }
  Control* overlay() const { return board()->hud()._overlay.get(); }

  // Steps frame by frame until `done`, checking on each frame that play is held.
  double run_until(const std::function<bool()>& done, double limit = 10.0) {
    // Steps until `done` holds or `limit` seconds have passed; the check after the loop turns a
    // timeout into a failure instead of a hang. The result is the time spent, rounded up to whole
    // frames, and 0 if `done` held at once.
    const double start = tree.time();
    while (!done() && tree.time() - start < limit) {
      // Checked before the step, so the frame that makes `done` true is not checked itself; play
      // may already run on the frame that ends the intro.
      EXPECT_FALSE(board()->run().game_running) << "at " << tree.time() - start;
      tree.step(kFrame);
    }
    EXPECT_TRUE(done());
    return tree.time() - start;
  }
  double run_to_hold() {
    return run_until([this] { return intro()._endless_intro_skip_allowed; });
  }
  // Valid only after run_to_hold: the flag is also false during the drop-in, where this would
  // return 0 at once.
  double run_to_hold_end() {
    return run_until([this] { return !intro()._endless_intro_skip_allowed; });
  }
  double run_to_end() {
    return run_until([this] { return !intro().is_running(); });
  }

  // A finger on the dim, clear of the card.
  void tap_overlay() { pointer.tap({360, 1240}); }

  int finished = 0;
};

TEST_F(EndlessIntroTest, WithARecordTheCardShowsItAndStaggersThreeItems) {
  ASSERT_NO_FATAL_FAILURE(open_to_intro(1234));
  ASSERT_NE(intro().record_box(), nullptr);
  EXPECT_TRUE(intro().record_box()->is_visible());
  auto* record = dynamic_cast<engine::Label*>(intro().record_box()->find_child("TargetLabel", true));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->text(), " رکورد: 1234");
  EXPECT_EQ(dynamic_cast<engine::Label*>(intro().story_label())->text(),
            "خب قهرمان بیا با هم رکورد هارو جا به جا کنیم بزن بریم !");
  // The list gives each item its delay from the start of the hold, 0.2 s apart.
  const auto items = intro()._get_endless_intro_stagger_nodes();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].item, intro().record_box());
  EXPECT_EQ(items[1].item, intro().story_label());
  EXPECT_EQ(items[2].item, intro().dragon());
  EXPECT_DOUBLE_EQ(items[0].delay, 0.2);
  EXPECT_DOUBLE_EQ(items[1].delay, 0.4);
  EXPECT_DOUBLE_EQ(items[2].delay, 0.6);
}

TEST_F(EndlessIntroTest, WithoutARecordTheCardTellsTheFirstRecordStory) {
  ASSERT_NO_FATAL_FAILURE(open_to_intro(0));
  ASSERT_NE(intro().record_box(), nullptr);
  EXPECT_FALSE(intro().record_box()->is_visible());
  EXPECT_EQ(dynamic_cast<engine::Label*>(intro().story_label())->text(), "بی\u200cپایان بازی کن و رکورد بزن!");
  // A hidden record box leaves the list, but the story and the dragon keep their delays of 0.4 and
  // 0.6 s; they do not move up to fill the gap.
  const auto items = intro()._get_endless_intro_stagger_nodes();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].item, intro().story_label());
  EXPECT_DOUBLE_EQ(items[0].delay, 0.4);
  EXPECT_EQ(items[1].item, intro().dragon());
  EXPECT_DOUBLE_EQ(items[1].delay, 0.6);
}

// When the hold ends, by the time of a tap on the dim (none: no tap).
TEST_F(EndlessIntroTest, ATapShortensTheHoldOnlyOnceItIsAllowedAndAfterMinShow) {
  struct Case {
    const char* name;
    double tap_during_drop_in;  // seconds into the drop-in, or -1
    double tap_into_hold;       // seconds into the hold, or -1
    // Bounds for the measured hold in seconds; the upper one leaves room for rounding up to whole
    // frames.
    double hold_min, hold_max;
  };
  // Untouched, the hold lasts 3.4 s. A tap at 0.2 s is remembered but takes effect only at 0.6 s,
  // while one at 1.0 s is past that minimum and ends the hold within two frames.
  const Case cases[] = {
      {"no tap", -1, -1, 3.4, 3.4 + kFrame},
      {"tap in the drop-in", 0.2, -1, 3.4, 3.4 + kFrame},
      {"tap 0.2 s into the hold", -1, 0.2, 0.6, 0.6 + 2 * kFrame},
      {"tap 1.0 s into the hold", -1, 1.0, 1.0, 1.0 + 2 * kFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(open_to_intro(500));
    if (c.tap_during_drop_in >= 0) {
      tree.advance(c.tap_during_drop_in);
      ASSERT_FALSE(intro()._endless_intro_skip_allowed);
      tap_overlay();
      // A tap before the hold is dropped, not kept for later, so this case still has to last the
      // full 3.4 s.
      EXPECT_FALSE(intro()._endless_intro_skip_requested);
    }
    run_to_hold();
    const double hold_start = tree.time();
    if (c.tap_into_hold >= 0) {
      // The 1e-9 absorbs the rounding of summed frames: twelve steps of 1/60 s may come out just
      // under 0.2 and would otherwise cost a thirteenth.
      run_until([&] { return tree.time() - hold_start >= c.tap_into_hold - 1e-9; });
      tap_overlay();
      EXPECT_TRUE(intro()._endless_intro_skip_requested);
    }
    run_to_hold_end();
    const double hold = tree.time() - hold_start;
    EXPECT_GE(hold, c.hold_min - 1e-9);
    EXPECT_LE(hold, c.hold_max + 1e-9);
    run_to_end();
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(EndlessIntroTest, ATapOnTheCardItselfIsASkipToo) {
  ASSERT_NO_FATAL_FAILURE(open_to_intro(500));
  run_to_hold();
  engine::InputEvent right = engine::InputEvent::pointer_button({360, 500}, true, 2);
  // The events go straight to the handler, so only its own choice of button is tested, not which
  // control lies under the finger. Button 2 asks for nothing; the default button does.
  intro()._on_endless_intro_gui_input(right);
  EXPECT_FALSE(intro()._endless_intro_skip_requested);
  engine::InputEvent press = engine::InputEvent::pointer_button({360, 500}, true);
  intro()._on_endless_intro_gui_input(press);
  EXPECT_TRUE(intro()._endless_intro_skip_requested);
}

TEST_F(EndlessIntroTest, ItemsDropInOneAfterAnotherAndTheCardLeavesWithPlayHeldThroughout) {
  ASSERT_NO_FATAL_FAILURE(open_to_intro(800));
  Control* box = intro().record_box();
  engine::CanvasItem* story = intro().story_label();
  engine::CanvasItem* dragon = intro().dragon();
  ASSERT_TRUE(box && story && dragon);
  // Read before the hold, because the box is lifted off its resting place by the time the hold
  // starts.
  const Vec2 box_rest = box->position();
  // The card starts clear and the dim takes every tap; the HUD below takes none.
  EXPECT_TRUE(panel()->is_visible());
  EXPECT_TRUE(overlay()->is_visible());
  EXPECT_EQ(overlay()->mouse_filter(), engine::MouseFilter::Stop);
  auto* menu_button = probe().button("Panel/MenuButton");
  ASSERT_NE(menu_button, nullptr);
  EXPECT_EQ(menu_button->mouse_filter(), engine::MouseFilter::Ignore);

  const double drop_in = run_to_hold();
  // The clock starts when the intro is already running, hence a tolerance of two frames around the
  // 0.5 s drop-in.
  EXPECT_NEAR(drop_in, 0.5 + kFrame, 2 * kFrame);
  const double hold_start = tree.time();
  // Y grows downwards, so the box waits above its place by the drop distance.
  EXPECT_DOUBLE_EQ(box->position().y, box_rest.y - EndlessIntro::ENDLESS_INTRO_DROP_PX);
  // Goes to a time counted from the start of the hold, not from the last call, so the times must
  // rise.
  auto at = [&](double t) { run_until([&] { return tree.time() - hold_start >= t - 1e-9; }); };
  at(0.15);
  EXPECT_DOUBLE_EQ(box->modulate().a, 0.0);
  EXPECT_DOUBLE_EQ(story->modulate().a, 0.0);
  // The box began at 0.2 s and is at rest by 0.55, so its drop takes at most 0.35 s; the dragon,
  // due at 0.6, is still clear. With the same 0.35 s the story is done by 0.75 and the dragon by
  // 0.95.
  at(0.55);
  EXPECT_NEAR(box->modulate().a, 1.0, 1e-6);
  EXPECT_NEAR(box->position().y, box_rest.y, 1e-6);
  EXPECT_DOUBLE_EQ(dragon->modulate().a, 0.0);
  at(0.75);
  EXPECT_NEAR(story->modulate().a, 1.0, 1e-6);
  at(0.95);
  EXPECT_NEAR(dragon->modulate().a, 1.0, 1e-6);

  run_to_hold_end();
  // The end of the hold is not the end of the intro: the event waits for the drop-out.
  EXPECT_EQ(finished, 0);
  // The drop-out goes below the screen with the dim fading.
  const double drop_out = run_to_end();
  EXPECT_NEAR(drop_out, 0.4, 2 * kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(board()->run().game_running);

  // At rest, opaque, hidden; the HUD takes input again.
  EXPECT_FALSE(panel()->is_visible());
  EXPECT_FALSE(overlay()->is_visible());
  // The cast gives the list one element type; a Control* beside two CanvasItem* would not compile.
  for (engine::CanvasItem* item : {static_cast<engine::CanvasItem*>(box), story, dragon}) {
    EXPECT_DOUBLE_EQ(item->modulate().a, 1.0);
  }
  EXPECT_EQ(box->position(), box_rest);
  EXPECT_EQ(menu_button->mouse_filter(), engine::MouseFilter::Stop);
  EXPECT_EQ(panel()->mouse_filter(), engine::MouseFilter::Stop);
  // A real tap shows that the button works again, beyond its filter having been restored.
  tap(menu_button);
  EXPECT_TRUE(board()->menu().is_visible());
}

TEST_F(EndlessIntroTest, TheScreenStartsOnlyAfterTheIntroAndARestartHasNone) {
  ASSERT_NO_FATAL_FAILURE(open_to_intro(0));
  auto* game = dynamic_cast<Game*>(tree.current_scene());
  EXPECT_FALSE(game->is_started());
  run_to_end();
  // run_to_end stops on the very frame the intro ends; one more gives the screen its turn to
  // start.
  tree.step(kFrame);
  EXPECT_TRUE(game->is_started());
  board()->_on_restart_button_pressed();
  tree.advance(0.5);
  EXPECT_FALSE(panel()->is_visible());
  EXPECT_TRUE(board()->run().game_running);
  EXPECT_EQ(finished, 1);
}

// The screen goes while the card is up: the intro stops where it is, with no end heard.
TEST_F(EndlessIntroTest, LeavingTheScreenMidIntroStopsItQuietly) {
  // One moment in each phase: 0.2 s lies in the 0.5 s drop-in, 1.5 s in the hold, and 4.1 s in the
  // drop-out, which runs from about 3.9 to 4.3 s.
  const double leave_at[] = {0.2, 1.5, 0.5 + 3.4 + 0.2};
  for (double t : leave_at) {
    SCOPED_TRACE(t);
    ASSERT_NO_FATAL_FAILURE(open_to_intro(300));
    int heard = 0;
    board()->events.intro_finished.connect(board(), [&heard] { ++heard; });
    tree.advance(t);
    tree.current_scene()->queue_free();
    // The deletion is deferred, so time must pass for it to happen; a whole second also outlasts
    // the rest of a drop-out that wrongly went on.
    tree.advance(1.0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(board(), nullptr);
  }
}

class EndlessIntroPicture : public EndlessIntroTest {
 protected:
  void TearDown() override { window_.close(); }
  test::PictureWindow window_{tree};
};

TEST_F(EndlessIntroPicture, TheCardWithAndWithoutARecordAt1080x1920) {
  ASSERT_NO_FATAL_FAILURE(window_.open("endless intro", 1080, 1920));
  for (int best : {4820, 0}) {
    SCOPED_TRACE(best);
    ASSERT_NO_FATAL_FAILURE(open_to_intro(best));
    run_to_hold();
    // The last item rests by 0.95 s and the hold ends at 3.4 s, so at 1.2 s the card is complete
    // and still.
    tree.advance(1.2);
    ASSERT_TRUE(intro()._endless_intro_skip_allowed);
    test::save_picture(window_.frame(), "board", best > 0 ? "endless_intro_record_1080x1920.png"
                                                          : "endless_intro_first_1080x1920.png");
    // The card lies inside the screen.
    const engine::Rect2 card(panel()->screen_transform().origin(), panel()->size());
    // The bounds are in design units of 720 by 1280, which the 1080 by 1920 window shows at 1.5
    // times the size.
    EXPECT_GE(card.position.x, 0.0);
    EXPECT_LE(card.end().x, 720.0);
    EXPECT_GE(card.position.y, 0.0);
    EXPECT_LE(card.end().y, 1280.0);
  }
}

}  // namespace
}  // namespace wobbin::testing_board
