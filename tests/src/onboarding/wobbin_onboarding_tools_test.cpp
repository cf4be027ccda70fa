// The tool gates on the real game screen's buttons, the lessons' tool and coin commands,
// and what the bridge does with a verb it does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/board/feedback/board_feedback.h"
#include "src/board/feedback/encourage_display.h"
#include "src/core/global.h"
#include "src/onboarding/tool_lock_badge.h"
#include "bridge_board_fixture.h"

namespace wobbin::testing_board {
namespace {

using Gate = ToolGates::Gate;
using nlohmann::json;

// Checks the tool gates on the real buttons and the commands a lesson gives about tools and coins.
// Gates are set on the scripted add-on; a frame makes the bridge apply them as tint, padlock and
// hidden count, while set_gate() also signals a change at once. Taps go through the real buttons
// and give() sends a command; the results are read from the store, labels, sounds and analytics.
// SetUp opens a game first, so each test of BridgeToolsTest starts with an attached board in b.
class BridgeToolsTest : public BridgeBoardTest {
 protected:
  void SetUp() override {
    BridgeBoardTest::SetUp();
    ASSERT_NE(open_game(), nullptr);
    b = board();
  }
  BoardPresets::ToolNodes nodes(const std::string& tool) const { return b->presets().ob_tool_nodes().at(tool); }
  // Null until a pass over a locked tool has made the badge; after an opening it stays as a hidden
  // child, so callers check visibility too.
  ToolLockBadge* badge(const std::string& tool) const {
    return nodes(tool).button->find_child_as<ToolLockBadge>(WobbinOnboarding::LOCK_BADGE_NAME, false);
  }
  void frame() { tree.step(1.0 / 60); }
  std::string tool_text() const {
    auto* parts = BoardFeedback::parts_of(*b);
    return parts && parts->display->tool_label() ? parts->display->tool_label()->text() : "<none>";
  }

  TileMap* b = nullptr;
};

TEST_F(BridgeToolsTest, EachGateShowsOnItsButtonEveryFrame) {
  b->store().set_rotate_left_uses(2);
  b->store().set_rotate_right_uses(2);
  // The bomb is left out and has to behave as open.
  addon->gates = {{ToolGates::LEFT, Gate::LOCKED}, {ToolGates::RIGHT, Gate::TEACHING}, {ToolGates::UNDO, Gate::LOCKED}};
  frame();
  const engine::Color locked = bridge->config().locked_modulate;
  struct Row {
    const char* tool;
    bool tinted, badged, counted;
  };
  // Tint and padlock belong to a locked tool alone, while the count is hidden for a locked and for
  // a taught one.
  for (const Row& r : {Row{"left", true, true, false}, Row{"right", false, false, false}, Row{"bomb", false, false, true},
                       Row{"undo", true, true, false}}) {
    SCOPED_TRACE(r.tool);
    const auto n = nodes(r.tool);
    ASSERT_NE(n.button, nullptr);
    EXPECT_EQ(n.button->modulate() == locked, r.tinted);
    ToolLockBadge* lock = badge(r.tool);
    EXPECT_EQ(lock && lock->is_visible(), r.badged);
    ASSERT_NE(n.label, nullptr);
    EXPECT_EQ(n.label->is_visible(), r.counted);
    if (!r.badged) continue;
    EXPECT_EQ(lock->size(), engine::Vec2(26, 26));
    EXPECT_EQ(lock->position(), (n.button->size() - lock->size()) * 0.5);
    EXPECT_EQ(lock->texture(), nullptr) << "the padlock is drawn";
  }
  // Opened by something other than a lesson: the count at once, the badge gone, no reveal.
  sounds.clear();
  // Opened by a skip, so no frame is needed and none of the reveal's effects may run: full scale
  // and no coin sound.
  addon->set_gate(ToolGates::LEFT, Gate::OPEN, ToolGates::VIA_SKIP);
  EXPECT_TRUE(nodes("left").label->is_visible());
  EXPECT_FALSE(badge("left")->is_visible());
  EXPECT_NE(nodes("left").button->modulate(), locked);
  EXPECT_EQ(nodes("left").label->scale(), engine::Vec2(1, 1));
  EXPECT_EQ(count("cost_coin"), 0);
}

// A board that opens with its tools locked keeps its own tints to go back to: once taught
// and opened, the buttons look as on any other board.
TEST_F(BridgeBoardTest, ToolsLockedWhenTheBoardOpensGetTheirOwnTintBackWhenOpened) {
  Game* plain = open_game();
  ASSERT_NE(plain, nullptr);
  std::vector<engine::Color> normal;
  // Tints from a board opened with no gates, taken as the reference before any tool is locked.
  for (const char* tool : {"left", "right", "bomb"}) normal.push_back(board()->presets().ob_tool_nodes().at(tool).button->modulate());
  addon->gates = {{ToolGates::LEFT, Gate::LOCKED}, {ToolGates::RIGHT, Gate::LOCKED}, {ToolGates::BOMB, Gate::LOCKED}};
  // A second board, with its tools locked from the start; saving the dimmed colour as the button's
  // own would make it permanent.
  ASSERT_NE(open_game(), nullptr);
  tree.step(1.0 / 60);
  const engine::Color locked = bridge->config().locked_modulate;
  EXPECT_EQ(board()->presets().ob_tool_nodes().at("left").button->modulate(), locked);
  addon->set_gate(ToolGates::LEFT, Gate::TEACHING, ToolGates::VIA_TUTORIAL);
  addon->set_gate(ToolGates::RIGHT, Gate::OPEN, ToolGates::VIA_TUTORIAL);
  addon->set_gate(ToolGates::BOMB, Gate::OPEN, ToolGates::VIA_SKIP);
  tree.step(1.0 / 60);
  int i = 0;
  for (const char* tool : {"left", "right", "bomb"}) {
    // Taught, opened by a lesson and opened by a skip must all end at the untouched tint.
    EXPECT_EQ(board()->presets().ob_tool_nodes().at(tool).button->modulate(), normal[i++]) << tool;
  }
}

TEST_F(BridgeToolsTest, ALessonsOpeningRevealsTheCountWithTheCoinSound) {
  addon->gates = {{ToolGates::BOMB, Gate::TEACHING}};
  frame();
  engine::Label* label = nodes("bomb").label;
  EXPECT_FALSE(label->is_visible());
  // Only an opening counts.
  addon->set_gate(ToolGates::BOMB, Gate::LOCKED);
  EXPECT_EQ(count("cost_coin"), 0);
  EXPECT_EQ(badge("bomb"), nullptr) << "made by the next pass";

  addon->set_gate(ToolGates::BOMB, Gate::OPEN, ToolGates::VIA_TUTORIAL);
  EXPECT_EQ(count("cost_coin"), 1);
  EXPECT_TRUE(bridge->is_revealing("bomb"));
  EXPECT_TRUE(label->is_visible());
  // The count is made visible at scale 0 in the same call, so it grows from nothing and does not
  // flash at full size first.
  EXPECT_EQ(label->scale(), engine::Vec2(0, 0));
  tree.advance(0.2);
  // At 0.2 s the pop is past its full size; by 0.5 s it has settled at exactly 1 and the reveal is
  // over.
  EXPECT_GT(label->scale().x, 1.0);
  tree.advance(0.3);
  EXPECT_FALSE(bridge->is_revealing("bomb"));
  EXPECT_EQ(label->scale(), engine::Vec2(1, 1));
  EXPECT_TRUE(label->is_visible());
}

TEST_F(BridgeToolsTest, ASecondLockedTapWithin700msGivesNoFeedbackAndIsStillRefused) {
  b->store().set_rotate_left_uses(3);
  addon->gates = {{ToolGates::LEFT, Gate::LOCKED}};
  // The screen name in the analytics event below comes from this context.
  addon->context = {{"screen", "board"}};
  frame();
  engine::BaseButton* left = nodes("left").button;
  const double rest_x = left->position().x;
  sounds.clear();

  // The badge lets the press through to the button.
  tap(left);
  // 0 means that no rotation is pending: the locked press never reached the tool.
  EXPECT_EQ(b->run().pending_rotation, 0);
  EXPECT_EQ(count("button"), 0) << "the gate comes before the button sound";
  EXPECT_EQ(tool_text(), bridge->config().locked_tool_text);
  ASSERT_EQ(analytics->of("tutorial_locked_tool_tap").size(), 1u);
  EXPECT_EQ(analytics->last("tutorial_locked_tool_tap"), (json{{"screen", "board"}, {"tool", "left"}}));
  EXPECT_NE(left->position().x, rest_x) << "it shakes";
  tree.advance(0.2);
  // The shake must end exactly where it began, or repeated taps would make the button drift.
  EXPECT_EQ(left->position().x, rest_x);
  {
    // The long text stays on screen, centred, once it has popped to its full size.
    engine::Label* l = BoardFeedback::parts_of(*b)->display->tool_label();
    const double x0 = l->screen_transform().origin().x;
    EXPECT_GE(x0, 0.0);
    EXPECT_LE(x0 + l->size().x, 720.0);
    EXPECT_NEAR(x0 + l->size().x * 0.5, 360.0, 1.0);
  }

  // Only 0.2 s after the first tap: still refused, but with no shake and no second event.
  tap(left);
  EXPECT_EQ(b->run().pending_rotation, 0);
  EXPECT_EQ(left->position().x, rest_x);
  EXPECT_EQ(analytics->of("tutorial_locked_tool_tap").size(), 1u);

  // 0.2 + 0.5 s bring the clock to 700 ms after the first tap, so the next one gets feedback
  // again.
  tree.advance(0.5);
  tap(left);
  EXPECT_EQ(analytics->of("tutorial_locked_tool_tap").size(), 2u);
  EXPECT_EQ(b->run().pending_rotation, 0);
  EXPECT_EQ(b->store().rotate_left_uses(), 3);
  // A locked tap is not a wrong move in a lesson, so no attempt is counted against the player.
  EXPECT_TRUE(addon->attempts.empty());
}

TEST_F(BridgeToolsTest, ATaughtToolWithAnEmptyStockIsFreeAndShowsNoCount) {
  // With no stock a tap would normally open the shop; the teaching gate has to come before that.
  b->store().set_bomb_uses(0);
  addon->gates = {{ToolGates::BOMB, Gate::TEACHING}};
  addon->present({{"tools", {"bomb"}}, {"slots", json::array()}, {"bomb_cells", "target"}});
  frame();
  // A null board does not stop the answer for the taught tool; on the real board a tool that is
  // not being taught is not free.
  EXPECT_TRUE(bridge->is_free_use(nullptr, "bomb"));
  EXPECT_FALSE(bridge->is_free_use(b, "left"));

  tap(nodes("bomb").button);

  // Armed without a purchase and without the stock going below 0.
  EXPECT_TRUE(b->run().pending_bomb);
  EXPECT_EQ(addon->count("buy_popup_opened"), 0);
  EXPECT_EQ(addon->count("tool_armed"), 1);
  EXPECT_EQ(b->store().bomb_uses(), 0);
  EXPECT_FALSE(nodes("bomb").label->is_visible());
  EXPECT_EQ(badge("bomb"), nullptr);
  // A tool the step does not teach is refused and counted.
  tap(nodes("right").button);
  ASSERT_EQ(addon->attempts.size(), 1u);
  EXPECT_EQ(addon->attempts[0], (std::pair<std::string, json>{"wrong_tool", {{"tool", "right"}}}));
}

TEST_F(BridgeToolsTest, ToolAddGrantsUpToTheCapAndNeverLowers) {
  struct Case {
    int64_t before;
    const char* argument;
    int64_t after;
  };
  // The cap is 5: 4 + 2 stops at 5, while a stock of 7 stays at 7. Zero, negative, missing or
  // unreadable amounts and unknown tools, including a name with a leading space, change nothing.
  // The largest 64-bit amount must also end at 5, so the sum may not overflow.
  const Case cases[] = {
      {4, "left:2", 5}, {1, "left:2", 3},  {7, "left:2", 7},    {4, "left:0", 4},   {4, "left:-2", 4},
      {4, "left", 4},   {4, "left:x", 4},  {4, "wand:2", 4},    {0, "left:9", 5},   {4, " left:2", 4},
      {2, "left:9223372036854775807", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    b->store().set_rotate_left_uses(c.before);
    addon->give("tool.add", c.argument);
    EXPECT_EQ(b->store().rotate_left_uses(), c.after);
    // Committed: the button shows it at once.
    if (c.after != c.before) {
      EXPECT_EQ(nodes("left").label->text(), std::to_string(c.after));
    }
  }
}

TEST_F(BridgeToolsTest, ALessonGrantIsGivenOnlyOnAnEmptyStockAndTakenOnlyWhenGiven) {
  b->store().set_undo_uses(0);
  addon->give("tool.lesson_give", "undo");
  EXPECT_EQ(b->store().undo_uses(), 1);
  EXPECT_EQ(nodes("undo").label->text(), "1") << "committed: the buttons refresh";
  addon->give("tool.lesson_take", "undo");
  // The second take finds no grant outstanding and must not push the stock below 0.
  addon->give("tool.lesson_take", "undo");
  EXPECT_EQ(b->store().undo_uses(), 0);

  b->store().set_undo_uses(2);
  addon->give("tool.lesson_give", "undo");
  // The give found two uses and added none, so the take has nothing to reclaim and the player
  // keeps both.
  addon->give("tool.lesson_take", "undo");
  EXPECT_EQ(b->store().undo_uses(), 2);
  addon->give("tool.lesson_give", "wand");
  // Each give reports whether it granted anything, even for an unknown tool; the takes report
  // nothing under these names.
  const std::vector<std::pair<std::string, json>> told{
      {"undo_lesson_grant", true}, {"undo_lesson_grant", false}, {"wand_lesson_grant", false}};
  std::vector<std::pair<std::string, json>> grants;
  for (const auto& v : addon->values_set) {
    if (v.first.ends_with("_lesson_grant")) grants.push_back(v);
  }
  EXPECT_EQ(grants, told);

  // Reveal tops up without refreshing; deplete empties and refreshes.
  b->store().set_bomb_uses(1);
  frame();
  addon->give("tool.reveal", "bomb");
  EXPECT_EQ(b->store().bomb_uses(), 3);
  // The store already holds 3, but the button shows the old count until the next frame.
  EXPECT_EQ(nodes("bomb").label->text(), "1");
  frame();
  EXPECT_EQ(nodes("bomb").label->text(), "3");
  addon->give("tool.reveal", "bomb");
  // Reveal fills up to 3 and never takes away, so a stock of 4 is left alone.
  b->store().set_bomb_uses(4);
  addon->give("tool.reveal", "bomb");
  EXPECT_EQ(b->store().bomb_uses(), 4);
  addon->give("tool.deplete", "bomb");
  EXPECT_EQ(b->store().bomb_uses(), 0);
  EXPECT_EQ(nodes("bomb").label->text(), "0");
}

TEST_F(BridgeToolsTest, EnsureCoinsWithEnoughCoinsGivesNothingButIsReportedWhenTheShopCloses) {
  // The coin total is read from the global as well as the store, since a gift has to arrive there.
  auto* global = singleton<Global>(tree, GLOBAL);
  b->store().set_coins(500);
  b->store().set_bomb_uses(0);
  addon->give("economy.ensure_coins", "bomb");
  EXPECT_EQ(global->coins, 500);
  EXPECT_TRUE(analytics->of("coins_earned").empty());
  EXPECT_TRUE(analytics->of("tutorial_gift").empty());
  // The context is opened even when nothing is given, so the purchase can be reported when the
  // shop closes.
  EXPECT_EQ(bridge->purchase_context(), (json{{"tool", "bomb"}, {"price", 100}, {"balance_before", 500}, {"gift", 0}}));

  // An empty stock and an open gate: this tap leads to the shop.
  tap(nodes("bomb").button);
  tree.advance(0.5);
  ASSERT_EQ(addon->count("buy_popup_opened"), 1);
  b->endless_tool_shop()._on_buy_popup_close_pressed();
  tree.advance(0.5);
  ASSERT_EQ(addon->count("buy_popup_closed"), 1);
  EXPECT_EQ(addon->params_of("buy_popup_closed")[0], (json{{"tool", "bomb"}, {"bought", false}}));
  EXPECT_EQ(analytics->last("tutorial_purchase_prompt"),
            (json{{"tool", "bomb"}, {"price", 100}, {"balance_before", 500}, {"gift", 0}, {"outcome", "closed"},
                  {"qty", 0}, {"balance_after", 500}}));
  // Closing the shop uses the context up, so a later visit is not reported as the lesson's.
  EXPECT_TRUE(bridge->purchase_context().empty());
}

TEST_F(BridgeToolsTest, EnsureCoinsBelowThePriceGiftsTheDifference) {
  auto* global = singleton<Global>(tree, GLOBAL);
  b->store().set_coins(30);
  addon->give("economy.ensure_coins", "left");
  // The left rotation costs 50, so a balance of 30 is given the missing 20 and no more.
  EXPECT_EQ(global->coins, 50);
  EXPECT_EQ(analytics->last("coins_earned"), (json{{"amount", 20}, {"source", "tutorial_gift"}, {"balance", 50}}));
  EXPECT_EQ(analytics->last("tutorial_gift"), (json{{"tool", "left"}, {"amount", 20}, {"balance_before", 30}}));
  EXPECT_EQ(bridge->purchase_context()["gift"], 20);

  // With gifts switched off the balance stays at 10, yet the purchase context is still opened with
  // a gift of 0.
  bridge->config().gift_enabled = false;
  b->store().set_coins(10);
  addon->give("economy.ensure_coins", "bomb");
  EXPECT_EQ(global->coins, 10);
  EXPECT_EQ(bridge->purchase_context()["gift"], 0);
}

TEST_F(BridgeToolsTest, AnUnknownVerbWarnsAndChangesNothing) {
  b->store().set_coins(77);
  b->store().set_rotate_left_uses(1);
  const std::vector<std::string> board_before = draw_board(b->grid());
  const Tray tray_before = b->run().tray;
  const json context_before = bridge->purchase_context();
  addon->clear();
  // Made after the game has opened, so it catches only what the unknown command logs.
  test::LogCapture log;

  addon->give("tool.wave", "left:2");

  ASSERT_EQ(log.warnings.size(), 1u);
  // The warning repeats the verb and its argument joined by a colon, so the faulty lesson step can
  // be found.
  EXPECT_EQ(log.warnings[0], "[WobbinOnboarding] دستورِ ناشناخته: tool.wave:left:2");
  EXPECT_EQ(draw_board(b->grid()), board_before);
  EXPECT_EQ(b->run().tray.block_pieces, tray_before.block_pieces);
  EXPECT_EQ(b->store().coins(), 77);
  EXPECT_EQ(b->store().rotate_left_uses(), 1);
  EXPECT_EQ(bridge->purchase_context(), context_before);
  // Nothing goes back to the add-on either: no notice, no ended context and no value.
  EXPECT_TRUE(addon->journal.empty());
  EXPECT_TRUE(addon->values_set.empty());
}

}  // namespace
}  // namespace wobbin::testing_board
