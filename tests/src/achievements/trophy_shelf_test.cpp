// The trophy shelf: placing and clearing cups, and the delayed push of each change to the
// server, on the manual clock with a server client that answers as told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "achievements_fixture.h"
#include "engine/core/timer.h"
#include "src/online/api.h"
#include "support/recording_services.h"

namespace wobbin::testing_achievements {
namespace {

using Cells = TrophyShelf::Cells;
using nlohmann::json;

ApiResult accepted(PushCarried carried) {
  ApiResult r;
  r.dict = {{"success", true}};
  r.carried = carried;
  return r;
}

ApiResult refused() {
  ApiResult r = ApiResult::http_failure(503);
  r.carried = PushCarried::full;
  return r;
}

class TrophyShelfTest : public AchievementsTest {
 protected:
  TrophyShelfTest() {
    api = tree.add_singleton(test::recording<test::RecordingApi>({"push"}), API_NAME);
    api->push_answer = accepted(PushCarried::full);
  }

  void write(const json& file) { data.write("achievements.save", file.dump()); }
  AchievementManager* start_counting_changes() {
    start();
    ach->cabinet_changed.connect([this] { ++changes; });
    return ach;
  }
  // Runs the clock in frames of 0.1 s.
  void run_for(double seconds) { tree.advance(seconds, 0.1); }
  // The push times so far, from `t0`.
  std::vector<double> pushes_since(double t0) const {
    std::vector<double> out;
    for (double at : api->times_of("push")) out.push_back(at - t0);
    return out;
  }
  bool counting_down() const {
    auto* timer = ach->find_child_as<engine::Timer>(AchievementManager::CABINET_PUSH_TIMER);
    return timer && !timer->is_stopped();
  }

  test::RecordingApi* api = nullptr;
  int changes = 0;
};

void expect_times(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.11) << i;
}

// ---------------------------------------------------------------------------------------
// Placing and clearing

TEST_F(TrophyShelfTest, PlacingAndClearingFollowTheShelfRules) {
  struct Case {
    const char* name;
    json shelf;
    int cell;
    const char* id;  // null clears the cell
    Cells after;
  };
  const json nine = {{"0", "score_milestone"}, {"1", "rotate"}, {"2", "bomb"},      {"3", "undo"},     {"4", "coin_milestone"},
                     {"5", "cross_clear"},     {"6", "lightning"}, {"7", "combo"}, {"8", "full_house"}};
  const Case cases[] = {
      {"the displaced cup takes the lowest empty cell, not the placed cup's old one",
       {{"0", "rotate"}, {"3", "bomb"}}, 0, "bomb", {{0, "bomb"}, {1, "rotate"}}},
      {"the lowest empty cell may be the one the placed cup left",
       {{"0", "bomb"}, {"1", "rotate"}}, 1, "bomb", {{0, "rotate"}, {1, "bomb"}}},
      {"a move to an empty cell", {{"3", "bomb"}}, 5, "bomb", {{5, "bomb"}}},
      {"a tenth cup drops the one it replaces",
       nine, 4, "multi_row",
       {{0, "score_milestone"}, {1, "rotate"}, {2, "bomb"}, {3, "undo"}, {4, "multi_row"}, {5, "cross_clear"},
        {6, "lightning"}, {7, "combo"}, {8, "full_house"}}},
      {"a cup in its own cell stays", {{"2", "combo"}}, 2, "combo", {{2, "combo"}}},
      {"an empty id clears the cell", {{"2", "combo"}, {"4", "bomb"}}, 2, "", {{4, "bomb"}}},
      {"clearing a cell", {{"2", "combo"}, {"4", "bomb"}}, 4, nullptr, {{2, "combo"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write({{"cabinet", c.shelf}});
    changes = 0;
    start_counting_changes();
    ASSERT_FALSE(ach->cabinet_push_pending());

    if (c.id) {
      ach->set_cabinet_cell(c.cell, c.id);
    } else {
      ach->clear_cabinet_cell(c.cell);
    }

    EXPECT_EQ(ach->get_cabinet(), c.after);
    // Every one is a change, the placement that moves nothing too.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ach->cabinet_push_pending());
    EXPECT_TRUE(counting_down());
    json written = json::object();
    for (const auto& [cell, id] : c.after) written[std::to_string(cell)] = id;
    EXPECT_EQ(saved()["cabinet"], written);
    EXPECT_EQ(saved()["cabinet_push_pending"], true);
  }
}

TEST_F(TrophyShelfTest, ClearingAnEmptyCellDoesNothingAtAll) {
  write({{"cabinet", {{"2", "combo"}}}});
  start_counting_changes();
  const std::string before = data.read("achievements.save");
  std::remove(data.file("achievements.save").c_str());

  ach->clear_cabinet_cell(5);
  ach->set_cabinet_cell(7, "");
  run_for(5.0);

  EXPECT_EQ(ach->get_cabinet(), (Cells{{2, "combo"}}));
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(ach->cabinet_push_pending());
  EXPECT_FALSE(data.exists("achievements.save"));
  EXPECT_TRUE(api->pushes.empty());
}

// ---------------------------------------------------------------------------------------
// The delayed push

// A burst of changes gives one push, 2 s after the last; a placement that moves nothing
// still restarts the countdown. The accepted push ends the wait, in memory and on disk.
TEST_F(TrophyShelfTest, ABurstOfChangesIsPushedOnce2SecondsAfterTheLast) {
  start();
  const double t0 = tree.time();
  ach->set_cabinet_cell(0, "rotate");
  run_for(0.5);
  ach->set_cabinet_cell(1, "bomb");
  run_for(0.5);
  ach->set_cabinet_cell(1, "bomb");
  run_for(1.9);
  EXPECT_TRUE(api->pushes.empty());
  run_for(0.2);
  expect_times(pushes_since(t0), {3.0});
  EXPECT_EQ(api->pushes[0], (std::pair<bool, bool>{true, false})) << "no best score, with the extra";
  EXPECT_FALSE(ach->cabinet_push_pending());
  EXPECT_EQ(saved()["cabinet_push_pending"], false);
  run_for(20.0);
  EXPECT_EQ(api->pushes.size(), 1u);
}

TEST_F(TrophyShelfTest, ARefusedPushIsTriedAgainEvery8SecondsUntilTaken) {
  start();
  api->push_answer = refused();
  const double t0 = tree.time();
  ach->set_cabinet_cell(3, "combo");
  run_for(18.5);
  expect_times(pushes_since(t0), {2.0, 10.0, 18.0});
  EXPECT_TRUE(ach->cabinet_push_pending());
  EXPECT_TRUE(counting_down());

  api->push_answer = accepted(PushCarried::full);
  run_for(8.0);
  expect_times(pushes_since(t0), {2.0, 10.0, 18.0, 26.0});
  EXPECT_FALSE(ach->cabinet_push_pending());
  run_for(30.0);
  EXPECT_EQ(api->pushes.size(), 4u);
}

// A change between a refusal and its retry brings the next push back to 2 s after it.
TEST_F(TrophyShelfTest, AChangeAfterARefusalIsPushed2SecondsLater) {
  start();
  api->push_answer = refused();
  const double t0 = tree.time();
  ach->set_cabinet_cell(3, "combo");
  run_for(3.0);
  ach->set_cabinet_cell(4, "bomb");
  run_for(3.0);
  expect_times(pushes_since(t0), {2.0, 5.0});
}

// Only a push that carried this shelf ends the wait: one accepted without the extra (the
// server's state not confirmed yet) or with coins and tools alone is tried again as a
// refused one is.
TEST_F(TrophyShelfTest, AnAcceptedPushWithoutTheShelfLeavesItPending) {
  for (PushCarried carried : {PushCarried::none, PushCarried::currency}) {
    SCOPED_TRACE(static_cast<int>(carried));
    api->clear();
    api->pushes.clear();
    api->push_answer = accepted(carried);
    start();
    const double t0 = tree.time();
    ach->set_cabinet_cell(3, "combo");
    run_for(2.5);
    EXPECT_TRUE(ach->cabinet_push_pending());
    EXPECT_EQ(saved()["cabinet_push_pending"], true);

    api->push_answer = accepted(PushCarried::full);
    run_for(8.0);
    expect_times(pushes_since(t0), {2.0, 10.0});
    EXPECT_FALSE(ach->cabinet_push_pending());
  }
}

// The shelf changes while its push is on the way: the push's acceptance is of the older
// shelf, so the wait goes on (a close now still sends it, and a pull meanwhile does not put
// the server's older shelf over it) until the newer shelf's own push is taken.
TEST_F(TrophyShelfTest, APushOfAnOlderShelfLeavesTheNewerOnePending) {
  start();
  api->push_delay = 1.0;
  const double t0 = tree.time();
  ach->set_cabinet_cell(0, "rotate");
  run_for(2.5);  // the push left at 2 s and is answered at 3 s
  ach->set_cabinet_cell(0, "bomb");
  run_for(1.0);
  ASSERT_EQ(api->pushes.size(), 1u);
  EXPECT_TRUE(ach->cabinet_push_pending());
  EXPECT_EQ(saved()["cabinet_push_pending"], true);
  ach->apply_server_state(json::object(), {{"0", "rotate"}});
  EXPECT_EQ(ach->get_cabinet(), (Cells{{0, "bomb"}, {1, "rotate"}}));

  run_for(3.0);  // the newer shelf left at 4.5 s, answered at 5.5 s
  expect_times(pushes_since(t0), {2.0, 4.5});
  EXPECT_FALSE(ach->cabinet_push_pending());
}

TEST_F(TrophyShelfTest, WithoutAServerClientTheShelfStaysPendingAndNothingIsRetried) {
  start();
  tree.singleton(API_NAME)->queue_free();
  tree.step(0.0);
  ach->set_cabinet_cell(3, "combo");
  run_for(2.5);
  EXPECT_TRUE(ach->cabinet_push_pending());
  EXPECT_FALSE(counting_down());
}

// The last run ended with its shelf not taken: it is pushed about 1 s after this start,
// and only then.
TEST_F(TrophyShelfTest, AShelfPendingAtStartIsPushedAbout1SecondAfterIt) {
  for (bool pending : {true, false}) {
    SCOPED_TRACE(pending);
    api->clear();
    write({{"cabinet", {{"0", "bomb"}}}, {"cabinet_push_pending", pending}});
    const double t0 = tree.time();
    start();
    run_for(10.0);
    if (pending) {
      expect_times(pushes_since(t0), {1.1});
      EXPECT_FALSE(ach->cabinet_push_pending());
    } else {
      EXPECT_TRUE(api->calls.empty());
    }
  }
}

// ---------------------------------------------------------------------------------------
// A reset (the logout)

TEST_F(TrophyShelfTest, AResetStopsTheCountdownAndARefusalAfterItRetriesNothing) {
  start();
  ach->set_cabinet_cell(3, "combo");
  run_for(1.0);
  ach->reset_achievements();
  run_for(10.0);
  EXPECT_TRUE(api->pushes.empty());
  EXPECT_FALSE(ach->cabinet_push_pending());

  // Refused after the reset: the emptied shelf is neither marked nor retried.
  api->push_answer = refused();
  api->push_delay = 1.0;
  ach->set_cabinet_cell(3, "combo");
  run_for(2.5);
  ASSERT_EQ(api->pushes.size(), 1u);
  ach->reset_achievements();
  run_for(20.0);
  EXPECT_EQ(api->pushes.size(), 1u);
  EXPECT_FALSE(ach->cabinet_push_pending());
  EXPECT_EQ(saved()["cabinet_push_pending"], false);
}

}  // namespace
}  // namespace wobbin::testing_achievements
