// The trophy screen's shelf: its cells, the hints, and the cup drags with their drops.

#include <algorithm>
#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_cabinet_slot.h"
#include "src/achievements/achievement_drag_cup.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/achievements/cup_visual.h"
#include "src/art/trophy_art.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Control;
using engine::Side;
using engine::TextureRect;
using engine::Vec2;

namespace {

// Tags what _refresh_cabinet put into a cell, shadow and cup alike, so that the next refresh
// removes those and leaves the ghost and the pill alone.
constexpr const char* kCupVisual = "_cabinet_cup_visual";
// Set on the cup but not on its shadow; _cabinet_cup_icon tells the two apart by it.
constexpr const char* kCupIcon = "_cabinet_cup_icon";
// Above everything else of the screen.
constexpr int kOnTop = 100;
// How far a glow stands out past its cell on every side: a cell 100 wide gets a glow 172 wide.
constexpr double kGlowReach = 36;

// Ignores the mouse, so a press reaches the cell under the picture. The parent owns the new
// picture; the pointer returned is for use, not for deletion.
TextureRect* hint_picture(Control* parent, const std::string& name) {
  auto* pic = parent->make_child<TextureRect>(name);
  pic->set_ignore_texture_size(true);
  pic->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
  pic->set_mouse_filter(engine::MouseFilter::Ignore);
  return pic;
}

// Fills the parent, moved by `shift`.
void fill_shifted(Control* c, Vec2 shift) {
  // The same shift on opposite sides moves the picture without resizing it: a shift of (4, -6)
  // gives left 4, right 4, top -6, bottom -6.
  c->set_anchors_preset(engine::LayoutPreset::FullRect);
  c->set_offset(Side::Left, shift.x);
  c->set_offset(Side::Top, shift.y);
  c->set_offset(Side::Right, shift.x);
  c->set_offset(Side::Bottom, shift.y);
}

// Leaves the item both hidden and fully transparent. Whoever brings it back must call show() and
// raise the opacity too; one of the two alone shows nothing.
void hide_at_zero(engine::CanvasItem* item) {
  item->set_opacity(0.0);
  item->hide();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cells and hints

void AchievementScene::_collect_slots() {
  // Cells are looked up by prefix and running number until the first one missing, so children
  // numbered 0, 1 and 3 give two cells. A cell's place in _slots therefore equals its cell_index,
  // and the rest of the shelf code uses one number for both.
  _cabinet = get_node_as<Control>(CABINET_PATH);
  _slots.clear();
  if (!_cabinet) return;
  for (int i = 0;; ++i) {
    auto* slot = dynamic_cast<AchievementCabinetSlot*>(_cabinet->find_child(SLOT_PREFIX + std::to_string(i), false));
    if (!slot) break;
    slot->cell_index = i;
    slot->set_mouse_filter(engine::MouseFilter::Pass);
    _slots.push_back(slot);
  }
}

// Needs _collect_slots to have run. The glows and ghosts are pushed in step with _slots, so one
// cell number indexes all three lists. A glow belongs to the cabinet, a ghost to its cell.
void AchievementScene::_build_slot_hints() {
  _slot_glows.clear();
  _slot_ghosts.clear();
  auto glow_art = engine::TextureLibrary::shared().get(trophy_art::GLOW);
  for (AchievementCabinetSlot* slot : _slots) {
    auto* glow = hint_picture(_cabinet, "Glow" + std::to_string(slot->cell_index));
    glow->set_texture(glow_art);
    // Behind the cells and a little larger, so its light shows around the cell's edge.
    for (Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom}) {
      // Left and top move outward with a minus, right and bottom with a plus. The anchors are the
      // cell's own, so the glow follows the cell when the cabinet is resized.
      const double out = side == Side::Left || side == Side::Top ? -kGlowReach : kGlowReach;
      glow->set_anchor(side, slot->anchor(side));
      glow->set_offset(side, slot->offset(side) + out);
    }
    // First among the children is drawn first, which puts the glow behind the cells.
    _cabinet->move_child(glow, 0);
    glow->set_modulate(CELL_GLOW_COLOR);
    hide_at_zero(glow);
    _slot_glows.push_back(glow);

    auto* ghost = hint_picture(slot, "Ghost");
    // Takes the pill's place and pushes the pill one further, so the name is drawn over the ghost.
    // Without a pill the ghost stays last.
    if (Control* pill = slot->find_child_as<Control>("Pill", false)) slot->move_child(ghost, pill->index_in_parent());
    fill_shifted(ghost, cabinet_cup_offset);
    // Scaling then works from the middle of the cell rather than its top left corner. The pivot is
    // taken from the cell's size at this moment.
    ghost->set_pivot_offset(slot->size() * 0.5);
    ghost->set_scale(cabinet_cup_scale);
    hide_at_zero(ghost);
    _slot_ghosts.push_back(ghost);
  }
}

// Without a centre there is no glow, which is why _show_slot_hints tests _center_glow before
// touching it.
void AchievementScene::_build_center_hint() {
  if (!_center) return;
  _center_glow = hint_picture(_center, "CenterGlow");
  _center_glow->set_texture(engine::TextureLibrary::shared().get(trophy_art::GLOW));
  _center_glow->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  _center->move_child(_center_glow, 0);
  _center_glow->set_modulate(CENTER_GLOW_COLOR);
  hide_at_zero(_center_glow);
}

// Null when there is no manager, the id is unknown, it has no icon path, or the library lacks the
// picture. The library is asked with has() first, so a missing icon is not requested from it.
std::shared_ptr<engine::Texture> AchievementScene::_cup_texture(const std::string& id) const {
  if (!mgr || mgr->get_achievement(id).empty()) return nullptr;
  const std::string path = mgr->get_icon_path(id);
  auto& library = engine::TextureLibrary::shared();
  return !path.empty() && library.has(path) ? library.get(path) : nullptr;
}

// Rebuilds the pictures and names of all cells from the manager's map, so it has to follow each
// change to that map. It replaces the cup pictures: a pointer got from _cabinet_cup_icon earlier
// must not be used afterwards.
void AchievementScene::_refresh_cabinet() {
  if (!mgr) return;
  const auto& cells = mgr->get_cabinet();
  // The shadow is optional; without its art the cups stand alone.
  auto shadow_art = engine::TextureLibrary::shared().has(trophy_art::SHADOW)
                        ? engine::TextureLibrary::shared().get(trophy_art::SHADOW)
                        : nullptr;
  for (AchievementCabinetSlot* slot : _slots) {
    // Runs from the back because removing a child moves the later ones down. With a shadow at 1
    // and a cup at 2, a forward loop would remove 1, go on to 2 and miss the cup now at 1.
    for (int i = slot->child_count() - 1; i >= 0; --i) {
      auto* c = dynamic_cast<Control*>(slot->child(i));
      if (c && c->has_meta(kCupVisual)) slot->remove_child(c);
    }
    auto* name = slot->get_node_as<engine::Label>("Pill/Name");
    const auto it = cells.find(slot->cell_index);
    if (it == cells.end()) {
      if (name) name->set_text("");
      continue;
    }
    const std::string& id = it->second;
    const AchievementDef& def = mgr->get_achievement(id);
    // An id the catalogue does not know keeps its cell and shows itself, without a cup.
    if (name) name->set_text(def.empty() ? id : def.title);
    // Under the pill, so the name stays readable over a tall cup.
    Control* pill = slot->find_child_as<Control>("Pill", false);
    // Read after the old pictures are gone, since their removal shifts the pill.
    const int at = pill ? pill->index_in_parent() : slot->child_count();
    if (shadow_art) {
      auto* shadow = hint_picture(slot, "Shadow");
      shadow->set_texture(shadow_art);
      // A flat band at the foot of the cell: in a cell of 200 by 200 it spans 10 to 190 across and
      // 156 to 200 down, before the cup offset is added.
      shadow->set_anchor(Side::Left, 0.05);
      shadow->set_anchor(Side::Right, 0.95);
      shadow->set_anchor(Side::Top, 0.78);
      shadow->set_anchor(Side::Bottom, 1.0);
      shadow->set_offset(Side::Left, cabinet_cup_offset.x);
      shadow->set_offset(Side::Right, cabinet_cup_offset.x);
      shadow->set_offset(Side::Top, cabinet_cup_offset.y);
      shadow->set_offset(Side::Bottom, cabinet_cup_offset.y);
      shadow->set_meta(kCupVisual, true);
      slot->move_child(shadow, at);
    }
    auto* cup = hint_picture(slot, "Cup");
    fill_shifted(cup, cabinet_cup_offset);
    cup->set_meta(kCupVisual, true);
    cup->set_meta(kCupIcon, true);
    // A cup without a texture still keeps its tagged node, so an occupied cell has a picture to
    // look up even when nothing is seen in it.
    if (auto tex = _cup_texture(id)) CupVisual::apply(cup, tex, slot->size());
    cup->set_pivot_offset(slot->size() * 0.5);
    cup->set_scale(cabinet_cup_scale);
    // With a ghost at 0 and the pill at 1, the shadow goes to 1 and the cup to 2, leaving the pill
    // last at 3. Without shadow art the cup takes 1 itself.
    slot->move_child(cup, std::min(at + (shadow_art ? 1 : 0), slot->child_count() - 1));
  }
}

// Null for an empty cell and for a number outside the shelf, including the -1 that stands for the
// carousel.
TextureRect* AchievementScene::_cabinet_cup_icon(int cell) const {
  if (cell < 0 || cell >= static_cast<int>(_slots.size())) return nullptr;
  for (const auto& c : _slots[static_cast<size_t>(cell)]->children()) {
    auto* pic = dynamic_cast<TextureRect*>(c.get());
    if (pic && pic->has_meta(kCupIcon)) return pic;
  }
  return nullptr;
}

// Maps two opposite corners and sorts them, so a mirrored transform still gives a positive size:
// corners (300, 50) and (200, 150) become position (200, 50), size 100 by 100.
engine::Rect2 AchievementScene::_screen_rect(const Control* c) const {
  const Vec2 a = c->screen_transform().xform({0, 0});
  const Vec2 b = c->screen_transform().xform(c->size());
  return {Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, Vec2{std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

// The first cell holding the point decides. With occupied_only an empty cell there, or no manager,
// gives -1 and the search ends.
int AchievementScene::_slot_at_point(Vec2 p, bool occupied_only) const {
  for (size_t i = 0; i < _slots.size(); ++i) {
    if (!_screen_rect(_slots[i]).has_point(p)) continue;
    if (occupied_only && (!mgr || mgr->get_cabinet().count(static_cast<int>(i)) == 0)) return -1;
    return static_cast<int>(i);
  }
  return -1;
}

bool AchievementScene::_on_center_cup(Vec2 p) const { return _center_cup && _screen_rect(_center_cup).has_point(p); }

// There is one drag copy and one pending commit, so a new pick has to wait until any flight, drag
// or drop has ended. A cup already on the shelf cannot be picked from the carousel a second time.
bool AchievementScene::_can_pick_center() const {
  if (_flying || _cup_dragging || _dropping || !_center || !_center->can_drag || _center->cup_id.empty()) return false;
  return !_on_shelf(_center->cup_id);
}

// ---------------------------------------------------------------------------------------
// Dragging

void AchievementScene::_arm(int source, Vec2 p) {
  // Records the press and no more; the copy and the hints come with _start_cup_drag. A source of
  // -1 is the centre cup, 0 and up a cell.
  _cup_armed = true;
  _drag_source_cell = source;
  _cup_press_pos = p;
}

TextureRect* AchievementScene::_source_picture() const {
  return _drag_source_cell < 0 ? _center_cup : _cabinet_cup_icon(_drag_source_cell);
}

// Expects _arm to have set the source. The id is settled first, because the copy's texture and the
// ghosts are both chosen by it.
void AchievementScene::_start_cup_drag(Vec2 p) {
  _cup_armed = false;
  _cup_dragging = true;
  // One press must not drag a cup and scroll the page at once.
  _scroll_drag = false;
  if (_drag_source_cell < 0) {
    _dragged_cup_id = _center ? _center->cup_id : std::string();
  } else {
    const auto& cells = mgr->get_cabinet();
    const auto it = cells.find(_drag_source_cell);
    _dragged_cup_id = it == cells.end() ? std::string() : it->second;
  }
  TextureRect* source = _source_picture();
  // The copy is sized after the picture it came from, or after the centre cup, or 160 by 160 when
  // neither exists.
  const Vec2 reference = source ? source->size() : (_center_cup ? _center_cup->size() : Vec2{160, 160});

  // The picture as stored, untrimmed, on the screen rather than the page.
  _cup_clone = hint_picture(this, "DragCup");
  _cup_clone->set_z_index(kOnTop);
  if (auto tex = _cup_texture(_dragged_cup_id)) _cup_clone->set_texture(tex);
  _cup_clone->set_size(reference * DRAG_COPY_SCALE);
  // Comes after set_size, since the copy is centred on the pointer by its size.
  _move_clone(p);

  if (source) {
    // The cup stays faintly visible where it came from. _fly_back starts its fade from this same
    // 0.35, so the two values belong together.
    source->set_opacity(0.35);
    source->set_scale(_drag_source_cell < 0 ? Vec2{1, 1} : cabinet_cup_scale);
  }
  // Must come before the hover update: it resets _hover_cell and stores the source cell by which
  // the hover judges a target.
  _show_slot_hints(true, _drag_source_cell);
  _drag_pointer_pos = p;
  _update_drag_hover(p);
}

// Centres the copy on the pointer: at local (500, 400) a copy of 200 by 200 is placed at (400,
// 300).
void AchievementScene::_move_clone(Vec2 p) {
  if (_cup_clone) _cup_clone->set_position(to_local(p) - _cup_clone->size() * 0.5);
}

// Killed before they are forgotten: a pulse left running would go on writing opacity to a hint
// that has just been hidden.
void AchievementScene::_stop_pulses() {
  for (auto& t : _pulses) {
    if (t) t->kill();
  }
  _pulses.clear();
}

// Showing lights no cell yet; it prepares the ghosts and leaves the cells to _update_drag_hover.
// Hiding puts out every hint and resets the hover state for the next drag.
void AchievementScene::_show_slot_hints(bool show, int source) {
  _stop_pulses();
  if (!show) {
    for (auto* g : _slot_glows) hide_at_zero(g);
    for (auto* g : _slot_ghosts) hide_at_zero(g);
    _ghost_cup_id.clear();
    _hover_cell = -1;
    _drag_source_cell_cached = -1;
  } else {
    _drag_source_cell_cached = source;
    _hover_cell = -1;
    // The ghosts all get the dragged cup's picture in advance, so the hover has merely to reveal
    // one. Hiding clears _ghost_cup_id, so the next drag sets them again.
    if (!_dragged_cup_id.empty() && _dragged_cup_id != _ghost_cup_id) {
      auto tex = _cup_texture(_dragged_cup_id);
      for (size_t i = 0; i < _slot_ghosts.size(); ++i) CupVisual::apply(_slot_ghosts[i], tex, _slots[i]->size());
      _ghost_cup_id = _dragged_cup_id;
    }
  }
  // Kept apart from _pulses, so a change of hovered cell does not stop the centre's glow.
  if (_center_pulse) _center_pulse->kill();
  _center_pulse.reset();
  if (!_center_glow) return;
  // Only a cup taken from the shelf can be dropped on the centre, so a carousel cup gets no glow
  // there.
  if (show && source >= 0) {
    _center_glow->show();
    _center_glow->set_opacity(0.15);
    _center_pulse = create_tween();
    _center_pulse->set_loops(0).set_trans(engine::Trans::Sine).set_ease(engine::Ease::InOut);
    _center_pulse->tween_property(engine::prop::opacity(*_center_glow), 0.6, 0.45);
    _center_pulse->tween_property(engine::prop::opacity(*_center_glow), 0.15, 0.45);
  } else {
    hide_at_zero(_center_glow);
  }
}

// Does its work only when the hovered cell changes; restarting the pulse on every pointer move
// would hold it at its start.
void AchievementScene::_update_drag_hover(Vec2 p) {
  const int cell = _slot_at_point(p, false);
  if (cell == _hover_cell) return;
  if (_hover_cell >= 0) {
    _stop_pulses();
    hide_at_zero(_slot_glows[static_cast<size_t>(_hover_cell)]);
    hide_at_zero(_slot_ghosts[static_cast<size_t>(_hover_cell)]);
  }
  _hover_cell = cell;
  if (cell < 0 || !mgr) return;
  const bool occupied = mgr->get_cabinet().count(cell) > 0;
  // The same choice _finish_cup_drag makes: a carousel cup needs an empty cell, while a shelf cup
  // may go to any other cell and swaps if it is taken. From cell 2, cell 5 lights up full or
  // empty, cell 2 does not.
  const bool eligible = _drag_source_cell_cached < 0 ? !occupied : cell != _drag_source_cell_cached;
  if (!eligible) return;
  // A taken cell glows behind its cup; an empty one previews the cup itself.
  TextureRect* hint = occupied ? _slot_glows[static_cast<size_t>(cell)] : _slot_ghosts[static_cast<size_t>(cell)];
  const double low = occupied ? 0.15 : 0.2, high = occupied ? 0.75 : 0.55;
  hint->show();
  // The ghost fades in from nothing and afterwards swings between 0.55 and 0.2.
  hint->set_opacity(occupied ? 0.15 : 0.0);
  auto pulse = create_tween();
  pulse->set_loops(0).set_trans(engine::Trans::Sine).set_ease(engine::Ease::InOut);
  pulse->tween_property(engine::prop::opacity(*hint), high, 0.45);
  pulse->tween_property(engine::prop::opacity(*hint), low, 0.45);
  _pulses.push_back(pulse);
}

// Speed grows with the pointer's depth in the band at the top or bottom edge: halfway in gives
// half of EDGE_SPEED, and at or past the edge it stays at the full value.
void AchievementScene::_auto_scroll_while_dragging(double delta) {
  if (!_scroll) return;
  const engine::Rect2 rect = _screen_rect(_scroll);
  const double y = _drag_pointer_pos.y;
  double speed = 0.0;
  if (y > rect.end().y - EDGE_BAND) {
    speed = std::min(y - (rect.end().y - EDGE_BAND), EDGE_BAND) / EDGE_BAND * EDGE_SPEED;
  } else if (y < rect.position.y + EDGE_BAND) {
    speed = -std::min(rect.position.y + EDGE_BAND - y, EDGE_BAND) / EDGE_BAND * EDGE_SPEED;
  }
  const double current = _scroll->scroll_vertical();
  const double wanted = std::clamp(current + speed * delta, 0.0, _scroll_max());
  // False once the page has reached its end, even with the pointer still in the band. _hold_awake
  // is told before the early return, so leaving the band releases it too.
  const bool moving = speed != 0.0 && (speed > 0 ? current < _scroll_max() : current > 0.0);
  _hold_awake(moving);
  if (speed == 0.0) return;
  // The container gets whole pixels; _scroll_pos keeps the unrounded value.
  _scroll->set_scroll_vertical(std::round(wanted));
  _scroll_pos = wanted;
  // The cells move under a resting pointer, so the hover has to be worked out again without a
  // pointer event.
  _update_drag_hover(_drag_pointer_pos);
}

// ---------------------------------------------------------------------------------------
// Dropping

void AchievementScene::_play_cup_place_sound() {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_cup_place_sound();
}

// Ends the drag, then picks one of three outcomes: back to the carousel, into another cell, or
// _fly_back for everything else, such as a gap or the cup's own cell. The manager is not changed
// here but in the commit that runs when the copy lands.
void AchievementScene::_finish_cup_drag(Vec2 p) {
  _cup_dragging = false;
  _show_slot_hints(false, -1);
  const int source = _drag_source_cell;
  _drag_source_cell = -1;
  // _drag_source_cell is already reset by now, so _fly_back reads the source from here.
  _drop_source = source;
  _hold_awake(false);
  const std::string id = _dragged_cup_id;
  AchievementManager* model = mgr;
  if (!model) return _fly_back();

  // Back to the carousel.
  if (source >= 0 && _center && _screen_rect(_center).has_point(p)) {
    // Each commit changes the manager first and returns if `leaving` is true, so the move is
    // stored while sound, pictures and carousel are skipped.
    _snap_clone_to(_center, [this, model, source, id](bool leaving) {
      model->clear_cabinet_cell(source);
      if (leaving) return;
      _play_cup_place_sound();
      _refresh_cabinet();
      // A cup not found in the collection leaves the carousel where it stands.
      if (const int i = _collection_index(id); i >= 0) _index = i;
      _update_carousel();
    });
    return;
  }

  const int target = _slot_at_point(p, false);
  if (target >= 0 && target != source) {
    const auto& cells = model->get_cabinet();
    const auto held = cells.find(target);
    if (source < 0) {
      // Only an earned cup, and only into an empty cell.
      if (held == cells.end() && !id.empty() && model->is_earned(id)) {
        _snap_clone_to(_slots[static_cast<size_t>(target)], [this, model, target, id](bool leaving) {
          // Asked again because time passes between the drop and the landing; if it no longer
          // holds, the cell stays empty.
          if (!model->is_earned(id)) return;
          model->set_cabinet_cell(target, id);
          if (leaving) return;
          _play_cup_place_sound();
          _refresh_cabinet();
          _update_carousel();
          _squash(target);
          tip_cup_placed.emit();
        });
        return;
      }
    } else if (const auto moving = cells.find(source); moving != cells.end()) {
      // Both ids are read now: nothing can pick a cup before the snap lands.
      const std::string moving_id = moving->second;
      const std::string other = held == cells.end() ? std::string() : held->second;
      // With A in 2 dropped on B in 5, cell 2 is cleared, A goes into 5 and B into 2. B's id is
      // held in `other`, because by then its cell has been given to A. An empty target leaves cell
      // 2 clear.
      _snap_clone_to(_slots[static_cast<size_t>(target)], [this, model, source, target, moving_id, other](bool leaving) {
        model->clear_cabinet_cell(source);
        model->set_cabinet_cell(target, moving_id);
        if (!other.empty()) model->set_cabinet_cell(source, other);
        if (leaving) return;
        _play_cup_place_sound();
        _refresh_cabinet();
        // After the refresh, because that makes the cup picture the squash animates.
        _squash(target);
        if (!other.empty()) _squash(source);
      });
      return;
    }
  }
  _fly_back();
}

// Moves the copy onto the target and runs the commit once it arrives. Until then the commit waits
// in _pending_commit and _dropping blocks a new pick from the carousel.
void AchievementScene::_snap_clone_to(Control* target, std::function<void(bool)> commit) {
  _dropping = true;
  _pending_commit = std::move(commit);
  const engine::Rect2 to = _screen_rect(target);
  auto finish = [this] {
    if (_cup_clone) remove_child(_cup_clone);
    _cup_clone = nullptr;
    _dropping = false;
    // Taken out of the member before it is called, so the same commit cannot be run a second time
    // from there.
    auto commit = std::move(_pending_commit);
    _pending_commit = nullptr;
    if (commit) commit(false);
  };
  // Without a copy there is nothing to animate, and the move is committed at once.
  if (!_cup_clone) return finish();
  TextureRect* clone = _cup_clone;
  auto tween = create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*clone), to_local(to.position), SNAP_TIME);
  tween->tween_property(
      clone, [clone] { return clone->size(); }, [clone](const Vec2& s) { clone->set_size(s); }, to.size, SNAP_TIME);
  tween->finished.connect(this, finish);
}

// Undoes the drag on screen only; the manager was not touched, so nothing has to be restored
// there.
void AchievementScene::_fly_back() {
  const int source = _drop_source;
  TextureRect* picture = source < 0 ? _center_cup : _cabinet_cup_icon(source);
  Control* place = _center_cup;
  if (source >= 0) place = source < static_cast<int>(_slots.size()) ? _slots[static_cast<size_t>(source)] : nullptr;
  // The picture is held through a Ref because a refresh during the flight may remove it; the
  // landing checks it before use.
  auto done = [this, picture_ref = engine::Ref<TextureRect>(picture)] {
    if (_cup_clone) remove_child(_cup_clone);
    _cup_clone = nullptr;
    // Full opacity returns in the same step that removes the copy, so the cup does not blink out
    // between the two.
    if (TextureRect* pic = picture_ref.get()) pic->set_opacity(1.0);
    _dropping = false;
  };
  if (!_cup_clone || !place) return done();
  _dropping = true;
  const engine::Rect2 to = _screen_rect(place);
  TextureRect* clone = _cup_clone;
  auto tween = create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*clone), to_local(to.position), FLY_BACK_TIME)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  tween->tween_property(
           clone, [clone] { return clone->size(); }, [clone](const Vec2& s) { clone->set_size(s); }, to.size,
           FLY_BACK_TIME)
      .set_trans(engine::Trans::Linear);
  if (picture) {
    // The dimmed original fades away under the arriving copy, so two cups are not seen on top of
    // each other.
    tween->tween_property(engine::prop::opacity(*picture), 0.0, FLY_BACK_TIME).from(0.35).set_trans(engine::Trans::Linear);
  }
  tween->finished.connect(this, done);
}

// Flattens the cup for 0.08 s, then lets it spring back for 0.15 s. The factors apply to the
// shelf's own scale: 0.5 becomes 0.59 wide and 0.44 high. An empty cell is skipped.
void AchievementScene::_squash(int cell) {
  TextureRect* cup = _cabinet_cup_icon(cell);
  if (!cup) return;
  cup->set_pivot_offset(cup->size() * 0.5);
  cup->set_scale(cabinet_cup_scale);
  auto tween = create_tween();
  tween->tween_property(engine::prop::scale(*cup), Vec2{cabinet_cup_scale.x * 1.18, cabinet_cup_scale.y * 0.88}, 0.08)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::scale(*cup), cabinet_cup_scale, 0.15)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
}

// Sends a cup home without a drag. It does nothing during another such flight or for an empty
// cell.
void AchievementScene::_return_cup_from_slot(int cell) {
  if (_flying || !mgr) return;
  const auto& cells = mgr->get_cabinet();
  const auto it = cells.find(cell);
  if (it == cells.end() || cell >= static_cast<int>(_slots.size())) return;
  const std::string id = it->second;
  if (const int i = _collection_index(id); i >= 0) _index = i;
  // The carousel turns to the cup first, so that the centre picture is where the copy has to land.
  _update_carousel();

  _flying = true;
  AchievementCabinetSlot* slot = _slots[static_cast<size_t>(cell)];
  const engine::Rect2 from = _screen_rect(slot);
  auto* copy = hint_picture(this, "FlyingCup");
  copy->set_z_index(kOnTop);
  copy->set_size(from.size);
  copy->set_position(to_local(from.position));
  if (auto tex = _cup_texture(id)) CupVisual::apply(copy, tex, from.size);
  copy->set_pivot_offset(from.size * 0.5);

  // The cup leaves the shelf as it takes off.
  mgr->clear_cabinet_cell(cell);
  _refresh_cabinet();

  auto land = [this, copy_ref = engine::Ref<TextureRect>(copy)] {
    if (TextureRect* c = copy_ref.get()) remove_child(c);
    _play_cup_place_sound();
    // Updated a second time because the first update ran while the cup was still on the shelf.
    _update_carousel();
    _flying = false;
  };
  // With no centre picture to fly to, the landing follows at once and also clears _flying.
  if (!_center_cup) return land();
  const engine::Rect2 to = _screen_rect(_center_cup);
  auto tween = create_tween();
  tween->set_parallel(true).set_trans(engine::Trans::Quad).set_ease(engine::Ease::InOut);
  tween->tween_property(engine::prop::position(*copy), to_local(to.position), RETURN_FLIGHT_TIME);
  tween->tween_property(
      copy, [copy] { return copy->size(); }, [copy](const Vec2& s) { copy->set_size(s); }, to.size,
      RETURN_FLIGHT_TIME);
  tween->finished.connect(this, land);
}

}  // namespace wobbin
