// BF_Quote ("BF_mychar_quote"): the playable character Quote.
//
// The gunners' shared body (gunner_character.h) with Quote's states, his four skills (Fire, Spur,
// SuperMissile, Lock), his names and weapon layers (Spur 10, missile 8). A squeeze only tells the
// squeezing neighbour; Quote does not die by crushing. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/characters/gunner_character.h"
#include "entity/characters/skills/quote_skills.h"
#include "entity/characters/states/quote_states.h"

class BF_Quote : public GunnerCharacter {
 public:
  BF_Quote();
  ~BF_Quote() override;

  // The registry creator of "BF_mychar_quote".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  // True when the lock skill freezes the facing (on, usable, normal form).
  bool AimLocked() const override;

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
  BF_QuoteFire fire;
  BF_QuoteSpur spur;
  BF_QuoteSuperMissile superMissile;
  BF_QuoteLock lock;

 protected:
  int WeaponLayer() const override;
  void HandleCrush() override;
  // "switch_supermissile" selects the missile launcher.
  bool ExtraCommand(const std::wstring& name, int value) override;
};
