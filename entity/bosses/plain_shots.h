// The plain enemy shots: straight fliers that end on a wall, after 300 updates or when shot down
// (the purple critter's and the gaudi fly's shots), the fire whirrr's shot that runs along
// surfaces until a wall ahead, and the falling lava drop of the lava enemies.
//
// Each is created only by its shooter, through its static Spawn(owner, x, y, vx, vy) (the whirrr
// shot with a sixth argument, `vertical`): made with the owner (whose facing it copies), placed,
// and handed to the host as the owner's child. All are group 2 (only the enemy list attacks);
// their side in the hit exchange is the owner's group while the owner lives.
//
// Units: map pixels, pixels per update. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"

// A straight shot of life 5 that deals 5: ends on any contact after its first update, on its
// 301st update (each with a photon spark), or shot down ("BF_021_bubble" when hurt,
// "BF_070_expl_small" and 4 smoke puffs when destroyed). Animation "am_critterpurple".
class BF_AmCritterPurple : public Entity {
 public:
  explicit BF_AmCritterPurple(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int age = 0;  // updates so far
};

// The gaudi fly's shot: as the critter's, with life 1 and damage 3, "BF_021_bubble" on every
// accepted hit; Spawn faces it right when vx >= 0; animation "am_gaudi_r" / "am_gaudi_l" by
// facing.
class BF_AmGaudiProjectile : public Entity {
 public:
  explicit BF_AmGaudiProjectile(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int age = 0;  // updates so far
};

// The fire whirrr's shot (box 4 wide, 12 high each way; deals 5; cannot be hit): flies 1 px per
// update along its facing, or, `vertical`, down when its direction is 0 and up otherwise; after
// its first update a contact on the side it flies toward ends it with a photon spark. No timer.
class BF_AmFireWhirrr : public Entity {
 public:
  BF_AmFireWhirrr(std::shared_ptr<Entity> owner, bool vertical);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy,
                    bool vertical);

  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  bool vertical = false;
};

// The lava enemies' drop (box 3; deals 10; cannot be hit): falls (vy += 0.0625 up to
// 2.998046875) through walls, ends on the ground out of liquid with a smoke puff, in liquid with
// a "pe_spray" tinted 0xff0000ff when the liquid hurts, else a smoke puff; ends with a puff when
// it hits. Animation "am_lava".
class BF_AmLava : public Entity {
 public:
  explicit BF_AmLava(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void OnHit(std::weak_ptr<Entity> victim) override;

  static constexpr uint32_t kHazardSprayTint = 0xff0000ffu;
};
