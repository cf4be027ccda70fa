#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/render/image.h"
#include "engine/ui/control.h"

namespace engine {
struct Viewport;
class Label;
class ScrollContainer;
class TextureRect;
class Tween;
}  // namespace engine

namespace wobbin {

class AchievementCabinetSlot;
class AchievementDragCup;
class AchievementManager;
struct AchievementDef;

// The trophy screen: the two featured legend cups, a wrap-around carousel over the 13
// collection cups, and the nine-cell shelf on which earned cups are dragged, moved,
// swapped and taken back. Built anew on every entry; left for the main menu.
//
// Every pointer gesture is the screen's own input(), which sees each event before the
// elements and leaves it to them afterwards: a press picks the centre cup, else a shelf
// cup, else starts dragging the page. The page's own drag scrolling is off.
//
// A drop changes the shelf only once its snap has landed, so the id and the cells a drop
// acts on are read at the release, no cup can be picked while a snap or a fly-back runs,
// and a snap cut short by leaving the screen is committed at exit: a cup the player saw
// land is never lost. Tweens are the screen's and die with it.
class AchievementScene : public engine::Control {
 public:
  static constexpr const char* CABINET_PATH = "Scroll/Page/ShelfLayer/Cabinet";
  static constexpr const char* SLOT_PREFIX = "Slot";

  static const engine::Color COL_ON;
  static const engine::Color COL_OFF;
  static const engine::Color CELL_GLOW_COLOR;
  static const engine::Color CENTER_GLOW_COLOR;

  static constexpr double DRAG_START_DISTANCE = 10.0;
  static constexpr double SIDE_TAP_DISTANCE = 12.0;
  static constexpr double SLIDE_OFFSET = 34.0;
  static constexpr double SLIDE_TIME = 0.2;
  static constexpr double SLIDE_ALPHA_TIME = 0.18;
  static constexpr double SIDE_FADE_TIME = 0.16;
  // The inertia is pixels per step of a fixed 60 Hz clock.
  static constexpr double INERTIA_HZ = 60.0;
  static constexpr double INERTIA_FRICTION = 0.9;
  static constexpr double INERTIA_STOP = 0.6;
  static constexpr double EDGE_BAND = 90.0;
  static constexpr double EDGE_SPEED = 900.0;
  static constexpr double DRAG_COPY_SCALE = 0.8;
  static constexpr double SNAP_TIME = 0.12;
  static constexpr double FLY_BACK_TIME = 0.25;
  static constexpr double RETURN_FLIGHT_TIME = 0.38;
  static constexpr double OB_SCROLL_TIME = 0.35;

  // --- Sharing the shelf ---
  // The picture, in the data folder, written anew at every share.
  static constexpr const char* SHARE_FILE = "achievement_share.png";
  // The share page's path on the game's web host.
  static constexpr const char* SHARE_LINK_PATH = "/games/wobbin";
  // The message's own words; the link follows the space after the trophy.
  static constexpr const char* SHARE_MESSAGE = "این جام‌های من توی وابین هست ببینم تو چیا داری 🏆 ";
  static constexpr const char* SHARE_TITLE = "میراث وابین";
  static constexpr const char* SHARE_ASK_TITLE = "اشتراک‌گذاری جام‌ها";
  static constexpr const char* SHARE_ASK_MESSAGE =
      "منوی اشتراک‌گذاری گوشی باز می‌شه تا عکس جام‌هات رو برای دوستات بفرستی.";
  // Holds "اشتراک", so the dialog shows its share button.
  static constexpr const char* SHARE_ASK_CONFIRM = "اشتراک‌گذاری";
  // After the desktop's share: the text is on the clipboard, the picture where this says
  // (its path on the next line).
  static constexpr const char* SHARE_SAVED_NOTE = "متن کپی شد؛ عکس جام‌هات اینجاست:";
  // When the picture could not be made or saved.
  static constexpr const char* SHARE_FAILED_NOTE = "❌ خطا! دوباره تلاش کن";

  // SHARE_FILE's absolute path.
  static std::string share_path();
  // The share page on `web_base` (no trailing "/"); "" for none.
  static std::string share_link(const std::string& web_base);
  // What the player is told after the desktop's share: SHARE_SAVED_NOTE, then the path.
  static std::string saved_note(const std::string& path);
  // SHARE_MESSAGE and the link, or the message alone without a link.
  static std::string share_text(const std::string& link);
  // Picture pixels per layout unit: the window's pixel width over the visible width, never
  // below 1.
  static double share_scale(const engine::Viewport& viewport);

  // The builder of the screen's template, with every named element.
  static std::unique_ptr<AchievementScene> build();
  // The cup pictures the screen shows (its frames are trophy_art's).
  static std::vector<std::string> cup_paths();

  AchievementScene();

  // Shift and scale of a shelf cup inside its cell.
  engine::Vec2 cabinet_cup_offset{0, 18};
  engine::Vec2 cabinet_cup_scale{1, 1};

  // --- What the tutorial bridge reads and calls ---
  // The achievement singleton, set at entry.
  AchievementManager* mgr = nullptr;
  // A cup drag runs.
  bool _cup_dragging = false;
  // The player turned the carousel (after the swish).
  engine::Signal<> tip_navigated;
  // A carousel cup landed in an empty cell.
  engine::Signal<> tip_cup_placed;
  // Scrolls the page so a rectangle in screen units is in view.
  void ob_scroll_to_rect(const engine::Rect2& grect);
  // Turns the carousel to the first earned cup that is not on the shelf, silently.
  void ob_focus_placeable_cup();

  // --- Buttons and keys ---
  void _prev();
  void _next();
  // The tutorial's first, else the main menu.
  void _go_back();
  // Asks, then shares the shelf as a picture with its message; nothing while it asks.
  void _on_share();
  // The share confirmation is open.
  bool _share_asking = false;
  // The shelf as the picture shared: its size times share_scale, transparent around what
  // the shelf and its cells draw; nullopt without a renderer that can draw off-screen.
  std::optional<engine::Image> _capture_cabinet_image() const;

  // The carousel position, as wrapped at the last fill.
  int carousel_index() const { return _index; }
  bool _can_pick_center() const;
  bool is_flying() const { return _flying; }
  // A snap or a fly-back runs.
  bool is_dropping() const { return _dropping; }
  double scroll_position() const { return _scroll_pos; }
  double scroll_velocity() const { return _scroll_vel; }
  double _scroll_max() const;

 protected:
  void ready() override;
  void exit_tree() override;
  void input(engine::InputEvent& event) override;
  void process(double delta) override;

 private:
  // --- Carousel and page (achievement_scene.cpp) ---
  void _refresh_all();
  void _refresh_featured();
  void _update_carousel();
  std::string _center_desc(const AchievementDef& def) const;
  void _set_cup(engine::TextureRect* cup, const std::string& id, bool earned);
  void _animate_switch(int dir);
  void _turn(int dir, bool announce);
  void _side_input(engine::InputEvent& event, engine::Control* side, int dir);
  void _press(engine::Vec2 p);
  void _release(engine::Vec2 p);
  void _motion(engine::Vec2 p);
  void _set_scroll(double pos);
  void _ob_set_scroll(double pos);
  void _step_inertia(double delta);
  void _hold_awake(bool moving);
  int _collection_index(const std::string& id) const;
  bool _on_shelf(const std::string& id) const;

  // --- Shelf and cup drags (achievement_scene_shelf.cpp) ---
  void _collect_slots();
  void _build_slot_hints();
  void _build_center_hint();
  void _refresh_cabinet();
  int _slot_at_point(engine::Vec2 p, bool occupied_only) const;
  bool _on_center_cup(engine::Vec2 p) const;
  void _arm(int source, engine::Vec2 p);
  void _start_cup_drag(engine::Vec2 p);
  void _move_clone(engine::Vec2 p);
  void _show_slot_hints(bool show, int source);
  void _update_drag_hover(engine::Vec2 p);
  void _stop_pulses();
  void _finish_cup_drag(engine::Vec2 p);
  // Snaps the copy onto `target`, then makes `commit`, the shelf change; `leaving` when
  // the screen goes before the snap lands (the model change alone).
  void _snap_clone_to(engine::Control* target, std::function<void(bool leaving)> commit);
  void _fly_back();
  void _end_drop();
  void _squash(int cell);
  void _return_cup_from_slot(int cell);
  void _auto_scroll_while_dragging(double delta);
  engine::TextureRect* _cabinet_cup_icon(int cell) const;
  engine::TextureRect* _source_picture() const;
  engine::Rect2 _screen_rect(const engine::Control* c) const;
  std::shared_ptr<engine::Texture> _cup_texture(const std::string& id) const;
  void _play_cup_place_sound();

  // --- Sharing (achievement_scene_share.cpp) ---
  engine::Task<void> _share();
  void _share_picture();
  void _track_share();

  // Elements, looked up by name at entry.
  engine::ScrollContainer* _scroll = nullptr;
  engine::Control* _page = nullptr;
  engine::Control* _cabinet = nullptr;
  AchievementDragCup* _center = nullptr;
  engine::TextureRect* _center_cup = nullptr;
  engine::Control* _side_left = nullptr;
  engine::Control* _side_right = nullptr;
  std::vector<AchievementCabinetSlot*> _slots;
  std::vector<engine::TextureRect*> _slot_glows;
  std::vector<engine::TextureRect*> _slot_ghosts;
  engine::TextureRect* _center_glow = nullptr;

  // Carousel and page.
  int _index = 0;
  bool _switching = false;
  bool _cup_base_taken = false;
  engine::Vec2 _cup_base_pos;
  std::shared_ptr<engine::Tween> _slide_tween;
  bool _scroll_drag = false;
  double _scroll_last_y = 0.0;
  double _scroll_pos = 0.0;
  double _scroll_vel = 0.0;
  double _inertia_clock = 0.0;
  engine::Vec2 _side_press_pos;
  engine::Control* _side_pressed = nullptr;
  engine::KeepAwake _awake;

  // Cup drags.
  bool _cup_armed = false;
  engine::Vec2 _cup_press_pos;
  int _drag_source_cell = -1;
  std::string _dragged_cup_id;
  engine::TextureRect* _cup_clone = nullptr;
  engine::Vec2 _drag_pointer_pos;
  int _hover_cell = -1;
  int _drag_source_cell_cached = -1;
  std::string _ghost_cup_id;
  bool _flying = false;
  bool _dropping = false;
  // The source of the drop under way, for the fly-back.
  int _drop_source = -1;
  // The shelf change a running snap makes when it lands.
  std::function<void(bool)> _pending_commit;
  std::vector<std::shared_ptr<engine::Tween>> _pulses;
  std::shared_ptr<engine::Tween> _center_pulse;
};

}  // namespace wobbin
