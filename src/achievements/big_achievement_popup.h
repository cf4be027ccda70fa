#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "src/achievements/achievement_popup_view.h"
#include "src/core/achievement_types.h"

namespace engine {
class TextureRect;
}

namespace wobbin {

class AchievementCupStage;
class TileMap;

// The full-screen celebration of a tier just earned. The cup pops in over its card inside a
// breathing halo, with bursts of particles; a legend cup with a model turns in 3D instead.
// It holds the game screen's board from its second frame to the start of its exit, so no
// piece moves and a level's countdown stands; taps close it only after 2 s. It exits once,
// sends `finished` and removes itself.
//
// The board is held through a weak handle: a board that goes first is not released, and a
// popup that leaves the tree while holding it releases it then.
class BigAchievementPopup : public AchievementPopupView {
 public:
  static constexpr const char* SCENE_PATH = "scenes/BigAchievementPopup";
  static constexpr double DISPLAY_SECONDS = 5.5;
  static constexpr double DISPLAY_SECONDS_3D = 6.5;
  static constexpr double FADE_SECONDS = 0.5;
  static constexpr double MIN_VISIBLE_BEFORE_DISMISS = 2.0;
  static constexpr double BREATH_PERIOD_SEC = 3.4;
  static constexpr double BREATH_ICON_ALPHA_MIN = 0.94;
  static constexpr double BREATH_ICON_ALPHA_MAX = 1.0;
  static constexpr double BREATH_HALO_ALPHA_MIN = 0.2;
  static constexpr double BREATH_HALO_ALPHA_MAX = 0.85;
  // The halo's size over the icon's.
  static constexpr double HALO_SCALE = 2.4;

  BigAchievementPopup();
  ~BigAchievementPopup() override;

  // The template: `OverLay`, `Panel` with `Icon` (in its host), `TitleLabel`, `DescLabel`
  // and `CloseButton`.
  static std::unique_ptr<BigAchievementPopup> build();

  void setup(const AchievementDef& def, const AchievementTier& tier);
  void show_entry(const AchievementPopupEntry& entry) override;

  enum class Mode { undecided, flat, cup_3d };
  Mode mode() const { return mode_; }
  bool dismiss_allowed() const { return dismiss_allowed_; }
  bool dismissing() const { return dismissing_; }
  double elapsed() const { return t_; }
  // The halo once built, else none.
  engine::TextureRect* halo() const { return halo_; }
  // Starts the exit (once).
  void dismiss();

 protected:
  void ready() override;
  void process(double delta) override;
  void exit_tree() override;

 private:
  engine::Task<void> _run();
  engine::Task<void> _allow_dismiss_later();
  engine::Task<void> _icon_entrance();
  engine::Task<void> _exit();
  void _build_halo();
  void _on_tap();
  void _release_board();
  void _choose_3d_look();

  std::string model_path_;
  engine::Ref<TileMap> board_;
  bool board_held_ = false;
  bool dismiss_allowed_ = false;
  bool dismissing_ = false;
  double t_ = 0.0;
  Mode mode_ = Mode::undecided;
  // The breathing's icon, looked up once.
  engine::Ref<engine::Control> icon_;
  engine::TextureRect* halo_ = nullptr;
  // 0..1: the halo's fade in (and out at the exit), times the breathing.
  double halo_level_ = 0.0;
  AchievementCupStage* stage_ = nullptr;
  engine::KeepAwake awake_;
};

}  // namespace wobbin
