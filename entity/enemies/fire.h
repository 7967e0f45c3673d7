// The fire family: the fire whirrr (a large flame bobbing about its spawn height that fires a shot
// every 121 updates), the blue fire sprite (flies left and right at its spawn height), the red
// fire sprite (stays where it is placed), the small fire sprites both burst into when they die
// (fly diagonally, bounce off walls, explode on contact) and the firefly (a harmless glowing
// insect drifting about its spawn height, which can be caught). Water puts out every sprite.
//
// The sprites and the firefly carry two companions: a light and a tinted glow (a second light
// effect drawn as an ordinary sprite), placed on them every update and removed with them.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/entity.h"

class BF_Enemy_FireWhirrr : public Entity {
 public:
  static constexpr int kFirstShot = 21;     // updates until the first shot
  static constexpr int kShotPeriod = 121;   // updates between the later ones

  BF_Enemy_FireWhirrr();
  void Update() override;
  // "ls_firewhirrr_r"/"_l"; with the placement argument exactly "h" mounted sideways:
  // "ls_firewhirrr_u"/"_d" and the 12/4/12/4 box.
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 10

  int state = 0;  // 1 waiting for its first push, 10 bobbing
  int waitTimer = 0;
  int animTimer = 0;
  int shotTimer = 0;
  float homeY = 0.0f;
  bool horizontal = false;
};

// A carrier of a light and a glow companion.
class FireCompanionCarrier : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // makes both companions
  void Remove() override;                             // the light, the glow, then itself

  std::weak_ptr<Entity> light;
  std::weak_ptr<Entity> glow;

 protected:
  FireCompanionCarrier() = default;
  // Spawns the light and the glow as this entity's children, placed on it.
  void MakeCompanions(const std::weak_ptr<Entity>& self);
  // Places both companions on this entity.
  void FollowCompanions();
  virtual const wchar_t* CompanionAnimation() const = 0;
  virtual uint32_t GlowTint() const = 0;
};

// Glow colours (0xAABBGGRR).
inline constexpr uint32_t kBlueFireGlow = 0x10FF9800u;
inline constexpr uint32_t kRedFireGlow = 0x100098FFu;
inline constexpr uint32_t kFireflyGlow = 0x1000FF98u;

class BF_Enemy_FireSpriteSmall : public FireCompanionCarrier {
 public:
  BF_Enemy_FireSpriteSmall();
  static std::shared_ptr<BF_Enemy_FireSpriteSmall> Create();
  // Points it in a keypad direction (1 .. 9 but 5) at `speed`; any other value changes nothing.
  void SetMoveDirection(int keypad);
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3
  void OnHit(std::weak_ptr<Entity> victim) override;  // explodes

  float speed = 2.5f;
  bool isBlue = false;

 protected:
  const wchar_t* CompanionAnimation() const override { return L"r5x5"; }
  uint32_t GlowTint() const override { return isBlue ? kBlueFireGlow : kRedFireGlow; }
};

// The large sprites: on death four small sprites of their colour, toward keypad 7, 9, 1 and 3.
class LargeFireSprite : public FireCompanionCarrier {
 public:
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 5

 protected:
  explicit LargeFireSprite(bool blue);
  // Water puts the sprite out: its own damage of 127 with no attacker.
  void QuenchInWater();
  const wchar_t* CompanionAnimation() const override { return L"r5x5"; }
  uint32_t GlowTint() const override { return blue_ ? kBlueFireGlow : kRedFireGlow; }

 private:
  bool blue_;
};

class BF_Enemy_FireSpriteBlue : public LargeFireSprite {
 public:
  BF_Enemy_FireSpriteBlue();
  void OnAdded(std::weak_ptr<Entity> self) override;  // companions, home height
  void Update() override;
  void SetAction(int action, int newDirection) override;  // vx := +-speed

  float speed = 1.0f;
  float homeY = 0.0f;
};

class BF_Enemy_FireSpriteRed : public LargeFireSprite {
 public:
  BF_Enemy_FireSpriteRed();
  void Update() override;  // never moves by its velocity
  void SetAction(int action, int newDirection) override;
};

class BF_Enemy_Firefly : public FireCompanionCarrier {
 public:
  BF_Enemy_Firefly();
  void OnAdded(std::weak_ptr<Entity> self) override;  // companions, home height
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_firefly_light"
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;  // itself

  int turnTimer = 0;
  float homeY = 0.0f;

 protected:
  const wchar_t* CompanionAnimation() const override { return L"r4x4"; }
  uint32_t GlowTint() const override { return kFireflyGlow; }
};
