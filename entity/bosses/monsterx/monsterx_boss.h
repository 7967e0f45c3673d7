// MonsterX's body ("BF_boss_monsterx"): the fight logic of a two-form boss that sits still in a
// rectangular arena (the placement's arg: left column, right column, top row, bottom row). It is
// not drawn and never moves; its two eyes (monsterx_eyes.h), spawned 2 columns left and right of
// the arena's centre, are what the player hits, and they pass every hit on to it.
//
// Life 1000. "fight" starts the first form: attacks 0, 1, 2 in order, then random ones of the
// three. The hit that brings life to 500 or below ends the first form at once (the eyes close,
// arg3 is queued with the trigger "tBoot"); later first-form hits are accepted and do nothing.
// While the first form is beaten and missile launchers or paw cores of attack 1 are out (at that
// hit, or launched later by an attack still queued), the body also queues arg3 followed by
// "Launchers" ("tBoot"; before arg3 at that hit, so that arg3 runs first), so the room can tell
// the player to shoot them: attack 1 ends only when they are all destroyed. It is queued only
// where the room's script defines it (QueueEvent's kBootIfDefined): a room may leave it out.
// When the running attack has ended the body queues arg2 ("tBoot") and idles until
// "second_form", which plays attacks 3 and 4, then random ones of those. The second form's
// finishing blow sets life to exactly 0 (the game raises the placement's "tDeath" event), idles
// the body, shows the eyes closed and removes the projectiles it lists. SetAction writes the
// step number directly; numbers without a step idle the body.
//
// An arena narrower than 8 columns or without height (also one that did not parse: 0, 0, 0, 0)
// is reported with one line on stderr and fought in anyway with shrunk counts, so that every
// attack ends: spreads draw at most as many columns as the range holds, the rain takes at least
// one column per volley, every redraw is bounded.
//
// Timers: the ActionEntity `action` counts down 1 a frame while above 0; a step waiting on it
// fires on the frame it then reads 0. Randomness: the plug-in's rand() (RandomInRange) and, for
// the circle rain's column bag, the library's shuffle engine. Thread: game thread only.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

class BF_Boss_MonsterX : public BeatenRule<ActionEntity> {
 public:
  static constexpr int kLife = 1000;
  static constexpr int kHalfLife = 500;
  static constexpr int kMinArenaWidth = 8;  // right - left
  // Appended to the half-life event's name: the event of the beaten first form's last launcher.
  static constexpr const wchar_t* kLaunchersSuffix = L"Launchers";

  BF_Boss_MonsterX();
  ~BF_Boss_MonsterX() override;
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;  // the eyes and the listed projectiles with it

  // N distinct columns of left..right, ascending. With `apart` no two are neighbours. At most as
  // many as the range can hold; the redraw is bounded.
  static std::vector<int> SpreadColumns(int left, int right, int n, bool apart);

  int state = 0;
  int secondForm = 0;
  int arenaLeft = 0, arenaRight = 0, arenaTop = 0, arenaBottom = 0;
  std::vector<int> argValues;
  std::vector<int> columnBag;
  std::weak_ptr<Entity> leftEye, rightEye;
  std::list<int> attackQueue{0, 1, 2};
  std::vector<std::weak_ptr<Entity>> missileBases, pawCores, lasers, soundWaveBases, bigMissiles;
  int volleys = 0;
  int empVolleys = 0;
  std::wstring halfLifeEvent;
  std::wstring formEndEvent;
  bool easy = false;

 protected:
  void FightCommand(const std::wstring& name, int value) override;  // "fight", "second_form"
  void FightAction(int action, int direction) override;  // the step number
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int side,
                   float speed, float second, int& dealt) override;

 private:
  bool Tick();
  // Attack 1's missile launchers or paw cores still live (the gone ones forgotten).
  bool LaunchersOut();
  // Queues arg3 + "Launchers" where the room's script defines it.
  void QueueLaunchersEvent();
  void ChooseAttack();
  void StepPaws();
  void StepRain();
  void StepLasers();
  void StepAngryPaws();
  void StepWaves();
  void RemoveProjectiles();
  std::shared_ptr<Entity> Self();
  std::shared_ptr<Entity> Target();
  void SpawnPawPair();
  void SpawnSidePaw(int side);
  void SpawnDroppedPaw(float x, bool angryPaw);
  void SendToEyes(const wchar_t* command);
  void EyesToFrame(int frame);
  float CentreLine() const;
};
