#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/render/image.h"
#include "engine/core/node.h"
#include "engine/ui/control.h"

namespace engine {
class WebView;
}

namespace wobbin {

// The adapter between the game and the platform's in-app web view: it configures the
// view, opens a page in a frame (window pixels), moves, shows and rounds it, lays the
// game's art over its edge and passes its events on as signals. The events are handled at
// the end of the frame they came in, never inside the view's own call.
class WebViewController : public engine::Node {
 public:
  using Frame = engine::PixelRect;

  WebViewController();
  ~WebViewController() override;

  // The platform offers an in-app web view; on the desktop it does not.
  static bool is_available();
  // Where a screen element lies in window pixels: its rect through its transform on the
  // screen and the window's scaling, bounded and rounded.
  static Frame control_to_window_rect(const engine::Control* control);
  // Both sides at least 2 pixels.
  static bool is_valid_frame(const Frame& frame) { return frame.w >= 2 && frame.h >= 2; }
  // The host of the game's web pages: WOBBIN_WEB_BASE's (the build's, overridden by the
  // environment variable), by default the server's; empty when none is set.
  static std::string game_web_host();
  static std::string frame_text(const Frame& frame);

  // Settings.
  std::vector<std::string> allowed_hosts;
  std::string callback_scheme = "wobbin";
  std::string callback_host = "auth-callback";
  bool enable_javascript = true;
  bool clear_session_on_close = true;
  bool debug_log = false;

  // This controller holds a view of the plug-in.
  bool is_supported() const { return view_ != nullptr; }
  bool is_open() const { return open_; }
  const Frame& last_frame() const { return last_frame_; }

  bool open(const std::string& url, const Frame& frame);
  void set_frame(const Frame& frame);
  void force_frame(const Frame& frame);
  void set_web_visible(bool visible);
  void set_corner_radius(int px);
  void set_frame_overlay(const engine::Image& image, const Frame& rect);
  void set_overlay_rect(const Frame& rect);
  void reload();
  void go_back();
  void close();

  engine::Signal<> page_started;
  engine::Signal<> page_finished;
  engine::Signal<int> progress_changed;
  engine::Signal<const std::string&> load_failed;
  engine::Signal<const std::string&> navigation_blocked;
  engine::Signal<const std::string&> callback_received;
  engine::Signal<const std::string&> closed;

 protected:
  void enter_tree() override;
  void exit_tree() override;

 private:
  void connect_view();
  void disconnect_view();
  // Runs `handler` at the end of the frame, while this controller lives.
  void later(std::function<void()> handler);
  void on_closed(const std::string& reason);
  void send_frame(const Frame& frame, const char* what);

  std::unique_ptr<engine::WebView> view_;
  bool open_ = false;
  // One per event of the view, in the order of the signals.
  std::vector<engine::Connection> connections_;
  Frame last_frame_;
  bool overlay_sent_ = false;
};

}  // namespace wobbin
