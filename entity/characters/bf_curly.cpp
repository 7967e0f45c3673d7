/*
 * Sets up a gunner character from its animation names, states and weapons, leaving the shared
 * behaviour to GunnerCharacter. Creation and registration are separate steps: the constructor sets
 * the starting values, and OnAdded hands over the states and skills before the base class's own
 * OnAdded runs.
 */
#include "entity/characters/bf_curly.h"

#include "entity/characters/character_common.h"
#include "entity/framework/entity_blocks.h"

namespace {

constexpr int kMachineGunLayer = 5;
constexpr int kNemesisLayer = 9;

const GunnerNames kCurlyNames = {
    L"mc_curly_stand_r",    L"mc_curly_stand_l",    L"mc_curly_stand_ru", L"mc_curly_stand_lu",
    L"mc_curly_back_r",     L"mc_curly_back_l",     L"mc_curlyfish_swim_r",
    L"mc_curlyfish_swim_l",
    {L"mc_curly_jump_r", L"mc_curly_jump_l", L"mc_curly_jump_ru", L"mc_curly_jump_lu",
     L"mc_curly_jump_rd", L"mc_curly_jump_ld"}};

}  // namespace

BF_Curly::BF_Curly()
    : GunnerCharacter(Parts{&kCurlyNames, StateKind::kCurlyStand, StateKind::kCurlyHurt, &water,
                            &control, &jump, &stand, &move, &booster}) {
  life = maxLife = 50;
  meter = maxMeter = 100;
  uiName = L"curly";
  saveSection = L"BF_mychar_curly";
  throwItemType = 1;
  // WeaponLayer decides by this pointer, so it is set before the layers are updated.
  currentWeapon = &machineGun;
  UpdateWeaponLayers();
}

BF_Curly::~BF_Curly() = default;

std::shared_ptr<Entity> BF_Curly::Create() {
  std::shared_ptr<BF_Curly> curly = MakeEntity<BF_Curly>();
  // The weak reference can be set only once a shared pointer owns the object, hence here and not
  // in the constructor.
  curly->weakSelf = curly;
  return curly;
}

void BF_Curly::OnAdded(std::weak_ptr<Entity> self) {
  AddStatesAndSkills({&water, &drown, &control, &resist, &jump, &stand, &move, &air, &faceToBack,
                      &hurt, &booster},
                     {&fire, &machineGun, &nemesis, &energyShield});
  Entity::OnAdded(std::move(self));
}

bool BF_Curly::WaterShieldOn() const { return energyShield.on != 0; }

// Weapons are told apart by address; any other current weapon, or none, gives layer 0.
int BF_Curly::WeaponLayer() const {
  if (currentWeapon == &machineGun) return kMachineGunLayer;
  if (currentWeapon == &nemesis) return kNemesisLayer;
  return 0;
}

void BF_Curly::HandleCrush() {
  if (!CheckCrushed(&crushEvent)) return;
  DieAndQueueEvent(*this, CrushDeathEvent(crushEvent), L"tCrush");
}
