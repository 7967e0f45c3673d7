/*
 * Runs the fire creatures: a bobbing shooter, small sprites that bounce in eight directions, large
 * ones that burst into four small ones, and a wandering firefly. All but the shooter carry two
 * light companions, which are made when the creature is added, moved onto it after each map pass
 * and removed with it. Bouncing creatures read the contacts left by the previous update before
 * FireMovementStep clears them, then test for water with the fresh ones. Water goes through the
 * ordinary TakeDamage, so drowning has the same effects as being shot.
 */
#include "entity/enemies/fire.h"

#include <algorithm>
#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_lights.h"
#include "platform/win32/crt_rand.h"

namespace {

// Velocity change per update: swinging from -1 to 1 takes 64 updates.
constexpr float kWhirrrSteer = 0.03125f;
// More than the 2 life of a small sprite and the 11 of a large one, so a single touch of water is
// enough.
constexpr int kWaterDamage = 127;
// Small sprites pass this row to EnemyTakeDamage; the large ones read its fields in their own
// TakeDamage, so both kinds share sounds, smoke and number offset.
constexpr EnemyDamageRow kSpriteRow{L"BF_070_expl_small", 4, L"BF_104"};

// Clears the contacts before moving, so a caller that bounces must look at them first; what it
// reads afterwards belongs to this update.
void FireMovementStep(Entity& e) {
  e.Entity::ClearContacts();
  e.Entity::Update();
  e.Entity::CollideWithMap();
}

// The box is symmetric and given as half sizes: 7 and 8 make a body 14 px wide and 16 px high.
void InitFire(Entity& e, int life, int exp, float boxX, float boxY) {
  InitEnemy(e, life, exp, boxX, boxY, boxX, boxY);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
}

// Unlike FollowWithCompanion this copies the previous position too, so anything worked out from
// both positions comes out the same for the light as for its creature.
void PlaceCompanionOn(const Entity& self, const std::weak_ptr<Entity>& companion) {
  if (const std::shared_ptr<Entity> c = companion.lock()) {
    c->x = self.x;
    c->y = self.y;
    c->prevX = self.prevX;
    c->prevY = self.prevY;
  }
}

}  // namespace

// ---- Fire whirrr ------------------------------------------------------------------------------

BF_Enemy_FireWhirrr::BF_Enemy_FireWhirrr() {
  InitEnemy(*this, 50, 20, 4.0f, 12.0f, 4.0f, 12.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  collision.solid = 1;
  collision.altTileAttributes = 1;
}

// The placement argument "h" mounts it sideways: the 4 by 12 half box becomes 12 by 4 and
// direction picks between the "_u" and "_d" animations instead of left and right. load.arg must
// therefore be filled in before this is called.
void BF_Enemy_FireWhirrr::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_firewhirrr_l", L"ls_firewhirrr_r");
  if (load.arg == L"h") {
    horizontal = true;
    animation = newDirection == 1 ? L"ls_firewhirrr_u" : L"ls_firewhirrr_d";
    collision.boxLeft = 12.0f;
    collision.boxTop = 4.0f;
    collision.boxRight = 12.0f;
    collision.boxBottom = 4.0f;
  }
}

// State 0 runs once to record the home height and draw a wait of 0 to 50 updates; state 1 counts
// the wait down and state 10 follows it. Steering and shooting run in both of the later states, so
// the wait delays only the downward kick, which sets neighbours swinging out of step.
void BF_Enemy_FireWhirrr::Update() {
  if (state == 0) {
    state = 1;
    homeY = y;
    waitTimer = win32::CrtRand() % 51;
  }
  if (state == 1) {
    if (waitTimer == 0) {
      state = 10;
      vy = 1.0f;
    } else {
      --waitTimer;
    }
  }
  if (state == 1 || state == 10) {
    // The timer is back at 0 after every pass, so this test succeeds each update and the frames
    // alternate 0, 1, 0, 1.
    if (++animTimer > 0) {
      animTimer = 0;
      if (++frame > 1) frame = 0;
    }
    // Steers toward the home height by changing the speed, not the position, so it overshoots and
    // keeps swinging. After the kick of 1.0 at home height, this line already gives 0.96875 in the
    // same update.
    vy = std::clamp(homeY > y ? vy + kWhirrrSteer : vy - kWhirrrSteer, -1.0f, 1.0f);
    // After a shot the timer climbs from -100 to 21, so shots are 121 updates apart, about two
    // seconds at 60 steps per second.
    if (++shotTimer > 20) {
      BF_AmFireWhirrr::Spawn(weak_from_this().lock(), x, y, 0.0f, 0.0f, horizontal);
      shotTimer = -100;
    }
  }
  FireMovementStep(*this);
  // Chosen again each update, so a direction changed outside SetAction still shows the right
  // picture.
  if (horizontal) {
    animation = direction == 1 ? L"ls_firewhirrr_u" : L"ls_firewhirrr_d";
  } else {
    animation = direction == 1 ? L"ls_firewhirrr_r" : L"ls_firewhirrr_l";
  }
}

bool BF_Enemy_FireWhirrr::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                     float b, float, int& dealt) {
  static constexpr EnemyDamageRow kRow{L"BF_072_big_crash", 16, L"BF_052_enemy_hurt_big"};
  return EnemyTakeDamage(*this, kRow, damage, angle, b, dealt);
}

void BF_Enemy_FireWhirrr::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& a, float& b, float& c) {
  // The row is named after another class with the same contact damage, 10.
  ContactAttack(EnemyAttackRows::kElectricCircle, victim, damage, angle, flag, a, b, c);
}

// ---- Companions -------------------------------------------------------------------------------

void FireCompanionCarrier::MakeCompanions(const std::weak_ptr<Entity>& self) {
  // When self has expired, both spawns return empty references and the rest does nothing, so the
  // creature simply goes without lights.
  const std::shared_ptr<Entity> me = self.lock();
  light = SpawnLightCompanion(me, true, 0xFFFFFFFFu);
  glow = SpawnLightCompanion(me, false, GlowTint());
  for (const std::weak_ptr<Entity>& companion : {light, glow}) {
    if (const std::shared_ptr<Entity> c = companion.lock()) c->animation = CompanionAnimation();
  }
  FollowCompanions();
}

void FireCompanionCarrier::OnAdded(std::weak_ptr<Entity> self) {
  // The companions come first because the last line moves self away.
  MakeCompanions(self);
  Entity::OnAdded(std::move(self));
}

void FireCompanionCarrier::FollowCompanions() {
  PlaceCompanionOn(*this, light);
  PlaceCompanionOn(*this, glow);
}

// Every removal by water, damage or leaving the map comes through here, so no light outlives its
// creature. A companion that is already gone fails to lock and is skipped.
void FireCompanionCarrier::Remove() {
  if (const std::shared_ptr<Entity> l = light.lock()) l->Remove();
  if (const std::shared_ptr<Entity> g = glow.lock()) g->Remove();
  alive = 0;
}

// ---- Small sprite -----------------------------------------------------------------------------

BF_Enemy_FireSpriteSmall::BF_Enemy_FireSpriteSmall() {
  InitFire(*this, 2, 1, 4.0f, 4.0f);
  // Not a registered kind, but named like one in its placement record.
  load.name = L"BF_enemy_firesprite_small";
}

std::shared_ptr<BF_Enemy_FireSpriteSmall> BF_Enemy_FireSpriteSmall::Create() {
  return MakeEntity<BF_Enemy_FireSpriteSmall>();
}

// The number names a direction as on a numeric keypad: 7, 8, 9 up, 4 and 6 sideways, 1, 2, 3 down.
// Angles grow clockwise on screen because y points down: 9 is 7/4 pi, so at speed 1 vx is about
// 0.71 and vy about -0.71. Other numbers, 5 included, keep the velocity and animation.
void BF_Enemy_FireSpriteSmall::SetMoveDirection(int keypad) {
  constexpr float kPi = 3.14159265f;
  struct Row {
    float angle;
    int direction;  // -1: unchanged
    const wchar_t *blueLeft, *blueRight, *redLeft, *redRight;
  };
  // The facing-left and facing-right names of each colour; the diagonals and the sideways
  // directions set the facing, so both of their names are the same.
  static constexpr Row kRows[10] = {
      {0, -1, nullptr, nullptr, nullptr, nullptr},
      {3 * kPi / 4, 0, L"ls_firesprite_blue_small_l1", L"ls_firesprite_blue_small_l1",
       L"ls_firesprite_red_small_l1", L"ls_firesprite_red_small_l1"},
      {kPi / 2, -1, L"ls_firesprite_blue_small_l2", L"ls_firesprite_blue_small_r2",
       L"ls_firesprite_red_small_l2", L"ls_firesprite_red_small_r2"},
      {kPi / 4, 1, L"ls_firesprite_blue_small_r3", L"ls_firesprite_blue_small_r3",
       L"ls_firesprite_red_small_r3", L"ls_firesprite_red_small_r3"},
      {kPi, 0, L"ls_firesprite_blue_small_l4", L"ls_firesprite_blue_small_l4",
       L"ls_firesprite_red_small_l4", L"ls_firesprite_red_small_l4"},
      {0, -1, nullptr, nullptr, nullptr, nullptr},
      {0, 1, L"ls_firesprite_blue_small_r6", L"ls_firesprite_blue_small_r6",
       L"ls_firesprite_red_small_r6", L"ls_firesprite_red_small_r6"},
      {5 * kPi / 4, 0, L"ls_firesprite_blue_small_l7", L"ls_firesprite_blue_small_l7",
       L"ls_firesprite_red_small_l7", L"ls_firesprite_red_small_l7"},
      {3 * kPi / 2, -1, L"ls_firesprite_blue_small_l8", L"ls_firesprite_blue_small_r8",
       L"ls_firesprite_red_small_l8", L"ls_firesprite_red_small_r8"},
      {7 * kPi / 4, 1, L"ls_firesprite_blue_small_r9", L"ls_firesprite_blue_small_r9",
       L"ls_firesprite_red_small_r9", L"ls_firesprite_red_small_r9"},
  };
  if (keypad >= 1 && keypad <= 9 && keypad != 5) {
    const Row& r = kRows[keypad];
    vx = speed * std::cos(r.angle);
    vy = speed * std::sin(r.angle);
    // Straight up and down have no side of their own, so they keep the current facing and choose
    // their left or right picture by it.
    if (r.direction >= 0) direction = r.direction;
    const bool right = direction == 1;
    animation = isBlue ? (right ? r.blueRight : r.blueLeft) : (right ? r.redRight : r.redLeft);
  }
  // The cosine of pi/2 in float is not exactly 0 but a tiny negative number. Update compares with
  // 0 to find the direction, so without this a sprite sent straight down (2) would be read as
  // going down-left (1).
  if (std::fabs(vx) < 0.001f) vx = 0.0f;
  if (std::fabs(vy) < 0.001f) vy = 0.0f;
}

void BF_Enemy_FireSpriteSmall::Update() {
  // Only one side is handled per update, left first. The 1.0 matters only for its sign, because
  // SetMoveDirection below restores the real speed.
  if (collision.blockedLeft) {
    vx = 1.0f;
    direction = 1;
  } else if (collision.blockedRight) {
    vx = -1.0f;
    direction = 0;
  } else if (collision.blockedTop) {
    vy = 1.0f;
  } else if (collision.blockedBottom) {
    vy = -1.0f;
  }
  if (vx != 0.0f || vy != 0.0f) {
    // Turns the signs of the velocity back into a keypad number. A sprite going up-left (7) that
    // meets a wall on its left gets vx = 1, hence column 2 and 7 + 2 = 9, up-right. With vy at 0,
    // vx cannot be 0 here, so 4 or 6 is enough.
    const int column = vx < 0.0f ? 0 : vx == 0.0f ? 1 : 2;
    int keypad;
    if (vy < 0.0f) {
      keypad = 7 + column;
    } else if (vy == 0.0f) {
      keypad = vx < 0.0f ? 4 : 6;
    } else {
      keypad = 1 + column;
    }
    SetMoveDirection(keypad);
  }
  FireMovementStep(*this);
  FollowCompanions();
  // Must follow the map pass, which refreshes inWater. The damage has no attacker and no
  // knockback.
  if (collision.inWater) {
    int dealt = 0;
    TakeDamage({}, kWaterDamage, 0.0f, true, 0, 0.0f, 0.0f, dealt);
  }
  if (Entity::IsOutsideMap(128)) Remove();
}

bool BF_Enemy_FireSpriteSmall::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool,
                                          int, float b, float, int& dealt) {
  return EnemyTakeDamage(*this, kSpriteRow, damage, angle, b, dealt);
}

void BF_Enemy_FireSpriteSmall::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                         bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}

// Ends the sprite with the sound and four puffs of its death row, but this path drops no pickup
// and shows no damage number.
void BF_Enemy_FireSpriteSmall::OnHit(std::weak_ptr<Entity>) {
  PlayEntitySound(*this, L"BF_070_expl_small");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 4);
  Remove();
}

// ---- Large sprites ----------------------------------------------------------------------------

LargeFireSprite::LargeFireSprite(bool blue) : blue_(blue) {
  InitFire(*this, 11, 5, 7.0f, 8.0f);
  frame = win32::CrtRand() % 3;
}

// Zero damage is refused and leaves dealt untouched. Otherwise dealt is the full damage even when
// it exceeds the life left: 127 against 11 reports 127, and life is then set to 0.
bool LargeFireSprite::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                 float b, float, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  if (life < 1) {
    PlayEntitySound(*this, kSpriteRow.deathSound);
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    SpawnSmokeBurst(me, x, y, kSpriteRow.smokePuffs);
    life = 0;
    DropPickup(me, x, y, exp);
    // Four small sprites of this colour, up-left, up-right, down-left, down-right.
    if (me && HostCanSpawn(*this)) {
      for (int keypad : {7, 9, 1, 3}) {
        const std::shared_ptr<BF_Enemy_FireSpriteSmall> small = BF_Enemy_FireSpriteSmall::Create();
        // The colour must be set before SetMoveDirection, which picks the animation from it. The
        // previous position equals the new one, so the small sprite starts without an apparent
        // jump, and everything is ready before HostSpawn.
        small->isBlue = blue_;
        small->SetMoveDirection(keypad);
        small->x = small->prevX = x;
        small->y = small->prevY = y;
        HostSpawn(me, small);
      }
    }
    Remove();
  } else {
    PlayEntitySound(*this, kSpriteRow.hurtSound);
  }
  // Knockback of strength b along angle, with an extra 1 px per step upward: angle 0 and b = 2
  // give vx = 2, vy = -1. A strength of 0, as in water, leaves the velocity alone.
  if (b > 0.0f) {
    const float radians = angle * kRadiansPerDegree;
    vx = std::cos(radians) * b;
    vy = std::sin(radians) * b - 1.0f;
  }
  HostDamageNumber(*this, damage, x, y - kSpriteRow.numberOffsetY);
  return true;
}

void LargeFireSprite::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyoBounce, victim, damage, angle, flag, a, b, c);
}

// Call after a map pass. Death by water takes the normal path, so the pickup and the four small
// sprites still come out.
void LargeFireSprite::QuenchInWater() {
  if (!collision.inWater) return;
  int dealt = 0;
  TakeDamage({}, kWaterDamage, 0.0f, true, 0, 0.0f, 0.0f, dealt);
}

BF_Enemy_FireSpriteBlue::BF_Enemy_FireSpriteBlue() : LargeFireSprite(true) {}

// Does the work of the carrier's OnAdded itself to record the home height in between; calling that
// one as well would create a second pair of lights. The sprite must be at its place before it is
// added.
void BF_Enemy_FireSpriteBlue::OnAdded(std::weak_ptr<Entity> self) {
  MakeCompanions(self);
  homeY = y;
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_FireSpriteBlue::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_firesprite_blue_l", L"ls_firesprite_blue_r");
  vx = newDirection == 1 ? speed : -speed;
}

void BF_Enemy_FireSpriteBlue::Update() {
  // A wall turns it round at 1 px per step whatever speed holds; speed is used again only when it
  // restarts from a standstill.
  if (collision.blockedLeft) {
    vx = 1.0f;
    direction = 1;
  } else if (collision.blockedRight) {
    vx = -1.0f;
    direction = 0;
  }
  FireMovementStep(*this);
  QuenchInWater();
  FollowCompanions();
  // Tested before vy is chosen anew, so a sprite with vx = 0 that is still climbing restarts
  // sideways only once a step has run with vy at 0.
  if (vx == 0.0f && vy == 0.0f) vx = direction == 1 ? speed : -speed;
  // It climbs back to its spawn height but never sinks to it.
  vy = y > homeY ? -1.0f : 0.0f;
  animation = direction == 1 ? L"ls_firesprite_blue_r" : L"ls_firesprite_blue_l";
}

BF_Enemy_FireSpriteRed::BF_Enemy_FireSpriteRed() : LargeFireSprite(false) {}

void BF_Enemy_FireSpriteRed::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_firesprite_red_l", L"ls_firesprite_red_r");
}

// Leaves out the Entity::Update of FireMovementStep and sets no velocity, yet still needs the map
// pass to keep inWater current for QuenchInWater.
void BF_Enemy_FireSpriteRed::Update() {
  Entity::ClearContacts();
  Entity::CollideWithMap();
  QuenchInWater();
  FollowCompanions();
}

// ---- Firefly ----------------------------------------------------------------------------------

BF_Enemy_Firefly::BF_Enemy_Firefly() {
  // Set up without InitEnemy, so the enemy group and the contact attack timings are not assigned
  // here.
  sheet = kEnemySheet;
  life = maxLife = 4;
  exp = 4;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 6.0f;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

void BF_Enemy_Firefly::OnAdded(std::weak_ptr<Entity> self) {
  MakeCompanions(self);
  homeY = y;
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Firefly::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = L"ls_firefly_light";
}

void BF_Enemy_Firefly::Update() {
  if (turnTimer > 0) --turnTimer;
  // Adds a random push to the present velocity, up to 1.5 sideways and 0.5 vertically, then waits
  // 10 to 120 updates for the next. The facing follows the summed vx, so a weak push against the
  // motion does not turn it.
  if (turnTimer == 0) {
    const int r1 = win32::CrtRand();
    vx += float(r1 % 1537 - 768) / 512.0f;
    direction = vx >= 0.0f ? 1 : 0;
    const int r2 = win32::CrtRand();
    vy += float(r2 % 513 - 256) / 512.0f;
    turnTimer = win32::CrtRand() % 111 + 10;
  }
  // Drag of about 5 percent per update: a push of 1.5 falls under 0.01 after some 103 updates and
  // is then cut to 0, so the firefly can hang still before a long wait ends.
  vx /= 1.05f;
  vy /= 1.05f;
  if (std::fabs(vx) < 0.01f) vx = 0.0f;
  if (std::fabs(vy) < 0.01f) vy = 0.0f;
  // Only the sign is forced, so with vy at 0 it stays below home until the next push.
  if (y > homeY) vy = -std::fabs(vy);  // below its home height it only rises
  FireMovementStep(*this);
  FollowCompanions();
}

// Hands out the firefly itself and ignores who catches it. Nothing is removed or changed here, so
// taking it out of play is left to the caller.
std::shared_ptr<Entity> BF_Enemy_Firefly::TryCatch(std::weak_ptr<Entity>) {
  return weak_from_this().lock();
}
