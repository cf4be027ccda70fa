#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "src/ui/modal_back.h"
#include "src/webview/web_view_controller.h"

namespace engine {
class BaseButton;
class Button;
class Label;
class ProgressBar;
class TextureRect;
class Tween;
}  // namespace engine

namespace wobbin {

// The modal panel in which the player logs in on the game's web page without leaving the
// game, over an in-app web view. Made from TEMPLATE_PATH; the caller sets title_text and
// start_url before adding it to the screen.
class LoginPanel : public engine::Control, public ModalBack {
 public:
  static constexpr const char* TEMPLATE_PATH = "scenes/LoginPanel";
  static constexpr const char* DEFAULT_TITLE = "حساب کاربری";
  static constexpr double TRANSIENT_STATUS_SEC = 3.0;
  // Above every screen it is put on, whatever its parent's order.
  static constexpr int DRAW_ORDER = 2800;
  // From the callback to the panel closing itself.
  static constexpr double CLOSE_AFTER_CALLBACK_SEC = 0.6;

  enum class State { LOADING, BROWSING, ERROR, DONE };

  static const std::map<std::string, std::string>& ERROR_TEXT;
  // The text of an error code; any code outside the table reads as "network".
  static const std::string& error_text(const std::string& code);

  static constexpr const char* STATUS_CONNECTING = "در حال اتصال به سایت...";
  static constexpr const char* STATUS_PAGE_LOADING = "در حال بارگذاری...";
  static constexpr const char* STATUS_BLOCKED = "لینک‌های بیرون از سایت اینجا باز نمی‌شن.";
  static constexpr const char* STATUS_DONE = "انجام شد! در حال همگام‌سازی...";

  // The template's builder: the panel with its named elements.
  static std::unique_ptr<LoginPanel> build();

  LoginPanel();

  // Settings.
  std::string start_url;
  std::string title_text = DEFAULT_TITLE;
  double web_inset = 0.0;
  double web_corner_radius = 28.0;
  double web_corner_radius_ratio = 0.0;
  bool use_native_frame_overlay = true;
  bool show_browser_link = true;
  std::string browser_link_text = "می‌خوای سایت رو توی مرورگر باز کنی؟ اینجا بزن";

  // The page reached the game's callback address (the raw address); sent once.
  engine::Signal<const std::string&> callback_received;
  // The player chose the external browser; the panel closes right after.
  engine::Signal<> open_in_browser_requested;
  // The closing animation ended; the panel frees itself right after.
  engine::Signal<> closed;

  // Steps back in the page, or closes the panel when no page is open.
  void handle_back() override;
  // Once only.
  void close();
  // As the retry button does.
  void retry();
  // As the browser link does.
  void open_in_browser();

  State state() const { return state_; }
  bool is_closing() const { return closing_; }
  WebViewController* controller() const { return controller_; }
  // The web frame in window pixels, inset as set.
  WebViewController::Frame web_frame_window_rect() const;
  // The radius sent to the view, in window pixels.
  int corner_radius_pixels() const;

 protected:
  void ready() override;
  void app_notice(engine::AppNotice notice) override;

 private:
  engine::Task<void> enter();
  engine::Task<void> open_web_view();
  engine::Task<void> reveal();
  engine::Task<void> resync_after_resume();

  void on_page_started();
  void on_page_finished();
  void on_progress(int percent);
  void on_navigation_blocked(const std::string& host);
  void on_callback(const std::string& url);
  void on_web_closed(const std::string& reason);
  void show_error(const std::string& code);

  void set_state(State state, const std::string& status = "");
  void show_transient(const std::string& text);
  void refresh_strip();
  // The loading spinner turns while the panel is loading.
  void spin(bool on);

  void request_sync();
  void sync_frame(bool force);
  void apply_corner_radius();
  // The overlay area's window rect inside the panel's.
  WebViewController::Frame overlay_crop() const;
  void send_frame_overlay();
  void update_overlay();
  double window_scale() const;

  // Elements of the layout, found by name in ready(); any may be missing.
  WebViewController* controller_ = nullptr;
  engine::Control* backdrop_ = nullptr;
  engine::Control* panel_ = nullptr;
  engine::Label* title_ = nullptr;
  engine::BaseButton* close_button_ = nullptr;
  engine::Control* web_frame_ = nullptr;
  engine::Control* loading_ = nullptr;
  engine::ProgressBar* progress_ = nullptr;
  engine::Control* error_box_ = nullptr;
  engine::Label* error_message_ = nullptr;
  engine::BaseButton* retry_button_ = nullptr;
  engine::Control* status_strip_ = nullptr;
  engine::Label* status_text_ = nullptr;
  engine::Button* browser_link_ = nullptr;
  engine::TextureRect* frame_art_ = nullptr;
  engine::Control* overlay_area_ = nullptr;
  engine::Control* spinner_ = nullptr;
  std::shared_ptr<engine::Tween> entry_;
  std::shared_ptr<engine::Tween> spin_;

  State state_ = State::LOADING;
  bool closing_ = false;
  bool set_up_ = false;
  bool sync_pending_ = false;
  bool resync_running_ = false;
  bool revealed_ = false;
  bool callback_taken_ = false;
  int status_counter_ = 0;
  bool transient_showing_ = false;
  std::string status_;
  std::string transient_text_;
  std::optional<engine::Vec2i> overlay_size_;
};

}  // namespace wobbin
