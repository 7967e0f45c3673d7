// The swimming fish. `BF_Fish` owns the frame step all four share: in water the fish swims (its
// own `Swim`) or, for 180 frames after a release or after falling back into water, flees at 2 px
// per frame on both axes, turning at walls and at random; out of water it falls, lies on the
// ground and is drawn behind the other entities. A catcher hooks it through TryCatch and lets go
// through OnReleased, moving it itself meanwhile. A fish can be hurt, and hurts, only in water.
//
//   bluefish  random impulses every 10 to 120 frames, slowed by a drag of 1/1.05 per frame
//   chinfish  bobs without damping about an anchor height taken when it starts swimming
//   redfish   darts away from fishing hooks and players within 8 cells of path distance (4 on
//             the easiest difficulty), else swims like the bluefish
//   arowana   a large bluefish whose dizzy effect shows once it has lain exhausted on dry ground
//             with less than 20 life
//
// Units: map pixels, pixels per frame; path distances in 16-px cells. Thread: game thread only.
#pragma once

#include <map>
#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_Fish : public Entity {
 public:
  static constexpr int kFleeFrames = 180;
  static constexpr int kDiveFrames = 120;
  static constexpr float kFleeSpeed = 2.0f;

  ~BF_Fish() override;
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravity, then resist attached
  void Update() override;
  // Refused (false) for a damage of 0 or while out of water.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // Damage 1 while in water; nothing is written out of water.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // Empty while hooked or fleeing; otherwise the fish itself, now hooked.
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;
  // Unhooks; a living fish flees for 180 frames.
  void OnReleased(std::weak_ptr<Entity> catcher) override;

  // One frame of flee swimming.
  virtual void FleeSwim();
  // Called in the frame the flee time runs out.
  virtual void OnFleeEnd();
  // The animation while hooked, fleeing or out of water.
  virtual void SetSwimSprite() = 0;
  // Sets animationSpeed, every frame.
  virtual void UpdateAnimSpeed() = 0;
  // One frame of ordinary swimming in water.
  virtual void Swim() = 0;

  bool hooked = false;
  int fleeTimer = 0;
  int turnTimer = 0;
  bool leftWater = false;  // set in every frame spent out of water
  int diveTimer = 0;       // frames in which fleeing is forced downward
  EntityStateGravity gravityState;
  EntityStateResist resistState;  // stepped only while blockedBottom is set

 protected:
  // The hit box is `halfWidth` to either side and `halfHeight` above and below.
  BF_Fish(int life, int exp, float halfWidth, float halfHeight, float difficultyToCatch);

  // The random-impulse swim of the bluefish, the arowana and the calm redfish; `swimTimer`
  // counts down to the next impulse. Ends with the swim animation by direction.
  void ImpulseSwim(int& swimTimer, const wchar_t* left, const wchar_t* right);
  // animationSpeed := 2 x the larger speed component; frame 0 when that is below 0.1.
  void AnimSpeedFromVelocity();
};

class BF_Enemy_Bluefish : public BF_Fish {
 public:
  BF_Enemy_Bluefish();
  void SetAction(int action, int newDirection) override;
  void SetSwimSprite() override;
  void UpdateAnimSpeed() override;
  void Swim() override;

  int swimTimer = 1;  // the first impulse comes in the first swimming frame
};

class BF_Enemy_Chinfish : public BF_Fish {
 public:
  static constexpr float kBobAcceleration = 0.015625f;

  BF_Enemy_Chinfish();
  void SetAction(int action, int newDirection) override;
  void SetSwimSprite() override;
  void UpdateAnimSpeed() override;
  void Swim() override;
  void OnFleeEnd() override;  // bobs about the height where the flight ended

  bool anchorPending = true;
  float anchorY = 0.0f;
};

class BF_Enemy_Redfish : public BF_Fish {
 public:
  static constexpr float kRange = 8.0f;      // cells of path distance
  static constexpr float kEasyRange = 4.0f;  // on difficulty 0

  BF_Enemy_Redfish();
  void OnAdded(std::weak_ptr<Entity> self) override;  // reads the difficulty
  void SetAction(int action, int newDirection) override;
  void SetSwimSprite() override;
  void UpdateAnimSpeed() override;
  void Swim() override;

  // The unit vector toward the last of the 25 cells within two cells of the fish (rows top to
  // bottom, columns left to right) that is water and farther by path from the threat's cell
  // than the fish's own; dx and dy keep their values when none is.
  void FleeDirection(float threatX, float threatY, float& dx, float& dy);

  int swimTimer = 1;
  int fleeDelay = 0;  // frames of drifting after a dart
  bool easyMode = false;
  std::map<float, std::weak_ptr<Entity>> threats;  // by path distance; the first found keeps it

 private:
  // Inserts `threat` when it is within the range by path (and reachable).
  void ConsiderThreat(const std::shared_ptr<Entity>& threat, float range);
};

class BF_Enemy_Arowana : public BF_Fish {
 public:
  static constexpr int kExhaustedBelowLife = 20;
  static constexpr int kLayerCount = 10;

  BF_Enemy_Arowana();
  ~BF_Enemy_Arowana() override;
  void OnAdded(std::weak_ptr<Entity> self) override;  // makes and adds the dizzy effect
  void Update() override;
  void Remove() override;  // the dizzy effect goes too
  void OnReleased(std::weak_ptr<Entity> catcher) override;
  void SetAction(int action, int newDirection) override;
  void SetSwimSprite() override;
  void UpdateAnimSpeed() override;
  void Swim() override;

  // Shows the dizzy effect only while exhausted, and the two layers of the pose (0 swimming:
  // 4 and 8; 1 hooked or stranded: 3 and 9; 2 exhausted: 2 and 9).
  void RefreshLayers();

  int swimTimer = 1;
  std::weak_ptr<Entity> dizzy;
  bool exhausted = false;  // never cleared once set
  int pose = 0;
};
