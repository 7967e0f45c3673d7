/*
 * Drives two scripted actors that can be pointed at another entity: one flies by velocities worked
 * out each frame, the other walks through the shared actor tables. Pose and movement commands go
 * through SetAction, which stores facing and action; Update acts on that action each frame until
 * another replaces it. The dragon keeps the entity it was given weakly and steers by it, while the
 * professor uses it once, to spawn a bubble.
 */
#include "entity/objects/actor_targets.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/bf_magic_bubble.h"

namespace {

using AimVx = ActorVx;
using AimPose = ActorPose;

// The last column counts only in kActorOwn rows. Action 4 has no row in the action table, because
// SetAction handles it before the lookup.
constexpr ActorCommandRow kProfessorCommands[] = {
    {L"normal", 0, 0}, {L"walk", 1, 0},  {L"back", 2, 0},       {L"show_wand", kActorOwn, 1},
    {L"magic", 3, 0},  {L"flash", 4, 0}, {L"set_target", kActorOwn, 2},
};
constexpr ActorActionRow kProfessorActions[] = {
    {0, 0, 0, AimVx::kZero, AimPose::kSided, L"stand"},
    {1, 0, 0, AimVx::kWalk, AimPose::kSided, L"move"},
    {2, 0, 0, AimVx::kZero, AimPose::kSided, L"back"},
    {3, 0, 0, AimVx::kZero, AimPose::kSided, L"magic"},
};
constexpr ActorTable kProfessorTable =
    MakeActorTable(L"mc_professorbooster_", kProfessorCommands, kProfessorActions);

}  // namespace

// ---- Sky dragon ---------------------------------------------------------------------------------

BF_SkyDragonAni::BF_SkyDragonAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  SetActorBox(*this, 10.0f, 12.0f, 10.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

std::shared_ptr<Entity> BF_SkyDragonAni::Create() { return MakeEntity<BF_SkyDragonAni>(); }

void BF_SkyDragonAni::Update() {
  switch (currentAction) {
    case 1:
      // A constant push toward home with no damping here makes a swing: from rest 6 px to the
      // right it gains speed leftward until it passes home, then is slowed and turned back.
      vx += homeX > x ? 1.0f / 64.0f : -1.0f / 64.0f;
      vy += homeY > y ? 1.0f / 64.0f : -1.0f / 64.0f;
      break;
    case 2:
      if (const std::shared_ptr<Entity> t = target.lock(); t && t->alive) {
        const float dx = t->x - x, dy = t->y - y;
        if (dx * dx + dy * dy > 144.0f) {
          // The length cannot be 0 here, as this branch needs more than 12 px. With dx 30, dy 40
          // and speed 1 the velocity becomes 0.6, 0.8.
          const float length = std::sqrt(dx * dx + dy * dy);
          vx = flySpeed * dx / length;
          vy = flySpeed * dy / length;
          direction = x > t->x ? 0 : 1;
        } else {
          vx = vy = 0.0f;
        }
        animation = ActorSideName(L"mc_skydragon_kazuma", direction);
      }
      break;
    case 3:
      vx = 0.0f;
      vy = 0.5f;
      animation = ActorSideName(L"mc_skydragon_kazuma", direction);
      break;
    case 4: {
      // Circling: (b, a) is the unit vector from home to the dragon.
      float b = 0.0f, a = 0.0f;
      const float dx = x - homeX, dy = y - homeY;
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > 0.0f) {
        b = dx / length;
        a = dy / length;
      }
      // With a unit vector this reduces to vx = 2a - 0.9(b*b - a*a) and vy = -b(2 - 1.8a),
      // whatever the distance. Action 4 starts 48 px below home (a 1, b 0) with vx 2.9 and vy 0;
      // straight above home vx is -1.1.
      vy = (2.0f * a * a + 2.0f * b * b - 1.8f * a) * (-2.0f * b) * 0.5f;
      vx = ((b * b + a * a) * 4.0f * a - (b * b - a * a) * 1.8f) * 0.5f;
      break;
    }
    default:
      break;
  }
  Entity::Update();
  CollideWithMap();
}

void BF_SkyDragonAni::Command(const std::wstring& name, int value) {
  std::shared_ptr<Entity> found;
  if (targetName.TakeName(*this, name, found)) {
    if (found) target = found;
    return;
  }
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"hover_kazuma") {
    SetAction(1, value);
  } else if (name == L"set_target") {
    targetName.pending = true;
  } else if (name == L"fly_target") {
    SetAction(2, value);
  } else if (name == L"landing") {
    SetAction(3, value);
  } else if (name == L"hover_toroko") {
    SetAction(4, value);
  } else if (name == L"fly_speed_up") {
    flySpeed = 2.0f;
  }
}

// Actions 2 and 3 only store facing and number here; Update sets their velocity and picture.
// Action 0 clears vx alone, so the vy of a sink is not cancelled by it.
void BF_SkyDragonAni::SetAction(int action, int dir) {
  direction = dir;
  currentAction = action;
  if (action == 0) {
    vx = 0.0f;
    animation = ActorSideName(L"mc_skydragon_stand", dir);
  } else if (action == 1) {
    vx = vy = 0.0f;
    animation = ActorSideName(L"mc_skydragon_kazuma", dir);
    homeX = x - 6.0f;
    homeY = y - 16.0f;
  } else if (action == 4) {
    vx = vy = 0.0f;
    animation = L"mc_skydragon_toroko";
    homeX = x;
    homeY = y - 48.0f;
  }
}

// ---- Professor ----------------------------------------------------------------------------------

BF_ProfessorBoosterAni::BF_ProfessorBoosterAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
  hiddenLayers.insert(0);
  hiddenLayers.insert(2);
}

std::shared_ptr<Entity> BF_ProfessorBoosterAni::Create() {
  return MakeEntity<BF_ProfessorBoosterAni>();
}

void BF_ProfessorBoosterAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  Entity::OnAdded(self);
}

void BF_ProfessorBoosterAni::Update() {
  StepActor(*this, walk, &gravity, [this] {
    if (walk.currentAction == 0) ActorBlink(*this, walk.blinkTimer);
    if (walk.currentAction != 1) vx = 0.0f;
  });
  if (flashTimer > 0) --flashTimer;
  // The timer drops before this test, so 30 is seen as 29: 29 and 28 are off, 27 and 26 on, and so
  // on. At rest it is 0, which clears the shader flag every frame.
  if ((flashTimer / 2) % 2 != 0) {
    customShader = 1;
    pixelShader = L"flash";
    vertexShader = L"flash";
  } else {
    customShader = 0;
  }
}

void BF_ProfessorBoosterAni::Command(const std::wstring& name, int value) {
  std::shared_ptr<Entity> found;
  if (targetName.TakeName(*this, name, found)) {
    if (found) {
      const float side = value == 1 ? 12.0f : -12.0f;
      SpawnAt(weak_from_this().lock(), BF_MagicBubble::Create(found), x + side, y - 40.0f);
    }
    return;
  }
  const ActorCommandRow* row = FindActorCommand(kProfessorTable, name);
  if (!row) return;
  if (row->action != kActorOwn) {
    SetAction(row->action, value);
  } else if (row->own == 1) {
    ActorShowLayer(*this, 0, true);
    ActorShowLayer(*this, 2, true);
  } else {
    targetName.pending = true;
  }
}

void BF_ProfessorBoosterAni::SetAction(int action, int dir) {
  direction = dir;
  walk.currentAction = action;
  // Storing action 4 makes Update zero vx, so a flash also stops a walk, while the picture stays.
  if (action == 4) {
    flashTimer = 30;
    return;
  }
  ApplyActorAction(*this, kProfessorTable, walk, action);
}
