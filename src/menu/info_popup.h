#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "src/core/picture_download.h"

namespace engine {
class BaseButton;
class Label;
class Panel;
class TextureButton;
}  // namespace engine

namespace wobbin {

// The server's promotional popup over the main menu (made from TEMPLATE_PATH): its picture
// (or, for a video, our own picture in the video area: the desktop has no video player), an
// action button for a link or a screen, and a box against showing this popup again. It
// closes on its close button or a tap on the dim backdrop, and frees itself.
class info_popup : public engine::Control {
 public:
  static constexpr const char* TEMPLATE_PATH = "scenes/Info_Popup";
  static constexpr int64_t MIN_LOADING_DISPLAY_MS = 2000;
  static constexpr const char* LOADING_TEXT = "در حال بارگذاری عکس...";
  static constexpr const char* FAILED_TEXT = "عکس بارگذاری نشد";
  static constexpr const char* DONT_SHOW_TEXT = "دیگه نشونم نده";
  // Above the menu's panels and mascot, below the confirm dialogs' layer.
  static constexpr int DRAW_ORDER = 2700;

  static std::unique_ptr<info_popup> build();

  info_popup();

  // Shows the popup for a PopupInfo (exists, popup_id, popup_type, action, url, image).
  void open(const nlohmann::json& data);
  // Once only: the backdrop fades, the panel shrinks away, then `closed` and the popup goes.
  void close();

  engine::Signal<> closed;
  engine::Signal<const std::string&> scene_requested;

  // The picture download's rules (the game's download rules, WebP allowed); tests shorten them.
  PictureDownload picture_download;

  bool is_closing() const { return closing_; }
  // The picture is being fetched or the loading line still has its time to run.
  bool is_loading() const { return loading_; }

 protected:
  void ready() override;

 private:
  void on_action_pressed();
  void on_dont_show_toggled(bool ticked);
  void load_picture(std::string address);
  engine::Task<void> fetch_picture(std::string address, uint64_t generation, uint64_t started_ms);
  engine::Task<void> show_after_minimum(uint64_t started_ms);
  uint64_t now_ms() const;

  engine::Control* backdrop_ = nullptr;
  engine::Control* panel_ = nullptr;
  engine::Panel* picture_ = nullptr;
  engine::Panel* video_ = nullptr;
  engine::Label* loading_label_ = nullptr;
  engine::BaseButton* action_button_ = nullptr;
  engine::TextureButton* dont_show_ = nullptr;
  engine::BaseButton* close_button_ = nullptr;

  nlohmann::json data_ = nlohmann::json::object();
  uint64_t picture_generation_ = 0;
  bool loading_ = false;
  bool closing_ = false;
  bool action_animated_ = false;
  bool action_running_ = false;
};

}  // namespace wobbin
