// The endless intro card: drop-in, staggered items, the hold a tap may shorten, drop-out.
#include "src/board/feedback/endless_intro.h"

#include <cstdio>

#include "engine/anim/canvas_props.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "src/board/board_nodes.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::CanvasItem;
using engine::Control;
using engine::Ease;
using engine::Trans;
using engine::Vec2;

namespace {

using board_nodes::ref_of;

// These delays run from the end of the drop-in, when the item tweens are made. The picture starts
// at 0.6 s and settles at 0.9 s, while a tap can end the hold from 0.6 s on, so the card may leave
// before its last item has arrived.
constexpr double kRecordDelay = 0.2;
constexpr double kStoryDelay = 0.4;
constexpr double kDragonDelay = 0.6;
constexpr double kColumnGap = 20.0;

// A box takes room when it shows and has something showing in it.
bool takes_room(const Control& c) {
  // A box without children, such as a plain label, counts by its own visibility alone. One that
  // has children but shows none of them counts as empty, though it is itself visible.
  if (!c.is_visible()) return false;
  if (c.children().empty()) return true;
  for (const auto& child : c.children()) {
    if (auto* item = dynamic_cast<CanvasItem*>(child.get()); item && item->is_visible()) return true;
  }
  return false;
}

// The card's column stacked top to bottom and centred in its margin, so a card without
// the record box closes up.
void lay_out_column(Control* column) {
  // Both a null column and a parent that is no Control end here, so the caller can pass the result
  // of a failed cast.
  auto* margin = column ? dynamic_cast<Control*>(column->parent()) : nullptr;
  if (!margin) return;
  double y = 0.0;
  for (const auto& child : column->children()) {
    auto* c = dynamic_cast<Control*>(child.get());
    if (!c || !takes_room(*c)) continue;
    // Only the height changes; x stays as the scene set it.
    c->set_position({c->position().x, y});
    y += c->size().y + kColumnGap;
  }
  // The loop adds a gap after the last box too, which must not count. Boxes of 100 and 60 leave y
  // at 200, so the height is 180, and in a margin 300 high the column starts at 60.
  const double height = y > 0.0 ? y - kColumnGap : 0.0;
  column->set_position({column->position().x, (margin->size().y - height) / 2});
}

}  // namespace

std::string EndlessIntro::record_text(int best_score) {
  // Two bytes a letter in UTF-8 and up to eleven characters for the number stay well under 64, so
  // nothing is cut off.
  char text[64];
  std::snprintf(text, sizeof text, " رکورد: %d", best_score);
  return text;
}

std::string EndlessIntro::story_text(int best_score) {
  return best_score > 0 ? "خب قهرمان بیا با هم رکورد هارو جا به جا کنیم بزن بریم !"
                        : "بی\u200cپایان بازی کن و رکورد بزن!";
}

void EndlessIntro::_find_elements() {
  // Cleared before any early return, so that nothing found for an earlier intro is taken for this
  // one's. A level run leaves them all empty, and show_endless_intro then goes the way of a
  // missing panel.
  panel_ = {};
  record_box_ = {};
  story_label_ = {};
  record_label_ = {};
  dragon_ = {};
  if (board_nodes::level_mode_of(&board_)) return;
  Control* root = board_._get_active_hud_control();
  Control* panel = root ? dynamic_cast<Control*>(root->find_child("IntroPanel", false)) : nullptr;
  if (!panel) return;
  panel_ = engine::Ref<Control>(panel);
  record_box_ = ref_of<Control>(panel->get_node_as<engine::Node>("MarginContainer/VBoxContainer/HBoxContainer/Target"));
  if (auto* box = record_box_.get()) record_label_ = ref_of<engine::Label>(box->find_child("TargetLabel", true));
  story_label_ = ref_of<Control>(panel->get_node_as<engine::Node>("MarginContainer/VBoxContainer/StoryLabel"));
  // The first TextureRect directly under the panel is taken, so the order of the panel's children
  // matters.
  for (const auto& child : panel->children()) {
    if (auto* picture = dynamic_cast<engine::TextureRect*>(child.get())) {
      dragon_ = engine::Ref<CanvasItem>(picture);
      break;
    }
  }
}

bool EndlessIntro::_board_on_screen() const { return board_.is_inside_tree() && !board_.is_queued_for_deletion(); }

void EndlessIntro::_request_endless_intro_skip() {
  // A tap outside the hold is dropped, not kept for later.
  if (_endless_intro_skip_allowed) _endless_intro_skip_requested = true;
}

void EndlessIntro::_on_endless_intro_gui_input(engine::InputEvent& event) {
  // A touch arrives as the left button.
  auto* panel = panel_.get();
  if (event.is_pointer_press() && panel && panel->is_visible()) _request_endless_intro_skip();
}

std::vector<EndlessIntro::StaggerItem> EndlessIntro::_get_endless_intro_stagger_nodes() const {
  std::vector<StaggerItem> items;
  // Reads the box's visibility, so it must be called after the intro has set that from the best
  // score. The pointers are raw: take refs before waiting on anything.
  if (auto* box = record_box_.get(); box && box->is_visible()) items.push_back({box, kRecordDelay});
  if (auto* story = story_label_.get()) items.push_back({story, kStoryDelay});
  if (auto* dragon = dragon_.get()) items.push_back({dragon, kDragonDelay});
  return items;
}

engine::Task<void> EndlessIntro::show_endless_intro() {
  _find_elements();
  Control* panel = panel_.get();
  // 1. Without the panel play goes on as the run set-up left it.
  if (!panel) {
    engine::log::warn("[TileMap] Endless IntroPanel not found");
    // Listeners hear the end here as well, or they would wait for a card that never comes. No
    // pause has been taken yet, so there is none to give back.
    board_.events.intro_finished.emit();
    co_return;
  }
  running_ = true;
  // 2. The board takes no touch until the intro is over.
  board_.run().game_running.pause(RunPause::intro);
  Control* root = board_._get_active_hud_control();
  if (root && !root->is_visible()) root->show();
  engine::SceneTree* tree = board_.tree();
  // Frame time counts while the intro plays: the hold must not sleep.
  engine::KeepAwake awake = tree->keep_awake();

  // 3. Texts.
  const int best = board_.run().best_score;
  if (auto* box = record_box_.get()) box->set_visible(best > 0);
  if (auto* label = record_label_.get()) label->set_text(record_text(best));
  if (auto* story = dynamic_cast<engine::Label*>(story_label_.get())) story->set_text(story_text(best));
  // Comes after the box's visibility is set, since the stacking skips hidden boxes.
  if (auto* story = story_label_.get()) lay_out_column(dynamic_cast<Control*>(story->parent()));

  // 4. A tap anywhere reaches the overlay; the HUD below it takes none.
  _endless_intro_skip_requested = false;
  // Both flags start false, so a request left from an earlier intro cannot cut this hold short.
  _endless_intro_skip_allowed = false;
  auto* global = singleton<Global>(&board_, GLOBAL);
  engine::Ref<Control> overlay = board_.hud()._overlay;
  if (global) {
    global->show_overlay(overlay.get(), [this] { _request_endless_intro_skip(); });
    global->cut_input_below(overlay.get(), root);
  }
  auto on_tap = [this](engine::InputEvent& event) { _on_endless_intro_gui_input(event); };
  // The flag keeps a repeated intro from connecting the handler again.
  if (!panel_connected_) {
    panel_connected_ = true;
    panel->gui_input.connect(panel, on_tap);
  }
  if (auto* box = record_box_.get(); box && !record_box_connected_) {
    record_box_connected_ = true;
    box->gui_input.connect(box, on_tap);
  }

  // 5. The panel clear and unscaled, its items clear; one frame for the layout.
  const std::vector<StaggerItem> stagger = _get_endless_intro_stagger_nodes();
  // Index for index with stagger. After the first wait an item is reached only through its ref,
  // which is null once the item is gone; stagger then serves for the delays alone.
  std::vector<engine::Ref<CanvasItem>> items;
  for (const StaggerItem& s : stagger) items.emplace_back(s.item);
  panel->show();
  panel->set_opacity(0.0);
  panel->set_scale({1, 1});
  for (const StaggerItem& s : stagger) s.item->set_opacity(0.0);
  co_await engine::next_frame();
  if (!_board_on_screen() || !(panel = panel_.get())) co_return;

  // 6. Just above the screen, opaque.
  const engine::Rect2 visible = board_nodes::visible_rect_of(board_);
  // Read after the layout frame and before the panel is moved: it is both the target of the
  // drop-in and the place restored at the end.
  const Vec2 rest = panel->position();
  panel->set_position({rest.x, visible.position.y - panel->size().y});
  panel->set_opacity(1.0);

  // 7. Drop-in.
  {
    auto tween = panel->create_tween();
    tween->tween_property(engine::prop::position(*panel), rest, DROP_IN_TIME).set_trans(Trans::Back).set_ease(Ease::Out);
    co_await engine::wait_for(tween->finished);
  }
  if (!_board_on_screen() || !(panel = panel_.get())) co_return;

  // 8. The items fall into place on their own, each after its delay.
  std::vector<Vec2> item_rest(items.size());
  item_tweens_.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    CanvasItem* item = items[i].get();
    // A missing item leaves a zero in item_rest, which is never used, because the last step skips
    // the same null ref.
    if (!item) continue;
    item_rest[i] = item->position();
    item->set_position(item_rest[i] - Vec2(0, ENDLESS_INTRO_DROP_PX));
    auto tween = item->create_tween();
    // The fall and the fade run together and carry the same delay, so an item stays clear at its
    // raised place until its turn.
    tween->set_parallel(true);
    tween->tween_property(engine::prop::position(*item), item_rest[i], ENDLESS_INTRO_ITEM_TIME)
        .set_trans(Trans::Back)
        .set_ease(Ease::Out)
        .set_delay(stagger[i].delay);
    tween->tween_property(engine::prop::opacity(*item), 1.0, ENDLESS_INTRO_ITEM_TIME)
        .set_trans(Trans::Quad)
        .set_ease(Ease::Out)
        .set_delay(stagger[i].delay);
    item_tweens_.push_back(tween);
  }

  // 9. Hold; only now is a tap heard.
  _endless_intro_skip_allowed = true;
  double elapsed = 0.0;
  double last = tree->time();
  // Time is summed frame by frame. Without a tap the hold lasts 3.4 s; a tap at 0.2 s is
  // remembered and ends it at 0.6 s, and one at 2.0 s ends it at the next check.
  while (elapsed < ENDLESS_INTRO_HOLD_TIME && !(_endless_intro_skip_requested && elapsed >= ENDLESS_INTRO_MIN_SHOW)) {
    co_await engine::next_frame();
    if (!_board_on_screen()) co_return;
    const double now = tree->time();
    elapsed += now - last;
    last = now;
  }
  _endless_intro_skip_allowed = false;
  if (!(panel = panel_.get())) co_return;

  // 10. Drop-out.
  if (global) global->hide_overlay(overlay.get());
  {
    auto tween = panel->create_tween();
    tween->tween_property(engine::prop::position(*panel), Vec2(rest.x, visible.end().y + DROP_OUT_BELOW), DROP_OUT_TIME)
        .set_trans(Trans::Quad)
        .set_ease(Ease::In);
    co_await engine::wait_for(tween->finished);
  }
  if (!_board_on_screen()) co_return;

  // 11. Everything back at rest, hidden, and the HUD taking input again.
  for (auto& tween : item_tweens_) {
    // Stopped before the resting values are written, as a tween still running could overwrite
    // them.
    if (tween) tween->kill();
  }
  item_tweens_.clear();
  if ((panel = panel_.get())) {
    // Back at rest so that the next intro reads the right resting place, not the one below the
    // screen.
    panel->set_position(rest);
    panel->hide();
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (CanvasItem* item = items[i].get()) {
      item->set_position(item_rest[i]);
      item->set_opacity(1.0);
    }
  }
  if (auto* o = overlay.get()) o->hide();
  // Undoes the cut_input_below of step 4. The HUD is looked up again, as the pointer from before
  // the waits may be stale.
  if (Control* hud = board_._get_active_hud_control(); hud && global) global->restore_input_recursive(hud);

  // 12. Play.
  running_ = false;
  // Resumed before the signal, so listeners find the intro's own pause already lifted.
  board_.run().game_running.resume(RunPause::intro);
  board_.events.intro_finished.emit();
}

}  // namespace wobbin
