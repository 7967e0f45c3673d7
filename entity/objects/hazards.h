// Hazards that hurt by contact or fall on what is below them: the force field (a solid barrier
// that stings for 1 and stops shots), the death trap (127, shots pass), the lava drip (a
// generator that shakes and releases drops burning for 10), the falling spike (hangs until moved,
// then kills what it falls on), the falling rock (hops on each landing and sinks through the
// floor) and the rock locator that bosses shake loose. The hurting ones are in the enemy list,
// where contact attacks take part in the hit exchange. Sheet "BF_BrackenfellMod"; random draws
// from the plug-in's rand().
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// The two traps: always armed, never moving; a victim they hurt is immune to every trap for 180
// frames. `damage` is 1 for "BF_forcefield" (solid, absorbs shots) and 127 for "BF_deathtrap"
// (not solid, refuses shots).
class BF_Trap : public Entity {
 public:
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

 protected:
  explicit BF_Trap(int damage);

 private:
  int damage_;
};

class BF_Forcefield : public BF_Trap {
 public:
  BF_Forcefield();
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
};

class BF_DeathTrap : public BF_Trap {
 public:
  BF_DeathTrap();
};

// "BF_lavadrop": falls (1/8 px per frame per frame, at most 1535/512) until it lands, enters a
// liquid or hits something (10 damage); then it goes with a puff, or in a hurting liquid with
// three lava particles and, inside the view, a bubbling sound.
class BF_LavaDrop : public Entity {
 public:
  BF_LavaDrop();
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void OnHit(std::weak_ptr<Entity> victim) override;

 private:
  void Burst();
};

// "BF_lavadrop_base": waits `interval` frames (the placement arg's first number, else 50; a
// negative one never ends), shakes for 44 frames through pictures 0..3 (x alternating between its
// home and home + 1 every 2 frames) and releases a drop.
class BF_LavaDropBase : public Entity {
 public:
  BF_LavaDropBase();
  void Update() override;
  void SetAction(int action, int newDirection) override;

  float homeX = 0.0f;
  int genState = 0;
  int waitFrames = 0;
  int shakeTicks = 0;
  int interval = 50;
};

// "BF_fallingspike": hangs where placed until its y is changed (a catcher carried it, a script
// moved it); from then on it falls under the standard gravity, hurts (127) what is more than
// 15 px below it, lands with a crash and puffs, and lying down hurts only what it lies on.
class BF_FallingSpike : public Entity {
 public:
  BF_FallingSpike();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;  // animation := the placement arg
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;

  EntityStateGravity gravity;
  EntityStateSplash splash;
  int landed = 0;
  uint8_t hanging = 1;
  float startY = 0.0f;
};

// "BF_fallrock": falls (3.5 px per frame at most, 1.75 in water, where it splashes once), lands
// with a quake and puffs, hops up and passes through tiles for 20 frames (40 in water), so it
// sinks through the floor it landed on; removed 2 tiles below the map. Hurts (10) what is below.
class BF_FallRock : public Entity {
 public:
  BF_FallRock();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // animation := the placement arg
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  uint8_t airborne = 0;
  int pauseFrames = 0;
  int pauseLength = 20;
  uint8_t splashArmed = 0;
};

// "BF_fallrock_locator": invisible; "fallrock" arms it with 31 chances in 101 (rand() % 101 <= 30)
// for a delay of rand() % 61 frames, after which a rock falls from it (arg2: an offset down in
// tiles; arg: the rock's picture).
class BF_FallRock_Locator : public Entity {
 public:
  BF_FallRock_Locator();
  // An arg2 that does not start with a number is reported (one line on stderr) and reads as 0.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  int dropTimer = 0;
};
