#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace engine {
class BaseButton;
}  // namespace engine

namespace wobbin {

// The popup that tells of a newer version (made from TEMPLATE_PATH): its download button
// opens the store address outside the game and closes, its exit button only closes. The
// update is never forced. It frees itself when closed.
class update_popup : public engine::Control {
 public:
  static constexpr const char* TEMPLATE_PATH = "scenes/UpdatePopup";
  static constexpr const char* MESSAGE_TEXT = "نسخه‌ی تازه‌ی وابین آماده‌ست. همین حالا به‌روزش کن!";
  static constexpr int DRAW_ORDER = 2700;

  static std::unique_ptr<update_popup> build();

  update_popup();

  void open(const std::string& url);
  // Once only.
  void close();

  engine::Signal<> closed;

  const std::string& url() const { return url_; }
  bool is_closing() const { return closing_; }

 protected:
  void ready() override;

 private:
  void on_download_pressed();

  engine::Control* backdrop_ = nullptr;
  engine::Control* panel_ = nullptr;
  std::string url_;
  bool closing_ = false;
};

}  // namespace wobbin
