// Kanpa's fishing rod: the skill BF_KanpaFishing (skill key 1), its hook BF_KanpaFishingBlade and
// the hook's bite bar BF_KanpaFishingBladeHitbox.
//
// Seated on dry ground Kanpa casts the hook 16 px ahead; it falls, is steered in water with the
// direction keys and tries to catch what it touches. A catch shows the bite bar: a cursor sweeps
// across it (0.02 of the bar per update, from -1.0) and a jump or attack press while it is inside
// the window lands the catch (damage 20 to a strong catch, reeling in a weak one); a miss or no
// press lets it go. While something is on the hook Kanpa takes no damage. The skill holds the
// hook, the hook holds its bar, all by weak reference; each finds Kanpa through its owner and
// does nothing while Kanpa is gone. Positions are map pixels, speeds pixels per update.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/color_vertex.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_state.h"

class BF_KanpaFishing : public EntitySkillState {
 public:
  BF_KanpaFishing();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  // Casts on a press while free (on ground, out of water, not busy, usable) and ready; a free
  // press during the cool-down shakes Kanpa and latches the key.
  void PostStep() override;
  // Ends on a press while nothing bites, or when the hook is gone.
  void Step() override;
  bool OnStateSwitched(int switchedKind) override;
  // While the hook is bitten every hit is absorbed (not taken).
  bool FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle, bool& flag, int& a,
                    float& b, float& c, int& dealt, bool& taken) override;

  std::weak_ptr<Entity> hook;

 private:
  void End();
};

class BF_KanpaFishingBlade : public Entity {
 public:
  explicit BF_KanpaFishingBlade(const std::shared_ptr<Entity>& kanpa);
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // The catch attempt: writes no attack values, so the hook never deals damage.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // Unlinks itself from Kanpa's rod and relaxes his face; always ends the hook.
  void Remove() override;

  float swimSpeed = 1.498046875f;
  float swimAcceleration = 0.375f;
  uint8_t leftWater = 0;
  EntityStateGravity gravity;
  std::weak_ptr<Entity> caught;
  std::weak_ptr<Entity> biteBar;
  uint8_t bitten = 0;
  uint8_t decided = 0;
  uint8_t success = 0;
  uint8_t reeling = 0;

 private:
  void Reel();
  void Decide();
  void Steer();
  void Vanish();
  void Hurt(const std::shared_ptr<Entity>& target);
};

class BF_KanpaFishingBladeHitbox : public Entity {
 public:
  // Draws the window's centre, then its half width: two rand() values in this order. `resistance`
  // 0 gives a window about 0.5 wide, 0.5 about 0.25, 0.8 about 0.1.
  BF_KanpaFishingBladeHitbox(const std::shared_ptr<Entity>& hook, float resistance);
  void Update() override;
  // Line and triangle vertices between the previous and the current geometry by t.
  void Interpolate(float t) override;

  float alpha = 1.0f;
  uint8_t stopped = 0;
  uint8_t result = 0;
  uint8_t done = 0;
  float windowStart = 0.0f;
  float windowEnd = 0.0f;
  float cursor = -1.0f;
  float cursorSpeed = 0.02f;
  float visibility = 0.0f;
  float ring = 0.0f;
  float ringTarget = 16.0f;
  std::vector<ColorVertex> outline;
  std::vector<ColorVertex> previousOutline;
  std::vector<ColorVertex> filled;
  std::vector<ColorVertex> previousFilled;

 private:
  void BuildGeometry();
};
