#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Node;
class Texture;

// What a key holds. bool and textures only switch; int is blended as a real and rounded.
using TrackValue = std::variant<bool, int, double, Vec2, Color, std::shared_ptr<Texture>>;

// The property of a node that a track drives. The first eight are a CanvasItem's (Texture a
// Sprite's); Custom reaches any other value through the track's own accessor.
enum class TrackProperty { Position, Rotation, Scale, Modulate, SelfModulate, Opacity, Visible, ZIndex, Texture, Custom };

// Continuous tracks blend between keys; discrete ones hold each key's value until the next.
enum class UpdateMode { Continuous, Discrete };
enum class Interpolation { Nearest, Linear, Cubic };

// Reads and writes a property the engine does not know (a frame index of a game's node);
// `name` tells two custom properties of one node apart.
struct CustomProperty {
  std::string name;
  std::function<TrackValue(Node&)> get;
  std::function<void(Node&, const TrackValue&)> set;
};

struct AnimationKey {
  double time = 0.0;
  TrackValue value;
};

// One driven property: a node path from the player's root ("Root/Body/Face"; "" or "." is the
// root itself), the property and its keys in time order.
struct Track {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::shared_ptr<const CustomProperty> custom;  // Custom only
  UpdateMode update = UpdateMode::Continuous;
  Interpolation interpolation = Interpolation::Linear;
  bool enabled = true;
  std::vector<AnimationKey> keys;
};

// A named set of value tracks over a length. A plain value: copy it to get an independent
// animation whose keys can be edited (the player samples keys each frame, so edits to an
// animation that plays show on the next frame).
//
// Sampling: before the first key and after the last the value holds, except in a looping
// animation, where continuous tracks wrap from the last key to the first across the end.
// Cubic is a Catmull-Rom through the neighbouring keys.
class Animation {
 public:
  Animation() = default;
  explicit Animation(double length, bool loop = false) : length_(length), loop_(loop) {}

  double length() const { return length_; }
  void set_length(double seconds) { length_ = seconds < 0.0 ? 0.0 : seconds; }
  bool loops() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }

  // Returns the new track's index.
  int add_track(TrackProperty property, std::string path, UpdateMode update = UpdateMode::Continuous,
                Interpolation interpolation = Interpolation::Linear);
  int add_custom_track(std::shared_ptr<const CustomProperty> custom, std::string path,
                       UpdateMode update = UpdateMode::Continuous,
                       Interpolation interpolation = Interpolation::Linear);
  void remove_track(int track);
  int track_count() const { return static_cast<int>(tracks_.size()); }
  const Track& track(int track) const { return tracks_.at(track); }
  // -1 when there is none (Custom tracks match by their property's name).
  int find_track(std::string_view path, TrackProperty property, std::string_view custom_name = {}) const;

  void set_track_enabled(int track, bool enabled) { tracks_.at(track).enabled = enabled; }
  bool is_track_enabled(int track) const { return tracks_.at(track).enabled; }
  void set_track_interpolation(int track, Interpolation interpolation) {
    tracks_.at(track).interpolation = interpolation;
  }
  void set_track_update_mode(int track, UpdateMode update) { tracks_.at(track).update = update; }
  // Changes by jumps: a discrete track, or one whose keys are bools or textures.
  bool is_switch_track(int track) const;

  // Inserts in time order; a key already at that time (within 1e-6 s) gets the new value.
  // Returns the key's index.
  int insert_key(int track, double time, TrackValue value);
  void remove_key(int track, int key);
  void clear_keys(int track) { tracks_.at(track).keys.clear(); }
  int key_count(int track) const { return static_cast<int>(tracks_.at(track).keys.size()); }
  double key_time(int track, int key) const { return tracks_.at(track).keys.at(key).time; }
  const TrackValue& key_value(int track, int key) const { return tracks_.at(track).keys.at(key).value; }
  template <class T>
  T key_as(int track, int key) const {
    return std::get<T>(key_value(track, key));
  }
  void set_key_value(int track, int key, TrackValue value);

  // The track's value at `time`; an empty track gives a default double.
  TrackValue sample(int track, double time) const;

 private:
  double length_ = 1.0;
  bool loop_ = false;
  std::vector<Track> tracks_;
};

// Blends two values of one kind by t (0 → a, 1 → b); kinds that only switch, or two values
// of different kinds, give a below 0.5 and b from there.
TrackValue blend_values(const TrackValue& a, const TrackValue& b, double t);

}  // namespace engine
