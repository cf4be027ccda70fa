#pragma once

#include <string>

#include "engine/core/node.h"

namespace engine {

// The system clipboard's text: the singleton CLIPBOARD_NAME; without one nothing is copied.
class Clipboard : public Node {
 public:
  static constexpr const char* CLIPBOARD_NAME = "Clipboard";
  Clipboard() : Node(CLIPBOARD_NAME) {}
  // True when the clipboard holds `text` now.
  virtual bool set_text(const std::string& text) = 0;
  // What the clipboard holds as text; "" when nothing or no text.
  virtual std::string text() const = 0;
};

// The desktop's clipboard through SDL: on X11 the game owns the selection, so the text stays
// on offer while the game runs. Needs SDL's video started (the window's).
class SdlClipboard : public Clipboard {
 public:
  bool set_text(const std::string& text) override;
  std::string text() const override;
};

}  // namespace engine
