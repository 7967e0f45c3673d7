// The cut-scene actors' kit: what every scripted stand-in of a story character shares, as plain
// functions over one constant table per class.
//
// An actor is an entity that event scripts drive through Command (a name and an int value) and
// SetAction (an action number and a direction). It fights nothing, raises no events and reads
// no input. Each class keeps its own names, numbers and differences; the kit holds only the
// shared vocabulary:
//   - the table: the class's command names in its own order, its action rows (position shift,
//     what happens to vx, the pose) and its animation prefix ("mc_curly_");
//   - the animation name builder ("_l" / "_r" by facing, "u" when looking up where the pose
//     has it);
//   - the blink and the sleep-mark cadence;
//   - the per-frame order of a walking actor, with the switches some members need;
//   - the placement argument run once as a command;
//   - the two-step target lookup by name.
//
// Command names compare exactly (length and characters, case-sensitive). Random draws use the
// plug-in's own rand() (win32::CrtRand). Thread: game thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// ---- Tables -------------------------------------------------------------------------------------

// What an action row does to vx (and vy).
enum class ActorVx : unsigned char {
  kKeep,      // vx unchanged
  kZero,      // vx := 0
  kZeroBoth,  // vx := vy := 0
  kWalk,      // walk: skip the next base move, vx := walk speed with the facing's sign
};

// How an action row names its animation.
enum class ActorPose : unsigned char {
  kNone,     // the animation is left as it is
  kSided,    // prefix + pose + "_l" / "_r"
  kLookUp,   // as kSided, with "u" appended while lookDirection is -1
  kOneSide,  // prefix + pose, whatever the facing
};

struct ActorActionRow {
  int action;
  float shiftX;  // added to x when the row runs (cumulative: every time)
  float shiftY;
  ActorVx vx;
  ActorPose pose;
  const wchar_t* poseName;  // after the prefix: L"stand" gives "mc_curly_stand_l"
};

// A command row: the action it gives (value passed on as the direction), or, with kActorOwn,
// work of the class's own selected by `own`.
inline constexpr int kActorOwn = -1;
struct ActorCommandRow {
  const wchar_t* name;
  int action;  // kActorOwn: handled by the class through `own`
  int own;     // the class's own code for that command (0 when `action` is used)
};

struct ActorTable {
  const wchar_t* prefix;
  const ActorCommandRow* commands;
  size_t commandCount;
  const ActorActionRow* actions;
  size_t actionCount;
};

template <size_t C, size_t A>
constexpr ActorTable MakeActorTable(const wchar_t* prefix, const ActorCommandRow (&commands)[C],
                                    const ActorActionRow (&actions)[A]) {
  return ActorTable{prefix, commands, C, actions, A};
}

// The first command row whose name equals `name` exactly; null when none does.
const ActorCommandRow* FindActorCommand(const ActorTable& table, const std::wstring& name);
// The row of `action`; null when the class has none.
const ActorActionRow* FindActorAction(const ActorTable& table, int action);

// ---- Names --------------------------------------------------------------------------------------

// prefix + pose + ("_l" when direction is 0, else "_r") + ("u" when lookUp).
std::wstring ActorSideName(const wchar_t* prefix, const wchar_t* pose, int direction,
                           bool lookUp = false);
// The whole name when the prefix is already part of it: base + "_l" / "_r".
std::wstring ActorSideName(const wchar_t* base, int direction);

// ---- The walking actor's state ------------------------------------------------------------------

// The fields every walking actor carries, in their order.
struct ActorWalk {
  int currentAction = 0;
  float walkSpeed = 1.0f;
  bool skipMoveOnce = false;
  int blinkTimer = 0;
};

// The standard gravity tuning of the actors: air 0.140625 / 2.498046875, water 0.0703125 /
// 1.2490234375, scale 1.
EntityStateGravity MakeActorGravity();
// The standard resistance: 0.3125 in air, 0.15625 in water.
EntityStateResist MakeActorResist();

// The hit box 5 px left, 6 up, 5 right, 8 down, both tile flags on.
void UseStandardActorBox(Entity& e);
void SetActorBox(Entity& e, float left, float top, float right, float bottom);

// Runs the row of `action` on `e` (shift, vx, animation); false, with nothing changed, when the
// class has no row for it. Does not store the direction or the action: callers do that first.
bool ApplyActorAction(Entity& e, const ActorTable& table, ActorWalk& walk, int action);

// Animation layers: `shown` erases the layer from the hidden set, otherwise inserts it.
void ActorShowLayer(Entity& e, int layer, bool shown);
// Hides the layers first..last.
void ActorHideLayers(Entity& e, int first, int last);

// ---- Per-frame pieces ---------------------------------------------------------------------------

// The blink: one chance in 121 a frame to start an 8-frame blink; frame 1 while it lasts,
// frame 0 otherwise.
void ActorBlink(Entity& e, int& blinkTimer);
// The sleep cadence: the timer counts frames; above 100 it restarts at 0 and a sleep mark is put
// at the actor's position (a mark every 101 frames).
void ActorSleepMarks(Entity& e, int& timer);
// The gravity state's post-step and, when enabled, its step.
void StepActorGravity(EntityStateGravity& gravity);

// Which steps of the standard per-frame order run.
struct ActorStepOrder {
  bool carry = true;    // take off last frame's carried velocity first, add it back after
  bool slope = true;    // ApplySlope at the end
};

// The per-frame order of a walking actor:
//   1. RemoveCarrierVelocity;  2. gravity (post-step, step when enabled), when `gravity`;
//   3. `own` (the class's per-action work);  4. AddCarrierVelocity;  5. ClearContacts;
//   6. the base move, unless skipMoveOnce (which is cleared instead);  7. CollideWithMap;
//   8. ApplySlope.
template <class Own>
void StepActor(Entity& e, ActorWalk& walk, EntityStateGravity* gravity, Own&& own,
               ActorStepOrder order = {}) {
  if (order.carry) e.RemoveCarrierVelocity();
  if (gravity) StepActorGravity(*gravity);
  own();
  if (order.carry) e.AddCarrierVelocity();
  e.ClearContacts();
  if (walk.skipMoveOnce) {
    walk.skipMoveOnce = false;
  } else {
    e.Entity::Update();
  }
  e.CollideWithMap();
  if (order.slope) e.ApplySlope();
}

// ---- Placement argument and targets -------------------------------------------------------------

// When the placement record's argument is not empty: empties it, then runs it as a command with
// `value`, and answers true. The argument is emptied first so that a command that itself calls
// SetAction does not run it again. Any service the command asks for while the actor has no
// service table yet (the map places actors before it wires them) is skipped by the host calls.
bool RunActorPlacementArgument(Entity& e, int value);

// The two-step target naming: "set_target" arms; the name of the next command is then looked up
// (first the global entities by type key, then the first main layer's objects by event name)
// instead of being run. TakeName answers true when it consumed the command (armed), with the
// entity found or null (always null for an empty name).
struct ActorTargetName {
  bool pending = false;
  bool TakeName(const Entity& self, const std::wstring& name, std::shared_ptr<Entity>& found);
};

// ---- Puffs --------------------------------------------------------------------------------------

// Four smoke puffs at (x + rand % 25 - 12, y + rand % 25 - 12) around the actor, each with the
// landing-puff speeds, handed to the host as the actor's children.
void SpawnActorSmoke(const std::shared_ptr<Entity>& e);
// `count` smoke puffs exactly at the actor's centre with the landing-puff speeds.
void SpawnActorCentrePuffs(const std::shared_ptr<Entity>& e, int count);
