/*
 * Runs two scripted state machines in which SetAction mostly just stores a number and the next
 * Update acts on it. Monster X's Update lets the current action choose speed, solidity and
 * animation, then goes through one shared tail of clearing contacts, moving, colliding and
 * following slopes. Malco moves first and then steps through pairs of numbers, the even one
 * resetting the timers and the odd one counting frames until the next pair. Some states end by
 * themselves, others hold until SetAction is called again.
 */
#include "entity/objects/actor_machines.h"

#include <algorithm>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/objects/actor_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kMachineMaxFall = 2.998046875f;

void MonsterXLandWithQuake(Entity& e) {
  // Without a shared owner the lock gives null and the smoke is left out, while the sound and the
  // quake still happen.
  SpawnActorSmoke(e.weak_from_this().lock());
  PlayEntitySound(e, L"BF_026_quake");
  HostQuake(e, 30, false);
}

}  // namespace

// ---- Monster X ----------------------------------------------------------------------------------

BF_MonsterXAni::BF_MonsterXAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  animation = L"mc_monsterx_stand_l";
  SetActorBox(*this, 12.0f, 8.0f, 12.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

std::shared_ptr<Entity> BF_MonsterXAni::Create() { return MakeEntity<BF_MonsterXAni>(); }

void BF_MonsterXAni::Update() {
  switch (currentAction) {
    case 1:
      // From rest the speed grows by 1/16 a frame and meets the limit on the 48th frame, where
      // 48/16 = 3 is cut to 2.998046875.
      vy += 0.0625f;
      if (fallDelay >= 1) {
        --fallDelay;
        collision.blockedBySolids = 0;  // falls through everything meanwhile
      } else {
        collision.blockedBySolids = 1;
        // ClearContacts comes after the switch, so this still reads the contact left by the
        // previous frame. Clearing before the switch would keep the landing from being noticed.
        if (collision.blockedBottom) {
          currentAction = 2;
          MonsterXLandWithQuake(*this);
        }
      }
      vy = std::clamp(vy, -kMachineMaxFall, kMachineMaxFall);
      animation = ActorSideName(L"mc_monsterx_fall", direction);
      break;
    case 3:
      collision.blockedBySolids = 0;
      vy = std::clamp(vy - 0.0625f, -kMachineMaxFall, kMachineMaxFall);
      // Once above the map's top edge it becomes solid again, and the change to action 2 keeps the
      // quake from repeating on later frames.
      if (y < 0.0f) {
        collision.blockedBySolids = 1;
        currentAction = 2;
        PlayEntitySound(*this, L"BF_026_quake");
        HostQuake(*this, 30, false);
      }
      animation = ActorSideName(L"mc_monsterx_leave", direction);
      break;
    case 4:
      animation = ActorSideName(L"mc_monsterx_back", direction);
      break;
    case 5:
    case 6:
    case 7: {
      static const wchar_t* const kFaces[] = {L"mc_monsterx_face1", L"mc_monsterx_face2",
                                              L"mc_monsterx_face3"};
      // The action number picks the picture: 6 - 5 = 1 gives face2. The case labels and kFaces
      // must stay in step.
      animation = ActorSideName(kFaces[currentAction - 5], direction);
      break;
    }
    case 0:
    case 2:
      animation = ActorSideName(L"mc_monsterx_sit", direction);
      // The same odds and length as ActorBlink, but shown by swapping layers 0 and 1 instead of
      // writing the frame. Exactly one of the two is visible after each pass.
      if (win32::CrtRand() % 121 == 10) blinkTimer = 8;
      if (blinkTimer > 0) {
        --blinkTimer;
        ActorShowLayer(*this, 1, true);
        ActorShowLayer(*this, 0, false);
      } else {
        ActorShowLayer(*this, 0, true);
        ActorShowLayer(*this, 1, false);
      }
      break;
    default:
      break;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  ApplySlope();
}

void BF_MonsterXAni::Command(const std::wstring& name, int value) {
  static const struct {
    const wchar_t* name;
    int action;
  } kRows[] = {{L"normal", 0}, {L"sit", 0},   {L"back", 4},
               {L"face1", 5},  {L"face2", 6}, {L"face3", 7}};
  for (const auto& row : kRows) {
    if (name == row.name) {
      SetAction(row.action, value);
      return;
    }
  }
}

void BF_MonsterXAni::SetAction(int action, int dir) {
  direction = dir;
  // SetAction(1090, dir) sets a delay of 90, and 1000 sets 0, so solids count from the first
  // frame. vy is not reset, so the drop begins at whatever speed the actor already has.
  if (action >= 1000) {
    fallDelay = action - 1000;
    currentAction = 1;
  } else {
    currentAction = action;
  }
}

// ---- Malco --------------------------------------------------------------------------------------

BF_MalcoAni::BF_MalcoAni() : ActionEntity(kGroupObject) {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  drawBefore = 1;
  action = 0;
}

std::shared_ptr<Entity> BF_MalcoAni::Create() { return MakeEntity<BF_MalcoAni>(); }

void BF_MalcoAni::Update() {
  Entity::Update();
  // Holding a shared pointer keeps the object alive until Update returns, whatever Remove lets go
  // of; the animation is still written after the switch.
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  // Each "N: enter N + 1" step runs on into N + 1 in the same frame.
  switch (currentAction) {
    case 0:
      currentAction = 1;
      break;
    // Counting the entry frame, the pairs from 10 to 19 last 101, 51, 51, 151 and 101 frames, 455
    // together. Setting an odd number directly skips the entry work and goes on with old timer
    // values.
    case 10:
    case 11:
      if (currentAction == 10) {
        currentAction = 11;
        actionTimer = 0;
        stepTimer = 0;
        SpawnActorCentrePuffs(self, 4);
      }
      // The beep and the change between frames 0 and 1 come on every second pass.
      if (++stepTimer > 1) {
        PlayEntitySound(*this, L"BF_043_computer_beep");
        stepTimer = 0;
        if (++frame > 1) frame = 0;
      }
      if (++actionTimer > 100) currentAction = 12;
      break;
    case 12:
    case 13:
      if (currentAction == 12) {
        currentAction = 13;
        actionTimer = 0;
        frame = 1;
      }
      if (++actionTimer > 50) currentAction = 14;
      break;
    case 14:
    case 15:
      if (currentAction == 14) {
        currentAction = 15;
        actionTimer = 0;
      }
      // The timer runs from 0 to 50 here: values 0 and 1 step left, 2 and 3 right, and so on. That
      // makes 26 steps left and 25 right, so the shake ends 1 px left of where it began.
      if ((actionTimer / 2) % 2 != 0) {
        x += 1.0f;
        PlayEntitySound(*this, L"BF_011_door");
      } else {
        x -= 1.0f;
      }
      if (++actionTimer > 50) currentAction = 16;
      break;
    case 16:
    case 17:
      if (currentAction == 16) {
        currentAction = 17;
        actionTimer = 0;
        frame = 2;
        PlayEntitySound(*this, L"BF_012_block_destroy");
        SpawnActorCentrePuffs(self, 8);
      }
      if (++actionTimer > 150) currentAction = 18;
      break;
    case 18:
    case 19:
      if (currentAction == 18) {
        currentAction = 19;
        actionTimer = 0;
        frame = 3;
        stepTimer = 0;
      }
      // Frames 3 and 4 last four passes each, and the door sound plays on each return to 3, so
      // every eighth pass.
      if (++stepTimer > 3) {
        stepTimer = 0;
        if (++frame > 4) {
          frame = 3;
          PlayEntitySound(*this, L"BF_011_door");
        }
      }
      if (++actionTimer == 101) {
        currentAction = 20;
        PlayEntitySound(*this, L"BF_012_block_destroy");
        SpawnActorCentrePuffs(self, 4);
      }
      break;
    case 20:
      frame = 4;
      break;
    case 21:
      // No case handles 22, so frame 5 stays until another action is set.
      currentAction = 22;
      actionTimer = 0;
      frame = 5;
      PlayEntitySound(*this, L"BF_051_enemy_hurt");
      break;
    case 100:
    case 101:
      if (currentAction == 100) {
        currentAction = 101;
        actionTimer = 0;
        frame = 6;
        stepTimer = 0;
      }
      if (++stepTimer > 4) {
        stepTimer = 0;
        if (++frame > 9) frame = 6;
      }
      break;
    case 110:
      if (self) SpawnSmokeBurst(self, x, y, 16);
      Remove();
      break;
    case 200:
    case 201:
      if (currentAction == 200) {
        currentAction = 201;
        actionTimer = 0;
        action = 60;
      }
      frame = 5;
      // The entry pass already lowers the counter from 60 to 59, so the burst comes on the 60th
      // pass. The test for a positive value keeps it from firing again at 0.
      if (action > 0 && --action == 0) {
        PlayEntitySound(*this, L"BF_072_big_crash");
        if (self) SpawnSmokeBurst(self, x, y, 16);
        Remove();
      }
      break;
    default:
      break;
  }
  animation = ActorSideName(L"ls_malco", direction);
}

void BF_MalcoAni::SetAction(int newAction, int dir) {
  direction = dir;
  currentAction = newAction;
  animation = ActorSideName(L"ls_malco", dir);
}
