#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web_view.h"
#include "engine/render/image.h"

namespace wobbin::test {

// A web view that records what it is told and plays the page's events the test asks for.
// It follows the views' rules (web_view_rules): a link to the callback is reported, a link
// to a host not allowed is refused. Lines of `calls`: "configure", "open <url> <frame>",
// "set_frame <frame>", "visible 0|1", "radius <px>", "overlay <rect> <png bytes>",
// "overlay_rect <rect>", "reload", "go_back", "close", frames as "(x, y, w, h)".
class FakeWebView : public engine::WebView {
 public:
  explicit FakeWebView(std::shared_ptr<std::vector<FakeWebView*>> registry);
  ~FakeWebView() override;

  void configure(const engine::WebViewSettings& settings) override;
  void open(const std::string& url, const engine::PixelRect& frame) override;
  void set_frame(const engine::PixelRect& frame) override;
  void set_web_visible(bool visible) override;
  void set_corner_radius(int pixels) override;
  void set_frame_overlay(const std::vector<uint8_t>& png, const engine::PixelRect& rect) override;
  void set_overlay_rect(const engine::PixelRect& rect) override;
  void reload() override;
  void go_back() override;
  void close() override;

  // The page's side. Each sends its events at once, as a view does from inside its calls.
  void start_loading(int percent = 10);
  void finish_loading();
  // The player follows a link: the callback is reported, a host not allowed is refused,
  // any other page loads (started, 100 %, finished) and joins the history.
  void follow_link(const std::string& url);
  void fail(const std::string& code);
  void report_closed(const std::string& reason);

  // How many recorded lines begin with `prefix`.
  int count(const std::string& prefix) const;
  // The recorded lines beginning with `prefix`, in order.
  std::vector<std::string> lines(const std::string& prefix) const;

  // The window as the player would see it: `window` with a stand-in page drawn in the
  // frame while the view shows, rounded by its radius, and the overlay laid above it.
  engine::Image composite(const engine::Image& window) const;

  std::vector<std::string> calls;
  engine::WebViewSettings settings;
  int configured = 0;
  bool is_open = false;
  std::string url;
  engine::PixelRect frame;
  bool visible = true;
  int radius = 0;
  std::vector<uint8_t> overlay_png;
  engine::PixelRect overlay_rect;
  // Pages loaded in this view, the first one first.
  std::vector<std::string> history;
  // close() answers at once with closed("closed"), as a view that closes cleanly.
  bool answer_close = true;

 private:
  std::shared_ptr<std::vector<FakeWebView*>> registry_;
};

// While it lives the platform has a web-view plug-in making FakeWebViews; without one
// (the desktop) there is none.
class FakeWebViewPlugin {
 public:
  FakeWebViewPlugin();
  ~FakeWebViewPlugin();
  FakeWebViewPlugin(const FakeWebViewPlugin&) = delete;
  FakeWebViewPlugin& operator=(const FakeWebViewPlugin&) = delete;

  // The newest view still alive, or null.
  FakeWebView* last() const { return registry_->empty() ? nullptr : registry_->back(); }
  // Views made so far, freed ones included.
  int made() const { return made_; }

 private:
  std::shared_ptr<std::vector<FakeWebView*>> registry_ = std::make_shared<std::vector<FakeWebView*>>();
  int made_ = 0;
};

}  // namespace wobbin::test
