/*
 * Drives one platform web view, which is made when the node first enters the tree and kept until
 * the controller is destroyed. open() checks the frame, hands over the settings and sets open_;
 * the commands that move, show, round, overlay or navigate the view do nothing while open_ is
 * false. Events go the other way: the view's signals are caught in connect_view(), put off through
 * later() and sent on as this class's own signals. A close ends in on_closed() or exit_tree(), and
 * both clear the state that the next open() builds on.
 */
#include "src/webview/web_view_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/web_view.h"
#include "engine/render/image_ops.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/online/game_manager.h"

namespace wobbin {

namespace {

// Indexes into connections_, with kEventCount as its size, so a new event goes before kEventCount.
enum Event { kPageStarted, kPageFinished, kProgress, kLoadError, kBlocked, kCallback, kClosed, kEventCount };

}  // namespace

// The web host is added once, here. The view gets allowed_hosts and the other settings in open(),
// so a later change waits for the next open().
WebViewController::WebViewController() : Node("WebViewController") {
  if (std::string host = game_web_host(); !host.empty()) allowed_hosts.push_back(std::move(host));
}

WebViewController::~WebViewController() { disconnect_view(); }

bool WebViewController::is_available() { return engine::WebViewPlugin::available(); }

std::string WebViewController::game_web_host() {
  const std::string base = GameManager::web_base_for(GameManager::api_base());
  return base.empty() ? std::string() : engine::web_view_rules::host_of(base);
}

std::string WebViewController::frame_text(const Frame& frame) {
  return "(" + std::to_string(frame.x) + ", " + std::to_string(frame.y) + ", " + std::to_string(frame.w) + ", " +
         std::to_string(frame.h) + ")";
}

// Takes the box around all four corners because the transform may rotate: at scale 1, a 100 by 50
// control turned by 90 degrees gives 50 by 100. The size is rounded from the exact difference, not
// from the rounded edges: edges at 10.4 and 20.6 give x 10 and width 10.
WebViewController::Frame WebViewController::control_to_window_rect(const engine::Control* control) {
  if (!control) return {};
  engine::Viewport view;
  if (control->tree()) {
    if (const auto* router = engine::GuiRouter::find(*control->tree())) view = router->viewport();
  }
  const engine::Transform2D m = view.logical_to_pixel() * control->screen_transform();
  const engine::Vec2 size = control->size();
  const engine::Vec2 corners[4] = {m.xform({0, 0}), m.xform({size.x, 0}), m.xform(size), m.xform({0, size.y})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const engine::Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(x1 - x0)),
          static_cast<int>(std::lround(y1 - y0))};
}

// Coming back into the tree reuses the view and connects it again. If none could be made, view_
// stays null and open() reports "unsupported".
void WebViewController::enter_tree() {
  if (!view_) view_ = engine::WebViewPlugin::make();
  if (view_) connect_view();
}

void WebViewController::exit_tree() {
  // Cleared here and not left to on_closed(), since the disconnect below cuts off a closed event
  // that comes later.
  if (view_ && open_) {
    view_->close();
    open_ = false;
    overlay_sent_ = false;
    last_frame_ = {};
  }
  disconnect_view();
}

// Outside the tree the handler is dropped, not kept for later.
void WebViewController::later(std::function<void()> handler) {
  if (engine::SceneTree* t = tree()) t->call_deferred(std::move(handler), this);
}

void WebViewController::connect_view() {
  connections_.resize(kEventCount);
  auto bind = [this](Event e, auto& signal, auto make) {
    // A slot that is still connected is left alone, so no event is passed on twice.
    if (!connections_[e].connected()) connections_[e] = signal.connect(make);
  };
  bind(kPageStarted, view_->page_started, [this] { later([this] { page_started.emit(); }); });
  bind(kPageFinished, view_->page_finished, [this] { later([this] { page_finished.emit(); }); });
  bind(kProgress, view_->progress_changed,
       [this](int percent) { later([this, percent] { progress_changed.emit(percent); }); });
  // Text arguments are captured by value, because the handler runs after the view's call has
  // returned.
  bind(kLoadError, view_->load_error,
       [this](std::string code) { later([this, code] { load_failed.emit(code); }); });
  bind(kBlocked, view_->navigation_blocked,
       [this](std::string host) { later([this, host] { navigation_blocked.emit(host); }); });
  bind(kCallback, view_->callback_received,
       [this](std::string url) { later([this, url] { callback_received.emit(url); }); });
  bind(kClosed, view_->closed, [this](std::string reason) { later([this, reason] { on_closed(reason); }); });
}

void WebViewController::disconnect_view() {
  for (engine::Connection& c : connections_) c.disconnect();
}

// Without a view, load_failed is sent at once, inside this call; a bad frame is just logged and
// returns false.
bool WebViewController::open(const std::string& url, const Frame& frame) {
  if (!view_) {
    load_failed.emit("unsupported");
    return false;
  }
  if (!is_valid_frame(frame)) {
    engine::log::warn("[WebView] frame نامعتبر: " + frame_text(frame));
    return false;
  }
  engine::WebViewSettings settings;
  settings.allowed_hosts = allowed_hosts;
  settings.callback_scheme = callback_scheme;
  settings.callback_host = callback_host;
  settings.javascript = enable_javascript;
  settings.clear_session_on_close = clear_session_on_close;
  settings.debug = WOBBIN_DEBUG_BUILD != 0;
  view_->configure(settings);
  // Never the address: the login page's carries the device id and the login state.
  if (debug_log) engine::log::info("[WebView] open frame=" + frame_text(frame));
  view_->open(url, frame);
  last_frame_ = frame;
  open_ = true;
  return true;
}

void WebViewController::send_frame(const Frame& frame, const char* what) {
  last_frame_ = frame;
  if (debug_log) engine::log::info(std::string("[WebView] ") + what + " " + frame_text(frame));
  view_->set_frame(frame);
}

// Skips a frame equal to the last one sent; force_frame() sends it again.
void WebViewController::set_frame(const Frame& frame) {
  if (!open_ || !is_valid_frame(frame) || frame == last_frame_) return;
  send_frame(frame, "set_frame");
}

void WebViewController::force_frame(const Frame& frame) {
  if (!open_ || !is_valid_frame(frame)) return;
  send_frame(frame, "force_frame");
}

void WebViewController::set_web_visible(bool visible) {
  if (open_) view_->set_web_visible(visible);
}

void WebViewController::set_corner_radius(int px) {
  if (!open_) return;
  engine::log::info("[WV] set_corner_radius px=" + std::to_string(px));
  view_->set_corner_radius(px);
}

void WebViewController::set_frame_overlay(const engine::Image& image, const Frame& rect) {
  if (!open_ || !is_valid_frame(rect)) return;
  const std::vector<uint8_t> png = engine::encode_png(image);
  // A failed encoding leaves overlay_sent_ as it was, so set_overlay_rect() stays without effect
  // until an overlay has gone out.
  if (png.empty()) return;
  engine::log::info("[WV] set_frame_overlay rect=" + frame_text(rect) + " bytes=" + std::to_string(png.size()));
  view_->set_frame_overlay(png, rect);
  overlay_sent_ = true;
}

void WebViewController::set_overlay_rect(const Frame& rect) {
  if (!open_ || !overlay_sent_ || !is_valid_frame(rect)) return;
  view_->set_overlay_rect(rect);
}

void WebViewController::reload() {
  if (open_) view_->reload();
}

void WebViewController::go_back() {
  if (open_) view_->go_back();
}

void WebViewController::close() {
  // Still open until the view says it closed.
  if (open_) view_->close();
}

// The state is cleared before the signal, so a listener sees is_open() as false and can call
// open() again.
void WebViewController::on_closed(const std::string& reason) {
  open_ = false;
  overlay_sent_ = false;
  last_frame_ = {};
  closed.emit(reason);
}

}  // namespace wobbin
