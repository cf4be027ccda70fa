/*
 * Stands in for the platform's browser view: calls from the game change plain fields and append a
 * line to `calls`, while the page-side methods emit the view's signals straight away. Navigation
 * goes through follow_link, which sorts an address by the engine's rules before it joins
 * `history`, and go_back pops that same history until the view closes. composite reads the
 * recorded frame, radius and overlay to draw what would show. The plug-in installs a factory whose
 * views enter themselves in a shared registry and leave it when destroyed.
 */
#include "support/fake_web_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/cairo_paths.h"
#include "engine/render/picture.h"
#include "src/art/paint.h"
#include "src/webview/web_view_controller.h"

namespace wobbin::test {

namespace {

std::string text(const engine::PixelRect& r) { return WebViewController::frame_text(r); }

// `top` over `bottom` at `at`, straight alpha both.
void blend_over(engine::Image& bottom, const engine::Image& top, engine::Vec2i at) {
  for (int y = 0; y < top.height(); ++y) {
    for (int x = 0; x < top.width(); ++x) {
      const engine::Rgba8 s = top.get_pixel8(x, y);
      if (s.a == 0) continue;
      const engine::Rgba8 d = bottom.get_pixel8(at.x + x, at.y + y);
      // Each colour is weighted by its own alpha and divided by the result's alpha `oa`, which
      // makes it straight again. White at alpha 128 over opaque black: sa = 0.502, oa = 1, so the
      // channel becomes 128.
      const double sa = s.a / 255.0, da = d.a / 255.0, oa = sa + da * (1 - sa);
      auto mix = [&](uint8_t sc, uint8_t dc) {
        return static_cast<uint8_t>(std::lround((sc * sa + dc * da * (1 - sa)) / std::max(oa, 1e-9)));
      };
      bottom.set_pixel8(at.x + x, at.y + y,
                        {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), static_cast<uint8_t>(std::lround(oa * 255))});
    }
  }
}

// A plain sign-in page, in the view's own pixels: what the phone's browser would show.
engine::Image stand_in_page(int w, int h, int radius) {
  engine::Picture picture({static_cast<double>(w), static_cast<double>(h)}, 1.0);
  cairo_t* cr = picture.cr();
  // Only the width sets the scale, so a short frame cuts off the lower rows: at w = 288, u is 0.5
  // and the last line of text ends at 345 pixels.
  const double u = w / 576.0;  // the layout below is made for a 576-unit-wide view
  engine::rounded_rect_path(cr, 0, 0, w, h, radius);
  // The clip holds for all the drawing after it, so the header's square corners are cut to the
  // radius too.
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.97, 0.97, 0.99);
  cairo_paint(cr);
  // The site's header.
  cairo_rectangle(cr, 0, 0, w, 120 * u);
  cairo_set_source_rgb(cr, 0.36, 0.22, 0.95);
  cairo_fill(cr);
  engine::TextStyle head = paint::caption_style(30 * u);
  paint::text_centered(cr, "ورود به حساب", head, {0, 0, static_cast<double>(w), 120 * u});
  engine::TextStyle body;
  body.size = 22 * u;
  body.color = engine::Color(0.35, 0.33, 0.45, 1);
  const char* labels[] = {"نام کاربری", "رمز عبور"};
  for (int i = 0; i < 2; ++i) {
    // The fields start at 200 and 350 units, each label 44 units higher. A label's box ends 40
    // units from the right edge, level with its field.
    const double y = (200 + i * 150) * u;
    paint::text_centered(cr, labels[i], body, {w - 260 * u, y - 44 * u, 220 * u, 40 * u});
    engine::rounded_rect_path(cr, 40 * u, y, w - 80 * u, 72 * u, 16 * u);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Keeps the path for the stroke below; a plain fill would clear it and leave no border.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2 * u);
    cairo_set_source_rgb(cr, 0.8, 0.78, 0.9);
    cairo_stroke(cr);
  }
  engine::rounded_rect_path(cr, 40 * u, 520 * u, w - 80 * u, 84 * u, 42 * u);
  cairo_set_source_rgb(cr, 0.25, 0.78, 0.42);
  cairo_fill(cr);
  paint::text_centered(cr, "ورود", paint::caption_style(28 * u), {40 * u, 520 * u, w - 80 * u, 84 * u});
  paint::text_centered(cr, "حساب نداری؟ ثبت‌نام کن", body, {0, 640 * u, static_cast<double>(w), 50 * u});
  return picture.to_image();
}

}  // namespace

FakeWebView::FakeWebView(std::shared_ptr<std::vector<FakeWebView*>> registry) : registry_(std::move(registry)) {
  registry_->push_back(this);
}

// The registry holds bare pointers, so a view must take itself out or last() would return a
// destroyed one. Shared ownership keeps the vector alive even if the plug-in goes first.
FakeWebView::~FakeWebView() { std::erase(*registry_, this); }

void FakeWebView::configure(const engine::WebViewSettings& s) {
  settings = s;
  ++configured;
  calls.push_back("configure");
}

// Starts the history afresh and emits nothing: the test plays the loading itself with
// start_loading and finish_loading.
void FakeWebView::open(const std::string& address, const engine::PixelRect& f) {
  url = address;
  frame = f;
  is_open = true;
  visible = true;
  history = {address};
  calls.push_back("open " + address + " " + text(f));
}

void FakeWebView::set_frame(const engine::PixelRect& f) {
  frame = f;
  calls.push_back("set_frame " + text(f));
}

void FakeWebView::set_web_visible(bool v) {
  visible = v;
  calls.push_back(std::string("visible ") + (v ? "1" : "0"));
}

void FakeWebView::set_corner_radius(int pixels) {
  radius = pixels;
  calls.push_back("radius " + std::to_string(pixels));
}

void FakeWebView::set_frame_overlay(const std::vector<uint8_t>& png, const engine::PixelRect& rect) {
  overlay_png = png;
  overlay_rect = rect;
  // The line holds only the picture's byte count; composite needs the bytes kept above.
  calls.push_back("overlay " + text(rect) + " " + std::to_string(png.size()));
}

void FakeWebView::set_overlay_rect(const engine::PixelRect& rect) {
  overlay_rect = rect;
  calls.push_back("overlay_rect " + text(rect));
}

void FakeWebView::reload() { calls.push_back("reload"); }

void FakeWebView::go_back() {
  calls.push_back("go_back");
  // Back from the first page leaves the view, as a phone's browser view does.
  if (history.size() <= 1) {
    report_closed("back");
  } else {
    // {a, b} becomes {a}, which is announced as loading again; one more go_back closes the view.
    // `url` stays as open set it.
    history.pop_back();
    start_loading();
    finish_loading();
  }
}

void FakeWebView::close() {
  calls.push_back("close");
  // With answer_close off, is_open stays true until the test calls report_closed.
  if (answer_close) report_closed("closed");
}

void FakeWebView::start_loading(int percent) {
  page_started.emit();
  progress_changed.emit(percent);
}

void FakeWebView::finish_loading() {
  progress_changed.emit(100);
  page_finished.emit();
}

void FakeWebView::follow_link(const std::string& address) {
  // Tested before may_load, so a callback is reported whatever the host rules say, and it never
  // joins the history.
  if (engine::web_view_rules::is_callback(address, settings)) {
    callback_received.emit(address);
    return;
  }
  if (!engine::web_view_rules::may_load(address, settings)) {
    navigation_blocked.emit(engine::web_view_rules::host_of(address));
    return;
  }
  history.push_back(address);
  start_loading();
  finish_loading();
}

void FakeWebView::fail(const std::string& code) { load_error.emit(code); }

void FakeWebView::report_closed(const std::string& reason) {
  // Cleared before the signal, so listeners already find the view closed.
  is_open = false;
  closed.emit(reason);
}

int FakeWebView::count(const std::string& prefix) const { return static_cast<int>(lines(prefix).size()); }

std::vector<std::string> FakeWebView::lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : calls) {
    // A plain prefix match: "overlay" also finds the "overlay_rect" lines, "overlay " with the
    // space does not.
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  }
  return out;
}

engine::Image FakeWebView::composite(const engine::Image& window) const {
  engine::Image out = window;
  if (!is_open || !visible || frame.empty()) return out;
  blend_over(out, stand_in_page(frame.w, frame.h, radius), {frame.x, frame.y});
  if (!overlay_png.empty()) {
    if (std::optional<engine::Image> overlay = engine::Image::load_from_memory(overlay_png)) {
      // Only the rect's corner is used: the overlay is laid at its own pixel size, not stretched
      // to the rect.
      blend_over(out, *overlay, {overlay_rect.x, overlay_rect.y});
    }
  }
  return out;
}

FakeWebViewPlugin::FakeWebViewPlugin() {
  engine::WebViewPlugin::install([this] {
    ++made_;
    return std::make_unique<FakeWebView>(registry_);
  });
}

// The factory captured `this`, so it must be replaced before the plug-in is gone.
FakeWebViewPlugin::~FakeWebViewPlugin() { engine::WebViewPlugin::install({}); }

}  // namespace wobbin::test
