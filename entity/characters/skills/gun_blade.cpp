/*
 * Gives shots their shared behaviour: placement at the character, one update's movement, the ends
 * by age, wall or hit, and the sounds and marks that go with them. HitWall reads the contacts that
 * Move has just collected, so it has to run after Move. HitWall and LifeEnded return true once
 * they have removed the blade, which tells the caller to stop. The free functions serve the skills
 * that own the shots: they tidy lists of weak references and handle weapon selection.
 */
#include "entity/characters/skills/gun_blade.h"

#include "entity/characters/gunner_character.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"

namespace {
constexpr wchar_t kBladeSheet[] = L"BF_BrackenfellMod";
}  // namespace

GunBlade::GunBlade(const std::shared_ptr<Entity>& character) : ActionEntity(kGroupEnemy) {
  sheet = kBladeSheet;
  owner = character;
  if (character) services = character->services;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  action = 0;
  // LifeEnded counts before it compares, so a blade left at this limit ends on its first call;
  // longer-lived blades must raise it.
  actionLimit = 1;
  SetBox(restBox);
}

void GunBlade::SetBox(float extent) {
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = extent;
}

int GunBlade::PlaceAtCharacter(const std::shared_ptr<Entity>& character, float flightSpeed) {
  speed = flightSpeed;
  if (!character) return 0;
  // Facing left at x 100 with a level aim, f is -1: the blade starts at 94, its spark appears at
  // 88 and vx is -speed.
  const float f = character->direction != 0 ? 1.0f : -1.0f;
  const int aim = character->lookDirection;
  direction = character->direction;
  lookDirection = aim;
  float sparkX = 0.0f, sparkY = 0.0f;
  if (aim < 0) {
    x = character->x + f;
    y = character->y - 8.0f;
    vx = 0.0f;
    vy = -speed;
    sparkX = x;
    sparkY = y;
  } else if (aim > 0) {
    x = character->x + f;
    y = character->y + 8.0f;
    vx = 0.0f;
    vy = speed;
    sparkX = x;
    sparkY = y;
  } else {
    x = character->x + 6.0f * f;
    y = character->y + 3.0f;
    vx = f * speed;
    vy = 0.0f;
    sparkX = character->x + 12.0f * f;
    sparkY = character->y + 3.0f;
  }
  prevX = drawX = x;
  prevY = drawY = y;
  SpawnGunShotSpark(character, sparkX, sparkY);
  return aim;
}

void GunBlade::PlaySound(const wchar_t* name) {
  if (services != nullptr && services->PlaySoundByName != nullptr) services->PlaySoundByName(name);
}

void GunBlade::GetAttack(std::weak_ptr<Entity>, int& outDamage, float& angle, bool& flag, int& a,
                         float& b, float& c) {
  outDamage = damage;
  angle = 270.0f;
  flag = false;
  a = 3;
  b = 0.0f;
  c = 0.0f;
}

// A hit that leaves the victim without life draws and plays nothing here; marks are for hits that
// did nothing and for victims that survive.
void GunBlade::OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) {
  const std::shared_ptr<Entity> self = weakSelf.lock();
  if (!self) return;
  if (dealt == 0) {
    PlaySound(L"BF_031_shot_bounce");
    SpawnGunShotHit(self, hitX, hitY);
  } else if (const std::shared_ptr<Entity> v = victim.lock(); v && v->life > 0) {
    SpawnHurtBurst(self, hitX, hitY);
  }
}

void GunBlade::OnHit(std::weak_ptr<Entity>) {
  if (maxHits == 0 || hitCount >= maxHits) Remove();
}

void GunBlade::Move(bool breakTiles) {
  if (sheet.empty()) sheet = kBladeSheet;
  RemoveCarrierVelocity();
  AddCarrierVelocity();
  ClearContacts();
  // The small box applies only while the blade moves and meets tiles. The larger one is back
  // before the method returns, so code that looks at the blade between moves finds the resting
  // size.
  SetBox(movingBox);
  if (breakTiles) collision.breaksTiles = 1;
  Entity::Update();
  CollideWithMap();
  if (breakTiles) collision.breaksTiles = 0;
  SetBox(restBox);
}

bool GunBlade::LifeEnded() {
  ++action;
  // With a limit of 20, calls 1 to 19 return false and the 20th ends the blade.
  if (action < actionLimit) return false;
  if (const std::shared_ptr<Entity> self = weakSelf.lock()) SpawnGunShotSpark(self, x, y);
  Remove();
  return true;
}

bool GunBlade::HitWall() {
  // The flag set in the constructor doubles as the mark of a first call: whatever the first move
  // touched is ignored, and clearing the flag arms the test for the calls after it.
  if (collision.blockedBySolids) {
    collision.blockedBySolids = 0;
    return false;
  }
  if (!collision.blockedLeft && !collision.blockedTop && !collision.blockedRight &&
      !collision.blockedBottom) {
    return false;
  }
  PlaySound(L"BF_028_shot_hit");
  if (const std::shared_ptr<Entity> self = weakSelf.lock()) SpawnGunShotHit(self, x, y);
  Remove();
  return true;
}

int CountLiveShots(std::vector<std::weak_ptr<Entity>>& shots) {
  std::erase_if(shots, [](const std::weak_ptr<Entity>& s) {
    const std::shared_ptr<Entity> shot = s.lock();
    return !shot || !shot->alive;
  });
  return static_cast<int>(shots.size());
}

// Unlike CountLiveShots, this keeps other shots that are no longer alive as long as something
// still holds them.
void ForgetShot(std::vector<std::weak_ptr<Entity>>& shots, const Entity* shot) {
  std::erase_if(shots, [shot](const std::weak_ptr<Entity>& s) {
    const std::shared_ptr<Entity> e = s.lock();
    return !e || e.get() == shot;
  });
}

void SpawnFrom(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child) {
  HostSpawn(parent, child);
}

bool HasGunnerItem(const Entity& character, const wchar_t* item) {
  const EngineServiceTable* table = character.services;
  return table != nullptr && table->GetItemCount != nullptr &&
         table->GetItemCount(table->GameContext, item) != 0;
}

void OfferWeapon(GunnerCharacter& gunner, EntitySkillState& weapon, bool meterCovers) {
  const bool selected = gunner.currentWeapon == &weapon;
  weapon.panelFlag = selected || weapon.unavailable;
  if (!selected && !weapon.unavailable && weapon.keyBit != 0 &&
      (gunner.inputBits & weapon.keyBit) != 0 && meterCovers) {
    gunner.skillInUse = &weapon;
    gunner.SwitchState(weapon.kind);
  }
}

bool SwitchToWeapon(GunnerCharacter& gunner, EntitySkillState& weapon, int switchedKind) {
  // The gunner's currentWeapon is left alone here, so a weapon disabled by another switch stays
  // the selected one until a different weapon takes its place.
  if (switchedKind != weapon.kind) {
    weapon.enabled = 0;
    return false;
  }
  weapon.enabled = 1;
  gunner.currentWeapon = &weapon;
  gunner.PlaySound(L"BF_004_switchweapon");
  return true;
}
