/*
 * Walks two sizes of ground enemy to and fro, turning at walls and, when built with ledge probing,
 * at edges too. Contacts left by the previous update decide a turn at a wall before the new
 * movement is made. One class serves both sizes: `giant_` picks the art, body and damage row, and
 * `probesLedges_` picks which movement steps end the update.
 */
#include "entity/enemies/pignons.h"

#include "entity/enemies/enemy_common.h"

namespace {

constexpr PignonLook kSmall{L"ls_pignon_stand_l", L"ls_pignon_stand_r", L"ls_pignon_move_l",
                            L"ls_pignon_move_r",  L"ls_pignon_hurt_l",  L"ls_pignon_hurt_r"};
constexpr PignonLook kGiant{L"ls_giantpignon_stand_l", L"ls_giantpignon_stand_r",
                            L"ls_giantpignon_move_l",  L"ls_giantpignon_move_r",
                            L"ls_giantpignon_hurt_l",  L"ls_giantpignon_hurt_r"};
constexpr EnemyDamageRow kGiantRow{L"BF_071_little_crash", 16, L"BF_052_enemy_hurt_big", false,
                                   true};
constexpr float kWalkSpeed = 0.5f;
constexpr float kProbe = 4.0f;  // ahead and down

}  // namespace

BF_Enemy_PignonBase::BF_Enemy_PignonBase(bool giant, bool probesLedges)
    : giant_(giant), probesLedges_(probesLedges) {
  if (giant) {
    InitEnemy(*this, 12, 2, 8.0f, 8.0f, 8.0f, 8.0f);
  } else {
    InitEnemy(*this, 2, 1, 6.0f, 5.0f, 6.0f, 5.0f);
    collision.wholeTileWater = 1;
  }
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  drawBefore = 1;
  if (probesLedges) groundGraceFrames = 0;  // a missing floor shows at once
}

void BF_Enemy_PignonBase::OnAdded(std::weak_ptr<Entity> self) {
  // Needs `self` intact, so it has to come before the move below.
  AttachStates(self, gravityState, resistState, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_PignonBase::SetAction(int, int newDirection) {
  const PignonLook& look = giant_ ? kGiant : kSmall;
  SetFacingAnimation(*this, newDirection, look.standLeft, look.standRight);
  frame = 0;
}

void BF_Enemy_PignonBase::Update() {
  const PignonLook& look = giant_ ? kGiant : kSmall;
  Entity::RemoveCarrierVelocity();
  StepStates(gravityState, resistState, splashState);
  // While hurt, the walking speed is not written, so it cannot overwrite the knock-back.
  if (hurtTimer != 0) {
    animation = direction == 1 ? look.hurtRight : look.hurtLeft;
  } else {
    if (collision.blockedLeft) direction = 1;
    // Tested after the left side, so a pignon blocked on both sides ends up facing left.
    if (collision.blockedRight) {
      direction = 0;
      vx = -kWalkSpeed;
    } else {
      vx = direction == 1 ? kWalkSpeed : -kWalkSpeed;
    }
    animation = direction == 1 ? look.moveRight : look.moveLeft;
  }
  if (!probesLedges_) {
    GroundStepTail(*this);
    return;
  }
  Entity::AddCarrierVelocity();
  Entity::Update();
  // Has to run before ClearContacts, because `blockedBottom` still holds the earlier map test's
  // result. Requiring it keeps an airborne pignon from turning above a drop.
  if (collision.blockedBottom &&
      LedgeAhead(*this, direction == 1 ? kProbe : -kProbe, kProbe)) {
    direction = direction == 1 ? 0 : 1;
    // Twice the walking speed, away from the edge; the next update in which it is not hurt sets
    // 0.5 again.
    vx = direction == 1 ? 1.0f : -1.0f;
  }
  Entity::ClearContacts();
  Entity::CollideWithMap();
  Entity::ApplySlope();
}

bool BF_Enemy_PignonBase::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                     float b, float, int& dealt) {
  return EnemyTakeDamage(*this, giant_ ? kGiantRow : EnemyDamageRows::kPignon, damage, angle, b,
                         dealt);
}

void BF_Enemy_PignonBase::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}
