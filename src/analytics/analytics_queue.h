#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wobbin {

// The analytics events recorded but not yet accepted by the server, oldest first, one
// compact JSON object per line in "analytics_queue.jsonl" of the data folder, so they
// outlive a restart. Bounded: past its caps the oldest events go and are counted.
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

  void load_from_disk();
  void append_events(const std::vector<nlohmann::json>& events);
  // The objects among the first `count` events, oldest first; nothing is removed.
  std::vector<nlohmann::json> peek(int count) const;
  // Removes the first `count` events.
  void ack(int count);
  void clear();

 private:
  std::string path_;
  // The implementation adds its own fields.
};

}  // namespace wobbin
