// Small spawned effects (group 3) that every entity family shows through the spawn functions
// below: smoke puffs and their flash, level marks, photons, sweat and dizzy marks glued to an
// owner, sleep marks, gun-shot hits and sparks, and little stars. Each ends by removing itself;
// none takes damage or collects anything. Water effects are in water_effects.h.
//
// Spawn functions take the source (the parent handed to SpawnEntity, whose service table and
// layer the effect inherits) and map-pixel positions. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

// A puff of smoke: random frame, tick and direction; slows by 20/21 per step and ends after its
// frame index passes 7.
class BF_PeSmoke : public Entity {
 public:
  // Draws, in this order: frame (rand % 5), tick (rand % 4), angle (rand % 361 degrees), then the
  // x and the y speed ((rand % 1024 + 512) / 512 times cos and sin of the angle).
  BF_PeSmoke();
  static std::shared_ptr<Entity> Create();
  void Update() override;

  int tick = 0;
  int colour = 0;  // 0 white, 1 gold, 2 water
};

// A two-frame flash (3 steps a frame) that never moves.
class BF_PeFlash : public Entity {
 public:
  BF_PeFlash();
  void Update() override;

  int tick = 0;
};

// Stars circling over an owner's head, 16 px ahead and up; ends when the owner object is gone.
class BF_PeDizzy : public Entity {
 public:
  explicit BF_PeDizzy(const std::shared_ptr<Entity>& ownerEntity);
  // A new effect following `ownerEntity`, placed beside it; the caller adds it with SpawnEntity,
  // hides it as needed and removes it with its owner.
  static std::shared_ptr<Entity> Create(const std::shared_ptr<Entity>& ownerEntity);
  void Update() override;

 private:
  void Follow(const Entity& target);
};

// "Level up" (direction 0) or "level down" (direction 1) sign: rises 19 steps, blinks between
// two frames, ends at tick 80.
class BF_PeLevelUp : public Entity {
 public:
  BF_PeLevelUp();
  void Update() override;

  int tick = 0;
};

// A rising photon that speeds up; four frames of 6 steps.
class BF_PePhoton : public Entity {
 public:
  BF_PePhoton();
  void Update() override;

  int tick = 0;
};

// A sweat drop glued 4 px behind and above its owner; ends at frame 2 or when the owner is gone.
class BF_PeSweat : public Entity {
 public:
  explicit BF_PeSweat(const std::shared_ptr<Entity>& ownerEntity);
  void Update() override;

 private:
  void Follow(const Entity& target);
};

// A "z" that drifts up and right; seven frames of 5 steps.
class BF_PeZzz : public ActionEntity {
 public:
  BF_PeZzz();
  void Update() override;

  int tick = 0;
};

// Gun-shot hit and spark: drawn over the stage, end when the sheet's timing reaches frame 4.
class BF_PeGunShotHit : public Entity {
 public:
  BF_PeGunShotHit();
  void Update() override;
  // The shared step of the hit and the spark.
  static void StepGunShot(Entity& effect);
};

class BF_PeGunShotSpark : public Entity {
 public:
  BF_PeGunShotSpark();
  void Update() override;
};

// A star knocked off a character's head: random burst damped by 0.8, 20 steps opaque, then fades
// out over 20 steps. The ActionEntity counter is the fade counter, its limit the fade length.
class BF_PeLittleStar : public ActionEntity {
 public:
  // Draws the x speed, then the y speed.
  BF_PeLittleStar();
  void Update() override;

  int hold = 20;
};

// count white puffs at random points of the source's hit box around (x, y), then a flash at
// (x, y). Per puff: the x offset, then the y offset, then the puff's own draws.
void SpawnSmokeBurst(const std::shared_ptr<Entity>& source, float x, float y, int count);
// The same with water-coloured puffs.
void SpawnWaterSmokeBurst(const std::shared_ptr<Entity>& source, float x, float y, int count);
// One white puff at a random point of the source's hit box around (x, y) and a flash on it.
void SpawnSmokePuff(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnFlash(const std::shared_ptr<Entity>& source, float x, float y);
// The level-up sign, then the sound "BF_027_level_up" through the source.
void SpawnLevelUp(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnLevelDown(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnPhoton(const std::shared_ptr<Entity>& source, float x, float y);
// A sweat drop owned by the source.
void SpawnSweat(const std::shared_ptr<Entity>& source);
void SpawnZzz(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnGunShotHit(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnGunShotSpark(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnLittleStar(const std::shared_ptr<Entity>& source, float x, float y);
