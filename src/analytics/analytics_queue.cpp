#include "src/analytics/analytics_queue.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json.h"

namespace wobbin {
namespace {

constexpr int64_t FILE_MAX_LINES = 2 * int64_t{AnalyticsQueue::MAX_EVENTS};
constexpr int64_t FILE_MAX_MEASURE = 2 * AnalyticsQueue::MAX_BYTES;

bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::string path) : path_(std::move(path)) {}

int AnalyticsQueue::size() const { return static_cast<int>(lines_.size()); }

int AnalyticsQueue::dropped() const { return dropped_; }

int AnalyticsQueue::consume_dropped() { return std::exchange(dropped_, 0); }

void AnalyticsQueue::forget_dropped(int count) { dropped_ = std::max(0, dropped_ - std::max(0, count)); }

int64_t AnalyticsQueue::line_measure(std::string_view line) {
  int64_t chars = 0;
  for (unsigned char c : line) chars += (c & 0xC0) != 0x80 ? 1 : 0;
  return chars + 1;
}

void AnalyticsQueue::load_from_disk() {
  head_id_ += lines_.size();
  lines_.clear();
  measure_ = 0;
  file_lines_ = 0;
  file_measure_ = 0;
  rewrite_due_ = false;

  engine::ReadResult file = engine::read_file_result(path_);
  if (file.err == engine::Error::ERR_FILE_NOT_FOUND) return;
  if (file.err != engine::Error::OK) {
    // Left as it is; the first write replaces it whole rather than append to it.
    engine::log::warn("[Analytics] صفِ لاگ باز نشد — از صفر شروع می‌کنیم");
    rewrite_due_ = true;
    return;
  }

  const std::string& bytes = file.bytes;
  // A crash mid-append leaves the last line without its end; the next append would glue
  // onto it and both lines would be lost at the next load.
  bool mend = !bytes.empty() && bytes.back() != '\n';
  bool damaged = false;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view text(bytes.data() + pos, end - pos);
    pos = end + 1;
    if (is_blank(text)) {
      mend = true;
      continue;
    }
    // Only objects: a line peek leaves out would shift every ack of "as many as peeked".
    const std::optional<nlohmann::json> value = engine::parse_json(text);
    if (!value || !value->is_object()) {
      damaged = true;
      continue;
    }
    Line line{std::string(text), line_measure(text)};
    ++file_lines_;
    file_measure_ += line.measure;
    measure_ += line.measure;
    lines_.push_back(std::move(line));
    // Past the caps are lines an earlier run already pushed out and counted, left in the
    // file by its lag: the newest win, uncounted. Trimming as we read bounds the memory.
    while (static_cast<int64_t>(lines_.size()) > MAX_EVENTS || measure_ > MAX_BYTES) drop_head(1);
  }

  if (damaged) {
    if (const auto kept = engine::keep_aside(path_)) {
      engine::log::warnf("[Analytics] %s held lines that are not events; kept as %s, rewriting it without them",
                         path_.c_str(), kept->c_str());
    } else {
      engine::log::warnf("[Analytics] %s held lines that are not events and could not be moved aside",
                         path_.c_str());
    }
  }
  if (mend || damaged || file_lines_ > FILE_MAX_LINES || file_measure_ > FILE_MAX_MEASURE) rewrite();
}

void AnalyticsQueue::append_events(const std::vector<nlohmann::json>& events) {
  const uint64_t first_new_id = head_id_ + lines_.size();
  for (const nlohmann::json& event : events) {
    if (!event.is_object()) continue;
    Line line{engine::dump_json(event), 0};
    line.measure = line_measure(line.text);
    measure_ += line.measure;
    lines_.push_back(std::move(line));
  }
  if (head_id_ + lines_.size() == first_new_id) return;

  if (const int removed = trim_to_caps(); removed > 0) {
    dropped_ += removed;
    engine::log::warnf("[Analytics] صف پر شد — %d رویدادِ قدیمی دور ریخته شد", removed);
  }
  // New lines trimmed themselves: everything older went too, the file is all stale.
  if (rewrite_due_ || head_id_ > first_new_id) {
    rewrite();
    return;
  }
  const size_t first_new = static_cast<size_t>(first_new_id - head_id_);
  int64_t new_measure = 0;
  for (size_t i = first_new; i < lines_.size(); ++i) new_measure += lines_[i].measure;
  const int64_t new_lines = static_cast<int64_t>(lines_.size() - first_new);
  if (file_lines_ + new_lines > FILE_MAX_LINES || file_measure_ + new_measure > FILE_MAX_MEASURE) {
    rewrite();
    return;
  }
  append_to_file(first_new);
}

std::vector<nlohmann::json> AnalyticsQueue::peek(int count) const {
  const size_t n = count <= 0 ? 0 : std::min(static_cast<size_t>(count), lines_.size());
  peek_begin_ = head_id_;
  peek_end_ = head_id_ + n;
  std::vector<nlohmann::json> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    std::optional<nlohmann::json> value = engine::parse_json(lines_[i].text);
    if (value && value->is_object()) out.push_back(std::move(*value));
  }
  return out;
}

void AnalyticsQueue::ack(int count) {
  if (count <= 0) return;
  const uint64_t end = peek_begin_ + std::min(static_cast<uint64_t>(count), peek_end_ - peek_begin_);
  // Peeked lines still held are the head; those a trim took are gone already.
  if (end <= head_id_) return;
  drop_head(static_cast<int>(std::min<uint64_t>(end - head_id_, lines_.size())));
  measure_ = 0;
  for (const Line& line : lines_) measure_ += line.measure;
  rewrite();
}

void AnalyticsQueue::clear() {
  head_id_ += lines_.size();
  lines_.clear();
  measure_ = 0;
  rewrite();
}

int AnalyticsQueue::trim_to_caps() {
  int removed = 0;
  while (!lines_.empty() && (static_cast<int64_t>(lines_.size()) > MAX_EVENTS || measure_ > MAX_BYTES)) {
    drop_head(1);
    ++removed;
  }
  return removed;
}

void AnalyticsQueue::drop_head(int count) {
  for (int i = 0; i < count && !lines_.empty(); ++i) {
    measure_ -= lines_.front().measure;
    lines_.pop_front();
    ++head_id_;
  }
}

void AnalyticsQueue::rewrite() {
  if (lines_.empty()) {
    // An empty queue has no file; one that cannot be removed is at least left empty.
    if (engine::remove_file(path_) == engine::Error::FAILED && engine::file_exists(path_) &&
        engine::write_file_atomic(path_, "") != engine::Error::OK) {
      engine::log::warn("[Analytics] بازنویسیِ صف ممکن نشد");
      rewrite_due_ = true;
      return;
    }
    file_lines_ = 0;
    file_measure_ = 0;
    rewrite_due_ = false;
    return;
  }
  std::string text;
  text.reserve(static_cast<size_t>(measure_));
  for (const Line& line : lines_) {
    text += line.text;
    text += '\n';
  }
  if (engine::write_file_atomic(path_, text) != engine::Error::OK) {
    engine::log::warn("[Analytics] بازنویسیِ صف ممکن نشد");
    rewrite_due_ = true;
    return;
  }
  file_lines_ = static_cast<int64_t>(lines_.size());
  file_measure_ = measure_;
  rewrite_due_ = false;
}

void AnalyticsQueue::append_to_file(size_t first_new) {
  std::string text;
  int64_t measure = 0;
  for (size_t i = first_new; i < lines_.size(); ++i) {
    text += lines_[i].text;
    text += '\n';
    measure += lines_[i].measure;
  }
  if (engine::append_file(path_, text) != engine::Error::OK) {
    // Memory keeps them; the next write brings the whole file up to date.
    engine::log::warn("[Analytics] نوشتن در صف ممکن نشد");
    rewrite_due_ = true;
    return;
  }
  file_lines_ += static_cast<int64_t>(lines_.size() - first_new);
  file_measure_ += measure;
}

}  // namespace wobbin
