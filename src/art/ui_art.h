#pragma once

namespace wobbin {

// Asset paths of the shared interface pictures.
namespace ui_art {
inline constexpr const char* DIALOG_PANEL = "assets/UI/dialog_panel.png";
inline constexpr const char* BUTTON_CANCEL = "assets/UI/button_cancel.png";
inline constexpr const char* BUTTON_SHARE = "assets/UI/button_share.png";
inline constexpr const char* BUTTON_OK = "assets/UI/button_ok.png";
// A green button that reads without words: a white check mark.
inline constexpr const char* BUTTON_CONFIRM_CHECK = "assets/UI/button_confirm_check.png";
}  // namespace ui_art

void register_ui_art();

}  // namespace wobbin
