/*
 * Drives the main menu through simulated taps, key presses and a clock that the tests advance by
 * hand, then checks what is visible, what was reported and where the player ends up. The fixture
 * swaps several singletons for recorders before the menu opens. Analytics and the game manager
 * write to one shared journal, so the order of lines across both can be compared, while sounds and
 * achievements are asked for counts. Each open_menu() replaces the menu and empties the journal,
 * so nodes looked up before it must not be used after it. Tables of cases reopen the menu per case
 * to keep them independent.
 */
#include "src/menu/main_menu.h"

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/io/config_file.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/online/game_manager.h"
#include "src/ui/busy_overlay.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/modal_back.h"
#include "support/game_harness.h"
#include "support/menu_destinations.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Vec2;
using Journal = std::vector<std::string>;
using test::RecordingAchievements;
using test::RecordingAnalytics;
using test::RecordingSounds;

// A dialog of a kind the menu has never heard of: it only takes the back press.
class KeyModal : public engine::Node, public ModalBack {
 public:
  explicit KeyModal(Journal* j) : Node("KeyModal"), journal(j) {}
  void handle_back() override { journal->push_back("modal back"); }
  // Borrowed, never freed here. It is the fixture's journal, so the dialog's line stands in order
  // among the menu's own reports.
  Journal* journal;

 protected:
  // Being in this group is what puts a node in line for the back press. The last case of
  // BackKeyChain adds a plain node to it, and that node holds the press back too.
  void ready() override { add_to_group(ModalBack::GROUP); }
};

// Public, so the table of back-key cases can arrange and check through it.
class MainMenuTest : public ::testing::Test {
 public:
  // The order matters: the recorders go in after the singletons are registered and before the menu
  // opens, so that even the first entry meets the recorders. Global and LevelManager are not
  // replaced; the tests set and read the registered ones.
  MainMenuTest() {
    test::register_scenes_with_plain_destinations();
    register_singletons(tree);
    analytics = test::replace_singleton(
        tree, ANALYTICS_NAME, test::recording<RecordingAnalytics>({"screen", "open", "close", "exit"}, &journal));
    sounds = test::replace_singleton(tree, SOUNDAUTOLOAD_NAME,
                                     test::recording<RecordingSounds>({"button", "menu_open", "menu_close", "menu_music"}));
    cups = test::replace_singleton(tree, ACHIEVEMENTS_NAME, test::recording<RecordingAchievements>({"grant_cups"}));
    test::replace_singleton(tree, GAME_MANAGER, test::recording<test::RecordingGameManager>({}, &journal));
    global = singleton<Global>(tree, GLOBAL);
    levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    open_menu();
  }
  // The templates are shared beyond one fixture, so they are emptied here and the next fixture
  // registers its scenes from a clean start.
  ~MainMenuTest() override { engine::SceneTemplates::shared().clear(); }

  // A fresh instance of the menu, as every entry makes.
  void open_menu() {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
    tree.advance(0.1);  // the back key is listened to from the frame after the first entry
    // Drops the entry's own "screen main_menu" line, so that a test can compare the whole journal
    // with just what it caused. The sound and achievement recorders are not cleared here.
    journal.clear();
  }
  Control* element(const char* name) const { return menu->find_child_as<Control>(name); }
  // A missing control also counts as not visible, so a check that something is hidden does not
  // prove that it exists.
  bool visible(const char* name) const { return element(name) && element(name)->is_visible(); }
  Vec2 centre(Control* c) const { return test::Pointer::centre(*c, c->size()); }
  // Taps the point at the control's centre, so whatever takes input there gets the tap. The
  // control must exist, as its pointer is used unchecked.
  void tap(const char* name) { pointer.tap(centre(element(name))); }
  void back() { pointer.key(engine::Key::Escape); }
  // The tests compare this with SceneCache paths, so they rely on each destination's root node
  // bearing its path as its name.
  std::string current() const { return tree.current_scene() ? tree.current_scene()->name() : ""; }
  // Counts whole lines only: "close exit_menu" would not match "close exit_menu stayed".
  int count(const std::string& line) const { return static_cast<int>(std::count(journal.begin(), journal.end(), line)); }

  // Declared before the tree, so it is set up first and torn down last, after the nodes are gone.
  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  Journal journal;
  RecordingAnalytics* analytics = nullptr;
  RecordingSounds* sounds = nullptr;
  RecordingAchievements* cups = nullptr;
  Global* global = nullptr;
  LevelManager* levels = nullptr;
  // Set anew by each open_menu(); a copy kept from before points to a freed menu.
  mainmenu* menu = nullptr;
};

TEST_F(MainMenuTest, EntryReportsTheScreenSetsNoModeAndStartsTheMusic) {
  // Starts from a mode other than none, or the check below would pass even if the entry left the
  // mode alone.
  levels->game_mode = GameMode::endless;
  // The new entry frees the fixture's menu: the checks below look at the new one.
  menu = dynamic_cast<mainmenu*>(test::open_screen(tree, SceneCache::PATH_MAIN_MENU));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(journal, (Journal{"screen main_menu"}));
  EXPECT_EQ(levels->game_mode, GameMode::none);
  // A lower bound: the fixture's own entry may have been recorded too, as the sounds are not
  // cleared in between.
  EXPECT_GE(sounds->count("menu_music"), 1);
  for (const char* panel : {"Panel", "AccountPanel", "ExitMenu", "OverLay"}) {
    ASSERT_NE(element(panel), nullptr) << panel;
    EXPECT_FALSE(element(panel)->is_visible()) << panel;
  }
  // The invitation's share node has its place on the screen, one per entry.
  auto* share = menu->find_child("Share", false);
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->parent(), menu);
  int shares = 0;
  for (const auto& c : menu->children()) shares += c->name() == "Share" ? 1 : 0;
  EXPECT_EQ(shares, 1);
}

TEST_F(MainMenuTest, TwoQuickPressesOnAPlayButtonSwitchOnce) {
  struct Case {
    const char* button;
    GameMode mode;
    const char* screen;
    const char* destination;
  };
  for (Case c : {Case{"StartGameButton", GameMode::level, "screen level_select", SceneCache::PATH_LEVEL_SELECT},
                 Case{"EndlessButton", GameMode::endless, "screen game", SceneCache::PATH_GAME}}) {
    SCOPED_TRACE(c.button);
    open_menu();
    // open_menu() clears only the journal, so the counts of the first button would otherwise add
    // to those of the second.
    sounds->clear();
    cups->clear();
    // Any number but 0 would do: it lets the endless case show that the number is really reset.
    levels->current_level_number = 7;
    Vec2 at = centre(element(c.button));
    // Two presses in one frame: the first switches, the second only clicks.
    tree.push_input(engine::InputEvent::pointer_button(at, true));
    tree.push_input(engine::InputEvent::pointer_button(at, false));
    tree.push_input(engine::InputEvent::pointer_button(at, true));
    tree.push_input(engine::InputEvent::pointer_button(at, false));
    // All four events wait in the queue and are handled within this single step, so no frame
    // passes between the two presses.
    tree.step(1.0 / 60);
    // Checked before the clock moves on: after the switch this menu is no longer the current
    // scene.
    EXPECT_TRUE(menu->is_navigating());
    EXPECT_EQ(levels->game_mode, c.mode);
    // The mascot's jump before leaving comes first.
    tree.advance(1.5);
    EXPECT_EQ(sounds->count("button"), 2) << "each press clicks";
    // Two clicks but one grant and one screen line: the second press starts nothing of its own.
    EXPECT_EQ(cups->count("grant_cups"), 1);
    EXPECT_EQ(count(c.screen), 1);
    EXPECT_EQ(current(), c.destination);
    if (c.mode == GameMode::endless) {
      EXPECT_EQ(levels->current_level_number, 0);
    }
  }
}

TEST_F(MainMenuTest, TrophyAndLeaderboardOpenAtOnce) {
  test::LogCapture log;
  tap("AchievementsButton");
  // No time is advanced after the tap, so the switch must happen within it, unlike the play
  // buttons, which wait for the mascot.
  EXPECT_EQ(current(), SceneCache::PATH_ACHIEVEMENTS);
  open_menu();
  tap("LeaderBoardButton");
  EXPECT_EQ(current(), SceneCache::PATH_LEADERBOARD);
  EXPECT_EQ(sounds->count("button"), 0) << "no click of the menu's own";
  tree.advance(0.3);
  // The buttons' release comes after their screen left: it animates nothing.
  EXPECT_EQ(log.count_containing("[Tween]"), 0);
}

// The settings and the account panel open and close by the same rules, whichever way
// they are closed.
TEST_F(MainMenuTest, PanelsOpenAndCloseAlike) {
  struct Panel {
    const char* button;
    const char* panel;
    const char* close_button;
    const char* name;
  };
  struct Close {
    const char* way;
    std::function<void(MainMenuTest&, Control*, const char*)> run;
  };
  const Panel panels[] = {{"SettingsButton", "Panel", "CloseButton", "settings"},
                          {"AccontButton", "AccountPanel", "Return", "account"}};
  const Close closes[] = {
      {"its close button",
       [](MainMenuTest& t, Control* panel, const char* close) {
         // Searched inside the panel, not the whole menu, because the exit menu has a button named
         // "Return" as well.
         auto* b = panel->find_child_as<Control>(close);
         ASSERT_NE(b, nullptr);
         t.pointer.tap(t.centre(b));
       }},
      {"the overlay", [](MainMenuTest& t, Control*, const char*) { t.pointer.tap({30, 1250}); }},
      {"the back key", [](MainMenuTest& t, Control*, const char*) { t.back(); }},
  };
  for (const Panel& p : panels) {
    for (const Close& c : closes) {
      SCOPED_TRACE(std::string(p.name) + " closed by " + c.way);
      open_menu();
      sounds->clear();
      Control* panel = element(p.panel);
      Control* overlay = element("OverLay");
      ASSERT_NE(panel, nullptr);
      tap(p.button);
      EXPECT_EQ(sounds->count("menu_open"), 1);
      // Report and sound are due at the press itself, before any time has passed; only the growing
      // and fading take time.
      EXPECT_EQ(journal, (Journal{"open " + std::string(p.name)}));
      ASSERT_TRUE(panel->is_visible());
      // One overlay serves both panels and the exit menu, so its place among its siblings has to
      // follow the panel being opened. Right under it, it covers everything else but not the
      // panel.
      EXPECT_EQ(overlay->index_in_parent(), panel->index_in_parent() - 1) << "the overlay lies right under it";
      EXPECT_EQ(overlay->mouse_filter(), engine::MouseFilter::Stop);
      // The pivot is the middle of the panel, so it grows from its centre and not from its top
      // left corner.
      EXPECT_EQ(panel->pivot_offset(), panel->size() * 0.5);
      // Looks in the middle of the growth first; the next step brings the total to 0.4 s, when
      // scale and fade must be complete.
      tree.advance(0.15);
      EXPECT_GT(panel->scale().x, 0.3);
      tree.advance(0.25);
      EXPECT_NEAR(panel->scale().x, 1.0, 1e-6);
      EXPECT_NEAR(overlay->modulate().a, 1.0, 1e-6);
      for (const char* b : {"AccontButton", "StartGameButton", "EndlessButton", "SettingsButton",
                            "AchievementsButton", "LeaderBoardButton"}) {
        EXPECT_TRUE(dynamic_cast<engine::BaseButton*>(element(b))->is_disabled()) << b;
      }
      EXPECT_TRUE(menu->_is_any_menu_panel_open());

      // Forgets the "open" line, so the comparison after the close also shows that nothing else
      // was reported.
      journal.clear();
      c.run(*this, panel, p.close_button);
      EXPECT_EQ(journal, (Journal{"close " + std::string(p.name)}));
      EXPECT_EQ(sounds->count("menu_close"), 1);
      // The overlay stops taking taps as soon as the close begins. Until it has finished, only
      // their disabled state keeps the buttons beneath from reacting.
      EXPECT_EQ(overlay->mouse_filter(), engine::MouseFilter::Ignore);
      EXPECT_TRUE(dynamic_cast<engine::BaseButton*>(element("StartGameButton"))->is_disabled())
          << "off until the close has finished";
      tree.advance(0.3);
      EXPECT_FALSE(panel->is_visible());
      EXPECT_FALSE(overlay->is_visible());
      EXPECT_FALSE(visible("ExitMenu"));
      EXPECT_FALSE(dynamic_cast<engine::BaseButton*>(element("StartGameButton"))->is_disabled());
      // Still the one "close" line: the press that closed the panel neither closed it twice nor
      // went on to open the exit menu.
      EXPECT_EQ(journal.size(), 1u);
    }
  }
}

// What the back key does in each state of the menu.
TEST_F(MainMenuTest, BackKeyChain) {
  // arrange brings the menu into the state and check looks at it after one back press, which the
  // loop at the end makes for all cases.
  struct Case {
    const char* state;
    std::function<void(MainMenuTest&)> arrange;
    std::function<void(MainMenuTest&)> check;
  };
  const Case cases[] = {
      {"nothing open: the exit menu shows", [](MainMenuTest&) {},
       [](MainMenuTest& t) {
         EXPECT_TRUE(t.visible("ExitMenu"));
         EXPECT_TRUE(t.visible("OverLay"));
         EXPECT_EQ(t.journal, (Journal{"open exit_menu"}));
       }},
      {"settings open: it closes", [](MainMenuTest& t) { t.tap("SettingsButton"); },
       [](MainMenuTest& t) {
         EXPECT_FALSE(t.visible("Panel"));
         EXPECT_FALSE(t.visible("ExitMenu"));
         EXPECT_EQ(t.count("close settings"), 1);
       }},
      {"account panel open: it closes", [](MainMenuTest& t) { t.tap("AccontButton"); },
       [](MainMenuTest& t) {
         EXPECT_FALSE(t.visible("AccountPanel"));
         EXPECT_FALSE(t.visible("ExitMenu"));
         EXPECT_EQ(t.count("close account"), 1);
       }},
      {"exit menu open: it stays, also at a second press", [](MainMenuTest& t) { t.back(); },
       [](MainMenuTest& t) {
         // The third press in all: arrange opened the exit menu, the loop pressed once against the
         // open menu, and this is the second press against it.
         t.back();
         t.tree.advance(0.3);
         EXPECT_TRUE(t.visible("ExitMenu"));
         EXPECT_TRUE(t.journal.empty()) << "neither opened again nor closed";
       }},
      {"a dialog over the settings panel: only the dialog answers",
       [](MainMenuTest& t) {
         t.tap("SettingsButton");
         // The fixture comes in as a parameter and not as a capture. A coroutine copies its
         // parameters into its own frame, while captures live in the lambda object, which is gone
         // once this statement ends, long before the answer arrives.
         t.menu->start([](MainMenuTest* self) -> engine::Task<void> {
           bool ok = co_await LeaveAppConfirm::ask(self->menu, "دعوت دوستان", "پیام");
           self->journal.push_back(ok ? "answer yes" : "answer no");
         }(&t));
         t.tree.advance(0.4);
       },
       [](MainMenuTest& t) {
         // The back press answers the dialog with no, and the settings panel beneath it stays
         // open.
         EXPECT_EQ(t.count("answer no"), 1);
         EXPECT_TRUE(t.visible("Panel"));
         EXPECT_EQ(t.count("close settings"), 0);
         EXPECT_FALSE(t.visible("ExitMenu"));
       }},
      {"the busy overlay: the press is swallowed",
       [](MainMenuTest& t) {
         t.menu->start([](MainMenuTest* self) -> engine::Task<void> {
           co_await BusyOverlay::run(self->menu, []() -> engine::Task<std::any> {
             // Longer than the whole case, which advances 0.3 + 0.4 + 0.4 = 1.1 s, so the overlay
             // is still busy at the press and at the check.
             co_await engine::wait_seconds(5.0);
             co_return std::any(1);
           });
         }(&t));
         t.tree.advance(0.3);
       },
       [](MainMenuTest& t) {
         EXPECT_FALSE(t.visible("ExitMenu"));
         EXPECT_TRUE(t.journal.empty());
       }},
      {"a dialog of any kind: the newest member takes the press",
       [](MainMenuTest& t) {
         t.tap("AccontButton");
         t.menu->add_child(std::make_unique<KeyModal>(&t.journal));
       },
       [](MainMenuTest& t) {
         EXPECT_EQ(t.journal, (Journal{"modal back"}));
         EXPECT_TRUE(t.visible("AccountPanel"));
         EXPECT_FALSE(t.visible("ExitMenu"));
       }},
      {"a newer member without the interface: it keeps the press from all",
       [](MainMenuTest& t) {
         // The order of these two lines is the point of the case: the plain node joins the group
         // last. Only the newest member is asked, and the press does not fall back to the older
         // KeyModal.
         t.menu->add_child(std::make_unique<KeyModal>(&t.journal));
         t.menu->make_child<engine::Node>("Plain")->add_to_group(ModalBack::GROUP);
       },
       [](MainMenuTest& t) {
         EXPECT_TRUE(t.journal.empty());
         EXPECT_FALSE(t.visible("ExitMenu"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The nodes and dialogs of the previous case hang under its menu and leave with it.
    open_menu();
    c.arrange(*this);
    // Lets openings finish before the journal is emptied, so check sees only the lines that the
    // press below causes.
    tree.advance(0.4);
    journal.clear();
    back();
    tree.advance(0.4);
    c.check(*this);
  }
}

TEST_F(MainMenuTest, OverlayTapClosesWhatItLiesUnder) {
  tap("SettingsButton");
  tree.advance(0.4);
  ASSERT_TRUE(visible("Panel"));
  EXPECT_EQ(journal, (Journal{"open settings"}));
  // Background buttons are off while a panel is open.
  EXPECT_TRUE(dynamic_cast<engine::BaseButton*>(element("StartGameButton"))->is_disabled());
  pointer.tap({360, 160});  // on the panel's card, away from its controls: it stays
  EXPECT_TRUE(visible("Panel"));
  // A point that the overlay covers and the panel's card does not.
  pointer.tap({30, 1250});
  tree.advance(0.4);
  EXPECT_FALSE(visible("Panel"));
  EXPECT_FALSE(visible("OverLay"));
  EXPECT_FALSE(dynamic_cast<engine::BaseButton*>(element("StartGameButton"))->is_disabled());

  back();
  tree.advance(0.4);
  ASSERT_TRUE(visible("ExitMenu"));
  pointer.tap({30, 1250});
  tree.advance(0.4);
  EXPECT_FALSE(visible("ExitMenu"));
  // Counted rather than compared as a whole, because the journal still holds the lines of the
  // settings panel from above.
  EXPECT_EQ(count("close exit_menu stayed"), 1);
}

TEST_F(MainMenuTest, MascotTapsAreFiltered) {
  auto* anchor = menu->find_child("WobbinAnchor");
  ASSERT_NE(anchor, nullptr);
  anchor->make_child<engine::CanvasItem>("Wobbin");
  int clicks = 0;
  // The counter is never reset, so each later check for 1 means that the tap before it was not
  // taken.
  menu->wobbin_clicked.connect(menu, [&clicks] { ++clicks; });
  // The point is given in the anchor's own space, where y grows downwards from the feet: -150 is
  // on the body and 40 is below the ground. The transform keeps the test independent of where the
  // layout puts him.
  Vec2 body = static_cast<engine::CanvasItem*>(anchor)->screen_transform().xform({0, -150});

  pointer.tap(body);
  EXPECT_EQ(clicks, 1);
  pointer.tap(static_cast<engine::CanvasItem*>(anchor)->screen_transform().xform({0, 40}));  // below the feet
  EXPECT_EQ(clicks, 1);
  pointer.tap(body, 3);  // not the primary button
  EXPECT_EQ(clicks, 1);

  tap("SettingsButton");
  tree.advance(0.4);
  pointer.tap(body);
  EXPECT_EQ(clicks, 1) << "not while a panel is open";
  back();
  tree.advance(0.4);

  // A button in front of the mascot takes the tap.
  tap("AchievementsButton");
  EXPECT_EQ(clicks, 1);
}

TEST_F(MainMenuTest, StatsShowLatinDigitsAndRefreshWhenShownAgain) {
  // Set before the menu opens, so the first two checks show that an entry reads the values;
  // neither number gets a thousands separator.
  global->player_score = 98765;
  global->coins = 1204;
  open_menu();
  auto* best = menu->find_child_as<engine::Label>("BestScoreLabel");
  auto* coins = menu->find_child_as<engine::Label>("CoinLabel");
  EXPECT_EQ(best->text(), "98765");
  EXPECT_EQ(coins->text(), "1204");
  global->coins = 30;
  // Hiding and showing the same instance has to be enough; no new entry is made.
  menu->hide();
  menu->show();
  EXPECT_EQ(coins->text(), "30");
}

TEST_F(MainMenuTest, ExitReportsEndsTheSessionSavesAndQuits) {
  auto* music = dynamic_cast<engine::Range*>(menu->find_child("MusicRow")->find_child("Slider"));
  ASSERT_NE(music, nullptr);
  back();
  tree.advance(0.4);
  journal.clear();
  // No time is advanced from here to the tap, so the exit itself has to write the values below.
  music->set_value(40);  // in the same moment as the exit: only the timed save is pending
  global->coins = 77;
  pointer.tap(centre(element("ExitMenu")->find_child_as<Control>("Exit")));
  // The exit is reported before the session ends, a sequence the shared journal makes visible.
  EXPECT_EQ(journal, (Journal{"exit exit_menu", "end_session exit_menu"}));
  EXPECT_TRUE(tree.quit_requested());

  engine::ConfigFile saved;
  // Reads the saved file back, so the values come from what was written and not from Global.
  ASSERT_EQ(SaveConfig().load(saved), engine::Error::OK);
  // The file holds the volume in decibels, not the slider's position of 40.
  EXPECT_NEAR(saved.get_value("audio", "music_volume", 0.0).to_real(), Global::slider_to_db(40), 1e-9);
  // The default is 0, so a missing entry fails the check as well.
  EXPECT_EQ(saved.get_value("shop", "coins", 0).to_int(), 77);
}

TEST_F(MainMenuTest, ReturnHidesTheExitMenu) {
  back();
  tree.advance(0.4);
  pointer.tap(centre(element("ExitMenu")->find_child_as<Control>("Return")));
  // Hidden at the tap itself, while the overlay is given 0.4 s to fade out.
  EXPECT_FALSE(visible("ExitMenu"));
  EXPECT_FALSE(tree.quit_requested());
  EXPECT_EQ(count("close exit_menu stayed"), 1);
  tree.advance(0.4);
  EXPECT_FALSE(visible("OverLay"));
}

}  // namespace
}  // namespace wobbin
