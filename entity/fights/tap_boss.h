// BF_Boss_Tap ("BF_boss_tap"): a boss of 400 life fought in a closed arena, playing rock, paper
// and scissors. Its body is never hurt and hurts nobody; its damage rectangle
// (BF_Boss_TapDmgRect, a child following it) changes its box with every pose, deals the contact
// damage (5) and hands the hits it takes to the boss. The attacks come from a deck: paper,
// scissors, rock, then pairs drawn with rand() % 3.
//  - Paper: four slaps sending giant wind shields, a dash to the wall, a turn and a tornado.
//  - Scissors: a rise off the map, a rain of scissors from the placed rain markers, a drop onto
//    one of them and three slashes across the arena.
//  - Rock: three slams, each after a chase above the nearest player (its box held within the
//    arena's columns, a player in a corner beside the wall too) and each sending two wind shields,
//    a rise (sending the chain bat when it is still low enough after 60 frames), a rain of rocks,
//    and a ride down on the giant press.
// Placement: arg "LEFT RIGHT", the arena's columns (16 px); anything but two numbers leaves both
// bounds at 0. SetAction(1000 + n) drops it in, passing through the map for n frames; other
// actions set the state (2 starts the fight); "fight" is SetAction(2, value); "normal_look",
// "left_look", "right_look", "down_look" and "dead_fish_eyes" show its eyes (layers 0..3 over the
// body's layer 4; placed, it looks as after "normal_look", all four hidden).
// An action given while it passes through the map or waits above it, to a step that would leave
// it there, is taken once it has fallen back onto the map (through the ceiling while its box is
// in rock), as after the drop that brings it in; so is a drop-in given then. A step a script gives
// starts with no count left from the step it cuts. Each step sets the speed it moves at and
// stands where it sets none: a knock-back or a speed left from another step carries it on only
// in the entry fall, the rise it goes on with above the map before the press and the beaten
// fall.
// Its life reaching 0 ends the fight for good (state 100): the rectangle goes, the game raises
// the placement's "tDeath" once. On difficulty 0 every hit counts and its moves are slower;
// otherwise a weak hit (attack kind 0, damage below 5) is taken with nothing dealt.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_Boss_Tap : public BeatenRule<ActionEntity> {
 public:
  static constexpr int kLife = 400;
  // States.
  static constexpr int kEntryFall = 1;
  static constexpr int kChoose = 2;
  static constexpr int kDefeated = 100;

  BF_Boss_Tap();
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;

  // The damage rectangle's extents; nothing once it is gone.
  void SetDamageRect(float left, float right, float top, float bottom);

  EntityStateGravity gravity;
  EntityStateSplash splash;
  int fightState = 0;
  uint8_t vulnerable = 0;
  float dashDistance = 0.0f;
  float savedVx = 0.0f;
  int entryDelay = 0;
  // The step a script gave while it passed through the map, taken once it has come down.
  int stateAfterEntry = 0;
  bool comingBack = false;  // falling back in from above the map: through rock until clear
  uint8_t directHitsBlocked = 1;
  std::weak_ptr<Entity> lightTail;
  std::weak_ptr<Entity> target;
  std::weak_ptr<Entity> damageRect;
  std::vector<int> attackDeck{0, 1, 2};
  std::vector<float> rainX;
  int slashesLeft = 0;
  uint8_t firstSlash = 0;
  int slapsLeft = 0;
  int slamsLeft = 0;
  std::weak_ptr<Entity> chainBat;
  std::weak_ptr<Entity> press;
  std::vector<int> arenaColumns;
  float arenaLeft = 0.0f, arenaRight = 0.0f;
  uint8_t readArena = 1;
  uint8_t easy = 0;

 protected:
  void FightCommand(const std::wstring& name, int value) override;
  void FightAction(int newAction, int newDirection) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;
  // The eye commands act beaten too.
  bool BeatenPoseCommand(const std::wstring& name) const override;

 private:
  void Step();
  bool CountDown();
  // Tells a live chain bat "release" and forgets it.
  void ReleaseChainBat();
  // Tile collision and solids back on (once): the beaten Tap falls onto the floor.
  void LandOnTheMap();
  // Its tile collision is off, it ignores solids, or its box lies above the map.
  bool PassingThroughTheMap() const;
  // The steps that bring it back onto the map by themselves (or switch its tile collision on).
  static bool ComesBackByItself(int state);
  // x held in [lo, hi], the upper bound tried first (crossed bounds never hang).
  static float Hold(float v, float lo, float hi);
  // The bounds of x in the rock chase and hover: its box within the arena's columns.
  float ArenaLow() const;
  float ArenaHigh() const;
  void Debris();
  void Quake();
  void TwoWindShields();
  bool WallAhead() const;
  const wchar_t* Sided(const wchar_t* right, const wchar_t* left) const;
  std::vector<std::shared_ptr<Entity>> RainLocaters() const;
  void RainOfScissors();
  void RainOfRocks();
  void NewLightTail(float width);
  void DropLightTail();
};

class BF_Boss_TapDmgRect : public Entity {
 public:
  static constexpr int kDamage = 5;
  explicit BF_Boss_TapDmgRect(const std::shared_ptr<BF_Boss_Tap>& boss);

  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;

  std::weak_ptr<BF_Boss_Tap> boss;
};
