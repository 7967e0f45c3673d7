/*
 * Runs two enemy shots that fly until they touch the map. Each update first judges the contacts
 * left by the previous update's collision pass, then clears them, moves, and collides again to
 * leave fresh ones for the next update. That order must hold: clearing before the test would hide
 * every wall. Setup, the first-update grace and the contact test are shared; speed, effects and
 * animation differ.
 */
#include "entity/bosses/fire_shots.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/shot_kit.h"

namespace {

constexpr int kFireballDamage = 6;
constexpr int kNightSpiritDamage = 5;
constexpr float kNightSpiritPush = 0.048828125f;  // 25/512 px per frame, toward its facing
constexpr int kFireballPuffs = 3;
constexpr int kNightSpiritPuffs = 4;
constexpr int kFireShotPictures = 3;  // both animations run frames 0, 1, 2

// The facing is copied from the shooter here; without a shooter the entity's default stays.
void SetUpFireShot(Entity& shot, const std::shared_ptr<Entity>& shooter, const wchar_t* name) {
  shot.load.name = name;
  shot.owner = shooter;
  if (shooter) shot.direction = shooter->direction;
  shot.collision.collidesWithTiles = 1;
  shot.collision.blockedBySolids = 1;
  shot.sheet = kBrackenfellSheet;
}

// Step 1 of both shots: after the first update's grace, any contact of the last pass ends it.
bool FireShotHitTheMap(Entity& shot) { return !TakeFirstUpdateGrace(shot) && AnyContact(shot); }

}  // namespace

// ---- Red demon's fireball ---------------------------------------------------------------------

BF_AmRedDemon::BF_AmRedDemon(const std::shared_ptr<Entity>& shooter) : Entity(kGroupEnemy) {
  SetUpFireShot(*this, shooter, L"BF_AmRedDemon");
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  animation = L"am_reddemon";
}

void BF_AmRedDemon::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                          float vy) {
  // Facing by vx, set before the shot's first update.
  if (const auto shot = SpawnShot<BF_AmRedDemon>(owner, x, y, vx, vy)) {
    // This replaces the facing copied from the shooter, and a vx of 0 counts as right.
    shot->direction = vx >= 0.0f ? 1 : 0;
  }
}

void BF_AmRedDemon::Update() {
  if (FireShotHitTheMap(*this)) {
    const std::shared_ptr<Entity> self = weak_from_this().lock();
    for (int i = 0; i < kFireballPuffs; ++i) SpawnAt(self, BF_PeSmoke::Create(), x, y);
    Remove();
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (++frameCounter % 5 == 0) HostPlaySound(*this, L"BF_110");
  // The picture changes on each update, running 0, 1, 2, 0, while the sound above comes on updates
  // 5, 10, 15 and so on.
  frame = (frame + 1) % kFireShotPictures;
}

void BF_AmRedDemon::CollideWithMap() { CollideKeepingVelocity(*this); }

void BF_AmRedDemon::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& kind, float& speed, float& second) {
  ContactAttack(kFireballDamage, victim, damage, angle, flag, kind, speed, second);
}

// ---- Night spirit's shot ----------------------------------------------------------------------

BF_AmNightSpirit::BF_AmNightSpirit(const std::shared_ptr<Entity>& shooter)
    : Entity(kGroupEnemy) {
  SetUpFireShot(*this, shooter, L"BF_AmNightSpirit");
  collision.boxLeft = collision.boxRight = 6.0f;
  collision.boxTop = collision.boxBottom = 3.0f;
  // Must follow SetUpFireShot, which supplies the facing. The animation is chosen once and does
  // not follow a later change of direction.
  animation = direction != 0 ? L"am_nightspirit_r" : L"am_nightspirit_l";
}

void BF_AmNightSpirit::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                             float vy) {
  SpawnShot<BF_AmNightSpirit>(owner, x, y, vx, vy);
}

void BF_AmNightSpirit::Update() {
  if (FireShotHitTheMap(*this)) {
    SpawnSmokeBurst(weak_from_this().lock(), x, y, kNightSpiritPuffs);
    HostPlaySound(*this, L"BF_028_shot_hit");
    Remove();
  }
  // Added before the move, so the first step is already faster: -2 becomes -2.048828125 when
  // facing left. The push follows the facing, not the velocity, so a shot facing right but
  // launched at -2 slows down and turns round on the 41st update. No upper limit is applied here.
  vx += direction != 0 ? kNightSpiritPush : -kNightSpiritPush;
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  // Each picture lasts three updates, so a full cycle takes nine.
  if (++frameCounter % 3 == 0) frame = (frame + 1) % kFireShotPictures;
}

void BF_AmNightSpirit::CollideWithMap() { CollideKeepingVelocity(*this); }

void BF_AmNightSpirit::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(kNightSpiritDamage, victim, damage, angle, flag, kind, speed, second);
}
