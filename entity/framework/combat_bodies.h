// The bodies of GetAttack and TakeDamage that entities of every family answer with unchanged
// (enemies, their shots, bosses, the characters' skills): the standard contact attack and its
// own-facing variant, the enemies' damage reaction, and the three reactions of shots (shot down,
// absorbing, refusing). Each takes the values that tell the classes apart; every class keeps its
// own values.
//
// Units: angles in degrees (0 right, 90 down). Sounds go through the host layer
// (host_services.h), so a sparse table only silences them. Randomness: the smoke bursts draw from
// the plug-in's rand() (win32::CrtRand). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

// ---- Attack records ---------------------------------------------------------------------------

inline constexpr float kAttackAngleVictimFacesRight = 225.0f;
inline constexpr float kAttackAngleVictimFacesLeft = 315.0f;

// The standard contact attack: damage := `contactDamage`; when the victim still exists, angle :=
// 225 if it faces right (direction != 0) else 315 (thrown up and away from the way it looks),
// else the angle is left as the caller set it; flag 1, attack kind 0, knock-back speed 1.0,
// second value 2.0.
void ContactAttack(int contactDamage, const std::weak_ptr<Entity>& victim, int& damage,
                   float& angle, bool& flag, int& kind, float& speed, float& second);

// The own-facing variant: damage := `contactDamage`; angle 315 when `self` faces right, 225 when
// it faces left (thrown the way the attacker faces); flag 1, attack kind 0, knock-back speed
// `knockSpeed`, second value 2.0.
void OwnFacingAttack(const Entity& self, int contactDamage, float knockSpeed, int& damage,
                     float& angle, bool& flag, int& kind, float& speed, float& second);

// A shot's TryCatch: the catcher gets the shot's owner (null when the owner is gone).
std::shared_ptr<Entity> CatchOwnerOf(const Entity& shot);

// ---- The enemies' damage reaction ---------------------------------------------------------------

inline constexpr int kEnemyHurtFrames = 30;  // hurtTimer set by every damage reaction

// The values that tell the damage reactions apart.
struct EnemyDamageRow {
  const wchar_t* deathSound;
  int smokePuffs;
  const wchar_t* hurtSound;
  bool waterSmoke = false;      // sea creatures die in water-coloured smoke
  bool lurchByFacing = false;   // after the knock-back vx := 1.0 facing right, else -1.0
  float numberOffsetY = 16.0f;  // the damage number is shown this far above the centre
};

// Called right after a dying entity's Remove (before its knock-back and damage number).
using EnemyDeathHook = void (*)(Entity& self);

// The enemies' damage reaction: a damage of 0 is refused (false, nothing changes). Otherwise
// dealt := damage, hurtTimer := 30, life -= damage; at life below 1 the death sound, the smoke
// burst at (x, y) with the row's puffs, life := 0, DropPickup at (x, y) with exp, Remove, then
// `onDeath`; otherwise the hurt sound. Then, for a strength above 0, the knock-back
// vx = cos(angle) * strength, vy = sin(angle) * strength - 1 (and the row's lurch); then the
// damage number at (x, y - offset), kind 0. True. Shots and bosses that react in the enemies'
// style pass strength 0 (no knock-back).
bool EnemyTakeDamage(Entity& self, const EnemyDamageRow& row, int damage, float angle,
                     float strength, int& dealt, EnemyDeathHook onDeath = nullptr);

// ---- The reactions of shots ---------------------------------------------------------------------

// What tells the shot-down reactions apart: the hurt sound (null: none), the death sound and the
// smoke puffs of the burst.
struct ShotDownRow {
  const wchar_t* hurtSound;
  const wchar_t* deathSound;
  int smokePuffs = 4;
};

// A shot that can be shot down: damage 0 is refused (false, nothing changes). Otherwise dealt :=
// damage, life -= damage; below 1 the death sound, SpawnSmokeBurst at (x, y) with the row's
// puffs, life := 0, Remove; else the hurt sound. True.
bool ShotDownTakeDamage(Entity& self, const ShotDownRow& row, int damage, int& dealt);

// A shot that stops what hits it unharmed: damage above 0 is accepted with dealt 0 (the
// attacker's OnHit runs, so a shot that ends on a hit ends); anything else is refused.
bool AbsorbTakeDamage(int damage, int& dealt);

// A shot that cannot be hit: refuses everything (the base class's answer, named for classes
// that override TakeDamage only to say so).
inline bool RefuseTakeDamage() { return false; }
