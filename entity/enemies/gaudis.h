// The gaudis: four enemies with one body layout, one damage reaction and one dying sequence.
//
// The walker idles, turns now and then, walks for a while and jumps over the walls it runs into.
// The flier hovers about a point near where it started and shoots at the nearest visible player.
// The armoured and missile hoppers stand until a player comes near, then hop toward where they
// first stood: two small hops and a high jump, firing twice in the air (the armoured one from its
// centre, the missile one from its front).
//
// A killing hit does not remove a gaudi: it hops up, falls, lies on the ground for 51 frames and
// only then bursts into smoke and leaves its pick-ups (never, if it never lands). A dying gaudi
// refuses hits and its contact attack writes nothing.
//
// The Update sets `frame` itself. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// Living walker states; the dying sequence has its own numbers 0 .. 2 (life 0).
namespace GaudiState {
enum : int {
  kStart = 0,
  kIdle = 1,
  kCrouch = 2,
  kWalkStart = 10,
  kWalk = 11,
  kWallJump = 20,
  kLanded = 21,
};
enum Hopper : int { kHopCrouch = 10, kSmallHop = 20, kHighJump = 25, kHopLanding = 30 };
enum Flier : int { kHover = 1, kAboutToFire = 2 };
enum Dying : int { kDyingStart = 0, kDyingFall = 1, kDyingGround = 2 };
}  // namespace GaudiState

inline constexpr float kGaudiMaxFall = 2.998046875f;

// The shared pieces of the four classes (also for the classes of other families with the same
// body shape: the damage-5 attack and the damage reaction).
namespace gaudi {
// The gaudi damage reaction: refused (false, nothing changes) when life is 0 or less or the
// damage is 0; otherwise dealt := damage, hurtTimer 30, life -= damage, "BF_054_enemy_hurt_cool";
// at life below 1 life := 0 and `state` := 0 (the dying sequence starts in the next Update, no
// smoke or removal here); the knock-back for a strength above 0; the damage number; true.
bool TakeDamage(Entity& self, int& state, int damage, float angle, float strength, int& dealt);
// The contact attack: the usual one with `contactDamage` while life is above 0; a dead gaudi
// leaves every output untouched.
void GetAttack(const Entity& self, int contactDamage, const std::weak_ptr<Entity>& victim,
               int& damage, float& angle, bool& flag, int& fourth, float& strength, float& sixth);
}  // namespace gaudi

class BF_Enemy_Gaudi : public Entity {
 public:
  BF_Enemy_Gaudi();
  void OnAdded(std::weak_ptr<Entity> self) override;  // splashState attached
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 8

  EntityStateSplash splashState;
  int state = 0;
  int animTimer = 0;  // frames since the last change of `frame`
  int stateTimer = 0;
  int wallBumps = 0;  // consecutive airborne frames against a wall
};

class BF_Enemy_GaudiFly : public Entity {
 public:
  BF_Enemy_GaudiFly();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;  // also frame 14
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 5

  EntityStateSplash splashState;
  int state = 0;
  int animTimer = 0;
  int stateTimer = 0;
  float hoverX = 0.0f, hoverY = 0.0f;  // the point it swings around
};

// The two hoppers differ only in their animations, pick-up value and shot.
class BF_Enemy_GaudiArmoured : public Entity {
 public:
  BF_Enemy_GaudiArmoured();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 5

  EntityStateSplash splashState;
  int state = 0;
  int animTimer = 0;
  int stateTimer = 0;
  int hopCount = 0;     // crouches since the last high jump
  float homeX = 0.0f;   // x when it first updated
};

class BF_Enemy_GaudiMissile : public Entity {
 public:
  BF_Enemy_GaudiMissile();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 5

  EntityStateSplash splashState;
  int state = 0;
  int animTimer = 0;
  int stateTimer = 0;
  int hopCount = 0;
  float homeX = 0.0f;
};
