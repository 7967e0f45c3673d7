// King's five skills and what they make: three sword swings (attack key, skill keys 1 and 2),
// each throwing one short-lived blade, with at most one of King's blades alive at a time; the
// guard, held on skill key 3, which absorbs hits from the front out of an endurance pool shown as
// a ring; and the life-up, a meditation held on the ground on skill key 4 that turns meter into
// life.
//
// A skill is free while King's two action timers are 0 or less and it is not blocked, and ready
// while its cool-down count is 0 and the meter covers its cost. The skills are members of BF_King
// and reach him only through their weak owner; blades and the ring reach him the same way, so
// nothing but the layer holds a stepped entity. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/characters/skills/gun_blade.h"
#include "entity/framework/entity_state.h"

class BF_King;

// The three swords: a press while free and ready throws a blade unless one of King's blades is
// still alive. Swung while clinging to a wall, the blade flies away from the wall.
class BF_KingSword : public EntitySkillState {
 public:
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;

 protected:
  // `version` 1..3 picks the blade; V1 publishes no HUD slot.
  BF_KingSword(int kindId, int version);
  int version_;
};

class BF_KingSwordV1 : public BF_KingSword {
 public:
  BF_KingSwordV1();
  const std::wstring* GetName() override;
};

class BF_KingSwordV2 : public BF_KingSword {
 public:
  BF_KingSwordV2();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
};

class BF_KingSwordV3 : public BF_KingSword {
 public:
  BF_KingSwordV3();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
};

// Held while its key is down: endurance = maximum life / 2 absorbs hits from the front (damage
// number 0); the hit that empties it exactly drops the guard, hits beyond it pass with the
// overflow shown. Cool-down 90, counted twice as fast while King is idle.
class BF_KingGuard : public EntitySkillState {
 public:
  BF_KingGuard();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;
  void Step() override;
  bool FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle, bool& flag, int& a,
                    float& b, float& c, int& dealt, bool& taken) override;

  // Whether a hit from `attacker` meets King's front. A projectile is judged by its travel
  // direction (one slower than 0.001 px per step has none and is never blocked), anything else
  // by its facing.
  static bool Blocks(const Entity& king, const Entity& attacker);

  int flashCount = 0;
  int flashLength = 30;
  int endurance = 0;
  uint8_t wallGuard = 0;
};

// Held on the ground while life is below maximum: every `tickPeriod` steps it costs a tenth of
// the maximum meter and heals a tenth of the maximum life (each at least 1), ending at full life,
// an empty meter, on release or off the ground.
class BF_KingLifeUp : public EntitySkillState {
 public:
  BF_KingLifeUp();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  bool OnStateSwitched(int switchedKind) override;
  void Step() override;

  int windUp = 7;
  int tickCount = 0;
  int tickPeriod = 60;
};

// A sword blade: flies at 4 px a step from King, breaks tiles with its small box, keeps its speed
// against walls until the wall test ends it, and unlinks itself from King's blade list when
// removed. The life counter is `action`, counting down.
class BF_KingSwordBlade : public GunBlade {
 public:
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void CollideWithMap() override;
  void Remove() override;

 protected:
  // Placed by King's facing and vertical facing: up (x + f, y - 12), down (x + f, y + 10), level
  // (x, y). `vertical` blades take the "_u"/"_d" names, the others "_r"/"_l" in every case.
  BF_KingSwordBlade(const std::shared_ptr<Entity>& king, int life, float hitBox, float tileBox,
                    const wchar_t* const names[4], bool vertical);
  // The move and the tile-breaking pass.
  void MoveAndBreakTiles();
  // Counts the life down; at 0 removes the blade, with a spark when `spark`. True when it ended.
  bool CountDown(bool spark);
  // The gun-blade wall test; true when the blade ended.
  bool WallTest() { return HitWall(); }

  float tileBox_;
};

// 30 steps, 15 damage, removed by its first hit; "BF_034_fireball" every 5 steps.
class BF_KingSwordV1Blade : public BF_KingSwordBlade {
 public:
  explicit BF_KingSwordV1Blade(const std::shared_ptr<Entity>& king);
  void Update() override;
};

// 18 steps, 6 damage to up to 3 hits; "BF_106" on the steps whose counter leaves 4 by 7.
class BF_KingSwordV2Blade : public BF_KingSwordBlade {
 public:
  explicit BF_KingSwordV2Blade(const std::shared_ptr<Entity>& king);
  void Update() override;
};

// 30 steps, 1 damage; drops an edge every 4 steps (left first, then alternating). Its first
// damaging hit sticks it where it is for 50 more steps, scattering edges at random.
class BF_KingSwordV3Blade : public BF_KingSwordBlade {
 public:
  explicit BF_KingSwordV3Blade(const std::shared_ptr<Entity>& king);
  void Update() override;
  void OnHit(std::weak_ptr<Entity> victim) override;  // hits never remove it
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  uint8_t stuck = 0;
  int edgeCount = 0;

 private:
  void MakeEdge(float atX, float atY, int facing);
};

// A falling edge of the third blade: drifts down and outward at 2 px a step on each axis and ends
// with its animation's sixth image; 2 damage on its second image, else 1.
class BF_KingSwordV3BladeEdge : public GunBlade {
 public:
  explicit BF_KingSwordV3BladeEdge(const std::shared_ptr<Entity>& king);
  void Update() override;
  // Starts it from its position: 12 px up, 1 px back, moving toward `facing`.
  void SetAction(int action, int facing) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
};

// The guard's ring around King: grows to 32 px, then shrinks with the endurance; fades out once
// the guard is over. The half King faces is drawn bright, the other faint.
class BF_KingGuardCircle : public Entity {
 public:
  explicit BF_KingGuardCircle(const std::shared_ptr<BF_King>& king);
  void Update() override;
  void Interpolate(float t) override;

  int initialEndurance = 0;
  float fullRadius = 32.0f;
  float targetRadius = 32.0f;
  uint8_t damaged = 0;
  float radius = 0.0f;
  float previousRadius = 0.0f;
  float alpha = 1.0f;
  uint8_t fading = 0;
};
