/*
 * Runs five characters on one state machine that differs by data. Each member has a table from
 * action numbers to behaviours and one from command words to operations, plus a few switches.
 * Command looks up a word and usually calls SetAction, which stores the number and lets
 * RunBehaviour apply the entry effects; Update then calls StepLand or StepFish for the per-frame
 * part. The fishForm flag chooses between these steps and is changed by actions 200 and 201. The
 * same number can mean different behaviours for different members, so shared code compares
 * behaviours.
 */
#include "entity/objects/swimming/swim_actors.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"

namespace {

using B = SwimBehaviour;
using C = SwimCommand;

// Change of speed per frame while drifting: 64 frames add 1.0. The limit lies far above the
// starting speeds of 0.25 and 0.5 used here.
constexpr float kDrift = 1.0f / 64.0f;
constexpr float kDriftLimit = 256.0f;

// ---- Jack ---------------------------------------------------------------------------------------

constexpr SwimActionRow kJackActions[] = {
    {0, B::kStand},       {1, B::kWalk},        {2, B::kWander},      {3, B::kSleep},
    {4, B::kLie},         {5, B::kSit},         {6, B::kBackKeep},    {7, B::kRun},
    {8, B::kJumpToWater}, {9, B::kFloat},       {10, B::kSwim},       {11, B::kSwimTarget},
    {12, B::kFloatAbout}, {13, B::kBigJump},    {14, B::kCheer},      {15, B::kBeHit},
    {16, B::kLieAfterHit}, {17, B::kBePush},
};
// The last number is an action of the table above, except 200 and 201, which SetAction handles
// before any table lookup. It is 0 and unread for operations that need no action. Action 16 has no
// word, because it is entered when a hit actor lands.
constexpr SwimCommandRow kJackCommands[] = {
    {L"normal", C::kAction, 0},
    {L"walk", C::kAction, 1},
    {L"wander", C::kAction, 2},
    {L"sleep", C::kAction, 3},
    {L"lie", C::kAction, 4},
    {L"sit_on_chair", C::kAction, 5},
    {L"back", C::kAction, 6},
    {L"run", C::kAction, 7},
    {L"jump_to_water", C::kAction, 8},
    {L"float", C::kTurnOrAction, 9},
    {L"swim", C::kAction, 10},
    {L"set_target", C::kSetTarget, 0},
    {L"swim_target", C::kAction, 11},
    {L"float_around", C::kTurnOrAction, 12},
    {L"big_jump", C::kAction, 13},
    {L"cheer_target", C::kAction, 14},
    {L"be_hit", C::kAction, 15},
    {L"be_push", C::kAction, 17},
    {L"ignoreMovePlatform", C::kIgnorePlatform, 0},
    {L"no_gravity", C::kNoGravity, 0},
    {L"transform_fish", C::kAction, 200},
    {L"transform_back", C::kAction, 201},
    {L"show_gun", C::kShowGun, 0},
    {L"hide_gun", C::kHideGun, 0},
    {L"dx", C::kDx, 0},
    {L"ud", C::kUd, 0},
    {L"topdraw", C::kTopDraw, 0},
};

// ---- Santa --------------------------------------------------------------------------------------

constexpr SwimActionRow kSantaActions[] = {
    {0, B::kStand},       {1, B::kWalk},       {2, B::kBackStop},    {3, B::kSit},
    {4, B::kLie},         {5, B::kBackKeep},   {6, B::kJumpToWater}, {7, B::kFloat},
    {8, B::kSwim},        {9, B::kSwimTarget}, {10, B::kFloatAbout}, {11, B::kBigJump},
    {12, B::kCheer},      {13, B::kGlowstick},
};
// Action 5, the back pose that keeps its speed, has no word here and is reached by number alone;
// "back" gives action 2, which stops first.
constexpr SwimCommandRow kSantaCommands[] = {
    {L"normal", C::kAction, 0},
    {L"walk", C::kAction, 1},
    {L"back", C::kAction, 2},
    {L"sit_on_chair", C::kAction, 3},
    {L"lie", C::kAction, 4},
    {L"jump_to_water", C::kAction, 6},
    {L"float", C::kTurnOrAction, 7},
    {L"swim", C::kAction, 8},
    {L"set_target", C::kSetTarget, 0},
    {L"swim_target", C::kAction, 9},
    {L"float_around", C::kTurnOrAction, 10},
    {L"big_jump", C::kAction, 11},
    {L"cheer_target", C::kAction, 12},
    {L"glowstick", C::kAction, 13},
    {L"ignoreMovePlatform", C::kIgnorePlatform, 0},
    {L"no_gravity", C::kNoGravity, 0},
    {L"transform_fish", C::kAction, 200},
    {L"transform_back", C::kAction, 201},
    {L"show_gun", C::kShowGun, 0},
    {L"hide_gun", C::kHideGun, 0},
    {L"dx", C::kDx, 0},
    {L"ud", C::kUd, 0},
    {L"topdraw", C::kTopDraw, 0},
};

// ---- Sue ----------------------------------------------------------------------------------------

constexpr SwimActionRow kSueActions[] = {
    {0, B::kStand},       {1, B::kWalk},       {2, B::kBackStop},    {3, B::kAngry},
    {4, B::kSit},         {5, B::kSleepBed},   {6, B::kHurtDown},    {7, B::kJumpToWater},
    {8, B::kFloat},       {9, B::kSwim},       {10, B::kSwimTarget}, {11, B::kFloatAbout},
    {12, B::kBigJump},    {13, B::kCheer},
};
// "angry" has its own operation because it also restarts the animation from its first frame.
constexpr SwimCommandRow kSueCommands[] = {
    {L"normal", C::kAction, 0},
    {L"walk", C::kAction, 1},
    {L"back", C::kAction, 2},
    {L"angry", C::kAngry, 3},
    {L"sit_on_chair", C::kAction, 4},
    {L"sleep_on_bed", C::kAction, 5},
    {L"hurt_down", C::kAction, 6},
    {L"jump_to_water", C::kAction, 7},
    {L"float", C::kTurnOrAction, 8},
    {L"swim", C::kAction, 9},
    {L"set_target", C::kSetTarget, 0},
    {L"swim_target", C::kAction, 10},
    {L"float_around", C::kTurnOrAction, 11},
    {L"big_jump", C::kAction, 12},
    {L"cheer_target", C::kAction, 13},
    {L"ignoreMovePlatform", C::kIgnorePlatform, 0},
    {L"no_gravity", C::kNoGravity, 0},
    {L"transform_fish", C::kAction, 200},
    {L"transform_back", C::kAction, 201},
    {L"dx", C::kDx, 0},
    {L"ud", C::kUd, 0},
};

// ---- Toroko -------------------------------------------------------------------------------------

constexpr SwimActionRow kTorokoActions[] = {
    {0, B::kStand},       {1, B::kWalk},       {2, B::kBackStop},    {3, B::kAccelRun},
    {4, B::kSit},         {5, B::kSleepBed},   {6, B::kRunMax},      {7, B::kJumpToWater},
    {8, B::kFloat},       {9, B::kSwim},       {10, B::kSwimTarget}, {11, B::kFloatAbout},
    {12, B::kBigJump},    {13, B::kCheer},
};
// "big_jump" depends on the form: the fish starts action 12, while on land it is just an upward
// push that leaves the current action running.
constexpr SwimCommandRow kTorokoCommands[] = {
    {L"normal", C::kAction, 0},
    {L"walk", C::kAction, 1},
    {L"back", C::kAction, 2},
    {L"run", C::kAction, 3},
    {L"jump", C::kJump, 0},
    {L"sit_on_chair", C::kAction, 4},
    {L"sleep_on_bed", C::kAction, 5},
    {L"run_max_speed", C::kAction, 6},
    {L"jump_to_water", C::kAction, 7},
    {L"float", C::kTurnOrAction, 8},
    {L"swim", C::kAction, 9},
    {L"set_target", C::kSetTarget, 0},
    {L"swim_target", C::kAction, 10},
    {L"float_around", C::kTurnOrAction, 11},
    {L"big_jump", C::kHop, 12},
    {L"cheer_target", C::kAction, 13},
    {L"ignoreMovePlatform", C::kIgnorePlatform, 0},
    {L"no_gravity", C::kNoGravity, 0},
    {L"transform_fish", C::kAction, 200},
    {L"transform_back", C::kAction, 201},
    {L"dx", C::kDx, 0},
    {L"ud", C::kUd, 0},
};

// ---- Chako --------------------------------------------------------------------------------------

constexpr SwimActionRow kChakoActions[] = {
    {0, B::kStand},       {1, B::kWalk},       {2, B::kBackStop},    {3, B::kJumpToWater},
    {4, B::kFloat},       {5, B::kSwim},       {6, B::kSwimTarget},  {7, B::kFloatAbout},
    {8, B::kBigJump},     {9, B::kCheer},      {10, B::kPush},
};
// There is no "ud" row. "look_up" raises the look and "normal" levels it again, which is why
// "normal" does not use the plain action operation.
constexpr SwimCommandRow kChakoCommands[] = {
    {L"normal", C::kNormalLevel, 0},
    {L"walk", C::kAction, 1},
    {L"back", C::kAction, 2},
    {L"push", C::kAction, 10},
    {L"look_up", C::kLookUp, 0},
    {L"jump", C::kJump, 0},
    {L"drawBefore", C::kDrawBefore, 0},
    {L"jump_to_water", C::kAction, 3},
    {L"float", C::kTurnOrAction, 4},
    {L"swim", C::kAction, 5},
    {L"set_target", C::kSetTarget, 0},
    {L"swim_target", C::kAction, 6},
    {L"float_around", C::kTurnOrAction, 7},
    {L"big_jump", C::kAction, 8},
    {L"cheer_target", C::kAction, 9},
    {L"ignoreMovePlatform", C::kIgnorePlatform, 0},
    {L"no_gravity", C::kNoGravity, 0},
    {L"transform_fish", C::kAction, 200},
    {L"transform_back", C::kAction, 201},
    {L"dx", C::kDx, 0},
};

// Fills in what the members have in common. The counts come from the array types, so they cannot
// fall out of step with the tables. The row pointers stay valid because the tables have static
// storage. Switches not set here start as false or zero, and each Make function changes just its
// differences.
template <size_t A, size_t N>
constexpr SwimMember MakeMember(const wchar_t* land, const wchar_t* fish,
                                const SwimActionRow (&actions)[A],
                                const SwimCommandRow (&commands)[N]) {
  SwimMember m{};
  m.landPrefix = land;
  m.fishPrefix = fish;
  m.actions = actions;
  m.actionCount = A;
  m.commands = commands;
  m.commandCount = N;
  m.carried = true;
  m.backToStand = true;
  return m;
}

SwimMember MakeJack() {
  SwimMember m = MakeMember(L"mc_jack_", L"mc_jackfish_", kJackActions, kJackCommands);
  // Run and wander change the animation speed, so each new action puts it back to 1.0 first.
  m.resetSpeedAlways = true;
  m.backToStand = false;
  // Both layers belong to the gun look. The list for the hidden gun stays empty, so without the
  // gun neither is shown.
  m.hide[0] = 0;
  m.hide[1] = 3;
  m.hideCount = 2;
  m.gunShown[0] = 0;
  m.gunShown[1] = 3;
  m.gunShownCount = 2;
  return m;
}

SwimMember MakeSanta() {
  SwimMember m = MakeMember(L"mc_santa_", L"mc_santafish_", kSantaActions, kSantaCommands);
  m.backToStand = false;
  // The four layers form two sets: 0, 3 and 4 with the gun, 2 without it. Each layer named in
  // either set must also be in hide, or it would remain visible after a switch.
  m.hide[0] = 0;
  m.hide[1] = 2;
  m.hide[2] = 3;
  m.hide[3] = 4;
  m.hideCount = 4;
  m.gunShown[0] = 0;
  m.gunShown[1] = 3;
  m.gunShown[2] = 4;
  m.gunShownCount = 3;
  m.gunHidden[0] = 2;
  m.gunHiddenCount = 1;
  return m;
}

SwimMember MakeSue() {
  SwimMember m = MakeMember(L"mc_sue_", L"mc_suefish_", kSueActions, kSueCommands);
  m.walkLooksUp = true;
  // Turns on the resist helper, which slows the slide after action 6 has landed.
  m.hasResist = true;
  return m;
}

SwimMember MakeToroko() {
  SwimMember m = MakeMember(L"mc_toroko_", L"mc_torokofish_", kTorokoActions, kTorokoCommands);
  m.walkLooksUp = true;
  m.fishGravityIfEnabled = true;
  return m;
}

SwimMember MakeChako() {
  SwimMember m = MakeMember(L"mc_chako_", L"mc_chakofish_", kChakoActions, kChakoCommands);
  // Update then leaves out removing and adding the carrier's velocity for this member.
  m.carried = false;
  m.walkLooksUp = true;
  return m;
}

}  // namespace

// Nudges a speed towards a target position by a fixed step, whatever the distance. At y 100 with
// target 104 the speed grows by 1/64 a frame; once past 104 it shrinks at the same rate. The actor
// therefore swings around the target instead of stopping there. At the exact position the speed is
// unchanged.
float SwimDrift(float value, float from, float to) {
  if (from > to) value -= kDrift;
  if (from < to) value += kDrift;
  return std::clamp(value, -kDriftLimit, kDriftLimit);
}

const SwimMember& JackSwimMember() {
  // Built once, on the first call, and valid until the program ends, so actors of one kind can
  // share it.
  static const SwimMember m = MakeJack();
  return m;
}
const SwimMember& SantaSwimMember() {
  static const SwimMember m = MakeSanta();
  return m;
}
const SwimMember& SueSwimMember() {
  static const SwimMember m = MakeSue();
  return m;
}
const SwimMember& TorokoSwimMember() {
  static const SwimMember m = MakeToroko();
  return m;
}
const SwimMember& ChakoSwimMember() {
  static const SwimMember m = MakeChako();
  return m;
}

// ---- The shared model ---------------------------------------------------------------------------

SwimActor::SwimActor(const SwimMember& m) : member(m) {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
}

void SwimActor::OnAdded(std::weak_ptr<Entity> self) {
  // The helpers get their owner before the base class finishes adding the actor. The resist helper
  // is attached just for members that use it.
  gravity.Attach(self);
  if (member.hasResist) resist.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(self);
}

// Leaves `out` untouched when the number has no row, so a caller must check the result or set a
// default beforehand.
bool SwimActor::BehaviourOf(int action, SwimBehaviour& out) const {
  for (size_t i = 0; i < member.actionCount; ++i) {
    if (member.actions[i].action == action) {
      out = member.actions[i].behaviour;
      return true;
    }
  }
  return false;
}

// The reverse lookup, giving the first matching row. It lets shared code enter a behaviour without
// knowing the member's number for it; -1 means the member has none.
int SwimActor::ActionOf(SwimBehaviour behaviour) const {
  for (size_t i = 0; i < member.actionCount; ++i) {
    if (member.actions[i].behaviour == behaviour) return member.actions[i].action;
  }
  return -1;
}

std::wstring SwimActor::LandName(const wchar_t* pose, bool lookUp) const {
  return ActorSideName(member.landPrefix, pose, direction, lookUp);
}

std::wstring SwimActor::FishName(const wchar_t* pose, bool lookUp) const {
  return ActorSideName(member.fishPrefix, pose, direction, lookUp);
}

// Hides the whole set, then shows the part for the current gun state. For Santa, showGun true
// leaves 0, 3 and 4 visible, and false leaves 2. The fish is skipped, so the hidden list that
// ToFish cleared stays cleared.
void SwimActor::RefreshGunLayers() {
  if (fishForm || member.hideCount == 0) return;
  for (size_t i = 0; i < member.hideCount; ++i) ActorShowLayer(*this, member.hide[i], false);
  const int* shown = showGun ? member.gunShown : member.gunHidden;
  const size_t count = showGun ? member.gunShownCount : member.gunHiddenCount;
  for (size_t i = 0; i < count; ++i) ActorShowLayer(*this, shown[i], true);
}

void SwimActor::Command(const std::wstring& name, int value) {
  std::shared_ptr<Entity> found;
  // After "set_target" the next word can be a target's name, so this has to come before the table
  // lookup, where a name could be taken for a command.
  if (targetName.TakeName(*this, name, found)) {
    // A name that matches nothing leaves the earlier target in place.
    if (found) target = found;
    return;
  }
  const SwimCommandRow* row = nullptr;
  for (size_t i = 0; i < member.commandCount; ++i) {
    if (name == member.commands[i].name) {
      row = &member.commands[i];
      break;
    }
  }
  if (row) {
    switch (row->op) {
      case C::kAction:
        SetAction(row->action, value);
        break;
      case C::kNormalLevel:
        lookDirection = 0;
        SetAction(row->action, value);
        break;
      case C::kTurnOrAction:
        direction = value;
        // An actor already in this action just turns. Starting it again would choose a new
        // floating target and reset the speed, which would show as a jerk.
        if (currentAction == row->action) {
          animation = FishName(L"swim");
        } else {
          SetAction(row->action, value);
        }
        break;
      case C::kSetTarget:
        targetName.pending = true;
        break;
      case C::kIgnorePlatform:
        collision.ignoreSolidEntities = value != 0 ? 1 : 0;
        break;
      case C::kNoGravity:
        vy = 0.0f;
        // The value is the enabled state itself: 0 switches gravity off and any other value
        // switches it on. Clearing vy first keeps an earlier rise or fall from carrying on.
        gravity.SetEnabled(value != 0);
        break;
      case C::kShowGun:
        showGun = true;
        break;
      case C::kHideGun:
        showGun = false;
        break;
      case C::kDx:
        x += static_cast<float>(value);
        break;
      case C::kUd:
        lookDirection = value;
        break;
      case C::kTopDraw:
        drawLevel = value != 0 ? 1 : 0;
        break;
      case C::kJump:
        // Changes the vertical speed alone, so a walk or run continues through the jump.
        vy = -1.5f;
        break;
      case C::kLookUp:
        lookDirection = -1;
        break;
      case C::kDrawBefore:
        drawBefore = value == 1 ? 1 : 0;
        break;
      case C::kHop:
        if (fishForm) {
          SetAction(row->action, value);
        } else {
          vy = -3.5f;
        }
        break;
      case C::kAngry:
        frame = 0;
        animationTimer = 0.0f;
        SetAction(row->action, value);
        break;
    }
  }
  // Applies a changed showGun at once. It also runs after an unknown word, where it just repeats
  // the present state.
  RefreshGunLayers();
}

// The number 200 has no row in the tables, so StepFish uses its default step: blinking, gravity
// and splash. The box becomes lower (4 above and below, against 6 and 8 on land). Members with gun
// layers drop their hidden list, as those layer numbers are meant for the land pictures.
void SwimActor::ToFish() {
  currentAction = 200;
  fishForm = true;
  SetActorBox(*this, 5.0f, 4.0f, 5.0f, 4.0f);
  collision.wholeTileWater = 1;
  animation = FishName(L"stand");
  SpawnSmogBurst(weak_from_this().lock(), x, y, 3);
  if (member.hideCount > 0) hiddenLayers.clear();
}

void SwimActor::ToLand(int dir) {
  fishForm = false;
  SetActorBox(*this, 5.0f, 6.0f, 5.0f, 8.0f);
  collision.wholeTileWater = 0;
  animation = ActorSideName(member.landPrefix, L"stand", dir);
  if (member.hideCount > 0) showGun = false;
  // Members without backToStand keep their old action number. When that number has no row, such as
  // 200, StepLand applies just gravity until the next action arrives.
  if (member.backToStand) currentAction = 0;
  SpawnSmogBurst(weak_from_this().lock(), x, y, 3);
}

void SwimActor::SetAction(int action, int dir) {
  if (action == 200) {
    ToFish();
  } else if (action == 201) {
    ToLand(dir);
  } else if (action >= 200) {
    return;
  } else {
    direction = dir;
    currentAction = action;
    if (member.resetSpeedAlways) animationSpeed = 1.0f;
    SwimBehaviour b;
    if (BehaviourOf(action, b)) RunBehaviour(b);
  }
  RefreshGunLayers();
}

// The one-time part of an action; what must happen each frame is in StepLand and StepFish.
// Velocities not written here are kept on purpose by the behaviour, as in kBackKeep or kAccelRun,
// so a new case should state the ones it needs.
void SwimActor::RunBehaviour(SwimBehaviour b) {
  const float d = Sign();
  switch (b) {
    case B::kStand:
      vx = 0.0f;
      animation = fishForm ? FishName(L"stand", lookDirection == -1)
                           : LandName(L"stand", lookDirection == -1);
      break;
    case B::kWalk: {
      vx = d * walkSpeed;
      // Leaves out the base update of the next frame, so movement begins one frame after the
      // command.
      skipMoveOnce = true;
      const bool up = member.walkLooksUp && lookDirection == -1;
      animation = fishForm ? FishName(L"swim", up) : LandName(L"move", up);
      break;
    }
    case B::kBackStop:
      vx = 0.0f;
      animation = LandName(L"back");
      break;
    case B::kBackKeep:
      animation = LandName(L"back");
      break;
    case B::kSit:
      vx = 0.0f;
      // Lifts the actor onto the seat. StepLand then zeroes its velocity each frame, so gravity
      // does not pull it off. The offset is relative: giving the action twice lifts it twice.
      y -= 3.0f;
      animation = LandName(L"sit");
      break;
    case B::kLie:
      vx = 0.0f;
      animation = LandName(L"lie");
      break;
    case B::kWander:
      wanderTimer = wanderPeriod;
      break;
    case B::kSleep:
      vx = 0.0f;
      vy = 0.0f;
      animation = LandName(L"sleep");
      break;
    case B::kSleepBed:
      vx = 0.0f;
      vy = 0.0f;
      // Relative offsets again, here up 6 and left 9 whichever way the actor faces.
      y -= 6.0f;
      x -= 9.0f;
      animation = LandName(L"sleep");
      break;
    case B::kRun:
      vx = d * 2.0f * walkSpeed;
      skipMoveOnce = true;
      animation = LandName(L"move");
      animationSpeed = 2.0f;
      break;
    case B::kAccelRun:
      animation = LandName(L"run");
      break;
    case B::kRunMax:
      vx = d * 2.0f;
      animation = LandName(L"run");
      break;
    case B::kJumpToWater:
      vy = -2.0f;
      vx = d * 1.0f;
      HostPlaySound(*this, L"BF_fishjump");
      break;
    case B::kFloat:
      floatTargetX = x;
      // The remainder gives 0 to 16, so the target lies from 8 above to 8 below the present
      // height. The fixed starting speed sets the bobbing off even when the target equals y.
      floatTargetY = y + static_cast<float>(win32::CrtRand() % 17 - 8);
      vy = 0.5f;
      animationSpeed = 1.0f;
      animation = FishName(L"swim");
      break;
    case B::kSwim:
      vx = d * walkSpeed;
      vy = 0.0f;
      skipMoveOnce = true;
      animation = FishName(L"swim");
      break;
    case B::kFloatAbout:
      // The sideways target lies on the side the actor faces: -8 to 0 when facing left, 0 to 8
      // when facing right.
      floatTargetX = direction == 0 ? x + static_cast<float>(win32::CrtRand() % 9 - 8)
                                    : x + static_cast<float>(win32::CrtRand() % 9);
      floatTargetY = y + static_cast<float>(win32::CrtRand() % 17 - 8);
      vy = 0.25f;
      vx = d * 0.25f;
      animationSpeed = 2.0f;
      animation = FishName(L"swim");
      break;
    case B::kBigJump:
      // The random part runs from 0 to 1 in steps of 1/512, so the leap starts between -6 and -7.
      vy = -6.0f - static_cast<float>(win32::CrtRand() % 513) / 512.0f;
      vx = d * 1.5f * walkSpeed;
      bigJumpActive = true;
      // Off the ground: a leap from the pool's floor must not count as landing on its first frame.
      collision.blockedBottom = 0;
      break;
    case B::kSwimTarget:
    case B::kCheer:
    case B::kLieAfterHit:
      break;
    case B::kBeHit:
      vx = d * 1.0f;
      vy = -1.5f;
      animation = LandName(L"hurt");
      break;
    case B::kBePush:
      vx = d * 0.25f * walkSpeed;
      animation = LandName(L"bepush");
      break;
    case B::kGlowstick:
      animation = LandName(L"glowstick");
      break;
    case B::kAngry:
      vx = 0.0f;
      animation = LandName(L"angry");
      break;
    case B::kHurtDown:
      HostPlaySound(*this, L"BF_050_tolvane_squeak");
      animation = LandName(L"hurt");
      vy = -2.0f;
      // The actor is thrown against its facing: to the right at 2 when facing left, to the left at
      // 1 otherwise. The floor contact is cleared below because StepLand would otherwise put it in
      // the lying pose before it has left the ground.
      vx = direction == 0 ? 2.0f : -1.0f;
      collision.blockedBottom = 0;
      break;
    case B::kPush:
      vx = d * 0.25f * walkSpeed;
      animation = LandName(L"push");
      break;
  }
}

void SwimActor::StepLand() {
  // Gravity comes first so that the seated and sleeping cases can cancel what it added to vy in
  // the same frame.
  StepActorGravity(gravity);
  SwimBehaviour b;
  if (!BehaviourOf(currentAction, b)) return;
  switch (b) {
    case B::kStand:
      ActorBlink(*this, blinkTimer);
      break;
    case B::kSit:
      vx = 0.0f;
      vy = 0.0f;
      ActorBlink(*this, blinkTimer);
      break;
    case B::kSleepBed:
      vx = 0.0f;
      vy = 0.0f;
      break;
    case B::kWander:
      if (wanderTimer > 0) {
        --wanderTimer;
        // Turns round each time the period runs out. If wanderPeriod is 0 the timer never starts,
        // and the actor keeps walking one way.
        if (wanderTimer == 0) {
          direction = direction == 0 ? 1 : 0;
          wanderTimer = wanderPeriod;
        }
      }
      vx = Sign() * 0.5f * walkSpeed;
      animationSpeed = 0.5f;
      animation = LandName(L"move");
      break;
    case B::kSleep:
      vx = 0.0f;
      vy = 0.0f;
      ActorSleepMarks(*this, sleepTimer);
      break;
    case B::kAccelRun:
      // Gains 1/32 a frame, so a run from rest reaches 2.0 after 64 frames. When reversing, the
      // old speed is first worn down at the same rate.
      vx = std::clamp(vx + Sign() * 0.03125f, -2.0f, 2.0f);
      break;
    case B::kCheer:
      // Looks up when the target is more than 8 above the actor. If the target is gone or dead,
      // the last picture stays.
      if (const std::shared_ptr<Entity> t = target.lock(); t && t->alive) {
        animation = LandName(L"stand", t->y < y - 8.0f);
      }
      break;
    case B::kBeHit:
      if (collision.blockedBottom) {
        animation = LandName(L"lie");
        // Moves on to the lying behaviour by lookup; from the next frame on, the remaining slide
        // is divided by 1.05 per frame.
        currentAction = ActionOf(B::kLieAfterHit);
      }
      break;
    case B::kLieAfterHit:
      if (std::fabs(vx) > 0.001f) vx /= 1.05f;
      break;
    case B::kHurtDown:
      resist.SetInWater(collision.inWater);
      if (collision.blockedBottom) {
        resist.PostStep();
        if (resist.IsEnabled()) resist.Step();
        animation = LandName(L"lie");
      }
      break;
    default:
      break;
  }
}

// Cases that return set their own motion and skip the shared ending, so they get no gravity or
// splash unless they ask for it. Those that break get blinking, gravity and splash.
void SwimActor::StepFish() {
  SwimBehaviour b = B::kStand;
  if (!BehaviourOf(currentAction, b)) b = B::kStand;  // 200 and unknown numbers: the default
  switch (b) {
    case B::kJumpToWater:
      vx = Sign() * walkSpeed;
      gravity.Step();
      splash.Step();
      return;
    case B::kFloat:
      vx = 0.0f;
      vy = SwimDrift(vy, y, floatTargetY);
      return;
    case B::kSwim:
      return;
    case B::kSwimTarget:
      if (const std::shared_ptr<Entity> t = target.lock(); t && t->alive) {
        const float dx = t->x - x;
        const float dy = t->y - y;
        const float d2 = dx * dx + dy * dy;
        // Stops within 12 of the target (12 * 12 = 144), which also keeps the division below away
        // from a zero length. Further off, the speed is shared out by direction: with dx 30, dy 40
        // and walkSpeed 1, len is 50 and the velocity becomes 0.6 and 0.8.
        if (d2 <= 144.0f) {
          vx = 0.0f;
          vy = 0.0f;
        } else {
          const float len = std::sqrt(d2);
          vx = walkSpeed * dx / len;
          vy = walkSpeed * dy / len;
          direction = x <= t->x ? 1 : 0;
        }
        animation = FishName(L"swim");
      }
      return;
    case B::kFloatAbout:
      vy = SwimDrift(vy, y, floatTargetY);
      vx = SwimDrift(vx, x, floatTargetX);
      return;
    case B::kBigJump:
      // Lighter gravity while rising makes the leap higher and slower; from the top on, the fall
      // has full weight.
      gravity.scale = vy >= 0.0f ? 1.0f : 0.4f;
      if (collision.blockedBottom && bigJumpActive) {
        bigJumpActive = false;
        vx = 0.0f;
        vy = 0.0f;
        animationSpeed = 1.0f;
        const std::shared_ptr<Entity> self = weak_from_this().lock();
        SpawnSmog(self, x, y, 135.0f);
        SpawnSmog(self, x, y, 45.0f);
        // The order matters: 201 leaves the fish form first, so that action 0 picks the land
        // picture. Action 0 is still needed, because members without backToStand would otherwise
        // remain in the big jump's action.
        SetAction(201, direction);
        SetAction(0, direction);
      }
      StepActorGravity(gravity);
      return;
    default:
      break;
  }
  ActorBlink(*this, blinkTimer);
  if (member.fishGravityIfEnabled) {
    StepActorGravity(gravity);
  } else {
    gravity.Step();
  }
  splash.Step();
}

void SwimActor::Update() {
  // The carrier's share is taken out before the step and put back after it. In between, vx and vy
  // are the actor's own speed, so a case that sets vx to 0 stops it relative to the platform and
  // not to the map.
  if (member.carried) RemoveCarrierVelocity();
  RefreshGunLayers();
  // Only the fish's big jump rises at 0.4; an action that ends it midway falls at full weight.
  SwimBehaviour now = B::kStand;
  if (!fishForm || !BehaviourOf(currentAction, now) || now != B::kBigJump) gravity.scale = 1.0f;
  if (fishForm) {
    StepFish();
  } else {
    StepLand();
  }
  if (member.carried) AddCarrierVelocity();
  // Cleared after the steps have read blockedBottom and before CollideWithMap sets it again; the
  // steps therefore react to a landing one frame later.
  ClearContacts();
  if (skipMoveOnce) {
    skipMoveOnce = false;
  } else {
    // Names the base class explicitly, since a virtual call here would enter this function again.
    Entity::Update();
  }
  CollideWithMap();
  ApplySlope();
}

// ---- The members --------------------------------------------------------------------------------

BF_JackAni::BF_JackAni() : SwimActor(JackSwimMember()) {}
// The classes below add no behaviour of their own: each passes its shared table to SwimActor, and
// Create wraps a new instance as a plain Entity. A change for one character therefore belongs in
// its tables or its Make function.
std::shared_ptr<Entity> BF_JackAni::Create() { return MakeEntity<BF_JackAni>(); }

BF_SantaAni::BF_SantaAni() : SwimActor(SantaSwimMember()) {}
std::shared_ptr<Entity> BF_SantaAni::Create() { return MakeEntity<BF_SantaAni>(); }

BF_SueAni::BF_SueAni() : SwimActor(SueSwimMember()) {}
std::shared_ptr<Entity> BF_SueAni::Create() { return MakeEntity<BF_SueAni>(); }

BF_TorokoAni::BF_TorokoAni() : SwimActor(TorokoSwimMember()) {}
std::shared_ptr<Entity> BF_TorokoAni::Create() { return MakeEntity<BF_TorokoAni>(); }

BF_ChakoAni::BF_ChakoAni() : SwimActor(ChakoSwimMember()) {}
std::shared_ptr<Entity> BF_ChakoAni::Create() { return MakeEntity<BF_ChakoAni>(); }
