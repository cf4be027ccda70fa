// The tutorial add-on's lessons: triggers and their context, the step machine and its
// signals, breaking off, skipping, the store file, the exported state, back, and the
// returning player at the start and at the first pull.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/addon/onboarding_overlay.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using nlohmann::json;
using Gate = ToolGates::Gate;

// Runs the add-on in a bare scene tree and turns its signals into lines of `log`, with each line's
// payload at the same index of `infos`. Tests compare whole slices of `log`, so the order of
// signals and commands is checked along with their content. The files stay in `data` for the whole
// test, so a second start with the same prefix reads what the first one wrote.
class OnboardingManagerTest : public ::testing::Test {
 public:
  // Global is in the tree before any add-on starts, so a test can set the player's score first and
  // have the start take it into account.
  void SetUp() override { global = tree.add_singleton(std::make_unique<Global>(), GLOBAL); }

  // The add-on as the game makes it, without its overlay; `prefix` names its files.
  OnboardingManager* start(const std::string& prefix = "", bool with_overlay = false) {
    // Freeing is deferred, so a step of zero length lets the tree drop the old add-on before
    // another is added under the same singleton name.
    if (addon) {
      addon->queue_free();
      tree.step(0.0);
    }
    OnboardingManager::Options o;
    o.with_overlay = with_overlay;
    // An empty prefix keeps the default paths, which are the files that store() and the tests' own
    // writes use. A prefix gives a case its own pair of files, so a lesson done in one row does
    // not count as done in the next.
    if (!prefix.empty()) {
      o.store_path = data.file(prefix + OnboardingManager::STORE_FILE);
      o.gates_path = data.file(prefix + ToolGates::FILE_NAME);
    }
    addon = tree.add_singleton(std::make_unique<OnboardingManager>(std::move(o)), OnboardingManager::ONBOARDING_NAME);
    // The handlers are connected only after the add-on is in the tree, so signals sent while it is
    // being added are not recorded. A test that expects an empty log after a restart speaks of
    // what happens from here on.
    log.clear();
    infos.clear();
    // Pushes to both lists at once to keep their indexes equal. Commands, gate changes and the
    // completion have no payload and store a null json.
    const auto note = [this](std::string line, const json& info = json()) {
      log.push_back(std::move(line));
      infos.push_back(info);
    };
    addon->command.connect([this, note](const std::string& verb, const std::string& arg, const TutorialSequence* s,
                               const TutorialStep* st) {
      // A missing sequence or step is written as "-". So "cmd board.preset @first_move/-" is a
      // command without argument, sent while the lesson has no step yet. The line is noted before
      // `on_command` runs, so whatever the hook sets off is logged after the command that caused
      // it.
      note("cmd " + verb + (arg.empty() ? "" : " " + arg) + " @" + (s ? s->id : "-") + "/" + (st ? st->id : "-"));
      if (on_command) on_command(verb);
    });
    addon->gate_changed.connect([this, note](const std::string& id, Gate g, const std::string& via) {
      note("gate " + id + " " + ToolGates::to_text(g) + " " + via);
    });
    addon->sequence_started.connect([this, note](const std::string& id, const json& info) { note("seq+ " + id, info); });
    addon->sequence_finished.connect(
        [=](const std::string& id, const std::string& result, const json& info) { note("seq- " + id + " " + result, info); });
    addon->step_started.connect(
        [=](const std::string& id, const std::string& step, const json& info) { note("step+ " + id + "/" + step, info); });
    addon->step_finished.connect([this, note](const std::string& id, const std::string& step, const std::string& result,
                                     const json& info) { note("step- " + id + "/" + step + " " + result, info); });
    addon->skipped_all.connect([this, note](const std::string& via, const json& info) { note("skipped " + via, info); });
    addon->skip_confirmation_requested.connect([this, note](const std::string& via, const json& info) { note("ask " + via, info); });
    addon->attempt_reported.connect([this, note](const std::string& kind, const json& info) { note("attempt " + kind, info); });
    addon->completed_all.connect([this, note] { note("completed"); });
    return addon;
  }

  // What the bridge sends at the start of a run.
  void run(const std::string& mode = "endless", int max = 0) {
    // Ending the old context first breaks off a lesson that is still running before the new run is
    // announced. The mode and level sent next come back in the payloads of the lesson's signals;
    // the level is 3 in "level" mode and 0 in others.
    addon->end_context("new_run");
    addon->notify("run_starting", {{"mode", mode}, {"level", mode == "level" ? 3 : 0},
                                   {"win_condition", "target_score"}, {"_max_sequences", max}});
    addon->notify("play_ready", json::object());
  }
  void placed(int slot, int cleared) { addon->notify("piece_placed", {{"slot", slot}, {"cleared", cleared}}); }
  void tap() { addon->notify("tap", json::object()); }
  void screen(const std::string& name) { addon->notify("screen_entered", {{"screen", name}}); }
  // Plays the first lesson to its end: the piece from slot 0 ends `place`, the one from slot 1
  // with a cleared line ends `clear`, and the tap ends `done`. The run's context stays open, so a
  // test that wants the next lesson calls run() again.
  void first_move() {
    run();
    placed(0, 0);
    placed(1, 1);
    tap();
  }
  std::string step_id() const { return addon->active_step() ? addon->active_step()->id : ""; }
  // Bytes that do not parse give a null json. Looking up a key in it yields null again, so a test
  // fails on its comparison and not on an exception.
  json store() const { return engine::parse_json(data.read(OnboardingManager::STORE_FILE)).value_or(json()); }
  void expect_gates(Gate g) {
    for (const char* id : ToolGates::GATE_IDS) EXPECT_EQ(addon->gate_state(id), g) << id;
  }
  // `from` is the size of `log` taken before an action, so the result is what that action alone
  // added.
  std::vector<std::string> since(size_t from) const { return {log.begin() + static_cast<long>(from), log.end()}; }

  // Declared before the tree and so destroyed after it: the folder is still there while the tree
  // and its add-on go down.
  test::DataFolder data;
  engine::SceneTree tree;
  Global* global = nullptr;
  OnboardingManager* addon = nullptr;
  std::vector<std::string> log;
  std::vector<json> infos;
  // Called from inside the command signal, which lets a test act on the add-on while it is still
  // in the middle of starting a lesson.
  std::function<void(const std::string&)> on_command;
};

TEST_F(OnboardingManagerTest, ALessonStartsOnItsTriggerOnlyInItsContext) {
  struct Row {
    const char* what;
    std::function<void(OnboardingManagerTest&)> events;
    const char* lesson;
  };
  // Each row pairs an event with the context it arrives in. `menu_ready` starts the greeting on
  // the main menu but nothing on the trophy screen, and `play_ready` needs a run that has not been
  // ended.
  const std::vector<Row> rows = {
      {"menu ready on the menu", [](auto& t) { t.screen("main_menu"), t.addon->notify("menu_ready", {}); },
       "menu_greeting"},
      {"menu ready on the trophy screen", [](auto& t) { t.screen("achievements"), t.addon->notify("menu_ready", {}); },
       ""},
      {"play ready outside a run", [](auto& t) { t.screen("main_menu"), t.addon->notify("play_ready", {}); }, ""},
      {"play ready in a run", [](auto& t) { t.run(); }, "first_move"},
      {"another event in a run", [](auto& t) { t.run(), t.addon->end_context("new_run"), t.addon->notify("intro_finished", {}); },
       ""},
      {"trophy screen ready", [](auto& t) { t.screen("achievements"), t.addon->notify("achievements_ready", {}); },
       "achievements_tour"},
      {"the board left", [](auto& t) { t.run(), t.addon->end_context("board_exit"), t.addon->notify("play_ready", {}); },
       ""},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    start("row" + std::to_string(i) + "-");
    rows[i].events(*this);
    EXPECT_EQ(addon->active_sequence_id(), rows[i].lesson) << rows[i].what;
  }
}

TEST_F(OnboardingManagerTest, TheFirstMoveGoesStepByStepWithItsSignalsInOrder) {
  start();
  EXPECT_TRUE(addon->is_active());
  EXPECT_EQ(addon->current_policy(), (json{{"free", true}}));
  run();
  // The lesson is announced first, then the board is laid out, and only then does the first step
  // begin. The command therefore names the lesson but no step.
  EXPECT_EQ(log, (std::vector<std::string>{"seq+ first_move", "cmd board.preset @first_move/-",
                                           "step+ first_move/place"}));
  // The sequence's payload has no step_id, since no step exists at that point. Index 2 is the
  // step's own line; index 1 belongs to the command and is null.
  EXPECT_EQ(infos[0], (json{{"sequence_id", "first_move"}, {"screen", "board"}, {"mode", "endless"}, {"level", 0}}));
  EXPECT_EQ(infos[2]["step_id"], "place");
  EXPECT_TRUE(addon->has_active_step());
  EXPECT_TRUE(addon->is_presenting());
  EXPECT_TRUE(addon->wants_pause());
  // During the step only slot 0 may be used and the piece must go to the target. Without a lesson,
  // and in the closing `done` step, the policy is simply free.
  EXPECT_EQ(addon->current_policy(), (json{{"drop", "target"}, {"slots", {0}}}));
  EXPECT_EQ(addon->current_context(), (json{{"sequence_id", "first_move"}, {"step_id", "place"}, {"screen", "board"},
                                            {"mode", "endless"}, {"level", 0}}));
  // A tap is not this step's end.
  tap();
  EXPECT_EQ(step_id(), "place");
  placed(0, 0);
  EXPECT_EQ(step_id(), "clear");
  // The clear step wants a line cleared.
  placed(1, 0);
  EXPECT_EQ(step_id(), "clear");
  placed(1, 1);
  EXPECT_EQ(step_id(), "done");
  EXPECT_EQ(addon->current_policy(), (json{{"free", true}}));
  const size_t before = log.size();
  tap();
  // The last step is closed before its lesson, so a listener never sees a step end after the
  // sequence it belongs to.
  EXPECT_EQ(since(before), (std::vector<std::string>{"step- first_move/done done", "seq- first_move done"}));
  EXPECT_EQ(infos.back()["sequence_id"], "first_move");
  EXPECT_FALSE(addon->has_active_step());
  EXPECT_FALSE(addon->wants_pause());
  EXPECT_TRUE(addon->is_sequence_done("first_move"));
  EXPECT_EQ(store()["done"], (json{{"first_move", "done"}}));
  EXPECT_EQ(store()["runs"], 1);
  // Once done, never again: the next run has the next lesson.
  run();
  EXPECT_EQ(addon->active_sequence_id(), "lesson_rotate");
}

TEST_F(OnboardingManagerTest, ALevelRunChainsTheResourceHintUpToItsLimit) {
  struct Row {
    const char* mode;
    int max;
    const char* second;
  };
  // The hint value is set in all three rows, so only mode and limit differ. With a limit of 2 the
  // resource lesson follows the first one in the same run; with 1 the first lesson has used up the
  // limit; the endless run gets no second lesson.
  for (const Row row : {Row{"level", 2, "level_resources"}, Row{"level", 1, ""}, Row{"endless", 0, ""}}) {
    SCOPED_TRACE(std::string(row.mode) + " " + std::to_string(row.max));
    start(std::string(row.mode) + std::to_string(row.max) + "-");
    addon->set_value("resource_hint", "moves");
    run(row.mode, row.max);
    placed(0, 0);
    placed(1, 1);
    tap();
    EXPECT_EQ(addon->active_sequence_id(), row.second);
  }
}

TEST_F(OnboardingManagerTest, TheRotateLessonWaitsForTheSecondRunAndOpensBothTools) {
  start();
  first_move();
  // A second `play_ready` in the same run must not bring the lesson forward: what counts is the
  // number of runs, not the number of triggers.
  addon->notify("play_ready", json::object());
  EXPECT_EQ(addon->active_sequence_id(), "");
  run();
  EXPECT_EQ(addon->active_sequence_id(), "lesson_rotate");
  // Both rotation tools are in the teaching state for as long as the lesson runs, while the bomb,
  // which has its own lesson, stays locked.
  EXPECT_EQ(addon->gate_state(ToolGates::LEFT), Gate::TEACHING);
  EXPECT_EQ(addon->gate_state(ToolGates::RIGHT), Gate::TEACHING);
  EXPECT_EQ(addon->gate_state(ToolGates::BOMB), Gate::LOCKED);
  EXPECT_EQ(step_id(), "arm");
  addon->notify("tool_armed", {{"tool", "left"}});
  EXPECT_EQ(step_id(), "turn");
  // Only a rotation ends the turn.
  addon->notify("tool_used", {{"tool", "bomb"}});
  addon->notify("tool_used", json::object());
  EXPECT_EQ(step_id(), "turn");
  // The left tool was armed but the right one is used: either rotation ends the step.
  addon->notify("tool_used", {{"tool", "right"}});
  EXPECT_EQ(step_id(), "place");
  const size_t before = log.size();
  placed(0, 0);
  // On a lesson played to its end the tools are revealed and their gates opened before the
  // sequence is reported finished, so a listener to that last signal already finds them open.
  EXPECT_EQ(since(before), (std::vector<std::string>{"step- lesson_rotate/place done",
                                                     "cmd tool.reveal left @lesson_rotate/-",
                                                     "cmd tool.reveal right @lesson_rotate/-",
                                                     "gate tool.left OPEN tutorial", "gate tool.right OPEN tutorial",
                                                     "seq- lesson_rotate done"}));
  // The bomb lesson waits for the third run.
  EXPECT_EQ(addon->active_sequence_id(), "");
  run();
  EXPECT_EQ(addon->active_sequence_id(), "lesson_bomb");
  EXPECT_EQ(addon->current_policy()["bomb_cells"], "target");
}

TEST_F(OnboardingManagerTest, ALessonBrokenOffLocksItsToolsAgainAndComesBackNextRun) {
  start();
  first_move();
  run();
  addon->notify("tool_armed", {{"tool", "left"}});
  const size_t before = log.size();
  addon->end_context("run_ended:quit");
  // Here the gates change after the sequence has ended, the reverse of a completed lesson. Both
  // tools go from teaching back to locked, though only the left one was armed.
  EXPECT_EQ(since(before), (std::vector<std::string>{"step- lesson_rotate/turn aborted", "seq- lesson_rotate aborted",
                                                     "gate tool.left LOCKED tutorial",
                                                     "gate tool.right LOCKED tutorial"}));
  EXPECT_EQ(infos[before]["step_id"], "turn");
  EXPECT_FALSE(addon->has_active_step());
  EXPECT_FALSE(addon->is_sequence_done("lesson_rotate"));
  // An ended context offers nothing again.
  addon->notify("tool_used", {{"tool", "left"}});
  EXPECT_EQ(addon->active_sequence_id(), "");
  run();
  EXPECT_EQ(addon->active_sequence_id(), "lesson_rotate");
  // The lesson had reached `turn` when it was broken off, but starts again at `arm`: progress
  // within a lesson is not kept.
  EXPECT_EQ(step_id(), "arm");
}

TEST_F(OnboardingManagerTest, TheTrophyTourPlacesACupOnlyWhenThereIsOne) {
  for (bool has_cup : {false, true}) {
    SCOPED_TRACE(has_cup);
    // Each pass has its own files; otherwise the tour finished in the first pass would not start
    // in the second.
    start(has_cup ? "cup-" : "none-");
    addon->set_value("ach_has_cup", has_cup);
    screen("achievements");
    addon->notify("achievements_ready", json::object());
    EXPECT_EQ(step_id(), "shelf");
    EXPECT_EQ(log.at(1), "cmd ach.scroll achievements.shelf @achievements_tour/-");
    const size_t before = log.size();
    tap();
    // Without a cup the `place` step is left out, so the tap on the shelf step ends the whole
    // tour.
    if (!has_cup) {
      EXPECT_EQ(since(before), (std::vector<std::string>{"step- achievements_tour/shelf done",
                                                         "seq- achievements_tour done"}));
      continue;
    }
    // These commands belong to the step and follow its announcement, so they carry its id. The
    // lesson's opening scroll came before any step and carried "-".
    EXPECT_EQ(since(before), (std::vector<std::string>{"step- achievements_tour/shelf done",
                                                       "step+ achievements_tour/place",
                                                       "cmd ach.focus_earned @achievements_tour/place",
                                                       "cmd ach.scroll achievements.shelf_empty @achievements_tour/place"}));
    // A tap does not end this step; it waits for the event that a cup was placed.
    tap();
    EXPECT_EQ(step_id(), "place");
    addon->notify("ach_cup_placed", json::object());
    EXPECT_TRUE(addon->is_sequence_done("achievements_tour"));
  }
}

TEST_F(OnboardingManagerTest, SkipAllEndsTheLessonOpensEveryGateAndHoldsAfterARestart) {
  start();
  first_move();
  run();
  EXPECT_EQ(addon->active_sequence_id(), "lesson_rotate");
  const size_t before = log.size();
  addon->skip_all("back");
  // The running step and lesson end first, then all four gates open, including the bomb's and
  // undo's whose lessons never started. The skip itself and the completion come last, when
  // everything is already in its final state.
  EXPECT_EQ(since(before), (std::vector<std::string>{
                               "step- lesson_rotate/arm skipped", "seq- lesson_rotate skipped",
                               "gate tool.left OPEN skip", "gate tool.right OPEN skip", "gate tool.bomb OPEN skip",
                               "gate tool.undo OPEN skip", "skipped back", "completed"}));
  // Offset 6 is the "skipped back" line, after two endings and four gates. Its payload still names
  // the lesson that was running, although that lesson has ended by then.
  EXPECT_EQ(infos[before + 6]["sequence_id"], "lesson_rotate");
  EXPECT_TRUE(addon->skipped());
  EXPECT_FALSE(addon->is_active());
  expect_gates(Gate::OPEN);
  // Nothing starts afterwards, and a second skip changes nothing.
  addon->skip_all("button");
  screen("main_menu");
  addon->notify("menu_ready", json::object());
  run();
  // Still the eight lines of the first skip: neither the second skip nor the later triggers added
  // one.
  EXPECT_EQ(since(before).size(), 8u);
  EXPECT_EQ(addon->active_sequence_id(), "");

  // The same files are read again, so the skip has to come from the store.
  start();
  EXPECT_TRUE(addon->skipped());
  EXPECT_FALSE(addon->is_active());
  expect_gates(Gate::OPEN);
  run();
  screen("achievements");
  addon->notify("achievements_ready", json::object());
  EXPECT_TRUE(log.empty());
}

TEST_F(OnboardingManagerTest, AnUnreadableStoreIsKeptAsBadAndTheLessonsStartAfresh) {
  const std::string bad = std::string(OnboardingManager::STORE_FILE) + ".bad";
  // Parsing alone is not enough: the array and the number are valid JSON but no object, and the
  // empty file is treated the same way as broken text.
  for (const std::string bytes : {"{not json", "[\"first_move\"]", "7", ""}) {
    SCOPED_TRACE(bytes);
    // The copy from the previous pass is removed, so the one read below must come from this start.
    std::filesystem::remove(data.file(bad));
    data.write(OnboardingManager::STORE_FILE, bytes);
    // Has to exist before start(), because the message is written while the add-on loads its
    // store.
    test::LogCapture console;
    start();
    EXPECT_EQ(data.read(bad), bytes);
    EXPECT_EQ(console.count_containing("kept as"), 1);
    EXPECT_FALSE(addon->is_sequence_done("first_move"));
    run();
    EXPECT_EQ(addon->active_sequence_id(), "first_move");
    EXPECT_EQ(store()["runs"], 1);
  }
  // A field of the wrong kind is dropped alone.
  std::filesystem::remove(data.file(bad));
  // `lesson_rotate` has a number where a reason text belongs and `runs` has a text where a number
  // belongs. The file as a whole is still an object, so `first_move` keeps its entry and no bad
  // copy is made.
  data.write(OnboardingManager::STORE_FILE, R"({"done": {"first_move": "done", "lesson_rotate": 1}, "runs": "x"})");
  start();
  EXPECT_FALSE(data.exists(bad));
  EXPECT_TRUE(addon->is_sequence_done("first_move"));
  EXPECT_FALSE(addon->is_sequence_done("lesson_rotate"));
}

TEST_F(OnboardingManagerTest, ExportStateGivesTheDoneLessonsAndTheGates) {
  start();
  // The explicit json::array() matters: bare braces would not give an empty array, and the
  // comparison would fail.
  EXPECT_EQ(addon->export_state(), (json{{"version", 1}, {"skipped", false}, {"done", json::array()},
                                         {"gates", {{"tool.left", "LOCKED"}, {"tool.right", "LOCKED"},
                                                    {"tool.bomb", "LOCKED"}, {"tool.undo", "LOCKED"}}}}));
  first_move();
  run();
  addon->mark_sequence_done("achievements_tour", "legacy");
  // The export lists only the ids of finished lessons. The reason "legacy" stays in the store, and
  // a lesson marked by hand looks the same as one played through.
  EXPECT_EQ(addon->export_state(), (json{{"version", 1}, {"skipped", false},
                                         {"done", {"first_move", "achievements_tour"}},
                                         {"gates", {{"tool.left", "TEACHING"}, {"tool.right", "TEACHING"},
                                                    {"tool.bomb", "LOCKED"}, {"tool.undo", "LOCKED"}}}}));
  addon->skip_all("button");
  EXPECT_EQ(addon->export_state()["skipped"], true);
  EXPECT_EQ(addon->export_state()["gates"]["tool.undo"], "OPEN");
}

TEST_F(OnboardingManagerTest, BackDuringAShownStepAsksToSkipAndIsUsedUp) {
  start();
  // With no step on show the key is not used up, so the caller is free to handle back in its own
  // way.
  EXPECT_FALSE(addon->handle_back());
  run();
  EXPECT_TRUE(addon->handle_back());
  EXPECT_EQ(log.back(), "ask back");
  EXPECT_EQ(infos.back()["step_id"], "place");
  // Hidden under something else, the step leaves back to it.
  addon->set_suspended(true);
  EXPECT_FALSE(addon->is_presenting());
  EXPECT_TRUE(addon->has_active_step());
  EXPECT_FALSE(addon->handle_back());
  addon->set_suspended(false);
  EXPECT_TRUE(addon->handle_back());
  // The ask alone: the lesson goes on until the player confirms.
  EXPECT_EQ(step_id(), "place");
}

TEST_F(OnboardingManagerTest, AttemptsAreCountedPerStep) {
  start();
  run();
  // The payload's own 99 is overwritten with the add-on's count, 1. The next report comes from
  // another slot and still counts as 2, because the count belongs to the step and not to the slot.
  addon->report_attempt("drop_rejected", {{"slot", 2}, {"attempts", 99}});
  addon->report_attempt("drop_rejected", {{"slot", 0}});
  EXPECT_EQ(infos.back(), (json{{"slot", 0}, {"attempts", 2}, {"sequence_id", "first_move"}, {"step_id", "place"}}));
  EXPECT_EQ(infos[infos.size() - 2]["attempts"], 1);
  placed(0, 0);
  addon->report_attempt("drop_rejected", {{"slot", 0}});
  // A new step starts counting at 1 again, even for the same kind of attempt.
  EXPECT_EQ(infos.back()["attempts"], 1);
  EXPECT_EQ(infos.back()["step_id"], "clear");
}

TEST_F(OnboardingManagerTest, MarkSequenceDoneEndsTheRunningLessonWithItsReason) {
  start();
  // The trophy screen of a player who already has cups on the shelf.
  addon->mark_sequence_done("achievements_tour", "legacy");
  screen("achievements");
  addon->notify("achievements_ready", json::object());
  EXPECT_EQ(addon->active_sequence_id(), "");
  EXPECT_EQ(store()["done"]["achievements_tour"], "legacy");

  first_move();
  run();
  const size_t before = log.size();
  addon->mark_sequence_done("lesson_rotate", "elsewhere");
  // The given reason replaces "done" in both endings and is also what the gates report. No reveal
  // commands are sent, unlike when the lesson is played to its end.
  EXPECT_EQ(since(before), (std::vector<std::string>{"step- lesson_rotate/arm elsewhere", "seq- lesson_rotate elsewhere",
                                                     "gate tool.left OPEN elsewhere",
                                                     "gate tool.right OPEN elsewhere"}));
  EXPECT_EQ(store()["done"]["lesson_rotate"], "elsewhere");
  // A second mark keeps the first reason; an unknown id is nothing.
  addon->mark_sequence_done("lesson_rotate", "again");
  addon->mark_sequence_done("no_such_lesson", "x");
  EXPECT_EQ(store()["done"]["lesson_rotate"], "elsewhere");
  EXPECT_FALSE(store()["done"].contains("no_such_lesson"));
}

TEST_F(OnboardingManagerTest, ALessonWhoseToolsAreAllOpenIsDoneWithoutStarting) {
  start();
  first_move();
  // Both gates are opened directly, past the lesson. The add-on notices at the next run, when the
  // lesson would be due, and records it as done with the reason "open".
  addon->gates().open(ToolGates::LEFT, "shop");
  addon->gates().open(ToolGates::RIGHT, "shop");
  run();
  EXPECT_EQ(addon->active_sequence_id(), "");
  EXPECT_EQ(store()["done"]["lesson_rotate"], "open");
}

TEST_F(OnboardingManagerTest, ACommandThatEndsTheRunLeavesNoLessonHalfStarted) {
  start();
  // Laying out the board ends the run at once (a board with no room left, say).
  on_command = [this](const std::string& verb) {
    if (verb == "board.preset") addon->end_context("run_ended:no_moves");
  };
  run();
  // The context ends inside the command's signal, so no step may start once that signal returns.
  // The lesson has only its own aborted line, as there was no step to end.
  EXPECT_EQ(log, (std::vector<std::string>{"seq+ first_move", "cmd board.preset @first_move/-",
                                           "seq- first_move aborted"}));
  EXPECT_FALSE(addon->has_active_step());
  on_command = nullptr;
  run();
  EXPECT_EQ(step_id(), "place");
}

TEST_F(OnboardingManagerTest, CompletedAllComesOnceWhenTheLastLessonIsDone) {
  start();
  for (const auto& s : addon->sequences()) {
    // Marks all lessons but one. The greeting is left because it can be finished here with a
    // single tap.
    if (s.id != "menu_greeting") addon->mark_sequence_done(s.id, "test");
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "completed"), 0);
  screen("main_menu");
  addon->notify("menu_ready", json::object());
  tap();
  EXPECT_EQ(std::count(log.begin(), log.end(), "completed"), 1);
  EXPECT_FALSE(addon->is_active());
  // A skip after completion would otherwise announce the end a second time.
  addon->skip_all("button");
  EXPECT_EQ(std::count(log.begin(), log.end(), "completed"), 1);
}

TEST_F(OnboardingManagerTest, TheOverlaysTapEndsAStepAndItsSkipButtonAsksToSkip) {
  start("", true);
  ASSERT_NE(addon->overlay(), nullptr);
  EXPECT_EQ(addon->overlay()->parent(), addon);
  screen("main_menu");
  addon->notify("menu_ready", json::object());
  // The button only asks, as the back key does. The lesson is still running afterwards, which is
  // why the tap below can finish it.
  addon->overlay()->skip_pressed.emit();
  EXPECT_EQ(log.back(), "ask button");
  EXPECT_EQ(infos.back()["sequence_id"], "menu_greeting");
  addon->overlay()->tapped.emit();
  EXPECT_TRUE(addon->is_sequence_done("menu_greeting"));
  EXPECT_EQ(start()->overlay(), nullptr);
}

// The lessons a returning player is spared. The menu greeting and the trophy tour are not among
// them and can still come.
const std::vector<std::string> BOARD_LESSONS = {"first_move", "level_resources", "lesson_rotate", "lesson_bomb",
                                                "lesson_undo"};

TEST_F(OnboardingManagerTest, APlayedGameWithoutAStoreSkipsTheBoardLessons) {
  // Set before the start, since a score together with a missing store is judged while the add-on
  // starts.
  global->player_score = 120;
  start();
  for (const auto& id : BOARD_LESSONS) EXPECT_EQ(store()["done"][id], "returning_player") << id;
  EXPECT_FALSE(addon->is_sequence_done("menu_greeting"));
  EXPECT_FALSE(addon->is_sequence_done("achievements_tour"));
  expect_gates(Gate::OPEN);
  run();
  EXPECT_EQ(addon->active_sequence_id(), "");
  // A store of this install is kept: the rule is for installs that never decided a lesson.
  data.write(OnboardingManager::STORE_FILE, R"({"done": {}})");
  data.write(ToolGates::FILE_NAME, R"({"tool.bomb": "LOCKED"})");
  // The score is still 120, so it is the store's existence alone, even with no lesson in it, that
  // keeps the lessons and the locked bomb.
  start();
  EXPECT_FALSE(addon->is_sequence_done("first_move"));
  EXPECT_EQ(addon->gate_state(ToolGates::BOMB), Gate::LOCKED);
}

TEST_F(OnboardingManagerTest, TheFirstPullBringingAPlayedGameSkipsTheBoardLessonsBeforeAnyLesson) {
  start();
  expect_gates(Gate::LOCKED);
  // Set after the start, so the add-on began as on a fresh install. The score alone changes
  // nothing; the next step after the server's data is confirmed does.
  global->player_score = 300;
  tree.step(1.0 / 60);
  // No pull yet: nothing changes.
  EXPECT_FALSE(addon->is_sequence_done("first_move"));
  global->server_data_confirmed = true;
  tree.step(1.0 / 60);
  for (const auto& id : BOARD_LESSONS) EXPECT_TRUE(addon->is_sequence_done(id)) << id;
  expect_gates(Gate::OPEN);
  run();
  EXPECT_EQ(addon->active_sequence_id(), "");
}

// Once a lesson has started here, the played game the pull brings is this player's own:
// lessons and gates stay as they are.
TEST_F(OnboardingManagerTest, ThePullAfterALessonStartedLeavesTheLessonsAndTheTools) {
  start();
  screen("main_menu");
  addon->notify("menu_ready", json::object());
  EXPECT_EQ(addon->active_sequence_id(), "menu_greeting");
  // The same score and confirmation as in the test before; the only difference is that the
  // greeting has already started.
  global->player_score = 300;
  global->server_data_confirmed = true;
  tree.step(1.0 / 60);
  EXPECT_FALSE(addon->is_sequence_done("first_move"));
  expect_gates(Gate::LOCKED);
  EXPECT_EQ(addon->active_sequence_id(), "menu_greeting");
}

// A new player who scored in the first lesson and starts the game again is still new: the
// score is this install's own, so the tools stay locked and their lessons still come.
TEST_F(OnboardingManagerTest, ANewPlayersOwnScoreDoesNotOpenTheToolsAtTheNextStart) {
  start();
  first_move();
  ASSERT_TRUE(addon->is_sequence_done("first_move"));
  global->player_score = 40;
  // The store from the first start exists now, so the score of 40 does not count as a returning
  // player's, neither at this start nor when the pull is confirmed below.
  start();
  expect_gates(Gate::LOCKED);
  global->server_data_confirmed = true;
  tree.step(1.0 / 60);
  expect_gates(Gate::LOCKED);
  run();
  // The run count comes from the store as well: the first run after the restart is the second
  // overall, which is the one the rotate lesson waits for.
  EXPECT_EQ(addon->active_sequence_id(), "lesson_rotate");
}

// The add-on of a start without lessons (every test's but the tutorial's own): nothing to
// teach, so no tool is ever locked, and no gate file is written for it.
TEST_F(OnboardingManagerTest, WithoutLessonsEveryToolStaysOpen) {
  // Built by hand because start() keeps the default lessons. No handlers are connected, so this
  // test looks at state and files and not at `log`.
  OnboardingManager::Options o;
  o.sequences.clear();
  o.with_overlay = false;
  addon = tree.add_singleton(std::make_unique<OnboardingManager>(std::move(o)), OnboardingManager::ONBOARDING_NAME);
  expect_gates(Gate::OPEN);
  EXPECT_FALSE(addon->is_active());
  run();
  EXPECT_FALSE(addon->has_active_step());
  EXPECT_FALSE(data.exists(ToolGates::FILE_NAME));
}

}  // namespace
}  // namespace wobbin
