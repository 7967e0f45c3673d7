// Steps the playable characters share: the standing box, the move at the end of an update, the
// checks a hit must pass, the life a counted hit takes, the death of a character whose life runs
// out (also when crushed), the recoil that ends a counted hit, the experience bar's levels, the
// HUD's answers to a hit or a pick-up, and a skill key's press.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/my_char_entity.h"

// The standing character's box: 5 px left and right, 6 px up, 8 px down.
void SetStandingBox(EntityCollision& collision);

// Plays a sound through the character's table when it offers the service.
void PlayCharacterSound(const Entity& character, const wchar_t* name);

// Runs one state's PostStep, then its Step while it is enabled.
void RunStateOnce(EntityState& state);

// One step of the scripted stand (script action 0): the stand state's step, no horizontal
// speed, then gravity's step.
void StepScriptedStand(MyCharEntity& character, EntityState& stand, EntityState& gravity);

// The start of the scripted walk (script action 1): `speed` along the facing, the next move
// skipped (`skipMoveOnce` set), then one step of the move state and of gravity.
void StartScriptedWalk(MyCharEntity& character, float speed, uint8_t& skipMoveOnce,
                       EntityState& move, EntityState& gravity);

// The end of a character's update: the HUD status, the current, the carrier's velocity back on,
// the contacts cleared, the move (skipped once when `skipMoveOnce` is set, which clears it), the
// map collision and the slope.
void MoveAndCollide(MyCharEntity& character, uint8_t& skipMoveOnce);

// The jump animation by facing and vertical facing, from `jump` (level right, level left, up
// right, up left, down right, down left; empty outside -1..1), then the image index.
void SetLookJumpAnimation(MyCharEntity& character, const wchar_t* const (&jump)[6], int image);

// How far below the map's bottom edge a character may fall before it dies: one screen, px.
inline constexpr float kFallDeathDepth = 360.0f;

// A player-controlled step: every state's PostStep, then its Step while enabled, in list order;
// then the action timer counts down (`actionValue` first, then `action`). A character more than
// kFallDeathDepth below the map (or at a y that is not a number) dies instead
// (DieAndQueueEvent with "Died" and "tDeath").
void StepStatesAndCountDown(MyCharEntity& character);

// Decides a hit before it counts: none while an event runs; then the character's states and its
// skills, in order, may filter the hit (the first that answers decides); a hit that the filters
// leave at zero damage or below is refused (negative damage would heal). Returns true when the
// hit is decided, with the answer in `verdict`; false when it counts, with the arguments holding
// the filtered values.
bool DecideHitBeforeDamage(MyCharEntity& character, const std::weak_ptr<Entity>& attacker,
                           int& damage, float& angle, bool& flag, int& a, float& b, float& c,
                           int& dealt, bool& verdict);

// Counts a hit that passed the checks: `dealt` is the damage, the invincibility tallies it and
// the life loses it. A character left with life plays `hurtSound` and the call returns true;
// otherwise the character dies (DieAndQueueEvent with "Died" and "tDeath") and it returns false.
bool LoseLifeOrDie(MyCharEntity& character, EntityStateInvincible& invincible, int damage,
                   int& dealt, const wchar_t* hurtSound);

// The borders of an experience bar's levels: the meter at which the second and the third begin.
struct MeterLevels {
  int second;
  int third;
};

// Whether the meter going from `before` to `after` leaves a level downward (from at or above a
// border to below it) or reaches one upward (from below a border to it or beyond; from below
// the second border only the second counts).
bool CrossesLevelDown(int before, int after, const MeterLevels& levels);
bool CrossesLevelUp(int before, int after, const MeterLevels& levels);

// Life is gone: a smoke burst, life 0 on the HUD, the character hidden, and, where the services
// can queue events, the death sound, the music paused and `event` queued with `flag`.
void DieAndQueueEvent(MyCharEntity& character, const wchar_t* event, const wchar_t* flag);

// The event a squeezed character queues: the crusher's, else "DeathByMovingPlatform".
const wchar_t* CrushDeathEvent(const std::wstring& crushEvent);

// Shows `value` as a number of kind `kind` (1 damage, 3 experience) above the character.
void ShowNumberAbove(MyCharEntity& character, int value, int kind);

// Quote's collecting, which other characters share: an experience crystal adds its value to the
// meter (up to the maximum; the HUD meter blinks and the number shows above; with `levels`, the
// level-up sign shows when the gain reaches a level), a heart its life (up to the maximum);
// either is removed. Other items and items no longer alive are left alone.
void CollectExpOrHeart(MyCharEntity& character, const std::weak_ptr<Entity>& item,
                       const MeterLevels* levels = nullptr);

// Makes the meter of the character's player's HUD panel blink (players 0 and 1 only).
void BlinkHudMeter(MyCharEntity& character);

// Whether the skill's key is pressed this step (a skill without a key never is).
bool SkillKeyPressed(const Entity& character, const EntitySkillState& skill);

// A press the skill cannot take yet: the character shakes (hurt timer 30) and the key counts as
// held until it is released.
void RefuseSkillPress(Entity& character, const EntitySkillState& skill);

// Ends a counted hit: knockback `knockback` along `angle` degrees (with a hop) when positive,
// the flash, the damage number above the character and the switch to `hurtKind`.
void RecoilFromDamage(MyCharEntity& character, EntityStateFlashEffect& flash, int damage,
                      float angle, float knockback, int hurtKind);
