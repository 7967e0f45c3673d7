/*
 * Implements three walking soaps and the bubbles that release them, each variant being a shared
 * class fed by its own constant row. A soap's step chooses facing and speed from the contacts it
 * already has, puts its separate damage rectangle ahead and then runs the shared ground step. A
 * bubble runs the shared bubble step; when a hit drains its life, it builds a soap through its
 * row's creator, adds it and then removes itself.
 */
#include "entity/enemies/soaps.h"

#include "entity/bosses/puu_bubble.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

// The numbers are life, exp, rectangle damage and letter, in that order. Soaps keep a reference to
// their row, not a copy, so the rows must have static lifetime.
constexpr SoapKind kSoapKindA{L"BF_enemy_soapa",    2, 1, 1, 0,
                              L"ls_soapA_stand_l",  L"ls_soapA_stand_r",
                              L"ls_soapA_move_l",   L"ls_soapA_move_r",
                              L"ls_soapA_jump_l",   L"ls_soapA_jump_r"};
constexpr SoapKind kSoapKindB{L"BF_enemy_soapb",    5, 2, 2, 1,
                              L"ls_soapB_stand_l",  L"ls_soapB_stand_r",
                              L"ls_soapB_move_l",   L"ls_soapB_move_r",
                              L"ls_soapB_jump_l",   L"ls_soapB_jump_r"};
// SoapC shows only its jump animation (frame 0 rising, 1 falling).
constexpr SoapKind kSoapKindC{L"BF_enemy_soapc",    5, 3, 1, 2,
                              L"ls_soapC_jump_l",   L"ls_soapC_jump_r",
                              L"ls_soapC_jump_l",   L"ls_soapC_jump_r",
                              L"ls_soapC_jump_l",   L"ls_soapC_jump_r"};

// The creator is kept as a function pointer, so the shared burst code can make the right soap
// without knowing its class.
const SoapBubbleKind kSoapBubbleA{L"BF_puububble_soapa", L"ls_puububble_soapA",
                                  MakeEnemy<BF_Enemy_SoapA>};
const SoapBubbleKind kSoapBubbleB{L"BF_puububble_soapb", L"ls_puububble_soapB",
                                  MakeEnemy<BF_Enemy_SoapB>};
const SoapBubbleKind kSoapBubbleC{L"BF_puububble_soapc", L"ls_puububble_soapC",
                                  MakeEnemy<BF_Enemy_SoapC>};

constexpr int kSoapBurstPuffs = 2;

}  // namespace

// ---- Soaps ------------------------------------------------------------------------------------

BF_Enemy_Soap::BF_Enemy_Soap(const SoapKind& kind)
    : gravity(0.140625f, 2.498046875f, 0.0703125f, 1.2490234375f, kGravityScale), kind_(kind) {
  InitEnemy(*this, kind.life, kind.exp, 6.0f, 5.0f, 6.0f, 5.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  collision.wholeTileWater = 1;
  drawBefore = 1;
  load.name = kind.key;
  SetAction(0, 0);
}

BF_Enemy_Soap::~BF_Enemy_Soap() = default;

BF_Enemy_SoapA::BF_Enemy_SoapA() : BF_Enemy_Soap(kSoapKindA) {}
BF_Enemy_SoapB::BF_Enemy_SoapB() : BF_Enemy_Soap(kSoapKindB) {}
BF_Enemy_SoapC::BF_Enemy_SoapC() : BF_Enemy_Soap(kSoapKindC) {}

// The damage rectangle becomes a separate entity that the soap holds only weakly. The base call
// comes last because it moves self away.
void BF_Enemy_Soap::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravity, resist, splash);
  auto rect = MakeEntity<BF_Enemy_SoapFrontDmgRect>(self);
  rect->damage = kind_.rectDamage;
  frontRect = rect;
  // Put ahead at once, so that it never attacks from the map's origin.
  PlaceFrontRect();
  if (const std::shared_ptr<Entity> me = self.lock()) SpawnChild(me, rect);
  Entity::OnAdded(std::move(self));
}

// The action number is ignored. SoapC needs no case here, since its row names the jump animations
// in the stand columns.
void BF_Enemy_Soap::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, kind_.standLeft, kind_.standRight);
  frame = 0;
}

void BF_Enemy_Soap::Remove() { RemoveWithChild(*this, frontRect); }

bool BF_Enemy_Soap::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float b,
                               float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kPignon, damage, angle, b, dealt);
}

void BF_Enemy_Soap::PlaceFrontRect() {
  const std::shared_ptr<Entity> rect = frontRect.lock();
  if (!rect) return;
  // A soap at x 100 puts the rectangle at 105 when facing right and at 95 when facing left. The
  // same offset goes on prevX, so on a turn the rectangle's step still equals the soap's instead
  // of gaining a 10 px jump.
  const float dx = direction == 1 ? kFrontOffsetX : -kFrontOffsetX;
  rect->x = x + dx;
  rect->prevX = prevX + dx;
  rect->y = y;
  rect->prevY = prevY;
}

void BF_Enemy_Soap::Update() {
  Entity::RemoveCarrierVelocity();
  StepStates(gravity, resist, splash);
  // A hurt soap skips all steering, so the velocity from the hit survives; otherwise the vx
  // assignment below would overwrite it at once.
  if (hurtTimer == 0) {
    // With both sides blocked the second test wins and the soap faces left.
    if (collision.blockedLeft) direction = 1;
    if (collision.blockedRight) direction = 0;
    if (collision.blockedBottom) {
      switch (kind_.letter) {
        case 0:
          // One chance in 241 on each grounded frame; 10 is just one of the remainders 0 to 240.
          if (win32::CrtRand() % 241 == 10) vy = kHopSpeed;
          break;
        case 1:
          if (win32::CrtRand() % 121 == 10) vy = kHopSpeed;
          // This is a second draw, so a hop and a turn can fall on the same frame. The turn comes
          // before vx is set and so takes effect at once.
          if (win32::CrtRand() % 121 == 10) direction = direction == 1 ? 0 : 1;
          break;
        default:
          // -3.5 .. -1.75 px per frame in steps of 1/512.
          vy = float(win32::CrtRand() % 897 - 1792) / 512.0f;
          break;
      }
    }
    vx = direction == 1 ? kWalkSpeed : -kWalkSpeed;
    if (kind_.letter != 2) {
      if (collision.blockedBottom) {
        animation = direction == 1 ? kind_.moveRight : kind_.moveLeft;
      } else {
        animation = direction == 1 ? kind_.jumpRight : kind_.jumpLeft;
      }
    }
  }
  PlaceFrontRect();
  // This stands outside the hurt test, so SoapC's picture follows its motion even while hurt: vy
  // -3.5 shows frame 0, and 0 or more shows frame 1.
  if (kind_.letter == 2) {
    animation = direction == 1 ? kind_.jumpRight : kind_.jumpLeft;
    frame = vy >= 0.0f ? 1 : 0;
  }
  GroundStepTail(*this);
}

// ---- Bubbles ----------------------------------------------------------------------------------

BF_PuuBubble_Soap::BF_PuuBubble_Soap(const SoapBubbleKind& kind) : kind_(kind) {
  InitEnemy(*this, 1, 0, 8.0f, 8.0f, 8.0f, 8.0f);
  collision.collidesWithTiles = 1;  // walls only flag it: it is never pushed back
  isProjectile = 1;
  load.name = kind.key;
  animation = kind.animation;
}

BF_PuuBubble_SoapA::BF_PuuBubble_SoapA() : BF_PuuBubble_Soap(kSoapBubbleA) {}
BF_PuuBubble_SoapB::BF_PuuBubble_SoapB() : BF_PuuBubble_Soap(kSoapBubbleB) {}
BF_PuuBubble_SoapC::BF_PuuBubble_SoapC() : BF_PuuBubble_Soap(kSoapBubbleC) {}

std::shared_ptr<Entity> BF_PuuBubble_Soap::SpawnBubble(std::shared_ptr<Entity> bubble,
                                                       const std::shared_ptr<Entity>& owner,
                                                       float x, float y, float vx, float vy) {
  bubble->x = bubble->prevX = x;
  bubble->y = bubble->prevY = y;
  bubble->vx = vx;
  bubble->vy = vy;
  bubble->owner = owner;
  SpawnChild(owner, bubble);
  return bubble;
}

std::shared_ptr<Entity> BF_PuuBubble_SoapA::Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                  float y, float vx, float vy) {
  return SpawnBubble(MakeEntity<BF_PuuBubble_SoapA>(), owner, x, y, vx, vy);
}
std::shared_ptr<Entity> BF_PuuBubble_SoapB::Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                  float y, float vx, float vy) {
  return SpawnBubble(MakeEntity<BF_PuuBubble_SoapB>(), owner, x, y, vx, vy);
}
std::shared_ptr<Entity> BF_PuuBubble_SoapC::Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                  float y, float vx, float vy) {
  return SpawnBubble(MakeEntity<BF_PuuBubble_SoapC>(), owner, x, y, vx, vy);
}

void BF_PuuBubble_Soap::Update() { StepPuuBubble(*this, lifetime); }

void BF_PuuBubble_Soap::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}

bool BF_PuuBubble_Soap::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                   float, int& dealt) {
  if (damage == 0) return false;
  // The full hit is reported, not just the life that was left: life 1 hit for 3 gives dealt 3 and
  // life -2, which the burst later sets to 0.
  dealt = damage;
  life -= damage;
  if (life >= 1) return true;
  PlayEntitySound(*this, L"BF_021_bubble");
  // The bubble is the parent for both the smoke and the soap, so they are spawned before it is
  // removed.
  const std::shared_ptr<Entity> me = weak_from_this().lock();
  SpawnWaterSmokeBurst(me, x, y, kSoapBurstPuffs);
  const std::shared_ptr<Entity> soap = kind_.makeSoap();
  soap->x = soap->prevX = x;
  soap->y = soap->prevY = y;
  // Replaces the left facing given by the constructor. It must precede SpawnChild, because OnAdded
  // places the front rectangle from this facing and position.
  soap->SetAction(0, direction);
  // The soap belongs to whoever blew the bubble (when anyone did), so that it ends with that
  // one's fight.
  soap->owner = owner;
  SpawnChild(me, soap);
  life = 0;
  Remove();
  return true;
}
