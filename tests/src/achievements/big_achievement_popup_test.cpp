// The unlock popups on the game screen, on the manual clock: the big popup's timeline, its
// taps, its hold on the board and its halo, the small card that lets play go on, and the
// win panel that waits for a season cup's popup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "../levels/level_panels_fixture.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/material.h"
#include "engine/render/model_library.h"
#include "engine/ui/view_3d.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_cup_stage.h"
#include "src/achievements/achievement_popup.h"
#include "src/achievements/achievement_popup_texts.h"
#include "src/achievements/big_achievement_popup.h"
#include "src/art/cup_art.h"
#include "src/levels/level_end_panels.h"

namespace wobbin::testing_levels {
namespace {

using engine::Vec2;

// Every burst asked for, as "<preset> <count> <duration>".
class BurstLog : public Particles {
 public:
  // The position is dropped on purpose: the tests check which bursts come, in which order and how
  // large, not where.
  void stars(Vec2, int count, double duration) override { note("stars", count, duration); }
  void confetti(Vec2, int count, double duration) override { note("confetti", count, duration); }
  void award_burst(Vec2, int count, double duration) override { note("award", count, duration); }
  void glints(Vec2, int count, double duration) override { note("glints", count, duration); }
  // This call takes the duration first, unlike the others. note() is given the count first, so the
  // lines all read alike.
  void confetti_rain(double duration, int count) override { note("rain", count, duration); }
  void note(const char* name, int count, double duration) {
    char line[64];
    // The duration is rounded to one decimal, so 22 stars for 1.3 seconds become "stars 22 1.3".
    std::snprintf(line, sizeof line, "%s %d %.1f", name, count, duration);
    bursts.push_back(line);
  }
  std::vector<std::string> bursts;
};

const std::set<std::string> POPUP_SOUNDS = {"achievement", "achievement_big", "legend_fanfare", "encouragement_bg",
                                            "menu_close",  "slam",            "duck"};

// Puts recorders in place of the sounds and the particles and measures times from popup_start,
// which a test sets when it causes the unlock. run_until() steps up to a time on that scale and
// shortens its last step to land on it, so the tests can look just before and just after a change.
class UnlockPopupTest : public LevelPanelsTest {
 protected:
  void SetUp() override {
    LevelPanelsTest::SetUp();
    // The tree owns both replacements; the fixture only borrows them. They go in before a test
    // opens its screen.
    popup_sounds = test::replace_singleton(tree, SOUNDAUTOLOAD_NAME, test::recording<test::RecordingSounds>(POPUP_SOUNDS));
    bursts = test::replace_singleton(tree, PARTICLES_NAME, std::make_unique<BurstLog>());
    ach = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
    // Counts finished sequences, not popups: two popups queued one behind the other raise it by
    // one.
    ach->popup_sequence_finished.connect([this] { ++sequences; });
  }

  template <class T>
  T* on_layer() const {
    // A popup already queued for deletion counts as gone even while it is still a child. One that
    // is fading out is still found, which lets the tests tell the start of the exit from its end.
    for (const auto& child : ach->popup_layer()->children()) {
      if (auto* p = dynamic_cast<T*>(child.get()); p && !p->is_queued_for_deletion()) return p;
    }
    return nullptr;
  }
  BigAchievementPopup* big() const { return on_layer<BigAchievementPopup>(); }
  // Opens the endless game and unlocks the thrifty cup's first tier: one big popup.
  BigAchievementPopup* unlock_economical() {
    if (!open_game()) return nullptr;
    // Sounds from opening the game are dropped, so a test can compare the whole list with what the
    // popup played.
    popup_sounds->clear();
    popup_start = tree.time();
    ach->report_economical(3000, false);
    return big();
  }
  // Runs frames until `seconds` after the popup appeared.
  void run_until(double seconds, double dt = 1.0 / 60) {
    while (tree.time() - popup_start < seconds - 1e-9) tree.step(std::min(dt, seconds - (tree.time() - popup_start)));
  }
  std::string label(engine::Node* popup, const char* name) const {
    auto* l = popup->find_child_as<engine::Label>(name);
    // A missing label gives a text that no expectation matches, so the test fails with a readable
    // message and does not follow a null pointer.
    return l ? std::string(l->text()) : "<none>";
  }
  // A point near the top left corner, well away from the card, which the tests tap at (360, 640).
  void tap_backdrop() { pointer.tap({30, 30}); }

  test::RecordingSounds* popup_sounds = nullptr;
  BurstLog* bursts = nullptr;
  AchievementManager* ach = nullptr;
  double popup_start = 0.0;
  int sequences = 0;
};

TEST_F(UnlockPopupTest, TheBigPopupRunsItsWholeTimelineAndHoldsTheBoardFromItsSecondFrame) {
  BigAchievementPopup* popup = unlock_economical();
  ASSERT_NE(popup, nullptr);
  TileMap* b = board();
  // Checked before any frame has run. The popup already exists and the manager is busy, but the
  // board is not held until the popup's next frame.
  EXPECT_FALSE(b->_achievement_popup_up()) << "the lock comes a frame later";
  EXPECT_EQ(label(popup, "TitleLabel"), "اقتصاددان");
  EXPECT_EQ(label(popup, "DescLabel"), "آفرین! بدون ابزار به 3000 امتیاز رسیدی");
  EXPECT_TRUE(ach->is_popup_busy());
  tree.step(1.0 / 60);
  EXPECT_TRUE(b->_achievement_popup_up());
  EXPECT_EQ(popup->mode(), BigAchievementPopup::Mode::flat);
  EXPECT_EQ(popup_sounds->lines(), (std::vector<std::string>{"achievement_big", "encouragement_bg"}));

  // By 1.3 s the entrance, the pause and the pop (0.5 + 0.12 + 0.5 = 1.12 s) are over, so the
  // whole list of bursts is compared, in order, and the halo exists.
  run_until(1.3);
  EXPECT_EQ(bursts->bursts,
            (std::vector<std::string>{"award 50 2.2", "confetti 55 2.6", "stars 22 1.3", "glints 12 1.4"}));
  ASSERT_NE(popup->halo(), nullptr);
  // The exit starts at 0.5 + 0.12 + 0.5 + 5.5 = 6.62 s, so 6.5 is still inside the hold and 6.75
  // is inside the exit.
  run_until(6.5);
  EXPECT_TRUE(b->_achievement_popup_up());
  EXPECT_FALSE(popup->dismissing());
  // Entrance 0.5, pause 0.12, pop 0.5, hold 5.5, then the exit: the board is free in its fade.
  run_until(6.75);
  EXPECT_TRUE(popup->dismissing());
  EXPECT_FALSE(b->_achievement_popup_up());
  // The board is given back when the exit starts, while the popup is still on the layer and
  // fading.
  EXPECT_EQ(big(), popup);
  run_until(7.3);
  EXPECT_EQ(big(), nullptr);
  EXPECT_EQ(sequences, 1);
  EXPECT_FALSE(ach->is_popup_busy());
  // Closing by itself adds no sound; "menu_close" belongs to a tap.
  EXPECT_EQ(popup_sounds->lines(), (std::vector<std::string>{"achievement_big", "encouragement_bg"}));
}

TEST_F(UnlockPopupTest, ATapClosesItOnlyFromTwoSecondsOnAndOnlyOnce) {
  BigAchievementPopup* popup = unlock_economical();
  ASSERT_NE(popup, nullptr);
  tree.step(1.0 / 60);
  popup_sounds->clear();
  // The popup ignores taps for its first two seconds. 1.9 and 2.1 lie on either side of that
  // limit.
  run_until(1.9);
  tap_backdrop();
  EXPECT_FALSE(popup->dismissing());
  EXPECT_TRUE(popup_sounds->lines().empty());
  // A tap on the card does nothing, and reaches nothing below it.
  run_until(2.1);
  pointer.tap(Vec2(360, 640));
  EXPECT_FALSE(popup->dismissing());
  tap_backdrop();
  EXPECT_TRUE(popup->dismissing());
  EXPECT_FALSE(board()->_achievement_popup_up());
  // This tap falls in the fade that the previous one started. The single "menu_close" below shows
  // that it was not taken as a second close.
  tap_backdrop();
  EXPECT_EQ(popup_sounds->lines(), std::vector<std::string>{"menu_close"});
  run_until(2.8);
  EXPECT_EQ(big(), nullptr);
  // The display time runs out after the popup went: nothing more happens.
  run_until(8.0);
  EXPECT_EQ(sequences, 1);
}

TEST_F(UnlockPopupTest, DuringATimedLevelTheCountdownStandsAndNoPieceLiftsWhileItShows) {
  HUDLevel* hud = open_level(4, true);
  ASSERT_NE(hud, nullptr);
  TileMap* b = board();
  // Without a running countdown the checks below would pass for the wrong reason.
  ASSERT_TRUE(b->run().countdown_active);
  popup_start = tree.time();
  ach->report_economical(3000, false);
  ASSERT_NE(big(), nullptr);
  tree.step(1.0 / 60);
  // Read after the frame in which the popup took hold of the board. It is compared for equality
  // later, so a single tick in between would fail the test.
  const double left = b->run().time_remaining;
  EXPECT_FALSE(b->run().countdown_active);
  // The same press and wait lifts a piece at the end of the test, once the popup has let go. That
  // shows it is the popup, and not the gesture, that stops the drag here.
  pointer.press(slot_centre(0));
  tree.advance(0.3);
  EXPECT_FALSE(b->drag().dragging);
  pointer.release(slot_centre(0));
  run_until(6.0);
  EXPECT_DOUBLE_EQ(b->run().time_remaining, left);
  // The exit has begun at 6.62, so the board is released and the countdown runs again.
  run_until(7.0);
  EXPECT_TRUE(b->run().countdown_active);
  tree.advance(1.0);
  EXPECT_LT(b->run().time_remaining, left);
  pointer.press(slot_centre(0));
  tree.advance(0.3);
  EXPECT_TRUE(b->drag().dragging);
  pointer.release(slot_centre(0));
}

// Takes the legend models away for one test and puts them back after it.
struct WithoutCupModels {
  // The library is shared by the whole process, so emptying it reaches beyond this test. The
  // destructor registers the cups again even when a failed ASSERT leaves the test early.
  WithoutCupModels() { engine::ModelLibrary::shared().clear(); }
  ~WithoutCupModels() { register_cup_art(); }
};

TEST_F(UnlockPopupTest, ALegendCupWithoutItsModelShowsIn2DWithHaloAndBreathing) {
  WithoutCupModels no_models;
  ASSERT_NE(open_game(), nullptr);
  popup_sounds->clear();
  ach->report_level_score(17000);
  BigAchievementPopup* popup = big();
  ASSERT_NE(popup, nullptr);
  popup_start = tree.time();
  tree.step(1.0 / 60);
  EXPECT_EQ(popup->mode(), BigAchievementPopup::Mode::flat);
  EXPECT_NE(popup->find_child_as<engine::Control>("CloseButton"), nullptr);
  // The flat form shows its close button; the 3D form hides it.
  EXPECT_TRUE(popup->find_child_as<engine::Control>("CloseButton")->is_visible());
  run_until(3.0);
  engine::TextureRect* halo = popup->halo();
  ASSERT_NE(halo, nullptr);
  auto* icon = popup->find_child_as<engine::Control>("Icon");
  EXPECT_NEAR(halo->size().x, icon->size().x * 2.4, 1e-6);
  ASSERT_NE(halo->material(), nullptr);
  EXPECT_EQ(halo->material()->blend_mode(), engine::BlendMode::Add);
  // The halo's centre is the icon's, on screen.
  const Vec2 icon_centre = icon->screen_transform().xform(icon->size() * 0.5);
  const Vec2 halo_centre = halo->screen_transform().xform(halo->size() * 0.5);
  EXPECT_NEAR((icon_centre - halo_centre).length(), 0.0, 0.5);
  // The times lie 0.85 s apart, a quarter of the 3.4 s period, so the samples fall on different
  // parts of the wave. k runs from 0 to 1, which takes the icon from 0.94 to 1.0 and the halo from
  // 0.2 to 0.85. At an elapsed time of 3.4, k is 0.5, giving 0.97 and 0.525.
  for (double at : {3.0, 3.85, 4.7}) {
    run_until(at);
    // Uses the popup's own clock and not the test's, since the two need not agree to within the
    // 1e-9 allowed below.
    const double k = 0.5 + 0.5 * std::sin(2 * M_PI * popup->elapsed() / 3.4);
    EXPECT_NEAR(icon->opacity(), 0.94 + 0.06 * k, 1e-9) << at;
    EXPECT_NEAR(halo->opacity(), 0.2 + 0.65 * k, 1e-9) << at;
  }
  EXPECT_TRUE(tree.wants_full_rate()) << "the breathing keeps the frames coming";
}

TEST_F(UnlockPopupTest, ALegendCupWithItsModelTurnsIn3DForSevenAndAHalfSeconds) {
  // Registered here so that the test does not depend on what ran before it.
  register_cup_art();
  const engine::Color violet{0.411, 0.275, 0.99, 1.0};
  ASSERT_NE(open_game(), nullptr);
  popup_sounds->clear();
  popup_start = tree.time();
  ach->report_level_score(17000);
  BigAchievementPopup* popup = big();
  ASSERT_NE(popup, nullptr);
  // The choice between flat and 3D is made in the popup's first frame, not when it is created.
  // Code that reads the mode earlier must expect undecided.
  EXPECT_EQ(popup->mode(), BigAchievementPopup::Mode::undecided);
  tree.step(1.0 / 60);
  ASSERT_EQ(popup->mode(), BigAchievementPopup::Mode::cup_3d);
  EXPECT_TRUE(board()->_achievement_popup_up());
  EXPECT_EQ(popup_sounds->lines(), (std::vector<std::string>{"legend_fanfare", "encouragement_bg"}));
  EXPECT_FALSE(popup->find_child_as<engine::Control>("CloseButton")->is_visible());
  EXPECT_FALSE(popup->find_child_as<engine::Control>("Icon")->is_visible());
  // In the 3D form both texts change to violet with an outline and lose their shadow.
  for (const char* name : {"TitleLabel", "DescLabel"}) {
    auto* l = popup->find_child_as<engine::Label>(name);
    ASSERT_NE(l, nullptr) << name;
    const engine::Color c = l->style().color;
    EXPECT_NEAR(c.r, violet.r, 1e-6) << name;
    EXPECT_NEAR(c.g, violet.g, 1e-6) << name;
    EXPECT_NEAR(c.b, violet.b, 1e-6) << name;
    EXPECT_GT(l->style().outline.width, 0.0) << name;
    EXPECT_FALSE(l->style().shadow.has_value()) << name;
  }
  auto* stage = popup->find_child_as<AchievementCupStage>("CupStage");
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(stage->vignette(), nullptr);
  ASSERT_NE(stage->view(), nullptr);

  run_until(2.0);
  // The stage has taken its measurements by now, well after the entrance.
  EXPECT_TRUE(stage->measured());
  EXPECT_EQ(popup->halo(), nullptr) << "the 3D cup has no 2D halo";
  EXPECT_TRUE(tree.wants_full_rate());
  // Entrance 0.5, hold 6.5, exit 0.5: it still stands at 6.95 and is gone by 7.5.
  run_until(6.95);
  EXPECT_FALSE(popup->dismissing());
  EXPECT_TRUE(board()->_achievement_popup_up());
  EXPECT_NEAR(stage->vignette()->opacity(), 1.0, 1e-9);
  // The exit runs from 7.0 to 7.5, so 7.25 is about its middle: the vignette must be partly faded,
  // and the board is already free.
  run_until(7.25);
  ASSERT_TRUE(popup->dismissing());
  EXPECT_FALSE(board()->_achievement_popup_up());
  const double fading = stage->vignette()->opacity();
  EXPECT_GT(fading, 0.0);
  EXPECT_LT(fading, 1.0);
  run_until(7.55);
  EXPECT_EQ(big(), nullptr);
  EXPECT_EQ(sequences, 1);
  EXPECT_FALSE(ach->is_popup_busy());
  EXPECT_EQ(popup_sounds->lines(), (std::vector<std::string>{"legend_fanfare", "encouragement_bg"}));
}

TEST_F(UnlockPopupTest, AThreeDPopupFreedMidWayLeavesNothingBehind) {
  register_cup_art();
  ASSERT_NE(open_game(), nullptr);
  popup_start = tree.time();
  ach->report_level_score(17000);
  BigAchievementPopup* popup = big();
  ASSERT_NE(popup, nullptr);
  run_until(1.5);
  ASSERT_EQ(popup->mode(), BigAchievementPopup::Mode::cup_3d);
  // Frees the popup from outside, without dismiss(), so the board's release has to come from the
  // popup leaving the tree.
  popup->queue_free();
  tree.step(1.0 / 60);
  EXPECT_FALSE(board()->_achievement_popup_up());
  // Runs past 7.5, where the timeline would have ended, so a step still waiting for the freed
  // popup would have come due.
  run_until(9.0);
  EXPECT_EQ(big(), nullptr);
  EXPECT_FALSE(ach->is_popup_busy());
}

TEST_F(UnlockPopupTest, APopupFreedWhileHoldingTheBoardReleasesItAndTheNextShows) {
  BigAchievementPopup* popup = unlock_economical();
  ASSERT_NE(popup, nullptr);
  // The second tier is reached while the first popup is still up, so its popup waits in the queue.
  ach->report_economical(5000, false);
  tree.step(1.0 / 60);
  ASSERT_TRUE(board()->_achievement_popup_up());
  popup->queue_free();
  tree.step(1.0 / 60);
  EXPECT_FALSE(board()->_achievement_popup_up()) << "released as it left";
  // The next popup is looked for one frame after the freed one left. Between the two the board is
  // free.
  tree.step(1.0 / 60);
  BigAchievementPopup* next = big();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(label(next, "DescLabel"), "آفرین! بدون ابزار به 5000 امتیاز رسیدی");
  // The second holds the board from its own second frame; the first's hold is gone.
  tree.step(1.0 / 60);
  EXPECT_TRUE(board()->_achievement_popup_up());
  next->dismiss();
  // No frame runs between dismiss() and this check: the release happens inside the call.
  EXPECT_FALSE(board()->_achievement_popup_up());
  tree.advance(1.0);
  // Two popups were shown, but the sequence finishes once, when the queue is empty.
  EXPECT_EQ(sequences, 1);
}

TEST_F(UnlockPopupTest, AScreenChangeKeepsThePopupOnTopAndItEndsWithoutTheBoard) {
  BigAchievementPopup* popup = unlock_economical();
  ASSERT_NE(popup, nullptr);
  tree.step(1.0 / 60);
  ASSERT_TRUE(board()->_achievement_popup_up());
  // The popup sits on the manager's own layer and not in the scene, so it outlives the board it
  // was holding.
  tree.change_scene_to_node(std::make_unique<engine::Node>("MainMenu"));
  tree.advance(0.5);
  EXPECT_EQ(board(), nullptr);
  EXPECT_EQ(big(), popup);
  // Its exit must cope with the missing board and still finish the sequence.
  run_until(7.5);
  EXPECT_EQ(big(), nullptr);
  EXPECT_EQ(sequences, 1);
}

TEST_F(UnlockPopupTest, ANearHintLetsPlayGoOnAndLastsThreePointSevenSeconds) {
  HUDLevel* hud = open_level(4, true);
  ASSERT_NE(hud, nullptr);
  TileMap* b = board();
  popup_sounds->clear();
  // The tier needs 10 combos, and the eighth brings the hint, "8/10". Nothing is unlocked, so the
  // small card shows and not the big popup.
  for (int i = 0; i < 8; ++i) ach->report_combo();
  auto* card = on_layer<AchievementPopup>();
  ASSERT_NE(card, nullptr);
  popup_start = tree.time();
  EXPECT_EQ(label(card, "TitleLabel"), "کمبو زن");
  EXPECT_EQ(label(card, "DescLabel"), "کم مونده! 8/10 🔥");
  EXPECT_EQ(popup_sounds->lines(), std::vector<std::string>{"achievement"});
  pointer.press(slot_centre(0));
  tree.advance(0.3);
  // The card never holds the board: a piece lifts and the countdown runs while it is up.
  EXPECT_TRUE(b->drag().dragging);
  EXPECT_FALSE(b->_achievement_popup_up());
  EXPECT_TRUE(b->run().countdown_active);
  pointer.release(slot_centre(0));
  // 3.6 and 3.9 lie on either side of the card's end at 3.7 s.
  run_until(3.6);
  EXPECT_EQ(on_layer<AchievementPopup>(), card);
  run_until(3.9);
  EXPECT_EQ(on_layer<AchievementPopup>(), nullptr);
  EXPECT_EQ(sequences, 1);
}

TEST_F(UnlockPopupTest, AWinThatUnlocksTheSeasonCupOpensItsPanelOnlyAfterThePopupClosed) {
  // The first 49 levels are reported straight to the manager. The check after the loop makes sure
  // no popup is left from them, so the next one must be the season cup's.
  for (int level = 1; level <= 49; ++level) ach->report_level_completed(level, 3, 100);
  ASSERT_FALSE(ach->is_popup_busy());
  HUDLevel* hud = open_level(50);
  ASSERT_NE(hud, nullptr);
  popup_start = tree.time();
  hud->show_win(500, 50, 3);
  ASSERT_NE(big(), nullptr);
  EXPECT_EQ(label(big(), "TitleLabel"), "جام فصل");
  // At 7.0 the popup is in its exit, which began at 6.62. The panel waits for the popup to be
  // gone, not merely for the exit to start.
  run_until(7.0);
  EXPECT_FALSE(visible("WinPanel"));
  run_until(7.4);
  EXPECT_EQ(big(), nullptr);
  EXPECT_TRUE(visible("WinPanel"));
}

TEST(PopupTexts, TheRequirementFillsEveryPlaceholderOnlyAboveZero) {
  const struct {
    const char* text;
    int64_t requirement;
    const char* shown;
  } cases[] = {
      {"آفرین! بدون ابزار به %d امتیاز رسیدی", 10000, "آفرین! بدون ابزار به 10000 امتیاز رسیدی"},
      {"%d و %d", 7, "7 و 7"},
      {"بدون عدد", 20, "بدون عدد"},
      {"به %d", 0, "به %d"},
  };
  // A requirement of zero leaves the placeholder in the text as it stands.
  for (const auto& c : cases) EXPECT_EQ(popup_texts::with_requirement(c.text, c.requirement), c.shown) << c.text;
  AchievementDef def;
  def.title = "کمبو";
  AchievementTier tier;
  // The tier's own title wins when it has one; otherwise the achievement's title is used.
  EXPECT_EQ(popup_texts::title_of(def, tier), "کمبو");
  tier.title = "کمبو زن";
  EXPECT_EQ(popup_texts::title_of(def, tier), "کمبو زن");
}

}  // namespace
}  // namespace wobbin::testing_levels

namespace wobbin {
namespace {

TEST(AchievementPopupCard, ThePlainFormShowsTheDescriptionAsItIs) {
  engine::SceneTree tree;
  auto* card = tree.root()->add_child(AchievementPopup::build());
  AchievementDef def;
  def.id = "economical";
  def.title = "اقتصاددان";
  def.description = "آفرین! بدون ابزار به %d امتیاز رسیدی";
  AchievementTier tier;
  tier.requirement = 3000;
  card->setup(def, tier);
  EXPECT_EQ(card->find_child_as<engine::Label>("DescLabel")->text(), def.description);
  EXPECT_EQ(card->find_child_as<engine::Label>("TitleLabel")->text(), "اقتصاددان");
  // The same card is set up again. The near form replaces the description with the value reached
  // over the tier's requirement, 2500/3000.
  card->setup(def, tier, true, 2500);
  EXPECT_EQ(card->find_child_as<engine::Label>("DescLabel")->text(), "کم مونده! 2500/3000 🔥");
}

}  // namespace
}  // namespace wobbin
