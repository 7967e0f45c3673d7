/*
 * Three cut-scene actors that share bed poses and differ in a few actions of their own. A script's
 * Command looks the name up in the actor's table and calls SetAction, which stores direction and
 * action and applies the pose; Update then steps the stored action each frame through
 * StepBedPoses, and the actor's own branches take what that function declines. The current action
 * lives in bed.walk.currentAction. Mr. G's defeat leaves this path: once started, StepDefeat
 * replaces the normal step until he is removed.
 */
#include "entity/objects/actor_bedridden.h"

#include <algorithm>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"

namespace {

using BedVx = ActorVx;
using BedPose = ActorPose;

// Each table has at most one kActorOwn row, so the Command methods test only for kActorOwn and not
// for these values. A second own row in a table would need them told apart.
enum BedOwnCommand : int {
  kBedJump = 1,
  kBedSleep2,
};

// Numbers 0 to 6 mean the same for all three actors, but 7 is the back jump here and the run for
// Mr. G. Update also uses 8 for the hop in the air, which is the defeat for Mr. G.
constexpr ActorCommandRow kGaudiCommands[] = {
    {L"normal", 0, 0},       {L"walk", 1, 0},     {L"sit_on_bed", 2, 0},
    {L"lie_on_bed", 3, 0},   {L"sleep_on_bed", 4, 0}, {L"fall_on_bed", 5, 0},
    {L"struggle", 6, 0},     {L"back_jump", 7, 0},
};
constexpr ActorCommandRow kMrGCommands[] = {
    {L"normal", 0, 0},     {L"walk", 1, 0},         {L"sit_on_bed", 2, 0},
    {L"lie_on_bed", 3, 0}, {L"sleep_on_bed", 4, 0}, {L"fall_on_bed", 5, 0},
    {L"struggle", 6, 0},   {L"run", 7, 0},          {L"jump", kActorOwn, kBedJump},
    {L"defeated", 8, 0},
};
constexpr ActorCommandRow kChabaCommands[] = {
    {L"normal", 0, 0},     {L"walk", 1, 0},         {L"sit_on_bed", 2, 0},
    {L"lie_on_bed", 3, 0}, {L"sleep_on_bed", 4, 0}, {L"fall_on_bed", 5, 0},
    {L"struggle", 6, 0},   {L"sleep_on_bed2", kActorOwn, kBedSleep2},
};
// Rows 0 to 4 and 6 of the three; 5 and the members' own rows are handled in SetAction.
constexpr ActorActionRow kBedActions[] = {
    {0, 0, 0, BedVx::kZero, BedPose::kSided, L"stand"},
    {1, 0, 0, BedVx::kWalk, BedPose::kSided, L"move"},
    {2, 0, -6, BedVx::kZero, BedPose::kSided, L"sit"},
    {3, 0, 0, BedVx::kZero, BedPose::kSided, L"lie"},
    {4, 0, 0, BedVx::kZero, BedPose::kSided, L"lie"},
    {6, 0, 0, BedVx::kKeep, BedPose::kSided, L"struggle"},
};
constexpr ActorTable kGaudiTable = MakeActorTable(L"mc_gaudi_", kGaudiCommands, kBedActions);
constexpr ActorTable kMrGTable = MakeActorTable(L"mc_gaudi_", kMrGCommands, kBedActions);
constexpr ActorTable kChabaTable = MakeActorTable(L"mc_chaba_", kChabaCommands, kBedActions);

// The rows the three share after the direction and action are stored: the table's row, the
// armed crash of 5 and the sound of 6.
void ApplyBedAction(Entity& e, const ActorTable& table, BedActorState& bed, int action) {
  ApplyActorAction(e, table, bed.walk, action);
  // Armed here and used up by StepBedCrash, which runs only during action 5. Changing to another
  // action before landing leaves it armed.
  if (action == 5) bed.fallPending = true;
  if (action == 6) PlayEntitySound(e, L"BF_053_enemy_hurt_small");
}

// Action 5's crash: on the first grounded frame after "fall_on_bed".
void StepBedCrash(Entity& e, BedActorState& bed) {
  if (bed.fallPending && e.collision.blockedBottom) {
    bed.fallPending = false;
    PlayEntitySound(e, L"BF_071_little_crash");
    // The smoke needs a shared owner; without one the sound still plays and the burst is left out.
    if (const std::shared_ptr<Entity> self = e.weak_from_this().lock()) {
      SpawnSmokeBurst(self, e.x, e.y, 8);
    }
  }
}

// Step 3 of the per-frame order for actions 0, 1, 4 and 5 (the same in all three).
// Answers false for any other action.
bool StepBedPoses(Entity& e, BedActorState& bed, EntityStateGravity& gravity) {
  // True tells the caller that the action is done for this frame. Actions 2, 3 and 6 fall to the
  // default, and action 4 steps no gravity here, so a sleeper is not pulled down by this function.
  switch (bed.walk.currentAction) {
    case 0:
      ActorBlink(e, bed.walk.blinkTimer);
      StepActorGravity(gravity);
      return true;
    case 1:
      StepActorGravity(gravity);
      return true;
    case 4:
      ActorSleepMarks(e, bed.zzzTimer);
      return true;
    case 5:
      StepBedCrash(e, bed);
      StepActorGravity(gravity);
      return true;
    default:
      return false;
  }
}

void SetupBedActor(Entity& e) {
  e.sheet = kBrackenfellSheet;
  UseStandardActorBox(e);
}

}  // namespace

// ---- Armoured Gaudi -----------------------------------------------------------------------------

BF_GaudiArmouredAni::BF_GaudiArmouredAni() : ActionEntity(kGroupObject) {
  sceneActor = 1;
  SetupBedActor(*this);
  collision.ignoreSolidEntities = 1;
  hiddenLayers.insert(0);
  hiddenLayers.insert(2);
  action = 0;
}

std::shared_ptr<Entity> BF_GaudiArmouredAni::Create() {
  return MakeEntity<BF_GaudiArmouredAni>();
}

void BF_GaudiArmouredAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  Entity::OnAdded(self);
}

void BF_GaudiArmouredAni::Update() {
  // The member action is a delay counter in this class, not the action number.
  StepActor(*this, bed.walk, nullptr, [this] {
    if (StepBedPoses(*this, bed, gravity)) return;
    if (bed.walk.currentAction == 7) {
      // The landing pose holds while the delay runs down; the hop starts the frame it reads 0.
      if (action > 0) {
        --action;
      } else {
        vy = -1.0f;
        // The hop goes backwards: facing left (direction 0) it moves right.
        vx = direction == 0 ? 1.0f : -1.0f;
        PlayEntitySound(*this, L"BF_030_critter_jump");
        bed.walk.currentAction = 8;
        animation = ActorSideName(L"mc_gaudi_backjump", direction);
      }
    } else if (bed.walk.currentAction == 8) {
      // By this line alone, vy climbs from -1 and turns positive, and so downward, on the eleventh
      // step.
      vy += 0.099609375f;
      if (collision.blockedBottom) {
        vx = 0.0f;
        animation = ActorSideName(L"mc_gaudi_stand", direction);
        bed.walk.currentAction = 0;
      }
    }
  });
}

void BF_GaudiArmouredAni::Command(const std::wstring& name, int value) {
  if (const ActorCommandRow* row = FindActorCommand(kGaudiTable, name)) {
    SetAction(row->action, value);
  }
}

void BF_GaudiArmouredAni::SetAction(int newAction, int dir) {
  direction = dir;
  bed.walk.currentAction = newAction;
  ApplyBedAction(*this, kGaudiTable, bed, newAction);
  // Action 7 has no row in kBedActions, so its pose and delay are set here.
  if (newAction == 7) {
    animation = ActorSideName(L"mc_gaudi_landing", direction);
    action = 4;
  }
}

// ---- Mr. G --------------------------------------------------------------------------------------

BF_MrGAni::BF_MrGAni() {
  sceneActor = 1;
  SetupBedActor(*this);
  collision.ignoreSolidEntities = 1;
  drawLast = 1;
  hiddenLayers.insert(1);
}

std::shared_ptr<Entity> BF_MrGAni::Create() { return MakeEntity<BF_MrGAni>(); }

void BF_MrGAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  Entity::OnAdded(self);
}

void BF_MrGAni::Update() {
  // Later SetAction calls do not clear defeated, so a new pose command cannot stop the sequence;
  // another "defeated" restarts it from phase 0.
  if (defeated) {
    StepDefeat();
    return;
  }
  StepActor(*this, bed.walk, &gravity, [this] {
    if (StepBedPoses(*this, bed, gravity)) return;
    if (bed.walk.currentAction == 7) {
      // From rest, 64 updates of 1/32 px reach the limit of 2 px per update.
      vx += direction != 0 ? 0.03125f : -0.03125f;
      vx = std::clamp(vx, -2.0f, 2.0f);
    }
  });
}

// Phase 0 throws him up and in the direction he faces, phase 1 waits for the floor, and phase 2
// slides him to a stop while two frames alternate, then ends in smoke. The movement after the
// switch runs in every phase, also in the update that calls Remove.
void BF_MrGAni::StepDefeat() {
  switch (defeatPhase) {
    case 0:
      defeatPhase = 1;
      frame = 9;
      vy = -1.0f;
      vx = direction != 0 ? 0.5f : -0.5f;
      PlayEntitySound(*this, L"BF_053_enemy_hurt_small");
      break;
    case 1:
      // Reads the contacts left by the previous update's CollideWithMap, so this test has to come
      // before ClearContacts.
      if (collision.blockedBottom) {
        frame = 10;
        defeatPhase = 2;
        defeatFrameTimer = 0;
        // The sleep timer is reused to time phase 2, so any count left from sleeping must be
        // cleared.
        bed.zzzTimer = 0;
      }
      break;
    case 2:
      vx = vx * 8.0f / 9.0f;
      // The frame changes on every fourth update, alternating between 10 and 11.
      if (++defeatFrameTimer > 3) {
        defeatFrameTimer = 0;
        if (++frame > 11) frame = 10;
      }
      // Fires in the 51st update of phase 2.
      if (++bed.zzzTimer > 50) {
        PlayEntitySound(*this, L"BF_071_little_crash");
        if (const std::shared_ptr<Entity> self = weak_from_this().lock()) {
          SpawnSmokeBurst(self, x, y, 8);
        }
        Remove();
      }
      break;
    default:
      break;
  }
  vy = std::min(vy + 0.0625f, 2.998046875f);
  ClearContacts();
  // Skips one move only; collision and slope handling still run in that update.
  if (bed.walk.skipMoveOnce) {
    bed.walk.skipMoveOnce = false;
  } else {
    Entity::Update();
  }
  CollideWithMap();
  ApplySlope();
}

void BF_MrGAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kMrGTable, name);
  if (!row) return;
  // Caught before SetAction, which would otherwise store kActorOwn as the current action.
  if (row->action == kActorOwn) {
    vy = -1.5f;  // "jump": nothing else changes
    return;
  }
  SetAction(row->action, value);
}

void BF_MrGAni::SetAction(int newAction, int dir) {
  direction = dir;
  bed.walk.currentAction = newAction;
  ApplyBedAction(*this, kMrGTable, bed, newAction);
  if (newAction == 7) {
    animation = ActorSideName(L"mc_gaudi_run", direction);
  } else if (newAction == 8) {
    defeatPhase = 0;
    defeated = true;
    animation = ActorSideName(L"ls_gaudi", direction);
  }
}

// ---- Chaba --------------------------------------------------------------------------------------

BF_ChabaAni::BF_ChabaAni() {
  sceneActor = 1;
  SetupBedActor(*this);
}

std::shared_ptr<Entity> BF_ChabaAni::Create() { return MakeEntity<BF_ChabaAni>(); }

void BF_ChabaAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  Entity::OnAdded(self);
}

void BF_ChabaAni::Update() {
  // The answer of StepBedPoses is ignored because Chaba has no further actions to step.
  StepActor(*this, bed.walk, nullptr, [this] { StepBedPoses(*this, bed, gravity); });
}

void BF_ChabaAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kChabaTable, name);
  if (!row) return;
  if (row->action == kActorOwn) {
    vx = 0.0f;
    // The shift is relative: from (100, 80) the sleeper goes to (94, 74), and repeating the
    // command shifts it again.
    y -= 6.0f;
    x -= 6.0f;
    SetAction(4, value);
    return;
  }
  SetAction(row->action, value);
}

void BF_ChabaAni::SetAction(int newAction, int dir) {
  direction = dir;
  bed.walk.currentAction = newAction;
  // A placement argument takes the place of this call's own pose, once.
  if (RunActorPlacementArgument(*this, load.Has(kFlagLr) ? 1 : 0)) return;
  ApplyBedAction(*this, kChabaTable, bed, newAction);
}
