#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/render/canvas_item.h"
#include "src/levels/level_map_rules.h"
#include "src/levels/map_scroll.h"

namespace engine {
class Camera2D;
class ProgressBar;
class TextureButton;
class Tween;
}  // namespace engine

namespace wobbin {

class DragonPortal;
class SeasonIntroPanel;

// LevelSelect: one season's level map, a tall road of 50 level buttons under a scrolling
// camera, with the season bar and its cups, the portals to the other season and the
// season intro. The templates place the elements; the screen finds them by name.
class LevelSelect : public engine::CanvasItem {
 public:
  static constexpr const char* PATH_SEASON_2 = "scenes/LevelSelect2";
  static constexpr double SCROLL_FRICTION = MapScroll::SCROLL_FRICTION;
  static constexpr double MIN_SPEED = MapScroll::MIN_SPEED;
  static constexpr double HAPPY_WAIT = 0.35;

  LevelSelect() : CanvasItem("LevelSelect") {}

  // The template for a season's map.
  static std::unique_ptr<LevelSelect> build(int season);
  static void register_templates();

  int season = 1;
  double camera_margin_top = 100.0;
  double camera_margin_bottom = 100.0;
  double bg_safe_half_width = 290.0;
  double bg_max_factor = 2.0;

  int level_offset() const { return (season - 1) * LevelMapRules::LEVELS_PER_SEASON; }
  // The level tap, as a level button's press calls it.
  void _on_level_pressed(int level);
  void _on_back();
  bool is_transitioning() const { return _is_transitioning; }
  std::optional<LevelMapRules::CameraLimits> camera_limits() const { return limits_; }
  double stretch_factor() const { return stretch_; }

 protected:
  void ready() override;
  void process(double delta) override;
  void input(engine::InputEvent& event) override;
  void exit_tree() override;

 private:
  struct LevelNode {
    int level = 0;
    engine::CanvasItem* node = nullptr;
    engine::TextureButton* button = nullptr;
  };
  void _ignore_pointer(engine::Node& node);
  void _setup_level_nodes();
  void _setup_portals();
  void _update_marker();
  // The portal's mascot cheers while the portal shows.
  void _cheer_portal_mascot();
  void _start_marker();
  engine::Task<void> _season_bar_sequence();
  engine::Task<void> _celebrate(int milestone);
  void _below_intro(engine::CanvasItem* item);
  engine::Task<void> _after_first_frame();
  void _setup_camera();
  void _remember_stretch_bases();
  void _apply_stretch();
  void _move_camera(double dy);
  void _shake(engine::TextureButton* button);
  bool _press_on_control(engine::Vec2 point) const;
  engine::Task<void> _start_level(int level);
  // Hands the chosen level to the game screen; the level run starts there.
  void _open_game_screen();
  engine::Rect2 _visible_rect() const;

  bool _is_transitioning = false;
  bool press_on_button_ = false;
  MapScroll scroll_;
  engine::KeepAwake awake_;
  std::optional<LevelMapRules::CameraLimits> limits_;
  double stretch_ = 1.0;
  engine::Vec2 stretch_for_;
  bool stretch_ready_ = false;

  engine::Camera2D* camera_ = nullptr;
  engine::CanvasItem* container_ = nullptr;
  engine::ProgressBar* bar_ = nullptr;
  DragonPortal* forward_ = nullptr;
  DragonPortal* backward_ = nullptr;
  engine::CanvasItem* marker_ = nullptr;
  SeasonIntroPanel* intro_ = nullptr;
  std::vector<LevelNode> nodes_;
  struct Base {
    engine::CanvasItem* item;
    double scale_x;
    double x;
  };
  std::vector<Base> backgrounds_;
  Base container_base_{nullptr, 1, 0};
  // The level nodes' own horizontal scale: the road widens, the buttons keep their shape.
  std::vector<Base> node_bases_;
  std::shared_ptr<engine::Tween> bar_tween_;
  std::shared_ptr<engine::Tween> marker_tween_;
};

}  // namespace wobbin
