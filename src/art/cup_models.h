#pragma once

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace wobbin::cup_art {

// The legend cups' 3D models, registered as models (no files behind them).
inline constexpr const char* LEVEL_MODEL = "assets/Achievements/3D-Cup/Level.glb";
inline constexpr const char* ENDLESS_MODEL = "assets/Achievements/3D-Cup/Endless.glb";

// A chalice's colours as its picture paints them: the metal, and the enamel of the
// medallion and the foot's band.
struct CupLook {
  engine::Color base, light, shadow, deep;
  engine::Color ground;
  enum class Emblem { None, Crown, Infinity } emblem = Emblem::None;
};

// The picture's chalice turned about its axis: foot, stem, knob and bowl lathed from the
// picture's outline, the handles swept along theirs, the medallion laid on the bowl's front.
// Model units are the picture's pixels / 100, the foot on y = 0.
engine::Mesh lathe_cup(const CupLook& look);

}  // namespace wobbin::cup_art
