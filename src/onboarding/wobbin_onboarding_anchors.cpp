// Where the tutorial's hand may point: the tray slots, the lesson's target cells, the
// bomb's cell, a suggested spot, and the trophy shelf.
#include <algorithm>
#include <string>

#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/board/tile_map.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/screen_rects.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin {

namespace {

using engine::Rect2;
using engine::Vec2;

// A cell missing from the cabinet map and a cell stored with an empty value both count as holding
// no cup. A null manager reads the same way, so the first cell of the shelf is then the one
// reported as empty.
bool holds_cup(const AchievementManager* mgr, int cell) {
  if (!mgr) return false;
  const auto it = mgr->get_cabinet().find(cell);
  return it != mgr->get_cabinet().end() && !it->second.empty();
}

}  // namespace

void WobbinOnboarding::register_anchors() {
  OnboardingManager* a = addon();
  if (!a) return;
  // The providers outlive nothing: a gone bridge answers empty.
  const engine::Ref<WobbinOnboarding> self(this);
  for (const char* id : ANCHOR_IDS) {
    // Each provider owns a copy of its id and works the answer out when it is asked, so it follows
    // the board and screen of that moment rather than those present at registration.
    a->register_anchor_provider(id, [self, id = std::string(id)] {
      const WobbinOnboarding* bridge = self.get();
      return bridge ? bridge->anchor(id) : AnchorInfo{};
    });
  }
}

AnchorInfo WobbinOnboarding::cells_anchor(const std::vector<engine::Vec2i>& cells) const {
  TileMap* b = tile_map();
  if (!b || cells.empty()) return {};
  const Rect2 rect = b->presets().ob_cells_screen_rect(cells);
  if (!rect.has_area()) return {};
  return {rect, nullptr};
}

AnchorInfo WobbinOnboarding::shelf_anchor(bool first_empty) const {
  const AchievementScene* screen = trophy_screen();
  if (!screen || !screen->is_visible_in_tree()) return {};
  const engine::Node* cabinet = screen->get_node(AchievementScene::CABINET_PATH);
  if (!cabinet) return {};
  std::optional<Rect2> all;
  // The loop has no upper bound and ends at the first number without a child: with cells 0 to 3
  // and 5, cell 5 is never reached. A child that is no Control is passed over, but the numbering
  // goes on after it.
  for (int i = 0;; ++i) {
    const engine::Node* child = cabinet->find_child(AchievementScene::SLOT_PREFIX + std::to_string(i), false);
    if (!child) break;
    const auto* cell = dynamic_cast<const engine::Control*>(child);
    if (!cell) continue;
    const Rect2 box = screen_rects::box_of(*cell);
    // In this mode the first cell without a cup is returned at once and filled ones are skipped,
    // so `all` stays unset and a full shelf ends in the empty answer below.
    if (first_empty) {
      if (!holds_cup(screen->mgr, i)) return {box, nullptr};
      continue;
    }
    if (box.has_area()) all = all ? screen_rects::merged(*all, box) : box;
  }
  if (first_empty || !all) return {};
  const Vec2 grow{SHELF_GROW_PX, SHELF_GROW_PX};
  // The position moves out by the margin and the size gains it twice, which keeps the box centred.
  // With 4 pixels, a box at (10, 20) of 100 by 50 becomes (6, 16) of 108 by 58.
  return {Rect2(all->position - grow, all->size + grow * 2), nullptr};
}

AnchorInfo WobbinOnboarding::anchor(const std::string& id) const {
  // The length test allows exactly one character after the dot, so "slot.2" gives '2' - '0' = 2,
  // while "slot.10" matches no branch and gets the empty answer.
  if (id.rfind("slot.", 0) == 0 && id.size() == 6) {
    TileMap* b = tile_map();
    return b ? b->presets().ob_slot_anchor(id[5] - '0') : AnchorInfo{};
  }
  if (id == "board.suggest") {
    TileMap* b = tile_map();
    return b ? cells_anchor(b->presets().ob_find_spot(policy_slot())) : AnchorInfo{};
  }
  if (id == "board.target") {
    if (!tile_map() || !preset_) return {};
    // Without the preset laid out in full the targets mean nothing: point at a spot.
    if (!preset_ok_) return anchor("board.suggest");
    return cells_anchor(target_cells(policy_slot()));
  }
  if (id == "board.bomb_target") {
    const engine::Vec2i cell = bomb_target_cell();
    return cell == NO_CELL ? AnchorInfo{} : cells_anchor({cell});
  }
  if (id == "achievements.shelf") return shelf_anchor(false);
  if (id == "achievements.shelf_empty") return shelf_anchor(true);
  return {};
}

}  // namespace wobbin
