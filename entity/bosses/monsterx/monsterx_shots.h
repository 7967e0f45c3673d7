// MonsterX's attack objects: the turning laser and its sight, the electric circle with its core,
// the EMP ring, the side and dropped paws, the neko punch, and the sound-wave emitter with its
// waves. The boss places them (most with itself as owner) and removes those it still lists.
//
// Drawn outlines (laser line or beam, jittered rings, jagged waves) are rebuilt every frame into
// the entity's own point and vertex vectors, which keep their storage. The hurting parts of the
// laser and the EMP are one-frame laser-trap blades, one every 4 px of beam or 8 px of ring.
//
// Colours are 0xAABBGGRR. Units: map pixels, pixels per frame, degrees (0 right, 90 down).
// Randomness: the plug-in's rand(). Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"
#include "entity/framework/vertex_shapes.h"

inline constexpr uint32_t kLaserAimLineColour = 0xff0000ffu;
inline constexpr uint32_t kLaserBlinkColourA = 0xff00ffffu;  // (blinkCounter / 2) even
inline constexpr uint32_t kLaserBlinkColourB = 0xff0000ffu;  // (blinkCounter / 2) odd

// The turning laser ("BF_am_laser"). Aiming ("laser_on" not yet sent) it traces its sight to the
// wall along aimAngle every frame and draws a thin red line; firing it also lays one-frame blades
// every 4 px from its centre toward the traced end and draws a 3-px beam blinking every 2 frames.
// aimAngle grows by turnRate each frame. Deals nothing itself; its Remove removes the sight.
// Without its sight (removed by something else) it keeps the last end and lays no blades.
class BF_AmLaser : public Entity {
 public:
  BF_AmLaser();
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;  // makes the sight at its position
  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "laser_on" only
  void Interpolate(float t) override;
  void Remove() override;

  std::weak_ptr<Entity> sight;
  int firing = 0;
  float beamEndX = 0.0f, beamEndY = 0.0f;  // relative to the laser
  float previousBeamEndX = 0.0f, previousBeamEndY = 0.0f;
  float aimAngle = 0.0f;
  float turnRate = 0.0f;
  int blinkCounter = 0;
  uint32_t beamColour = 0;
};

// The electric circle ("BF_am_electriccircle"): a jittered blue ring of radius 32 sinking 2 px a
// frame; its square box (the radius on every side) hurts for 10 for 600 frames, then it fades for
// 30 frames without hurting and removes itself. Hits on the ring are refused: only its core, a
// 16-px box kept at its centre, passes hits on (life 16; destroyed it drops 9 experience).
class BF_AmElectricCircle : public ActionEntity {
 public:
  BF_AmElectricCircle();
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;  // makes the core
  void Update() override;
  void Remove() override;  // the core with it
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  float radius = 32.0f;
  int lifeTimer = 600;
  std::vector<ShapePoint> ringPoints;
  bool fading = false;
  uint8_t fadeAlpha = 255;
  std::weak_ptr<Entity> core;
  bool shielded = true;
};

// The circle's core: forwards every hit to its circle with the shield lowered for that one call
// and answers as the circle does; refuses everything once the circle is gone.
class BF_AmElectricCircleCore : public Entity {
 public:
  explicit BF_AmElectricCircleCore(const std::shared_ptr<Entity>& circle);
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
};

// The EMP ring ("BF_am_emp"): starts at radius 8 and grows 5 % a frame (2 % on difficulty 0)
// while below 640; lays one-frame blades every 8 px of its circumference every frame; after 70
// frames (140 on difficulty 0) it fades for 30 frames, still growing and laying blades, and
// removes itself. A red jittered outline.
class BF_AmEMP : public ActionEntity {
 public:
  static constexpr float kMaxRadius = 640.0f;

  BF_AmEMP();
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;  // reads the difficulty once
  void Update() override;

  float radius = 8.0f;
  int lifeTimer = 70;
  std::vector<ShapePoint> ringPoints;
  bool fading = false;
  uint8_t fadeAlpha = 255;
  bool easy = false;
};

// What both paws share: the fade-in (state 0), the charge (state 1) with a light trail of 40
// points 64 px wide, the fade-out (state 2, removed when it ends), the invisible start, the
// absorbing of every hit and the attack while charging (10, knock-back thrown the way it faces).
class MonsterXPawBody : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // reads the difficulty once
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;

  int state = 0;
  int fadeTimer = 0;
  int fadeLength = 30;
  std::weak_ptr<Entity> lightTail;
  bool easy = false;

 protected:
  explicit MonsterXPawBody(const std::shared_ptr<Entity>& ownerEntity);
  void UpdateTint();
  void StartTrail();
  void DetachTrail();
  void PawAttack(float knockSpeed, int& damage, float& angle, bool& flag, int& kind, float& speed,
                 float& second) const;
};

// The side paw ("BF_am_monsterxpaw"): fades in over 30 frames, charges at 12 px a frame (6 on
// difficulty 0) the way it faces until the wall on that side stops it, fades out over 30 frames.
// Never moves vertically. SetAction(state, facing) also picks its facing's animation.
class BF_AmMonsterXPaw : public MonsterXPawBody {
 public:
  explicit BF_AmMonsterXPaw(std::shared_ptr<Entity> ownerEntity = nullptr);
  static std::shared_ptr<Entity> Create();

  void Update() override;
  void SetAction(int action, int direction) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;  // knock-back 4
};

// The dropped paw ("BF_am_monsterxpaw_d"): the paw falling straight down onto the floor (never
// moving horizontally); knock-back 4 (2 on difficulty 0). "angry_attack" makes it fall at once
// (12 px, 6 on difficulty 0), shortens both fades to 10 frames and makes its landing shake the
// screen for 20 frames with "BF_026_quake" and two smog puffs toward 135 and 45 degrees.
class BF_AmMonsterXPawD : public MonsterXPawBody {
 public:
  explicit BF_AmMonsterXPawD(std::shared_ptr<Entity> ownerEntity = nullptr);
  static std::shared_ptr<Entity> Create();

  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "angry_attack" only
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  bool angry = false;
};

// The neko punch ("BF_am_nekopunch"): flashes 60 frames harmless, then hurts (5, knock-back 4
// thrown its way) in 5 frames with a 5-frame shake and "BF_026_quake", fades over 30 frames and
// is removed 90 frames after it was made. Never moves; refuses hits. SetAction(_, facing).
class BF_AmNekoPunch : public ActionEntity {
 public:
  explicit BF_AmNekoPunch(std::shared_ptr<Entity> ownerEntity = nullptr);
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int direction) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int windup = 60;
  int activeFrames = 0;
};

// The sound-wave emitter ("BF_am_soundwavebase"): still, never attacking (group 0), releases a
// wave fighting for its own owner every 10 frames and removes itself after 300 frames (150 on
// difficulty 0).
class BF_AmSoundWaveBase : public ActionEntity {
 public:
  explicit BF_AmSoundWaveBase(std::shared_ptr<Entity> ownerEntity = nullptr);
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;

  int lifeTimer = 300;
  bool easy = false;
};

// A sound wave ("BF_am_soundwave"): a jagged white line 192 px wide with a 192 x 16 box, sinking
// 4 px a frame (2 on difficulty 0); hurts (5, knock-back 4) for 120 frames, then fades for 100
// frames harmless and removes itself.
class BF_AmSoundWave : public ActionEntity {
 public:
  explicit BF_AmSoundWave(std::shared_ptr<Entity> ownerEntity = nullptr);
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void BuildWaveLine(ShapePoint start, ShapePoint end, int n);

  int lifeTimer = 120;
  float halfWidth = 96.0f;
  std::vector<ShapePoint> ringPoints;
  bool fading = false;
  uint8_t fadeAlpha = 255;
  bool easy = false;
};
