// The behemoth: a heavy ground walker that plods between walls at 0.5 px per frame; players stand
// on it and are bumped up while they do. A hit makes it brake for 21 frames and then charge at
// 2.0 px per frame for 201 frames, stamping every 12 frames (a camera quake, a sound and a puff
// at its feet). Its body deals no damage: an invisible front damage rectangle it carries 12 px
// ahead and 3 px below its centre holds the contact attack, and a catcher that grabs the
// rectangle gets the behemoth. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// A 4 x 4 px contact attack carried by its owner, never drawn, never moved by itself: it copies
// the owner's catch immunity each update and stays where the owner last put it.
class BF_Enemy_BehemothFrontDmgRect : public Entity {
 public:
  explicit BF_Enemy_BehemothFrontDmgRect(std::weak_ptr<Entity> ownerEntity);
  void Update() override;
  // The usual contact attack with `damage`.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // The owner (empty when it is gone).
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;

  int damage = 1;
};

class BF_Enemy_Behemoth : public Entity {
 public:
  static constexpr float kFrontOffsetX = 12.0f;
  static constexpr float kFrontOffsetY = 3.0f;

  BF_Enemy_Behemoth();
  ~BF_Enemy_Behemoth() override;
  // Attaches gravity, resist and splash and adds the front rectangle as its child.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  // Removes the front rectangle with it.
  void Remove() override;
  // The giant pignon's reaction ("BF_071_little_crash" in 8 puffs, "BF_052_enemy_hurt_big", a
  // lurch of 1.0 toward its facing).
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
  std::weak_ptr<Entity> frontRect;
  int state = 0;  // 0 walk, 1 brake, 2 charge
  int frameCounter = 0;
  int stateCounter = 0;

 private:
  void PlaceFrontRect();
  void Stamp();
};
