/*
 * Drives a heavy walker that turns at walls and answers a hit by braking and, if still hurt when
 * the brake ends, charging with ground stamps. Its contact attack sits in a separate small
 * rectangle, spawned with it and kept in front of it, which holds only a weak reference back. Each
 * Update takes the facing from the last map pass, runs the state, places the rectangle, bumps
 * players and moves last.
 */
#include "entity/enemies/behemoth.h"

#include <algorithm>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

namespace {

constexpr EnemyDamageRow kBehemothDamageRow{L"BF_071_little_crash", 8, L"BF_052_enemy_hurt_big",
                                            false, true};
constexpr float kBehemothWalk = 0.5f;
constexpr float kBehemothCharge = 2.0f;
constexpr float kBehemothMaxFall = 2.998046875f;
constexpr int kBehemothBrakeFrames = 20;    // leaves the brake once the count exceeds this
constexpr int kBehemothChargeFrames = 200;  // likewise the charge
constexpr int kBehemothQuakeFrames = 8;

}  // namespace

// ---- Front damage rectangle -------------------------------------------------------------------

BF_Enemy_BehemothFrontDmgRect::BF_Enemy_BehemothFrontDmgRect(std::weak_ptr<Entity> ownerEntity)
    : Entity(kGroupEnemy) {
  owner = std::move(ownerEntity);
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 2.0f;
  hitMemoryFrames = kEnemyHitMemoryFrames;
  attackRearmFrames = kEnemyRearmFrames;
}

// Does not call the base Update: the position comes from PlaceFrontRect, and only the catch
// immunity is mirrored from the owner.
void BF_Enemy_BehemothFrontDmgRect::Update() {
  if (const std::shared_ptr<Entity> o = owner.lock()) catchImmunityTimer = o->catchImmunityTimer;
}

void BF_Enemy_BehemothFrontDmgRect::GetAttack(std::weak_ptr<Entity> victim, int& outDamage,
                                              float& angle, bool& flag, int& a, float& b,
                                              float& c) {
  // Here damage is the rectangle's own field; the output parameter is named outDamage so as not to
  // hide it.
  ContactAttack(damage, victim, outDamage, angle, flag, a, b, c);
}

std::shared_ptr<Entity> BF_Enemy_BehemothFrontDmgRect::TryCatch(std::weak_ptr<Entity>) {
  // A catch on the rectangle yields the behemoth itself, or null once that is gone.
  return owner.lock();
}

// ---- Behemoth ---------------------------------------------------------------------------------

BF_Enemy_Behemoth::BF_Enemy_Behemoth() {
  InitEnemy(*this, 20, 9, 11.0f, 14.0f, 11.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  drawBefore = 1;
  // During construction this call resolves to this class's own SetAction, even for a derived
  // object.
  SetAction(0, 0);
}

BF_Enemy_Behemoth::~BF_Enemy_Behemoth() = default;

void BF_Enemy_Behemoth::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravity, resist, splash);
  auto rect = MakeEntity<BF_Enemy_BehemothFrontDmgRect>(self);
  // Has to be set before PlaceFrontRect, which finds the rectangle through this member and returns
  // early without it.
  frontRect = rect;
  // Put in front at once, so that it never attacks from the map's origin.
  PlaceFrontRect();
  rect->prevX = rect->x;
  rect->prevY = rect->y;
  HostSpawn(self.lock(), rect);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Behemoth::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_behemoth_l", L"ls_behemoth_r");
}

void BF_Enemy_Behemoth::Remove() { RemoveWithChild(*this, frontRect); }

bool BF_Enemy_Behemoth::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                   float b, float, int& dealt) {
  return EnemyTakeDamage(*this, kBehemothDamageRow, damage, angle, b, dealt);
}

void BF_Enemy_Behemoth::PlaceFrontRect() {
  const std::shared_ptr<Entity> rect = frontRect.lock();
  if (!rect) return;
  const float dx = direction == 1 ? kFrontOffsetX : -kFrontOffsetX;
  rect->x = x + dx;
  // The previous position uses the new offset too, so a turn does not look like a sweep across the
  // body.
  rect->prevX = prevX + dx;
  rect->y = y + kFrontOffsetY;
  rect->prevY = prevY + kFrontOffsetY;
}

void BF_Enemy_Behemoth::Stamp() {
  HostQuake(*this, kBehemothQuakeFrames, false);
  PlayEntitySound(*this, L"BF_026_quake");
  const std::shared_ptr<Entity> me = weak_from_this().lock();
  // Only the puff depends on the host's permission; the quake and the sound come regardless.
  if (me && HostCanSpawn(*me)) {
    std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    puff->x = puff->prevX = x;
    puff->y = puff->prevY = y + kFrontOffsetY;
    HostSpawn(me, puff);
  }
}

void BF_Enemy_Behemoth::Update() {
  // Taken off here and added back just before the move, so the states work on the behemoth's own
  // velocity.
  Entity::RemoveCarrierVelocity();
  StepStates(gravity, resist, splash);
  if (collision.blockedLeft) {
    direction = 1;
  } else if (collision.blockedRight) {
    direction = 0;
  }
  const float f = direction == 1 ? 1.0f : -1.0f;
  switch (state) {
    case 0:
      vx = f * kBehemothWalk;
      if (++frameCounter > 8) {
        frameCounter = 0;
        ++frame;
      }
      if (frame > 3) frame = 0;
      if (hurtTimer > 0) {
        stateCounter = 0;
        state = 1;
        frame = 4;
      }
      break;
    case 1:
      // Keeps 7/8 of the speed each frame: after the 21 braking frames a walk of 0.5 is down to
      // about 0.03.
      vx = vx * 7.0f * 0.125f;
      if (++stateCounter > kBehemothBrakeFrames) {
        // The hurt timer is read again only now, so a hit whose timer has run out leads back to
        // walking. Frame 4 is then wrapped to 0 by the walk.
        if (hurtTimer > 0) {
          frameCounter = 0;
          stateCounter = 0;
          state = 2;
          frame = 6;
        } else {
          state = 0;
          frameCounter = 0;
        }
      }
      break;
    default:
      vx = f * kBehemothCharge;
      if (++stateCounter > kBehemothChargeFrames) state = 0;
      // Entered on frame 6, the charge stamps after 6 frames and then every 12, which makes 17
      // stamps in its 201 frames. Hits do not interrupt it.
      if (++frameCounter > 5) {
        frameCounter = 0;
        ++frame;
      }
      if (frame > 6) {
        frame = 5;
        Stamp();
      }
      break;
  }
  vy = std::min(vy, kBehemothMaxFall);
  PlaceFrontRect();
  Entity::CollectTouching(nullptr);
  for (const std::weak_ptr<Entity>& w : touching) {
    const std::shared_ptr<Entity> other = w.lock();
    if (other && other->group == kGroupPlayer && other->collision.blockedBottom) {
      // Assigned, not added, so repeated contact does not build up speed.
      other->vy = -1.0f;  // bumped up while standing on or pressed against it
    }
  }
  Entity::AddCarrierVelocity();
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  Entity::ApplySlope();
  animation = direction == 1 ? L"ls_behemoth_r" : L"ls_behemoth_l";
}
