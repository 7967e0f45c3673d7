/*
 * Runs four enemy shots, set up by one shared initialiser and put into play through their static
 * Spawn functions. The straight ones and the surface-running one judge the contacts left by their
 * previous move, then clear them, move and collide again, so a shot that meets a wall ends one
 * update later. The lava drop moves first and judges the contacts of that same update. Damage
 * dealt goes through the framework's ContactAttack, and only the two straight shots override
 * TakeDamage, handing hits to the shared shot-down handler.
 */
#include "entity/bosses/plain_shots.h"

#include <algorithm>
#include <iterator>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/shot_kit.h"

namespace {

constexpr int kPlainShotLifetime = 300;  // the 301st update ends it
// Name used when hurt, name used when destroyed, then the number of smoke puffs left on
// destruction.
constexpr ShotDownRow kCritterShotDown{L"BF_021_bubble", L"BF_070_expl_small", 4};
// The gaudi shot bubbles on every accepted hit, the last one too.
constexpr ShotDownRow kGaudiShotDown{L"BF_021_bubble", L"BF_021_bubble", 4};
constexpr float kLavaGravity = 0.0625f;
// From rest the drop reaches 2.9375 after 47 updates; the 48th would give 3.0 and is held at this
// limit, 1/512 below it.
constexpr float kLavaFallLimit = 2.998046875f;

// What the plain shots set up alike: group 2, the owner and its facing, both tile flags, box
// `box` on every side, life, the sheet, judged by its velocity when guarded against.
void InitPlainShot(Entity& shot, const std::shared_ptr<Entity>& owner, float box, int life) {
  shot.group = kGroupEnemy;
  shot.owner = owner;
  if (owner) shot.direction = owner->direction;
  shot.collision.collidesWithTiles = 1;
  shot.collision.blockedBySolids = 1;
  shot.collision.boxLeft = shot.collision.boxTop = box;
  shot.collision.boxRight = shot.collision.boxBottom = box;
  shot.life = shot.maxLife = life;
  shot.sheet = kBrackenfellSheet;
  shot.isProjectile = 1;
}

void Vanish(Entity& shot) {
  SpawnPhoton(shot.weak_from_this().lock(), shot.x, shot.y);
  shot.Remove();
}

// Steps 1 to 3 of a straight shot's update: the contact test after the grace update, the
// lifetime, then the move with the shot's own (velocity-keeping) map collision.
void StepStraightShot(Entity& shot, int& age) {
  // The grace is taken first so that the first update skips the contact test. Later updates read
  // what the previous CollideWithMap recorded, so this must stay ahead of ClearContacts.
  if (!TakeFirstUpdateGrace(shot) && AnyContact(shot)) Vanish(shot);
  if (++age > kPlainShotLifetime) Vanish(shot);
  shot.ClearContacts();
  // Named as the base version: a plain virtual call would land back in the shot's own Update and
  // recurse without end.
  shot.Entity::Update();
  // This call is virtual, so it reaches the shot's override that keeps the velocity.
  shot.CollideWithMap();
}

// A smoke puff at the entity, as its child.
void PuffAt(Entity& e) {
  SpawnAt(e.weak_from_this().lock(), BF_PeSmoke::Create(), e.x, e.y);
}

}  // namespace

// ---- BF_AmCritterPurple -------------------------------------------------------------------------

BF_AmCritterPurple::BF_AmCritterPurple(std::shared_ptr<Entity> owner) {
  InitPlainShot(*this, owner, 4.0f, 5);
  load.name = L"BF_AmCritterPurple";
  animation = L"am_critterpurple";
}

void BF_AmCritterPurple::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                               float vy) {
  SpawnShot<BF_AmCritterPurple>(owner, x, y, vx, vy);
}

void BF_AmCritterPurple::Update() { StepStraightShot(*this, age); }

void BF_AmCritterPurple::CollideWithMap() { CollideKeepingVelocity(*this); }

bool BF_AmCritterPurple::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                    float, int& dealt) {
  return ShotDownTakeDamage(*this, kCritterShotDown, damage, dealt);
}

void BF_AmCritterPurple::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                   bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(5, victim, damage, angle, flag, kind, speed, second);
}

// ---- BF_AmGaudiProjectile -----------------------------------------------------------------------

BF_AmGaudiProjectile::BF_AmGaudiProjectile(std::shared_ptr<Entity> owner) {
  InitPlainShot(*this, owner, 4.0f, 1);
  load.name = L"BF_AmGaudiProjectile";
}

void BF_AmGaudiProjectile::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                                 float vy) {
  SpawnShotFacingVelocity<BF_AmGaudiProjectile>(owner, x, y, vx, vy);
}

void BF_AmGaudiProjectile::Update() {
  StepStraightShot(*this, age);
  // The constructor sets no animation; it is chosen here every update, so it follows the current
  // direction.
  animation = direction != 0 ? L"am_gaudi_r" : L"am_gaudi_l";
}

void BF_AmGaudiProjectile::CollideWithMap() { CollideKeepingVelocity(*this); }

bool BF_AmGaudiProjectile::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                      float, int& dealt) {
  return ShotDownTakeDamage(*this, kGaudiShotDown, damage, dealt);
}

void BF_AmGaudiProjectile::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(3, victim, damage, angle, flag, kind, speed, second);
}

// ---- BF_AmFireWhirrr ----------------------------------------------------------------------------

BF_AmFireWhirrr::BF_AmFireWhirrr(std::shared_ptr<Entity> owner, bool verticalFlight)
    : vertical(verticalFlight) {
  InitPlainShot(*this, owner, 4.0f, 50);
  // Has to follow InitPlainShot, which sets all four sides to 4; the box becomes 8 px wide and 24
  // high, for vertical flight as well.
  collision.boxTop = collision.boxBottom = 12.0f;
  load.name = L"BF_AmFireWhirrr";
  // Room for the names Update gives it (all of one length), made with the shot.
  animation.reserve(std::size(L"am_firewhirrr_u") - 1);
}

void BF_AmFireWhirrr::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                            float vy, bool verticalFlight) {
  SpawnShot<BF_AmFireWhirrr>(owner, x, y, vx, vy, verticalFlight);
}

void BF_AmFireWhirrr::Update() {
  const bool up = direction != 0;  // vertical: direction 0 flies down, any other up
  if (!TakeFirstUpdateGrace(*this)) {
    const EntityCollision& c = collision;
    // Only the side ahead counts, so the surface it runs along does not end it: flying right with
    // blockedBottom set it goes on, with blockedRight set it vanishes.
    const bool ahead = vertical ? (up ? c.blockedTop : c.blockedBottom)
                                : (direction != 0 ? c.blockedRight : c.blockedLeft);
    if (ahead) Vanish(*this);
  }
  // The velocity is rebuilt from the facing every update, so the vx and vy given to Spawn last
  // only until the first one.
  if (vertical) {
    vx = 0.0f;
    vy = up ? -1.0f : 1.0f;
    animation = up ? L"am_firewhirrr_u" : L"am_firewhirrr_d";
  } else {
    vx = direction != 0 ? 1.0f : -1.0f;
    vy = 0.0f;
    animation = direction != 0 ? L"am_firewhirrr_r" : L"am_firewhirrr_l";
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

void BF_AmFireWhirrr::CollideWithMap() { CollideKeepingVelocity(*this); }

void BF_AmFireWhirrr::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(5, victim, damage, angle, flag, kind, speed, second);
}

// ---- BF_AmLava ----------------------------------------------------------------------------------

BF_AmLava::BF_AmLava(std::shared_ptr<Entity> owner) {
  InitPlainShot(*this, owner, 3.0f, 0);
  collision.blockedBySolids = 0;  // passes through walls; only the contacts are recorded
  load.name = L"BF_AmLava";
  animation = L"am_lava";
}

void BF_AmLava::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy) {
  SpawnShot<BF_AmLava>(owner, x, y, vx, vy);
}

void BF_AmLava::Update() {
  vy = std::min(vy + kLavaGravity, kLavaFallLimit);
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  // Liquid is asked about first, so a drop touching the floor inside liquid takes the liquid
  // ending. Out of liquid only a floor contact ends it; walls and ceiling are ignored.
  if (!collision.inWater) {
    if (!collision.blockedBottom) return;
    Remove();
    // Reads the drop's position and own pointer after Remove, so the drop must still be alive
    // here.
    PuffAt(*this);
    return;
  }
  Remove();
  if (!collision.inHazardLiquid) {
    PuffAt(*this);
    return;
  }
  const std::shared_ptr<Entity> me = weak_from_this().lock();
  // When no entity is made under that name the drop ends without an effect. The tint is set before
  // the spray is handed over.
  if (std::shared_ptr<Entity> spray = HostCreateByName(*this, L"pe_spray")) {
    spray->tintColor = kHazardSprayTint;
    SpawnAt(me, spray, x, y);
  }
}

void BF_AmLava::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                          int& kind, float& speed, float& second) {
  ContactAttack(10, victim, damage, angle, flag, kind, speed, second);
}

void BF_AmLava::OnHit(std::weak_ptr<Entity>) {
  Remove();
  PuffAt(*this);
}
