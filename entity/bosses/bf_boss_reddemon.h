// BF_Boss_RedDemon ("BF_boss_reddemon"): a ground boss of 500 life. Placed idle, harmless and
// untouchable (state 0); "fight" (or action 10) starts its loop: three aimed fireballs while
// standing (state 11), a crouch (20), a high jump at vy -4.5 firing up to six fireballs spread by
// up to 30 degrees, exact on difficulty 0 (21), a landing with a 10-frame quake (22), and again.
// At life 0 it falls (50), crashes on landing with 19 experience and 8 smoke puffs, and lies
// still (51); the game raises its "tDeath" event once.
//
// SetAction(action, direction) writes the state directly and starts its step count at 0; a state
// number the demon does not know runs no step until a later action or "fight". One two-sided
// animation, "ls_reddemon_l" / "ls_reddemon_r", whose frame the states choose.
//
// Without a nearest player the demon fires nothing and jumps straight up. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/entity.h"

class BF_Boss_RedDemon : public BeatenRule<Entity> {
 public:
  static constexpr int kLife = 500;
  static constexpr int kExp = 19;
  // States.
  static constexpr int kIdle = 2;
  static constexpr int kStartFight = 10;
  static constexpr int kFire = 11;
  static constexpr int kCrouch = 20;
  static constexpr int kJump = 21;
  static constexpr int kLand = 22;
  static constexpr int kFalling = 50;
  static constexpr int kDefeated = 51;

  BF_Boss_RedDemon();
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;  // difficulty; 4 px up
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int fightState = 0;
  int step = 0;       // frames in the current state, read before it counts up
  int blink = 0;      // the idle pose's frame timer
  uint8_t fighting = 0;
  bool easy = false;

 protected:
  // "fight" = SetAction(10, value)
  void FightCommand(const std::wstring& name, int value) override;
  void FightAction(int action, int direction) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;

 private:
  void Idle();
  void Fire();
  void Crouch();
  void Jump();
  void Land();
  void Falling();
  // A fireball from (x, fromY) at 4 px per frame toward the nearest player, spread by up to 30
  // degrees unless `exact`; nothing without a player.
  void FireAtPlayer(float fromY, bool exact);
};
