// Quote's four skills and their blades: the attack key's Fire, the Spur (a small shot per press,
// a charge while the key is held, a laser on release), the missile launcher and the aim lock.
//
// The skills are members of BF_Quote and reach it only through their weak owner; they keep their
// blades and their ready bar by weak reference, so nothing but the layer holds a stepped entity.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/characters/skills/gun_blade.h"
#include "entity/framework/entity_state.h"

class BF_Quote;

class BF_QuoteFire : public EntitySkillState {
 public:
  BF_QuoteFire();
  const std::wstring* GetName() override;
  // Broadcasts the Fire kind every update the attack key is down (never latched), while Quote
  // has a weapon and is not in the fish form.
  void PostStep() override;
};

class BF_QuoteSpur : public EntitySkillState {
 public:
  BF_QuoteSpur();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;

  // Spur blades still flying (expired or removed entries dropped first).
  int LiveBlades();
  // Unlinks one blade from the list.
  void Unlink(const Entity* blade);

  std::weak_ptr<Entity> readyBar;
  int charge = 0;
  int chargeMax = 300;
  float progress = 0.0f;
  int blink = 0;
  uint8_t charging = 0;
  uint8_t upgraded = 0;
  std::vector<std::weak_ptr<Entity>> blades;

 private:
  void Release(BF_Quote& quote);
  void UpdateProgress();
  void ShowReadyBar(BF_Quote& quote);
};

// The missile launcher: a volley of three missiles per press of the attack key for 5 meter,
// while at most 3 of its missiles fly; without meter a click and, at most once per 60 updates,
// the out-of-ammunition sign.
class BF_QuoteSuperMissile : public EntitySkillState {
 public:
  BF_QuoteSuperMissile();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;

  // Missiles still flying (expired or removed entries dropped first).
  int LiveMissiles();
  void Unlink(const Entity* missile);

  std::vector<std::weak_ptr<Entity>> missiles;
  int outOfAmmoTimer = 0;
  int outOfAmmoDelay = 60;

 private:
  void Volley(BF_Quote& quote);
};

// While on (and usable, and Quote not in the fish form) the facing and vertical facing stay.
class BF_QuoteLock : public EntitySkillState {
 public:
  BF_QuoteLock();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;
  uint8_t on = 0;
};

// The Spur's small shot: 16 updates at speed 8, 4 damage, removed by its first hit.
class BF_QuoteSpurBlade : public GunBlade {
 public:
  explicit BF_QuoteSpurBlade(const std::shared_ptr<Entity>& character);
  void Update() override;
  void CollideWithMap() override;  // keeps its velocity
  void Remove() override;          // unlinks itself from the Spur's list
};

// The Spur's laser by level 0..4: its first victim takes the base damage (4, 8, ... 20), later
// ones 0 up to its hit limit (the same number); it leaves a tail on every update. Level 4 flies
// through tiles.
class BF_QuoteSpurLaser : public GunBlade {
 public:
  BF_QuoteSpurLaser(const std::shared_ptr<Entity>& character, int level);
  void Update() override;
  void CollideWithMap() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int level = 0;
};

// A still piece of the laser's trail: 3, 6, 11, 15 or 24 damage to its first victim, then 0;
// fades over its 21st to 23rd update.
class BF_QuoteSpurLaserTail : public GunBlade {
 public:
  BF_QuoteSpurLaserTail(const std::shared_ptr<Entity>& character, int level, int aim,
                        int facing);
  void Update() override;
  void CollideWithMap() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int level = 0;
  int updates = 0;
};

// A missile: starts at rest with a small random sideways speed, accelerates along its aim (the
// rate cycles 256, 170, 512 /512 over all missiles made in the process), drifts back toward its
// start line, and explodes on a wall ahead or when an attack hits it.
class BF_QuoteSuperMissileBlade : public GunBlade {
 public:
  explicit BF_QuoteSuperMissileBlade(const std::shared_ptr<Entity>& character);
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;  // unlinks itself from the launcher's list
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void OnHit(std::weak_ptr<Entity> victim) override;
  // Refuses damage below 1; any other hit explodes the missile.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // The explosion (while the character lives), then removal.
  void Explode();

  // Missiles made so far in this process.
  static int madeCount;

  float startX = 0.0f;
  float startY = 0.0f;
  int acceleration = 0;  // 1/512 px per update squared
  int updates = 0;
};

// A missile's explosion: 2 damage in a 12-px box for 7 updates, gold smoke and flashes on its
// 1st, 4th and 7th.
class BF_QuoteSuperMissileBladeExplode : public GunBlade {
 public:
  explicit BF_QuoteSuperMissileBladeExplode(const std::shared_ptr<Entity>& character);
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;

  int counter = 6;
};

// The hit box Quote carries while the booster flies: his box grown by 4 px (8 px ahead), 15
// damage, and a light trail. It follows Quote and ends with the flight or when Quote is gone.
class BF_QuoteBoosterDash : public Entity {
 public:
  explicit BF_QuoteBoosterDash(const std::shared_ptr<Entity>& character);
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;  // lets the trail go, then ends
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  std::weak_ptr<Entity> trail;
};
