/*
 * Moves, draws and times out the hazards of the fight: a turning laser, electric rings, flying and
 * dropping paws, a punch and falling sound waves. Each runs on countdowns or a small state number
 * stepped in Update, and those that fade turn the remaining count into an alpha and remove
 * themselves when it runs out. Harm comes either from the entity's own attack method or from
 * blades living one frame, which must be laid anew on every update. Helper entities such as the
 * sight, the core and the light tail are held weakly, so each use locks them first.
 */
#include "entity/bosses/monsterx/monsterx_shots.h"

#include <cmath>

#include "entity/bosses/wall_trace.h"
#include "entity/enemies/enemy_common.h"
#include "entity/enemies/laser_trap.h"
#include "entity/framework/combat_bodies.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/shot_kit.h"

namespace {

constexpr float kShotPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kShotPi;
constexpr float kShotRadiansPerDegree = kShotPi / 180.0f;

// Alpha in the top byte over the given colour bits.
uint32_t WithAlpha(uint8_t alpha, uint32_t rgb) { return (uint32_t(alpha) << 24) | rgb; }

// Counts a timer down by one while positive; true when it then reads 0.
bool ShotCountDown(int& timer) {
  // Once at 0 this keeps returning true, so a caller either tolerates the repeat, as the lifetime
  // checks do, or reloads the timer.
  if (timer > 0) --timer;
  return timer == 0;
}

// One blade of `owner` at (x, y) that hurts in one hit exchange and then goes.
void LayOneFrameBlade(const std::shared_ptr<Entity>& owner, float x, float y) {
  if (const auto blade = BF_Enemy_LaserTrapBlade::Spawn(owner, x, y)) blade->lifetime = 1;
}

}  // namespace

// ---- Laser --------------------------------------------------------------------------------------

BF_AmLaser::BF_AmLaser() : Entity(kGroupEnemy) {}

std::shared_ptr<Entity> BF_AmLaser::Create() { return MakeEntity<BF_AmLaser>(); }

void BF_AmLaser::OnAdded(std::weak_ptr<Entity> self) {
  std::shared_ptr<Entity> marker;
  BF_Enemy_LaserTrapSight::Create(marker);
  sight = marker;
  // Previous and drawn positions are set along with the current one, so the marker does not appear
  // to slide in from elsewhere on its first drawn frame.
  marker->x = marker->prevX = marker->drawX = x;
  marker->y = marker->prevY = marker->drawY = y;
  SpawnChild(self.lock(), marker);
  Entity::OnAdded(std::move(self));
}

void BF_AmLaser::Command(const std::wstring& name, int) {
  // Nothing in this class clears the flag again: once on, the beam fires until the laser is
  // removed.
  if (name == L"laser_on") firing = 1;
}

// Works in a fixed order: trace the beam at the current angle, lay the blades, store the beam end
// for drawing, then turn. The new angle therefore counts from the next update, and the blades
// match the line drawn for this one.
void BF_AmLaser::Update() {
  const float a = aimAngle * kShotRadiansPerDegree;
  const float dx = std::cos(a), dy = std::sin(a);
  const std::shared_ptr<Entity> marker = sight.lock();
  if (marker && marker->alive != 0) {
    // After the trace the marker's position is the end of the beam; the blade loop and the drawing
    // both measure from it.
    TraceToWall(*marker, x, y, dx, dy);
    if (firing != 0) {
      const float ex = marker->x - x, ey = marker->y - y;
      const float lengthSquared = ex * ex + ey * ey;
      const std::shared_ptr<Entity> self = weak_from_this().lock();
      // The blades' extents give the spacing: 4 px along the beam.
      float stepX = 4.0f * dx, stepY = 4.0f * dy;
      float px = x, py = y;
      bool spacingRead = false;
      for (;;) {
        const float ox = px - x, oy = py - y;
        // Squared distances are compared, which needs no square root. A beam of length 0 lays no
        // blade, and the negated test also ends the loop if a coordinate is not a number.
        if (!(ox * ox + oy * oy < lengthSquared)) break;
        const auto blade = BF_Enemy_LaserTrapBlade::Spawn(self, px, py);
        if (!blade) break;
        blade->lifetime = 1;
        if (!spacingRead) {
          const EntityCollision& box = blade->collision;
          // The first blade's box replaces the assumed step. With extents adding up to 4 on both
          // axes and an angle of 60 degrees, the step is about 2 px across and 3.5 px down.
          stepX = (box.boxLeft + box.boxRight) * dx;
          stepY = (box.boxTop + box.boxBottom) * dy;
          spacingRead = true;
        }
        px += stepX;
        py += stepY;
        // With a zero step the position would stay at the start and the loop would never end.
        if (stepX == 0.0f && stepY == 0.0f) break;
      }
      ++blinkCounter;
      // The integer halving holds each colour for two firing updates: counts 2 and 3 give colour
      // B, 4 and 5 give colour A.
      beamColour = (blinkCounter / 2) % 2 != 0 ? kLaserBlinkColourB : kLaserBlinkColourA;
    }
    // The old end is saved before it is overwritten, because Interpolate blends between the two.
    // Both are offsets from the laser, not world positions.
    previousBeamEndX = beamEndX;
    previousBeamEndY = beamEndY;
    beamEndX = marker->x - x;
    beamEndY = marker->y - y;
  }
  aimAngle += turnRate;
  Entity::Update();
}

void BF_AmLaser::Interpolate(float t) {
  // Called per drawn picture, so the lists are emptied first or lines would pile up. At t = 0 the
  // beam ends at the previous update's point, at t = 1 at the newest.
  lineVertices.clear();
  triangleVertices.clear();
  const float ex = previousBeamEndX + (beamEndX - previousBeamEndX) * t;
  const float ey = previousBeamEndY + (beamEndY - previousBeamEndY) * t;
  if (firing == 0) {
    AddLine(lineVertices, 0, 0.0f, 0.0f, kLaserAimLineColour, ex, ey, kLaserAimLineColour);
  } else {
    AddThickLine(triangleVertices, 0, 0.0f, 0.0f, beamColour, ex, ey, beamColour, 3.0f);
  }
  Entity::Interpolate(t);
}

void BF_AmLaser::Remove() { RemoveWithChild(*this, sight); }

// ---- Electric circle ----------------------------------------------------------------------------

BF_AmElectricCircle::BF_AmElectricCircle() : ActionEntity(kGroupEnemy) {
  life = maxLife = 16;
  exp = 9;
  sheet = kBrackenfellSheet;
  animation = L"am_electriccircle_core";
  // This is the fade-out timer. It stands at 30, giving alpha 255, until `fading` is set and only
  // then counts down.
  action = 30;
  actionLimit = 30;
  vy = 2.0f;
  ignoresGuard = 1;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = radius;
}

std::shared_ptr<Entity> BF_AmElectricCircle::Create() {
  return MakeEntity<BF_AmElectricCircle>();
}

void BF_AmElectricCircle::OnAdded(std::weak_ptr<Entity> self) {
  const std::shared_ptr<Entity> me = self.lock();
  if (me) {
    // The ring refuses direct hits while shielded; this child at its centre is the part that lets
    // damage through.
    auto c = MakeEntity<BF_AmElectricCircleCore>(me);
    c->x = c->prevX = c->drawX = x;
    c->y = c->prevY = c->drawY = y;
    core = c;
    SpawnChild(me, c);
  }
  Entity::OnAdded(std::move(self));
}

void BF_AmElectricCircle::Update() {
  // True on every update after the lifetime ends, which merely sets the same two values again.
  // Disarming here makes the ring harmless for the whole fade.
  if (ShotCountDown(lifeTimer)) {
    fading = true;
    attackArmed = 0;
  }
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = radius;
  fadeAlpha = static_cast<uint8_t>(action * 255 / actionLimit);
  tintColor = WithAlpha(fadeAlpha, 0xffffffu);
  BuildJitteredRing(ringPoints, radius);
  DrawThickPolyline(*this, triangleVertices, ringPoints, true, WithAlpha(fadeAlpha, 0x0000ffu),
                    1.0f);
  // The fade starts on the update that ends the lifetime and lasts 30 updates. Alpha was computed
  // above, before this step, so the last one drawn is 1 * 255 / 30 = 8.
  if (fading && ShotCountDown(action)) Remove();
  Entity::Update();
  // Copied after the base update, so the core takes the ring's position of this update and does
  // not trail one behind.
  if (const std::shared_ptr<Entity> c = core.lock()) {
    c->x = x;
    c->y = y;
  }
}

void BF_AmElectricCircle::Remove() { RemoveWithChild(*this, core); }

bool BF_AmElectricCircle::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                     float, int& dealt) {
  // Refused hits leave `dealt` untouched. The shield is down only while the core is forwarding a
  // hit.
  if (shielded || damage == 0) return false;
  dealt = damage;
  life -= damage;
  // Overkill is clamped: two hits of 10 on a life of 16 leave 6, then -4, which becomes 0, while
  // `dealt` still reports 10 each time. The burst and the pickup are spawned before Remove takes
  // the ring out.
  if (life < 1) {
    HostPlaySound(*this, L"BF_071_little_crash");
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    SpawnSmokeBurst(me, x, y, 8);
    life = 0;
    DropPickup(me, x, y, 9);
    Remove();
  } else {
    HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  }
  HostDamageNumber(*this, damage, x, y - 16.0f, 0);
  return true;
}

void BF_AmElectricCircle::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(10, victim, damage, angle, flag, kind, speed, second);
}

BF_AmElectricCircleCore::BF_AmElectricCircleCore(const std::shared_ptr<Entity>& circle)
    : Entity(kGroupEnemy) {
  owner = circle;
}

bool BF_AmElectricCircleCore::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                         bool flag, int kind, float speed, float second,
                                         int& dealt) {
  const std::shared_ptr<Entity> o = owner.lock();
  auto* circle = dynamic_cast<BF_AmElectricCircle*>(o.get());
  // One test covers both a ring that is gone and an owner of another type, as casting a null
  // pointer gives null.
  if (circle == nullptr) return false;
  // The shield is lowered for just this call and raised again whether or not the hit was accepted.
  // The locked pointer keeps the ring valid even when the hit destroys it.
  circle->shielded = false;
  const bool accepted =
      circle->TakeDamage(std::move(attacker), damage, angle, flag, kind, speed, second, dealt);
  circle->shielded = true;
  return accepted;
}

// ---- EMP ----------------------------------------------------------------------------------------

BF_AmEMP::BF_AmEMP() : ActionEntity(kGroupEnemy) {
  ignoresGuard = 1;
  action = 30;
  actionLimit = 30;
}

std::shared_ptr<Entity> BF_AmEMP::Create() { return MakeEntity<BF_AmEMP>(); }

void BF_AmEMP::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  if (easy) lifeTimer = 140;
  Entity::OnAdded(std::move(self));
}

void BF_AmEMP::Update() {
  // Growth is by a factor, so it speeds up with size: from 100 the next radius is 105, or 102 on
  // easy. The radius must start above 0 to grow at all, and the last step may carry it slightly
  // past the maximum.
  if (radius < kMaxRadius) radius *= easy ? 1.02f : 1.05f;
  if (lifeTimer > 0 && --lifeTimer == 0) fading = true;
  fadeAlpha = static_cast<uint8_t>(action * 255 / actionLimit);
  tintColor = WithAlpha(fadeAlpha, 0xffffffu);
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (self && radius > 0.0f) {
    // The angle step keeps blades 8 px apart along the arc whatever the size. At radius 80 it is
    // 0.1 radians, which makes 63 blades for the full circle.
    const float step = 8.0f / radius;
    for (float a = 0.0f; a < kTwoPi; a += step) {
      LayOneFrameBlade(self, x + std::cos(a) * radius, y + std::sin(a) * radius);
    }
  }
  BuildJitteredRing(ringPoints, radius);
  DrawThickPolyline(*this, triangleVertices, ringPoints, true, WithAlpha(fadeAlpha, 0xff0000u),
                    1.0f);
  if (fading && ShotCountDown(action)) Remove();
  Entity::Update();
}

// ---- Paws ---------------------------------------------------------------------------------------

MonsterXPawBody::MonsterXPawBody(const std::shared_ptr<Entity>& ownerEntity)
    : Entity(kGroupEnemy) {
  owner = ownerEntity;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  sheet = kBrackenfellSheet;
  // Starts fully transparent; the state 0 fade-in of the derived paws brings the picture up.
  tintColor = WithAlpha(0, 0xffffffu);
}

void MonsterXPawBody::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  Entity::OnAdded(std::move(self));
}

bool MonsterXPawBody::TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float, float,
                                 int& dealt) {
  // The hit is accepted but deals nothing, so a paw cannot be destroyed by shooting it.
  dealt = 0;
  return true;
}

void MonsterXPawBody::UpdateTint() {
  // The timer must stay within 0 to fadeLength, or the byte cast wraps. With length 10, a timer of
  // 5 gives alpha 127.
  tintColor = WithAlpha(static_cast<uint8_t>(fadeTimer * 255 / fadeLength), 0xffffffu);
}

void MonsterXPawBody::StartTrail() {
  const std::shared_ptr<Entity> me = weak_from_this().lock();
  if (!me || !HostCanSpawn(*me)) return;
  auto tail = MakeEntity<PeLightTail>(me, 40, 64.0f);
  lightTail = tail;
  SpawnChild(me, tail);
}

void MonsterXPawBody::DetachTrail() {
  if (const std::shared_ptr<Entity> t = lightTail.lock()) {
    // The tail is detached instead of removed, and the handle is dropped afterwards so that a
    // second call does nothing.
    if (auto* tail = dynamic_cast<PeLightTail*>(t.get())) tail->Detach();
  }
  lightTail.reset();
}

void MonsterXPawBody::PawAttack(float knockSpeed, int& damage, float& angle, bool& flag,
                                int& kind, float& speed, float& second) const {
  // Only the flying state writes an attack; during both fades the caller's values stay as they
  // were.
  if (state != 1) return;
  OwnFacingAttack(*this, 10, knockSpeed, damage, angle, flag, kind, speed, second);
}

BF_AmMonsterXPaw::BF_AmMonsterXPaw(std::shared_ptr<Entity> ownerEntity)
    : MonsterXPawBody(ownerEntity) {
  collision.boxLeft = collision.boxRight = 24.0f;
  collision.boxTop = collision.boxBottom = 32.0f;
}

std::shared_ptr<Entity> BF_AmMonsterXPaw::Create() {
  return MakeEntity<BF_AmMonsterXPaw>();
}

void BF_AmMonsterXPaw::SetAction(int action, int newDirection) {
  direction = newDirection;
  // The action number is the state itself: 0 starts the fade-in, 1 the flight, 2 the fade-out.
  state = action;
  animation = newDirection == 0 ? L"am_monsterx_paw_l" : L"am_monsterx_paw_r";
}

// Fades in, flies until a wall stops it, then fades out and removes itself. The contact flags
// tested here were left by the previous update's map collision, which is why they are cleared only
// after the switch.
void BF_AmMonsterXPaw::Update() {
  switch (state) {
    case 0:
      if (fadeTimer < fadeLength) {
        ++fadeTimer;
      } else {
        // The switch comes on the update that finds the timer already full, one after full alpha
        // is reached.
        state = 1;
        StartTrail();
      }
      UpdateTint();
      break;
    case 1: {
      const bool stopped =
          direction == 0 ? collision.blockedLeft != 0 : collision.blockedRight != 0;
      if (stopped) {
        state = 2;
        DetachTrail();
      }
      const float speed = easy ? 6.0f : 12.0f;
      vx = direction == 0 ? -speed : speed;
      break;
    }
    case 2:
      vx = vy = 0.0f;
      if (fadeTimer < 1) {
        Remove();
      } else {
        --fadeTimer;
      }
      UpdateTint();
      break;
    default:
      break;
  }
  // Height is restored after moving and colliding, so neither can push the paw off its level line.
  const float keptY = y;
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  y = keptY;
}

void BF_AmMonsterXPaw::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                 int& kind, float& speed, float& second) {
  PawAttack(4.0f, damage, angle, flag, kind, speed, second);
}

BF_AmMonsterXPawD::BF_AmMonsterXPawD(std::shared_ptr<Entity> ownerEntity)
    : MonsterXPawBody(ownerEntity) {
  collision.boxLeft = collision.boxRight = collision.boxTop = 32.0f;
  collision.boxBottom = 8.0f;
  animation = L"am_monsterx_paw_d";
}

std::shared_ptr<Entity> BF_AmMonsterXPawD::Create() {
  return MakeEntity<BF_AmMonsterXPawD>();
}

void BF_AmMonsterXPawD::Command(const std::wstring& name, int) {
  if (name != L"angry_attack") return;
  // The angry paw gets its speed at once and falls during the fade-in too. `easy` is set in
  // OnAdded, so the command must come after the paw was added to pick the slower speed.
  vy = easy ? 6.0f : 12.0f;
  angry = true;
  // The tint divides by this new length, so the command belongs early in the fade-in, while
  // fadeTimer is not above 10.
  fadeLength = 10;
}

void BF_AmMonsterXPawD::Update() {
  switch (state) {
    case 0:
      if (fadeTimer < fadeLength) {
        ++fadeTimer;
      } else {
        state = 1;
        StartTrail();
      }
      UpdateTint();
      break;
    case 1:
      if (collision.blockedBottom != 0) {
        // The state changes to 2 right below, so the quake and the two smog clouds happen once per
        // landing.
        if (angry) {
          HostQuake(*this, 20, false);
          HostPlaySound(*this, L"BF_026_quake");
          const std::shared_ptr<Entity> me = weak_from_this().lock();
          SpawnSmog(me, x, y, 135.0f);
          SpawnSmog(me, x, y, 45.0f);
        }
        state = 2;
        DetachTrail();
      }
      vy = easy ? 6.0f : 12.0f;
      break;
    case 2:
      vx = vy = 0.0f;
      if (fadeTimer < 1) {
        Remove();
      } else {
        --fadeTimer;
      }
      UpdateTint();
      break;
    default:
      break;
  }
  // The sideways counterpart of the flying paw's rule: the column is kept, so collisions cannot
  // shift the drop.
  const float keptX = x;
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  x = keptX;
}

void BF_AmMonsterXPawD::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                  int& kind, float& speed, float& second) {
  PawAttack(easy ? 2.0f : 4.0f, damage, angle, flag, kind, speed, second);
}

// ---- Neko punch ---------------------------------------------------------------------------------

BF_AmNekoPunch::BF_AmNekoPunch(std::shared_ptr<Entity> ownerEntity) : ActionEntity(kGroupEnemy) {
  owner = ownerEntity;
  action = 30;
  actionLimit = 30;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 26.0f;
  sheet = kBrackenfellSheet;
}

std::shared_ptr<Entity> BF_AmNekoPunch::Create() { return MakeEntity<BF_AmNekoPunch>(); }

void BF_AmNekoPunch::OnAdded(std::weak_ptr<Entity> self) {
  HostPlaySound(*this, L"BF_103_curly_charge_gun");
  Entity::OnAdded(std::move(self));
}

void BF_AmNekoPunch::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = newDirection == 0 ? L"am_nekopunch_flash_l" : L"am_nekopunch_flash_r";
}

void BF_AmNekoPunch::Update() {
  // While the windup runs, the early return holds both the active frames and the fade. The update
  // that brings it to 0 arms the punch with 5 frames; the next ones count those down alongside the
  // 30-frame fade, so most of the fade is harmless.
  if (windup >= 1) {
    if (--windup == 0) {
      activeFrames = 5;
      HostQuake(*this, 5, false);
      HostPlaySound(*this, L"BF_026_quake");
      animation = direction == 0 ? L"am_nekopunch_l" : L"am_nekopunch_r";
    }
    return;
  }
  if (activeFrames > 0) --activeFrames;
  if (action > 0) --action;
  tintColor = WithAlpha(static_cast<uint8_t>(action * 255 / 30), 0xffffffu);
  if (action == 0) Remove();
}

void BF_AmNekoPunch::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                               int& kind, float& speed, float& second) {
  if (activeFrames <= 0) return;
  OwnFacingAttack(*this, 5, 4.0f, damage, angle, flag, kind, speed, second);
}

// ---- Sound waves --------------------------------------------------------------------------------

BF_AmSoundWaveBase::BF_AmSoundWaveBase(std::shared_ptr<Entity> ownerEntity) {
  owner = ownerEntity;
  action = 10;
  actionLimit = 10;
}

std::shared_ptr<Entity> BF_AmSoundWaveBase::Create() {
  return MakeEntity<BF_AmSoundWaveBase>();
}

void BF_AmSoundWaveBase::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  if (easy) lifeTimer = 150;
  Entity::OnAdded(std::move(self));
}

void BF_AmSoundWaveBase::Update() {
  if (ShotCountDown(lifeTimer)) Remove();
  // Waves come on updates 10, 20, 30 and so on; the first is not sent at once because the timer
  // starts full.
  if (ShotCountDown(action)) {
    action = actionLimit;
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    if (me && HostCanSpawn(*me)) {
      // The wave gets the launcher's own owner, not the launcher, so its owner link does not
      // depend on the launcher, which may be gone first.
      auto wave = MakeEntity<BF_AmSoundWave>(owner.lock());
      wave->x = wave->prevX = wave->drawX = x;
      wave->y = wave->prevY = wave->drawY = y;
      SpawnChild(me, wave);
    }
  }
}

BF_AmSoundWave::BF_AmSoundWave(std::shared_ptr<Entity> ownerEntity) : ActionEntity(kGroupEnemy) {
  owner = ownerEntity;
  action = 100;
  actionLimit = 100;
  vy = 4.0f;
  ignoresGuard = 1;
  collision.boxLeft = collision.boxRight = halfWidth;
  collision.boxTop = collision.boxBottom = 8.0f;
}

std::shared_ptr<Entity> BF_AmSoundWave::Create() { return MakeEntity<BF_AmSoundWave>(); }

void BF_AmSoundWave::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  // Halves the falling speed set by the constructor; it has to wait until here because the
  // difficulty is asked through the added entity.
  if (easy) vy = 2.0f;
  Entity::OnAdded(std::move(self));
}

void BF_AmSoundWave::BuildWaveLine(ShapePoint start, ShapePoint end, int n) {
  BuildJaggedLine(ringPoints, start, end, n);
}

void BF_AmSoundWave::Update() {
  // As with the ring, the attack is disarmed when the lifetime ends, but this fade takes 100
  // updates.
  if (ShotCountDown(lifeTimer)) {
    fading = true;
    attackArmed = 0;
  }
  // Read again on each update, so the hit box follows halfWidth if it is changed after
  // construction.
  collision.boxLeft = collision.boxRight = halfWidth;
  collision.boxTop = collision.boxBottom = 8.0f;
  fadeAlpha = static_cast<uint8_t>(action * 255 / 100);
  tintColor = WithAlpha(fadeAlpha, 0xffffffu);
  // The points are relative to the wave's centre and rebuilt each update. A halfWidth of 40 spans
  // -40 to 40 and passes 40 as the count; the line is drawn open, where the rings are drawn
  // closed.
  BuildWaveLine({-halfWidth, 0.0f}, {halfWidth, 0.0f}, static_cast<int>(halfWidth));
  DrawThickPolyline(*this, triangleVertices, ringPoints, false, WithAlpha(fadeAlpha, 0xffffffu),
                    1.0f);
  if (fading && ShotCountDown(action)) Remove();
  Entity::Update();
}

void BF_AmSoundWave::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                               int& kind, float& speed, float& second) {
  OwnFacingAttack(*this, 5, 4.0f, damage, angle, flag, kind, speed, second);
}
