// The unlock popup queue with stand-in popups that close when the test says: one popup at
// a time, first queued first shown, the busy flag, one end-of-run notice per run, and a
// popup that goes without closing does not hold back the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_templates.h"
#include "engine/render/canvas_layer.h"
#include "src/achievements/achievement_popup_view.h"
#include "achievements_fixture.h"

namespace wobbin::testing_achievements {
namespace {

// Records what it was asked to show; closes on close().
class StubPopup : public AchievementPopupView {
 public:
  // The list belongs to the test fixture. The popup only borrows the pointer, so what was shown
  // can still be read after the popup is freed.
  explicit StubPopup(std::vector<std::string>* shown) : AchievementPopupView("StubPopup"), shown_(shown) {}
  // Writes one entry as "near rotate:0" or "unlock rotate:0". Tier levels count from 1 and the
  // tests name tiers by index from 0, hence the minus one.
  void show_entry(const AchievementPopupEntry& e) override {
    shown_->push_back(std::string(e.kind == AchievementPopupEntry::Kind::near ? "near " : "unlock ") + e.def->id +
                      ":" + std::to_string(e.tier->level - 1));
  }
  // Emits the signal first and only then asks to be freed, so the queue hears of the close while
  // the popup is still a child of the layer. The node itself goes when the frame ends.
  void close() {
    finished.emit();
    queue_free();
  }

 private:
  std::vector<std::string>* shown_;
};

class PopupQueueTest : public AchievementsTest {
 protected:
  // The manager has to exist before it can take templates, so start() comes first. Small and big
  // popups are both made by the same stub, so these tests tell them apart by the entry's kind and
  // not by the template.
  void SetUp() override {
    start();
    auto make = [this] { return std::make_unique<StubPopup>(&shown); };
    ach->set_popup_scenes(std::make_shared<engine::PackedScene>("stub/small", make),
                          std::make_shared<engine::PackedScene>("stub/big", make));
    ach->popup_sequence_finished.connect([this] { ++sequences; });
  }

  // The popup on the layer now; none when the layer is empty.
  StubPopup* showing() const {
    for (const auto& child : ach->popup_layer()->children()) {
      // A closed popup stays a child until the frame ends, and the next one may already stand
      // beside it. Skipping those queued for deletion gives the popup that is really up.
      auto* popup = dynamic_cast<StubPopup*>(child.get());
      if (popup && !popup->is_queued_for_deletion()) return popup;
    }
    return nullptr;
  }
  // Counts children that are not on their way out, so a closed popup and its successor within one
  // frame count as one.
  int on_layer() const {
    int n = 0;
    for (const auto& child : ach->popup_layer()->children()) n += !child->is_queued_for_deletion();
    return n;
  }
  // Closes the popup showing and lets the frame end.
  void close_showing() {
    // Guards the call on the next line. The assertion leaves only this helper, so the test goes on
    // after the failure is recorded.
    ASSERT_NE(showing(), nullptr);
    showing()->close();
    tree.step(1.0 / 60);
  }
  // Closing one popup may bring up the next, so this goes on until the run is over and the layer
  // is empty.
  void close_all() {
    while (showing()) close_showing();
  }

  std::vector<std::string> shown;
  int sequences = 0;
};

TEST_F(PopupQueueTest, TheLayerSitsAboveTheScreensAndBelowTheParticles) {
  ASSERT_NE(ach->popup_layer(), nullptr);
  EXPECT_EQ(ach->popup_layer()->name(), "AchievementPopupLayer");
  EXPECT_EQ(ach->popup_layer()->layer(), 100);
  EXPECT_EQ(ach->popup_layer()->parent(), ach);
}

TEST_F(PopupQueueTest, PopupsShowOneAtATimeInTheOrderQueuedAndTheFlagSpansTheRun) {
  EXPECT_FALSE(ach->is_popup_busy());
  // Tier 1 asks 10 uses and the hint starts at 80 %, so 8 reports queue the hint and 2 more the
  // unlock.
  bump_tool("rotate", 8);  // near rotate, shown at once, inside the report
  EXPECT_TRUE(ach->is_popup_busy());
  EXPECT_EQ(shown, std::vector<std::string>{"near rotate:0"});
  bump_tool("bomb", 8);
  bump_tool("rotate", 2);
  // A whole second passes without a close. The queue must not move on by time: still one popup on
  // the layer and one entry shown.
  tree.step(1.0);
  EXPECT_EQ(on_layer(), 1);
  EXPECT_EQ(shown.size(), 1u);

  close_showing();
  EXPECT_EQ(shown.back(), "near bomb:0");
  close_showing();
  EXPECT_EQ(shown.back(), "unlock rotate:0");
  EXPECT_TRUE(ach->is_popup_busy()) << "the last popup of the run still shows";
  EXPECT_EQ(sequences, 0);
  close_showing();
  EXPECT_FALSE(ach->is_popup_busy());
  EXPECT_EQ(sequences, 1);
  EXPECT_EQ(on_layer(), 0);
  // The record of what was queued keeps the popups already shown.
  EXPECT_EQ(popups(), (std::vector<std::string>{"near rotate:0=8", "near bomb:0=8", "unlock rotate:0"}));
}

// The first 19 reports earn tier 1 only. Tiers 2 and 3 both ask 20, so the twentieth report queues
// two popups in one run. The three rewards add 165 to the 1000 coins, which gives 1165.
TEST_F(PopupQueueTest, TwoTiersInOneReportGiveTwoBigPopupsInTierOrderAndOneNotice) {
  paying = true;
  coins = 1000;  // with 25 + 50 + 90 paid, the coin cup's 2000 stays out of reach
  for (int i = 0; i < 19; ++i) ach->report_special("multi_row");
  close_all();
  ASSERT_TRUE(ach->is_tier_unlocked("multi_row", 0));
  ASSERT_FALSE(ach->is_tier_unlocked("multi_row", 1));
  // The first 19 reports had runs of their own, so the notices and the list start afresh before
  // the report under test.
  sequences = 0;
  shown.clear();

  ach->report_special("multi_row");
  EXPECT_EQ(shown, std::vector<std::string>{"unlock multi_row:1"});
  close_showing();
  EXPECT_EQ(shown, (std::vector<std::string>{"unlock multi_row:1", "unlock multi_row:2"}));
  EXPECT_EQ(sequences, 0);
  close_showing();
  EXPECT_EQ(sequences, 1);
  EXPECT_FALSE(ach->is_popup_busy());
  EXPECT_FALSE(ach->is_tier_unlocked("coin_milestone", 0));
  EXPECT_EQ(coins, 1165);
}

TEST_F(PopupQueueTest, ANearHintQueuedDuringABigPopupShowsAfterIt) {
  bump_tool("rotate", 8);
  close_showing();
  bump_tool("rotate", 2);
  ASSERT_EQ(shown.back(), "unlock rotate:0");
  bump_tool("bomb", 8);
  // Two seconds with the unlock popup up show that the waiting hint neither replaces it nor joins
  // it.
  tree.advance(2.0);
  EXPECT_EQ(shown.back(), "unlock rotate:0");
  close_showing();
  EXPECT_EQ(shown.back(), "near bomb:0");
}

// The popup layer is a child of the manager and not of the current scene, so replacing the scene
// must leave the very same popup object standing and the second entry still waiting.
TEST_F(PopupQueueTest, AScreenChangeLeavesThePopupOnTopAndTheQueueGoingOn) {
  tree.change_scene_to_node(std::make_unique<engine::Node>("Menu"));
  tree.step(1.0 / 60);
  bump_tool("rotate", 8);
  bump_tool("bomb", 8);
  StubPopup* first = showing();
  ASSERT_NE(first, nullptr);
  tree.change_scene_to_node(std::make_unique<engine::Node>("Game"));
  tree.advance(0.5);
  EXPECT_EQ(showing(), first);
  EXPECT_TRUE(ach->is_popup_busy());
  close_showing();
  EXPECT_EQ(shown.back(), "near bomb:0");
  close_showing();
  EXPECT_EQ(sequences, 1);
}

TEST_F(PopupQueueTest, APopupFreedWithoutClosingDoesNotHoldBackTheNext) {
  test::LogCapture log;
  bump_tool("rotate", 8);
  bump_tool("bomb", 8);
  // Frees the popup without its finished signal, so the queue has to notice the loss by itself.
  // The node goes at the end of the first frame, and the second frame leaves the queue room to
  // bring up the next entry.
  showing()->queue_free();
  tree.step(1.0 / 60);
  tree.step(1.0 / 60);
  ASSERT_EQ(shown.back(), "near bomb:0");
  EXPECT_NE(showing(), nullptr);
  EXPECT_EQ(log.count_containing("[Achievements] the popup of rotate went without closing"), 1);
  close_showing();
  EXPECT_FALSE(ach->is_popup_busy());
  EXPECT_EQ(sequences, 1);
}

// With no template the entry is dropped, yet the run still ends in the ordinary way: the busy flag
// is down and the notice comes once. Whoever waits for that notice is not left waiting.
TEST_F(PopupQueueTest, WithoutATemplateThePopupIsSkippedWithAWarning) {
  test::LogCapture log;
  ach->set_popup_scenes(nullptr, nullptr);
  bump_tool("rotate", 8);
  EXPECT_FALSE(ach->is_popup_busy());
  EXPECT_EQ(sequences, 1);
  EXPECT_EQ(log.count_containing("no popup template scenes/AchievementPopup"), 1);
}

}  // namespace
}  // namespace wobbin::testing_achievements
