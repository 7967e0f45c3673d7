// The fighting partner AIs: BF_JackAi ("BF_jack_ai"), BF_PuppyAi ("BF_puppy_ai") and BF_SantaAi
// ("BF_santa_ai"). Each is the base partner AI with an attack zone (BF_Ai_AtkZone, a child of the
// AI) that senses the entities around the character; its FightStep picks the enemies worth
// attacking and presses the character's attack and skill keys. Jack's and Santa's AIs also know
// two boss fights, each a mode that replaces the base step while it lasts: mode 1 against the
// control core (Jack works on its honeycomb, Santa on its demon flower) and mode 2, in which the
// character repeats its leader's keys 19 frames late.
//
// Mode changes: a fight starts while the boss life bar is active or the flag "AIBossFight" is set
// (mode 1 when the character's layer holds a "BF_boss_controlcore", else mode 2); it ends only
// when neither holds, or, in mode 1, when its control core is gone. Scripts may set any mode
// through the commands "normal", "fightboss_controlcore" and "fightboss_puu&tala".
//
// Keys: up 0x1, down 0x2, left 0x4, right 0x8, jump 0x40, attack 0x80; a skill's key bit (the
// Catcher's, the ghost fire's) is 0 until the skill has a key, so pressing it presses nothing.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/characters/ai/bf_mychar_ai.h"

class BF_Ai_AtkZone;
class BF_Boss_ControlCore;
class LandJump;

// What the fighting AIs share: the zone, the target choice and the timed attack key.
class BF_FightAi : public BF_MyCharAi {
 public:
  ~BF_FightAi() override;

  void OnAdded(std::weak_ptr<Entity> self) override;  // creates the zone, then binds
  void Remove() override;                              // removes the zone too

  // Fills `targets` from the zone's touching list, in its order: live enemies (group 2) without
  // the hazard-attack flag, with life, not owned by a player's entity, at most 10 path cells away
  // (an unreachable cell passes) and in sight of the character. Whether any was chosen; without
  // zone or character `targets` is left empty.
  bool SelectTargets();
  // Player 1's character when it lives and is not this AI's, else player 2's under the same
  // terms, else empty.
  std::weak_ptr<Entity> FindOtherPlayer();

  std::weak_ptr<Entity> zone;
  std::vector<std::weak_ptr<Entity>> targets;  // enemies chosen this frame, in touching order
  int fireTimer = 0;                           // frames until attack may be pressed again
  int firePeriod = 0;                          // fireTimer's value after a press

 protected:
  struct ZoneBox {
    float left, top, right, bottom;
  };
  BF_FightAi(const wchar_t* typeName, int period, ZoneBox box);

  // The zone and the AI follow the character: the zone on it, the AI 16 pixels above.
  void PlaceZoneAndAi(const MyCharEntity& c);
  // Presses right when `t` is right of a character facing left, left when it is left of a
  // character facing right.
  static void Face(MyCharEntity& c, const Entity& t);
  // Left when the character is more than `margin` right of x, right when more than `margin` left.
  static void MoveToward(MyCharEntity& c, float x, float margin = 16.0f);
  // When fireTimer is 0: sets it to firePeriod and presses attack.
  void TimedAttack(MyCharEntity& c);
  bool SightBlocked(const std::shared_ptr<MyCharEntity>& c, const Entity& e) const;
  BF_Ai_AtkZone* Zone() const;

  ZoneBox zoneBox_;
};

// Jack's and Santa's AIs: the boss modes, the delayed copy of the leader and the threats.
class BF_BossFightAi : public BF_FightAi {
 public:
  ~BF_BossFightAi() override;

  void Update() override;
  // "normal" 0, "fightboss_controlcore" 1, "fightboss_puu&tala" 2; others ignored.
  void Command(const std::wstring& name, int value) override;

  // Mode 1: the work on the control core's part, then the answer to the worst threat.
  void FightControlCore();
  // Mode 2: the leader's keys 19 frames late while within 96 pixels; the base step farther out.
  void FollowLeaderDelayed();
  // The target that threatens the character most: one within 8 pixels at once, else the moving
  // one with the smallest measure (ThreatMeasure).
  std::weak_ptr<Entity> PickThreat();
  virtual void RespondToThreat(const std::weak_ptr<Entity>& threat) = 0;

  // How close a moving entity `t` comes to the point (cx, cy): nothing when it stands still or its
  // flight line passes 32 pixels or more away; the distance from the line when it passes within
  // 30 frames, else the distance from its position 30 frames ahead.
  static std::optional<float> ThreatMeasure(float cx, float cy, const Entity& t);

  int fightMode = 0;                // 0 normal, 1 control core, 2 Puu and Tala
  std::weak_ptr<Entity> boss;       // the control core of mode 1
  std::deque<uint32_t> copyQueue;   // the leader's words of mode 2, oldest first

 protected:
  using BF_FightAi::BF_FightAi;
  // The control core's part this AI works on, and whether the core opened it.
  virtual std::shared_ptr<Entity> CorePart(const BF_Boss_ControlCore& core) const = 0;
  virtual bool CorePartOpen(const BF_Boss_ControlCore& core) const = 0;
  // Steps 5 and 6 of the core fight: the open part is attacked.
  virtual void AttackOpenPart(MyCharEntity& c, const Entity& part, bool hasTargets) = 0;
  // Clears the jump state's airborne flag and key latch (the core fight of Jack).
  virtual void ResetJumpAtCoreFight(MyCharEntity& c) { (void)c; }
  // A target PickThreat passes over.
  virtual bool IgnoredAsThreat(const Entity& t) const { (void)t; return false; }
  // Zone extent adjustments of the frame (Santa's top).
  virtual void AdjustZone() {}
  // Jump state and air of the driven character; null / 100 when it has none.
  static LandJump* JumpOf(MyCharEntity& c);
  static int AirOf(MyCharEntity& c);
  std::shared_ptr<BF_Boss_ControlCore> Core() const;
};

class BF_JackAi : public BF_BossFightAi {
 public:
  BF_JackAi();
  ~BF_JackAi() override;

  // No targets: CatchHazards, false; else AttackTarget(first target).
  bool FightStep() override;
  // Aims at `t` and fires; false when `t` is gone, or is above and off the aiming column, so that
  // Think still moves the character.
  bool AttackTarget(const std::weak_ptr<Entity>& t);
  // The Catcher's key, and the Bubbler's attack: one press in 60 frames at strength 0, the key
  // held except for one frame in 60 at strength 1 or 2. Stops when the ammunition runs out and
  // starts again at 20. Returns mayFire.
  bool Fire();
  // Catches fireflies and falling spikes above the character (and fireflies ahead of it).
  void CatchHazards();
  void RespondToThreat(const std::weak_ptr<Entity>& threat) override;

  bool mayFire = true;

 protected:
  std::shared_ptr<Entity> CorePart(const BF_Boss_ControlCore& core) const override;
  bool CorePartOpen(const BF_Boss_ControlCore& core) const override;
  void AttackOpenPart(MyCharEntity& c, const Entity& part, bool hasTargets) override;
  void ResetJumpAtCoreFight(MyCharEntity& c) override;
  bool IgnoredAsThreat(const Entity& t) const override;
};

class BF_SantaAi : public BF_BossFightAi {
 public:
  BF_SantaAi();
  ~BF_SantaAi() override;

  bool FightStep() override;
  bool AttackTarget(const std::weak_ptr<Entity>& t);
  void RespondToThreat(const std::weak_ptr<Entity>& threat) override;

 protected:
  std::shared_ptr<Entity> CorePart(const BF_Boss_ControlCore& core) const override;
  bool CorePartOpen(const BF_Boss_ControlCore& core) const override;
  void AttackOpenPart(MyCharEntity& c, const Entity& part, bool hasTargets) override;
  void AdjustZone() override;

 private:
  uint32_t GhostFireKey() const;
};

class BF_PuppyAi : public BF_FightAi {
 public:
  BF_PuppyAi();
  ~BF_PuppyAi() override;

  void Update() override;  // the base step; the icon stays empty
  bool FightStep() override;
  // Bites `t` every 8 frames; true (Think rests) unless `t` is above the character.
  bool Bite(const std::weak_ptr<Entity>& t);
};
