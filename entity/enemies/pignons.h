// The pignons: small and giant walkers that pace back and forth at 0.5 px per frame and turn at
// walls. `BF_Enemy_Pignon` and `BF_Enemy_GiantPignon` walk off ledges; `BF_Enemy_Pignon2` and
// `BF_Enemy_GiantPignon2` probe 4 px ahead and 4 px down after every move and turn (vx 1.0 toward
// the new facing, also while hurt) before a ledge or a damaging tile. A hit makes a pignon hop
// (the knock-back's vy) and lurch the way it faces while it shows its hurt animation for 30
// frames. Players can stand on pignons. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// The animation names of one size.
struct PignonLook {
  const wchar_t* standLeft;
  const wchar_t* standRight;
  const wchar_t* moveLeft;
  const wchar_t* moveRight;
  const wchar_t* hurtLeft;
  const wchar_t* hurtRight;
};

class BF_Enemy_PignonBase : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravity, resist and splash attached
  void Update() override;
  // direction, the stand animation of that facing, frame 0.
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 1

  EntityStateGravity gravityState;
  EntityStateResist resistState;  // its ground gate stays set
  EntityStateSplash splashState;

 protected:
  BF_Enemy_PignonBase(bool giant, bool probesLedges);

 private:
  bool giant_;
  bool probesLedges_;
};

class BF_Enemy_Pignon : public BF_Enemy_PignonBase {
 public:
  BF_Enemy_Pignon() : BF_Enemy_PignonBase(false, false) {}
};
class BF_Enemy_Pignon2 : public BF_Enemy_PignonBase {
 public:
  BF_Enemy_Pignon2() : BF_Enemy_PignonBase(false, true) {}
};
class BF_Enemy_GiantPignon : public BF_Enemy_PignonBase {
 public:
  BF_Enemy_GiantPignon() : BF_Enemy_PignonBase(true, false) {}
};
class BF_Enemy_GiantPignon2 : public BF_Enemy_PignonBase {
 public:
  BF_Enemy_GiantPignon2() : BF_Enemy_PignonBase(true, true) {}
};
