#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace wobbin {

// The rounded-corner effect's parameters, as the control hands them to its effect.
struct RoundedCornersMaterial {
  engine::Vec2 rect_size{1, 1};
  double corner_radius = 24.0;
  double aa = 1.5;

  // Coverage of a point p relative to the centre: 1 inside, 0 outside, soft on the edge.
  double coverage(engine::Vec2 p) const;
};

// A picture control that draws its picture with rounded, softly anti-aliased corners,
// whose radius stays in pixels whatever size the control takes.
class Rounded_texture_react : public engine::Control {
 public:
  explicit Rounded_texture_react(std::string name = {}, std::shared_ptr<engine::Texture> texture = nullptr);

  const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<engine::Texture> texture);

  double corner_radius() const { return corner_radius_; }
  void set_corner_radius(double radius);
  double anti_aliasing() const { return anti_aliasing_; }
  void set_anti_aliasing(double aa);

  const RoundedCornersMaterial* rounded_material() const { return material_.get(); }

 protected:
  void enter_tree() override;
  void size_changed() override;
  void draw(engine::DrawContext& context) override;

 private:
  void update_material();
  void rebuild(double pixel_scale);

  std::shared_ptr<engine::Texture> texture_;
  double corner_radius_ = 24.0;
  double anti_aliasing_ = 1.5;
  std::unique_ptr<RoundedCornersMaterial> material_;
  std::shared_ptr<engine::Texture> masked_;
  bool dirty_ = true;
  double built_scale_ = 0.0;
  uint64_t built_version_ = 0;
};

}  // namespace wobbin
