// The control-core fight: an invisible core of 400 life and its two parts, the demon flower
// (bursts of seeds) and the honeycomb (waves of bees), which take hits only while open and pass
// them to the core.
//
// BF_Boss_ControlCore ("BF_boss_controlcore"): group object, no sheet, not catchable, an empty hit
// box (hurt only through its open parts). On its
// first update it binds the parts of its own layer's enemy list ("BF_boss_honeycomb",
// "BF_boss_demonflower"); "boot" (only once both are bound and alive) starts the fight with the
// honeycomb open. The parts swap every 600 frames, sooner by 10 frames per point of damage the
// core takes. At half life both close; 500 frames later both reopen for good with the harder
// second-phase tuning. At life 0 both parts get "defeated" and the core stops for good (a part
// once defeated, like the beaten core, ignores every later command, action and hit:
// BeatenRule); the game raises the core's "tDeath" event once. The partner AIs read `honeycomb`,
// `demonFlower`, `honeycombOpen` and `flowerOpen`.
//
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/entity.h"

class BF_Boss_ControlCore : public BeatenRule<Entity> {
 public:
  static constexpr int kLife = 400;
  static constexpr int kSwitchPeriod = 600;
  static constexpr int kSecondPhaseDelay = 500;

  BF_Boss_ControlCore();
  static std::shared_ptr<Entity> Create();

  void Update() override;

  std::weak_ptr<Entity> honeycomb;    // the "BF_boss_honeycomb" of its layer
  std::weak_ptr<Entity> demonFlower;  // the "BF_boss_demonflower" of its layer
  bool honeycombOpen = false;         // set when it sends the honeycomb "open", cleared on "close"
  bool flowerOpen = false;            // the same for the demon flower
  bool firstFrame = true;
  bool fightActive = false;
  int switchCountdown = kSwitchPeriod;
  int switchPeriod = kSwitchPeriod;
  bool secondPhase = false;
  int secondPhaseDelay = 0;

 protected:
  void FightCommand(const std::wstring& name, int value) override;  // "boot"
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;

 private:
  void BindParts();
  bool PartsAlive() const;
  void Swap();
};

// What the two parts share: "open" / "close" (sound, pose, 8 puffs over the hit box),
// "defeated" (100 frames of puffs and hurt sounds, then the destroyed pose; harmless and
// immune), "secondState"; hits only while open, passed on to the core (closed: taken with 0
// dealt; destroyed or defeated: refused). A part placed facing right is destroyed from the start.
class BF_Boss_CorePart : public BeatenRule<Entity> {
 public:
  static constexpr int kDeathFrames = 100;
  static constexpr int kHurtShowFrames = 10;

  void OnAdded(std::weak_ptr<Entity> self) override;  // difficulty
  void Update() override;

  int openState = 0;
  std::weak_ptr<Entity> core;
  int deathCountdown = 0;
  int hurtShowTimer = 0;
  bool easy = false;

 protected:
  // `poses`: the prefix of its four animations ("<poses>_close", "_open", "_hurt", "_destroy").
  BF_Boss_CorePart(const wchar_t* key, const wchar_t* poses, float numberDx, float numberDy);
  virtual void OnOpened() = 0;      // refills its attack timers
  virtual void OnSecondState() = 0;
  virtual void AttackStep() = 0;    // seeds or bees, while open and alive
  void Pose(const wchar_t* pose);
  void FightCommand(const std::wstring& name, int value) override;
  void FightAction(int action, int direction) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;

 private:
  void Puffs();
  std::wstring poses_;
  float numberDx_, numberDy_;
};
