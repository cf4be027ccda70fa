#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"

namespace wobbin {

// The level HUD's panels in the game screen's template, under the HUD's root element
// `root`: the win and lost panels, the in-game menu and the tool shop, each hidden until
// the HUD opens it. Built after the HUD's bars, so they are drawn above them.
void build_level_panels(engine::Control* root);

// The elements the endless HUD's template and the level HUD's panels are both made of.
namespace template_parts {

// A number in the game's big type with a rim of `outline`, showing "0".
engine::Label* number_label(engine::Node* parent, const std::string& name, const engine::Rect2& r, double size,
                            const engine::Color& outline);
// A bold centred text, rimmed with a darker `color` when `outlined`.
engine::Label* text_label(engine::Node* parent, const std::string& name, std::string_view text, const engine::Rect2& r,
                          double size, const engine::Color& color, bool outlined = false);
// A card picture that stops the pointer, so a tap on it never reaches the overlay below.
engine::TextureRect* card(engine::Control* root, const std::string& name, const char* path, const engine::Rect2& r);
// The white title `name` on a panel card's header band, `width` wide.
void header_label(engine::Control* panel, const std::string& name, std::string_view text, double width,
                  double size = 40);

// One sound row of the in-game menu: its caption, its on/off icon and its volume slider.
struct SoundRowArt {
  std::string_view heading;
  const char* on;
  const char* off;
};
// The in-game menu `MenuPanel`: the rows SoundBox and SoundBox2, then resume, restart and
// `main_button` for MainB.
engine::TextureRect* menu_panel(engine::Control* root, const SoundRowArt& first, const SoundRowArt& second,
                                const char* main_button);

// The board's continue offer on a game-over card: its text at `y`, its button under it.
void continue_offer(engine::Control* panel, double y, double width);

}  // namespace template_parts
}  // namespace wobbin
