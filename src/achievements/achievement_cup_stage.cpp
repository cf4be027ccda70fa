/*
 * Builds the 3D cup scene inside a popup and animates it. build() adds the stage node and the
 * vignette to the popup, and the glow ray and the model view to the icon's parent. process() then
 * waits for a later frame, calls measure() once to centre the model, place the camera and start
 * the spin, glow and bob tweens, and turns the cup and the ray on each call. The stage keeps plain
 * pointers to elements it does not own, so they must outlive its use of them.
 */
#include "src/achievements/achievement_cup_stage.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween.h"
#include "engine/render/image.h"
#include "engine/render/model_library.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/view_3d.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Dark violet, clear in the middle and 0.62 opaque from the middle of the edges outwards.
std::shared_ptr<engine::Texture> vignette_texture() {
  constexpr int kSize = 256;
  const Color violet{0.05, 0.02, 0.12};
  engine::Image image = engine::Image::create(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Half a pixel is added to sample pixel centres, which keeps the picture symmetric: the
      // first and last columns lie equally far from the middle.
      const double dx = (x + 0.5) / kSize - 0.5, dy = (y + 0.5) / kSize - 0.5;
      // The distance is divided by half the side, so it is 1 at the middle of an edge. A corner
      // would reach about 1.41 and is held at 1.
      const double t = std::min(std::sqrt(dx * dx + dy * dy) / 0.5, 1.0);
      image.set_pixel(x, y, violet.with_alpha(0.62 * t));
    }
  }
  return engine::Texture::from_image(std::move(image));
}

void clear_background(engine::Control* control) {
  // A control that is not a Panel, or a null one, fails the cast and is left alone.
  if (auto* panel = dynamic_cast<engine::Panel*>(control)) {
    engine::StyleBox empty;
    empty.draw_center = false;
    empty.bg_color = Color(0, 0, 0, 0);
    empty.shadow_color = Color(0, 0, 0, 0);
    panel->set_style(empty);
  }
}

// Hands the child to the host and returns a plain pointer to it. For a centre of (100, 100) and a
// size of (60, 40) the position is (70, 80). The pivot offset in the middle lets the glow ray turn
// about its own centre instead of a corner.
template <class T>
T* centred(engine::Control& host, std::unique_ptr<T> child, Vec2 centre, Vec2 size) {
  child->set_mouse_filter(engine::MouseFilter::Ignore);
  T* raw = host.add_child(std::move(child));
  raw->set_position(centre - size * 0.5);
  raw->set_size(size);
  raw->set_pivot_offset(size * 0.5);
  return raw;
}

}  // namespace

bool AchievementCupStage::model_exists(const std::string& path) {
  return !path.empty() && engine::ModelLibrary::shared().has(path);
}

double AchievementCupStage::camera_distance(const engine::Aabb& box) {
  // A box 2 high and 1 wide keeps h = 2, and the distance is 1 / tan(17.5°) * 1.08, about 3.43. At
  // 3 wide the width decides instead, with h = 2.55.
  const double h = std::max(box.size.y, 0.85 * box.size.x);
  return (h / 2.0) / std::tan(engine::deg_to_rad(FOV_DEG) / 2.0) * 1.08;
}

AchievementCupStage* AchievementCupStage::build(engine::Control* popup, engine::Control* panel,
                                                engine::Control* icon, const std::string& model_path,
                                                std::shared_ptr<engine::Texture> glow) {
  // All the refusals come before the first add_child(), so a null result leaves the popup as it
  // was, ready for its 2D picture.
  if (!popup || !icon || !model_exists(model_path)) return nullptr;
  auto* host = dynamic_cast<engine::Control*>(icon->parent());
  if (!host) return nullptr;
  std::shared_ptr<const engine::Mesh> model = engine::ModelLibrary::shared().get(model_path);
  if (!model) return nullptr;

  auto* stage = popup->add_child(std::make_unique<AchievementCupStage>());
  // process() compares against this frame number, to put off the measuring until a later frame.
  stage->built_frame_ = popup->tree() ? popup->tree()->frame_count() : 0;

  // Under every other element of the popup, over the whole screen.
  auto vignette = std::make_unique<engine::TextureRect>("CupVignette", vignette_texture());
  // The square texture has to stretch over the whole popup, whatever its shape.
  vignette->set_ignore_texture_size(true);
  vignette->set_stretch_mode(engine::StretchMode::Scale);
  vignette->set_mouse_filter(engine::MouseFilter::Ignore);
  vignette->set_opacity(0.0);
  auto* v = popup->add_child(std::move(vignette));
  popup->move_child(v, 0);
  v->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  stage->vignette_ = v;

  clear_background(panel);
  // The icon may sit directly in the panel, which is then already cleared.
  if (host != panel) clear_background(host);

  Vec2 base = icon->size();
  if (base.x < 40 || base.y < 40) base = {210, 190};
  const Vec2 centre = icon->position() + icon->size() * 0.5;

  auto ray = std::make_unique<engine::TextureRect>("CupGlowRay", std::move(glow));
  ray->set_ignore_texture_size(true);
  ray->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
  ray->set_opacity(0.0);
  // The ray joins the host before the view, so the cup is drawn over it.
  stage->glow_ray_ = centred(*host, std::move(ray), centre, base * GLOW_SCALE);

  auto view = std::make_unique<engine::View3D>("CupView");
  view->set_model(std::move(model));
  engine::Lighting& light = view->lighting();
  light.sky_energy = 1.6;
  light.exposure = 1.15;
  light.lights = {engine::DirectionalLight::turned(-38, 35, 2.2), engine::DirectionalLight::turned(-12, -120, 0.8)};
  view->camera().fov_deg = FOV_DEG;
  stage->view_ = centred(*host, std::move(view), centre, base * VIEW_SCALE);
  // Before the measure the model stands as loaded, the camera a step back.
  stage->view_->camera().position = {0, 0, 3};

  if (auto t = v->create_tween()) {
    t->tween_property(
         v, [v] { return v->opacity(); }, [v](double a) { v->set_opacity(a); }, 1.0, VIGNETTE_FADE_SECONDS)
        .set_trans(engine::Trans::Sine)
        .set_ease(engine::Ease::Out);
  }
  return stage;
}

void AchievementCupStage::enter_tree() { awake_ = tree()->keep_awake(); }

// Without this a stage taken out of the tree but still alive would go on holding the frame loop
// awake.
void AchievementCupStage::exit_tree() { awake_.release(); }

void AchievementCupStage::measure() {
  // Set first, so that process() comes here only once and the tweens below are not started again.
  measured_ = true;
  engine::Pivot& pivot = view_->pivot();
  box_ = view_->model_world_bounds();
  // The box's centre onto the pivot, in the model's own frame.
  const Vec3 centre = box_.empty ? Vec3{} : box_.center() - pivot.position;
  // The box is measured in the world, but the offset lies under the pivot, so the centre is turned
  // back by the pivot's rotation first. That rotation need not be zero: process() turns the cup
  // before the measuring too. A centre at (0, 1, 0) above the pivot lowers the offset by 1.
  view_->set_model_offset(view_->model_offset() - engine::MeshRenderer::turn_y(centre, -pivot.rotation_y));
  const double d = camera_distance(box_);
  // The camera stands slightly above the centre, 0.1 for a box 2 high, and looks at the origin, so
  // the cup is seen a little from above.
  view_->camera().position = {0, 0.05 * box_.size.y, d};
  view_->camera().target = {};
  view_->camera().up = {0, 1, 0};

  engine::TextureRect* ray = glow_ray_;
  if (auto t = ray->create_tween()) {
    t->tween_property(
         ray, [ray] { return ray->opacity(); }, [ray](double a) { ray->set_opacity(a); }, GLOW_ALPHA,
         GLOW_FADE_SECONDS)
        .set_trans(engine::Trans::Sine)
        .set_ease(engine::Ease::Out);
  }
  // Until now the cup turned at the resting speed. It jumps to the fast one here, and the tween
  // brings it down, most quickly at the start.
  spin_speed_ = SPIN_START;
  if (auto t = create_tween()) {
    t->tween_method<double>([this](double s) { spin_speed_ = s; }, SPIN_START, SPIN_REST, SPIN_EASE_SECONDS)
        .set_trans(engine::Trans::Cubic)
        .set_ease(engine::Ease::Out);
  }
  // The swing grows with the model: a box 2 high moves 0.06 up and 0.06 down.
  bob_amplitude_ = BOB_SHARE * box_.size.y;
  engine::View3D* view = view_;
  auto height = [view] { return view->pivot().position.y; };
  auto set_height = [view](double y) { view->pivot().position.y = y; };
  if (auto t = create_tween()) {
    t->set_loops(0);
    // The first leg rises from the pivot's present height, the second sinks from the top to the
    // bottom, twice the amplitude, in the same time.
    t->tween_property(this, height, set_height, bob_amplitude_, BOB_HALF_SECONDS)
        .set_trans(engine::Trans::Sine)
        .set_ease(engine::Ease::InOut);
    t->tween_property(this, height, set_height, -bob_amplitude_, BOB_HALF_SECONDS)
        .set_trans(engine::Trans::Sine)
        .set_ease(engine::Ease::InOut);
  }
}

void AchievementCupStage::process(double delta) {
  if (!view_) return;
  // The measuring comes before this call's turn, so the box and the rotation used to centre it
  // belong to the same pose.
  if (!measured_ && tree() && tree()->frame_count() > built_frame_) measure();
  // Scaled by the time passed, so the speed does not depend on the frame rate: at rest a full turn
  // takes about 5.7 seconds, and the ray's about 18.
  view_->pivot().rotation_y += delta * spin_speed_;
  if (glow_ray_) glow_ray_->set_rotation(glow_ray_->rotation() + delta * GLOW_TURN);
}

}  // namespace wobbin
