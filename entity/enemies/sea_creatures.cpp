/*
 * Runs the octopus with its aimed shot, the sea smile and the sea cucumber: walking, shooting,
 * jumping, blinking and dying. The octopus and the sea smile decide with the contacts left by
 * their previous update, then clear them and let CollideWithMap record new ones, so the order of
 * steps inside Update matters. Their hits go through SeaTakeDamage, which changes the caller's own
 * life and blink timer and calls back a reaction of the class when the victim survives. The
 * cucumber has its own version of that, because its body stays after death.
 */
#include "entity/enemies/sea_creatures.h"

#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

namespace {

constexpr int kSeaSmokePuffs = 3;
constexpr float kSeaProbe = 4.0f;  // the octopus's ledge probe: ahead and into its surface
constexpr AimedShotLook kOctopusShot{4.0f, L"pe_octopusshot_disappear",
                                     BF_Enemy_OctopusBlade::kRemovedAtFrame};

void ShowSeaDamageNumber(Entity& self, int damage) {
  HostDamageNumber(self, damage, self.x, self.y - 16.0f);
}

// "_l"/"_r" by direction, then "u" on the ceiling or "d" on the floor.
const wchar_t* BySide(int direction, bool up, const wchar_t* ld, const wchar_t* rd,
                      const wchar_t* lu, const wchar_t* ru) {
  // The floor pair comes before the ceiling pair in the parameters; a call with the pairs swapped
  // would still compile and show the creature on the wrong surface.
  if (up) return direction == 0 ? lu : ru;
  return direction == 0 ? ld : rd;
}

}  // namespace

// dealt reports the full damage even when less life was left: with 7 life, a hit of 10 gives dealt
// 10 and life -3, which is then set to 0. The blink timer comes in by reference because each class
// holds its own.
bool SeaTakeDamage(Entity& self, int damage, int& blinkTimer, int& dealt, SeaHurtReaction hurt) {
  if (damage == 0) return false;
  dealt = damage;
  blinkTimer = kSeaBlinkFrames;
  self.life -= damage;
  if (self.life < 1) {
    PlayEntitySound(self, L"BF_sea_destroy1");
    const std::shared_ptr<Entity> me = self.weak_from_this().lock();
    SpawnWaterSmokeBurst(me, self.x, self.y, kSeaSmokePuffs);
    self.life = 0;
    DropPickup(me, self.x, self.y, self.exp);
    self.Remove();
  } else if (hurt != nullptr) {
    hurt(self);
  }
  ShowSeaDamageNumber(self, damage);
  return true;
}

// ---- Octopus ----------------------------------------------------------------------------------

BF_Enemy_Octopus::BF_Enemy_Octopus() {
  InitEnemy(*this, 7, 2, 10.0f, 9.0f, 10.0f, 9.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
  groundGraceFrames = 0;  // a missing floor shows at once
}

void BF_Enemy_Octopus::ShowWalk() {
  animation = BySide(direction, inverted, L"ls_octopus_move_ld", L"ls_octopus_move_rd",
                     L"ls_octopus_move_lu", L"ls_octopus_move_ru");
}

void BF_Enemy_Octopus::SetAction(int, int newDirection) {
  direction = newDirection;
  inverted = load.arg == L"invert";
  ShowWalk();
}

void BF_Enemy_Octopus::Update() {
  // A shot sets 300, the next 300 updates only count it down, and the 301st is the first to look
  // for a target again. While no target qualifies the counter stays 0 and the search is repeated
  // on each update.
  if (shotCooldown > 0) {
    --shotCooldown;
  } else {
    const int side = direction == 0 ? 0 : 1;
    const std::shared_ptr<Entity> target = HostNearestVisibleGlobalOnSide(*this, x, y, side);
    if (target && std::fabs(target->x - x) < kShotRangeX &&
        std::fabs(target->y - y) < kShotRangeY) {
      PlayEntitySound(*this, L"BF_sea_enemy_shot1");
      float ux = 0.0f, uy = 0.0f;
      // The direction has length 1, so shotSpeed alone sets the pace: at 1.0, a target straight to
      // the left gives the blade (-1, 0).
      UnitVectorTowards(x, y, target->x, target->y, ux, uy);
      BF_Enemy_OctopusBlade::Spawn(weak_from_this().lock(), direction == 0 ? x - 8.0f : x + 8.0f, y,
                                   shotSpeed * ux, shotSpeed * uy);
      shotPause = kShotPauseFrames;
      shotCooldown = kShotCooldownFrames;
    }
  }
  // shotPause was set above in the same update, so the firing update is already the first of the
  // 30 spent standing still.
  if (shotPause > 0) {
    vx = 0.0f;
    animation = BySide(direction, inverted, L"ls_octopus_shot_ld", L"ls_octopus_shot_rd",
                       L"ls_octopus_shot_lu", L"ls_octopus_shot_ru");
    --shotPause;
  } else {
    // With contacts on both sides the octopus ends up facing left, because the right side is
    // checked last.
    if (collision.blockedLeft) direction = 1;
    if (collision.blockedRight) {
      direction = 0;
      vx = -kWalkSpeed;
    } else {
      vx = direction == 1 ? kWalkSpeed : -kWalkSpeed;
    }
    ShowWalk();
  }
  Entity::Update();
  // These are still the contacts of the previous update, since ClearContacts comes only below. The
  // probe's vertical offset is negative on the ceiling because y grows downward. Without the
  // surface check, an octopus in mid-air could take the empty space for a ledge and keep turning.
  const bool onSurface = inverted ? collision.blockedTop : collision.blockedBottom;
  if (onSurface && LedgeAhead(*this, direction == 1 ? kSeaProbe : -kSeaProbe,
                              inverted ? -kSeaProbe : kSeaProbe, inverted, true)) {
    direction = direction == 1 ? 0 : 1;
    // Holds only until the next update, where the pause or the walk branch sets vx again before
    // Entity::Update.
    vx = direction == 1 ? 1.0f : -1.0f;
  }
  Entity::ClearContacts();
  Entity::CollideWithMap();
  Entity::ApplySlope();
  BlinkStep(*this, blinkTimer);
}

bool BF_Enemy_Octopus::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                                  int& dealt) {
  // SeaHurtReaction is a plain function pointer, so the lambda cannot capture anything and gets
  // the creature as its argument.
  return SeaTakeDamage(*this, damage, blinkTimer, dealt,
                       [](Entity& self) { PlayEntitySound(self, L"BF_sea_enemy_hurt1"); });
}

void BF_Enemy_Octopus::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}

// ---- Octopus blade ----------------------------------------------------------------------------

BF_Enemy_OctopusBlade::BF_Enemy_OctopusBlade(const std::shared_ptr<Entity>& ownerEntity) {
  InitEnemy(*this, 0, 0, 4.0f, 4.0f, 4.0f, 4.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  isProjectile = 1;
  owner = ownerEntity;
  if (ownerEntity) direction = ownerEntity->direction;
  action = kLifetimeFrames;
  animation = L"am_octopus";
}

std::shared_ptr<Entity> BF_Enemy_OctopusBlade::Spawn(const std::shared_ptr<Entity>& ownerEntity,
                                                     float x, float y, float vx, float vy) {
  auto blade = MakeEntity<BF_Enemy_OctopusBlade>(ownerEntity);
  // The previous position is set too, so that the first drawn frame does not sweep in from
  // elsewhere.
  blade->x = blade->prevX = x;
  blade->y = blade->prevY = y;
  blade->vx = vx;
  blade->vy = vy;
  SpawnChild(ownerEntity, blade);
  return blade;
}

void BF_Enemy_OctopusBlade::StartVanishing() { StartShotVanish(*this, vanishing, kOctopusShot); }

void BF_Enemy_OctopusBlade::Update() { StepAimedShot(*this, action, vanishing, kOctopusShot); }

void BF_Enemy_OctopusBlade::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kHoppy, victim, damage, angle, flag, a, b, c);
}

void BF_Enemy_OctopusBlade::OnHit(std::weak_ptr<Entity>) { StartVanishing(); }

// ---- Sea smile --------------------------------------------------------------------------------

BF_Enemy_SeaSmile::BF_Enemy_SeaSmile() {
  InitEnemy(*this, 7, 2, 10.0f, 9.0f, 10.0f, 9.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

BF_Enemy_SeaSmile::~BF_Enemy_SeaSmile() = default;

void BF_Enemy_SeaSmile::OnAdded(std::weak_ptr<Entity> self) {
  // self must be used before the next line moves from it; in the other order the state would be
  // attached with an empty pointer.
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_SeaSmile::SetAction(int, int newDirection) {
  direction = newDirection;
  // Read afresh from the placement, so a call after a jump puts inverted back to the surface the
  // creature was placed on.
  inverted = load.arg == L"invert";
  animation = BySide(direction, inverted, L"ls_seaslime_stand_ld", L"ls_seaslime_stand_rd",
                     L"ls_seaslime_stand_lu", L"ls_seaslime_stand_ru");
}

void BF_Enemy_SeaSmile::JumpAcross() {
  jumpCooldown = jumpCooldownFrames;
  // vy has to be chosen before the flip: from the floor, inverted is false and vy becomes -4,
  // upward; only then does inverted name the ceiling.
  vy = inverted ? jumpSpeed : -jumpSpeed;
  inverted = !inverted;
  landed = false;
  PlayEntitySound(*this, L"BF_sea_enemy_oct_jump");
}

bool BF_Enemy_SeaSmile::TargetInLine() {
  for (const auto& [id, ref] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (!e || e->load.name == L"null" || e->hidden) continue;
    // Only targets on the far side of the creature count: above it on the floor, below it on the
    // ceiling. The cheap position tests come first, and the sight test runs only for what is left.
    const bool beyond = inverted ? e->y > y : e->y < y;
    if (!beyond || std::fabs(e->x - x) > kLineWidth) continue;
    if (!HostSightIsClear(*this, x / 16.0f, y / 16.0f, e->x / 16.0f, e->y / 16.0f)) continue;
    return true;
  }
  return false;
}

void BF_Enemy_SeaSmile::Update() {
  StepStates(splashState);
  const bool onSurface = collision.blockedBottom || collision.blockedTop;
  // The cooldown of 60 is counted down already in the update of the jump, so the next jump on
  // sight can come 60 updates later. The surface contact is from the previous update.
  if (jumpCooldown == 0 && onSurface && TargetInLine()) JumpAcross();
  if (jumpCooldown > 0) --jumpCooldown;
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  BlinkStep(*this, blinkTimer);
  if (!collision.blockedTop && !collision.blockedBottom) {
    animation = BySide(direction, inverted, L"ls_seaslime_jump_ld", L"ls_seaslime_jump_rd",
                       L"ls_seaslime_jump_lu", L"ls_seaslime_jump_ru");
    // In flight the frame number stays as it was, since the smile is chosen only below.
    return;
  }
  // landed starts as true, so a creature placed on its surface makes no landing sound; JumpAcross
  // clears it.
  if (!landed) {
    PlayEntitySound(*this, L"BF_sea_enemy_oct_land");
    landed = true;
  }
  animation = BySide(direction, inverted, L"ls_seaslime_stand_ld", L"ls_seaslime_stand_rd",
                     L"ls_seaslime_stand_lu", L"ls_seaslime_stand_ru");
  if (const std::shared_ptr<Entity> t = HostNearestGlobal(*this, x, y)) {
    frame = std::fabs(t->x - x) < kSmileRangeX && std::fabs(t->y - y) < kSmileRangeY ? 1 : 0;
  }
}

bool BF_Enemy_SeaSmile::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                   float, int& dealt) {
  return SeaTakeDamage(*this, damage, blinkTimer, dealt, [](Entity& self) {
    auto& smile = static_cast<BF_Enemy_SeaSmile&>(self);
    // A hit ignores the running cooldown, though JumpAcross restarts it. The surface check keeps a
    // second hit in flight from turning the creature round in mid-air.
    if (smile.collision.blockedBottom || smile.collision.blockedTop) smile.JumpAcross();
  });
}

void BF_Enemy_SeaSmile::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}

// ---- Sea cucumber -----------------------------------------------------------------------------

BF_Enemy_SeaCucumber::BF_Enemy_SeaCucumber() {
  InitEnemy(*this, 12, 0, 12.0f, 6.0f, 12.0f, 8.0f);
  group = kGroupObject;
  drawBefore = 1;
}

void BF_Enemy_SeaCucumber::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_seacucumber_stand_l", L"ls_seacucumber_stand_r");
}

void BF_Enemy_SeaCucumber::Update() {
  // Neither Entity::Update nor CollideWithMap is called here, which is why it stays where it was
  // placed.
  BlinkStep(*this, blinkTimer);
  if (life > 0) {
    animation = direction == 0 ? L"ls_seacucumber_stand_l" : L"ls_seacucumber_stand_r";
  } else {
    animation = direction == 0 ? L"ls_seacucumber_dead_l" : L"ls_seacucumber_dead_r";
  }
}

bool BF_Enemy_SeaCucumber::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                      float, int& dealt) {
  // The life check keeps the dead body from playing the burst and showing damage numbers again.
  if (damage == 0 || life <= 0) return false;
  dealt = damage;
  blinkTimer = kSeaBlinkFrames;
  life -= damage;
  if (life < 1) {
    // Undoes the blink started above, so the body is shown steadily.
    blinkTimer = 0;
    PlayEntitySound(*this, L"BF_sea_destroy1");
    SpawnWaterSmokeBurst(weak_from_this().lock(), x, y, kSeaSmokePuffs);
    life = 0;
  } else {
    PlayEntitySound(*this, L"BF_sea_enemy_hurt0");
  }
  ShowSeaDamageNumber(*this, damage);
  return true;
}
