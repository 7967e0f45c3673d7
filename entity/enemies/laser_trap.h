// The laser trap: a fixed device that fires a beam at the nearest target in a fixed rhythm. It
// rests dark (30 frames the first time, 180 after each shot; in the last 3 it starts aiming),
// shows a thin aiming line that follows the target for 120 frames, holds the aim for 30 and fires
// a thick flashing beam for 30. The beam runs from the trap's centre to the first wall, found by
// tracing its invisible sight through the tile map 8 px at a time (so it may end up to 8 px
// inside a wall; 8000 px away when no wall is met). The beam only draws: its damage is carried
// by a row of blades, one every 4 px from the trap's centre to the beam's end, each living 31
// frames.
//
// The trap's `action` (of ActionEntity) is the phase countdown. It owns its sight (removed with
// it) and keeps no reference to its blades, which live out their time when the trap dies.
// Colours are 0xAABBGGRR. Units: map pixels. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

namespace LaserTrapState {
enum : int { kRest = 0, kAim = 1, kHold = 2, kFire = 3 };
}

inline constexpr int kLaserTrapFirstRest = 30;
inline constexpr int kLaserTrapRest = 180;
inline constexpr int kLaserTrapAimFrames = 120;
inline constexpr int kLaserTrapHoldFrames = 30;
inline constexpr int kLaserTrapFireFrames = 30;
inline constexpr int kLaserTrapAimLead = 3;  // the rest's last frames that already aim
inline constexpr uint32_t kLaserAimColour = 0xff0000ffu;
inline constexpr uint32_t kLaserBeamColourA = 0xff00ffffu;
inline constexpr uint32_t kLaserBeamColourB = 0xff0000ffu;
inline constexpr float kLaserBeamWidth = 3.0f;

class BF_Enemy_LaserTrap : public ActionEntity {
 public:
  BF_Enemy_LaserTrap();
  // Creates the sight at the trap's position and adds it as the trap's child.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // "delay": stay dark and idle for `value` frames; "set_smog": one smoke puff flying downward.
  // Other names do nothing (the facing is not changed).
  void Command(const std::wstring& name, int value) override;
  // The aiming line (states 1 and 2) into lineVertices, or the firing beam (state 3) into
  // triangleVertices, from the trap to the beam's end interpolated by `t`; then the base
  // interpolation.
  void Interpolate(float t) override;
  // Removes the sight with the trap.
  void Remove() override;
  // A damage of 0 is refused. Otherwise the usual reaction without knock-back ("BF_072_big_crash"
  // and 16 puffs on death, "BF_054_enemy_hurt_cool" otherwise), the number 32 px above the centre.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  std::weak_ptr<Entity> sight;
  std::weak_ptr<Entity> target;
  int state = LaserTrapState::kRest;
  int delay = 0;
  float beamEndX = 0.0f, beamEndY = 0.0f;          // relative to the trap's position
  float prevBeamEndX = 0.0f, prevBeamEndY = 0.0f;  // the same one frame earlier
  int blinkCounter = 0;
  uint32_t beamColour = 0;

 private:
  bool Tick();
  void Aim();
  void FollowSight();
  void LayBlades();
};

// A piece of a laser beam's damage: an invisible 4 x 4 px box that never moves, hurts for 10
// (unguardable) and removes itself in the update after its `lifetime` has run down to 0. No
// type key; also laid by projectiles.
class BF_Enemy_LaserTrapBlade : public Entity {
 public:
  explicit BF_Enemy_LaserTrapBlade(const std::shared_ptr<Entity>& ownerEntity);
  // Creates a blade of `ownerEntity` at (x, y), adds it with the owner as parent, returns it.
  static std::shared_ptr<BF_Enemy_LaserTrapBlade> Spawn(const std::shared_ptr<Entity>& ownerEntity,
                                                        float x, float y);
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 10

  int lifetime = 10;
};
