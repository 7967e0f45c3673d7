// Santa's shots and their effects:
//  - BF_SantaFireballBlade: a fireball that hops along the ground (vy -2.0 on every landing,
//    gravity 0.166015625 up to 1.998046875), turns at walls and lives 100 updates. Levels 1 and 2
//    leave a rising trail (BF_SantaFireballBladeTrail) every update. It pierces: its second hit
//    ends it. On its removal it unlinks itself from its owner's fireball skill.
//  - BF_SantaGhostFireBlade: a flame of size 0..3 flying in one of eight directions at the size's
//    speed; it rebounds from walls, sheds a tail (BF_SantaGhostFireBladeTail) every 30 updates
//    and sparks (BF_SantaGhostFireBladeSpark) at random, and shrinks every 600 updates (ending
//    after size 0). A hit replaces a flame of size s > 0 by four diagonal flames of size s - 1
//    that deal no damage for 30 updates. Water, a squeeze or leaving the map by 128 px ends it.
// Fireballs and flames carry BF_PeLightFade lights that they move with themselves. Each of these
// entities carries its class name as its type name (load.name), which traces show.
//
// Every owner reference is weak: a blade whose owner is gone keeps flying, skips the unlinking
// and makes no pieces. Units: map pixels, pixels per update. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/characters/skills/gun_blade.h"
#include "entity/framework/entity.h"

class BF_SantaFireballBlade : public GunBlade {
 public:
  // Heading values (`flightDirection`).
  static constexpr int kLeft = 0;
  static constexpr int kUp = 1;
  static constexpr int kRight = 2;
  static constexpr int kDown = 3;

  // A fireball of `level` (0..2) placed at `santa`'s muzzle by her aim, with its muzzle spark,
  // the sound "BF_034_fireball" and its light spawned under `santa`. `santa` must not be null.
  static std::shared_ptr<BF_SantaFireballBlade> Make(const std::shared_ptr<Entity>& santa,
                                                     int level);

  void Update() override;
  // Damage 2 at level 0, 3 at levels 1 and 2; knock-back angle 270, strength 1.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // The light removed, the owner's fireball list entry for this fireball unlinked.
  void Remove() override;

  std::weak_ptr<Entity> light;
  int level = 0;
  int lifeLimit = 100;
  int life = 0;
  int flightDirection = kLeft;  // kLeft or kRight once built
  int frameCounter = 0;

 private:
  explicit BF_SantaFireballBlade(const std::shared_ptr<Entity>& santa);
  // The movement decision of one update; false when the fireball ended.
  bool FlightStep();
  void MakeTrail();
};

class BF_SantaFireballBladeTrail : public Entity {
 public:
  BF_SantaFireballBladeTrail();
  // Rises 1 px an update; shows its row's three images for 1, 2 and 2 updates and is removed in
  // its sixth update.
  void Update() override;

  int tick = 0;
  int imageStep = 0;
  int row = 0;  // 0..2 for level 1, 3..5 for level 2
  int level = 1;
};

class BF_SantaGhostFireBlade : public GunBlade {
 public:
  static constexpr int kShrinkPeriod = 600;
  static constexpr int kTailPeriod = 30;
  static constexpr int kPieceNoHitTime = 30;

  // A flame of `size` (0..3) placed at `santa`'s muzzle and flying along her aim, with its muzzle
  // spark, the sound "BF_034_fireball" and its two lights spawned under `santa`. `santa` must
  // not be null.
  static std::shared_ptr<BF_SantaGhostFireBlade> Make(const std::shared_ptr<Entity>& santa,
                                                      int size, int noHitTime);

  void Update() override;
  // Nothing written while `noHitTimer` runs (no damage); otherwise `damage`, angle 270,
  // strength 1.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // Removed; a flame of size above 0 whose owner is there leaves four pieces.
  void OnHit(std::weak_ptr<Entity> victim) override;
  // Both lights removed.
  void Remove() override;

  // Damage, speed, light size and drawn layer of `newSize`.
  void ApplySize(int newSize);
  // Turns the velocity to the nearest of the eight directions at full speed, with the facing
  // and animation of that direction. A standing flame flies right.
  void AimByVelocity();
  // The velocity, facing and animation of one direction by its numeric-keypad number (1..9
  // without 5; 6 for any other).
  void TurnToOctant(int octant);

  std::weak_ptr<Entity> light;
  std::weak_ptr<Entity> glow;
  int size = 0;
  int noHitTimer = 0;
  int shrinkPeriod = kShrinkPeriod;
  int shrinkTimer = kShrinkPeriod;
  int tailPeriod = kTailPeriod;
  int tailTimer = 1;

 private:
  explicit BF_SantaGhostFireBlade(const std::shared_ptr<Entity>& santa);
  void MoveLights();
};

class BF_SantaGhostFireBladeTail : public Entity {
 public:
  // At `flame`'s position with its velocity and size.
  explicit BF_SantaGhostFireBladeTail(const BF_SantaGhostFireBlade& flame);
  // Slows by 1/1.05 an update and shrinks every 30 updates; a tail of size s lives 30 (s + 1).
  void Update() override;

  int size = 0;
  int shrinkPeriod = 30;
  int shrinkTimer = 30;
};

class BF_SantaGhostFireBladeSpark : public Entity {
 public:
  // At (x, y); draws its sway from rand().
  BF_SantaGhostFireBladeSpark(float atX, float atY);
  // Rises by `rise` and sways sideways; removed when its animation reaches image 3.
  void Update() override;

  float phase = 0.0f;  // degrees
  float sign = 1.0f;
  float amplitude = 0.0f;
  float rise = 0.0f;
  float phaseStep = 0.0f;  // degrees
};
