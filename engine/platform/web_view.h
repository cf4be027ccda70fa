#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/render/image.h"

namespace engine {

// What a web view is told before it opens a page.
struct WebViewSettings {
  // Hosts the view may load, compared whole (no subdomains); a navigation elsewhere is
  // refused and reported.
  std::vector<std::string> allowed_hosts;
  // The address that ends the web flow: scheme://host?...; reported, never loaded.
  std::string callback_scheme;
  std::string callback_host;
  bool javascript = true;
  bool clear_session_on_close = true;
  // A debug build of the game (the view may allow remote inspection).
  bool debug = false;

  bool operator==(const WebViewSettings&) const = default;
};

// The platform's in-app browser view: a native view drawn above the game's window, inside
// a rectangle in window pixels. There is none on the desktop; a phone's plug-in implements
// this. Calls come on the main thread; so do the events, possibly from inside a call (the
// caller must not act on them there). Rectangles are PixelRect in window pixels.
class WebView {
 public:
  virtual ~WebView() = default;

  virtual void configure(const WebViewSettings& settings) = 0;
  virtual void open(const std::string& url, const PixelRect& frame) = 0;
  virtual void set_frame(const PixelRect& frame) = 0;
  virtual void set_web_visible(bool visible) = 0;
  virtual void set_corner_radius(int pixels) = 0;
  // A PNG picture drawn above the page at `rect` (the game's art over the view's edge).
  virtual void set_frame_overlay(const std::vector<uint8_t>& png, const PixelRect& rect) = 0;
  virtual void set_overlay_rect(const PixelRect& rect) = 0;
  virtual void reload() = 0;
  virtual void go_back() = 0;
  virtual void close() = 0;

  // Events.
  Signal<> page_started;
  Signal<> page_finished;
  Signal<int> progress_changed;
  // Codes: "no_internet", "network", "timeout", "ssl", "http_error", "blocked_domain",
  // "renderer_crash"; a plug-in may send others.
  Signal<std::string> load_error;
  Signal<std::string> navigation_blocked;
  // The full callback address.
  Signal<std::string> callback_received;
  // Why it closed: "back" when the player stepped back out of the first page.
  Signal<std::string> closed;
};

// The platform's plug-in: makes views. Process-wide, as a phone's plug-ins are: set once at
// start-up (or by a test); without one the game has no in-app web view.
class WebViewPlugin {
 public:
  using Factory = std::function<std::unique_ptr<WebView>()>;

  static void install(Factory factory);
  static bool available();
  // A new view, or null without a plug-in.
  static std::unique_ptr<WebView> make();
};

// The rules a view applies, in one place for every plug-in (the tests' fake included).
namespace web_view_rules {
// The address is the callback: scheme and host equal (case aside), nothing else asked of it.
bool is_callback(const std::string& url, const WebViewSettings& settings);
// A page the view may load: https, its host one of the allowed ones exactly.
bool may_load(const std::string& url, const WebViewSettings& settings);
// The host of an address (lower case), empty when it has none.
std::string host_of(const std::string& url);
}  // namespace web_view_rules

}  // namespace engine
