/*
 * Builds the keyframed animations: a map of emotions for the main player and a separate blink. A
 * Builder gathers the tracks of one emotion through chained calls: face() sets the switchable
 * pieces at time 0, keys() and its helpers add the movement, and done() hands the animation over.
 * Times are in seconds, angles in radians, and negative y is up. Paths and rest positions repeat
 * those of the tree built in the Wobbin constructor, so a change to one needs the same change to
 * the other. The lid pictures come from the texture library while emotions() runs, so the art must
 * be registered before that.
 */
#include "src/mascot/wobbin_anims.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/render/texture_library.h"
#include "src/art/wobbin_art.h"

namespace wobbin::wobbin_anims {
namespace {

using engine::Animation;
using engine::Interpolation;
using engine::TrackProperty;
using engine::UpdateMode;
using engine::Vec2;
using P = TrackProperty;

// The face's switchable pieces. Every emotion sets all of them at its first key, so a
// crossfade never shows two mouths at once.
enum class Mouth { Smile, Grin, Sad, Grumpy, O, Wobbly };
// Open shows the white and the pupil. Arc and Squint replace both with a single picture. Shut
// keeps the white, hides the pupil and puts the closed lid on top.
enum class Eyes { Open, Arc, Squint, Shut };
// The defaults give the resting face: a smile, open eyes, no brows and no effects.
struct Face {
  Mouth mouth = Mouth::Smile;
  Eyes eyes = Eyes::Open;
  bool brows = false;
  std::vector<const char*> fx;  // FX pieces shown
};

// Must equal the y given to the brow pictures in the Wobbin constructor.
constexpr double kBrowY = -100.0;  // the brows' rest, just over the eyes
// In the order of the Mouth enum: face() compares the index here with the enum's value.
constexpr const char* kMouths[] = {"Smile", "Grin", "Sad", "Grumpy", "O", "Wobbly"};
// The full list that face() switches on or off for each emotion. A piece named in Face::fx but
// absent here would get no switch, and the strings have to match exactly.
constexpr const char* kFx[] = {"Root/FX/Z1",     "Root/FX/Z2",     "Root/FX/Z3",    "Root/FX/Heart1",
                               "Root/FX/Heart2", "Root/FX/Sweat",  "Root/FX/Anger", "Root/FX/Spark1",
                               "Root/FX/Spark2", "Root/FX/Exclaim", "Root/FX/Note",  "Root/Body/Face/Tear",
                               "Root/Body/Face/Eye_L/EyeSprite_L/Star", "Root/Body/Face/Eye_R/EyeSprite_R/Star"};

// Collects one animation. face() and lids() may come in either order, but done() must be last
// because it moves the result out.
class Builder {
 public:
  Builder(double length, bool loop) : a_(length, loop) {}

  // Always adds a new track, so a path and property should be keyed once per emotion. T is spelled
  // out at the call because it cannot be deduced from nested braces. A single key simply holds a
  // pose.
  template <class T>
  Builder& keys(const std::string& path, P prop, std::initializer_list<std::pair<double, T>> ks,
                Interpolation interp = Interpolation::Cubic) {
    const int t = a_.add_track(prop, path, UpdateMode::Continuous, interp);
    for (const auto& [time, v] : ks) a_.insert_key(t, time, v);
    return *this;
  }
  // Reuses the track if there is one and replaces its key, so the last call wins. In sad, face()
  // first switches the lids off and lids() then switches them on, with one track for each lid.
  Builder& sw(const std::string& path, bool visible) {
    int t = a_.find_track(path, P::Visible);
    if (t < 0) t = a_.add_track(P::Visible, path, UpdateMode::Discrete, Interpolation::Nearest);
    a_.clear_keys(t);
    a_.insert_key(t, 0.0, visible);
    return *this;
  }
  Builder& face(const Face& f) {
    for (int m = 0; m < 6; ++m)
      sw(std::string("Root/Body/Face/Mouth/") + kMouths[m], static_cast<int>(f.mouth) == m);
    for (const char* side : {"L", "R"}) {
      const std::string eye = std::string("Root/Body/Face/Eye_") + side + "/";
      // The white stays behind a shut lid, so Shut counts as open here, but not for the pupil
      // below.
      const bool open = f.eyes == Eyes::Open || f.eyes == Eyes::Shut;
      sw(eye + "EyeWhite_" + side, open);
      sw(eye + "EyeSprite_" + side, f.eyes == Eyes::Open);
      sw(eye + "EyeArc_" + side, f.eyes == Eyes::Arc);
      sw(eye + "EyeSquint_" + side, f.eyes == Eyes::Squint);
      // The flag keeps half-lowered lids visible when lids() was called before face().
      sw(eye + "Lid_" + side, f.eyes == Eyes::Shut || lids_);
      // Written for each emotion, even where the lid is hidden, so the sleeping lid's picture does
      // not carry over into the next one.
      lid_picture(eye + "Lid_" + side, f.eyes == Eyes::Shut, side[0] == 'L');
      sw(std::string("Root/Body/Face/Brow_") + side, f.brows);
    }
    for (const char* fx : kFx) {
      bool on = false;
      // Compared as text, since equal literals need not share an address.
      for (const char* shown : f.fx) on = on || std::string(shown) == fx;
      sw(fx, on);
    }
    return *this;
  }
  // The lid's picture: the lowered lid, or the lid shut in sleep.
  void lid_picture(const std::string& path, bool shut, bool left) {
    auto& lib = engine::TextureLibrary::shared();
    // Left and right have pictures of their own in both states, so nothing is mirrored here.
    const char* pic = shut ? (left ? wobbin_art::EYE_SHUT_L : wobbin_art::EYE_SHUT_R)
                           : (left ? wobbin_art::LID_L : wobbin_art::LID_R);
    int t = a_.find_track(path, P::Texture);
    if (t < 0) t = a_.add_track(P::Texture, path, UpdateMode::Discrete, Interpolation::Nearest);
    a_.clear_keys(t);
    a_.insert_key(t, 0.0, lib.get(pic));
  }
  // Lids half down (sad, angry): visible with a scale and a slant of their own.
  Builder& lids(double close, double slant) {
    // Remembered so that a later face() does not hide the lids again.
    lids_ = true;
    sw("Root/Body/Face/Eye_L/Lid_L", true);
    sw("Root/Body/Face/Eye_R/Lid_R", true);
    // The lid scales from its pivot above the eye: 0.3 lowers it to 0.3 of its full height, and 1
    // closes it fully.
    keys<Vec2>("Root/Body/Face/Eye_L/Lid_L", P::Scale, {{0.0, {1.0, close}}});
    keys<Vec2>("Root/Body/Face/Eye_R/Lid_R", P::Scale, {{0.0, {1.0, close}}});
    keys<double>("Root/Body/Face/Eye_L/Lid_L", P::Rotation, {{0.0, slant}});
    // The opposite sign mirrors the slant, so one value serves both eyes. Sad passes -0.3 and
    // angry 0.34, which tilts the lids in opposite directions.
    keys<double>("Root/Body/Face/Eye_R/Lid_R", P::Rotation, {{0.0, -slant}});
    return *this;
  }
  // Both tracks have a single key, so the brows hold still. A positive lift raises them: sad's 20
  // puts them at y = -120, while angry's -8 brings them down to -92.
  Builder& brows(double inner_down, double lift) {
    keys<double>("Root/Body/Face/Brow_L", P::Rotation, {{0.0, inner_down}});
    keys<double>("Root/Body/Face/Brow_R", P::Rotation, {{0.0, -inner_down}});
    keys<Vec2>("Root/Body/Face/Brow_L", P::Position, {{0.0, {-92.0, kBrowY - lift}}});
    keys<Vec2>("Root/Body/Face/Brow_R", P::Position, {{0.0, {92.0, kBrowY - lift}}});
    return *this;
  }
  // Both wings turned outward by `a` (radians), as a list of times.
  Builder& wings(std::initializer_list<std::pair<double, double>> ks) {
    // One list drives both wings, with the sign turned for the right one. The tracks are added
    // without looking for existing ones, so an emotion that keys wing rotation by itself, as wave
    // does, must not call this too.
    const int tl = a_.add_track(P::Rotation, "Root/Body/Wing_L", UpdateMode::Continuous, Interpolation::Cubic);
    const int tr = a_.add_track(P::Rotation, "Root/Body/Wing_R", UpdateMode::Continuous, Interpolation::Cubic);
    for (auto [t, v] : ks) {
      a_.insert_key(tl, t, v);
      a_.insert_key(tr, t, -v);
    }
    return *this;
  }
  // Moves the animation out and leaves the builder spent.
  Animation done() { return std::move(a_); }

 private:
  Animation a_;
  bool lids_ = false;
};

const std::string kRoot = "Root";
const std::string kBody = "Root/Body";
const std::string kSquash = "Root/Body/BodySquash";
const std::string kTail = "Root/Tail";
const std::string kMouth = "Root/Body/Face/Mouth";

}  // namespace

// The keys are the names callers pass to play_emotion(), and each should have its row in
// wobbin.cpp's table. A motion that must run smoothly through a loop ends on the value it began
// with; the exceptions below hide their jump or make it on purpose.
std::map<std::string, Animation> emotions() {
  std::map<std::string, Animation> out;

  // Slow breathing. The squash goes to 1.016 by 0.984, whose product is almost 1, so he widens
  // without seeming to grow. At AMBIENT_POSE_STEP a loop of 2.4 s shows about 24 poses, so much
  // faster motion here would look stepped.
  out["idle"] = Builder(2.4, true)
                    .face({})
                    .keys<Vec2>(kRoot, P::Position, {{0.0, {0, 0}}, {1.2, {0, 0}}, {2.4, {0, 0}}})
                    .keys<Vec2>(kSquash, P::Scale, {{0.0, {1, 1}}, {1.2, {1.016, 0.984}}, {2.4, {1, 1}}})
                    .wings({{0.0, 0.0}, {1.2, 0.07}, {2.4, 0.0}})
                    .keys<Vec2>("Root/Body/Wing_L", P::Position, {{0.0, {-200, -60}}, {1.2, {-200, -64}}, {2.4, {-200, -60}}})
                    .keys<Vec2>("Root/Body/Wing_R", P::Position, {{0.0, {200, -60}}, {1.2, {200, -64}}, {2.4, {200, -60}}})
                    .keys<double>(kTail, P::Rotation, {{0.0, 0.0}, {1.2, 0.06}, {2.4, 0.0}})
                    .done();

  // Two hops of 34 units in each loop. The body is widest and lowest at 0, 0.4 and 0.8, when he
  // touches the ground, and stretched at the top of each hop. The tail swings once over the same
  // time. The sparkle turns linearly to keep an even speed.
  out["happy"] = Builder(0.8, true)
                     .face({Mouth::Grin, Eyes::Open, false, {"Root/FX/Spark1"}})
                     .keys<Vec2>("Root/Body/Face/Cheeks", P::Scale, {{0.0, {1.2, 1.2}}})
                     .keys<Vec2>(kRoot, P::Position, {{0.0, {0, 0}}, {0.2, {0, -34}}, {0.4, {0, 0}}, {0.6, {0, -34}}, {0.8, {0, 0}}})
                     .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.05, 0.95}}, {0.2, {0.97, 1.04}}, {0.4, {1.05, 0.95}}, {0.6, {0.97, 1.04}}, {0.8, {1.05, 0.95}}})
                     .wings({{0.0, 0.1}, {0.2, 0.35}, {0.4, 0.1}, {0.6, 0.35}, {0.8, 0.1}})
                     .keys<double>(kTail, P::Rotation, {{0.0, -0.1}, {0.4, 0.2}, {0.8, -0.1}})
                     .keys<double>("Root/FX/Spark1", P::Rotation, {{0.0, 0.0}, {0.8, 1.5}}, Interpolation::Linear)
                     .done();

  // The body rocks from side to side once while Root bounces twice, so the shaking does not look
  // like one rigid movement. The mouth narrows in height at the middle of the loop.
  out["laugh"] = Builder(0.5, true)
                     .face({Mouth::Grin, Eyes::Squint, false, {"Root/FX/Spark1", "Root/FX/Spark2"}})
                     .keys<Vec2>(kMouth, P::Scale, {{0.0, {1.2, 1.25}}, {0.25, {1.25, 1.05}}, {0.5, {1.2, 1.25}}})
                     .keys<double>(kBody, P::Rotation, {{0.0, -0.05}, {0.25, 0.05}, {0.5, -0.05}})
                     .keys<Vec2>(kRoot, P::Position, {{0.0, {0, 0}}, {0.125, {0, -14}}, {0.25, {0, 0}}, {0.375, {0, -14}}, {0.5, {0, 0}}})
                     .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.04, 0.96}}, {0.25, {1.0, 1.0}}, {0.5, {1.04, 0.96}}})
                     .wings({{0.0, 0.15}, {0.25, 0.3}, {0.5, 0.15}})
                     .done();

  // The body sinks 12 units, from -330 to -318, and the wings hang. The tear falls 100 units in
  // 1.6 s and fades out between 1.3 and 1.6. It then waits unseen until 2.0, so its jump back to
  // the eye at the loop is hidden; keep the position and opacity times in step.
  out["sad"] = Builder(2.0, true)
                   .face({Mouth::Sad, Eyes::Open, true, {"Root/Body/Face/Tear"}})
                   .lids(0.3, -0.3)
                   .brows(-0.4, 20)
                   .keys<Vec2>(kMouth, P::Scale, {{0.0, {1.25, 1.2}}})
                   .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.04, 0.95}}, {1.0, {1.05, 0.94}}, {2.0, {1.04, 0.95}}})
                   .keys<Vec2>(kBody, P::Position, {{0.0, {0, -318}}})
                   .keys<double>(kBody, P::Rotation, {{0.0, 0.03}})
                   .wings({{0.0, -0.32}, {1.0, -0.36}, {2.0, -0.32}})
                   .keys<double>(kTail, P::Rotation, {{0.0, 0.35}})
                   .keys<Vec2>("Root/Body/Face/Tear", P::Position, {{0.0, {-112, 10}}, {1.6, {-120, 110}}, {2.0, {-120, 110}}}, Interpolation::Linear)
                   .keys<double>("Root/Body/Face/Tear", P::Opacity, {{0.0, 0.0}, {0.2, 1.0}, {1.3, 1.0}, {1.6, 0.0}, {2.0, 0.0}}, Interpolation::Linear)
                   .done();

  // Root shakes 5 units to each side, twice per loop, with linear keys that keep the turns sharp.
  // The smaller pupils and slanted lids make the stare. The red of the face is not keyed here: it
  // comes from the emotion's flush level in wobbin.cpp.
  out["angry"] = Builder(0.5, true)
                     .face({Mouth::Grumpy, Eyes::Open, true, {"Root/FX/Anger"}})
                     .lids(0.34, 0.34)
                     .brows(0.45, -8)
                     .keys<Vec2>("Root/Body/Face/Eye_L/EyeSprite_L", P::Scale, {{0.0, {0.85, 0.85}}})
                     .keys<Vec2>("Root/Body/Face/Eye_R/EyeSprite_R", P::Scale, {{0.0, {0.85, 0.85}}})
                     .keys<Vec2>(kRoot, P::Position, {{0.0, {-5, 0}}, {0.125, {5, 0}}, {0.25, {-5, 0}}, {0.375, {5, 0}}, {0.5, {-5, 0}}}, Interpolation::Linear)
                     .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.05, 0.96}}})
                     .keys<Vec2>("Root/FX/Anger", P::Scale, {{0.0, {0.85, 0.85}}, {0.25, {1.15, 1.15}}, {0.5, {0.85, 0.85}}})
                     .wings({{0.0, 0.25}, {0.25, 0.4}, {0.5, 0.25}})
                     .keys<double>(kTail, P::Rotation, {{0.0, -0.2}, {0.25, 0.25}, {0.5, -0.2}})
                     .done();

  // Plays once; its end triggers the return to return_to, so the length of 0.9 s is also how long
  // he stays surprised. The squash keys stop at 0.55 and the exclamation mark's at 0.3, and both
  // hold their last value until the end. The whites grow while the pupils shrink, which widens the
  // look.
  out["surprised"] = Builder(0.9, false)
                         .face({Mouth::O, Eyes::Open, true, {"Root/FX/Exclaim"}})
                         .brows(-0.1, 26)
                         .keys<Vec2>("Root/Body/Face/Eye_L/EyeWhite_L", P::Scale, {{0.0, {1, 1}}, {0.12, {1.15, 1.18}}, {0.75, {1.12, 1.15}}, {0.9, {1, 1}}})
                         .keys<Vec2>("Root/Body/Face/Eye_R/EyeWhite_R", P::Scale, {{0.0, {1, 1}}, {0.12, {1.15, 1.18}}, {0.75, {1.12, 1.15}}, {0.9, {1, 1}}})
                         .keys<Vec2>("Root/Body/Face/Eye_L/EyeSprite_L", P::Scale, {{0.0, {1, 1}}, {0.12, {0.72, 0.72}}, {0.9, {0.8, 0.8}}})
                         .keys<Vec2>("Root/Body/Face/Eye_R/EyeSprite_R", P::Scale, {{0.0, {1, 1}}, {0.12, {0.72, 0.72}}, {0.9, {0.8, 0.8}}})
                         .keys<Vec2>(kRoot, P::Position, {{0.0, {0, 0}}, {0.15, {0, -46}}, {0.35, {0, 0}}, {0.9, {0, 0}}})
                         .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.06, 0.94}}, {0.15, {0.94, 1.08}}, {0.35, {1.04, 0.96}}, {0.55, {1, 1}}})
                         .keys<Vec2>("Root/FX/Exclaim", P::Scale, {{0.0, {0.2, 0.2}}, {0.15, {1.2, 1.2}}, {0.3, {1, 1}}})
                         .wings({{0.0, 0.0}, {0.15, 0.5}, {0.5, 0.3}, {0.9, 0.05}})
                         .keys<double>(kTail, P::Rotation, {{0.0, 0.0}, {0.15, -0.3}, {0.9, 0.0}})
                         .done();

  // A fast tremble of 4 units to each side over a fixed pose: the single-key tracks hold the tail,
  // the wings and a body sunk by 18 units. Pupils at 0.55 inside whites at 1.1 give the wide
  // stare. The tremble is linear so that it stays jagged.
  out["scared"] = Builder(0.3, true)
                      .face({Mouth::Wobbly, Eyes::Open, true, {"Root/FX/Sweat"}})
                      .brows(-0.42, 18)
                      .keys<Vec2>("Root/Body/Face/Eye_L/EyeWhite_L", P::Scale, {{0.0, {1.1, 1.12}}})
                      .keys<Vec2>("Root/Body/Face/Eye_R/EyeWhite_R", P::Scale, {{0.0, {1.1, 1.12}}})
                      .keys<Vec2>("Root/Body/Face/Eye_L/EyeSprite_L", P::Scale, {{0.0, {0.55, 0.55}}})
                      .keys<Vec2>("Root/Body/Face/Eye_R/EyeSprite_R", P::Scale, {{0.0, {0.55, 0.55}}})
                      .keys<Vec2>(kRoot, P::Position, {{0.0, {-4, 0}}, {0.075, {4, -2}}, {0.15, {-4, 0}}, {0.225, {4, -2}}, {0.3, {-4, 0}}}, Interpolation::Linear)
                      .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.06, 0.93}}})
                      .keys<Vec2>(kBody, P::Position, {{0.0, {0, -312}}})
                      .wings({{0.0, -0.45}})
                      .keys<double>(kTail, P::Rotation, {{0.0, 0.5}})
                      .done();

  // The first heart rises 180 units and is fully faded at 1.6, so its return to the start is not
  // seen. The second is half a loop out of step: it rises until 0.8, drops back within a
  // millisecond and rises again to where it began. Its keys are linear because a cubic curve would
  // bend around that sudden drop.
  out["love"] = Builder(1.6, true)
                    .face({Mouth::Smile, Eyes::Arc, false, {"Root/FX/Heart1", "Root/FX/Heart2"}})
                    .keys<Vec2>("Root/Body/Face/Cheeks", P::Scale, {{0.0, {1.25, 1.25}}})
                    .keys<double>(kBody, P::Rotation, {{0.0, -0.06}, {0.8, 0.06}, {1.6, -0.06}})
                    .keys<Vec2>("Root/FX/Heart1", P::Position, {{0.0, {-210, -520}}, {1.6, {-250, -700}}}, Interpolation::Linear)
                    .keys<Vec2>("Root/FX/Heart2", P::Position, {{0.0, {225, -600}}, {0.8, {250, -690}}, {0.801, {205, -520}}, {1.6, {225, -600}}}, Interpolation::Linear)
                    .keys<double>("Root/FX/Heart1", P::Opacity, {{0.0, 0.0}, {0.25, 1.0}, {1.2, 1.0}, {1.6, 0.0}}, Interpolation::Linear)
                    .keys<Vec2>("Root/FX/Heart2", P::Scale, {{0.0, {0.9, 0.9}}, {0.4, {1.1, 1.1}}, {0.8, {0.9, 0.9}}, {1.2, {1.1, 1.1}}, {1.6, {0.9, 0.9}}})
                    .wings({{0.0, 0.1}, {0.8, 0.2}, {1.6, 0.1}})
                    .keys<double>(kTail, P::Rotation, {{0.0, -0.1}, {0.8, 0.15}, {1.6, -0.1}})
                    .done();

  // Shut eyes need the lid at full height, and lids() is not used here, so the scale is keyed
  // directly. The three Zs reach full opacity at 0.5, 1.5 and 2.5, one after another. The third is
  // at 0.8 at both ends of the loop, so it fades out across the seam into the next round. The
  // mouth opens and closes slowly with the breath.
  out["sleepy"] = Builder(3.0, true)
                      .face({Mouth::O, Eyes::Shut, false, {"Root/FX/Z1", "Root/FX/Z2", "Root/FX/Z3"}})
                      .keys<Vec2>("Root/Body/Face/Eye_L/Lid_L", P::Scale, {{0.0, {1, 1}}})
                      .keys<Vec2>("Root/Body/Face/Eye_R/Lid_R", P::Scale, {{0.0, {1, 1}}})
                      .keys<Vec2>(kMouth, P::Scale, {{0.0, {0.55, 0.45}}, {1.5, {0.6, 0.6}}, {3.0, {0.55, 0.45}}})
                      .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.03, 0.97}}, {1.5, {1.0, 1.01}}, {3.0, {1.03, 0.97}}})
                      .keys<double>(kBody, P::Rotation, {{0.0, 0.06}, {1.5, 0.08}, {3.0, 0.06}})
                      .wings({{0.0, -0.2}})
                      .keys<double>(kTail, P::Rotation, {{0.0, 0.25}})
                      .keys<double>("Root/FX/Z1", P::Opacity, {{0.0, 0.0}, {0.5, 1.0}, {2.4, 1.0}, {3.0, 0.0}}, Interpolation::Linear)
                      .keys<double>("Root/FX/Z2", P::Opacity, {{0.0, 0.0}, {1.0, 0.0}, {1.5, 1.0}, {3.0, 0.3}}, Interpolation::Linear)
                      .keys<double>("Root/FX/Z3", P::Opacity, {{0.0, 0.8}, {0.6, 0.0}, {2.0, 0.0}, {2.5, 1.0}, {3.0, 0.8}}, Interpolation::Linear)
                      .keys<Vec2>("Root/FX/Z1", P::Position, {{0.0, {160, -560}}, {3.0, {190, -640}}}, Interpolation::Linear)
                      .done();

  // The stars hang on the pupils, so they need Eyes::Open to go with them, and they grow with the
  // pupils' 1.12. He jumps 58 units once per loop while the wings beat twice. The sparkles pulse
  // against each other: one is at 1.2 when the other is at 0.7.
  out["excited"] = Builder(0.5, true)
                       .face({Mouth::Grin, Eyes::Open, false, {"Root/FX/Spark1", "Root/FX/Spark2",
                                                               "Root/Body/Face/Eye_L/EyeSprite_L/Star",
                                                               "Root/Body/Face/Eye_R/EyeSprite_R/Star"}})
                       .keys<Vec2>("Root/Body/Face/Eye_L/EyeSprite_L", P::Scale, {{0.0, {1.12, 1.12}}})
                       .keys<Vec2>("Root/Body/Face/Eye_R/EyeSprite_R", P::Scale, {{0.0, {1.12, 1.12}}})
                       .keys<Vec2>(kMouth, P::Scale, {{0.0, {1.15, 1.15}}})
                       .keys<Vec2>(kRoot, P::Position, {{0.0, {0, 0}}, {0.25, {0, -58}}, {0.5, {0, 0}}})
                       .keys<Vec2>(kSquash, P::Scale, {{0.0, {1.07, 0.93}}, {0.1, {0.95, 1.06}}, {0.25, {0.98, 1.03}}, {0.45, {1.0, 1.0}}, {0.5, {1.07, 0.93}}})
                       .wings({{0.0, 0.1}, {0.125, 0.55}, {0.25, 0.1}, {0.375, 0.55}, {0.5, 0.1}})
                       .keys<Vec2>("Root/FX/Spark1", P::Scale, {{0.0, {0.7, 0.7}}, {0.25, {1.2, 1.2}}, {0.5, {0.7, 0.7}}})
                       .keys<Vec2>("Root/FX/Spark2", P::Scale, {{0.0, {1.2, 1.2}}, {0.25, {0.7, 0.7}}, {0.5, {1.2, 1.2}}})
                       .keys<double>(kTail, P::Rotation, {{0.0, -0.2}, {0.25, 0.25}, {0.5, -0.2}})
                       .done();

  // Speech comes from the height of the round mouth alone: it opens to 0.9 and then to 0.75 in
  // each loop, and the unequal peaks keep it from looking mechanical. The brows lift by 6, to y =
  // -106, with no tilt.
  out["talk"] = Builder(0.5, true)
                    .face({Mouth::O, Eyes::Open, true, {"Root/FX/Note"}})
                    .brows(0.0, 6)
                    .keys<Vec2>(kMouth, P::Scale, {{0.0, {1.0, 0.35}}, {0.12, {1.0, 0.9}}, {0.25, {1.0, 0.4}}, {0.37, {1.0, 0.75}}, {0.5, {1.0, 0.35}}})
                    .keys<double>(kBody, P::Rotation, {{0.0, -0.02}, {0.25, 0.03}, {0.5, -0.02}})
                    .keys<Vec2>("Root/FX/Note", P::Position, {{0.0, {220, -540}}, {0.25, {230, -560}}, {0.5, {220, -540}}})
                    .wings({{0.0, 0.05}, {0.25, 0.12}, {0.5, 0.05}})
                    .done();

  // Only the right wing waves, so the wings are keyed one by one instead of through wings(), which
  // would mirror the motion. The right wing is moved 50 units out and 50 up from its rest at (200,
  // -60) and enlarged, then swings from 0.1 to -0.45 and back twice per loop.
  out["wave"] = Builder(0.8, true)
                    .face({Mouth::Grin, Eyes::Open, false, {}})
                    .keys<Vec2>("Root/Body/Wing_R", P::Position, {{0.0, {250, -110}}})
                    .keys<Vec2>("Root/Body/Wing_R", P::Scale, {{0.0, {1.15, 1.15}}})
                    .keys<double>("Root/Body/Wing_R", P::Rotation, {{0.0, 0.1}, {0.2, -0.45}, {0.4, 0.1}, {0.6, -0.45}, {0.8, 0.1}})
                    .keys<double>("Root/Body/Wing_L", P::Rotation, {{0.0, -0.05}})
                    .keys<double>(kBody, P::Rotation, {{0.0, -0.04}, {0.4, -0.06}, {0.8, -0.04}})
                    .keys<double>(kTail, P::Rotation, {{0.0, -0.12}, {0.4, 0.12}, {0.8, -0.12}})
                    .done();

  // Steps on the spot: Root is not keyed, so moving him across the screen is left to whoever plays
  // this. The left foot lifts 20 units at 0.15 and the right at 0.45, each while the other stands.
  // The body rises 12 units at both moments and leans once to each side per loop.
  out["walk"] = Builder(0.6, true)
                    .face({})
                    .keys<Vec2>("Root/Leg_L", P::Position, {{0.0, {-105, -120}}, {0.15, {-105, -140}}, {0.3, {-105, -120}}, {0.6, {-105, -120}}})
                    .keys<Vec2>("Root/Leg_R", P::Position, {{0.0, {105, -120}}, {0.3, {105, -120}}, {0.45, {105, -140}}, {0.6, {105, -120}}})
                    .keys<Vec2>(kBody, P::Position, {{0.0, {0, -330}}, {0.15, {0, -342}}, {0.3, {0, -330}}, {0.45, {0, -342}}, {0.6, {0, -330}}})
                    .keys<double>(kBody, P::Rotation, {{0.0, -0.03}, {0.3, 0.03}, {0.6, -0.03}})
                    .wings({{0.0, 0.05}, {0.3, 0.12}, {0.6, 0.05}})
                    .keys<double>(kTail, P::Rotation, {{0.0, -0.1}, {0.3, 0.1}, {0.6, -0.1}})
                    .done();

  // Plays once. He crouches 8 units by 0.2 with a wide squash, stretches on the way up, peaks at
  // 170 units at 0.5 and lands at 0.82. The landing squash follows at 0.86, just after the feet
  // touch, and the rest settles back to the neutral pose by 1.1. Moving the landing key means
  // moving that squash with it.
  out["jump"] = Builder(1.1, false)
                    .face({Mouth::Grin, Eyes::Open, false, {}})
                    .keys<Vec2>(kRoot, P::Position, {{0.0, {0, 0}}, {0.2, {0, 8}}, {0.5, {0, -170}}, {0.82, {0, 0}}, {1.1, {0, 0}}})
                    .keys<Vec2>(kSquash, P::Scale, {{0.0, {1, 1}}, {0.2, {1.1, 0.88}}, {0.32, {0.92, 1.1}}, {0.7, {0.98, 1.03}}, {0.86, {1.1, 0.9}}, {1.1, {1, 1}}})
                    .wings({{0.0, 0.0}, {0.2, -0.1}, {0.4, 0.6}, {0.55, 0.1}, {0.7, 0.55}, {0.9, 0.0}, {1.1, 0.0}})
                    .keys<double>(kTail, P::Rotation, {{0.0, 0.0}, {0.3, 0.35}, {0.8, -0.2}, {1.1, 0.0}})
                    .done();
  return out;
}

// Kept out of emotions() because the second player runs it over whatever emotion is showing. It
// touches only the BlinkLid pictures, which face() never switches, so the two players do not write
// to the same parts.
engine::Animation blink() {
  Animation a(0.18, false);
  for (const char* side : {"L", "R"}) {
    const std::string path = std::string("Root/Body/Face/Eye_") + side + "/BlinkLid_" + side;
    const int v = a.add_track(P::Visible, path, UpdateMode::Discrete, Interpolation::Nearest);
    // Hidden at exactly 0, which is what blink_reset() relies on: posing this animation at its
    // start clears the lid from the eye. The lid appears 5 ms later.
    a.insert_key(v, 0.0, false);
    a.insert_key(v, 0.005, true);
    // Hidden again just before the end, when the lid is almost back at its smallest, so no sliver
    // stays over the eye.
    a.insert_key(v, 0.175, false);
    const int s = a.add_track(P::Scale, path, UpdateMode::Continuous, Interpolation::Linear);
    // Closing takes 0.07 s and opening 0.11 s, so the eye shuts faster than it opens. The y scale
    // starts and ends at 0.1, the value set on the picture when it is made.
    a.insert_key(s, 0.0, Vec2{1.0, 0.1});
    a.insert_key(s, 0.07, Vec2{1.0, 1.0});
    a.insert_key(s, 0.18, Vec2{1.0, 0.1});
  }
  return a;
}

}  // namespace wobbin::wobbin_anims
