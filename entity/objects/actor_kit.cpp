/*
 * Turns rows of a class's constant table into changes on an entity, and supplies the small
 * per-frame and spawning steps its actors share. A command name is looked up to give an action
 * number, and that number finds the row whose shift, speed rule and pose are written to the
 * entity. Nothing is kept here between calls: timers, walk state and the armed target flag belong
 * to the caller.
 */
#include "entity/objects/actor_kit.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/scene/scene_host.h"
#include "platform/win32/crt_rand.h"

const ActorCommandRow* FindActorCommand(const ActorTable& table, const std::wstring& name) {
  for (size_t i = 0; i < table.commandCount; ++i) {
    // std::wstring equality compares the length first, so "walk " is not "walk".
    if (name == table.commands[i].name) return &table.commands[i];
  }
  return nullptr;
}

const ActorActionRow* FindActorAction(const ActorTable& table, int action) {
  for (size_t i = 0; i < table.actionCount; ++i) {
    if (table.actions[i].action == action) return &table.actions[i];
  }
  return nullptr;
}

// Prefix "mc_curly_", pose "stand", direction 0 and lookUp set give "mc_curly_stand_lu". A
// direction other than 0, even a negative one, gives the right-hand name.
std::wstring ActorSideName(const wchar_t* prefix, const wchar_t* pose, int direction,
                           bool lookUp) {
  std::wstring name(prefix);
  name += pose;
  name += direction == 0 ? L"_l" : L"_r";
  if (lookUp) name += L'u';
  return name;
}

std::wstring ActorSideName(const wchar_t* base, int direction) {
  std::wstring name(base);
  name += direction == 0 ? L"_l" : L"_r";
  return name;
}

EntityStateGravity MakeActorGravity() {
  return EntityStateGravity(0.140625f, 2.498046875f, 0.0703125f, 1.2490234375f, 1.0f);
}

EntityStateResist MakeActorResist() { return EntityStateResist(0.3125f, 0.15625f); }

void SetActorBox(Entity& e, float left, float top, float right, float bottom) {
  e.collision.boxLeft = left;
  e.collision.boxTop = top;
  e.collision.boxRight = right;
  e.collision.boxBottom = bottom;
}

void UseStandardActorBox(Entity& e) {
  SetActorBox(e, 5.0f, 6.0f, 5.0f, 8.0f);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
}

bool ApplyActorAction(Entity& e, const ActorTable& table, ActorWalk& walk, int action) {
  const ActorActionRow* row = FindActorAction(table, action);
  if (!row) return false;
  e.x += row->shiftX;
  e.y += row->shiftY;
  switch (row->vx) {
    case ActorVx::kKeep:
      break;
    case ActorVx::kZero:
      e.vx = 0.0f;
      break;
    case ActorVx::kZeroBoth:
      e.vx = 0.0f;
      e.vy = 0.0f;
      break;
    case ActorVx::kWalk:
      // StepActor spends this flag by leaving out one base move, so the new vx first moves the
      // actor a frame later. The sign comes from e.direction, which the caller must already have
      // set to the new facing.
      walk.skipMoveOnce = true;
      e.vx = e.direction == 0 ? -walk.walkSpeed : walk.walkSpeed;
      break;
  }
  switch (row->pose) {
    case ActorPose::kNone:
      break;
    case ActorPose::kSided:
      e.animation = ActorSideName(table.prefix, row->poseName, e.direction);
      break;
    case ActorPose::kLookUp:
      // lookDirection is read when the row runs, so a later change shows once such a row runs
      // again.
      e.animation = ActorSideName(table.prefix, row->poseName, e.direction, e.lookDirection == -1);
      break;
    case ActorPose::kOneSide:
      e.animation = std::wstring(table.prefix) + row->poseName;
      break;
  }
  return true;
}

void ActorShowLayer(Entity& e, int layer, bool shown) {
  if (shown) {
    e.hiddenLayers.erase(layer);
  } else {
    e.hiddenLayers.insert(layer);
  }
}

void ActorHideLayers(Entity& e, int first, int last) {
  for (int layer = first; layer <= last; ++layer) e.hiddenLayers.insert(layer);
}

void ActorBlink(Entity& e, int& blinkTimer) {
  // The draw is made on each call, even during a blink, where a hit restarts the 8 frames. The
  // call that starts a blink already shows frame 1 and counts as the first of the eight.
  if (win32::CrtRand() % 121 == 10) blinkTimer = 8;
  if (blinkTimer > 0) {
    e.frame = 1;
    --blinkTimer;
  } else {
    e.frame = 0;
  }
}

void ActorSleepMarks(Entity& e, int& timer) {
  ++timer;
  if (timer > 100) {
    timer = 0;
    // A mark needs the host; an actor not yet wired (or already dropped) makes none.
    if (std::shared_ptr<Entity> self = e.weakSelf.lock()) SpawnZzz(self, e.x, e.y);
  }
}

void StepActorGravity(EntityStateGravity& gravity) {
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
}

bool RunActorPlacementArgument(Entity& e, int value) {
  if (e.load.arg.empty()) return false;
  // Command takes the name by reference, so it needs this copy: clearing load.arg would otherwise
  // empty the very string being run.
  const std::wstring command = e.load.arg;
  e.load.arg.clear();
  e.Command(command, value);
  return true;
}

bool ActorTargetName::TakeName(const Entity& self, const std::wstring& name,
                               std::shared_ptr<Entity>& found) {
  if (!pending) return false;
  // The arming is spent before the lookup, so a name that finds nobody still uses it up and the
  // next command runs normally.
  pending = false;
  // An empty name names nobody (placements without an event name would all match it).
  found = name.empty() ? nullptr : FindSceneTarget(self, name);
  return true;
}

namespace {

void SetPuffSpeed(Entity& puff) {
  // vx falls between -341/512 and 341/512, about 0.67 px a frame either way; vy falls between -3
  // and 0, so a puff starts level or rising.
  puff.vx = static_cast<float>(win32::CrtRand() % 683 - 341) / 512.0f;
  puff.vy = static_cast<float>(win32::CrtRand() % 1537 - 1536) / 512.0f;
}

}  // namespace

void SpawnActorSmoke(const std::shared_ptr<Entity>& e) {
  if (!e) return;
  for (int i = 0; i < 4; ++i) {
    std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    // Separate statements fix the order of the draws (x, y, then the speeds); as arguments of one
    // call their order would be unspecified.
    const float px = e->x + static_cast<float>(win32::CrtRand() % 25 - 12);
    const float py = e->y + static_cast<float>(win32::CrtRand() % 25 - 12);
    SetPuffSpeed(*puff);
    SpawnAt(e, puff, px, py);
  }
}

void SpawnActorCentrePuffs(const std::shared_ptr<Entity>& e, int count) {
  if (!e) return;
  for (int i = 0; i < count; ++i) {
    std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    SetPuffSpeed(*puff);
    SpawnAt(e, puff, e->x, e->y);
  }
}
