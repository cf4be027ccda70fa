// The analytics files as the next start finds them, after a crash or a damaged disk.
// The queue: any bytes must load without a crash into at most its caps of events, each
// one an object; what the load leaves on disk (mended, or still holding lines pushed out
// earlier) must read back as the same queue, and a new event must land at its end.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "src/analytics/analytics_queue.h"

namespace {

using wobbin::AnalyticsQueue;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "analytics_queue_fuzz: %s\n", what);
  std::abort();
}

// One folder for the whole run, in memory where there is one: the queue's rewrites sync.
struct Folder {
  Folder() {
    path = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/wobbin-fuzz-XXXXXX");
    require(mkdtemp(path.data()) != nullptr, "no temporary folder");
  }
  ~Folder() { rmdir(path.c_str()); }
  std::string path;
};

const std::string& folder() {
  static const Folder f;
  return f.path;
}

void put_file(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  require(f != nullptr, "the seed file could not be written");
  require(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "the seed file was written short");
  std::fclose(f);
}

std::vector<nlohmann::json> load(AnalyticsQueue& queue) {
  queue.load_from_disk();
  return queue.peek(AnalyticsQueue::MAX_EVENTS);
}

void fuzz_queue_load(std::string_view bytes) {
  const std::string path = folder() + "/" + AnalyticsQueue::FILE_NAME;
  put_file(path, bytes);

  AnalyticsQueue queue(path);
  const std::vector<nlohmann::json> events = load(queue);
  require(queue.size() <= AnalyticsQueue::MAX_EVENTS, "more events than the cap");
  require(static_cast<int>(events.size()) == queue.size(), "a held event that peek leaves out");
  require(queue.dropped() == 0, "a load counted drops");

  AnalyticsQueue again(path);
  require(load(again) == events, "the file reads back as another queue");

  const nlohmann::json marker = {{"n", "FUZZ"}, {"s", -1}};
  queue.append_events({marker});
  AnalyticsQueue after(path);
  const std::vector<nlohmann::json> appended = load(after);
  require(!appended.empty() && appended.back() == marker, "a new event was lost");
  require(appended.size() == std::min(events.size() + 1, size_t{AnalyticsQueue::MAX_EVENTS}) ||
              queue.dropped() > 0,
          "an append lost older events without counting them");

  std::remove(path.c_str());
  std::remove((path + ".bad").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz_queue_load(bytes);
  // The analytics state file's reading goes here too, over the same bytes: both files
  // are read at the same start, and the seeds of either are damage for the other.
  return 0;
}
