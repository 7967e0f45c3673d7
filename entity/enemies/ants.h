// The ant crawler: a small enemy that clings to any solid surface of the tile map and crawls
// round it (floors, walls, ceilings; outer and inner corners) at a fixed speed. Its body deals
// no damage: an invisible RedAntAttack it carries covers the half of its box toward the surface
// and holds the contact attack. A hit makes it let go, drop, lie on its back for 120 frames once
// it has landed, struggle for 120 frames and then seek a surface again.
//
// The crawl moves the ant directly with collision probes (ClearContacts + CollideWithMap) on the
// host's tile collision; the base movement step afterwards runs with zero velocity while it
// clings. The two adhesion loops (up under a ceiling, up a wall) stop after
// kAdhesionPassLimit passes: the ant then lets go and falls, as when nothing holds it.
//
// Units: map pixels, pixels per step. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// The contact attack of an ant: never drawn, placed on the ant every frame.
class RedAntAttack : public Entity {
 public:
  explicit RedAntAttack(std::weak_ptr<Entity> ant);
  // Damage 2, angle 0, flag 0, fourth 0, strength 0, sixth 1.0, whoever the victim is.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
};

class BF_Enemy_Ant : public ActionEntity {
 public:
  struct AntMotion {
    float gravity;       // added to vy each frame while free
    float maxFallSpeed;  // cap of vy
    float crawlSpeed;    // pixels per frame along a surface
  };
  static constexpr AntMotion kAirMotion{0.140625f, 2.498046875f, 0.15625f};
  static constexpr AntMotion kWaterMotion{0.0703125f, 1.498046875f, 0.078125f};
  static constexpr int kLieFrames = 120;       // counted on the ground
  static constexpr int kStruggleFrames = 120;
  static constexpr int kAdhesionPassLimit = 32;

  BF_Enemy_Ant();
  ~BF_Enemy_Ant() override;
  // Adds its attack box as its child and starts lastX/lastY at the placed position.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // Facing and the floor walk animation; orientation, state and box are unchanged.
  void SetAction(int action, int newDirection) override;
  // Removes the attack box with the ant (the same body serves other owners of one child).
  void Remove() override;
  // The usual reaction ("BF_071_little_crash" in 4 puffs, "BF_055_enemy_squeak2"), then: faces
  // away from a living attacker, lets go and falls (fallTimer 120), the attack box disarmed.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  // The box of `newOrientation` for the current facing (8 px toward the surface, 4 away, 7 to
  // either side) and, when the attack box lives, its copy with the side away from the surface 0.
  void ApplyOrientationBox(int newOrientation);
  // One frame of surface following (seeking a surface while free and not lying or struggling).
  void Crawl();
  void StateWalk();
  void StateFall();
  void StateStruggle();

  EntityStateSplash splash;
  AntMotion air = kAirMotion;
  AntMotion water = kWaterMotion;
  AntMotion current = kAirMotion;
  bool attached = false;
  int fallTimer = 0;
  int struggleTimer = 0;
  int orientation = 0;  // 0 floor, 1 wall behind the facing, 2 ceiling, 3 wall ahead
  void (BF_Enemy_Ant::*stateHandler)() = &BF_Enemy_Ant::StateWalk;
  std::weak_ptr<Entity> attackBox;
  float lastX = 0.0f, lastY = 0.0f;
  int probeCount = 0;  // collision passes made by the crawl so far (read by benchmarks)

 private:
  float FacingSign() const { return direction == 0 ? -1.0f : 1.0f; }
  bool SurfaceFlag(int forOrientation) const;
  // A collision pass at (px, py): ClearContacts, CollideWithMap.
  void ProbeAt(float px, float py);
  void Pass();
  void SeekSurface();
  void FollowSurface();
  void LetGo();
};
