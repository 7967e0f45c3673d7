// BF_Puppy ("BF_mychar_puppy"): the small playable dog. It runs eleven movement states and one
// skill, the bite (BF_PuppyBite), every frame while a player or its partner AI drives it
// (scriptAction 0, group 1); otherwise the scripted action of `scriptAction` moves it.
//
// The Puppy never dies: a fatal hit leaves it lying with life 0, refusing every hit until a heart
// raises its life again (it returns to player mode with "normal"); no event is raised, it stays
// visible and it is never crushed. It collects only hearts. While its partner AI drives it, it
// keeps in `owner` the entity it follows, re-picked so that no two AI-driven entities follow one
// (follow_chain.h). Scripts reach it by Command ("normal", "walk", "stand", "stand_bark", "lie")
// and SetAction (0 to 4 with the facing). Every service is tested before use.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "entity/characters/skills/puppy_bite.h"
#include "entity/characters/states/land_states.h"
#include "entity/characters/states/quote_states.h"
#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"

class BF_Puppy : public MyCharEntity, public LandCharacter {
 public:
  BF_Puppy();
  ~BF_Puppy() override;
  BF_Puppy(const BF_Puppy&) = delete;
  BF_Puppy& operator=(const BF_Puppy&) = delete;

  // The registry creator of "BF_mychar_puppy".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int actionNumber, int value) override;
  void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation, int& outFrame,
                          std::set<int>& outHiddenLayers) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void OnCollect(std::weak_ptr<Entity> item) override;

  float scriptSpeed = 1.0f;
  uint8_t skipMoveOnce = 0;

  EntityStateFlashEffect flash;
  EntityStateInvincible invincible{360};
  BF_QuoteGravity gravity;
  BF_PuppyWater water;
  BF_PuppyControl control;
  BF_PuppyResist resist;
  BF_PuppyJump jump;
  BF_PuppyStand stand;
  BF_PuppyMove move;
  BF_PuppyAir air;
  BF_PuppyHurt hurt;
  BF_PuppyBite bite;

 private:
  void RunScriptedAction();
  void PlaySound(const wchar_t* name);
};
