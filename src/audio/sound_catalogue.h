#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/synth.h"

namespace wobbin::sound_catalogue {

// The asset paths the audio service and the board load.
inline constexpr const char* CLEAN = "assets/Sounds/CleanTile.mp3";
inline constexpr const char* DROP = "assets/Sounds/PlacingBlocks.mp3";
inline constexpr const char* WRONG = "assets/Sounds/Wrong.mp3";
inline constexpr const char* ROTATE = "assets/Sounds/Rotate_tool.mp3";
inline constexpr const char* MENU_OPEN = "assets/Sounds/MenuButton.mp3";
inline constexpr const char* MENU_CLOSE = "assets/Sounds/ReturnFromMenu.mp3";
inline constexpr const char* WIN = "assets/Sounds/Winning.mp3";
inline constexpr const char* GAME_OVER = "assets/Sounds/GameOver.mp3";
inline constexpr const char* ONESHOT_XY = "assets/Sounds/1ShotXY.wav";
inline constexpr const char* BUTTON_PRESS = "assets/Sounds/Buttons.mp3";
inline constexpr const char* BOMB = "assets/Sounds/bomb.mp3";
inline constexpr const char* COST_COIN = "assets/Sounds/CostCoin.wav";
inline constexpr const char* MINUS_PLUS = "assets/Sounds/minus_Plus.wav";
inline constexpr const char* ENCOURAGE_NOTE = "assets/Sounds/encourage-sfx.wav";
inline constexpr const char* ACHIEVEMENT = "assets/Sounds/AchievementUnlock.wav";
inline constexpr const char* ACHIEVEMENT_BIG = "assets/Sounds/AchievementLegend.wav";
inline constexpr const char* STAR_SLAM = "assets/Sounds/StarSlam.mp3";
inline constexpr const char* CONFETTI_POP = "assets/Sounds/ConfettiPop.mp3";
inline constexpr const char* CUP_PLACE = "assets/Sounds/CupPlace.mp3";
inline constexpr const char* CAROUSEL_SWISH = "assets/Sounds/CarouselSwish.mp3";
inline constexpr const char* LEGEND_FANFARE = "assets/Sounds/LegendFanfare.mp3";
inline constexpr const char* ENCOURAGE_BG = "assets/Sounds/encouragement.wav";
inline constexpr const char* BUBBLE_NEXT = "assets/Sounds/BubbleNext.wav";
inline constexpr const char* BUBBLE_PREVIOUS = "assets/Sounds/BubblePrevious.wav";
inline constexpr const char* RECORD_BREAK = "assets/Sounds/score breaking.mp3";
inline constexpr const char* ICE_HIT = "assets/Sounds/Hitice.wav";
inline constexpr const char* ICE_BREAK = "assets/Sounds/Brokingice.wav";
inline constexpr const char* MENU_MUSIC = "assets/Sounds/main_music.mp3";
inline constexpr const char* GAME_MUSIC = "assets/Sounds/game_play_music.mp3";

struct Entry {
  const char* path;
  engine::Samples (*make)(const engine::Synth&);
  bool loop;  // a seamless loop: played looping, never through the end-of-track restart
};
// Every made sound: the 25 effects, the two ice sounds and the two music loops.
std::span<const Entry> entries();
bool is_loop(std::string_view path);

// The made stream of `path` at `rate`: made once per process and rate, and kept. After
// prepare() a worker thread makes them all in the background, so the frame loop only
// waits for one that is asked for before it is ready. Null for an unknown path.
std::shared_ptr<engine::AudioStream> get(std::string_view path, int rate);
void prepare(int rate);

// Registers every entry in `library` under its path.
void register_all(engine::SoundLibrary& library);

}  // namespace wobbin::sound_catalogue
