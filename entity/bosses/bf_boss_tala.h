// BF_Boss_Tala ("BF_boss_tala"): Puu's walking partner of 200 life, sharing the group life
// (BF_Boss_GroupHpBar, found on its first update). Its loop (fightState): 0 face the nearest
// player and choose a run of 60 to 120 frames; 1 run toward it, then leap at it; 2 in the air
// until it lands; 3 defeated, for good (also once the group's life is gone). SetAction writes
// the state and the facing. Its speed is held within 3 to the left and 2 to the right.
//
// Only the strip from 48 to 32 px above its position can be hit; the attack zone
// (BF_Boss_Tala_AtkZone) on its position touches for 1 while it lives. Every hit it survives on
// the normal setting throws a counter blade (BF_Boss_TalaBlade) from 40 px above it at the
// shooter of the shot (or the attacker itself). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/bosses/boss_kit.h"
#include "entity/framework/entity.h"

class BF_Boss_Tala : public BeatenRule<Entity> {
 public:
  static constexpr int kLife = 200;
  // States.
  static constexpr int kFace = 0;
  static constexpr int kRun = 1;
  static constexpr int kLeap = 2;
  static constexpr int kDefeated = 3;

  BF_Boss_Tala();
  ~BF_Boss_Tala() override;
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;  // difficulty, resist, the attack zone
  void Update() override;
  void Remove() override;  // with the attack zone
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;  // 5 while alive

  int fightState = kFace;
  int runTimer = 0;
  std::weak_ptr<Entity> attackZone;
  std::weak_ptr<Entity> groupLife;
  bool findGroup = true;
  bool easy = false;
  EntityStateResist resist{0.3125f, 0.15625f};

 protected:
  void FightAction(int action, int direction) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;

 private:
  void RunState();
  void ThrowCounterBlade(const std::weak_ptr<Entity>& attacker);
  // Its own life or the group's is gone: the crash, the smoke, life 0, defeated for good.
  void Beaten();
  const wchar_t* Pose(const wchar_t* left, const wchar_t* right) const {
    return direction == 0 ? left : right;
  }
};

// The zone on Tala's position that touches players for 1 while Tala lives (0 once it is
// defeated); it follows Tala's hurt timer and attack rearming and answers a catch with Tala.
class BF_Boss_Tala_AtkZone : public Entity {
 public:
  explicit BF_Boss_Tala_AtkZone(const std::shared_ptr<Entity>& boss);
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;
};

// Tala's counter blade: accelerates by a sixteenth of its unit direction every frame, flies
// straight through tiles, touches for 1 and ends after 100 frames.
class BF_Boss_TalaBlade : public Entity {
 public:
  static constexpr int kLifeSpan = 100;

  BF_Boss_TalaBlade();
  ~BF_Boss_TalaBlade() override;
  // A blade at (x, y) with direction (dx, dy), facing right unless dx < 0, added as `owner`'s
  // child; returned (in no layer without an owner or its spawn service).
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                       float dx, float dy);
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  bool started = false;
  int animationStep = 0;
  int age = 0;
  int lifeSpan = kLifeSpan;
  float dx = 0.0f, dy = 0.0f;
};
