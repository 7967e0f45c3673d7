// BF_Boss_Arowana ("BF_boss_arowana"): a fish boss of 100 life fought in a room with water. It
// charges along the room toward the wall it faces at up to 4.5 px per frame (state 0), crashes
// into it (quake, falling rocks from the room's "BF_fallrock_locator" markers) and is thrown back
// (1); landing with its whole swimming box in water cells it swims on what it landed on (a pool's
// floor: level with a player standing there), through water only, to a column below a player
// that a straight vertical leap reaches and that it reaches in the water around it (2), rises to
// the player's height (3) and charges again; landing out of the water it flops on, turning at
// walls and fences, until it drops back in. Any hurting hit throws it back too. Rock stops it
// while it charges and is thrown, and no box it takes reaches into rock.
//
// Hits of kind 0 below 5 are taken without effect; at 20 life or less its touch hurts only in
// water. Attacks that strike every side do not hurt it (the rocks of its crashes pass it by);
// its own touch strikes every side, but on the player side no playable character. A catcher may
// hold it while it swims to its column (TryCatch / OnReleased); after a release it blinks for 180
// frames and cannot be caught. Commands: "lside" / "rside" (column, -1 none) fence it in, "hide",
// "set_player_type". At life 0 it sinks, dizzy, and stays until a script removes it; the game
// raises its "tDeath" event once.
//
// Without the global-entity map it picks no column (swims left) and without a nearest player it
// does not leap: it waits in the water where it is. Swimming and leaping, when rock does not stop
// it, it takes no move that would put its box into rock; a leap that meets an overhang becomes a
// charge from there; a missing service is skipped (the editor's canvas fills few). Thread: game
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/common_states.h"
#include "entity/bosses/boss_kit.h"
#include "entity/framework/entity.h"

class BF_Boss_Arowana : public BeatenRule<Entity> {
 public:
  static constexpr int kLife = 100;
  static constexpr int kCatchCooldown = 180;
  static constexpr int kLayerCount = 10;
  // States.
  static constexpr int kCharge = 0;
  static constexpr int kThrownBack = 1;
  static constexpr int kSwimToColumn = 2;
  static constexpr int kLeap = 3;

  BF_Boss_Arowana();
  ~BF_Boss_Arowana() override;
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;  // difficulty; attaches the states
  void Update() override;
  void Remove() override;  // with its dizzy effect
  // Thrown, it is drawn lying while its box stands upright: at rest on rock out of the water the
  // lying picture is drawn on what the box rests on, not about the box's centre.
  void Interpolate(float t) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  // Itself while it swims to its column in water, not held and not blinking; else empty.
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;
  void OnReleased(std::weak_ptr<Entity> catcher) override;

  int state = kCharge;
  EntityStateGravity gravity;
  EntityStateResist resist;
  std::weak_ptr<Entity> dizzy;
  bool defeated = false;
  bool caught = false;
  int catchCooldown = 0;
  int layerMode = 0;  // 0 swimming, 1 caught, 2 defeated, 3 charging
  int targetColumn = -1;
  int leftLimit = -1, rightLimit = -1;  // fence columns; -1 none
  std::vector<int> candidateColumns;
  bool trailArmed = true;
  bool easy = false;
  float hookWeight = 0.8f;  // what a fishing line feels

 protected:
  void FightCommand(const std::wstring& name, int value) override;
  // The action is ignored: faces `direction`, shows the charge layers.
  void FightAction(int action, int direction) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;
  // Its commands (hiding, its side and its limits) act beaten too.
  bool BeatenPoseCommand(const std::wstring& name) const override;

 private:
  void Charge();
  void ThrownBack();
  void SwimToColumn();
  void LeapStep();
  void CrashIntoWall();
  void ChooseTargetColumn();
  void StartChargeTrail();
  void RefreshLayers();
  void StepStates();
  void SwimAnimation();
  // Centred at height `atY` its swimming box covers only water cells in map column `column`;
  // and everywhere when centred at (`atX`, `atY`).
  bool WaterColumn(int column, float atY);
  bool SwimsInWater(float atX, float atY);
  // A box of half sizes `side` and `vertical` centred at (`atX`, `atY`) reaches into rock.
  bool BoxInRock(float atX, float atY, float side, float vertical);
  // Takes the box of those half sizes; when it would reach into rock where it is, the fish moves
  // by no more than the box grew so that it does not (nowhere near clear: it keeps its box).
  void SetBoxClearOfRock(float side, float vertical);
  // The move of the next step while rock does not stop it (it swims and leaps through its water):
  // an axis whose move would take its box into rock is not taken; a leap stopped so charges.
  void KeepBoxOutOfRock();
  // Holds x at a script's fence, short of rock on the way there.
  void HoldAtFence(float fenceX);
};
