#include "entity/bosses/fire_shots.h"

#include "entity/bosses/boss_kit.h"
#include "entity/bosses/projectile_bodies.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"

namespace {

constexpr int kFireballDamage = 6;
constexpr int kNightSpiritDamage = 5;
constexpr float kNightSpiritPush = 0.048828125f;  // 25/512 px per frame, toward its facing
constexpr int kFireballPuffs = 3;
constexpr int kNightSpiritPuffs = 4;
constexpr int kPictures = 3;  // both animations run frames 0, 1, 2

void SetUpFireShot(Entity& shot, const std::shared_ptr<Entity>& shooter) {
  shot.owner = shooter;
  if (shooter) shot.direction = shooter->direction;
  shot.collision.collidesWithTiles = 1;
  shot.collision.blockedBySolids = 1;
  shot.sheet = kBrackenfellSheet;
}

// Step 1 of both shots: the first update clears blockedBySolids and ignores the contacts; later
// any contact of the last pass ends the shot. True when it ended.
bool HitTheMap(Entity& shot) {
  if (shot.collision.blockedBySolids) {
    shot.collision.blockedBySolids = 0;
    return false;
  }
  const EntityCollision& c = shot.collision;
  return c.blockedLeft || c.blockedRight || c.blockedTop || c.blockedBottom;
}

void KeepVelocityThroughCollision(Entity& shot) {
  const float vx = shot.vx, vy = shot.vy;
  shot.Entity::CollideWithMap();
  shot.vx = vx;
  shot.vy = vy;
}

void Launch(const std::shared_ptr<Entity>& owner, const std::shared_ptr<Entity>& shot, float x,
            float y, float vx, float vy) {
  shot->vx = vx;
  shot->vy = vy;
  SpawnAt(owner, shot, x, y);
}

}  // namespace

// ---- Red demon's fireball ---------------------------------------------------------------------

BF_AmRedDemon::BF_AmRedDemon(const std::shared_ptr<Entity>& shooter) : Entity(kGroupEnemy) {
  SetUpFireShot(*this, shooter);
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  animation = L"am_reddemon";
}

void BF_AmRedDemon::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                          float vy) {
  if (!owner) return;
  auto shot = std::make_shared<BF_AmRedDemon>(owner);
  shot->direction = vx >= 0.0f ? 1 : 0;
  Launch(owner, shot, x, y, vx, vy);
}

void BF_AmRedDemon::Update() {
  if (HitTheMap(*this)) {
    const std::shared_ptr<Entity> self = SelfOf(*this);
    for (int i = 0; i < kFireballPuffs; ++i) SpawnAt(self, BF_PeSmoke::Create(), x, y);
    Remove();
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (++frameCounter % 5 == 0) PlayEntitySound(*this, L"BF_110");
  frame = (frame + 1) % kPictures;
}

void BF_AmRedDemon::CollideWithMap() { KeepVelocityThroughCollision(*this); }

void BF_AmRedDemon::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& kind, float& speed, float& second) {
  ProjectileAttack(kFireballDamage, victim, damage, angle, flag, kind, speed, second);
}

// ---- Night spirit's shot ----------------------------------------------------------------------

BF_AmNightSpirit::BF_AmNightSpirit(const std::shared_ptr<Entity>& shooter)
    : Entity(kGroupEnemy) {
  SetUpFireShot(*this, shooter);
  collision.boxLeft = collision.boxRight = 6.0f;
  collision.boxTop = collision.boxBottom = 3.0f;
  animation = direction != 0 ? L"am_nightspirit_r" : L"am_nightspirit_l";
}

void BF_AmNightSpirit::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                             float vy) {
  if (!owner) return;
  Launch(owner, std::make_shared<BF_AmNightSpirit>(owner), x, y, vx, vy);
}

void BF_AmNightSpirit::Update() {
  if (HitTheMap(*this)) {
    SpawnSmokeBurst(SelfOf(*this), x, y, kNightSpiritPuffs);
    PlayEntitySound(*this, L"BF_028_shot_hit");
    Remove();
  }
  vx += direction != 0 ? kNightSpiritPush : -kNightSpiritPush;
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (++frameCounter % 3 == 0) frame = (frame + 1) % kPictures;
}

void BF_AmNightSpirit::CollideWithMap() { KeepVelocityThroughCollision(*this); }

void BF_AmNightSpirit::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& kind, float& speed, float& second) {
  ProjectileAttack(kNightSpiritDamage, victim, damage, angle, flag, kind, speed, second);
}
