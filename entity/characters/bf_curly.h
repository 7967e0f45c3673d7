// BF_Curly ("BF_mychar_curly"): the playable character Curly.
//
// The gunners' shared body (gunner_character.h) with Curly's states, her four skills (Fire,
// MachineGun, Nemesis, EnergyShield), her names and weapon layers (machine gun 5, Nemesis 9).
// Unlike Quote she dies when squeezed, whatever her life, and her shield keeps her out of water.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/characters/gunner_character.h"
#include "entity/characters/skills/curly_skills.h"
#include "entity/characters/states/land_states.h"
#include "entity/characters/states/quote_states.h"

class BF_Curly : public GunnerCharacter {
 public:
  BF_Curly();
  ~BF_Curly() override;

  // The registry creator of "BF_mychar_curly".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  // True while the energy shield is on.
  bool WaterShieldOn() const override;

  // The event name of the entity that crushed Curly last ("tCrush" placements only).
  std::wstring crushEvent;

  BF_CurlyWater water;
  BF_CurlyDrown drown;
  BF_CurlyControl control;
  BF_CurlyResist resist;
  BF_CurlyJump jump;
  BF_CurlyStand stand;
  BF_CurlyMove move;
  BF_CurlyAir air;
  BF_CurlyFaceToBack faceToBack;
  BF_CurlyHurt hurt;
  BF_CurlyBooster booster;
  BF_CurlyFire fire;
  BF_CurlyMachineGun machineGun;
  BF_CurlyNemesis nemesis;
  BF_CurlyEnergyShield energyShield;

 protected:
  int WeaponLayer() const override;
  // Squeezed: Curly dies at once and queues the crusher's event ("DeathByMovingPlatform" when it
  // names none) with the trigger "tCrush".
  void HandleCrush() override;
};
