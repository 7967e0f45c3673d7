// BF_King ("BF_mychar_king"): the playable sword fighter.
//
// King runs fourteen movement states and five skills (three swords, the guard, the life-up)
// every frame while a player drives him (scriptAction 0, group 1); otherwise the scripted action
// of `scriptAction` moves him: standing, walking, hurt poses, being knocked away against a wall
// and lying, and the fish pose (a fish picture with a smaller box, no fish-form movement). He
// clings to walls, counts air under water and drowns, and dies when squeezed. Scripts reach him
// by Command (words) and SetAction (numbers: below 200 a scripted action with the facing, 200 and
// 201 the fish pose on and off). Every service is tested before use. Thread: game thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/characters/skills/king_skills.h"
#include "entity/characters/states/land_states.h"
#include "entity/characters/states/quote_states.h"
#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"

class BF_King : public MyCharEntity, public LandCharacter {
 public:
  BF_King();
  ~BF_King() override;
  BF_King(const BF_King&) = delete;
  BF_King& operator=(const BF_King&) = delete;

  // The registry creator of "BF_mychar_king".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int actionNumber, int value) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void OnCollect(std::weak_ptr<Entity> item) override;
  void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation, int& outFrame,
                          std::set<int>& outHiddenLayers) override;
  // A carried entity is held 1 px higher in the air and on even walking images.
  void GetCarryOffset(float& dx, float& dy) override;

  // The jump name by facing and vertical facing (empty outside -1..1), then the image index.
  void SetJumpAnimation(int image);
  // Plays a sound through the table when it offers the service.
  void PlaySound(const wchar_t* name);
  // King's sword blades still alive (entries of removed or gone blades dropped first).
  int LiveSwordBlades();

  float scriptSpeed = 1.0f;
  uint8_t skipMoveOnce = 0;

  EntityStateFlashEffect flash;
  EntityStateInvincible invincible{360};
  BF_QuoteGravity gravity;
  BF_KingWater water;
  BF_KingDrown drown;
  BF_KingControl control;
  BF_KingResist resist;
  BF_KingJump jump;
  BF_KingStand stand;
  BF_KingMove move;
  BF_KingAir air;
  BF_KingFaceToBack faceToBack;
  BF_KingClimb climb;
  BF_KingHurt hurt;
  BF_KingSwordV1 swordV1;
  BF_KingSwordV2 swordV2;
  BF_KingSwordV3 swordV3;
  BF_KingGuard guard;
  BF_KingLifeUp lifeUp;

  std::wstring crushEvent;
  std::vector<std::weak_ptr<Entity>> swordBlades;  // at most one live blade

 private:
  void RunScriptedAction();
  void SpawnScatteredSmoke();
};
