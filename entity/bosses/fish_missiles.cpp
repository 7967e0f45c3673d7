/*
 * Runs two fixed turrets and two homing missiles. The turrets count `action` down and fire when it
 * runs out: the launcher sends a small missile, the paw core an aimed shot with some scatter. Both
 * missiles turn a start code into a heading on their first update, then on each update fly along
 * that heading and bend it toward the nearest player. The small one is destroyed by damage, while
 * the big one explodes when its life runs out or a player comes close.
 */
#include "entity/bosses/fish_missiles.h"

#include <cmath>

#include "entity/bosses/boss_kit.h"
#include "entity/bosses/plain_shots.h"
#include "entity/framework/combat_bodies.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/shot_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kTurretLife = 32;
constexpr int kTurretExp = 9;
constexpr int kSmallMissileDamage = 5;
constexpr float kSmallMissileSpeed = 2.0f;
constexpr int kBigMissileLife = 32;
constexpr int kBigMissileDamage = 10;
constexpr float kBigMissileSpeed = 4.0f;
constexpr float kBigMissileEasySpeed = 2.0f;
constexpr float kBlastReach = 16.0f;  // a player closer than this sets the big missile off
constexpr int kBlastPuffs = 100;
constexpr int kPawShotSpread = 6;     // whole degrees either side of the direct line
constexpr float kPawShotSpeed = 3.0f;
constexpr int kBoosterPeriod = 3;     // one booster puff every third frame
constexpr int kBoosterDownCode = 4;   // side code of a puff that drifts down

// The start heading of a direction code.
float StartHeading(int code) {
  // With y growing downward, 225 points up left, 315 up right, 45 down right and 135 down left.
  switch (code) {
    case 0: return 225.0f;
    case 1: return 315.0f;
    case 2: return 45.0f;
    case 3: return 135.0f;
    default: return 0.0f;
  }
}

// One frame's turn of a homing missile toward `target`: 1.40625 degrees the shorter way unless
// the target lies within a degree of the heading; the heading stays in 0 .. 360.
void TurnToward(float& heading, const Entity& self, const Entity& target) {
  float aim = std::atan2(target.y - self.y, target.x - self.x) * kDegreesInRadian;
  if (aim < 0.0f) aim += 360.0f;
  // Adding 360 keeps the dividend from going negative, since both angles lie in 0 to 360. Heading
  // 10 with aim 350 gives 340, which the next line makes -20, so the missile turns back through
  // zero instead of the long way round.
  float d = std::fmod(aim - heading + 360.0f, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d > 1.0f) {
    // The step is larger than the one-degree dead band but smaller than its full width of two, so
    // a turn cannot jump across the band and swing back and forth. A half turn takes 128 updates.
    heading += BF_AmFishMissile::kTurnStep;
  } else if (d < -1.0f) {
    heading -= BF_AmFishMissile::kTurnStep;
  }
  if (heading > 360.0f) heading -= 360.0f;
  if (heading < 0.0f) heading += 360.0f;
}

// Eight direction frames, frame k centred on k * 45 degrees (the last one also takes the top of
// the circle).
int HeadingFrame(float heading) {
  // The circle is scaled to 256 parts, and the 16 added shifts the borders by half a frame.
  // Heading 45 gives 48 / 32 = 1, while 350 gives 264 / 32 = 8, which the next line limits to 7.
  const int frame = int(heading / 360.0f * 256.0f + 16.0f) / 32;
  return frame > 7 ? 7 : frame;
}

// A booster puff at (x, y) that stays where it is made, drawn with the missile's pass.
void SpawnBooster(const std::shared_ptr<Entity>& self, float x, float y) {
  const std::shared_ptr<Entity> puff = BF_PeBooster::Create(kBoosterDownCode);
  puff->vx = 0.0f;
  puff->vy = 0.0f;
  puff->drawBefore = 0;
  SpawnAt(self, puff, x, y);
}

// The shared "set_smog" command: one smog puff from the entity at a base angle of 90 degrees.
void SetSmogCommand(Entity& e, const std::wstring& name) {
  // Other command names are ignored.
  if (name == L"set_smog") SpawnSmog(e.weak_from_this().lock(), e.x, e.y, 90.0f);
}

// The launcher's and the paw core's damage reaction: the enemies' own, without knock-back, the
// number 32 px above.
constexpr EnemyDamageRow kTurretDamage{L"BF_072_big_crash", 4, L"BF_054_enemy_hurt_cool", false,
                                       false, 32.0f};
// The small missile, shot down.
constexpr ShotDownRow kFishMissileShotDown{L"BF_051_enemy_hurt", L"BF_072_big_crash", 4};

void SetUpTurret(Entity& e, const wchar_t* key) {
  e.load.name = key;
  e.group = kGroupEnemy;
  e.life = e.maxLife = kTurretLife;
  e.exp = kTurretExp;
  e.sheet = kBrackenfellSheet;
}

}  // namespace

// ---- Launcher ---------------------------------------------------------------------------------

BF_AmFishMissileBase::BF_AmFishMissileBase() : ActionEntity(kGroupEnemy) {
  SetUpTurret(*this, L"bf_am_fishmissilebase");
  // The side extents and the animation are missing here because they depend on the facing;
  // SetAction supplies them, so it has to be called after creation.
  collision.boxTop = 8.0f;
  collision.boxBottom = 24.0f;
}

std::shared_ptr<Entity> BF_AmFishMissileBase::Create() {
  return MakeEntity<BF_AmFishMissileBase>();
}

void BF_AmFishMissileBase::Update() {
  if (action < 1) {
    // Zero itself takes an update to be noticed, so launches are kLaunchPeriod + 1 updates apart.
    action = kLaunchPeriod;
    // The missile starts downward on the side the launcher faces: code 3 is down left, code 2 down
    // right.
    BF_AmFishMissile::Launch(weak_from_this().lock(), x, y, direction == 0 ? 3 : 2);
  } else {
    --action;
  }
  Entity::Update();
}

void BF_AmFishMissileBase::Command(const std::wstring& name, int) { SetSmogCommand(*this, name); }

void BF_AmFishMissileBase::SetAction(int, int newDirection) {
  direction = newDirection;
  // The box reaches 24 px toward the facing side and 8 px behind. The first argument is ignored,
  // so the launch countdown is not disturbed.
  collision.boxLeft = newDirection == 0 ? 24.0f : 8.0f;
  collision.boxRight = newDirection == 0 ? 8.0f : 24.0f;
  animation = newDirection == 0 ? L"am_fishmissile_base_l" : L"am_fishmissile_base_r";
}

bool BF_AmFishMissileBase::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                      float, int& dealt) {
  return EnemyTakeDamage(*this, kTurretDamage, damage, 0.0f, 0.0f, dealt);
}

// ---- Paw core ---------------------------------------------------------------------------------

BF_AmPawcore::BF_AmPawcore() : ActionEntity(kGroupEnemy) {
  SetUpTurret(*this, L"bf_am_pawcore");
  animation = L"am_pawcore";
  // The counter is shared by all paw cores, so ones created in a row start on different frames and
  // do not animate in step.
  frame = instanceCounter % 4;
  ++instanceCounter;
}

std::shared_ptr<Entity> BF_AmPawcore::Create() { return MakeEntity<BF_AmPawcore>(); }

void BF_AmPawcore::Update() {
  // The blink before a shot: layer 1 stands in for layer 0 every other pair of frames.
  if (action < 16 && (action / 2) % 2 == 1) {
    // Halving `action` gives pairs: 15 and 14 show layer 1, 13 and 12 show layer 0, and so on down
    // to 1 and 0, which show layer 0.
    hiddenLayers.insert(0);
    hiddenLayers.erase(1);
  } else {
    hiddenLayers.insert(1);
    hiddenLayers.erase(0);
  }
  if (action < 1) {
    // The countdown restarts even when no player is found, so a missed chance costs a whole
    // period.
    action = kLaunchPeriod;
    if (const std::shared_ptr<Entity> player = HostNearestGlobal(*this, x, y)) {
      const float dx = player->x - x, dy = player->y - y;
      const float distance = std::sqrt(dx * dx + dy * dy);
      float aim = 0.0f;
      // A player exactly on the core would divide by zero; the aim then stays 0, to the right.
      if (distance > 0.0f) {
        // Rounding can push the ratio slightly past 1, for which acos returns NaN.
        const float c = std::fmax(-1.0f, std::fmin(1.0f, dx / distance));
        aim = std::acos(c) * kDegreesInRadian;
        // acos covers just 0 to 180, the lower half of the circle on screen, so targets above are
        // mirrored. A player straight overhead gives 90, which becomes 270.
        if (dy < 0.0f) aim = 360.0f - aim;
      }
      // The remainder is 0 to 12, so the spread is -6 to 6 whole degrees.
      const int spread = win32::CrtRand() % (2 * kPawShotSpread + 1) - kPawShotSpread;
      const float radians = (aim + float(spread)) * kRadiansInDegree;
      BF_AmGaudiProjectile::Spawn(weak_from_this().lock(), x, y, kPawShotSpeed * std::cos(radians),
                                  kPawShotSpeed * std::sin(radians));
      HostPlaySound(*this, L"BF_039_em_fire");
    }
  } else {
    --action;
  }
  Entity::Update();
}

void BF_AmPawcore::Command(const std::wstring& name, int) { SetSmogCommand(*this, name); }

bool BF_AmPawcore::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                              int& dealt) {
  return EnemyTakeDamage(*this, kTurretDamage, damage, 0.0f, 0.0f, dealt);
}

// ---- Small missile ----------------------------------------------------------------------------

BF_AmFishMissile::BF_AmFishMissile(std::shared_ptr<Entity> shooter) : Entity(kGroupEnemy) {
  load.name = L"BF_am_fishmissile";
  owner = shooter;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  life = maxLife = 1;
  animation = L"am_ fishmissile";
  isProjectile = 1;
}

std::shared_ptr<Entity> BF_AmFishMissile::Create() { return MakeEntity<BF_AmFishMissile>(); }

void BF_AmFishMissile::Launch(const std::shared_ptr<Entity>& shooter, float x, float y, int code) {
  // The code is read on the missile's first update.
  if (const auto missile = SpawnShot<BF_AmFishMissile>(shooter, x, y, 0.0f, 0.0f)) {
    // Here `direction` carries a start code from 0 to 3, not a left or right facing.
    missile->direction = code;
  }
}

void BF_AmFishMissile::Update() {
  if (sheet.empty()) sheet = kBrackenfellSheet;
  if (state == 0) {
    state = 1;
    heading = StartHeading(direction);
  }
  if (state == 1) {
    const float radians = heading * kRadiansInDegree;
    // The velocity is taken before the turn below, so a turn affects the flight one update later,
    // though the picture chosen at the end already shows it. Without a player the missile keeps
    // its heading.
    vx = kSmallMissileSpeed * std::cos(radians);
    vy = kSmallMissileSpeed * std::sin(radians);
    if (const std::shared_ptr<Entity> player = HostNearestGlobal(*this, x, y)) {
      TurnToward(heading, *this, *player);
    }
  }
  Entity::Update();
  if (++boosterTick >= kBoosterPeriod) {
    boosterTick = 0;
    SpawnBooster(weak_from_this().lock(), x, y);
  }
  frame = HeadingFrame(heading);
}

bool BF_AmFishMissile::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                  float, int& dealt) {
  return ShotDownTakeDamage(*this, kFishMissileShotDown, damage, dealt);
}

void BF_AmFishMissile::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(kSmallMissileDamage, victim, damage, angle, flag, kind, speed, second);
}

// ---- Big missile ------------------------------------------------------------------------------

BF_AmFishMissileBig::BF_AmFishMissileBig(std::shared_ptr<Entity> shooter) : Entity(kGroupEnemy) {
  load.name = L"BF_am_fishmissile_big";
  owner = shooter;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 16.0f;
  life = maxLife = kBigMissileLife;
  animation = L"am_fishmissile_big";
}

std::shared_ptr<Entity> BF_AmFishMissileBig::Create() {
  return MakeEntity<BF_AmFishMissileBig>();
}

void BF_AmFishMissileBig::OnAdded(std::weak_ptr<Entity> self) {
  // Difficulty is read when the missile is added, and Update uses the stored value to choose
  // between speed 2 and 4.
  easy = HostIsEasy(*this);
  Entity::OnAdded(std::move(self));
}

void BF_AmFishMissileBig::Update() {
  if (sheet.empty()) sheet = kBrackenfellSheet;
  if (state == 0) {
    state = 1;
    heading = StartHeading(direction);
  }
  if (state == 1) {
    const float radians = heading * kRadiansInDegree;
    const float speed = easy ? kBigMissileEasySpeed : kBigMissileSpeed;
    vx = speed * std::cos(radians);
    vy = speed * std::sin(radians);
    if (const std::shared_ptr<Entity> player = HostNearestGlobal(*this, x, y)) {
      TurnToward(heading, *this, *player);
      const float dx = player->x - x, dy = player->y - y;
      // Squared distances avoid a square root. Offsets of 12 and 10 give 244, below 256, and set
      // it off; 12 and 12 give 288 and do not.
      if (dx * dx + dy * dy < kBlastReach * kBlastReach) Explode();
    }
  }
  Entity::Update();
  if (++boosterTick >= kBoosterPeriod) {
    boosterTick = 0;
    const float radians = heading * kRadiansInDegree;
    // The puff appears 16 px behind the centre, at the tail: with heading 90, flying down, it is
    // placed 16 px above.
    SpawnBooster(weak_from_this().lock(), x - std::cos(radians) * 16.0f, y - std::sin(radians) * 16.0f);
  }
  frame = HeadingFrame(heading);
  if (exploded) Remove();
}

void BF_AmFishMissileBig::Command(const std::wstring& name, int) { SetSmogCommand(*this, name); }

void BF_AmFishMissileBig::Explode() {
  if (exploded) return;  // a shot explodes once, however often it is hit or reaches a player
  attackArmed = 1;
  // The box grows from 16 px to blast size around the same centre, so GetAttack reaches further
  // with unchanged damage.
  collision.boxLeft = collision.boxRight = 64.0f;
  collision.boxTop = collision.boxBottom = 50.0f;
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, kBlastPuffs);
  exploded = true;
  sheet.clear();
}

bool BF_AmFishMissileBig::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                     float, int& dealt) {
  // A hit of zero is refused and leaves `dealt` untouched.
  if (damage == 0) return false;
  dealt = damage;
  life -= damage;
  // Of 32 life, three hits of 10 leave 2 and the fourth sets off the blast. `dealt` still reports
  // the full 10, not the 2 that were left.
  if (life < 1) {
    Explode();
  } else {
    HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  }
  return true;
}

void BF_AmFishMissileBig::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(kBigMissileDamage, victim, damage, angle, flag, kind, speed, second);
}
