/*
 * Moves four kinds of fish through one shared frame step that picks a branch by whether the fish
 * is hooked, in water or out of it. The base class handles fleeing, stranding, damage and
 * catching, and calls virtual hooks for ordinary swimming, the animation and its speed. The swim
 * code only sets velocities and facing; the entity framework is run afterwards, and the wall
 * contacts it finds steer the next frame. Timers link the parts: a release or a fall back into
 * water starts the flee timer, which blocks catching until it runs out.
 */
#include "entity/enemies/fish.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/effects/water_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kFishDrag = 1.05f;
constexpr float kFishStillSpeed = 0.01f;  // a drifting component below this stops
constexpr int kFishSmokePuffs = 8;

// The tile attributes that count as water when the redfish picks a cell to flee to.
bool IsFishFleeWater(int a) {
  return a == 17 || (a >= 19 && a <= 31) || a == 48 || (a >= 51 && a <= 64) || a == 81 || a == 82 ||
         (a >= 112 && a <= 119);
}

// Gives 20 to 40 frames: the remainder is 0 to 20, plus 20.
int FishTurnDelay() { return win32::CrtRand() % 21 + 20; }

// The path record of the query cell for reaching the cell of (targetX, targetY) (map pixels) in
// the entity's layer; null without the service. Valid until the end of the current update.
const PathCell* FishPathCell(Entity& self, float targetX, float targetY, float queryColumn,
                             float queryRow) {
  // Only the target is converted to cells here; the query position must already be in cells.
  // Target x 40 becomes column 2.5.
  return HostPathCell(self, targetX / 16.0f, targetY / 16.0f, queryColumn, queryRow);
}

}  // namespace

// ---- BF_Fish ----------------------------------------------------------------------------------

BF_Fish::BF_Fish(int life, int exp, float halfWidth, float halfHeight, float difficultyToCatch) {
  InitEnemy(*this, life, exp, halfWidth, halfHeight, halfWidth, halfHeight);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.wholeTileWater = 1;
  hazardProof = 1;
  catchDifficulty = difficultyToCatch;
}

BF_Fish::~BF_Fish() = default;

// The states are attached before the base call because that call moves `self` away.
void BF_Fish::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravityState, resistState);
  Entity::OnAdded(std::move(self));
}

// The order matters: swimming and falling read the contacts of the previous frame, so they must
// run before ClearContacts, and CollideWithMap comes last to leave fresh contacts for the next
// frame.
void BF_Fish::Update() {
  if (hooked) {
    // Zeroed every frame so that gravity, swimming or a knockback cannot pull the fish away from
    // its catcher. The flee timers stand still meanwhile.
    vx = 0.0f;
    vy = 0.0f;
    SetSwimSprite();
  } else if (collision.inWater) {
    collision.wholeTileWater = 1;
    drawBefore = 0;
    // leftWater is set only by the out-of-water branch, so a fish placed in water starts without a
    // splash. Falling in again during a flight restarts the full 180 frames.
    if (leftWater) {
      // Back in water: a splash, then a flight whose first steps go down.
      leftWater = false;
      const std::shared_ptr<Entity> me = weak_from_this().lock();
      SpawnWaterSplash(me, me);
      fleeTimer = kFleeFrames;
      diveTimer = kDiveFrames;
    }
    if (fleeTimer > 0) {
      // Counted down before the step, so a timer of 180 gives exactly 180 flee steps; OnFleeEnd
      // follows the last one and Swim takes over in the next frame.
      --fleeTimer;
      FleeSwim();
      if (fleeTimer == 0) OnFleeEnd();
    } else {
      Swim();
    }
  } else {
    collision.wholeTileWater = 0;
    drawBefore = 1;
    leftWater = true;
    StepStates(gravityState);
    if (collision.blockedBottom) StepStates(resistState);
    SetSwimSprite();
  }
  UpdateAnimSpeed();
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
}

void BF_Fish::FleeSwim() {
  // A timer of 0 stays 0, so random turns begin only once OnReleased has started it. From then on
  // each expiry draws a new heading on both axes and a new delay.
  if (turnTimer > 0 && --turnTimer == 0) {
    direction = win32::CrtRand() % 2;
    lookDirection = (win32::CrtRand() & 1) != 0 ? 1 : -1;
    turnTimer = FishTurnDelay();
  }
  // Overrides the random vertical heading and the bounce off the floor. Started at 120, it forces
  // 119 steps downward; in the 120th it reaches 0 and the heading is free again.
  if (diveTimer > 0 && --diveTimer > 0) lookDirection = 1;
  vx = direction == 1 ? kFleeSpeed : -kFleeSpeed;
  // Both axes get the full speed, so the fish travels diagonally at about 2.83 pixels per frame.
  // Any lookDirection other than -1 counts as down.
  vy = lookDirection == -1 ? -kFleeSpeed : kFleeSpeed;
  // Walls turn the fish for the next frame.
  if (collision.blockedLeft) {
    direction = 1;
  } else if (collision.blockedRight) {
    direction = 0;
  }
  if (collision.blockedTop) {
    lookDirection = 1;
  } else if (collision.blockedBottom) {
    lookDirection = -1;
  }
  SetSwimSprite();
}

void BF_Fish::OnFleeEnd() {}

// A refused hit leaves `dealt` untouched. A fatal hit still runs to the end, so the damage number
// appears and the caller gets true.
bool BF_Fish::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float strength,
                         float, int& dealt) {
  if (damage == 0 || !collision.inWater) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  const std::shared_ptr<Entity> me = weak_from_this().lock();
  if (life < 1) {
    PlayEntitySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(me, x, y, kFishSmokePuffs);
    life = 0;
    DropPickup(me, x, y, exp);
    Remove();
  } else {
    PlayEntitySound(*this, L"BF_055_enemy_squeak2");
    PlayEntitySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(me, x, y, kFishSmokePuffs);
  }
  // The knockback replaces the velocity and adds 1 upward, as y grows downward: angle 0 with
  // strength 3 gives vx 3 and vy -1. It lasts only in ordinary swimming, since fleeing and being
  // hooked overwrite both components.
  if (strength > 0.0f) {
    const float radians = angle * kRadiansPerDegree;
    vx = std::cos(radians) * strength;
    vy = std::sin(radians) * strength - 1.0f;
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Fish::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                        float& b, float& c) {
  if (!collision.inWater) return;
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}

std::shared_ptr<Entity> BF_Fish::TryCatch(std::weak_ptr<Entity>) {
  // fleeTimer runs down only in water, so a fish released on land cannot be caught again until it
  // has returned to water and finished its flight.
  if (hooked || fleeTimer > 0) return nullptr;
  PlayEntitySound(*this, L"BF_055_enemy_squeak2");
  hooked = true;
  return weak_from_this().lock();
}

void BF_Fish::OnReleased(std::weak_ptr<Entity>) {
  hooked = false;
  // A fish killed on the hook must not start a flight.
  if (life > 0) {
    fleeTimer = kFleeFrames;
    turnTimer = FishTurnDelay();
  }
}

// `swimTimer` must start above 0, because a timer at 0 never fires. The caller owns it, and it
// pauses while this method is not called.
void BF_Fish::ImpulseSwim(int& swimTimer, const wchar_t* left, const wchar_t* right) {
  if (swimTimer > 0 && --swimTimer == 0) {
    const int rx = win32::CrtRand();
    const int ry = win32::CrtRand();
    // The impulse adds -3 to 3 horizontally and -1.5 to 1.5 vertically to what is left of the old
    // speed.
    vx += float(rx % 3073 - 1536) / 512.0f;
    vy += float(ry % 1537 - 768) / 512.0f;
    direction = vx >= 0.0f ? 1 : 0;
    swimTimer = win32::CrtRand() % 111 + 10;
  }
  // Without a new impulse a speed of 3 falls below 0.01 after 117 frames, and the cut-off then
  // brings it to a true stop.
  vx /= kFishDrag;
  vy /= kFishDrag;
  if (std::fabs(vx) < kFishStillSpeed) vx = 0.0f;
  if (std::fabs(vy) < kFishStillSpeed) vy = 0.0f;
  // At a wall the fish turns and gets a fresh speed of 0 to 3 away from it. Testing the direction
  // too keeps it from drawing again once it has turned.
  if (direction == 1 && collision.blockedRight) {
    direction = 0;
    vx = float(win32::CrtRand() % 1537 - 1536) / 512.0f;
  } else if (direction == 0 && collision.blockedLeft) {
    direction = 1;
    vx = float(win32::CrtRand() % 1537) / 512.0f;
  }
  animation = direction == 0 ? left : right;
}

void BF_Fish::AnimSpeedFromVelocity() {
  const float m = std::max(std::fabs(vx), std::fabs(vy));
  animationSpeed = 2.0f * m;
  // The still frame applies when both components are below 0.05 pixels per frame.
  if (2.0f * m < 0.1f) frame = 0;
}

// ---- Bluefish ---------------------------------------------------------------------------------

BF_Enemy_Bluefish::BF_Enemy_Bluefish() : BF_Fish(2, 0, 4.0f, 6.0f, 0.7f) {}

void BF_Enemy_Bluefish::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_bluefish_swim_l", L"ls_bluefish_swim_r");
}

void BF_Enemy_Bluefish::SetSwimSprite() {
  animation = direction == 0 ? L"ls_bluefish_hurt_l" : L"ls_bluefish_hurt_r";
}

void BF_Enemy_Bluefish::UpdateAnimSpeed() { AnimSpeedFromVelocity(); }

void BF_Enemy_Bluefish::Swim() {
  ImpulseSwim(swimTimer, L"ls_bluefish_swim_l", L"ls_bluefish_swim_r");
}

// ---- Chinfish ---------------------------------------------------------------------------------

BF_Enemy_Chinfish::BF_Enemy_Chinfish() : BF_Fish(2, 0, 4.0f, 6.0f, 0.5f) {}

void BF_Enemy_Chinfish::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_chinfish_swim_l", L"ls_chinfish_swim_r");
}

void BF_Enemy_Chinfish::SetSwimSprite() {
  animation = direction == 0 ? L"ls_chinfish_hurt_l" : L"ls_chinfish_hurt_r";
}

void BF_Enemy_Chinfish::UpdateAnimSpeed() { animationSpeed = 1.0f; }

// The first push of 0.25 loses 1/64 per frame below the anchor, so it reverses after 16 frames,
// about 2.1 pixels down, and the swing above mirrors it. Nothing damps vy, so a knockback widens
// the bob lastingly, while vx is cleared every frame.
void BF_Enemy_Chinfish::Swim() {
  if (anchorPending) {
    anchorY = y;
    anchorPending = false;
    vy = 0.25f;
  }
  vx = 0.0f;
  if (y > anchorY) {
    vy -= kBobAcceleration;
  } else if (y < anchorY) {
    vy += kBobAcceleration;
  }
  vy = std::clamp(vy, -256.0f, 256.0f);
  animation = direction == 0 ? L"ls_chinfish_swim_l" : L"ls_chinfish_swim_r";
}

// Only raises the flag: the anchor is taken in the next Swim, after the last flee step has moved
// the fish.
void BF_Enemy_Chinfish::OnFleeEnd() { anchorPending = true; }

// ---- Redfish ----------------------------------------------------------------------------------

BF_Enemy_Redfish::BF_Enemy_Redfish() : BF_Fish(2, 0, 4.0f, 6.0f, 0.7f) {}

void BF_Enemy_Redfish::OnAdded(std::weak_ptr<Entity> self) {
  if (HostIsEasy(*this)) easyMode = true;
  BF_Fish::OnAdded(std::move(self));
}

void BF_Enemy_Redfish::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_redfish_swim_l", L"ls_redfish_swim_r");
}

void BF_Enemy_Redfish::SetSwimSprite() {
  animation = direction == 0 ? L"ls_redfish_hurt_l" : L"ls_redfish_hurt_r";
}

void BF_Enemy_Redfish::UpdateAnimSpeed() { AnimSpeedFromVelocity(); }

void BF_Enemy_Redfish::ConsiderThreat(const std::shared_ptr<Entity>& threat, float range) {
  // Asks for the path record at the fish's own cell, so the distance follows the route and not the
  // straight line.
  const PathCell* cell = FishPathCell(*this, threat->x, threat->y, x / 16.0f, y / 16.0f);
  if (cell == nullptr) return;
  // An all-zero record means the threat cannot be reached, unless it shares the fish's cell.
  if (cell->dirX == 0.0f && cell->dirY == 0.0f && cell->distance == 0.0f) {
    const bool sameCell =
        TileIndexOf(threat->x) == TileIndexOf(x) && TileIndexOf(threat->y) == TileIndexOf(y);
    if (!sameCell) return;
  }
  // The map sorts by distance, which makes its first entry the nearest threat. With equal
  // distances emplace keeps the one found first.
  if (cell->distance <= range) threats.emplace(cell->distance, threat);
}

void BF_Enemy_Redfish::Swim() {
  // While drifting the fish looks for no threats, which spaces the darts up to 10 frames apart. A
  // delay of 0 allows another dart in the next frame.
  if (fleeDelay != 0) {
    --fleeDelay;
    vx /= kFishDrag;
    vy /= kFishDrag;
    if (std::fabs(vx) < kFishStillSpeed) vx = 0.0f;
    if (std::fabs(vy) < kFishStillSpeed) vy = 0.0f;
    animation = direction == 0 ? L"ls_redfish_swim_l" : L"ls_redfish_swim_r";
    return;
  }
  threats.clear();
  const float range = easyMode ? kEasyRange : kRange;
  if (const EntityLayerMap* table = HostEntityTable(*this)) {
    for (const auto& [mapLayer, entityLayer] : ViewOf(*table)) {
      if (mapLayer == nullptr || ViewOf(*mapLayer).LayerType != kMainLayer ||
          entityLayer == nullptr) {
        continue;
      }
      for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
        if (e && e->load.name == L"fishhook") ConsiderThreat(e, range);
      }
    }
  }
  for (const auto& [id, ref] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (e && e->load.name != L"null") ConsiderThreat(e, range);
  }
  if (threats.empty()) {
    ImpulseSwim(swimTimer, L"ls_redfish_swim_l", L"ls_redfish_swim_r");
    return;
  }
  // Stays zero when the threat is gone or no cell qualifies; then no speed is added, but a new
  // delay is still drawn.
  float dx = 0.0f, dy = 0.0f;
  if (const std::shared_ptr<Entity> threat = threats.begin()->second.lock()) {
    FleeDirection(threat->x, threat->y, dx, dy);
  }
  // A dart strength of 1 to 3 pixels per frame, added to the current velocity.
  const float k = float(win32::CrtRand() % 1025 + 512) / 512.0f;
  vx += k * dx;
  vy += k * dy;
  direction = vx >= 0.0f ? 1 : 0;
  fleeDelay = win32::CrtRand() % 11;
}

void BF_Enemy_Redfish::FleeDirection(float threatX, float threatY, float& dx, float& dy) {
  const float column = x / 16.0f;
  const float row = y / 16.0f;
  const PathCell* own = FishPathCell(*this, threatX, threatY, column, row);
  if (own == nullptr) return;
  const float base = own->distance;
  for (int oy = -2; oy <= 2; ++oy) {
    for (int ox = -2; ox <= 2; ++ox) {
      const PathCell* cell =
          FishPathCell(*this, threatX, threatY, column + float(ox), row + float(oy));
      // Also skips the fish's own cell, whose distance equals `base`; otherwise the length below
      // would be 0 and the division would fail.
      if (cell == nullptr || !(cell->distance > base)) continue;
      const int attribute = GetTileAttribute(int(column + float(ox)), int(row + float(oy)));
      if (!IsFishFleeWater(attribute)) continue;
      // There is no early exit, so a later match replaces an earlier one. An offset of 2 columns
      // and 1 row gives about 0.89 and 0.45.
      const float length = std::sqrt(float(ox * ox + oy * oy));
      dx = float(ox) / length;
      dy = float(oy) / length;
    }
  }
}

// ---- Arowana ----------------------------------------------------------------------------------

namespace {

// The two layers each pose shows.
constexpr int kArowanaPoseLayers[3][2] = {{4, 8}, {3, 9}, {2, 9}};

}  // namespace

BF_Enemy_Arowana::BF_Enemy_Arowana() : BF_Fish(50, 20, 24.0f, 8.0f, 0.8f) {
  // Hides all ten layers, then reveals those of the swimming pose, so the set is right before the
  // first RefreshLayers.
  for (int layer = 0; layer < kLayerCount; ++layer) hiddenLayers.insert(layer);
  for (int layer : kArowanaPoseLayers[0]) hiddenLayers.erase(layer);
}

BF_Enemy_Arowana::~BF_Enemy_Arowana() = default;

void BF_Enemy_Arowana::OnAdded(std::weak_ptr<Entity> self) {
  if (const std::shared_ptr<Entity> me = self.lock()) {
    const std::shared_ptr<Entity> effect = BF_PeDizzy::Create(me);
    dizzy = effect;
    SpawnChild(me, effect);
  }
  BF_Fish::OnAdded(std::move(self));
}

// Exhaustion is judged on the contacts of the previous frame. The layers are refreshed before the
// base step chooses a pose, so a new pose shows one update later, while the dizzy effect appears
// at once.
void BF_Enemy_Arowana::Update() {
  if (life < kExhaustedBelowLife && !collision.inWater && collision.blockedBottom) {
    exhausted = true;
  }
  RefreshLayers();
  BF_Fish::Update();
}

void BF_Enemy_Arowana::RefreshLayers() {
  if (const std::shared_ptr<Entity> effect = dizzy.lock()) effect->hidden = exhausted ? 0 : 1;
  for (int layer = 0; layer < kLayerCount; ++layer) hiddenLayers.insert(layer);
  // Keeps the index inside the three-row table whatever value the public field holds.
  const int p = std::clamp(pose, 0, 2);
  for (int layer : kArowanaPoseLayers[p]) hiddenLayers.erase(layer);
}

// The base TakeDamage calls this override on death, so a killed fish takes its effect along.
void BF_Enemy_Arowana::Remove() { RemoveWithChild(*this, dizzy); }

void BF_Enemy_Arowana::OnReleased(std::weak_ptr<Entity> catcher) {
  BF_Fish::OnReleased(std::move(catcher));
}

void BF_Enemy_Arowana::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_arowana_swim_l", L"ls_arowana_swim_r");
  RefreshLayers();
}

void BF_Enemy_Arowana::SetSwimSprite() {
  // The pose changes the visible layers, so the swim animation serves here too.
  pose = exhausted ? 2 : 1;
  animation = direction == 0 ? L"ls_arowana_swim_l" : L"ls_arowana_swim_r";
}

void BF_Enemy_Arowana::UpdateAnimSpeed() { AnimSpeedFromVelocity(); }

void BF_Enemy_Arowana::Swim() {
  ImpulseSwim(swimTimer, L"ls_arowana_swim_l", L"ls_arowana_swim_r");
  // Applies even when exhausted: calm swimming shows pose 0 while the dizzy effect stays visible.
  pose = 0;
}
