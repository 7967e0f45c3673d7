// The soaps and the soap bubbles.
//
// Soaps (SoapA, SoapB, SoapC) walk at 0.5 px per frame between walls, turning the frame after
// they meet one; A and B hop now and then (B also turns now and then), C bounces off the ground
// every frame. Players stand on them. Their bodies deal no damage: a front damage rectangle they
// carry 5 px ahead holds the contact attack (1, SoapB's 2) and goes with them when they are
// removed. A hit makes a soap hop and lurch the way it faces; while hurt (30 frames) it keeps
// that velocity and does not turn, hop or change its animation.
//
// Bubbles drift, sink slowly and bounce off what they touch. A hit of 1 or more, or the end of
// their 480 frames, bursts them: the soap of their letter is left where they were, facing the
// way they last moved. A boss blows them through the Spawn functions; maps place them by key.
//
// Units: map pixels, pixels per step. Randomness: the plug-in's rand(). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/enemies/behemoth.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// The soaps' front damage rectangle: the behemoth's, under its own class name.
class BF_Enemy_SoapFrontDmgRect : public BF_Enemy_BehemothFrontDmgRect {
 public:
  using BF_Enemy_BehemothFrontDmgRect::BF_Enemy_BehemothFrontDmgRect;
};

// What tells the three soaps apart.
struct SoapKind {
  const wchar_t* key;
  int life;  // = maxLife
  int exp;
  int rectDamage;
  int letter;  // 0 A (rare hops), 1 B (hops and turns), 2 C (bounces)
  const wchar_t* standLeft;
  const wchar_t* standRight;
  const wchar_t* moveLeft;
  const wchar_t* moveRight;
  const wchar_t* jumpLeft;
  const wchar_t* jumpRight;
};

class BF_Enemy_Soap : public Entity {
 public:
  static constexpr float kWalkSpeed = 0.5f;
  static constexpr float kHopSpeed = -1.75f;
  static constexpr float kFrontOffsetX = 5.0f;
  static constexpr float kGravityScale = 0.75f;

  ~BF_Enemy_Soap() override;
  // Attaches gravity, resist and splash and adds the front rectangle (placed ahead) as its child.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // direction; SoapA and SoapB their stand animation of that facing, SoapC its jump animation;
  // frame 0.
  void SetAction(int action, int newDirection) override;
  // Removes the front rectangle with it.
  void Remove() override;
  // The pignon's reaction ("BF_071_little_crash" in 8 puffs, "BF_055_enemy_squeak2", a lurch of
  // 1.0 toward its facing).
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  const SoapKind& Kind() const { return kind_; }

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
  std::weak_ptr<Entity> frontRect;

 protected:
  explicit BF_Enemy_Soap(const SoapKind& kind);

 private:
  void PlaceFrontRect();
  const SoapKind& kind_;
};

class BF_Enemy_SoapA : public BF_Enemy_Soap {
 public:
  BF_Enemy_SoapA();
};
class BF_Enemy_SoapB : public BF_Enemy_Soap {
 public:
  BF_Enemy_SoapB();
};
class BF_Enemy_SoapC : public BF_Enemy_Soap {
 public:
  BF_Enemy_SoapC();
};

// What tells the three bubbles apart.
struct SoapBubbleKind {
  const wchar_t* key;
  const wchar_t* animation;
  std::shared_ptr<Entity> (*makeSoap)();
};

class BF_PuuBubble_Soap : public Entity {
 public:
  static constexpr int kLifetimeFrames = 480;

  // The bubble step: sinks, bounces, faces its way; bursts when `lifetime` runs out.
  void Update() override;
  // The usual contact attack, damage 1.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // 0 is refused. Otherwise life -= damage; while life stays 1 or more nothing else happens (no
  // sound, shake, knock-back or number). Else it bursts: "BF_021_bubble", water smoke of 2
  // puffs, the soap of its letter added at its place with its facing, life 0, Remove.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  int lifetime = kLifetimeFrames;

 protected:
  explicit BF_PuuBubble_Soap(const SoapBubbleKind& kind);
  // A bubble at (x, y) moving (vx, vy), added as `owner`'s child; returned (also when it could
  // not be added: without an owner or its spawn service it is not in any layer).
  static std::shared_ptr<Entity> SpawnBubble(std::shared_ptr<Entity> bubble,
                                             const std::shared_ptr<Entity>& owner, float x,
                                             float y, float vx, float vy);

 private:
  const SoapBubbleKind& kind_;
};

class BF_PuuBubble_SoapA : public BF_PuuBubble_Soap {
 public:
  BF_PuuBubble_SoapA();
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                       float vx, float vy);
};
class BF_PuuBubble_SoapB : public BF_PuuBubble_Soap {
 public:
  BF_PuuBubble_SoapB();
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                       float vx, float vy);
};
class BF_PuuBubble_SoapC : public BF_PuuBubble_Soap {
 public:
  BF_PuuBubble_SoapC();
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                       float vx, float vy);
};
