/*
 * Stores keyed tracks and turns a track and a time into a value. Insertion keeps keys sorted by
 * time, and sample() relies on that order for its binary search. It then jumps to one key, blends
 * two through blend_values(), or runs a cubic through four, and it handles looping by numbering
 * keys past both ends. Tracks and keys are addressed by index, so removing one shifts the indices
 * of those after it.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

constexpr double kSameTime = 1e-6;

// The curve meets p1 at t = 0 and p2 at t = 1, while p0 and p3 only bend it. It can leave the
// range of the keys: 0, 1, 1, 0 at t = 0.5 gives 1.125. Key times play no part, so the four are
// treated as evenly spaced.
template <class T>
T catmull_rom(const T& p0, const T& p1, const T& p2, const T& p3, double t) {
  double t2 = t * t;
  double t3 = t2 * t;
  return (p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2 +
          (p1 * 3.0 - p0 - p2 * 3.0 + p3) * t3) *
         0.5;
}

bool switches_only(const TrackValue& v) {
  return std::holds_alternative<bool>(v) || std::holds_alternative<std::shared_ptr<Texture>>(v);
}

TrackValue cubic_values(const TrackValue& a, const TrackValue& b, const TrackValue& c, const TrackValue& d, double t) {
  // The std::get calls below throw on a kind mismatch, so mixed neighbours fall back to blending
  // the middle pair.
  if (a.index() != b.index() || b.index() != c.index() || c.index() != d.index()) return blend_values(b, c, t);
  if (auto* v = std::get_if<double>(&b)) {
    return catmull_rom(std::get<double>(a), *v, std::get<double>(c), std::get<double>(d), t);
  }
  if (auto* v = std::get_if<Vec2>(&b)) return catmull_rom(std::get<Vec2>(a), *v, std::get<Vec2>(c), std::get<Vec2>(d), t);
  if (auto* v = std::get_if<Color>(&b)) {
    return catmull_rom(std::get<Color>(a), *v, std::get<Color>(c), std::get<Color>(d), t);
  }
  if (auto* v = std::get_if<int>(&b)) {
    double r = catmull_rom<double>(std::get<int>(a), *v, std::get<int>(c), std::get<int>(d), t);
    return static_cast<int>(std::lround(r));
  }
  return blend_values(b, c, t);
}

}  // namespace

TrackValue blend_values(const TrackValue& a, const TrackValue& b, double t) {
  if (a.index() == b.index()) {
    if (auto* v = std::get_if<double>(&a)) return lerp(*v, std::get<double>(b), t);
    if (auto* v = std::get_if<Vec2>(&a)) return lerp(*v, std::get<Vec2>(b), t);
    if (auto* v = std::get_if<Color>(&a)) return lerp(*v, std::get<Color>(b), t);
    if (auto* v = std::get_if<int>(&a)) {
      // Halves round away from zero: 1 to 4 at t = 0.5 is 2.5 and gives 3.
      return static_cast<int>(std::lround(lerp(static_cast<double>(*v), std::get<int>(b), t)));
    }
  }
  return t < 0.5 ? a : b;
}

int Animation::add_track(TrackProperty property, std::string path, UpdateMode update, Interpolation interpolation) {
  Track track;
  track.path = std::move(path);
  track.property = property;
  track.update = update;
  track.interpolation = interpolation;
  tracks_.push_back(std::move(track));
  return track_count() - 1;
}

int Animation::add_custom_track(std::shared_ptr<const CustomProperty> custom, std::string path, UpdateMode update,
                                Interpolation interpolation) {
  int index = add_track(TrackProperty::Custom, std::move(path), update, interpolation);
  tracks_.back().custom = std::move(custom);
  return index;
}

void Animation::remove_track(int track) {
  // Checked by hand because erase() with an iterator out of range is undefined behaviour, not an
  // exception.
  if (track < 0 || track >= track_count()) throw std::out_of_range("Animation::remove_track: no such track");
  tracks_.erase(tracks_.begin() + track);
}

int Animation::find_track(std::string_view path, TrackProperty property, std::string_view custom_name) const {
  for (int i = 0; i < track_count(); ++i) {
    const Track& t = tracks_[i];
    if (t.path != path || t.property != property) continue;
    if (property == TrackProperty::Custom && (!t.custom || t.custom->name != custom_name)) continue;
    return i;
  }
  return -1;
}

bool Animation::is_switch_track(int track) const {
  const Track& t = tracks_.at(track);
  if (t.update == UpdateMode::Discrete) return true;
  // The first key's kind decides for the whole track.
  return !t.keys.empty() && switches_only(t.keys.front().value);
}

int Animation::insert_key(int track, double time, TrackValue value) {
  auto& keys = tracks_.at(track).keys;
  // Searching from just below `time` also finds a key slightly before it: with a key at 0.5,
  // inserting at 0.5000005 replaces the value and keeps the time 0.5. Otherwise `it` is the first
  // later key, so inserting there keeps the order.
  auto it = std::lower_bound(keys.begin(), keys.end(), time - kSameTime,
                             [](const AnimationKey& k, double t) { return k.time < t; });
  if (it != keys.end() && std::abs(it->time - time) <= kSameTime) {
    it->value = std::move(value);
  } else {
    it = keys.insert(it, AnimationKey{time, std::move(value)});
  }
  return static_cast<int>(it - keys.begin());
}

void Animation::remove_key(int track, int key) {
  auto& keys = tracks_.at(track).keys;
  if (key < 0 || key >= static_cast<int>(keys.size())) throw std::out_of_range("Animation::remove_key: no such key");
  keys.erase(keys.begin() + key);
}

void Animation::set_key_value(int track, int key, TrackValue value) { tracks_.at(track).keys.at(key).value = std::move(value); }

TrackValue Animation::sample(int track, double time) const {
  const Track& t = tracks_.at(track);
  const auto& keys = t.keys;
  const int n = static_cast<int>(keys.size());
  if (n == 0) return 0.0;
  if (n == 1) return keys[0].value;
  const bool wrap = loop_ && length_ > 0.0;

  // Index j of the key at or before `time`: -1 before the first key, n - 1 after the last.
  int j = static_cast<int>(std::upper_bound(keys.begin(), keys.end(), time,
                                            [](double v, const AnimationKey& k) { return v < k.time; }) -
                           keys.begin()) -
          1;
  const bool jumps = is_switch_track(track) || t.interpolation == Interpolation::Nearest;
  if (jumps) {
    // In a loop, the last key's value carries over from the previous lap until the first key is
    // reached.
    if (j < 0) return wrap ? keys[n - 1].value : keys[0].value;
    return keys[j].value;
  }
  if (!wrap) {
    if (j < 0) return keys[0].value;
    if (j >= n - 1) return keys[n - 1].value;
  }

  // Keys on an unrolled time line: index k stands for keys[k mod n], shifted by whole lengths.
  auto key_at = [&](int k) -> const AnimationKey& { return keys[((k % n) + n) % n]; };
  // With keys at 0.2 and 0.8 and a length of 1, time 0.1 gives j = -1: that is key 1 one lap back,
  // at -0.2. The next key is at 0.2, so f = 0.3 / 0.4 = 0.75.
  auto time_at = [&](int k) {
    int laps = k >= 0 ? k / n : -((-k + n - 1) / n);
    return keys[((k % n) + n) % n].time + laps * length_;
  };
  double t0 = time_at(j);
  double t1 = time_at(j + 1);
  double span = t1 - t0;
  // Two keys at the same unrolled time, such as one at the end and one at 0 of a loop, would
  // divide by zero; the later one is taken.
  double f = span > 1e-12 ? std::clamp((time - t0) / span, 0.0, 1.0) : 1.0;
  if (t.interpolation == Interpolation::Cubic) {
    // Without wrapping, the end keys stand in for the missing outer neighbours.
    int before = wrap ? j - 1 : std::max(j - 1, 0);
    int after = wrap ? j + 2 : std::min(j + 2, n - 1);
    return cubic_values(key_at(before).value, key_at(j).value, key_at(j + 1).value, key_at(after).value, f);
  }
  return blend_values(key_at(j).value, key_at(j + 1).value, f);
}

}  // namespace engine
