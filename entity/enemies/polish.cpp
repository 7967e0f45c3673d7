/*
 * Moves a crawler round the inside of a room and its offspring in straight bouncing lines. A table
 * holds one rule per crawl state; the rule reads the contacts of the previous map test, adjusts
 * the drive and may select the next state. PlainStep then clears those contacts, moves the body
 * and gathers new ones, so it has to come after the steering. A killed crawler spawns the
 * offspring at its own position.
 */
#include "entity/enemies/polish.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kPush = 0.0625f;
constexpr float kBounce = 0.5f;

enum Side : int { kLeft, kTop, kRight, kBottom };

bool Touches(const Entity& e, Side side) {
  switch (side) {
    case kLeft:
      return e.collision.blockedLeft;
    case kTop:
      return e.collision.blockedTop;
    case kRight:
      return e.collision.blockedRight;
    case kBottom:
      return e.collision.blockedBottom;
  }
  return false;
}

// One crawl state: the surface it holds on to (pushed toward it every frame, bounced off it on
// contact while gaining speed along the crawl) and the surface ahead that turns the corner.
struct CrawlRule {
  Side surface;
  float alongX, alongY;  // added on the bounce
  Side ahead;
  // A state number from 2 to 9, not an index into the table.
  int next;
};

// States 2..9; the push is toward the surface, the bounce away from it.
constexpr CrawlRule kCrawl[8] = {
    {kBottom, kBounce, 0.0f, kRight, 3},   // 2: floor, to the right
    {kRight, 0.0f, -kBounce, kTop, 4},     // 3: right wall, up
    {kTop, -kBounce, 0.0f, kLeft, 5},      // 4: ceiling, to the left
    {kLeft, 0.0f, kBounce, kBottom, 2},    // 5: left wall, down
    {kBottom, -kBounce, 0.0f, kLeft, 7},   // 6: floor, to the left
    {kLeft, 0.0f, -kBounce, kTop, 8},      // 7: left wall, up
    {kTop, kBounce, 0.0f, kRight, 9},      // 8: ceiling, to the right
    {kRight, 0.0f, kBounce, kBottom, 6},   // 9: right wall, down
};

// `ruleState` must lie in 2 to 9, since it indexes the table after subtracting 2. In state 2 each
// frame adds 0.0625 to driveY; on floor contact driveY becomes -0.5 and driveX gains 0.5, so the
// body hops along, and two contacts from rest bring it to the full speed of 1.
void ApplyCrawlRule(BF_Enemy_Polish& p, int ruleState) {
  const CrawlRule& r = kCrawl[ruleState - 2];
  float& across = (r.surface == kLeft || r.surface == kRight) ? p.driveX : p.driveY;
  const float toward = (r.surface == kRight || r.surface == kBottom) ? 1.0f : -1.0f;
  across += kPush * toward;
  if (Touches(p, r.surface)) {
    across = -kBounce * toward;
    p.driveX += r.alongX;
    p.driveY += r.alongY;
  }
  // Tested after the bounce, so the new surface takes over from the next frame.
  if (Touches(p, r.ahead)) p.state = r.next;
}

// The halving is done on the copy, so the drive keeps its value and full speed returns once
// hurtTimer has run out.
void DriveToVelocity(Entity& e, float& driveX, float& driveY) {
  driveX = std::clamp(driveX, -1.0f, 1.0f);
  driveY = std::clamp(driveY, -1.0f, 1.0f);
  const float scale = e.hurtTimer > 0 ? 0.5f : 1.0f;
  e.vx = driveX * scale;
  e.vy = driveY * scale;
}

// The Entity:: qualifier bypasses virtual dispatch; a plain e.Update() would call the enemy's own
// Update again and recurse without end.
void PlainStep(Entity& e) {
  e.Entity::ClearContacts();
  e.Entity::Update();
  e.Entity::CollideWithMap();
}

// 0.5 .. 1.0 either way, from two draws: the first picks the sign.
float RandomBabySpeed() {
  // With r2 % 257 at 0 the result is -1.0 or 0.5, with 256 it is -0.5 or 1.0.
  const int r1 = win32::CrtRand();
  const int r2 = win32::CrtRand();
  if (r1 % 2 == 1) return static_cast<float>(r2 % 257 - 512) / 512.0f;
  return static_cast<float>(r2 % 257 + 256) / 512.0f;
}

}  // namespace

// ---- Polish -----------------------------------------------------------------------------------

BF_Enemy_Polish::BF_Enemy_Polish() {
  InitEnemy(*this, 20, 12, 12.0f, 12.0f, 12.0f, 12.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

void BF_Enemy_Polish::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_polish_l", L"ls_polish_r");
}

void BF_Enemy_Polish::Update() {
  if (state == 0 || state == 1) {
    // A left-facing one enters its cycle at state 8, the ceiling leg, where the push is upward.
    state = direction == 1 ? 2 : 8;
    ApplyCrawlRule(*this, 2);  // the first frame holds on to the floor whichever way it goes
  } else if (state >= 2 && state <= 9) {
    ApplyCrawlRule(*this, state);
  }
  DriveToVelocity(*this, driveX, driveY);
  PlainStep(*this);
  animation = direction == 1 ? L"ls_polish_r" : L"ls_polish_l";
  if (state >= 2 && state <= 9) frame = frame == 0 ? 1 : 0;
}

bool BF_Enemy_Polish::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                 float b, float, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  if (life < 1) {
    PlayEntitySound(*this, L"BF_025_funny_explode");
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    SpawnSmokeBurst(me, x, y, 16);
    life = 0;
    DropPickup(me, x, y, exp);
    for (int i = 0; i < kBabyCount; ++i) {
      auto baby = MakeEntity<BF_Enemy_PolishBaby>();
      // Position and previous position are set together, so a baby does not seem to have moved on
      // its first frame.
      baby->x = baby->prevX = x;
      baby->y = baby->prevY = y;
      HostSpawn(me, baby);
    }
    // The damage number below still uses this object, so the caller has to keep a reference across
    // Remove.
    Remove();
  } else {
    PlayEntitySound(*this, L"BF_052_enemy_hurt_big");
  }
  if (b > 0.0f) {
    const float radians = angle * kRadiansPerDegree;
    vx = std::cos(radians) * b;
    vy = std::sin(radians) * b - 1.0f;
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Enemy_Polish::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kElectricCircle, victim, damage, angle, flag, a, b, c);
}

// ---- Baby -------------------------------------------------------------------------------------

BF_Enemy_PolishBaby::BF_Enemy_PolishBaby() {
  InitEnemy(*this, 2, 2, 5.0f, 5.0f, 5.0f, 5.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  animation = L"ls_polishbaby";
  load.name = L"BF_enemy_polish_baby";
}

void BF_Enemy_PolishBaby::Update() {
  // The drive is drawn on the first update, not in the constructor. Each axis takes two draws, so
  // one baby uses four random numbers.
  if (state == 0) {
    state = 1;
    driveX = RandomBabySpeed();
    driveY = RandomBabySpeed();
  }
  if (state == 1 || state == 2) frame = frame >= 1 ? 0 : frame + 1;
  // The bounce changes the drive and not vx, because DriveToVelocity overwrites vx and vy right
  // after.
  if (collision.blockedLeft) driveX = std::fabs(driveX);
  if (collision.blockedRight) driveX = -std::fabs(driveX);
  if (collision.blockedTop) driveY = std::fabs(driveY);
  if (collision.blockedBottom) driveY = -std::fabs(driveY);
  DriveToVelocity(*this, driveX, driveY);
  PlainStep(*this);
}

bool BF_Enemy_PolishBaby::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                     float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kPolishBaby, damage, angle, b, dealt);
}

void BF_Enemy_PolishBaby::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}
