// Jack's shots: the Bubbler's bubble (BF_JackBubblerBlade) with the spike a held bubble turns
// into (BF_JackBubbleSpineBlade); the Catcher's shot (BF_JackCatcherBlade), the bubble that holds
// what a catcher takes (BF_JackCatcherBubble) and the catch procedure every catcher shot runs
// (TryCatchTarget); the catcher bomb (BF_JackCatcherBomb) with its core and the blast cross of
// segments (BF_JackCatcherBombBlaster).
//
// Every shot is placed by its owner's aim (lookDirection -1 up, 0 level, 1 down) and facing, is in
// the enemy group with the owner held weakly (so its side is the owner's) and sets its sheet on
// its first update. Shots made with blockedBySolids treat that flag as the first-update marker:
// a shot made inside a wall survives that update. Traces tell the shots apart by their type
// names ("BF_JackBubblerBlade", "BF_JackBubbleSpineBlade", "BF_JackCatcherBlade",
// "BF_JackCatcherBomb", "BF_JackCatcherBombCore", "BF_JackCatcherBombBlaster"); the catch bubble
// carries "resetlevel_delete" so that the level reset removes it.
//
// Units: map pixels, pixels per update, frames of 1/60 s. Randomness: the plug-in's rand().
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/framework/capture_kit.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// ---- Bubbler --------------------------------------------------------------------------------------

class BF_JackBubblerBlade : public Entity {
 public:
  // Placed by the aim: up at (owner x, y - 8), level 7 px ahead, down at (x, y + 8), with a muzzle
  // spark and "BF_048_bubbler". Levels 0 and 1 fly the aim's way at 3 px per update and slow
  // down, living 41 and 61 updates; level 2 circles the owner while `keyBit` stays in the owner's
  // input word (at most 100 updates), then becomes a spike.
  BF_JackBubblerBlade(const std::shared_ptr<Entity>& shotOwner, uint32_t keyBit, int level);
  void Update() override;
  // Keeps the velocity: walls set the contact flags but do not stop the shot.
  void CollideWithMap() override;
  // Unlinks the bubble from its owner's list (through `unlink`, while the owner lives), once.
  void Remove() override;
  // Damage 1, 2 or 4 by level; angle 270, flag 0, kind 2, speed 0, second value 0.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void OnHit(std::weak_ptr<Entity> victim) override;  // spent by an accepted hit
  // Dealt 0: "BF_031_shot_bounce" and a hit spark; dealt above 0 on a victim still alive: a
  // hurt burst.
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  // Set by the skill that keeps the bubble in a list; reaches the list only through the owner.
  void (*unlink)(Entity& shotOwner, const Entity& bubble) = nullptr;
  uint32_t keyBit = 0;
  int level = 0;
  bool launched = false;
  int age = 0;         // updates so far
  int animTick = 0;
  uint32_t ownerInput = 0;
  float ownerX = 0.0f, ownerY = 0.0f;

 private:
  void UpdateFlying();
  void UpdateCircling();
};

class BF_JackBubbleSpineBlade : public Entity {
 public:
  // At (x, y) with "BF_100_bubbler3" and a spark; speed 5.0 + 0.5 * (rand() % 7) along the
  // owner's aim. Lives 32 updates.
  BF_JackBubbleSpineBlade(const std::shared_ptr<Entity>& shotOwner, float x, float y);
  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  // Damage 3; angle 270, flag 0, kind 2, speed 0, second value 0.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void OnHit(std::weak_ptr<Entity> victim) override;
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  int lifeTimer = 32;
};

// ---- Catching -------------------------------------------------------------------------------------

// The catch procedure of every catcher shot: `candidate` (when catchable) is asked TryCatch;
// an answer of another entity is asked in turn until one answers itself, nothing, or repeats one
// already asked (the last that answered is the captive, consenting); no answer at all leaves
// objects free and takes anything else against its will. A catchable captive is put in a
// BF_JackCatcherBubble added as `catcher`'s child and made immune while held. True on a catch.
bool TryCatchTarget(Entity& catcher, const std::shared_ptr<Entity>& candidate);

// The captive `TryCatchTarget` would take, without taking it (null when none); `consented` tells
// whether it agreed.
std::shared_ptr<Entity> ResolveCaptive(Entity& catcher, const std::shared_ptr<Entity>& candidate,
                                       bool& consented);

class BF_JackCatcherBlade : public Entity {
 public:
  // Kind 0: 3 px per update, slowing, 100 updates; kind 1: 5 px per update, 60 updates. Placed by
  // the aim: up (x, y - 12), level 7 px ahead, down (x, y + 10).
  BF_JackCatcherBlade(const std::shared_ptr<Entity>& shotOwner, int kind);
  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  // Catches what hits it from the other side (enemy shots); never accepts the hit.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // Catches the victim; the attack values stay as given (no damage).
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int kind = 0;
  float speed = 3.0f;
  int lifeTimer = 100;
};

class BF_JackCatcherBubble : public Entity {
 public:
  static constexpr int kLifetime = 300;
  static constexpr int kReleaseImmunity = 180;

  // Holds `target` from now on (saving its settings), at its position with its velocity; plays
  // "BF_021_bubble". The captive is disarmed every update and carried; after 300 updates, or
  // when the captive is removed, the bubble pops with spray and lets it go.
  BF_JackCatcherBubble(const std::shared_ptr<Entity>& target, bool consented);
  ~BF_JackCatcherBubble() override;
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // Lets the captive go: its settings back, 180 frames of catch immunity, and its OnReleased when
  // it consented (or is the arowana boss).
  void Remove() override;

  std::shared_ptr<Entity> target;
  EntityStateGravity gravity;
  bool consented = false;
  int lifeTimer = kLifetime;
  CaptiveSettings saved;
  float savedVx = 0.0f, savedVy = 0.0f;
};

// ---- Catcher bomb ---------------------------------------------------------------------------------

class BF_JackCatcherBomb : public Entity {
 public:
  // Placed as the kind-1 catcher shot, 3 px per update, 100 updates; its core is added beside it.
  explicit BF_JackCatcherBomb(const std::shared_ptr<Entity>& shotOwner);
  void Update() override;
  void Remove() override;  // takes the core along
  // Bursts when something catchable of the other side hits it; never accepts the hit.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // Bursts on touching something it could catch; no damage.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // "catcher_bomb", the cross of 17 segments (when the owner lives), then Remove.
  void Explode();

  float speed = 3.0f;
  int lifeTimer = 100;
  std::weak_ptr<Entity> bombCore;
};

class BF_JackCatcherBombCore : public Entity {
 public:
  BF_JackCatcherBombCore();
  void Update() override;  // alternates pictures 0 and 1

  int animTick = 0;
  int frameStep = 0;
};

class BF_JackCatcherBombBlaster : public Entity {
 public:
  static constexpr int kEndTimeout = 60;  // updates the end animation may take at most

  // Kind: 0 horizontal arm, 1 vertical arm, 2 lower, 4 left, 6 right, 8 upper cap, 5 centre.
  BF_JackCatcherBombBlaster(const std::shared_ptr<Entity>& shotOwner, int kind);
  ~BF_JackCatcherBombBlaster() override;
  // A segment at (x, y) shown after `delay` updates, added as `shotOwner`'s child.
  static std::shared_ptr<BF_JackCatcherBombBlaster> Spawn(const std::shared_ptr<Entity>& shotOwner,
                                                          int kind, float x, float y, int delay);
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // 4 start frames over, 20 active frames not yet over.
  bool Active() const { return startFrames == 0 && endFrames != 0; }

  int kind = 5;
  int delay = 0;
  int startFrames = 4;
  int endFrames = 20;
  int endTicks = 0;  // updates since the end animation started
  std::wstring endAnimation;
};
