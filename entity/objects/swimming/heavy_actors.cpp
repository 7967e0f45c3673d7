/*
 * Moves three cut-scene actors through numbered actions. A command word is turned into a number,
 * SetAction applies what happens once on entry (velocity, picture, countdown, effects), and Update
 * carries the current action forward frame by frame before FinishStep moves the actor and finds
 * its contacts. Two of the actors share the drop, shake and leave steps, which count down in
 * fields passed by reference, so what `action` counts depends on currentAction. A contact read in
 * a step is the one left by the previous frame's collision.
 */
#include "entity/objects/swimming/heavy_actors.h"

#include <algorithm>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/objects/actor_kit.h"

namespace {

// Starting from rest, the limit takes hold on the 48th frame: 48 * 0.0625 = 3.0, which is clamped
// to 2.998046875.
constexpr float kDropFall = 0.0625f;
constexpr float kDropLimit = 2.998046875f;

struct NamedAction {
  const wchar_t* name;
  int action;
};

constexpr NamedAction kPuuCommands[] = {
    {L"normal", 0},      {L"open_mouth", 3},  {L"walk", 4},        {L"leave", 5},
    {L"show_tank", 6},   {L"hide_tank", 7},   {L"back", 8},        {L"show_brush", 9},
    {L"hide_brush", 10}, {L"defeated", 11},   {L"shaking", 12},    {L"wake", 13},
    {L"gesture", 14},
};

constexpr NamedAction kWalkerCommands[] = {
    {L"normal", 0},  {L"walk", 2},     {L"jump", 3},     {L"big_jump", 4},
    {L"catch_chako", 5}, {L"back", 6}, {L"defeated", 7}, {L"shaking", 8},
    {L"wake", 9},    {L"leave", 10},   {L"defeated2", 11},
};

// Returns the number of the row whose name matches exactly, case included, or -1. Callers treat 0
// and above as found, so a row must not carry a negative action. N is deduced from the table, so
// rows can be added without keeping a count.
template <size_t N>
int FindNamed(const NamedAction (&table)[N], const std::wstring& name) {
  for (const NamedAction& row : table) {
    if (name == row.name) return row.action;
  }
  return -1;
}

void UseHeavyBox(Entity& e) {
  e.sheet = kBrackenfellSheet;
  SetActorBox(e, 12.0f, 8.0f, 12.0f, 8.0f);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
  e.drawBefore = 1;
}

// Gives a speed the sign of the facing: direction 0 is left and any other value right, so a speed
// of 1.0 becomes -1.0 or 1.0.
float Toward(const Entity& e, float speed) { return e.direction != 0 ? speed : -speed; }

// Runs the placement argument once. The flag goes first: a command that itself gives action 0
// ("normal") would run the argument again without end.
void RunArgumentOnce(Entity& e, bool& runArgOnce) {
  if (!runArgOnce) return;
  runArgOnce = false;
  if (!e.load.arg.empty()) e.Command(e.load.arg, e.direction);
}

// The wake: a crash of eight puffs at the centre (skipped while the actor is not wired).
void Wake(Entity& e) {
  HostPlaySound(e, L"BF_012_block_destroy");
  SpawnActorCentrePuffs(e.weak_from_this().lock(), 8);
}

// One drop frame, shared by Puu and the soap walker: falls faster by 1/16 a frame, passes
// through solid entities while the delay lasts; answers true on the landing frame.
bool StepDrop(Entity& e, int& dropDelay) {
  e.vy += kDropFall;
  bool landed = false;
  if (dropDelay > 0) {
    --dropDelay;
    // The floor test is left out while the delay runs, so a contact met on the way down does not
    // end the drop early. With a delay of 60 the first frame that can land is the 61st.
    e.collision.blockedBySolids = 0;
  } else {
    e.collision.blockedBySolids = 1;
    if (e.collision.blockedBottom) {
      SpawnActorSmoke(e.weak_from_this().lock());
      landed = true;
    }
  }
  // The clamp works in both directions and also runs on the landing frame.
  e.vy = std::clamp(e.vy, -kDropLimit, kDropLimit);
  return landed;
}

// The shake: one pixel each way every two frames, the door's knock on the right-hand steps.
void StepShake(Entity& e, int& countdown) {
  // Dividing by two makes pairs of frames share a side: countdown 7 and 6 give 3, which is odd, so
  // right; 5 and 4 give 2, so left.
  if ((countdown / 2) % 2 != 0) {
    e.x += 1.0f;
    HostPlaySound(e, L"BF_011_door");
  } else {
    e.x -= 1.0f;
  }
  if (countdown > 0) --countdown;
}

// The leap off the map: once above its top, a quake and gone.
void LeaveAboveTop(Entity& e) {
  // The height is tested before this frame's move, so the quake comes on the frame after the actor
  // has crossed y = 0.
  if (e.y < 0.0f) {
    HostPlaySound(e, L"BF_026_quake");
    HostQuake(e, 30, false);
    e.Remove();
  }
}

// Crouches while the countdown lasts, then leaps.
void StepLeave(Entity& e, int& countdown, const wchar_t* crouch, const wchar_t* jump) {
  if (countdown > 0) {
    --countdown;
    e.animation = ActorSideName(crouch, e.direction);
    return;
  }
  e.animation = ActorSideName(jump, e.direction);
  // The velocity is set again on each leaping frame and no fall is added, so the actor rises at a
  // steady 4 until it is above the map. Solid entities are switched off so that none can stop it
  // on the way.
  e.vy = -4.0f;
  e.collision.blockedBySolids = 0;
  LeaveAboveTop(e);
}

// Ends a frame. Contacts are cleared after the action step has read them and before CollideWithMap
// fills them again; clearing them earlier would hide the landing from StepDrop. With skipMoveOnce
// set, the base update is left out for one frame and the flag resets itself, but the collision and
// slope steps still run.
void FinishStep(Entity& e, bool& skipMoveOnce) {
  e.ClearContacts();
  if (skipMoveOnce) {
    skipMoveOnce = false;
  } else {
    // The qualified call picks the base version. A plain Update() would be dispatched to the
    // derived class, which calls this function again.
    e.Entity::Update();
  }
  e.CollideWithMap();
  e.ApplySlope();
}

}  // namespace

// ---- Puu ----------------------------------------------------------------------------------------

BF_PuuAni::BF_PuuAni() {
  sceneActor = 1;
  UseHeavyBox(*this);
  // Layer 1 is switched by actions 6 and 7 and layer 2 by 9 and 10; both start hidden.
  hiddenLayers = {1, 2};
}

std::shared_ptr<Entity> BF_PuuAni::Create() { return MakeEntity<BF_PuuAni>(); }

void BF_PuuAni::Command(const std::wstring& name, int value) {
  if (name == L"dark") {
    tintColor = 0xff000000u;
    return;
  }
  const int a = FindNamed(kPuuCommands, name);
  // An unknown word gives -1 and is dropped here, leaving the current action as it was.
  if (a >= 0) SetAction(a, value);
}

void BF_PuuAni::SetAction(int a, int dir) {
  direction = dir;
  // The number carries the delay: 1060 starts the drop with 60 frames of passing through solid
  // entities, and 1000 starts one that can land on its first frame.
  if (a >= 1000) {
    currentAction = 1;
    dropDelay = a - 1000;
    return;
  }
  currentAction = a;
  switch (a) {
    case 0:
      vx = 0.0f;
      animation = ActorSideName(L"mc_puu_stand", direction);
      // The nested command may choose another action. That choice stands because nothing after
      // this call writes currentAction, so new code for this case belongs above it.
      RunArgumentOnce(*this, runArgOnce);
      break;
    case 4:
      vx = Toward(*this, walkSpeed);
      animation = ActorSideName(L"mc_puu_move", direction);
      break;
    case 5:
      // Thirty frames of crouching, counted down by StepLeave before the leap.
      action = 30;
      break;
    case 6:
    case 7:
      // Showing or hiding a layer also becomes the current action. Update has no step for 6, 7, 9
      // or 10, so velocity and picture carry on: a walking actor keeps its walking speed.
      ActorShowLayer(*this, 1, a == 6);
      break;
    case 8:
      vx = 0.0f;
      animation = ActorSideName(L"mc_puu_back", direction);
      break;
    case 9:
    case 10:
      ActorShowLayer(*this, 2, a == 9);
      break;
    case 11:
      vx = 0.0f;
      animation = ActorSideName(L"mc_puu_defeated", direction);
      break;
    case 12:
      action = actionLimit;
      break;
    case 13:
      // Clears what is left of the shaking countdown, then goes back to standing through SetAction
      // so that velocity and picture are reset too.
      action = 0;
      Wake(*this);
      SetAction(0, direction);
      break;
    case 14:
      vx = 0.0f;
      animation = ActorSideName(L"mc_puu_jump", direction);
      break;
    default:
      break;
  }
}

void BF_PuuAni::Update() {
  switch (currentAction) {
    case 0:
      animation = ActorSideName(L"mc_puu_stand", direction);
      break;
    case 1:
      if (StepDrop(*this, dropDelay)) {
        // The landing frame itself still shows the jump picture. The landing pose follows for 16
        // frames, as action runs from 15 down to 0, and standing begins on the frame after.
        currentAction = 2;
        action = 16;
        HostPlaySound(*this, L"BF_026_quake");
        HostQuake(*this, 30, false);
      }
      animation = ActorSideName(L"mc_puu_jump", direction);
      break;
    case 2:
      if (action > 0) --action;
      if (action == 0) currentAction = 0;
      animation = ActorSideName(L"mc_puu_landing", direction);
      break;
    case 3:
      animation = ActorSideName(L"mc_puu_openmouth", direction);
      break;
    case 5:
      StepLeave(*this, action, L"mc_puu_landing", L"mc_puu_jump");
      break;
    case 12:
      StepShake(*this, action);
      break;
    default:
      break;
  }
  // This actor has no skip flag of its own, so a local false makes FinishStep run the base update
  // each frame.
  bool noSkip = false;
  FinishStep(*this, noSkip);
}

// ---- Soap walker --------------------------------------------------------------------------------

BF_SoapWalkerAni::BF_SoapWalkerAni() {
  sceneActor = 1;
  UseHeavyBox(*this);
  hiddenLayers = {0, 1, 2, 3};
}

std::shared_ptr<Entity> BF_SoapWalkerAni::Create() { return MakeEntity<BF_SoapWalkerAni>(); }

void BF_SoapWalkerAni::Command(const std::wstring& name, int value) {
  // Action words are tried first, then the eye layers, then the two carrying words; a word found
  // in none of them changes nothing.
  const int a = FindNamed(kWalkerCommands, name);
  if (a >= 0) {
    SetAction(a, value);
    return;
  }
  // The eyes: one of the layers 0 to 3, or none for the plain look.
  const wchar_t* const looks[] = {L"look_bottom", L"look_down", L"look_up", L"look_top"};
  if (name == L"look_normal") {
    ActorHideLayers(*this, 0, 3);
    return;
  }
  for (int layer = 0; layer < 4; ++layer) {
    if (name == looks[layer]) {
      // The four layers are hidden before one is shown, so two looks never overlap.
      ActorHideLayers(*this, 0, 3);
      ActorShowLayer(*this, layer, true);
      return;
    }
  }
  if (name == L"with_chako") {
    frame = value;
    withChako = true;
  } else if (name == L"without_chako") {
    withChako = false;
  }
}

void BF_SoapWalkerAni::SetAction(int a, int dir) {
  direction = dir;
  if (a >= 1000) {
    currentAction = 1;
    dropDelay = a - 1000;
    return;
  }
  currentAction = a;
  switch (a) {
    case 0:
      vx = 0.0f;
      animation = ActorSideName(L"mc_soapwalker_stand", direction);
      RunArgumentOnce(*this, runArgOnce);
      break;
    case 2:
      // The first Update after the command leaves out the base update, so the walk sets off one
      // frame later.
      skipMoveOnce = true;
      vx = Toward(*this, walkSpeed);
      animation = ActorSideName(L"mc_soapwalker_move", direction);
      break;
    case 3:
      vy = -1.5f;
      break;
    case 4:
      vy = -3.5f;
      break;
    case 5:
      animation = L"mc_soapwalker_chako";
      // For this action the direction argument is really a frame number of the one picture. Value
      // 7 also launches the actor upwards at 4 with solid entities switched off, and Update then
      // waits for it to pass the top of the map.
      frame = direction;
      if (direction == 7) {
        vy = -4.0f;
        collision.blockedBySolids = 0;
      }
      break;
    case 6:
      vx = 0.0f;
      animation = ActorSideName(L"mc_soapwalker_back", direction);
      break;
    case 7:
      vx = 0.0f;
      animation = ActorSideName(L"mc_soapwalker_defeated", direction);
      break;
    case 8:
      action = actionLimit;
      break;
    case 9:
      action = 0;
      Wake(*this);
      SetAction(0, direction);
      break;
    case 10:
      action = 30;
      break;
    case 11:
      // Same pose as action 7, with a crash sound and a burst of smoke at the actor's own position
      // added.
      vx = 0.0f;
      animation = ActorSideName(L"mc_soapwalker_defeated", direction);
      HostPlaySound(*this, L"BF_071_little_crash");
      SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
      break;
    default:
      break;
  }
}

void BF_SoapWalkerAni::Update() {
  switch (currentAction) {
    case 0:
      // The carrying pictures have no left or right version. Choosing the name again each frame
      // lets with_chako and without_chako take effect without a new action, and replaces the sided
      // name that SetAction stored.
      animation = withChako ? std::wstring(L"mc_soapwalker_stand_chako")
                            : ActorSideName(L"mc_soapwalker_stand", direction);
      break;
    case 1:
      if (StepDrop(*this, dropDelay)) {
        // Unlike Puu's, this landing goes straight to standing, with a thud in place of the quake
        // and no landing pose.
        currentAction = 0;
        HostPlaySound(*this, L"BF_023_thud");
      }
      animation = withChako ? std::wstring(L"mc_soapwalker_jump_chako")
                            : ActorSideName(L"mc_soapwalker_jump", direction);
      break;
    case 2:
      animation = withChako ? std::wstring(L"mc_soapwalker_move_chako")
                            : ActorSideName(L"mc_soapwalker_move", direction);
      break;
    case 3:
    case 4:
      // Gravity for the two jumps. A jump of -1.5 reaches 0 after 24 frames. The clamp limits
      // rising as well, so the big jump's -3.5 is cut to -2.998046875 on its first frame.
      vy = std::clamp(vy + kDropFall, -kDropLimit, kDropLimit);
      break;
    case 5:
      LeaveAboveTop(*this);
      break;
    case 8:
      StepShake(*this, action);
      break;
    case 10:
      StepLeave(*this, action, L"mc_soapwalker_landing", L"mc_soapwalker_jump");
      break;
    default:
      break;
  }
  FinishStep(*this, skipMoveOnce);
}

// ---- Soap king ----------------------------------------------------------------------------------

BF_SoapKingAni::BF_SoapKingAni() {
  sceneActor = 1;
  UseHeavyBox(*this);
  hiddenLayers = {0, 1};
}

std::shared_ptr<Entity> BF_SoapKingAni::Create() { return MakeEntity<BF_SoapKingAni>(); }

void BF_SoapKingAni::Command(const std::wstring& name, int value) {
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"walk") {
    SetAction(1, value);
  } else if (name == L"defeated") {
    SetAction(2, value);
  } else if (name == L"show_crown") {
    ActorShowLayer(*this, 0, true);
    ActorShowLayer(*this, 1, true);
  } else if (name == L"hide_wand") {
    ActorShowLayer(*this, 1, false);
  }
}

void BF_SoapKingAni::SetAction(int a, int dir) {
  direction = dir;
  // Numbers from 1000 up mean a drop for the other two actors. Here they turn the actor and leave
  // its action unchanged.
  if (a >= 1000) return;
  currentAction = a;
  switch (a) {
    case 0:
      vx = 0.0f;
      animation = ActorSideName(L"mc_soapking_stand", direction);
      RunArgumentOnce(*this, runArgOnce);
      break;
    case 1:
      vx = Toward(*this, walkSpeed);
      animation = ActorSideName(L"mc_soapking_move", direction);
      break;
    case 2:
      ActorShowLayer(*this, 0, true);
      ActorShowLayer(*this, 1, true);
      animation = ActorSideName(L"mc_soapking_defeated", direction);
      break;
    default:
      break;
  }
}

void BF_SoapKingAni::Update() {
  // There is no per-action work: pictures and velocity stay as SetAction left them, and the frame
  // is just the shared ending.
  bool noSkip = false;
  FinishStep(*this, noSkip);
}
