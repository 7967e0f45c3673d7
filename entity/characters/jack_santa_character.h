// JackSantaCharacter: the body Jack and Santa share. Both run thirteen movement states and their
// skills every frame while a player (or the partner AI) drives them (scriptAction 0, group 1);
// otherwise the scripted action of `scriptAction` moves them (0 normal, 1 walk, 2 back, 3 lie,
// 4 hurt). Their meter is an experience bar: a hit costs twice its damage in meter, and crossing
// 10 or 30 (the borders of the weapons' strength levels) shows the level-up or level-down sign.
// They die when squeezed, take damage also while AI-driven, and show or hide their gun on the
// sprite (`showGun`, saved under "showGun" and reapplied at the start of every update).
//
// A concrete character lists its own states and skills, names its animations and gun layers and
// knows its own skill commands; everything else is here. Every service is tested before use.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

#include "entity/characters/states/land_states.h"
#include "entity/characters/states/quote_states.h"
#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"

// What a concrete character names: its animations and the layers of its gun.
struct JackSantaLooks {
  const wchar_t* standRight;  // also the save-slot picture
  const wchar_t* backRight;
  const wchar_t* backLeft;
  const wchar_t* lieRight;
  const wchar_t* lieLeft;
  const wchar_t* hurtRight;
  const wchar_t* hurtLeft;
  // Layers drawn while the gun shows and hidden otherwise (-1 ends the list early).
  int gunLayers[3];
  // A layer drawn only while the gun is hidden (-1: none).
  int gunlessLayer;
};

class JackSantaCharacter : public MyCharEntity, public LandCharacter {
 public:
  ~JackSantaCharacter() override;
  JackSantaCharacter(const JackSantaCharacter&) = delete;
  JackSantaCharacter& operator=(const JackSantaCharacter&) = delete;

  void Update() override;
  // The base command (the facing; the level-reset position), then "normal", "walk", "back",
  // "lie", "hurt", "smoke", "show_gun", "hide_gun" and the character's own skill commands.
  void Command(const std::wstring& name, int value) override;
  void SetAction(int actionNumber, int value) override;
  // The base values, then "showGun" under the save section (not a number: hidden).
  void LoadState() override;
  void SaveState() override;
  void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation, int& outFrame,
                          std::set<int>& outHiddenLayers) override;
  // A carried thing rises by 1 px while the character is in the air, and on the even images of
  // the walk.
  void GetCarryOffset(float& dx, float& dy) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // Experience crystals fill the meter (level-up sign on crossing 10 or 30), hearts the life.
  void OnCollect(std::weak_ptr<Entity> item) override;

  // Shows or hides the gun layers by `showGun`; other layers are left alone.
  void ApplyGunLayers();
  // Plays a sound through the table when it offers the service.
  void PlaySound(const wchar_t* name);

  uint8_t showGun = 0;
  float scriptSpeed = 1.0f;
  uint8_t skipMoveOnce = 0;

  EntityStateFlashEffect flash;
  EntityStateInvincible invincible{360};
  BF_QuoteGravity gravity;

  // The event of the entity that squeezed the character last ("tCrush" placements only).
  std::wstring crushEvent;

  // The movement states the shared body drives by hand; members of the concrete class.
  LandWater& waterState;
  LandStand& standState;
  LandMove& moveState;
  LandAir& airState;

 protected:
  struct Parts {
    const JackSantaLooks* looks;
    int standKind;
    int hurtKind;
    LandWater* water;
    LandStand* stand;
    LandMove* move;
    LandAir* air;
  };
  explicit JackSantaCharacter(const Parts& parts);

  // Lists the states (flash, invincibility, gravity, then `movement`) and the skills once;
  // switches to standing, leaves the water, gives the first skill the attack key and makes it
  // usable (the others stay keyless and blocked until their commands), runs the stand state
  // once and applies the gun layers.
  void AddStatesAndSkills(std::initializer_list<EntityState*> movement,
                          std::initializer_list<EntitySkillState*> skillList);

  // A script word only the concrete character knows (its skill commands); true when handled.
  virtual bool SkillCommand(const std::wstring& name, int value);

  // The catch rule of a catchable character: the states, then the skills, in list order, may
  // decide (the first that answers decides, its answer returned); otherwise the character
  // itself is handed to the catcher.
  std::shared_ptr<Entity> CatchUnlessRefused(const std::weak_ptr<Entity>& catcher);

  const JackSantaLooks& looks_;

 private:
  void RunScriptedAction();
  void SpawnSmokePuffs();

  int standKind_;
  int hurtKind_;
};

// The experience bar's borders: a hit that takes the meter from `before` below 30 or below 10
// (having been at or above it) shows the level-down sign; a gain that takes it from `before` to
// 10 or 30 (having been below) shows the level-up sign.
bool CrossesLevelDown(int before, int after);
bool CrossesLevelUp(int before, int after);
