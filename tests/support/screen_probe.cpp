/*
 * Answers questions about the screen by searching two node trees, the HUD's and the board's,
 * afresh on each call, so a result reflects the tree at that moment. Path lookups run from find()
 * through find_below(), which resolves one name at a time with first_named(). The readers of a
 * single element go through element<T>(), which records a test failure on a miss, and then turn
 * null into a fixed fallback value. Layer and cell readers look only at the board, through
 * layer().
 */
#include "support/screen_probe.h"

namespace wobbin::test {

namespace {

// An element queued for freeing is gone before the next picture, so it is not seen.
void collect(const engine::Node* from, std::string_view name, std::vector<engine::Node*>& out) {
  if (!from) return;
  for (const auto& child : from->children()) {
    // Skips the whole subtree: children of a queued element are left out even when they are not
    // queued themselves.
    if (child->is_queued_for_deletion()) continue;
    if (child->name() == name) out.push_back(child.get());
    // Descends below a match too, so nested elements of the same name are all listed, parent
    // before child.
    collect(child.get(), name, out);
  }
}

// Depth first, so a deep match under an earlier child wins over a shallow one under a later child.
// `from` must not be null.
engine::Node* first_named(const engine::Node* from, std::string_view name) {
  for (const auto& child : from->children()) {
    if (child->is_queued_for_deletion()) continue;
    if (child->name() == name) return child.get();
    if (engine::Node* below = first_named(child.get(), name)) return below;
  }
  return nullptr;
}

}  // namespace

engine::Node* ScreenProbe::find_below(const engine::Node* from, std::string_view path) {
  if (!from || path.empty()) return nullptr;
  const engine::Node* at = from;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    // The first match is final: if the rest of the path is not below it, a later element of the
    // same name is not tried. For "OverPanel/BestScoreLabel" the first round finds OverPanel and
    // the second searches below it, where `slash` is npos and substr takes all that is left.
    at = first_named(at, path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<engine::Node*>(at);
}

engine::Node* ScreenProbe::find(std::string_view path) const {
  // The whole path must resolve within one tree; it cannot begin in the HUD and end on the board.
  if (engine::Node* in_hud = find_below(hud_, path)) return in_hud;
  return find_below(board_, path);
}

std::vector<engine::Node*> ScreenProbe::all(std::string_view name) const {
  std::vector<engine::Node*> found;
  collect(hud_, name, found);
  collect(board_, name, found);
  return found;
}

std::string ScreenProbe::text(std::string_view path) const {
  const auto* label = element<engine::Label>(path);
  return label ? label->text() : "<no " + std::string(path) + ">";
}

bool ScreenProbe::visible(std::string_view path) const {
  const auto* item = element<engine::CanvasItem>(path);
  return item && item->is_visible();
}

bool ScreenProbe::disabled(std::string_view path) const {
  const auto* button = element<engine::BaseButton>(path);
  return button && button->is_disabled();
}

engine::Color ScreenProbe::tint(std::string_view path) const {
  const auto* item = element<engine::CanvasItem>(path);
  return item ? item->modulate() : engine::Color(0, 0, 0, 0);
}

const BoardTileLayer* ScreenProbe::layer(std::string_view name) const {
  if (board_ && board_->name() == name) return board_;
  // A child of that name that is not a BoardTileLayer counts as missing.
  const auto* found = board_ ? dynamic_cast<const BoardTileLayer*>(board_->find_child(name, false)) : nullptr;
  if (!found) ADD_FAILURE() << "no board layer " << name;
  return found;
}

std::vector<engine::Vec2i> ScreenProbe::cells(std::string_view layer_name) const {
  const BoardTileLayer* l = layer(layer_name);
  return l ? l->get_used_cells() : std::vector<engine::Vec2i>{};
}

std::vector<engine::Vec2i> ScreenProbe::cells_of(std::string_view layer_name, int source) const {
  std::vector<engine::Vec2i> found;
  const BoardTileLayer* l = layer(layer_name);
  if (!l) return found;
  for (engine::Vec2i c : l->get_used_cells()) {
    if (l->get_cell_source_id(c) == source) found.push_back(c);
  }
  return found;
}

engine::Control* ScreenProbe::tray_slot(int i) const {
  // Slots count from 0 but names from 1, so slot 0 is "BlockSlot1". A missing slot gives null
  // without failing the test, which lets tray_slot_count() probe for all three.
  return dynamic_cast<engine::Control*>(find_below(hud_, "BlockSlot" + std::to_string(i + 1)));
}

int ScreenProbe::tray_slot_count() const {
  int n = 0;
  for (int i = 0; i < 3; ++i) n += tray_slot(i) ? 1 : 0;
  return n;
}

engine::Sprite* ScreenProbe::tray_picture(int i) const {
  return find_as<engine::Sprite>("BlockSprite" + std::to_string(i + 1));
}

engine::Sprite* ScreenProbe::drag_picture() const { return find_as<engine::Sprite>("DraggingPiece"); }

}  // namespace wobbin::test
