/*
 * Cycles through resting, aiming, holding and firing, with an invisible marker entity fixing where
 * the beam ends. `state` picks the phase and `action` counts it down; each change of phase loads
 * the next length. Within an update the marker moves first, FollowSight then copies its place into
 * the beam end, and Interpolate draws from that. When the hold runs out, LayBlades sets separate
 * damage boxes along the line, once per shot, and these time themselves out.
 */
#include "entity/enemies/laser_trap.h"

#include "entity/bosses/wall_trace.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_smog.h"

namespace {

constexpr EnemyDamageRow kLaserTrapDamageRow{L"BF_072_big_crash", 16, L"BF_054_enemy_hurt_cool",
                                             false, false, 32.0f};

// The nearest global entity, or an empty reference without the service.
std::weak_ptr<Entity> LaserTrapNearestTarget(const Entity& self) {
  return HostNearestGlobal(self, self.x, self.y);
}

}  // namespace

BF_Enemy_LaserTrap::BF_Enemy_LaserTrap() {
  InitEnemy(*this, 20, 9, 8.0f, 8.0f, 8.0f, 8.0f);
  animation = L"ls_lasertrap_dark";
  action = kLaserTrapFirstRest;
}

void BF_Enemy_LaserTrap::OnAdded(std::weak_ptr<Entity> self) {
  std::shared_ptr<Entity> marker;
  BF_Enemy_LaserTrapSight::Create(marker);
  sight = marker;
  marker->x = marker->prevX = x;
  marker->y = marker->prevY = y;
  // `sight` is a weak reference, so the local `marker` keeps the new entity alive up to this call.
  // `self` is locked here, before the move below empties it.
  SpawnChild(self.lock(), marker);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_LaserTrap::Command(const std::wstring& name, int value) {
  if (name == L"delay") {
    delay = value;
  } else if (name == L"set_smog") {
    SpawnSmog(weak_from_this().lock(), x, y, 90.0f);
  }
}

// The phase countdown: counts down while above 0 and fires when it stands at 0 afterwards.
bool BF_Enemy_LaserTrap::Tick() {
  // A phase loaded with N ends on the Nth call: 30 stands at 29 after the first call and at 0
  // after the thirtieth.
  if (action > 0) --action;
  return action == 0;
}

void BF_Enemy_LaserTrap::Aim() {
  const std::shared_ptr<Entity> marker = sight.lock();
  if (!marker) return;
  if (const std::shared_ptr<Entity> t = target.lock()) {
    float ux = 0.0f, uy = 0.0f;
    UnitVectorTowards(x, y, t->x, t->y, ux, uy);
    TraceToWall(*marker, x, y, ux, uy);
  } else {
    // Finding a target and tracing to it take separate calls, so the marker stays put in this one.
    // At the end of a rest the lookup falls on count 3 and the first traces on 2 and 1.
    target = LaserTrapNearestTarget(*this);
  }
}

void BF_Enemy_LaserTrap::FollowSight() {
  if (const std::shared_ptr<Entity> marker = sight.lock()) {
    prevBeamEndX = beamEndX;
    prevBeamEndY = beamEndY;
    beamEndX = marker->x - x;
    beamEndY = marker->y - y;
  }
}

void BF_Enemy_LaserTrap::LayBlades() {
  const std::shared_ptr<Entity> marker = sight.lock();
  if (!marker) return;
  const float dx = marker->x - x, dy = marker->y - y;
  const float lengthSquared = dx * dx + dy * dy;
  // Written this way it also refuses a NaN length, for which the loop's exit test would never
  // hold.
  if (!(lengthSquared > 0.0f)) return;
  float ux = 0.0f, uy = 0.0f;
  UnitVectorTowards(x, y, marker->x, marker->y, ux, uy);
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  float px = x, py = y;
  for (;;) {
    const std::shared_ptr<BF_Enemy_LaserTrapBlade> blade =
        BF_Enemy_LaserTrapBlade::Spawn(self, px, py);
    // `action` already holds the firing time here, because Update loads it before it calls
    // LayBlades.
    blade->lifetime = action;
    const EntityCollision& box = blade->collision;
    // The step is the blade's own box size, 2 + 2 = 4 px along the beam; a box of zero size would
    // keep the loop from ending. A 10 px beam gets blades at 0, 4 and 8, and the step to 12 (144
    // >= 100) ends the row.
    px += (box.boxRight + box.boxLeft) * ux;
    py += (box.boxBottom + box.boxTop) * uy;
    const float ex = px - x, ey = py - y;
    if (ex * ex + ey * ey >= lengthSquared) break;
  }
}

void BF_Enemy_LaserTrap::Update() {
  if (delay > 0) {
    --delay;
    animation = L"ls_lasertrap_dark";
    return;
  }
  switch (state) {
    case LaserTrapState::kRest:
      if (Tick()) {
        action = kLaserTrapAimFrames;
        target = LaserTrapNearestTarget(*this);
        state = LaserTrapState::kAim;
      }
      if (action <= kLaserTrapAimLead) {
        Aim();
        if (const std::shared_ptr<Entity> marker = sight.lock()) {
          // Both ends are set together, so the aiming line does not sweep over from where the last
          // shot ended.
          beamEndX = prevBeamEndX = marker->x - x;
          beamEndY = prevBeamEndY = marker->y - y;
        }
      }
      animation = L"ls_lasertrap_dark";
      break;
    case LaserTrapState::kAim:
      if (Tick()) {
        action = kLaserTrapHoldFrames;
        state = LaserTrapState::kHold;
      }
      // Runs once more in the update that switches to the hold. After that the marker is left
      // alone, so the shot goes where the target stood then.
      Aim();
      animation = L"ls_lasertrap_flash";
      break;
    case LaserTrapState::kHold:
      if (Tick()) {
        action = kLaserTrapFireFrames;
        blinkCounter = 0;
        state = LaserTrapState::kFire;
        LayBlades();
      }
      animation = L"ls_lasertrap_flash";
      break;
    case LaserTrapState::kFire:
      ++blinkCounter;
      // Each colour lasts two updates: counts 2 and 3 give B, 4 and 5 give A.
      beamColour = (blinkCounter / 2) % 2 != 0 ? kLaserBeamColourB : kLaserBeamColourA;
      if (Tick()) {
        action = kLaserTrapRest;
        state = LaserTrapState::kRest;
        target.reset();
      }
      animation = L"ls_lasertrap_atk";
      break;
    default:
      break;
  }
  FollowSight();
  Entity::Update();
}

void BF_Enemy_LaserTrap::Interpolate(float t) {
  lineVertices.clear();
  triangleVertices.clear();
  const float ex = prevBeamEndX + (beamEndX - prevBeamEndX) * t;
  const float ey = prevBeamEndY + (beamEndY - prevBeamEndY) * t;
  if (state == LaserTrapState::kAim || state == LaserTrapState::kHold) {
    AddLine(lineVertices, 0, 0.0f, 0.0f, kLaserAimColour, ex, ey, kLaserAimColour);
  } else if (state == LaserTrapState::kFire) {
    AddThickLine(triangleVertices, 0, 0.0f, 0.0f, beamColour, ex, ey, beamColour,
                 kLaserBeamWidth);
  }
  Entity::Interpolate(t);
}

void BF_Enemy_LaserTrap::Remove() { RemoveWithChild(*this, sight); }

bool BF_Enemy_LaserTrap::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                    float, float, int& dealt) {
  return EnemyTakeDamage(*this, kLaserTrapDamageRow, damage, angle, 0.0f, dealt);
}

BF_Enemy_LaserTrapBlade::BF_Enemy_LaserTrapBlade(const std::shared_ptr<Entity>& ownerEntity) {
  group = kGroupEnemy;
  owner = ownerEntity;
  if (ownerEntity) direction = ownerEntity->direction;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 2.0f;
  ignoresGuard = 1;
}

std::shared_ptr<BF_Enemy_LaserTrapBlade> BF_Enemy_LaserTrapBlade::Spawn(
    const std::shared_ptr<Entity>& ownerEntity, float x, float y) {
  auto blade = MakeEntity<BF_Enemy_LaserTrapBlade>(ownerEntity);
  blade->x = blade->prevX = x;
  blade->y = blade->prevY = y;
  SpawnChild(ownerEntity, blade);
  return blade;
}

void BF_Enemy_LaserTrapBlade::Update() {
  // Tested before counting down, so a lifetime of 30 lasts thirty updates and the blade goes in
  // the next. A negative value matches neither test and would never run out.
  if (lifetime == 0) Remove();
  if (lifetime > 0) --lifetime;
}

void BF_Enemy_LaserTrapBlade::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                        bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kElectricCircle, victim, damage, angle, flag, a, b, c);
}
