/*
 * Holds scripted figures that mostly stand in a pose, each with its own small rules instead of the
 * kit's action tables. Commands become action numbers, SetAction applies the lasting changes
 * (pose, layers, speed), and Update adds what varies by frame, such as blinking, a proximity
 * check, floating or falling. The ones that move clear their contacts, run the base move and then
 * collide with the map, in that order.
 */
#include "entity/objects/actor_posed.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

// ---- Counter actors -----------------------------------------------------------------------------

BF_CounterAni::BF_CounterAni(const wchar_t* standBase) : standBase_(standBase) {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
}

std::shared_ptr<Entity> BF_GunsmithAni::Create() { return MakeEntity<BF_GunsmithAni>(); }
std::shared_ptr<Entity> BF_IgorAni::Create() { return MakeEntity<BF_IgorAni>(); }
std::shared_ptr<Entity> BF_MeganeAni::Create() { return MakeEntity<BF_MeganeAni>(); }
std::shared_ptr<Entity> BF_PastryChefAni::Create() {
  return MakeEntity<BF_PastryChefAni>();
}

void BF_CounterAni::Update() {
  // Other actions leave both frame and animation as they were, so blinking stops outside action 0.
  if (currentAction != 0) return;
  ActorBlink(*this, blinkTimer);
  animation = ActorSideName(standBase_, direction);
}

void BF_CounterAni::Command(const std::wstring& name, int value) {
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"in_counter") {
    // The two counter commands bypass SetAction and must come in pairs, since the shift adds up: y
    // 100 becomes 97 and then 100 again, but a second "in_counter" gives 94.
    drawBefore = 1;
    y -= 3.0f;
  } else if (name == L"leave_counter") {
    drawBefore = 0;
    y += 3.0f;
  }
}

void BF_CounterAni::SetAction(int action, int dir) {
  // The argument runs before the fields below are set, so this call's own action and facing win
  // over a "normal" in it, while the shift and draw order of "in_counter" remain. Later calls find
  // the argument empty and run nothing.
  RunActorPlacementArgument(*this, dir);
  currentAction = action;
  direction = dir;
  animation = ActorSideName(standBase_, dir);
}

// ---- Frog ---------------------------------------------------------------------------------------

BF_FrogAni::BF_FrogAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  hiddenLayers.insert(1);
}

std::shared_ptr<Entity> BF_FrogAni::Create() { return MakeEntity<BF_FrogAni>(); }

void BF_FrogAni::Update() {
  const std::shared_ptr<Entity> near = HostNearestGlobal(*this, x, y);
  // Both limits are strict: 63 px across and 15 px up or down gives frame 1, while exactly 64 or
  // 16 gives 0, as does finding nobody.
  frame = near && std::fabs(near->x - x) < 64.0f && std::fabs(near->y - y) < 16.0f ? 1 : 0;
}

void BF_FrogAni::Command(const std::wstring& name, int value) {
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"lose_item") {
    SetAction(1, value);
  } else if (name == L"retrieve_item") {
    SetAction(2, value);
  }
}

void BF_FrogAni::SetAction(int action, int dir) {
  currentAction = action;
  direction = dir;
  // Layers 0 and 1 swap places for actions 1 and 2. Action 0 leaves them alone, so "normal" does
  // not undo "lose_item"; "retrieve_item" does.
  if (action == 1) {
    ActorShowLayer(*this, 0, false);
    ActorShowLayer(*this, 1, true);
  } else if (action == 2) {
    ActorShowLayer(*this, 0, true);
    ActorShowLayer(*this, 1, false);
  }
  animation = ActorSideName(L"mc_frog", dir);
}

// ---- Jenka --------------------------------------------------------------------------------------

BF_JenkaAni::BF_JenkaAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  SetActorBox(*this, 6.0f, 8.0f, 6.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

std::shared_ptr<Entity> BF_JenkaAni::Create() { return MakeEntity<BF_JenkaAni>(); }

void BF_JenkaAni::Update() {
  // The state is copied before it changes, so the frame that ends a blink makes no draw, while the
  // very first frame does.
  const int b = blinkState;
  if (b == 0) {
    blinkState = 1;
    frame = 0;
  } else if (b == 2) {
    // The timer passes 8 on the ninth call after the start, so frame 1 shows for nine frames, and
    // no draw is made meanwhile, unlike in ActorBlink.
    if (++blinkTimer > 8) {
      blinkState = 1;
      frame = 0;
    }
  }
  if ((b == 0 || b == 1) && win32::CrtRand() % 121 == 10) {
    blinkState = 2;
    blinkTimer = 0;
    frame = 1;
  }
  animation = ActorSideName(L"mc_jenka", direction);
}

// The action number is ignored, so any action does no more than turn the actor.
void BF_JenkaAni::SetAction(int /*action*/, int dir) {
  direction = dir;
  animation = ActorSideName(L"mc_jenka", dir);
}

// ---- Tap ----------------------------------------------------------------------------------------

BF_TapAni::BF_TapAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
  ActorHideLayers(*this, 0, 3);
}

std::shared_ptr<Entity> BF_TapAni::Create() { return MakeEntity<BF_TapAni>(); }

void BF_TapAni::OnAdded(std::weak_ptr<Entity> self) { Entity::OnAdded(self); }

// Leaving out the base update means that speed has no effect here; changes come through Command
// and SetAction.
void BF_TapAni::Update() {}

void BF_TapAni::Command(const std::wstring& name, int /*value*/) {
  static const wchar_t* const kLooks[] = {L"normal_look", L"left_look", L"right_look",
                                          L"down_look", L"dead_fish_eyes", L"defeated"};
  for (int i = 0; i < 6; ++i) {
    if (name == kLooks[i]) {
      // The position in the list gives the action, so "left_look" at index 1 is action 2. The
      // facing is always passed as 0.
      SetAction(i + 1, 0);
      return;
    }
  }
}

void BF_TapAni::SetAction(int action, int dir) {
  direction = dir;
  // The eye layers 0 to 3 each look shows (-1: none).
  static const int kShownEye[] = {-1, 3, 2, 1, 0};
  if (action == 0) {
    animation = L"mc_tap_stand";
    if (firstAction) {
      // The flag drops before the argument runs, so a nested action 0 cannot come back here. The
      // standing pose is set earlier, so a look or pose from the argument stays visible.
      firstAction = false;
      RunActorPlacementArgument(*this, dir);
    }
    currentAction = 0;
  } else if (action >= 1 && action <= 5) {
    // Hiding the four layers first leaves at most one shown. The looks touch neither animation nor
    // currentAction, so they can be laid over either pose.
    ActorHideLayers(*this, 0, 3);
    if (kShownEye[action - 1] >= 0) ActorShowLayer(*this, kShownEye[action - 1], true);
  } else if (action == 6) {
    animation = L"mc_tap_defeated";
    currentAction = 6;
  } else {
    currentAction = action;
  }
}

// ---- Redhead ------------------------------------------------------------------------------------

BF_RedheadAni::BF_RedheadAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  SetActorBox(*this, 28.0f, 11.0f, 28.0f, 12.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

std::shared_ptr<Entity> BF_RedheadAni::Create() { return MakeEntity<BF_RedheadAni>(); }

void BF_RedheadAni::Update() {
  // The rise builds up by 1/256 a frame, so from rest it takes 256 frames to reach 1 px a frame,
  // where it holds.
  if (currentAction == 1 && vy > -1.0f) vy = std::max(vy - 1.0f / 256.0f, -1.0f);
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

void BF_RedheadAni::Command(const std::wstring& name, int value) {
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"die") {
    SetAction(1, value);
  } else if (name == L"slow") {
    SetAction(2, value);
  }
}

void BF_RedheadAni::SetAction(int action, int dir) {
  direction = dir;
  currentAction = action;
  if (action == 0) {
    vx = vy = 0.0f;
    animation = ActorSideName(L"mc_redhead", dir);
  } else if (action == 1) {
    animation = L"mc_ironhead_red_lie";
    animationSpeed = 0.0f;
  } else if (action == 2) {
    // Pose and speed are kept. Given after "die", this ends the build-up in Update, but the vy
    // reached so far remains.
    animationSpeed = 0.25f;
  }
}

// ---- Ironhead -----------------------------------------------------------------------------------

BF_IronheadAni::BF_IronheadAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  SetActorBox(*this, 28.0f, 11.0f, 28.0f, 12.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

std::shared_ptr<Entity> BF_IronheadAni::Create() { return MakeEntity<BF_IronheadAni>(); }

void BF_IronheadAni::Update() {
  if (currentAction == 0) {
    animationSpeed = 0.1f;
    // A constant pull toward homeY makes the float. From the starting vy of -0.5, 3/512 a frame
    // takes about 85 frames to stop the rise, some 21 px up, before it sinks back.
    if (y > homeY) {
      vy -= 3.0f / 512.0f;
    } else if (y < homeY) {
      vy += 3.0f / 512.0f;
    }
  }
  ClearContacts();
  if (skipMoveOnce) {
    skipMoveOnce = false;
  } else {
    Entity::Update();
  }
  CollideWithMap();
}

void BF_IronheadAni::Command(const std::wstring& name, int value) {
  static const wchar_t* const kNames[] = {L"normal",   L"swim",     L"swim_stop",
                                          L"lie",      L"struggle", L"lie_dyed",
                                          L"struggle_dyed", L"red_lie"};
  // The index is the action number, so the order of kNames must match the cases of SetAction.
  for (int i = 0; i < 8; ++i) {
    if (name != kNames[i]) continue;
    // Going through SetAction(0) again would take the present height as the new homeY and reset vy
    // to -0.5, so the float would wander with each repeat.
    if (i == 0 && currentAction == 0) {
      direction = value;  // already floating: only turns
    } else {
      SetAction(i, value);
    }
    return;
  }
}

void BF_IronheadAni::SetAction(int action, int dir) {
  static const wchar_t* const kHeld[] = {L"mc_ironhead_lie", L"mc_ironhead_struggle",
                                         L"mc_ironhead_lie_dyed", L"mc_ironhead_struggle_dyed",
                                         L"mc_ironhead_red_lie"};
  direction = dir;
  currentAction = action;
  switch (action) {
    case 0:
      homeY = y;
      vy = -0.5f;
      vx = 0.0f;
      animation = ActorSideName(L"mc_ironhead", dir);
      break;
    case 1:
      // Update leaves out one base move, so the swim starts a frame later. vy is zeroed and the
      // pull toward homeY stops, which keeps the swim level.
      skipMoveOnce = true;
      vx = dir == 0 ? -swimSpeed : swimSpeed;
      vy = 0.0f;
      animation = ActorSideName(L"mc_ironhead", dir);
      break;
    case 2:
      // Floating resumes around the old homeY, which is not taken again: with homeY 100 and a swim
      // at y 90, the pull draws it back down toward 100.
      currentAction = 0;
      vx = 0.0f;
      animation = ActorSideName(L"mc_ironhead", dir);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      vx = vy = 0.0f;
      // Action 5 reads entry 2, the dyed lying pose. These names carry no side, so the facing is
      // stored but does not change the picture.
      animation = kHeld[action - 3];
      break;
    default:
      break;
  }
}

// ---- Banknote -----------------------------------------------------------------------------------

BF_Bill::BF_Bill() {
  sheet = kBrackenfellSheet;
  animation = L"ls_bill";
  SetActorBox(*this, 3.0f, 2.0f, 3.0f, 1.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  // A new note starts upward and is then turned back by its gravity.
  vy = -1.0f;
}

std::shared_ptr<Entity> BF_Bill::Create() { return MakeEntity<BF_Bill>(); }

void BF_Bill::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  // A tenth of the scale that MakeActorGravity gives the actors.
  gravity.scale = 0.1f;
  Entity::OnAdded(self);
}

void BF_Bill::Update() {
  // Gravity runs before the base move, so its change to the speed counts in the same frame.
  StepActorGravity(gravity);
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}
