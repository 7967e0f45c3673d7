// Jack's shots: the Bubbler's bubble (BF_JackBubblerBlade), the Catcher's shot
// (BF_JackCatcherBlade) and bomb (BF_JackCatcherBomb), as the least his skills rely on.
//
// Each is placed by its owner's aim (up, level, down) and facing, with a muzzle spark and
// "BF_048_bubbler", flies straight at its speed and ends on its first accepted hit, against a
// wall after its first update (a shot made inside a wall survives that update) or when its life
// runs out. The owner is held weakly and gives the shot its side. Positions are map pixels,
// speeds pixels per update. Traces tell them apart by their type names ("BF_JackBubblerBlade",
// "BF_JackCatcherBlade", "BF_JackCatcherBomb").
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/entity.h"

// The common flight of Jack's shots.
class JackShot : public Entity {
 public:
  void Update() override;
  // Keeps the velocity: walls set the contact flags but do not stop the shot.
  void CollideWithMap() override;
  void OnHit(std::weak_ptr<Entity> victim) override;

  float speed = 0.0f;
  int age = 0;       // updates so far
  int lifetime = 0;  // the shot ends in the update that makes `age` exceed it

 protected:
  // A shot of `shotOwner` (may be null: no side, no services, placed at the origin). The shot
  // starts at the owner displaced by the aim's offset: up (0, -upOffset), level (+/-7, 0), down
  // (0, +downOffset); its spark at (+/-4, -upOffset), (+/-12, 0), (+/-1, +downOffset).
  JackShot(const std::shared_ptr<Entity>& shotOwner, const wchar_t* typeName, float shotSpeed,
           float upOffset, float downOffset);
  // Named on the first update, when the sheet is still empty.
  virtual const wchar_t* AnimationName() const = 0;
  // True when the shot's life is over (after the update that counted `age`).
  virtual bool LifeOver() const { return age > lifetime; }
};

class BF_JackBubblerBlade : public JackShot {
 public:
  // Level 0 lives 41 updates, level 1 61; level 2 while the owner holds `keyBit`, at most 101.
  BF_JackBubblerBlade(const std::shared_ptr<Entity>& shotOwner, uint32_t keyBit, int level);
  // Damage 1, 2 or 4 by level; knock-back angle 270.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // Unlinks the bubble from its owner's list (through `unlink`, while the owner lives), once.
  void Remove() override;

  // Set by the skill that keeps the bubble in a list; reaches the list only through the owner.
  void (*unlink)(Entity& shotOwner, const Entity& bubble) = nullptr;
  uint32_t keyBit = 0;
  int level = 0;

 protected:
  const wchar_t* AnimationName() const override;
  // Level 2 also ends once the owner lets go of the key (or is gone).
  bool LifeOver() const override;
};

class BF_JackCatcherBlade : public JackShot {
 public:
  // Kind 0: speed 3.0 for 100 updates; kind 1: speed 5.0 for 60.
  BF_JackCatcherBlade(const std::shared_ptr<Entity>& shotOwner, int kind);
  // It catches, it does not hurt: damage 0.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int kind = 0;

 protected:
  const wchar_t* AnimationName() const override;
};

class BF_JackCatcherBomb : public JackShot {
 public:
  // Speed 3.0 for 100 updates, placed as the kind-1 catcher shot.
  explicit BF_JackCatcherBomb(const std::shared_ptr<Entity>& shotOwner);
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

 protected:
  const wchar_t* AnimationName() const override;
};
