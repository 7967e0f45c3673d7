// Curly's four skills and their blades: the attack key's Fire, the machine gun (an ammunition
// gauge refilled after a pause), the piercing Nemesis and the energy shield, a toggle that spends
// meter while a circle around Curly absorbs every hit.
//
// The skills are members of BF_Curly and reach her only through their weak owner; they keep
// their blades, ready bar and circle by weak reference, so nothing but the layer holds a stepped
// entity. Thread: game thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "entity/characters/skills/gun_blade.h"
#include "entity/framework/entity_state.h"

class BF_Curly;

// Broadcasts the Fire kind every update the attack key is down (never latched), while Curly has
// a weapon, her shield is off and she is not in the fish form.
class BF_CurlyFire : public EntitySkillState {
 public:
  BF_CurlyFire();
  const std::wstring* GetName() override;
  void PostStep() override;
};

// Fires one blade (five fanned over 20 degrees with "MachinegunWheelModule") every 7 updates
// while the attack key is held and ammunition lasts; refills one unit per 2 updates after 16
// updates without the attack key. Firing up or down pushes Curly the other way.
class BF_CurlyMachineGun : public EntitySkillState {
 public:
  BF_CurlyMachineGun();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;

  std::weak_ptr<Entity> readyBar;
  int ammo = 100;
  int ammoMax = 100;
  float progress = 0.0f;
  int outOfAmmoTimer = 0;
  int outOfAmmoDelay = 60;
  int reloadCountdown = 0;
  int reloadDelay = 16;
  int reloadStepTimer = 0;
  uint8_t upgraded = 0;
  // Angles of the upgraded fan's blades from its first one, degrees.
  std::array<float, 5> spreadAngles{0.0f, 5.0f, 10.0f, 15.0f, 20.0f};

 private:
  void Shoot(BF_Curly& curly);
  void ShowReadyBar(BF_Curly& curly);
};

// Fires one piercing blade per press while fewer than two of its blades fly (a partner AI also
// waits for the 7-update cool-down).
class BF_CurlyNemesis : public EntitySkillState {
 public:
  BF_CurlyNemesis();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;

  // Blades still flying (expired or removed entries dropped first).
  int LiveBlades();
  void Unlink(const Entity* blade);

  std::vector<std::weak_ptr<Entity>> blades;
};

// A toggle: on for 1 meter at once and 1 more every 30 updates outside events; off on a second
// press or at meter 0, then 30 updates of cool-down. While on, every hit on Curly is absorbed.
class BF_CurlyEnergyShield : public EntitySkillState {
 public:
  BF_CurlyEnergyShield();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;
  bool FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle, bool& flag, int& a,
                    float& b, float& c, int& dealt, bool& taken) override;

  uint8_t on = 0;
  int drainTimer = 0;
  int drainPeriod = 30;
  std::weak_ptr<Entity> circle;

 private:
  void ShowCircle(BF_Curly& curly);
  void DismissCircle();
};

// The machine gun's shot: 20 updates at speed 8 with a small random drift across its flight, 6
// damage, removed by its first hit; it breaks tiles and passes solid entities.
class BF_CurlyMachineGunBlade : public GunBlade {
 public:
  explicit BF_CurlyMachineGunBlade(const std::shared_ptr<Entity>& character);
  void Update() override;
};

// The Nemesis shot: 20 updates at a fixed speed 8, 4 damage to each of up to 4 victims, a smoke
// puff every 4 updates.
class BF_CurlyNemesisBlade : public GunBlade {
 public:
  explicit BF_CurlyNemesisBlade(const std::shared_ptr<Entity>& character);
  void Update() override;
  void Remove() override;  // unlinks itself from the Nemesis's list

  uint8_t flying = 0;  // the set-up animation has played
};

// The shield's circle: follows Curly, fades in by 0.05 an update and, once dismissed, out again;
// it takes every hit that touches it and deals nothing.
class BF_CurlyEnergyShieldCircle : public Entity {
 public:
  explicit BF_CurlyEnergyShieldCircle(const std::shared_ptr<Entity>& character);
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float alpha = 0.0f;
  uint8_t dismissed = 0;
};
