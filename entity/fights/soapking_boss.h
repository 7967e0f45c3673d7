// BF_Boss_SoapKing ("BF_boss_soapking"): a walking boss of 500 life. Scripts first move him as an
// actor ("normal", "walk" at 1 px per frame toward the value's side, one frame late;
// "magicbubble_player1" and "lightningstrike_player1", single spells on player 1; "defeated",
// the cut-scene pose) and then start "fight": a magic floor wall that hunts the players, a jump
// onto a floating floor of four pieces that carries him, then an endless cycle of rows of pieces
// pressed down from above, columns pushed sideways, magic bubbles at both players and ten
// volleys of lightning (five, 60 frames apart, on difficulty 0), while the floor shuttles him
// 555 px left and back. SetAction(action, direction) sets the state directly.
// His life reaching 0 (hits at 0 are refused) takes the floating floor and its pieces away and
// lets him fall with a puff every 10 frames; the game raises the placement's "tDeath" once.
// "defeated" stops him and lets him fall too, beaten or not, so that he lies on the floor (on his
// floating floor he rides on). Every action a script gives him but "walk" stops his walk, and
// every one stops the floating floor until a step of the cycle moves it again; the floor never
// leaves its run (from where it was made to 555 px left of it), whatever order the steps come in. An action given in his jump (but the
// jump's own step) switches his tile collision on again and he falls until he stands. A step of
// the fight given before "fight" begins the fight at his height ("fight" again keeps that
// height). His touch deals 10 while he has life. His defeat also ends the floor builders he
// summoned and their pieces. A floor piece laid or carried into rock or off the map breaks; one
// moving into him pushes him along, never into rock.
// Without player 2 the steps for player 2 are skipped. Thread: game thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

class BF_Boss_SoapKingMagicFloor_FloatFloor;

class BF_Boss_SoapKing : public BeatenRule<ActionEntity> {
 public:
  static constexpr int kLife = 500;
  static constexpr int kFight = 20;
  static constexpr int kCycle = 29;
  static constexpr int kJumpRise = 26;
  static constexpr int kFallen = 100;
  static constexpr int kDefeatedPose = 101;

  struct WallOrder {
    float x, y, buildAngle;
    int pieces;
    float launchAngle;
  };

  BF_Boss_SoapKing();
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int state = 0;
  float walkSpeed = 1.0f;
  bool skipStep = false;
  std::weak_ptr<Entity> target;
  std::weak_ptr<BF_Boss_SoapKingMagicFloor_FloatFloor> floatFloor;
  bool ridingFloor = false;
  float homeY = 0.0f;
  bool fightBegun = false;  // homeY is set
  bool fallingFromJump = false;  // an action cut his jump: he falls until he stands
  // The floating floor's run, in map x: set when the floor is made (empty until then).
  float rideLeft = 0.0f, rideRight = -1.0f;
  // Where his box last stood clear of rock at the end of an update (none before the first).
  float clearX = 0.0f, clearY = 0.0f;
  bool clearKnown = false;
  std::deque<WallOrder> wallQueue;
  int strikesLeft = 0;
  int flashCounter = 0;
  bool flashing = false;
  bool easy = false;

 protected:
  void FightCommand(const std::wstring& name, int value) override;
  void FightAction(int newAction, int newDirection) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;
  // "defeated" (action 101), the cut-scene pose, acts beaten too.
  bool BeatenPoseCommand(const std::wstring& name) const override;
  bool BeatenPoseAction(int action) const override;

 private:
  void Step();
  // The fall of his beaten and defeated poses: the state-100 gravity, with the tile switches on,
  // so that he comes down onto the floor wherever he took the pose.
  void FallToTheFloor();
  // Holds the floating floor within [rideLeft, rideRight], stopping it at either end.
  void KeepFloorOnItsRun();
  bool BoxInRock(float atX, float atY);
  bool CountDown();
  void Pose(const wchar_t* name);  // "stand" and the like, by the direction
  void BubbleAt(const std::shared_ptr<Entity>& player);
  void SummonFrontWall();
  std::shared_ptr<BF_Boss_SoapKingMagicFloor_FloatFloor> Floor() const;
};
