#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {

// The share sheet a screen hands things to: a node the screen makes and names SHARE_NAME.
// The desktop has no share sheet: a text goes to the clipboard (the singleton
// Clipboard::CLIPBOARD_NAME) and the player is told so through `note`. The engine draws
// nothing; the game shows the note in its own look and words (`copied_note`).
class Share : public Node {
 public:
  static constexpr const char* SHARE_NAME = "Share";
  static constexpr const char* DEFAULT_COPIED_NOTE = "Copied to the clipboard";

  Share() : Node(SHARE_NAME) {}

  // Shares a text. The title and the subject head a phone's sheet; the desktop copies the
  // text alone. True when the text was handed on; a failure is logged and tells nothing.
  bool share_text(const std::string& title, const std::string& subject, const std::string& text);

  // Hands a picture file (its absolute path) with a text to a phone's share sheet. The
  // desktop has none, so it answers false ("not available") and does nothing: the caller
  // shows the picture and copies the text its own way.
  bool share_image(const std::string& path, const std::string& title, const std::string& subject,
                   const std::string& text);

  // What the player is told after a text reached the clipboard.
  std::string copied_note = DEFAULT_COPIED_NOTE;
  // A short note for the player, to be shown over the screen for a moment.
  Signal<const std::string&> note;
};

}  // namespace engine
