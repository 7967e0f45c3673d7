// What the Tap throws or triggers, each made by code as its creator's child:
//  - BF_AmWindShield: a blade of wind flying 7 px per frame (3.5 on difficulty 0) toward its
//    facing, plain (the landing shock) or giant (the slap); it bursts when its 120 frames run out,
//    when its hit is spent or on a wall on its facing side.
//  - BF_AmTornado: appears 8 px in front of its owner (8 frames, then 24 of appearing), drifts
//    1 px per frame and pulls what it touches in (1 damage, every 8 frames); fades out over 30
//    frames after 300 frames or 12 hits.
//  - BF_Boss_TapPress: the giant press the Tap rides down; solid, falling 4 px per frame (2), it
//    bursts into 99 experience crystals 60 frames after landing or when destroyed. On the normal
//    difficulty a weak hit (attack kind 0, damage below 5) is taken with nothing dealt; each hit
//    that counts lifts a falling press 32 px.
//  - BF_Boss_TapScissorsClone: a falling scissors blade (10 damage) that ends on the ground.
//  - BF_TapScissorsRain_Locater ("BF_tapscissorsrain_locater"): a placed marker that the Tap
//    commands: "fallscissors" (value: a delay) drops two clones 30 frames apart after delay + 30
//    frames; "fallrock" one falling rock after delay + 30 frames.
// Units: map pixels, pixels per frame, degrees (0 right, 90 down). Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_AmWindShield : public ActionEntity {
 public:
  static constexpr int kLifeFrames = 120;
  // `owner`'s facing and look taken; the caller positions it (its creator at x +-32).
  BF_AmWindShield(const std::shared_ptr<Entity>& owner, bool giant);
  // A shield facing `facing` at (x, y), handed to the host as `owner`'s child.
  static std::shared_ptr<BF_AmWindShield> Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                float y, int facing, bool giant);

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  // The box of the facing: extending 40 px behind, 8 px short in front.
  void SetBoxForFacing();

  std::weak_ptr<Entity> lightTail;
  float offsetX = 0.0f, offsetY = 0.0f;
  bool giant = false;
  bool vanishing = false;
  bool easy = false;
};

class BF_AmTornado : public ActionEntity {
 public:
  static constexpr int kLifeFrames = 300;
  static constexpr int kFadeFrames = 30;
  static constexpr int kMaxHits = 12;
  explicit BF_AmTornado(const std::shared_ptr<Entity>& owner);
  static std::shared_ptr<BF_AmTornado> Spawn(const std::shared_ptr<Entity>& owner, float x,
                                             float y);

  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  int startDelay = 8;
  int appearTimer = 24;
  int fadeTimer = kFadeFrames;
  bool fading = false;
};

class BF_Boss_TapPress : public Entity {
 public:
  static constexpr int kLife = 240;
  static constexpr int kCrystals = 99;
  static constexpr int kGroundFrames = 60;
  explicit BF_Boss_TapPress(const std::shared_ptr<Entity>& owner);

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  // `exp` crystals of 1 thrown upward from the press's middle.
  void BurstIntoExp();

  bool falling = true;
  bool easy = false;
  int groundTimer = kGroundFrames;

 private:
  void Burst();
};

class BF_Boss_TapScissorsClone : public Entity {
 public:
  explicit BF_Boss_TapScissorsClone(const std::shared_ptr<Entity>& owner);

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  EntityStateGravity gravity;
  EntityStateSplash splash;
  std::weak_ptr<Entity> lightTail;
  float savedVx = 0.0f;
  bool easy = false;
};

class BF_TapScissorsRain_Locater : public Entity {
 public:
  static constexpr const wchar_t* kKey = L"BF_tapscissorsrain_locater";
  BF_TapScissorsRain_Locater();
  static std::shared_ptr<Entity> Create();

  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "fallscissors", "fallrock"
  void DropScissors();
  // A falling rock, large (16 px box) when rand() % 11 is even.
  void DropRock();

  int dropsLeft = 0;
  int dropTimer = 0;
  int dropInterval = 30;
  int startDelay = 0;
  bool dropScissors = true;
};

// "pe_blade" at the projectile, 1 to 3 sparks at the hit point (around 180 degrees facing left,
// 0 facing right) and "AMBlade": what a dealt hit of a wind shield or the tornado shows.
void ShowBladeHit(Entity& projectile, float hitX, float hitY);
