/*
 * Runs a burrowing shooter, its shot, a beetle that flies back and forth, and an ambusher that
 * bites from below. The shooter rises when it sees a target, fires a counted volley, sinks and
 * rests; each shot then steps on its own. The beetle and the ambusher are numbered state machines
 * driven by where the nearest target stands. Shooter and ambusher both keep a `buried` flag that
 * their TakeDamage consults, so it has to change together with the phase.
 */
#include "entity/enemies/sand_enemies.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/enemies/plain_entity.h"
#include "entity/enemies/sea_creatures.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr EnemyDamageRow kSandcrocDamageRow{L"BF_072_big_crash", 8, L"BF_052_enemy_hurt_big"};
constexpr float kSandShotOffsetX = 8.0f;
// The shot's map test uses a 1-px box, its hits a 5-px one (4 px until its first update).
constexpr AimedShotLook kSandDragonShot{5.0f, L"am_sanddragonshot_disappear",
                                        BF_Enemy_SandDragonBlade::kRemovedAtFrame};

const wchar_t* SandDragonAnimation(int direction, bool inverted) {
  if (inverted) return direction == 1 ? L"ls_sanddragon_ru" : L"ls_sanddragon_lu";
  return direction == 1 ? L"ls_sanddragon_rd" : L"ls_sanddragon_ld";
}

}  // namespace

// ---- Sand dragon ------------------------------------------------------------------------------

BF_Enemy_SandDragon::BF_Enemy_SandDragon() {
  InitEnemy(*this, 15, 10, 6.0f, 6.0f, 6.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.solidToPlayers = 1;
  drawBefore = 1;
  SetAction(0, 0);
}

BF_Enemy_SandDragon::~BF_Enemy_SandDragon() = default;

// Reads `load.arg`, so it has to run after that is filled in and before OnAdded, which turns
// `inverted` into the hidden and shown heights. The constructor's own call sees just the default
// argument.
void BF_Enemy_SandDragon::SetAction(int, int newDirection) {
  direction = newDirection;
  inverted = load.arg == L"invert";
  animation = SandDragonAnimation(direction, inverted);
}

void BF_Enemy_SandDragon::OnAdded(std::weak_ptr<Entity> self) {
  std::shared_ptr<Entity> spray = CreatePlainEntity();
  spray->sheet.clear();  // drawn as nothing until the dragon shows it
  spray->animation = L"ls_sanddragon_sand";
  spray->x = spray->prevX = x;
  // `sand` has to be locked before use and does not keep the spray alive; that is left to the
  // world it is spawned into.
  sand = spray;
  const float side = inverted ? -1.0f : 1.0f;
  spray->y = spray->prevY = y + side * kSandOffset;
  if (const std::shared_ptr<Entity> me = self.lock()) SpawnChild(me, spray);
  // The y at this moment is the fixed anchor for both heights. Upright at y 100, the dragon hides
  // at 100 + kBuriedDepth and shows at 100 - kShownRise; inverted, both signs swap.
  hiddenY = y + side * kBuriedDepth;
  shownY = y - side * kShownRise;
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_SandDragon::Remove() { RemoveWithChild(*this, sand); }

void BF_Enemy_SandDragon::Interpolate(float t) {
  Entity::Interpolate(t);
  // Buried, it lies inside the ground it hides in: nothing of it shows until it rises.
  if (buried) {
    for (int layer = 0; layer < kBuriedHiddenLayers; ++layer) hiddenLayers.insert(layer);
  } else {
    // This empties the whole set, so while the dragon is out a layer hidden elsewhere shows again
    // at the next interpolation.
    hiddenLayers.clear();
  }
}

bool BF_Enemy_SandDragon::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                     float, int& dealt) {
  // `buried` is cleared when the rise starts and set when the sinking ends, so hits count during
  // both movements.
  if (buried) return false;
  return SeaTakeDamage(*this, damage, blinkTimer, dealt,
                       [](Entity& self) { PlayEntitySound(self, L"BF_sea_enemy_hurt2"); });
}

void BF_Enemy_SandDragon::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}

void BF_Enemy_SandDragon::ShowSand(bool shown) {
  if (const std::shared_ptr<Entity> spray = sand.lock()) {
    if (shown) {
      spray->sheet = kEnemySheet;
    } else {
      spray->sheet.clear();
    }
  }
}

// `riseStep` runs from riseFrames (share 0, hidden) to 0 (share 1, shown). With 20 frames and step
// 5 the share is 0.75. riseFrames must not be 0.
void BF_Enemy_SandDragon::SetRiseY() {
  const float share = float(riseFrames - riseStep) / float(riseFrames);
  y = share * (shownY - hiddenY) + hiddenY;
}

std::weak_ptr<Entity> BF_Enemy_SandDragon::FindVisibleTarget(float fromY) const {
  return HostNearestVisibleGlobal(*this, x, fromY);
}

// The phases, in the order tested: resting while `cooldown` runs, buried and watching, active, and
// sinking when neither flag is set. Resting skips all of the phase logic and leaves just the blink
// and the animation name.
void BF_Enemy_SandDragon::Update() {
  Entity::Update();
  if (cooldown >= 1) {
    --cooldown;
  } else if (buried) {
    y = prevY = hiddenY;
    frame = 0;
    ShowSand(false);
    // y equals hiddenY here, so undoing kBuriedDepth puts the line of sight at the height where
    // the dragon was placed, not down in the ground. The range test below measures from the buried
    // y.
    const std::shared_ptr<Entity> target =
        FindVisibleTarget(inverted ? y + kBuriedDepth : y - kBuriedDepth).lock();
    if (target && std::fabs(target->x - x) <= kSightRange &&
        std::fabs(target->y - y) <= kSightRange) {
      // Update turns the dragon here and nowhere else, so it keeps this facing for the whole rise
      // even if the target crosses over.
      FaceTarget(*this, *target);
      buried = false;
      active = true;
      linger = lingerFrames;
      riseStep = riseFrames;
      // Gives 2 to 4 shots for this rise.
      shotsLeft = win32::CrtRand() % 3 + 2;
      PlayEntitySound(*this, L"BF_sea_enemy_appear");
    }
  } else if (active) {
    if (riseStep > 0) {
      --riseStep;
      ShowSand(true);
      frame = 1;
    } else {
      ShowSand(false);
    }
    SetRiseY();
    if (volleyWait > 0) --volleyWait;
    // The frame that brings riseStep to 0 passes straight on to here, so the first shot can leave
    // in that same frame.
    if (riseStep == 0) {
      if (const std::shared_ptr<Entity> target = FindVisibleTarget(y).lock()) {
        linger = lingerFrames;
        if (shotTimer >= 1) {
          --shotTimer;
          frame = 2;
        } else {
          frame = 0;
        }
        if (shotsLeft <= 0) {
          // The wait was set with the last shot and holds the dragon up for that many frames
          // before it sinks.
          if (volleyWait == 0) {
            active = false;
            PlayEntitySound(*this, L"BF_sea_enemy_disappear");
          }
        } else if (shotTimer == 0) {
          // Counted down once per frame while the target stays visible, then fired on reaching 0,
          // so shots are shotInterval frames apart.
          shotTimer = shotInterval;
          if (--shotsLeft == 0) volleyWait = kVolleyWaitFrames;
          PlayEntitySound(*this, L"BF_sea_enemy_shot1");
          float ux = 0.0f, uy = 0.0f;
          // The aim is taken from the dragon's own position while the shot starts 8 px to the side
          // it faces, so the path runs parallel to the line between dragon and target.
          UnitVectorTowards(x, y, target->x, target->y, ux, uy);
          BF_Enemy_SandDragonBlade::Spawn(
              weak_from_this().lock(), direction == 1 ? x + kSandShotOffsetX : x - kSandShotOffsetX,
              y, shotSpeed * ux, shotSpeed * uy);
        }
      } else {
        // Losing sight forfeits the rest of the volley: a target that comes back during the linger
        // time finds no shots left, and the dragon sinks once volleyWait is 0.
        shotsLeft = 0;
        shotTimer = 0;
        // Holds the last pose for the first shotInterval frames without a target.
        if (linger <= lingerFrames - shotInterval) frame = 0;
        if (linger > 0) --linger;
        if (linger == 0) {
          active = false;
          PlayEntitySound(*this, L"BF_sea_enemy_disappear");
        }
      }
    }
  } else {
    // Sinking looks for no target, so once begun it runs to the end, with riseStep counting back
    // up to riseFrames.
    frame = 0;
    if (riseStep < riseFrames) {
      ++riseStep;
      ShowSand(true);
    }
    if (riseStep == riseFrames) {
      buried = true;
      cooldown = cooldownFrames;
      ShowSand(false);
    }
    SetRiseY();
  }
  BlinkStep(*this, blinkTimer);
  animation = SandDragonAnimation(direction, inverted);
}

// ---- Sand dragon shot -------------------------------------------------------------------------

BF_Enemy_SandDragonBlade::BF_Enemy_SandDragonBlade(const std::shared_ptr<Entity>& ownerEntity) {
  InitEnemy(*this, 0, 0, 4.0f, 4.0f, 4.0f, 4.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  isProjectile = 1;
  owner = ownerEntity;
  if (ownerEntity) direction = ownerEntity->direction;
  action = kLifetimeFrames;
  animation = L"am_sanddragon";
}

std::shared_ptr<Entity> BF_Enemy_SandDragonBlade::Spawn(
    const std::shared_ptr<Entity>& ownerEntity, float x, float y, float vx, float vy) {
  auto blade = MakeEntity<BF_Enemy_SandDragonBlade>(ownerEntity);
  blade->x = blade->prevX = x;
  blade->y = blade->prevY = y;
  blade->vx = vx;
  blade->vy = vy;
  SpawnChild(ownerEntity, blade);
  return blade;
}

void BF_Enemy_SandDragonBlade::CollideWithMap() { CollideKeepingVelocity(*this); }

void BF_Enemy_SandDragonBlade::StartVanishing() {
  StartShotVanish(*this, vanishing, kSandDragonShot);
}

// A hit only starts the vanishing. Update passes the same `vanishing` flag to StepAimedShot, which
// carries the shot on from there.
void BF_Enemy_SandDragonBlade::OnHit(std::weak_ptr<Entity>) { StartVanishing(); }

// Its map test is the body of its CollideWithMap: the velocity is kept.
void BF_Enemy_SandDragonBlade::Update() {
  StepAimedShot(*this, action, vanishing, kSandDragonShot);
}

void BF_Enemy_SandDragonBlade::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                         bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}

// ---- Sand beetle ------------------------------------------------------------------------------

BF_Enemy_SandBeetle::BF_Enemy_SandBeetle() {
  InitEnemy(*this, 4, 2, 6.0f, 6.0f, 6.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  drawBefore = 1;
  hiddenLayers.insert(0);
  BeetleSetAction(*this, 0);
}

void BF_Enemy_SandBeetle::SetAction(int, int newDirection) { BeetleSetAction(*this, newDirection); }

// States 1 and 3 are the flights to the left and right, 2 and 4 the waits after them. Each wait
// can start just the opposite flight, so the beetle shuttles between two sides. State 0 picks the
// first flight from the facing and uses up one update.
void BF_Enemy_SandBeetle::Update() {
  auto start = [this](int flyState) {
    state = flyState;
    frameCounter = 0;
    frame = 1;
  };
  switch (state) {
    case 0:
      state = direction == 1 ? 3 : 1;
      break;
    case 1:
    case 3:
      if (BeetleFly(*this, speed, frameCounter, state == 3)) state = state == 3 ? 4 : 2;
      break;
    case 2:
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        // The comparisons are strict: with x 50 and a reach of 100, a target at 149 starts the
        // flight, but one at 50 or 150 does not.
        if (x < t->x && t->x < x + kReachX && t->y - kReachY < y && y < t->y + kReachY) start(3);
      }
      break;
    case 4:
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        if (t->x < x && x < t->x + kReachX && std::fabs(t->y - y) < kReachY) start(1);
      }
      break;
    default:
      break;
  }
  BeetleSetAction(*this, direction);
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
}

bool BF_Enemy_SandBeetle::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                     float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kBee, damage, angle, b, dealt);
}

void BF_Enemy_SandBeetle::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}

// ---- Sandcroc ---------------------------------------------------------------------------------

BF_Enemy_Sandcroc::BF_Enemy_Sandcroc() {
  InitEnemy(*this, 30, 9, 7.0f, 24.0f, 7.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  hazardAttack = 1;
  SetAction(0, 0);
}

void BF_Enemy_Sandcroc::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_sandcroc_l", L"ls_sandcroc_r");
}

// The cycle is 1 lurking, 2 biting, 3 surfaced, 4 sinking, 5 waiting, then 0 again. State 0 sets
// up the body and passes into state 1 within the same update.
void BF_Enemy_Sandcroc::Update() {
  Entity::Update();
  if (state == 0) {
    frame = 0;
    state = 1;
    counter = 0;
    homeY = y;
    buried = true;
    hazardAttack = 1;
    collision.blockedBySolids = 1;
    collision.solidToPlayers = 0;
  }
  switch (state) {
    case 1:
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        // The target must be less than 8 px to either side and less than 8 px above; one level
        // with the croc or below it does not trigger the bite.
        if (x - 8.0f < t->x && t->x < x + 8.0f && y - 8.0f < t->y && t->y < y) {
          state = 2;
          counter = 0;
          PlayEntitySound(*this, L"BF_102_jaws");
        }
        // When the gap is smaller than a step, the first line overshoots and the second steps
        // back: with a step of 1, x 10 and a target at 10.4, x goes to 11 and returns to 10.
        if (x < t->x) x += kFollowStep;
        if (x > t->x) x -= kFollowStep;
      }
      break;
    case 2:
      if (++frameCounter > 3) {
        ++frame;
        frameCounter = 0;
      }
      // The counter above moves `frame` on at each fourth update, so this block runs on four
      // updates in a row and empties hitMemory on each.
      if (frame == 3) {
        damage = kBiteDamage;
        attackArmed = 1;
        hitMemory.clear();
      }
      if (frame == 4) {
        buried = false;
        hazardAttack = 0;
        state = 3;
        counter = 0;
      }
      break;
    case 3:
      collision.solidToPlayers = 1;
      damage = 0;
      ++counter;
      // There is no time limit: it stays up until hurtTimer is running. A strong hit taken while
      // buried may still be running it on arrival, which sends the croc straight down again.
      if (hurtTimer > 0) {
        state = 4;
        counter = 0;
      }
      break;
    case 4:
      // With solids still blocking, the ground could hold it up while y grows.
      collision.blockedBySolids = 0;
      y += 1.0f;
      if (++counter == kSinkFrames) {
        buried = true;
        hazardAttack = 1;
        state = 5;
        counter = 0;
      }
      break;
    case 5:
      if (counter < kWaitFrames) {
        ++counter;
      } else {
        // Has to come before the return to state 0, which records homeY from y; otherwise each
        // cycle would start deeper than the last.
        y = homeY;
        frame = 0;
        state = 0;
      }
      break;
    default:
      break;
  }
  Entity::ClearContacts();
  Entity::CollideWithMap();
  animation = direction == 1 ? L"ls_sandcroc_r" : L"ls_sandcroc_l";
}

bool BF_Enemy_Sandcroc::TakeDamage(std::weak_ptr<Entity>, int amount, float angle, bool, int,
                                   float, float, int& dealt) {
  // Buried, a hit must exceed kBuriedArmour to count. The 0.0f below replaces the attacker's
  // strength, so a hit does not knock the croc about.
  if (buried && amount <= kBuriedArmour) return false;
  return EnemyTakeDamage(*this, kSandcrocDamageRow, amount, angle, 0.0f, dealt);
}

void BF_Enemy_Sandcroc::GetAttack(std::weak_ptr<Entity> victim, int& outDamage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  // Passes on the member `damage`, which is why the parameter has another name: kBiteDamage from
  // the bite frame until state 3 sets it to 0.
  ContactAttack(damage, victim, outDamage, angle, flag, a, b, c);
}
