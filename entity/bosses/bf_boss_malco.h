// BF_Boss_Malco ("BF_boss_malco"): a boss of 40 life (10 on difficulty 0) that runs from wall to
// wall (mode 0), crashing into each (sound, puffs, a 30-frame quake, a hop with chance 5 in 11),
// and after 1 to 4 crashes waits 60 frames and fires photons (mode 1): one every 6 frames spread
// up to 22 degrees around its facing, 6 above half life and 9 at half life or below (a hit
// hurries the sequence). SetAction(mode, direction): 0 run, 1 shoot, anything else stand; placed
// in a map it runs at once. A run a script starts during the 60-frame wait still shoots when the
// wait was due; one started during the shooting shoots again after its next crash. At life 0 it
// stops: beaten in a hop it drops straight onto the floor and lies there, its touch disarmed; the
// game raises its "tDeath" event once.
//
// BF_AmPhoton (created only by the boss): a 2-life shot touching for 2 that flies straight,
// survives its first frame inside a wall, ends at the next wall it touches or after 151 frames,
// in a photon flash. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"

class BF_Boss_Malco : public BeatenRule<ActionEntity> {
 public:
  static constexpr int kLife = 40;
  static constexpr int kEasyLife = 10;
  static constexpr int kShootWait = 60;  // in `action`
  // Modes.
  static constexpr int kRun = 0;
  static constexpr int kShoot = 1;

  BF_Boss_Malco();
  ~BF_Boss_Malco() override;
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;  // 3

  EntityStateResist resist;
  EntityStateGravity gravity;
  int mode = kRun;
  int crashesLeft = 1;
  int shotTimer = 0;
  bool easy = false;

 protected:
  void FightAction(int action, int direction) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;

 private:
  void Run();
  void Shoot();
  void Crash();
  const wchar_t* Pose(const wchar_t* left, const wchar_t* right) const {
    return direction == 0 ? left : right;
  }
};

class BF_AmPhoton : public Entity {
 public:
  static constexpr int kLifeFrames = 151;

  explicit BF_AmPhoton(const std::shared_ptr<Entity>& shooter);
  // A photon of `owner` at (x, y) moving (vx, vy), added as its child; null without the owner or
  // its spawn service.
  static std::shared_ptr<BF_AmPhoton> Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                            float vx, float vy);
  void Update() override;
  void CollideWithMap() override;  // contacts only; the speed is kept
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;  // 2

  int animTick = 0;
  int age = 0;
};
