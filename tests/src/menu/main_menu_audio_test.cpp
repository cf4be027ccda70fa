/*
 * Drives the menu's volume sliders and toggles with a pointer and checks that the sound level, the
 * picture on the toggle and the saved file agree. AudioRun stands for one start of the app: it
 * registers the real audio service over a recording device, boots to the menu and gives access to
 * the rows. The menu must be reached before a row is looked up, and the settings opened before one
 * is dragged or tapped. Runs share saved volumes only through the data folder that a test creates
 * before them, which is how a restart is played.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/scene_templates.h"
#include "engine/io/config_file.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/texture_button.h"
#include "src/analytics/analytics.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "src/menu/boot_screen.h"
#include "src/menu/main_menu.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::Vec2;

// One start of the app on the real audio service with a recording device: boot, then
// the menu, as a player starts the game.
class AudioRun {
 public:
  AudioRun() {
    // The registry is shared by the whole process, so templates left by other tests are dropped
    // before the real ones go in.
    engine::SceneTemplates::shared().clear();
    register_scenes();
    // The scenes the menu can lead to become bare nodes. Each factory holds its own copy of the
    // path as the node's name.
    for (const char* path : {SceneCache::PATH_GAME, SceneCache::PATH_LEVEL_SELECT}) {
      std::string name = path;
      engine::SceneTemplates::shared().register_template(path, [name] { return std::make_unique<engine::Node>(name); });
    }
    Services services;
    services.audio_backend = [] { return std::make_unique<engine::RecordingBackend>(); };
    register_singletons(tree, services);
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>({"setting"}));
    sounds = singleton<Sounds>(tree, SOUNDAUTOLOAD_NAME);
  }
  ~AudioRun() {
    engine::SceneTemplates::shared().clear();
  }

  // Null if the boot screen doesn't open or the scene reached isn't the menu. Pending template
  // loads are waited out at each step, so the boot doesn't hang on how fast they run.
  mainmenu* boot_to_menu() {
    if (!test::open_screen(tree, BootScreen::SCENE_PATH)) return nullptr;
    test::step_until(tree, [&] {
      engine::SceneTemplates::shared().wait_all();
      return tree.current_scene() && tree.current_scene()->name() == "MainMenu";
    });
    tree.advance(0.1);
    return dynamic_cast<mainmenu*>(tree.current_scene());
  }
  engine::HSlider* slider(const char* row) const {
    return tree.current_scene()->find_child(row)->find_child_as<engine::HSlider>("Slider");
  }
  engine::TextureButton* toggle(const char* row) const {
    return tree.current_scene()->find_child(row)->find_child_as<engine::TextureButton>("Toggle");
  }
  // The level the bus's players sound at: the service keeps the volumes on its players.
  double bus_db(const char* bus) const {
    // Decibels add up, so the level is the player's volume plus the gain of its bus. For the
    // effects the first player stands for all of them. A silent player is at minus infinity, and a
    // finite gain leaves it there.
    engine::AudioServer* server = sounds->audio_server();
    const bool music = std::string(bus) == "Music";
    const double player = music ? sounds->music_player()->volume_db() : sounds->all_sfx_players().front()->volume_db();
    return player + server->bus_gain_db(server->get_bus_index(bus));
  }
  void open_settings() {
    auto* button = tree.current_scene()->find_child_as<engine::Control>("SettingsButton");
    pointer.tap(test::Pointer::centre(*button, button->size()));
    tree.advance(0.4);
  }
  // Drags a slider's grabber to `ratio` of its track and lets go.
  void drag(engine::HSlider* s, double ratio) {
    // The grabber's centre can't reach the ends of the slider, so the track is shorter by one
    // grabber. With a width of 200 and a grabber of 20, the area is 180 and a ratio of 0.5 gives x
    // = 10 + 90 = 100.
    const double area = s->size().x - s->grabber_size();
    const Vec2 from = s->screen_transform().xform({s->grabber_center(), s->size().y / 2});
    const Vec2 to = s->screen_transform().xform({s->grabber_size() / 2 + ratio * area, s->size().y / 2});
    pointer.press(from);
    pointer.move((from + to) * 0.5, true);
    // For a ratio of 0 the pointer goes 40 past the left end, so the value is held at exactly 0
    // and not just near it.
    pointer.move(to + Vec2{ratio <= 0 ? -40.0 : 0.0, 0}, true);
    pointer.release(to);
  }
  double saved(const char* key) const {
    // Read from disk each time. A missing file or key gives NaN, which fails both EXPECT_NEAR and
    // silent(), so it can't pass for a saved volume.
    engine::ConfigFile cfg;
    if (SaveConfig().load(cfg) != engine::Error::OK) return std::numeric_limits<double>::quiet_NaN();
    return cfg.get_value("audio", key, std::numeric_limits<double>::quiet_NaN()).to_real();
  }

  // Declared before `pointer`, whose initializer takes it.
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  test::RecordingAnalytics* analytics = nullptr;
  Sounds* sounds = nullptr;
};

// Minus infinity is the level of a volume of zero, as 20 * log10(0).
bool silent(double db) { return std::isinf(db) && db < 0; }

TEST(MainMenuAudio, ASliderAtZeroSilencesItsBusAndTheToggleBringsItBack) {
  struct Row {
    const char* row;
    const char* bus;
    const char* key;
  };
  // Each row gets its own folder and its own run, so the second starts from the defaults.
  for (Row r : {Row{"MusicRow", "Music", "music_volume"}, Row{"SFXRow", "SFX", "sfx_volume"}}) {
    SCOPED_TRACE(r.row);
    test::DataFolder data;
    AudioRun run;
    ASSERT_NE(run.boot_to_menu(), nullptr);
    run.open_settings();
    engine::HSlider* slider = run.slider(r.row);
    engine::TextureButton* toggle = run.toggle(r.row);
    // Kept before the drag, because muting swaps the toggle's normal picture for the disabled one.
    const auto on_picture = toggle->texture_normal();
    ASSERT_NE(on_picture, toggle->texture_disabled());

    run.drag(slider, 0.0);
    EXPECT_EQ(slider->value(), 0.0);
    EXPECT_TRUE(silent(run.bus_db(r.bus))) << run.bus_db(r.bus);
    EXPECT_EQ(toggle->texture_normal(), toggle->texture_disabled()) << "the silent picture";
    EXPECT_TRUE(silent(run.saved(r.key))) << "the drag's end writes at once";

    run.pointer.tap(test::Pointer::centre(*toggle, toggle->size()));
    // The toggle goes to 65, not back to where the slider stood before the drag. That is 20 *
    // log10(0.65), about -3.74 dB.
    EXPECT_DOUBLE_EQ(slider->value(), 65.0);
    EXPECT_NEAR(run.bus_db(r.bus), 20 * std::log10(0.65), 1e-9);
    EXPECT_EQ(toggle->texture_normal(), on_picture);
    EXPECT_TRUE(silent(run.saved(r.key))) << "a toggle's save waits 0.3 s";
    run.tree.advance(0.35);
    EXPECT_NEAR(run.saved(r.key), 20 * std::log10(0.65), 1e-9);

    ASSERT_GE(run.analytics->args_of("setting").size(), 2u);
    // Only the last two reports are compared, since a drag may send others on its way. The ASSERT
    // above keeps n - 2 from wrapping round.
    const size_t n = run.analytics->args_of("setting").size();
    EXPECT_EQ(run.analytics->args_of("setting")[n - 2], std::string(r.key) + "=0 main_menu");
    EXPECT_EQ(run.analytics->args_of("setting")[n - 1], std::string(r.key) + "=65 main_menu");
  }
}

// The folder outlives both runs and is all they share. The first run ends with its block, before
// the second starts, because each run clears the common template registry when it is made and when
// it goes.
TEST(MainMenuAudio, VolumesSurviveARestart) {
  test::DataFolder data;
  double music_db = 0, music_slider = 0;
  {
    AudioRun first;
    ASSERT_NE(first.boot_to_menu(), nullptr);
    EXPECT_NEAR(first.bus_db("Music"), -10.0, 1e-9) << "the default on a fresh device";
    first.open_settings();
    first.drag(first.slider("MusicRow"), 0.5);
    engine::TextureButton* sfx = first.toggle("SFXRow");
    first.pointer.tap(test::Pointer::centre(*sfx, sfx->size()));  // effects off
    music_slider = first.slider("MusicRow")->value();
    music_db = first.sounds->music_volume;
    EXPECT_GT(music_slider, 30.0);
    EXPECT_LT(music_slider, 70.0);
    // Gives the toggle's delayed save time to be written. Ended sooner, the run could lose it.
    first.tree.advance(0.35);
  }
  AudioRun second;
  ASSERT_NE(second.boot_to_menu(), nullptr);
  // The settings stay closed in this run, so the sliders and pictures must be right from the
  // menu's entry alone.
  EXPECT_NEAR(second.sounds->music_volume, music_db, 1e-9);
  EXPECT_NEAR(second.bus_db("Music"), music_db, 1e-9);
  EXPECT_TRUE(silent(second.sounds->sfx_volume));
  EXPECT_TRUE(silent(second.bus_db("SFX")));
  EXPECT_NEAR(second.slider("MusicRow")->value(), music_slider, 1e-6);
  EXPECT_EQ(second.slider("SFXRow")->value(), 0.0);
  EXPECT_EQ(second.toggle("SFXRow")->texture_normal(), second.toggle("SFXRow")->texture_disabled());
}

}  // namespace
}  // namespace wobbin
