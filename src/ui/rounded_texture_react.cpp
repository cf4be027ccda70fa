/*
 * Draws a texture stretched over a control with its corners rounded off, by computing a masked
 * copy pixel by pixel. Setters, entering the tree and size changes mark the copy dirty; draw()
 * rebuilds it when it is dirty or when the pixel scale or the source texture's version has
 * changed, and otherwise reuses it. A rebuild samples the source and multiplies its alpha by the
 * material's coverage.
 */
#include "src/ui/rounded_texture_react.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_context.h"
#include "engine/render/image.h"

namespace wobbin {

namespace {

double smoothstep(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

engine::Color sample(const engine::Image& img, double u, double v) {
  // Bilinear, clamped to the edge.
  double x = std::clamp(u * img.width() - 0.5, 0.0, img.width() - 1.0);
  // Pixel centres lie at half steps, hence the - 0.5: in an image 4 pixels high, v = 0.5 gives y =
  // 1.5, midway between rows 1 and 2.
  double y = std::clamp(v * img.height() - 0.5, 0.0, img.height() - 1.0);
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  int x1 = std::min(x0 + 1, img.width() - 1), y1 = std::min(y0 + 1, img.height() - 1);
  double fx = x - x0, fy = y - y0;
  auto mix = [](const engine::Color& a, const engine::Color& b, double t) {
    return engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  };
  return mix(mix(img.get_pixel(x0, y0), img.get_pixel(x1, y0), fx), mix(img.get_pixel(x0, y1), img.get_pixel(x1, y1), fx),
             fy);
}

}  // namespace

// p is measured from the centre, and d is the signed distance to the rounded outline, negative
// inside. For 100 by 100 with radius 20, p = (50, 0) gives q = (20, -30), d = 0 and coverage 0.5;
// the corner (50, 50) gives d = 8.28 and, with aa = 1, coverage 0.
double RoundedCornersMaterial::coverage(engine::Vec2 p) const {
  engine::Vec2 s{std::max(rect_size.x, 1.0), std::max(rect_size.y, 1.0)};
  engine::Vec2 h = s * 0.5;
  double r = std::clamp(corner_radius, 0.0, std::min(h.x, h.y));
  engine::Vec2 q{std::abs(p.x) - h.x + r, std::abs(p.y) - h.y + r};
  double outside = std::hypot(std::max(q.x, 0.0), std::max(q.y, 0.0));
  double d = std::min(std::max(q.x, q.y), 0.0) + outside - r;
  // Keeps smoothstep() from dividing by zero when aa is 0.
  double e = std::max(aa, 0.001);
  return 1.0 - smoothstep(-e, e, d);
}

Rounded_texture_react::Rounded_texture_react(std::string name, std::shared_ptr<engine::Texture> texture)
    : Control(std::move(name)), texture_(std::move(texture)) {}

void Rounded_texture_react::set_texture(std::shared_ptr<engine::Texture> texture) {
  texture_ = std::move(texture);
  dirty_ = true;
}

void Rounded_texture_react::set_corner_radius(double radius) {
  corner_radius_ = radius;
  update_material();
}

void Rounded_texture_react::set_anti_aliasing(double aa) {
  anti_aliasing_ = aa;
  update_material();
}

void Rounded_texture_react::enter_tree() { update_material(); }

void Rounded_texture_react::size_changed() { update_material(); }

void Rounded_texture_react::update_material() {
  if (!material_) material_ = std::make_unique<RoundedCornersMaterial>();
  material_->rect_size = {std::max(size().x, 1.0), std::max(size().y, 1.0)};
  if (size().x <= 0) material_->rect_size.x = 1;
  if (size().y <= 0) material_->rect_size.y = 1;
  material_->corner_radius = corner_radius_;
  material_->aa = anti_aliasing_;
  dirty_ = true;
}

void Rounded_texture_react::rebuild(double scale) {
  built_scale_ = scale;
  built_version_ = texture_->version();
  dirty_ = false;
  const engine::Vec2 s = material_->rect_size;
  int w = std::max(1, static_cast<int>(std::ceil(s.x * scale)));
  int h = std::max(1, static_cast<int>(std::ceil(s.y * scale)));
  engine::Image out = engine::Image::create(w, h);
  const engine::Image& src = texture_->image();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // From the pixel's middle to units around the centre: at scale 2 and width 100, x = 0
      // becomes -49.75.
      engine::Vec2 p{(x + 0.5) / scale - s.x * 0.5, (y + 0.5) / scale - s.y * 0.5};
      engine::Color c = sample(src, (x + 0.5) / w, (y + 0.5) / h);
      c.a *= material_->coverage(p);
      out.set_pixel(x, y, c);
    }
  }
  masked_ = engine::Texture::from_image(std::move(out), scale);
}

void Rounded_texture_react::draw(engine::DrawContext& context) {
  if (!texture_ || texture_->pixel_size().x == 0 || !material_) return;
  double scale = context.pixel_scale();
  if (dirty_ || scale != built_scale_ || texture_->version() != built_version_ || !masked_) rebuild(scale);
  context.draw_texture_rect(*masked_, get_rect());
}

}  // namespace wobbin
