/*
 * Drives the session tracker through ends, killed runs, pauses and a damaged file, and reads back
 * the records waiting to be sent. Those records live in the data folder, so calling start() again
 * acts as the next run of the game over the same files. The wall clock and the tree's time are
 * separate and both moved by hand, so a test that needs them together must advance both.
 */
#include "src/online/session_tracker.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using nlohmann::json;

class SessionTrackerTest : public ::testing::Test {
 protected:
  // Builds a new tree on the same clock and folder. A `tracker` pointer from before is dead after
  // this call or after kill().
  SessionTracker* start() {
    tree = std::make_unique<engine::SceneTree>();
    return tracker = tree->add_singleton(std::make_unique<SessionTracker>(clock, 60.0), "SessionTracker");
  }
  // The run is killed: nothing of it ends.
  void kill() { tree.reset(); }

  // Declared first and so destroyed last, after the tree and its tracker.
  test::DataFolder data;
  std::shared_ptr<engine::ManualUnixClock> clock = std::make_shared<engine::ManualUnixClock>(1000.0);
  std::unique_ptr<engine::SceneTree> tree;
  SessionTracker* tracker = nullptr;
};

TEST_F(SessionTrackerTest, EndClosesTheSessionAsPendingAndMarkSentRemovesItByValue) {
  start();
  clock->advance(90);
  tracker->end(SessionTracker::REASON_EXIT_MENU);
  const json pending = tracker->get_pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0], (json{{"start", 1000}, {"end", 1090}, {"duration", 90}, {"reason", "exit_menu"}}));
  EXPECT_TRUE(tracker->has_pending());
  // Passes a copy rebuilt from text, as a record that went through a file or a request would be;
  // it can match only by its contents.
  tracker->mark_sent(json::parse(pending.dump()));
  EXPECT_FALSE(tracker->has_pending());
}

// A killed run leaves one incomplete record, ended at its last alive mark.
TEST_F(SessionTrackerTest, AKilledRunLeavesOneIncompleteRecordAtItsLastAliveMark) {
  start();
  // Clock and tree move together for 70 s, but the last alive mark is from second 60. The record
  // therefore ends at 1060, and neither the final 10 s nor the 500 s before the next start count.
  for (int i = 0; i < 70; ++i) {
    clock->advance(1);
    tree->step(1.0);
  }
  kill();
  clock->advance(500);
  start();
  const json pending = tracker->get_pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["start"], 1000);
  EXPECT_EQ(pending[0]["end"], 1060) << "the alive mark of the 60th second";
  EXPECT_EQ(pending[0]["incomplete"], true);
  EXPECT_TRUE(tracker->has_open_session());
}

TEST_F(SessionTrackerTest, BackgroundGrace) {
  struct Case {
    double away;
    // The limit is inclusive: 60 s away keeps the session going, 61 s closes it and opens a new
    // one.
    size_t records;
  } cases[] = {{60, 0}, {61, 1}};
  for (const Case& c : cases) {
    // A folder of its own for each case, made before start(), so that no record from the case
    // before is loaded.
    test::DataFolder fresh;
    clock->set(1000);
    start();
    clock->advance(30);
    tree->notify_app(engine::AppNotice::Paused);
    clock->advance(c.away);
    tree->notify_app(engine::AppNotice::Resumed);
    const json pending = tracker->get_pending();
    ASSERT_EQ(pending.size(), c.records) << c.away;
    if (c.records) {
      // 1000 plus the 30 s played; the time away is not part of the session.
      EXPECT_EQ(pending[0]["end"], 1030) << "dated at leaving";
      EXPECT_EQ(pending[0]["reason"], SessionTracker::REASON_BACKGROUND_TIMEOUT);
    }
    EXPECT_TRUE(tracker->has_open_session());
  }
}

// Offline nothing is sent: only the newest records are kept, and the drops counted.
TEST_F(SessionTrackerTest, KeepsTheNewestPendingRecordsAndCountsDrops) {
  start();
  json records = json::array();
  // Three more than fit: records 0 to 2 are dropped and the one starting at 3 becomes the oldest.
  for (int i = 0; i < 503; ++i) records.push_back({{"start", i}, {"end", i + 1}});
  tracker->import_legacy(records);
  EXPECT_EQ(tracker->get_pending().size(), SessionTracker::MAX_PENDING);
  EXPECT_EQ(tracker->get_pending()[0]["start"], 3);
  EXPECT_EQ(tracker->dropped(), 3);
  kill();
  start();
  // The count of drops is itself saved, as it goes on from 3 in the new run.
  EXPECT_EQ(tracker->dropped(), 4) << "the killed run's own record pushed out one more";
  EXPECT_EQ(tracker->get_pending().size(), SessionTracker::MAX_PENDING);
}

TEST_F(SessionTrackerTest, ADamagedFileGoesAside) {
  // Cut off in the middle of the JSON, and written before start() so that the tracker meets it
  // while loading.
  data.write(SessionTracker::FILE_NAME, "{\"pending\": [");
  start();
  EXPECT_TRUE(data.exists(std::string(SessionTracker::FILE_NAME) + ".bad"));
  EXPECT_FALSE(tracker->has_pending());
  EXPECT_TRUE(tracker->has_open_session());
}

TEST_F(SessionTrackerTest, AClockSetBackGivesNoNegativeSession) {
  start();
  // The end falls an hour before the start, and the duration is held at 0 instead of -3600.
  clock->advance(-3600);
  tracker->end(SessionTracker::REASON_WINDOW_CLOSE);
  EXPECT_EQ(tracker->get_pending()[0]["duration"], 0);
}

}  // namespace
}  // namespace wobbin
