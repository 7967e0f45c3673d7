// BF_Quote ("BF_mychar_quote"): the playable character Quote, and the air-tank bubble that
// follows it in water.
//
// Quote runs its fifteen movement states and four skills every frame while a player (or its
// partner AI) drives it (scriptAction 0, group 1); otherwise the scripted action of
// `scriptAction` moves it. Scripts reach it by Command (words) and SetAction (numbers: below 200
// a scripted action with the facing, 200 to 205 one-shot switches). Every service is tested
// before use. Thread: game thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "entity/characters/skills/quote_skills.h"
#include "entity/characters/states/quote_states.h"
#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"

// A plain effect (group 3) showing "pe_airtankbubble"; its owner moves, shows and hides it.
class BF_PeAirTankBubble : public Entity {
 public:
  BF_PeAirTankBubble();
};

class BF_Quote : public MyCharEntity, public LandCharacter {
 public:
  BF_Quote();
  ~BF_Quote() override;
  BF_Quote(const BF_Quote&) = delete;
  BF_Quote& operator=(const BF_Quote&) = delete;

  // The registry creator of "BF_mychar_quote".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int actionNumber, int value) override;
  void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation, int& outFrame,
                          std::set<int>& outHiddenLayers) override;
  void Remove() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void OnCollect(std::weak_ptr<Entity> item) override;

  // Hides the weapon layers 2 to 10 except the current weapon's (Spur 10, missile 8).
  void UpdateWeaponLayers();
  // The jump name by facing and vertical facing (empty outside -1..1), then the image index.
  void SetJumpAnimation(int image);
  // Plays a sound through the table when it offers the service.
  void PlaySound(const wchar_t* name);
  // True when the lock skill freezes the facing (on, usable, normal form).
  bool AimLocked() const override;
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
  BF_QuoteWater water;
  BF_QuoteDrown drown;
  BF_QuoteControl control;
  BF_QuoteResist resist;
  BF_QuoteJump jump;
  BF_QuoteStand stand;
  BF_QuoteMove move;
  BF_QuoteAir air;
  BF_QuoteFaceToBack faceToBack;
  BF_QuoteHurt hurt;
  BF_QuoteBooster booster;
  BF_QuoteTeleport teleport;
  BF_QuoteFire fire;
  BF_QuoteSpur spur;
  BF_QuoteSuperMissile superMissile;
  BF_QuoteLock lock;

  EntitySkillState* currentWeapon = nullptr;

 private:
  void RunScriptedAction();
  void SetTargetByName(const std::wstring& name);
  void SwimAnimation();
};
