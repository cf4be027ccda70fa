#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace wobbin {

// The analytics events recorded but not yet accepted by the server, oldest first, one
// compact JSON object per line in "analytics_queue.jsonl" of the data folder, so they
// outlive a restart. Bounded: past its caps the oldest events go and are counted.
//
// Memory is the truth and the file follows it. Appends add only their lines; events
// leaving the head through an ack or a clear rewrite the whole file (atomically). Events
// pushed out by the caps may stay at the head of the file until it holds twice the caps,
// so a queue sitting at its cap does not rewrite half a megabyte per append; a load keeps
// the newest that fit. Each held line has an id in memory only, so an ack counts against
// the lines its peek saw even when a trim took some of them in between.
class AnalyticsQueue {
 public:
  static constexpr const char* FILE_NAME = "analytics_queue.jsonl";
  static constexpr int MAX_EVENTS = 2000;
  static constexpr int64_t MAX_BYTES = 512 * 1024;

  // `path`: the queue file (the data folder's FILE_NAME in the game).
  explicit AnalyticsQueue(std::string path);

  const std::string& path() const { return path_; }
  int size() const;
  int dropped() const;
  int consume_dropped();
  // Takes `count` off the dropped count (not below 0): those an upload reported, so drops
  // made while it waited are still told the next time.
  void forget_dropped(int count);

  void load_from_disk();
  // Only objects are queued: anything else is left out, as peek could not return it.
  void append_events(const std::vector<nlohmann::json>& events);
  // The objects among the first `count` events, oldest first; nothing is removed.
  std::vector<nlohmann::json> peek(int count) const;
  // Removes the first `count` events of the last peek that are still held (a trim may
  // have taken some since); events appended after that peek are never touched.
  void ack(int count);
  void clear();

  // The size measure: characters (code points) of a line plus one for its line end,
  // not bytes, so the cap holds as many Persian events as Latin ones of that length.
  static int64_t line_measure(std::string_view line);

 private:
  struct Line {
    std::string text;
    int64_t measure = 0;
  };

  // Removes head lines past the caps; the number removed.
  int trim_to_caps();
  void drop_head(int count);
  void rewrite();
  void append_to_file(size_t first_new);

  std::string path_;
  std::deque<Line> lines_;
  int64_t measure_ = 0;
  int dropped_ = 0;
  // Id of lines_.front(); the others follow one by one. Never reused, so a stale peek
  // cannot match lines loaded or appended after a clear.
  uint64_t head_id_ = 0;
  // Ids [peek_begin_, peek_end_) of the last peek.
  mutable uint64_t peek_begin_ = 0;
  mutable uint64_t peek_end_ = 0;
  // What the file holds: the lines in memory after the lines trimmed since the last
  // rewrite. Meaningless while rewrite_due_.
  int64_t file_lines_ = 0;
  int64_t file_measure_ = 0;
  // The file is not known to hold memory's lines (a failed write, an unreadable file):
  // the next write replaces it whole, since an append would leave lines missing.
  bool rewrite_due_ = false;
};

}  // namespace wobbin
