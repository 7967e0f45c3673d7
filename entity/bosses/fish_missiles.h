// The fish-missile family: a launcher fixed in place ("bf_am_fishmissilebase") that fires a small
// homing missile after every 120 frames, the small missile ("BF_am_fishmissile") and the big one
// ("BF_am_fishmissile_big") that turn toward the nearest player by 1.40625 degrees a frame, and
// the paw core ("bf_am_pawcore"), a turret that fires a gaudi shot at the nearest player every 40
// frames (waited) and blinks before each shot. All are group 2 and never collide with the map.
//
// Missile direction codes, written into `direction` before the first update, give the start
// heading: 0 -> 225 (up-left), 1 -> 315 (up-right), 2 -> 45 (down-right), 3 -> 135 (down-left),
// any other -> 0. Headings are degrees, 0 right and 90 down.
//
// "set_smog" (launcher, paw core, big missile) sends one smog puff at a base angle of 90 degrees;
// other commands are ignored. Without a nearest-entity service or a player the missiles keep
// their heading and the paw core waits its 40 frames without firing. Timers wait their count of
// frames and fire on the frame after: the launcher on frames 0, 121, 242, ..., the paw core on
// 0, 41, 82, ... of its life. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

// The launcher: life 32, experience 9, hit box top 8 and bottom 24, left and right 24 / 8 by its
// facing (SetAction). The `action` counter is its launch timer: the first missile leaves on the
// first update (code 3 facing left, 2 facing right), then one every 120 frames.
class BF_AmFishMissileBase : public ActionEntity {
 public:
  static constexpr int kLaunchPeriod = 120;

  BF_AmFishMissileBase();
  static std::shared_ptr<Entity> Create();

  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "set_smog" only
  void SetAction(int action, int direction) override;          // facing, box and animation
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
};

// The paw core: life 32, experience 9, default box. Each one made takes frame
// instanceCounter % 4 of "am_pawcore" and raises the counter (never reset). The `action` counter
// is its launch timer (40 frames); layer 1 shows instead of layer 0 while the timer is below 16
// and its half is odd.
class BF_AmPawcore : public ActionEntity {
 public:
  static constexpr int kLaunchPeriod = 40;
  static inline int instanceCounter = 0;

  BF_AmPawcore();
  static std::shared_ptr<Entity> Create();

  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "set_smog" only
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
};

// The small missile: life 1, box 4, speed 2, contact damage 5. It ends only when shot down (or
// removed); it flies through walls and hits each victim once. A booster puff every third frame;
// its frame is the heading's eighth (frame k centred on k * 45 degrees).
class BF_AmFishMissile : public Entity {
 public:
  static constexpr float kTurnStep = 1.40625f;  // degrees per frame

  // `owner` may be empty (a missile placed from the map).
  explicit BF_AmFishMissile(std::shared_ptr<Entity> owner = nullptr);
  static std::shared_ptr<Entity> Create();
  // A missile of `owner` at (x, y) with direction code `code`, added as the owner's child.
  static void Launch(const std::shared_ptr<Entity>& owner, float x, float y, int code);

  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int state = 0;  // 0 before the first update, then 1
  int boosterTick = 0;
  float heading = 0.0f;
};

// The big missile: life 32, box 16, speed 4 (2 on difficulty 0), contact damage 10. Within
// 16 px of the player it homes on (squared distance below 256), or when its life runs out, it
// explodes, once: a 64 x 50 blast box, "BF_071_little_crash", 100 smoke puffs, no longer drawn;
// it is removed at the end of the update that finds it exploded, and further killing hits or a
// player still within reach until then do not explode it again.
class BF_AmFishMissileBig : public Entity {
 public:
  explicit BF_AmFishMissileBig(std::shared_ptr<Entity> owner = nullptr);
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;  // reads the difficulty once
  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "set_smog" only
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void Explode();

  int state = 0;
  int boosterTick = 0;
  float heading = 0.0f;
  bool exploded = false;
  bool easy = false;
};
