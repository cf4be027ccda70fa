// His voice through the game's audio service on the recording backend: the level and pitch
// the players get, the silent emotions, and no voice at all while effects are muted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream_player.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/scene_tree.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "src/mascot/wobbin.h"

namespace wobbin {
namespace {

// Both the filter in voices() and the expected stream names are built on this prefix, so it has to
// match the folder the character loads from.
constexpr const char* kDir = "characters/wobbin/sfx/";

// Puts the audio service into the tree before the character, so his sounds have a service to go
// through from his first frame. Blinks and fidgets are off, which leaves the plays a test asks
// for.
class WobbinVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service owns the backend; `rec` only borrows it and stays null until the service has
    // called this factory.
    sounds = tree.add_singleton(std::make_unique<Sounds>([this] {
                                  auto b = std::make_unique<engine::RecordingBackend>(8000);
                                  rec = b.get();
                                  return b;
                                }),
                                SOUNDAUTOLOAD_NAME);
    tree.step(0.0);
    w = tree.root()->make_child<Wobbin>();
    w->idle().fidgets_enabled = false;
    w->idle().auto_blink = false;
    tree.step(0.016);
  }

  // His plays, oldest first: the streams under his voice folder.
  std::vector<engine::AudioRecord> voices() const {
    std::vector<engine::AudioRecord> out;
    // rfind from position 0 can match only at the very start, so this is a prefix test and other
    // sounds of the game are left out.
    for (const auto& r : rec->plays())
      if (r.stream.rfind(kDir, 0) == 0) out.push_back(r);
    return out;
  }

  engine::SceneTree tree;
  Sounds* sounds = nullptr;
  engine::RecordingBackend* rec = nullptr;
  Wobbin* w = nullptr;
};

TEST_F(WobbinVoiceTest, PlayersGetTheVoiceLevelOverTheEffectsVolumeAndAJitteredPitch) {
  sounds->set_sfx_volume(-6.0);
  const double base = sounds->get_sfx_volume_db();
  const char* emotions[] = {"happy", "sad", "angry", "love", "excited", "wave", "laugh", "scared"};
  for (const char* e : emotions) {
    // Read before playing, because the play moves the index on to the next player. The level is
    // checked inside the loop since eight emotions go round the four players twice, and a later
    // one overwrites the volume.
    const int i = w->voice_index();
    w->play_emotion(e);
    EXPECT_DOUBLE_EQ(w->voice_players()[static_cast<size_t>(i)]->volume_db(), -4.0 + base) << e;
  }
  const auto played = voices();
  ASSERT_EQ(played.size(), std::size(emotions));
  // The range alone would also accept a fixed pitch of 1.0, so at least one play must differ from
  // it.
  bool some_pitch_moved = false;
  for (size_t k = 0; k < played.size(); ++k) {
    EXPECT_EQ(played[k].stream, std::string(kDir) + emotions[k] + ".wav");
    EXPECT_EQ(played[k].bus, "SFX");
    EXPECT_GE(played[k].pitch, 0.93 - 1e-9);
    EXPECT_LE(played[k].pitch, 1.07 + 1e-9);
    some_pitch_moved = some_pitch_moved || std::abs(played[k].pitch - 1.0) > 1e-6;
  }
  EXPECT_TRUE(some_pitch_moved);
}

TEST_F(WobbinVoiceTest, AnOffsetAddsToTheLevel) {
  const double base = sounds->get_sfx_volume_db();
  // The offset is added in decibels: -4 and -12 give -16 dB on top of the effects volume.
  w->sfx("land", -12.0);
  EXPECT_DOUBLE_EQ(w->voice_players()[0]->volume_db(), -4.0 - 12.0 + base);
  ASSERT_EQ(voices().size(), 1u);
  EXPECT_EQ(voices()[0].stream, std::string(kDir) + "land.wav");
}

TEST_F(WobbinVoiceTest, WhatEachEmotionSays) {
  struct Case {
    const char* emotion;
    const char* file;  // empty: silent
  };
  const Case cases[] = {{"idle", ""},  {"surprised", ""},       {"talk", ""},   {"walk", ""},
                        {"jump", ""},  {"sleepy", "yawn.wav"},  {"angry", "angry.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emotion);
    // Repeating the current emotion is silent, so happy goes first to make each case a real
    // change. Clearing the record then drops happy's own sound.
    w->play_emotion("happy");
    rec->clear();
    w->play_emotion(c.emotion);
    const auto played = voices();
    if (*c.file == '\0') {
      EXPECT_TRUE(played.empty());
    } else {
      ASSERT_EQ(played.size(), 1u);
      EXPECT_EQ(played[0].stream, std::string(kDir) + c.file);
    }
  }
}

// Falling asleep is sleepy played from inside: it yawns at the voice level, once.
TEST_F(WobbinVoiceTest, FallingAsleepYawns) {
  const double base = sounds->get_sfx_volume_db();
  w->go_to_sleep();
  ASSERT_EQ(voices().size(), 1u);
  EXPECT_EQ(voices()[0].stream, std::string(kDir) + "yawn.wav");
  EXPECT_DOUBLE_EQ(w->voice_players()[0]->volume_db(), -4.0 + base);
  w->go_to_sleep();  // already asleep
  tree.advance(0.5);
  EXPECT_EQ(voices().size(), 1u);
}

// The hop's landing sounds once, when he touches down (squash 0.1, rise 0.16, fall 0.16),
// 12 dB under his voice.
TEST_F(WobbinVoiceTest, TheHopLandsTwelveDecibelsDown) {
  const double base = sounds->get_sfx_volume_db();
  w->idle().fidget("hop");
  // Touchdown comes at 0.1 + 0.16 + 0.16 = 0.42 s, so 0.40 s is just before it and 0.45 s just
  // after.
  tree.advance(0.40);
  EXPECT_TRUE(voices().empty()) << "still in the air";
  tree.advance(0.05);
  ASSERT_EQ(voices().size(), 1u);
  EXPECT_EQ(voices()[0].stream, std::string(kDir) + "land.wav");
  EXPECT_DOUBLE_EQ(w->voice_players()[0]->volume_db(), -4.0 - 12.0 + base);
  tree.advance(0.5);
  EXPECT_EQ(voices().size(), 1u);
}

TEST_F(WobbinVoiceTest, MutedIsSilent) {
  sounds->sfx_muted = true;
  for (const char* e : {"happy", "sad", "angry", "sleepy"}) w->play_emotion(e);
  w->sfx("land", -12.0);
  EXPECT_TRUE(voices().empty());
  EXPECT_EQ(w->voice_index(), 0);  // no player was taken either
  sounds->sfx_muted = false;
  // The last muted emotion was sleepy, so happy is a change here and not a silent repeat.
  w->play_emotion("happy");
  EXPECT_EQ(voices().size(), 1u);
}

TEST_F(WobbinVoiceTest, SwitchedOffIsSilent) {
  // This switch belongs to the character alone; the game's effects stay unmuted.
  w->sfx_enabled = false;
  w->play_emotion("happy");
  EXPECT_TRUE(voices().empty());
}

}  // namespace
}  // namespace wobbin
