#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/render/transform2d.h"

namespace engine {

class SceneTree;

// Scrolls the world (layer 0): the world is seen through the logical viewport of 720×1280
// units, and a taller world such as a level map moves under it as the camera's position
// changes. With AnchorMode::Center the position is the middle of the view (as the game's
// cameras were by default), with TopLeft its top-left corner. The limits keep the whole
// visible area (which is taller than 1280 on a taller window) inside [limit_top, limit_bottom];
// when it does not fit, the top wins.
class Camera2D : public Node {
 public:
  enum class AnchorMode { TopLeft, Center };
  static constexpr double kNoLimit = 10000000.0;

  explicit Camera2D(std::string name = {});

  Vec2 position() const { return position_; }
  void set_position(Vec2 position) { position_ = position; }
  AnchorMode anchor_mode() const { return anchor_mode_; }
  void set_anchor_mode(AnchorMode mode) { anchor_mode_ = mode; }
  double limit_top() const { return limit_top_; }
  void set_limit_top(double y) { limit_top_ = y; }
  double limit_bottom() const { return limit_bottom_; }
  void set_limit_bottom(double y) { limit_bottom_ = y; }

  // Makes this the world's camera (the latest call wins). Without any call the first camera
  // that entered the tree is current.
  void make_current();
  bool is_current() const;
  static Camera2D* current_in(const SceneTree& tree);

  // World point at the top-left of the design rect after limits, for a visible rect
  // (logical units, as Renderer::visible_rect() gives it).
  Vec2 scroll_for(const Rect2& visible) const;
  // The scroll the renderer applied on its last frame; world to viewport logical units.
  Vec2 scroll() const { return scroll_; }
  Transform2D canvas_transform() const { return Transform2D::translation(-scroll_); }
  // Called by the renderer each frame.
  void update_scroll(const Rect2& visible) { scroll_ = scroll_for(visible); }

  static constexpr const char* kGroup = "_cameras_2d";

 private:
  Vec2 position_;
  AnchorMode anchor_mode_ = AnchorMode::Center;
  double limit_top_ = -kNoLimit;
  double limit_bottom_ = kNoLimit;
  uint64_t current_serial_ = 0;
  Vec2 scroll_;
};

}  // namespace engine
