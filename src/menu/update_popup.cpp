/*
 * Lays out and runs a notice with two picture buttons, one of which also opens a stored address.
 * build() only makes the nodes; ready() later finds them by name, hides the popup and connects the
 * buttons. open() then stores the address and starts the entrance, and both buttons end in
 * close(), whose callback hides, signals and frees.
 */
#include "src/menu/update_popup.h"

#include "engine/render/texture_library.h"
#include "engine/ui/base_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/art/popup_art.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/popup_motion.h"
#include "src/menu/server_address.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::MouseFilter;
using engine::Vec2;

update_popup::update_popup() : Control("UpdatePopup") {}

std::unique_ptr<update_popup> update_popup::build() {
  using namespace popup_art;
  auto popup = std::make_unique<update_popup>();
  popup->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  popup->set_mouse_filter(MouseFilter::Ignore);

  // Takes every touch beside the panel: the popup closes only by its buttons.
  auto* backdrop = popup->make_child<engine::ColorRect>("Overlay", engine::Color(0.05, 0.02, 0.15, 0.62));
  backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  backdrop->set_mouse_filter(MouseFilter::Stop);

  auto* panel = popup->make_child<engine::TextureRect>("Panel", engine::TextureLibrary::shared().get(UPDATE_PANEL));
  panel->set_ignore_texture_size(true);
  screen_kit::place_centred(panel, UPDATE_PANEL_SIZE);
  panel->set_mouse_filter(MouseFilter::Stop);

  auto* message = screen_kit::add<engine::Label>(panel, "Message", UPDATE_MESSAGE_RECT);
  engine::TextStyle body = screen_kit::text_style(30, true);
  body.align = engine::TextAlign::Center;
  body.line_spacing = 8;
  message->set_style(body);
  message->set_autowrap(true);
  message->set_vertical_alignment(engine::VerticalAlignment::Center);
  message->set_text(MESSAGE_TEXT);
  message->set_mouse_filter(MouseFilter::Ignore);

  // Right to left: the download first, on the right.
  screen_kit::picture_button(panel, "DownloadButton", BUTTON_DOWNLOAD, DOWNLOAD_RECT);
  screen_kit::picture_button(panel, "ExitButton", BUTTON_LATER, LATER_RECT);
  return popup;
}

// The names looked up here must match those given in build(). As this hides the popup, open() has
// to come later: an earlier call would be undone here and would find both pointers still null.
void update_popup::ready() {
  set_z_index(DRAW_ORDER);
  set_z_as_relative(false);
  backdrop_ = find_child_as<Control>("Overlay");
  panel_ = find_child_as<Control>("Panel");
  hide();
  auto* global = singleton<Global>(this, GLOBAL);
  if (auto* download = find_child_as<engine::BaseButton>("DownloadButton")) {
    download->pressed.connect(this, [this] { on_download_pressed(); });
    if (global) global->add_button_animation(download);
  }
  if (auto* exit = find_child_as<engine::BaseButton>("ExitButton")) {
    exit->pressed.connect(this, [this] { close(); });
    if (global) global->add_button_animation(exit);
  }
}

void update_popup::open(const std::string& url) {
  url_ = url;
  show();
  // Made transparent first, so the fade starts from 0.0 and not from the full backdrop.
  if (backdrop_) backdrop_->set_opacity(0.0);
  popup_motion::fade_backdrop(backdrop_, 1.0);
  popup_motion::pop_in(panel_, &closing_);
}

void update_popup::on_download_pressed() {
  // Checked before the address is opened: close() guards only itself, so a second press during the
  // closing motion would open the address again.
  if (closing_) return;
  open_server_address(this, url_, "[UpdatePopup]");
  close();
}

void update_popup::close() {
  if (closing_) return;
  // Set before the motion starts, so a repeated call returns above and cannot start a second
  // dismissal.
  closing_ = true;
  popup_motion::dismiss(this, backdrop_, panel_, [this] {
    hide();
    // Emitted before queue_free(), while listeners can still read url().
    closed.emit();
    queue_free();
  });
}

}  // namespace wobbin
