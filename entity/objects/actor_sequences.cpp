/*
 * Plays the scripted sequences of Misery, floating and standing, and of Balrog as state machines
 * on one action number. A command or SetAction enters a sequence at its first number; the next
 * Update does the set-up once, moves on to the running number and falls through into its work in
 * the same frame. Timers in the actor's state then lead to later numbers. Both Misery actors share
 * the helpers for the eyes, the fly-off and the spell, so a change there affects both.
 */
#include "entity/objects/actor_sequences.h"

#include <algorithm>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/objects/actor_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kSequenceMaxFall = 2.998046875f;

// The eyes: closed frame `closed` while the timer runs down, otherwise the open frame, with one
// chance in 101 a frame to close them for 30 frames.
void StepMiseryEyes(Entity& e, MiseryState& m, int closed, int open) {
  if (m.eyesTimer > 0) {
    --m.eyesTimer;
    e.frame = closed;
  } else {
    // The frame that draws the hit still shows the open eyes; the 30 frames after it show the
    // closed ones while the timer runs from 30 to 0.
    if (win32::CrtRand() % 101 == 1) m.eyesTimer = 30;
    e.frame = open;
  }
}

// Actions 20 and 21: fly off upward through everything; removed above y -8.
void StepMiseryFlyOff(Entity& e, MiseryState& m) {
  if (m.currentAction == 20) {
    m.currentAction = 21;
    e.frame = 0;
    e.vy = 0.0f;
    e.collision.blockedBySolids = 0;
  }
  e.vy -= 0.0625f;
  if (e.y < -8.0f) e.Remove();
}

// Actions 25 to 27: the spell. Frames 5 to 7 cycle; on the 30th frame the lightning sound and a
// 20-frame flash, frame 7 held 20 frames; then `after` runs.
template <class After>
void StepMiserySpell(Entity& e, MiseryState& m, After&& after) {
  // `after` must set a new action. The timer tests for exactly 50, so without a change action 27
  // would just go on counting.
  if (m.currentAction == 25) {
    m.currentAction = 26;
    m.effectTimer = 0;
    // The floating spell ends in action 14, which uses this timer for the eyes; clearing it keeps
    // an old blink from resuming there.
    m.eyesTimer = 0;
    e.frame = 5;
  }
  if (m.currentAction == 26) {
    // The set-up frame 5 is stepped at once, so the pictures run 6, 7, 5, 6 and so on.
    if (++e.frame > 7) e.frame = 5;
    if (++m.effectTimer == 30) {
      PlayEntitySound(e, L"BF_101_lightning_strike");
      HostScreenFlash(e, 20);
      m.currentAction = 27;
      e.frame = 7;
    }
    return;
  }
  if (++m.effectTimer == 50) after();
}

// Balrog's shake: x moves 1 px right while (timer / 2) is odd, else 1 px left.
void ShakeBalrog(Entity& e, int& shakeTimer) {
  // From timer 0 the steps are -1, +1, +1, -1, -1, +1, +1, so x swings between 1 px left and 1 px
  // right of its start and does not drift.
  ++shakeTimer;
  e.x += (shakeTimer / 2) % 2 != 0 ? 1.0f : -1.0f;
}

}  // namespace

// ---- Misery floating ----------------------------------------------------------------------------

BF_MiseryFloatingAni::BF_MiseryFloatingAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

std::shared_ptr<Entity> BF_MiseryFloatingAni::Create() {
  return MakeEntity<BF_MiseryFloatingAni>();
}

void BF_MiseryFloatingAni::OnAdded(std::weak_ptr<Entity> self) {
  teleport.Attach(self);
  Entity::OnAdded(self);
}

void BF_MiseryFloatingAni::Update() {
  MiseryState& m = misery;
  switch (m.currentAction) {
    case 0:
    case 10:
    case 11:
      // The height at the first frame of action 0 becomes the centre of the bobbing, so giving
      // "normal" again elsewhere moves the centre there.
      if (m.currentAction == 0) {
        homeY = y;
        m.currentAction = 10;
      }
      if (m.currentAction == 10) {
        m.currentAction = 11;
        m.effectTimer = 0;
        frame = 0;
        // The clamp below cuts this to 0.5 in the same frame. Below homeY the speed then falls by
        // 1/32 a frame, so it takes 16 frames to reach 0 and turn upward.
        vy = 1.0f;
      }
      if (y > homeY) {
        vy -= 1.0f / 32.0f;
      } else if (y < homeY) {
        vy += 1.0f / 32.0f;
      }
      vy = std::clamp(vy, -0.5f, 0.5f);
      break;
    case 13:
      frame = 1;
      vy = std::min(vy + 0.125f, kSequenceMaxFall);
      // The contact comes from an earlier frame's CollideWithMap, since this frame's call is made
      // after the switch.
      if (collision.blockedBottom) {
        PlayEntitySound(*this, L"BF_023_thud");
        vy = 0.0f;
        m.currentAction = 14;
        collision.blockedBySolids = 0;
        frame = 2;
      }
      break;
    case 20:
    case 21:
      StepMiseryFlyOff(*this, m);
      break;
    case 25:
    case 26:
    case 27:
      StepMiserySpell(*this, m, [&m] { m.currentAction = 14; });
      break;
    case 50:
      // Charging: frozen in place, nothing else this frame.
      animation = ActorSideName(L"mc_misery_charge", direction);
      return;
    case 60:
      teleport.PostStep();
      if (teleport.IsEnabled()) teleport.Step();
      break;
    default:
      break;
  }
  Entity::Update();
  CollideWithMap();
  // Runs after the switch, so in actions 11 and 14 the eyes decide the frame. On landing, action
  // 14 already takes effect here in the same frame.
  if (m.currentAction == 11) {
    StepMiseryEyes(*this, m, 1, 0);
  } else if (m.currentAction == 14) {
    StepMiseryEyes(*this, m, 3, 2);
  }
  animation = ActorSideName(L"mc_misery_floating", direction);
}

void BF_MiseryFloatingAni::Command(const std::wstring& name, int value) {
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"charge") {
    SetAction(50, value);
  } else if (name == L"teleport_in") {
    // The fade values are set before action 60 starts stepping the teleport, so it begins from
    // visibility 0.
    teleport.visibility = 0.0f;
    teleport.fadingOut = 0;
    SetAction(60, value);
  }
}

void BF_MiseryFloatingAni::SetAction(int action, int dir) {
  direction = dir;
  misery.currentAction = action;
  animation = ActorSideName(L"mc_misery_floating", dir);
}

// ---- Misery standing ----------------------------------------------------------------------------

BF_MiseryStandAni::BF_MiseryStandAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  frame = 2;
}

std::shared_ptr<Entity> BF_MiseryStandAni::Create() {
  return MakeEntity<BF_MiseryStandAni>();
}

void BF_MiseryStandAni::Update() {
  MiseryState& m = misery;
  // The bill pose uses one picture for both directions and ends the update here, so neither
  // Entity::Update nor the side picture at the end is reached.
  if (m.currentAction >= 200) {
    if (m.currentAction == 200) animation = L"mc_misery_bill";
    return;
  }
  switch (m.currentAction) {
    case 0:
    case 1:
      if (m.currentAction == 0) {
        m.currentAction = 1;
        frame = 2;
      }
      if (win32::CrtRand() % 121 == 10) {
        m.currentAction = 2;
        m.effectTimer = 0;
        frame = 3;
      }
      break;
    case 2:
      // Frame 3 is shown for 9 updates: the one that set it and the 8 in which the timer counts 1
      // to 8.
      if (++m.effectTimer > 8) {
        m.currentAction = 1;
        frame = 2;
      }
      break;
    case 20:
    case 21:
      StepMiseryFlyOff(*this, m);
      break;
    case 25:
    case 26:
    case 27:
      StepMiserySpell(*this, m, [this, &m] {
        // Action 0 puts frame 2 back at the next update, so frame 0 lasts only for this one.
        m.currentAction = 0;
        frame = 0;
      });
      break;
    case 30:
    case 31:
      if (m.currentAction == 30) {
        m.currentAction = 31;
        frame = 3;
        m.eyesTimer = 0;
      }
      // The eye timer serves as the pose timer here. Frame 3 shows for 10 updates, the 11th
      // switches to frame 4, and action 32 holds that until its own count passes 100.
      if (++m.eyesTimer >= 11) {
        m.currentAction = 32;
        frame = 4;
        m.eyesTimer = 0;
      }
      break;
    case 32:
      if (++m.eyesTimer > 100) {
        m.currentAction = 1;
        frame = 2;
      }
      break;
    default:
      break;
  }
  Entity::Update();
  if (m.currentAction == 11) {
    StepMiseryEyes(*this, m, 1, 0);
  } else if (m.currentAction == 14) {
    StepMiseryEyes(*this, m, 3, 2);
  }
  animation = ActorSideName(L"mc_misery_stand", direction);
}

void BF_MiseryStandAni::Command(const std::wstring& name, int value) {
  static const struct {
    const wchar_t* name;
    int action;
  } kRows[] = {{L"normal", 0}, {L"float_leave", 20}, {L"magic_powerful", 25}, {L"magic", 30},
               {L"bill", 200}};
  for (const auto& row : kRows) {
    if (name == row.name) {
      SetAction(row.action, value);
      return;
    }
  }
}

void BF_MiseryStandAni::SetAction(int action, int dir) {
  direction = dir;
  misery.currentAction = action;
  if (action < 200) animation = ActorSideName(L"mc_misery_stand", dir);
}

// ---- Balrog -------------------------------------------------------------------------------------

BF_BalrogAni::BF_BalrogAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  SetActorBox(*this, 14.0f, 15.0f, 14.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

std::shared_ptr<Entity> BF_BalrogAni::Create() { return MakeEntity<BF_BalrogAni>(); }

void BF_BalrogAni::Update() {
  switch (currentAction) {
    case 0:
    case 1:
      if (currentAction == 0) {
        currentAction = 1;
        frame = 0;
      }
      if (win32::CrtRand() % 101 == 0) {
        currentAction = 2;
        actionTimer = 0;
        frame = 1;
      }
      break;
    case 2:
      if (++actionTimer > 16) {
        currentAction = 1;
        frame = 0;
      }
      break;
    case 10:
    case 11:
      if (currentAction == 10) {
        currentAction = 11;
        actionTimer = 0;
        frame = 2;
      }
      // Frame 2 is held for 30 updates and the 31st starts the leap. Solids are switched off there
      // so that a ceiling cannot stop it.
      if (++actionTimer > 30) {
        currentAction = 12;
        actionTimer = 0;
        frame = 3;
        vy = -4.0f;
        collision.blockedBySolids = 0;
      }
      break;
    case 12:
      // Written again every frame, so the rise keeps a steady 4 px a frame.
      vy = -4.0f;
      if (y < 0.0f) {
        PlayEntitySound(*this, L"BF_026_quake");
        HostQuake(*this, 30, false);
      }
      break;
    case 20:
    case 21:
      if (currentAction == 20) {
        currentAction = 21;
        actionTimer = 0;
        frame = 5;
        shakeTimer = 0;
        SpawnActorSmoke(weak_from_this().lock());
        PlayEntitySound(*this, L"BF_072_big_crash");
      }
      // Time counts only while it stands on something, so it shakes all the way down and then for
      // about 100 frames more on the ground.
      if (collision.blockedBottom) ++actionTimer;
      ShakeBalrog(*this, shakeTimer);
      if (actionTimer > 100) {
        // Enters the running number 11 directly, so the timer and frame that action 10 would set
        // up are set here. The fall thus leads straight into the next leap.
        currentAction = 11;
        actionTimer = 0;
        frame = 2;
      }
      vy += 0.0625f;
      break;
    case 30:
      frame = 4;
      if (++actionTimer > 100) {
        currentAction = 0;
        frame = 0;
      }
      break;
    case 40:
    case 41:
      if (currentAction == 40) {
        currentAction = 41;
        actionTimer = 0;
      }
      ++stepTimer;
      // Each picture is held for 2 frames, alternating 5 and 6; actions 42 and 43 do the same with
      // 6 and 7.
      frame = (stepTimer / 2) % 2 != 0 ? 5 : 6;
      break;
    case 42:
    case 43:
      if (currentAction == 42) {
        currentAction = 43;
        actionTimer = 0;
      }
      ++stepTimer;
      frame = 6 + (stepTimer / 2) % 2;
      break;
    case 50:
      frame = 8;
      vx = 0.0f;
      break;
    case 60:
    case 61:
      if (currentAction == 60) {
        currentAction = 61;
        frame = 9;
        stepTimer = 0;
      }
      // The picture advances every 4th update through 9, 10, 11 and 12. The thud sounds on
      // reaching 10 and 11, and 13 wraps to 9 before it can be shown.
      if (++stepTimer > 3) {
        stepTimer = 0;
        ++frame;
        if (frame == 10 || frame == 11) PlayEntitySound(*this, L"BF_023_thud");
        if (frame > 12) frame = 9;
      }
      vx = direction != 0 ? 1.0f : -1.0f;
      break;
    case 80:
    case 81:
      if (currentAction == 80) {
        shakeTimer = 0;
        currentAction = 81;
      }
      ShakeBalrog(*this, shakeTimer);
      frame = 5;
      vy += 0.0625f;
      vx = 0.0f;
      break;
    default:
      break;
  }
  // Limits falling only; the leap's -4 passes unchanged. At 0.0625 a frame from rest, the 48th
  // step would give 3.0 and is cut to the limit.
  vy = std::min(vy, kSequenceMaxFall);
  // Must stay after the switch, because action 21 reads the blockedBottom left by the previous
  // frame's collision.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  animation = ActorSideName(L"mc_balrog1", direction);
}

void BF_BalrogAni::Command(const std::wstring& name, int value) {
  static const struct {
    const wchar_t* name;
    int action;
  } kPoses[] = {{L"normal", 0}, {L"walk", 60}, {L"back", 50}, {L"shock", 80}, {L"happy", 30}};
  for (const auto& row : kPoses) {
    if (name == row.name) {
      SetAction(row.action, value);
      return;
    }
  }
  // These commands change only the height and the draw order, never the action. "in_counter" and
  // "leave_counter" belong together: each moves by 2 px every time it is given.
  if (name == L"in_counter") {
    y -= 2.0f;
    drawBefore = 1;
  } else if (name == L"leave_counter") {
    drawBefore = 0;
    y += 2.0f;
  } else if (name == L"drawBefore") {
    drawBefore = 1;
  }
}

void BF_BalrogAni::SetAction(int action, int dir) {
  // Runs before the fields below are written, so this call's own direction and action have the
  // last word.
  RunActorPlacementArgument(*this, dir);
  direction = dir;
  // Actions 0 to 2 never write vx, so without this the 1 px speed of the walk would carry on while
  // standing.
  if (action == 0) vx = 0.0f;
  currentAction = action;
  animation = ActorSideName(L"mc_balrog1", dir);
}
