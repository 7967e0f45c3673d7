// GunnerCharacter: the body Quote and Curly share. Both run fifteen movement states and their
// skills every frame while a player (or the partner AI) drives them (scriptAction 0, group 1);
// otherwise the scripted action of `scriptAction` moves them. Scripts reach them by Command
// (words) and SetAction (numbers: below 200 a scripted action with the facing, 200 to 205
// one-shot switches); both change into their fish form in place.
//
// A concrete gunner lists its own states and skills, names its animations and weapon layers and
// says what crushing does to it; everything else is here. Every service is tested before use.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "entity/characters/states/quote_states.h"
#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"

// A plain effect (group 3) showing "pe_airtankbubble"; its owner moves, shows and hides it.
class BF_PeAirTankBubble : public Entity {
 public:
  BF_PeAirTankBubble();
};

// The animation names a gunner's own body sets (its states name the rest).
struct GunnerNames {
  const wchar_t* standRight;
  const wchar_t* standLeft;
  const wchar_t* standRightUp;
  const wchar_t* standLeftUp;
  const wchar_t* backRight;
  const wchar_t* backLeft;
  const wchar_t* swimRight;
  const wchar_t* swimLeft;
  // Jump names: level right, level left, up right, up left, down right, down left.
  const wchar_t* jump[6];
};

class GunnerCharacter : public MyCharEntity, public LandCharacter {
 public:
  ~GunnerCharacter() override;
  GunnerCharacter(const GunnerCharacter&) = delete;
  GunnerCharacter& operator=(const GunnerCharacter&) = delete;

  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int actionNumber, int value) override;
  void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation, int& outFrame,
                          std::set<int>& outHiddenLayers) override;
  void Remove() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void OnCollect(std::weak_ptr<Entity> item) override;

  // Hides the weapon layers 2 to 10 except the current weapon's.
  void UpdateWeaponLayers();
  // The jump name by facing and vertical facing (empty outside -1..1), then the image index.
  void SetJumpAnimation(int image);
  // Plays a sound through the table when it offers the service.
  void PlaySound(const wchar_t* name);
  // Stops the booster when it runs (a jump press then only stops it).
  bool StopBooster() override;

  float scriptSpeed = 1.0f;
  uint8_t skipMoveOnce = 0;
  int fishTimer = 0;
  float floatTargetX = 0.0f;
  float floatTargetY = 0.0f;
  uint8_t targetPending = 0;
  std::weak_ptr<Entity> target;
  uint8_t bigJumpLanding = 0;

  EntityStateFlashEffect flash;
  EntityStateInvincible invincible{360};
  BF_QuoteGravity gravity;
  BF_QuoteTeleport teleport;

  EntitySkillState* currentWeapon = nullptr;

  // The movement states the shared body drives by hand, and the booster; members of the
  // concrete class.
  LandWater& waterState;
  LandControl& controlState;
  LandFishJump& jumpState;
  LandStand& standState;
  LandMove& moveState;
  GunnerBooster& boosterState;

 protected:
  struct Parts {
    const GunnerNames* names;
    int standKind;
    int hurtKind;
    LandWater* water;
    LandControl* control;
    LandFishJump* jump;
    LandStand* stand;
    LandMove* move;
    GunnerBooster* booster;
  };
  explicit GunnerCharacter(const Parts& parts);

  // Lists the states (flash, invincibility, gravity, the character's states, teleport) and the
  // skills once, switches to standing, leaves the water and gives the skills keys 0, 1, ...
  void AddStatesAndSkills(std::initializer_list<EntityState*> movement,
                          std::initializer_list<EntitySkillState*> skillList);

  // The weapon layer of `currentWeapon`, or 0 for none.
  virtual int WeaponLayer() const = 0;
  // Step 2 of the update: what a squeeze does to the character.
  virtual void HandleCrush() = 0;
  // A script word only some gunners know; true when handled.
  virtual bool ExtraCommand(const std::wstring& name, int value);

  const GunnerNames& names_;

 private:
  void RunScriptedAction();
  void SetTargetByName(const std::wstring& name);
  void SwimAnimation();
  void StandAnimation(bool up);

  int standKind_;
  int hurtKind_;
};
