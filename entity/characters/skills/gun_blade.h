// GunBlade: the base of the characters' shots. A blade is an entity of the enemy group (2) that
// takes its character's side through its owner reference; it collides with tiles and is pushed out
// of them once (a blade made inside a wall survives its first update), and from then on a wall
// contact on any side ends it.
//
// The life counter is `action`, the life limit `actionLimit`; `speed` is the flight speed.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/action_entity.h"

class EntitySkillState;
class GunnerCharacter;

class GunBlade : public ActionEntity {
 public:
  // A blade of `character` (may be null: the blade then has no owner and no services).
  explicit GunBlade(const std::shared_ptr<Entity>& character);

  // Damage per blade class, knock-back angle 270, strength 3.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // Nothing dealt: "BF_031_shot_bounce" and a hit mark at (x, y); dealt to a victim that still
  // lives: a hurt burst at (x, y).
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;
  // A single-hit blade (maxHits 0) is removed by its first hit; a piercing one by its last.
  void OnHit(std::weak_ptr<Entity> victim) override;

  // Places the blade at the character by its aim and facing and gives it `flightSpeed`:
  // up (x + f, y - 8), down (x + f, y + 8), level (x + 6f, y + 3) with f = +1 right, -1 left; a
  // muzzle spark at the blade (level: at x + 12f, y + 3). Returns the aim (-1, 0, 1); the caller
  // picks the animation by it.
  int PlaceAtCharacter(const std::shared_ptr<Entity>& character, float flightSpeed);

  // Plays a sound through the blade's services, when there are any.
  void PlaySound(const wchar_t* name);

  int damage = 0;       // dealt per hit
  float speed = 0.0f;   // flight speed
  float movingBox = 2.0f;  // hit-box extent (all sides) while moving
  float restBox = 6.0f;    // hit-box extent otherwise

 protected:
  // The standard move: carrier velocity off and on, contacts cleared, moved with the small box
  // (and the tile-breaking flag set when `breakTiles`), collided, then the resting box.
  void Move(bool breakTiles);
  // Counts the life down; on its last update a spark and removal. True when the blade ended.
  bool LifeEnded();
  // The wall test, skipped (and the push-out flag cleared) on the first update: a blade blocked
  // on any side plays "BF_028_shot_hit", leaves a hit mark and is removed. True when it ended.
  bool HitWall();
  void SetBox(float extent);
};

// Helpers the gunners' skills share.

// Drops the shots that are gone or no longer alive and counts the rest.
int CountLiveShots(std::vector<std::weak_ptr<Entity>>& shots);
// Drops `shot` and every shot that is gone.
void ForgetShot(std::vector<std::weak_ptr<Entity>>& shots, const Entity* shot);
// Spawns `child` under `parent` through the parent's services, when there are any.
void SpawnFrom(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child);
// True when the character's game holds the item (a missing service counts as not held).
bool HasGunnerItem(const Entity& character, const wchar_t* item);
// A weapon's selection step: the HUD slot flags the weapon while it is selected or unusable; a
// press of its key while it is neither, with `meterCovers`, makes it the skill in use and switches
// to it.
void OfferWeapon(GunnerCharacter& gunner, EntitySkillState& weapon, bool meterCovers);
// A weapon's answer to a state switch: the switch to the weapon itself enables it, makes it the
// current weapon and plays "BF_004_switchweapon" (true); any other switch disables it (false).
bool SwitchToWeapon(GunnerCharacter& gunner, EntitySkillState& weapon, int switchedKind);
