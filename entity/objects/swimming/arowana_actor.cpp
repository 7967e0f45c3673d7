/*
 * Runs the scripted fish as a state machine: Command turns a script word into currentAction,
 * velocities and face fields, and Update carries out that action once per frame. An action's case
 * sets the pose and velocity and steps gravity where the action has weight; the swimming, drifting
 * and dashing cases leave gravity out. After the switch, contacts are cleared, the fish is moved
 * and collided, and KeepInMap corrects the result. The cases thus read contacts from the previous
 * frame. RefreshLayers comes last and rebuilds face, ribbon and dizzy effect from the fields, so
 * commands need only set those.
 */
#include "entity/objects/swimming/arowana_actor.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_smog.h"
#include "entity/objects/swimming/swim_actors.h"
#include "platform/win32/crt_rand.h"

namespace {

// The face layers of each faceMode.
struct Face {
  int layers[3];
  // Needed because a two-layer face leaves its third slot at 0, and 0 is a real layer: without the
  // count, face 0 would show layer 0 besides 4 and 8.
  int count;
};
// Indexed by faceMode; a new face also needs the upper bound of the clamp in RefreshLayers raised.
constexpr Face kFaces[] = {{{4, 8}, 2}, {{3, 9}, 2}, {{2, 9}, 2},
                           {{0, 1, 9}, 3}, {{5, 8}, 2}, {{6, 8}, 2}};

}  // namespace

BF_ArowanaAni::BF_ArowanaAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  SetActorBox(*this, 24.0f, 8.0f, 24.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

std::shared_ptr<Entity> BF_ArowanaAni::Create() { return MakeEntity<BF_ArowanaAni>(); }

void BF_ArowanaAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  splash.Attach(self);
  teleport.Attach(self);
  if (const std::shared_ptr<Entity> me = self.lock()) {
    std::shared_ptr<Entity> effect = BF_PeDizzy::Create(me);
    dizzy = effect;
    HostSpawn(me, effect);
  }
  Entity::OnAdded(self);
  // Runs after the dizzy effect is stored, so the effect starts hidden while dizzyShown is false.
  RefreshLayers();
}

void BF_ArowanaAni::Remove() {
  if (const std::shared_ptr<Entity> d = dizzy.lock()) d->Remove();
  alive = 0;
}

void BF_ArowanaAni::RefreshLayers() {
  if (const std::shared_ptr<Entity> d = dizzy.lock()) d->hidden = dizzyShown ? 0 : 1;
  // Clearing all ten layers first keeps the previous face from showing through the new one.
  ActorHideLayers(*this, 0, 9);
  if (ribbonShown) ActorShowLayer(*this, 7, true);
  const Face& face = kFaces[std::clamp(faceMode, 0, 5)];
  for (int i = 0; i < face.count; ++i) ActorShowLayer(*this, face.layers[i], true);
}

void BF_ArowanaAni::Pose(const wchar_t* pose) {
  animation = ActorSideName(L"ls_arowana_", pose, direction);
}

void BF_ArowanaAni::Quake() {
  HostQuake(*this, 30, false);
  HostPlaySound(*this, L"BF_026_quake");
}

void BF_ArowanaAni::Gravity() { StepActorGravity(gravity); }

void BF_ArowanaAni::Splash() {
  splash.PostStep();
  if (splash.IsEnabled()) splash.Step();
}

void BF_ArowanaAni::SetAction(int a, int dir) {
  // Actions from 200 up are dropped whole, leaving even the direction as it was.
  if (a >= 200) return;
  direction = dir;
  currentAction = a;
  Pose(L"swim");
  RefreshLayers();
}

void BF_ArowanaAni::Command(const std::wstring& name, int value) {
  std::shared_ptr<Entity> found;
  // A name taken as the target's ends the call before the turn below, so it does not change the
  // direction. If nothing was found, the earlier target stays.
  if (targetName.TakeName(*this, name, found)) {
    if (found) target = found;
    return;
  }
  direction = value;
  // Computed after the turn, so speeds follow the new facing: value 0 gives -1, and "walk" then
  // moves left at walkSpeed.
  const float d = Sign();
  if (name == L"normal") {
    currentAction = 0;
    faceMode = 0;
    dizzyShown = false;
  } else if (name == L"dizzy") {
    currentAction = 0;
    dizzyShown = true;
    faceMode = 2;
  } else if (name == L"fallen") {
    currentAction = 1;
    faceMode = 0;
    dizzyShown = true;
  } else if (name == L"wake") {
    currentAction = 1;
    faceMode = 0;
    dizzyShown = false;
  } else if (name == L"stand") {
    currentAction = 2;
    faceMode = 0;
    dizzyShown = false;
  } else if (name == L"makeSmoke") {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
  } else if (name == L"jump") {
    collision.blockedBottom = 0;
    currentAction = 3;
    landingPending = true;
    vy = -2.0f;
  } else if (name == L"angry") {
    faceMode = 3;
  } else if (name == L"silk_ribbon") {
    ribbonShown = true;
  } else if (name == L"leisurely" || name == L"wink") {
    currentAction = 4;
  } else if (name == L"sleep") {
    currentAction = 5;
    faceMode = 4;
  } else if (name == L"play_dead") {
    currentAction = 6;
  } else if (name == L"ignoreMovePlatform") {
    collision.ignoreSolidEntities = value != 0 ? 1 : 0;
  } else if (name == L"no_gravity") {
    vy = 0.0f;
    gravity.SetEnabled(value != 0);
  } else if (name == L"jump_to_water") {
    currentAction = 7;
    vy = -2.0f;
    vx = d * walkSpeed;
    collision.blockedBySolids = 0;
  } else if (name == L"walk") {
    currentAction = 8;
    vx = d * walkSpeed;
  } else if (name == L"float") {
    // Repeating the command while floating keeps the chosen height. A new height lies from 8 above
    // to 8 below the current one.
    if (currentAction != 9) {
      currentAction = 9;
      floatTargetX = x;
      floatTargetY = y + static_cast<float>(win32::CrtRand() % 17 - 8);
      vy = 0.15625f;
      animationSpeed = 1.0f;
    }
  } else if (name == L"swim") {
    currentAction = 10;
    vx = d * walkSpeed;
    vy = 0.0f;
  } else if (name == L"swim2") {
    currentAction = 10;
    vx = d * 2.0f * walkSpeed;
    vy = 0.0f;
  } else if (name == L"set_target") {
    targetName.pending = true;
  } else if (name == L"swim_target") {
    currentAction = 11;
  } else if (name == L"swim_back") {
    currentAction = 10;
    // Faces the commanded way but moves against it: value 0 looks left and drifts right.
    vx = -d * walkSpeed;
    vy = 0.0f;
  } else if (name == L"dash") {
    vx = 0.0f;
    vy = 0.0f;
    currentAction = 12;
    if (const std::shared_ptr<Entity> me = weak_from_this().lock()) {
      auto tail = MakeEntity<PeLightTail>(me, 80, 16.0f);
      lightTail = tail;
      HostSpawn(me, tail);
    }
  } else if (name == L"stop") {
    vx = 0.0f;
    vy = 0.0f;
    // Action 10 applies no gravity, so with both speeds at 0 the fish hangs where it stopped.
    currentAction = 10;
    if (const auto tail = std::dynamic_pointer_cast<PeLightTail>(lightTail.lock())) {
      if (tail->alive) tail->Detach();
    }
  } else if (name == L"float_around") {
    if (currentAction != 13) {
      currentAction = 13;
      // The drift point lies on the facing side or straight above or below: from x = 100, value 0
      // picks 92 to 100 and other values pick 100 to 108.
      floatTargetX = value == 0 ? x + static_cast<float>(win32::CrtRand() % 9 - 8)
                                : x + static_cast<float>(win32::CrtRand() % 9);
      floatTargetY = y + static_cast<float>(win32::CrtRand() % 17 - 8);
      vy = 0.25f;
      vx = d * 0.25f;
      animationSpeed = 2.0f;
    }
  } else if (name == L"big_jump") {
    // As "jump": off the ground, so that the next frame does not count as the landing.
    collision.blockedBottom = 0;
    currentAction = 14;
    vy = -6.0f;
    vx = d * walkSpeed;
    collision.blockedBySolids = 0;
    landingPending = true;
  } else if (name == L"teleport_out") {
    // Set before SetAction, which refreshes the layers, so the new face shows at once.
    faceMode = 5;
    teleport.visibility = 1.0f;
    teleport.fadingOut = 1;
    SetAction(15, value);
  }
}

void BF_ArowanaAni::Update() {
  // Only the two jumps fall at 0.4 while rising; a command that ends one midway falls at full
  // weight again.
  if (currentAction != 7 && currentAction != 14) gravity.scale = 1.0f;
  switch (currentAction) {
    case 1:
      // The narrower box stays until action 2 or the default case sets the wide one again.
      SetActorBox(*this, 8.0f, 8.0f, 8.0f, 8.0f);
      Pose(L"fallen");
      Gravity();
      break;
    case 2:
      SetActorBox(*this, 24.0f, 8.0f, 24.0f, 8.0f);
      Pose(L"stand");
      Gravity();
      break;
    case 3:
      Pose(L"stand");
      if (collision.blockedBottom && landingPending) {
        landingPending = false;
        Quake();
      }
      Gravity();
      break;
    case 4:
      // A chance of about 1 in 121 per update; the "swim" pose then shows for 8 updates, this one
      // included, unless another hit restarts the count.
      if (win32::CrtRand() % 121 == 10) blinkTimer = 8;
      if (blinkTimer >= 1) {
        --blinkTimer;
        Pose(L"swim");
      } else {
        Pose(L"stand");
      }
      Gravity();
      break;
    case 5:
      Pose(L"stand");
      vx = 0.0f;
      vy = 0.0f;
      ++sleepTimer;
      // One effect comes every 101 updates of sleep, placed 16 to the side the fish faces.
      if (sleepTimer > 100) {
        sleepTimer = 0;
        SpawnZzz(weak_from_this().lock(), direction != 0 ? x + 16.0f : x - 16.0f, y);
      }
      Gravity();
      break;
    case 6:
      Pose(L"playdead");
      Gravity();
      break;
    case 7:
      gravity.scale = vy >= 0.0f ? 1.0f : 0.4f;
      // The leap passes through tiles on its way up and over; falling, it stops at the first
      // ground it meets (the pool's floor) instead of sinking through it.
      if (vy >= 0.0f && collision.blockedBottom) collision.blockedBySolids = 1;
      Pose(L"jump");
      Gravity();
      Splash();
      break;
    case 8:
      Pose(L"swim");
      Gravity();
      break;
    case 9:
      vx = 0.0f;
      vy = SwimDrift(vy, y, floatTargetY);
      Pose(L"swim");
      break;
    case 10:
      Pose(L"swim");
      break;
    case 11:
      // With the target gone or dead, the velocity is left alone and the fish keeps its last
      // course.
      if (const std::shared_ptr<Entity> t = target.lock(); t && t->alive) {
        const float dx = t->x - x;
        const float dy = t->y - y;
        // Scales the offset to walkSpeed: at speed 1, an offset of 30, 40 has length 50 and gives
        // 0.6, 0.8. Standing exactly on the target gives 0 rather than a division by zero.
        const float len = std::sqrt(dx * dx + dy * dy);
        vx = len > 0.0f ? walkSpeed * dx / len : 0.0f;
        vy = len > 0.0f ? walkSpeed * dy / len : 0.0f;
        direction = x <= t->x ? 1 : 0;
        Pose(L"swim");
      }
      break;
    case 12:
      // From rest the dash reaches its limit of 4.5 after 18 updates.
      vx = direction != 0 ? std::min(vx + 0.25f, 4.5f) : std::max(vx - 0.25f, -4.5f);
      break;
    case 13:
      vy = SwimDrift(vy, y, floatTargetY);
      vx = SwimDrift(vx, x, floatTargetX);
      Pose(L"swim");
      break;
    case 14:
      gravity.scale = vy >= 0.0f ? 1.0f : 0.4f;
      if (collision.blockedBottom && landingPending) {
        landingPending = false;
        vx = 0.0f;
        vy = 0.0f;
        collision.blockedBySolids = 1;
        Quake();
        const std::shared_ptr<Entity> me = weak_from_this().lock();
        SpawnSmog(me, x, y, 135.0f);
        SpawnSmog(me, x, y, 45.0f);
        // The code below still sets the jump pose for this frame; "stand" appears with the next
        // update.
        SetAction(2, direction);
      }
      Pose(L"jump");
      Gravity();
      Splash();
      break;
    case 15:
      teleport.PostStep();
      if (teleport.IsEnabled()) teleport.Step();
      Pose(L"stand");
      break;
    default:
      SetActorBox(*this, 24.0f, 8.0f, 24.0f, 8.0f);
      Pose(L"swim");
      Gravity();
      break;
  }
  // Has to follow the switch, whose landing tests read the old contacts, and precede
  // CollideWithMap, which finds the new ones.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  ApplySlope();
  KeepInMap();
  RefreshLayers();
}

void BF_ArowanaAni::KeepInMap() {
  // Without blockedBySolids nothing else holds the fish: it stays within the map's sides and
  // above its bottom edge (a jump may rise above the top and falls back).
  if (collision.tileGrid == nullptr) return;
  int columns = 0, rows = 0;
  if (!HostMapSize(*this, columns, rows)) return;
  // The map size is in tiles of 16, and the box values are distances from the position to its
  // edges: 20 columns and a boxRight of 24 allow x up to 296.
  const float right = 16.0f * float(columns) - collision.boxRight;
  const float bottom = 16.0f * float(rows) - collision.boxBottom;
  if (x < collision.boxLeft) {
    x = collision.boxLeft;
    // Only the outward part of the speed is removed, so the fish can still turn back into the map.
    vx = std::max(vx, 0.0f);
  } else if (x > right) {
    x = right;
    vx = std::min(vx, 0.0f);
  }
  if (y > bottom) {
    y = bottom;
    vy = std::min(vy, 0.0f);
    // Makes the map's bottom edge count as ground, so a leap that meets no tile can still land on
    // the next update.
    collision.blockedBottom = 1;
  }
}
