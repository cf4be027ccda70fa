#include "src/analytics/analytics_queue.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/temp_folder.h"

namespace wobbin {
namespace {

using Json = nlohmann::json;
using Seqs = std::vector<int>;

constexpr const char* kFullWarning = "[Analytics] صف پر شد — %d رویدادِ قدیمی دور ریخته شد";

Json event(int s) { return {{"n", "SCREEN_VIEW"}, {"s", s}}; }

// Persian text padded so that its line is 1,024 in the size measure (about twice that in
// bytes), whatever the digits of s.
constexpr int64_t kPersianMeasure = 1024;
Json persian_event(int s) {
  Json e = event(s);
  e["p"] = {{"x", "س"}};
  const int64_t one = AnalyticsQueue::line_measure(engine::dump_json(e));
  std::string text;
  for (int64_t i = 0; i < kPersianMeasure - one + 1; ++i) text += "س";
  e["p"]["x"] = text;
  return e;
}

using Maker = Json (*)(int);

std::vector<Json> events(int from, int count, Maker make = event) {
  std::vector<Json> out;
  for (int s = from; s < from + count; ++s) out.push_back(make(s));
  return out;
}

Seqs seqs_of(const std::vector<Json>& list) {
  Seqs out;
  for (const Json& e : list) out.push_back(e.value("s", -1));
  return out;
}

Seqs range(int from, int count) {
  Seqs out;
  for (int s = from; s < from + count; ++s) out.push_back(s);
  return out;
}

std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> out;
  const std::string text = engine::read_file(path).value_or("");
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

int64_t bytes_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A queue file in a fresh folder, the warnings it printed and every write it asked for.
class AnalyticsQueueTest : public ::testing::Test {
 protected:
  AnalyticsQueueTest() {
    previous_sink_ = engine::log::set_sink([this](engine::log::Level level, const std::string& line) {
      if (level != engine::log::Level::Info) warnings.push_back(line);
    });
    engine::set_write_gate([this](const std::string& p) {
      writes.push_back(p);
      return !writes_fail;
    });
  }
  ~AnalyticsQueueTest() override {
    engine::set_write_gate(nullptr);
    engine::log::set_sink(previous_sink_);
  }

  // What the next start of the game would find in the file.
  Seqs reloaded() const {
    AnalyticsQueue fresh(path);
    fresh.load_from_disk();
    return seqs_of(fresh.peek(AnalyticsQueue::MAX_EVENTS));
  }
  void write_file(const std::string& text) { ASSERT_EQ(engine::write_file_atomic(path, text), engine::Error::OK); }
  static std::string line(int s) { return engine::dump_json(event(s)); }
  int warnings_containing(const std::string& part) const {
    int n = 0;
    for (const std::string& w : warnings) n += w.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  engine::test::TempFolder folder;
  const std::string path = folder.file(AnalyticsQueue::FILE_NAME);
  std::vector<std::string> warnings;
  std::vector<std::string> writes;
  bool writes_fail = false;

 private:
  engine::log::Sink previous_sink_;
};

TEST_F(AnalyticsQueueTest, OneMoreThanTheCapDropsTheOldestAndCountsIt) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, AnalyticsQueue::MAX_EVENTS));
  ASSERT_EQ(queue.size(), AnalyticsQueue::MAX_EVENTS);
  EXPECT_EQ(queue.dropped(), 0);
  const ino_t before = inode_of(path);

  queue.append_events({event(2000)});
  EXPECT_EQ(queue.size(), AnalyticsQueue::MAX_EVENTS);
  EXPECT_EQ(queue.dropped(), 1);
  EXPECT_EQ(seqs_of(queue.peek(AnalyticsQueue::MAX_EVENTS)), range(1, 2000));
  EXPECT_EQ(warnings, std::vector<std::string>{engine::log::format(kFullWarning, 1)});
  // The pushed-out line stays in the file for now; the next start keeps the newest
  // 2000, without counting the old one again.
  EXPECT_EQ(inode_of(path), before);
  EXPECT_EQ(file_lines(path).size(), 2001u);
  AnalyticsQueue fresh(path);
  fresh.load_from_disk();
  EXPECT_EQ(seqs_of(fresh.peek(AnalyticsQueue::MAX_EVENTS)), range(1, 2000));
  EXPECT_EQ(fresh.dropped(), 0);
}

// A cap full of Persian text: a byte count would let only half of the events in.
TEST_F(AnalyticsQueueTest, TheSizeCapCountsCharactersNotBytes) {
  const std::string text = engine::dump_json(persian_event(0));
  ASSERT_EQ(AnalyticsQueue::line_measure(text), kPersianMeasure);
  ASSERT_GT(text.size(), 2000u);
  constexpr int kFit = AnalyticsQueue::MAX_BYTES / kPersianMeasure;
  static_assert(kFit < AnalyticsQueue::MAX_EVENTS);

  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, kFit, persian_event));
  EXPECT_EQ(queue.size(), kFit);
  EXPECT_EQ(queue.dropped(), 0);
  queue.append_events(events(kFit, 3, persian_event));
  EXPECT_EQ(queue.size(), kFit);
  EXPECT_EQ(queue.dropped(), 3);
  EXPECT_EQ(seqs_of(queue.peek(1)), Seqs{3});
  EXPECT_EQ(reloaded(), range(3, kFit));
}

TEST_F(AnalyticsQueueTest, OneEventLongerThanTheCapEmptiesTheQueue) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, 3));
  Json huge = event(3);
  huge["p"] = {{"x", std::string(AnalyticsQueue::MAX_BYTES, 'x')}};
  queue.append_events({huge});
  EXPECT_EQ(queue.size(), 0);
  EXPECT_EQ(queue.dropped(), 4);
  EXPECT_FALSE(engine::file_exists(path));
  queue.append_events({event(4)});
  EXPECT_EQ(reloaded(), Seqs{4});
}

// A crash mid-append cuts the last line short; the next append must not glue onto it.
TEST_F(AnalyticsQueueTest, ALastLineWithoutItsEndCostsNoLaterEvent) {
  struct Case {
    const char* name;
    std::string tail;
    Seqs loaded;
    bool kept_aside;
  };
  const std::vector<Case> cases = {
      {"cut inside the line", R"({"n":"SCREEN_VI)", {0, 1}, true},
      {"cut before the line end", line(2), {0, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::remove_file(path + ".bad");
    const std::string text = line(0) + "\n" + line(1) + "\n" + c.tail;
    write_file(text);
    AnalyticsQueue queue(path);
    queue.load_from_disk();
    EXPECT_EQ(seqs_of(queue.peek(10)), c.loaded);
    EXPECT_EQ(queue.dropped(), 0);
    queue.append_events({event(7)});
    Seqs expected = c.loaded;
    expected.push_back(7);
    EXPECT_EQ(reloaded(), expected);
    EXPECT_EQ(engine::file_exists(path + ".bad"), c.kept_aside);
    if (c.kept_aside) {
      EXPECT_EQ(engine::read_file(path + ".bad"), text);
    }
  }
}

TEST_F(AnalyticsQueueTest, BlankAndNonObjectLinesLoadWithoutThemAndUncounted) {
  const std::string text = "\n   \n" + line(0) + "\nnot json\n[1,2]\n\"text\"\n42\n" + line(1) + "\n\t\r\n" +
                           line(2) + "\n{\"n\":\n";
  write_file(text);
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  EXPECT_EQ(queue.size(), 3);
  EXPECT_EQ(queue.dropped(), 0);
  // Rewritten clean, the damaged file kept for a look.
  EXPECT_EQ(file_lines(path), (std::vector<std::string>{line(0), line(1), line(2)}));
  EXPECT_EQ(engine::read_file(path + ".bad"), text);

  // Acking as many as were peeked stays in step.
  EXPECT_EQ(seqs_of(queue.peek(2)), (Seqs{0, 1}));
  queue.ack(2);
  EXPECT_EQ(seqs_of(queue.peek(10)), Seqs{2});

  // Only blank lines: nothing is lost, so nothing is kept aside.
  engine::remove_file(path + ".bad");
  write_file(line(5) + "\n\n  \n" + line(6) + "\n");
  EXPECT_EQ(reloaded(), (Seqs{5, 6}));
  EXPECT_EQ(file_lines(path), (std::vector<std::string>{line(5), line(6)}));
  EXPECT_FALSE(engine::file_exists(path + ".bad"));
}

TEST_F(AnalyticsQueueTest, OnlyObjectsAreQueued) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events({Json(42), event(0), Json::array({1}), Json("x")});
  EXPECT_EQ(queue.size(), 1);
  queue.append_events({Json(nullptr)});
  EXPECT_EQ(file_lines(path), std::vector<std::string>{line(0)});
}

// The upload peeks a batch and acks it once the server answered; a trim in between took
// some of the batch, and the ack must not reach past the batch into unsent events.
TEST_F(AnalyticsQueueTest, AnAckAfterATrimRemovesOnlyTheSentLines) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, AnalyticsQueue::MAX_EVENTS));
  const std::vector<Json> batch = queue.peek(100);
  ASSERT_EQ(seqs_of(batch), range(0, 100));

  queue.append_events(events(2000, 30));  // pushes out 0..29
  EXPECT_EQ(queue.dropped(), 30);
  queue.ack(static_cast<int>(batch.size()));
  EXPECT_EQ(queue.size(), AnalyticsQueue::MAX_EVENTS - 70);
  EXPECT_EQ(seqs_of(queue.peek(1)), Seqs{100});
  EXPECT_EQ(reloaded(), range(100, 1930));

  // A batch trimmed away whole removes nothing, nor does a second ack of one batch.
  const std::vector<Json> second = queue.peek(10);
  queue.append_events(events(2030, 80));
  queue.ack(static_cast<int>(second.size()));
  EXPECT_EQ(queue.size(), AnalyticsQueue::MAX_EVENTS);
  EXPECT_EQ(seqs_of(queue.peek(10)), range(110, 10));
  queue.ack(10);
  queue.ack(10);
  EXPECT_EQ(seqs_of(queue.peek(1)), Seqs{120});
  EXPECT_EQ(queue.size(), AnalyticsQueue::MAX_EVENTS - 10);
}

// Sitting at the cap (logged out, no server) must not rewrite the whole file per append:
// the file lags, holding the pushed-out lines, until it holds twice the cap. A table over
// both caps: many small events (the line cap) and fewer large Persian ones (the size cap).
TEST_F(AnalyticsQueueTest, AtTheCapAppendsWriteOnlyTheirLinesUntilTheFileHoldsTwiceTheCap) {
  struct Case {
    const char* name;
    Maker make;
    int cap;
  };
  const std::vector<Case> cases = {
      {"line cap", event, AnalyticsQueue::MAX_EVENTS},
      {"size cap", persian_event, static_cast<int>(AnalyticsQueue::MAX_BYTES / kPersianMeasure)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::remove_file(path);
    AnalyticsQueue queue(path);
    queue.load_from_disk();
    queue.append_events(events(0, c.cap, c.make));
    ASSERT_EQ(queue.size(), c.cap);
    ASSERT_EQ(queue.dropped(), 0);
    const ino_t inode = inode_of(path);
    int64_t expected_bytes = bytes_of(path);

    for (int s = c.cap; s < 2 * c.cap; ++s) {
      const Json e = c.make(s);
      queue.append_events({e});
      expected_bytes += static_cast<int64_t>(engine::dump_json(e).size()) + 1;
    }
    EXPECT_EQ(queue.dropped(), c.cap);
    EXPECT_EQ(inode_of(path), inode) << "rewritten before the file held twice the cap";
    EXPECT_EQ(bytes_of(path), expected_bytes);
    EXPECT_EQ(static_cast<int>(file_lines(path).size()), 2 * c.cap);
    EXPECT_EQ(reloaded(), range(c.cap, c.cap));

    // One more would pass twice the cap: now the file is rewritten to the queue.
    queue.append_events({c.make(2 * c.cap)});
    EXPECT_NE(inode_of(path), inode);
    EXPECT_EQ(static_cast<int>(file_lines(path).size()), c.cap);
    EXPECT_EQ(reloaded(), range(c.cap + 1, c.cap));
  }
}

TEST_F(AnalyticsQueueTest, PeekTakesWhatThereIsAndAnAckOfAllRemovesTheFile) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, 50));
  EXPECT_EQ(seqs_of(queue.peek(120)), range(0, 50));
  EXPECT_EQ(queue.size(), 50);
  EXPECT_EQ(seqs_of(queue.peek(0)), Seqs{});
  EXPECT_EQ(seqs_of(queue.peek(-3)), Seqs{});
  queue.peek(120);
  queue.ack(120);
  EXPECT_EQ(queue.size(), 0);
  EXPECT_FALSE(engine::file_exists(path));
}

TEST_F(AnalyticsQueueTest, AnAckOfNothingWritesNothing) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, 5));
  queue.peek(5);
  writes.clear();
  const ino_t inode = inode_of(path);
  for (int count : {0, -1}) {
    queue.ack(count);
    EXPECT_EQ(queue.size(), 5);
  }
  EXPECT_EQ(writes, std::vector<std::string>{});
  EXPECT_EQ(inode_of(path), inode);
  EXPECT_EQ(reloaded(), range(0, 5));
}

TEST_F(AnalyticsQueueTest, TheDroppedCountIsConsumedOnce) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, AnalyticsQueue::MAX_EVENTS + 4));
  EXPECT_EQ(queue.dropped(), 4);
  EXPECT_EQ(queue.consume_dropped(), 4);
  EXPECT_EQ(queue.consume_dropped(), 0);
  EXPECT_EQ(queue.dropped(), 0);
  EXPECT_EQ(warnings, std::vector<std::string>{engine::log::format(kFullWarning, 4)});
}

// A write that failed leaves the file behind memory; a later append that only added its
// own lines would leave the file silently short (or holding acked events) for good.
TEST_F(AnalyticsQueueTest, AfterAFailedWriteTheNextWriteReplacesTheWholeFile) {
  struct Case {
    const char* name;
    bool ack;  // the failed write: an ack's rewrite, else an append
    const char* warning;
    Seqs after_failure;
    Seqs after_next;
  };
  const std::vector<Case> cases = {
      {"failed append", false, "[Analytics] نوشتن در صف ممکن نشد", {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}},
      {"failed rewrite", true, "[Analytics] بازنویسیِ صف ممکن نشد", {0, 1, 2, 3}, {2, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::remove_file(path);
    warnings.clear();
    AnalyticsQueue queue(path);
    queue.load_from_disk();
    queue.append_events(events(0, 4));
    queue.peek(2);
    writes_fail = true;
    if (c.ack) {
      queue.ack(2);
    } else {
      queue.append_events({event(4)});
    }
    writes_fail = false;
    EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(reloaded(), c.after_failure);
    queue.append_events({event(5)});
    EXPECT_EQ(reloaded(), c.after_next);
    EXPECT_EQ(reloaded(), seqs_of(queue.peek(10)));
  }
}

// Closed to us (here a pipe, which no reader opens): an empty queue, and the file stays
// as it is until the first write replaces it.
TEST_F(AnalyticsQueueTest, AnUnreadableFileIsLeftUntilTheNextWriteReplacesIt) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  EXPECT_EQ(queue.size(), 0);
  EXPECT_EQ(warnings, std::vector<std::string>{"[Analytics] صفِ لاگ باز نشد — از صفر شروع می‌کنیم"});
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  queue.append_events({event(0)});
  EXPECT_EQ(file_lines(path), std::vector<std::string>{line(0)});
}

TEST_F(AnalyticsQueueTest, ClearRemovesEveryEventAndTheFile) {
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  queue.append_events(events(0, 3));
  const std::vector<Json> batch = queue.peek(3);
  queue.clear();
  EXPECT_EQ(queue.size(), 0);
  EXPECT_FALSE(engine::file_exists(path));
  // The batch peeked before the clear does not reach events queued after it.
  queue.append_events(events(10, 3));
  queue.ack(static_cast<int>(batch.size()));
  EXPECT_EQ(reloaded(), range(10, 3));
}

}  // namespace
}  // namespace wobbin
