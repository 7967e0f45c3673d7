/*
 * Runs King's three sword throws, his guard and his healing meditation, together with the blades
 * and the circle they spawn. Each PostStep checks the key and the conditions, and Start then
 * switches King's state, which leads to OnStateSwitched. A sword is over at that point: it spawns
 * a blade and never stays enabled, and King's list of live blades holds back the next throw. Guard
 * and life-up stay enabled and work through Step until they set King's action timer to 0. The
 * guard's endurance is shared state: FilterDamage spends it, and the circle reads it to set its
 * size and to know when to fade.
 */
#include "entity/characters/skills/king_skills.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/characters/bf_king.h"
#include "entity/characters/character_common.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_life_recover.h"
#include "platform/win32/crt_rand.h"

namespace {

const std::wstring kSwordV1Name = L"SwordV1";
const std::wstring kSwordV2Name = L"SwordV2";
const std::wstring kSwordV2Id = L"KingSkill_SwordV2";
const std::wstring kSwordV2Check = L"KingSkill_SwordV2_Check";
const std::wstring kSwordV3Name = L"SwordV3";
const std::wstring kSwordV3Id = L"KingSkill_SwordV3";
const std::wstring kSwordV3Check = L"KingSkill_SwordV3_Check";
const std::wstring kGuardName = L"Guard";
const std::wstring kGuardId = L"KingSkill_Guard";
const std::wstring kGuardCheck = L"KingSkill_Guard_Check";
const std::wstring kLifeUpName = L"LifeUp";
const std::wstring kLifeUpId = L"KingSkill_LifeUp";
const std::wstring kLifeUpCheck = L"KingSkill_LifeUp_Check";

constexpr float kBladeSpeed = 4.0f;
constexpr float kDegree = 0.017453292f;
// Below this speed (px per step) a projectile has no direction to judge.
constexpr float kRestingSpeed = 0.001f;
constexpr float kBlockSparkDistance = 16.0f;
constexpr int kStuckLife = 50;

// The order is right, left, up, down. The first two swords pass `vertical` as false to the blade
// constructor, so their last two entries are not read.
const wchar_t* const kV1Names[4] = {L"am_sword1_r", L"am_sword1_l", L"am_sword1_r",
                                    L"am_sword1_l"};
const wchar_t* const kV2Names[4] = {L"am_sword2_r", L"am_sword2_l", L"am_sword2_r",
                                    L"am_sword2_l"};
const wchar_t* const kV3Names[4] = {L"am_sword3_r", L"am_sword3_l", L"am_sword3_u",
                                    L"am_sword3_d"};

// King, when the skill's (or blade's) owner is one and still exists.
std::shared_ptr<BF_King> KingOf(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<BF_King>(owner.lock());
}

bool Busy(const BF_King& k) { return k.action > 0 || k.actionValue > 0; }
bool Free(const BF_King& k, const EntitySkillState& s) { return !Busy(k) && !s.unavailable; }
// The meter only has to reach the cost here; nothing is taken from it.
bool Ready(const BF_King& k, const EntitySkillState& s) {
  return s.cooldownCount == 0 && k.meter >= s.meterCost;
}
bool OnGround(const Entity& e) { return e.collision.blockedBottom != 0; }

void Start(BF_King& k, EntitySkillState& s) {
  k.skillInUse = &s;
  k.SwitchState(s.kind);
}

void ShowNumber(BF_King& k, int value, float atY, int kind) {
  const EngineServiceTable* services = k.services;
  if (services != nullptr && services->DamageNumberContext != nullptr &&
      services->AddDamageNumber != nullptr) {
    services->AddDamageNumber(services->DamageNumberContext, value, k.x, atY, kind,
                              k.weak_from_this());
  }
}

// Rounds a tenth upward, with 1 as the floor: 25 gives 3, 30 gives 3 and 0 gives 1.
int TenthAtLeastOne(int value) {
  return std::max(1, static_cast<int>(std::ceil(static_cast<float>(value) / 10.0f)));
}

}  // namespace

// ---- swords -----------------------------------------------------------------------------------

BF_KingSword::BF_KingSword(int kindId, int version) : EntitySkillState(kindId), version_(version) {
  // The sword code never raises cooldownCount; what spaces the throws is the test for live blades
  // in OnStateSwitched.
  meterCost = 0;
  cooldownTotal = 1;
}

BF_KingSwordV1::BF_KingSwordV1() : BF_KingSword(StateKind::kKingSwordV1, 1) { icon = 0; }
const std::wstring* BF_KingSwordV1::GetName() { return &kSwordV1Name; }

BF_KingSwordV2::BF_KingSwordV2() : BF_KingSword(StateKind::kKingSwordV2, 2) { icon = 0; }
const std::wstring* BF_KingSwordV2::GetName() { return &kSwordV2Name; }
const std::wstring* BF_KingSwordV2::GetSkillId() { return &kSwordV2Id; }
const std::wstring* BF_KingSwordV2::GetCheckId() { return &kSwordV2Check; }

BF_KingSwordV3::BF_KingSwordV3() : BF_KingSword(StateKind::kKingSwordV3, 3) { icon = 1; }
const std::wstring* BF_KingSwordV3::GetName() { return &kSwordV3Name; }
const std::wstring* BF_KingSwordV3::GetSkillId() { return &kSwordV3Id; }
const std::wstring* BF_KingSwordV3::GetCheckId() { return &kSwordV3Check; }

void BF_KingSword::PostStep() {
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) return;
  const bool free = Free(*k, *this);
  if (free && SkillKeyPressed(*k, *this) && Ready(*k, *this)) Start(*k, *this);
  if (version_ == 1) return;
  // Free is asked again instead of reusing `free`, because Start may have changed King's state in
  // between.
  panelFlag = !Free(*k, *this) || k->LiveSwordBlades() != 0;
  PublishSkillSlot();
}

bool BF_KingSword::OnStateSwitched(int switchedKind) {
  // Clearing enabled and returning false on every path makes the throw a single event with no Step
  // of its own.
  enabled = 0;
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k || switchedKind != kind || k->LiveSwordBlades() != 0) return false;
  // Clinging to a wall King faces it: the blade is made facing away and flies off the wall.
  const int facing = k->direction;
  const bool clinging = k->control.climbing != 0;
  // The blade's constructor reads King's direction, so it is turned for the construction only and
  // put back before the spawn.
  if (clinging) k->direction = facing != 0 ? 0 : 1;
  std::shared_ptr<BF_KingSwordBlade> blade;
  switch (version_) {
    case 1: blade = MakeEntity<BF_KingSwordV1Blade>(k); break;
    case 2: blade = MakeEntity<BF_KingSwordV2Blade>(k); break;
    default: blade = MakeEntity<BF_KingSwordV3Blade>(k); break;
  }
  k->direction = facing;
  SpawnFrom(k, blade);
  // The blade stays in this list until its Remove takes it out, and until then no other sword can
  // be thrown.
  k->swordBlades.push_back(blade);
  k->heldBits |= keyBit;
  return false;
}

// ---- guard ------------------------------------------------------------------------------------

BF_KingGuard::BF_KingGuard() : EntitySkillState(StateKind::kKingGuard) {
  icon = 2;
  meterCost = 0;
  cooldownTotal = 90;
}
const std::wstring* BF_KingGuard::GetName() { return &kGuardName; }
const std::wstring* BF_KingGuard::GetSkillId() { return &kGuardId; }
const std::wstring* BF_KingGuard::GetCheckId() { return &kGuardCheck; }

void BF_KingGuard::PostStep() {
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) return;
  const bool free = Free(*k, *this);
  panelFlag = !free;
  const bool pressed = SkillKeyPressed(*k, *this);
  if (free && pressed && Ready(*k, *this)) {
    k->resist.enabled = 1;
    // The cling is recorded and King turned away from the wall before Start, because the guard
    // circle copies his direction when OnStateSwitched creates it.
    wallGuard = k->control.climbing;
    if (wallGuard) k->direction = k->direction != 0 ? 0 : 1;
    Start(*k, *this);
  }
  if (!enabled) {
    if (free && pressed && !Ready(*k, *this)) RefuseSkillPress(*k, *this);
    // The cool-down runs only while the guard is down, twice as fast when King is free: 90 takes
    // 45 free updates or 90 busy ones. The max keeps an odd count from dropping below 0.
    if (cooldownCount > 0) cooldownCount = std::max(cooldownCount - (Busy(*k) ? 1 : 2), 0);
  }
  PublishSkillSlot();
}

bool BF_KingGuard::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) return false;
  enabled = 1;
  // Endurance must be set before the circle is made, since the circle stores it as its full size.
  // Integer division rounds down: a maxLife of 25 gives 12.
  endurance = k->maxLife / 2;
  SpawnFrom(k, MakeEntity<BF_KingGuardCircle>(k));
  cooldownCount = cooldownTotal;
  k->action = k->actionLimit;
  return false;
}

void BF_KingGuard::Step() {
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) return;
  const bool right = k->direction != 0;
  if (wallGuard) {
    // On a wall, gravity is switched off and the speed zeroed in every step so that King stays in
    // place; releasing the key turns gravity on again.
    k->gravity.enabled = 0;
    k->vx = k->vy = 0.0f;
    k->animation = right ? L"mc_king_guard_rc" : L"mc_king_guard_lc";
  } else {
    k->animation = right ? L"mc_king_guard_r" : L"mc_king_guard_l";
  }
  // In the air King can still steer behind the guard, but on the ground or on a wall he cannot.
  if (!OnGround(*k) && !wallGuard) k->control.Walk(*k);
  if (!SkillKeyPressed(*k, *this)) {
    k->action = 0;
    k->gravity.enabled = 1;
  }
  if (flashCount > 0) --flashCount;
  k->frame = flashCount != 0 ? 1 : 0;
}

// A non-projectile is blocked when it faces the opposite way to King; its position plays no part.
// A projectile is judged by its direction of flight, and one that is nearly at rest is not
// blocked.
bool BF_KingGuard::Blocks(const Entity& king, const Entity& attacker) {
  const bool right = king.direction != 0;
  if (!attacker.isProjectile) return (attacker.direction != 0) != right;
  const float speed = std::sqrt(attacker.vx * attacker.vx + attacker.vy * attacker.vy);
  if (!(speed >= kRestingSpeed)) return false;
  // Rounding could push the quotient slightly past 1, where acos gives no number.
  const float cosine = std::clamp(attacker.vx / speed, -1.0f, 1.0f);
  int a = static_cast<int>(std::lround(std::acos(cosine) / kDegree));
  // acos covers only 0 to 180, so upward flight is mirrored into 180 to 360. A speed of (-4, 0)
  // gives 180, blocked when facing right; (3, -3) gives 45 and then 315, blocked when facing left.
  // Straight up and straight down, 270 and 90, are blocked on both sides.
  if (attacker.vy < 0.0f) a = 360 - a;
  return right ? (a >= 90 && a <= 270) : (a <= 90 || a >= 270);
}

// Returns true when the guard soaks up the whole hit. It returns false when the hit is not blocked
// or exceeds the endurance, and in the latter case the excess is left in `dealt`.
bool BF_KingGuard::FilterDamage(std::weak_ptr<Entity> attackerRef, int& damage, float& angle,
                                bool&, int&, float& b, float&, int& dealt, bool&) {
  if (!enabled) return false;
  const std::shared_ptr<BF_King> k = KingOf(owner);
  const std::shared_ptr<Entity> attacker = attackerRef.lock();
  if (!k || !attacker || !attacker->alive || attacker->ignoresGuard) return false;
  if (!Blocks(*k, *attacker)) return false;

  flashCount = flashLength;
  attacker->attackArmed = 0;
  k->PlaySound(L"BF_031_shot_bounce");
  // The spark sits 16 px toward the attacker; one standing on King's point gives no direction.
  const float dx = attacker->x - k->x;
  const float dy = attacker->y - k->y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  float sparkX = k->x, sparkY = k->y;
  if (distance > 0.0f) {
    // With the attacker 30 px right and 40 px below, the distance is 50 and the spark moves by 9.6
    // and 12.8.
    sparkX += kBlockSparkDistance * dx / distance;
    sparkY += kBlockSparkDistance * dy / distance;
  }
  SpawnGunShotHit(k, sparkX, sparkY);

  const float push = b;
  // A projectile pushes King straight backward from the way he faces, whatever its angle; other
  // attacks push along their angle.
  if (attacker->isProjectile) {
    k->vx += k->direction != 0 ? -push : push;
  } else if (push > 0.0f) {
    k->vx += std::cos(angle * kDegree) * push;
    k->vy += std::sin(angle * kDegree) * push;
  }

  endurance -= damage;
  if (endurance >= 0) {
    dealt = 0;
    ShowNumber(*k, 0, k->y - 16.0f, 1);
    // A hit that uses up exactly the last endurance is still absorbed, but the guard drops, and
    // the latch stops a key that is still down from raising it again.
    if (endurance == 0) {
      k->action = 0;
      k->heldBits |= keyBit;
    }
    if (HasGunnerItem(*k, L"Capacitor")) k->meter = std::min(k->meter + 1, k->maxMeter);
    return true;
  }
  // With 10 endurance left, a hit of 15 leaves -5, so 5 is reported and shown.
  dealt = -endurance;
  ShowNumber(*k, dealt, k->y - 16.0f, 1);
  return false;
}

// ---- life-up ----------------------------------------------------------------------------------

BF_KingLifeUp::BF_KingLifeUp() : EntitySkillState(StateKind::kKingLifeUp) {
  icon = 3;
  meterCost = 1;
  cooldownTotal = 30;
}
const std::wstring* BF_KingLifeUp::GetName() { return &kLifeUpName; }
const std::wstring* BF_KingLifeUp::GetSkillId() { return &kLifeUpId; }
const std::wstring* BF_KingLifeUp::GetCheckId() { return &kLifeUpCheck; }

void BF_KingLifeUp::PostStep() {
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) return;
  const bool onGround = OnGround(*k);
  panelFlag = k->meter < meterCost || k->life >= k->maxLife || !onGround || unavailable;
  const bool mayStart = k->life < k->maxLife && onGround && !unavailable;
  const bool pressed = SkillKeyPressed(*k, *this);
  // The cost of 1 is only a threshold for starting; the meter is spent by the ticks in Step.
  if (mayStart && pressed && Ready(*k, *this)) Start(*k, *this);
  if (!enabled) {
    if (mayStart && pressed && !Ready(*k, *this)) RefuseSkillPress(*k, *this);
    if (cooldownCount > 0) --cooldownCount;
  }
  PublishSkillSlot();
}

bool BF_KingLifeUp::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) return false;
  enabled = 1;
  cooldownCount = cooldownTotal;
  k->action = k->actionLimit;
  windUp = 6;
  k->animation = k->direction != 0 ? L"mc_king_to_meditation_r" : L"mc_king_to_meditation_l";
  // The glitter ends with the meditation; it reaches the skill only through the locked owner.
  auto stopped = [](std::weak_ptr<Entity> ownerRef) {
    const std::shared_ptr<BF_King> king = KingOf(ownerRef);
    // If King is gone this gives false, so the test reports a stop only for an existing King whose
    // life-up is off.
    return king && !king->lifeUp.enabled;
  };
  SpawnFrom(k, MakeEntity<PeLifeRecover>(k, stopped, 0.0f, 8.0f));
  // Starting from a full period means the first healing comes one period after the start, so a
  // short tap costs and heals nothing.
  tickCount = tickPeriod;
  return false;
}

void BF_KingLifeUp::Step() {
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) return;
  // Counting before the test keeps the opening animation for five steps; the sixth changes to the
  // meditation.
  if (windUp > 0) --windUp;
  if (windUp == 0) {
    k->animation = k->direction != 0 ? L"mc_king_meditation_r" : L"mc_king_meditation_l";
  }
  // Letting go of the key or leaving the ground ends the meditation, but a tick due in this same
  // step is still carried out.
  if (!SkillKeyPressed(*k, *this) || !OnGround(*k)) k->action = 0;
  if (tickCount > 0) --tickCount;
  if (tickCount != 0) return;
  tickCount = tickPeriod;
  // A last tick heals in full even if the meter cannot cover it: with maxMeter 20 the price is 2,
  // and a meter of 1 simply drops to 0.
  k->meter = std::max(k->meter - TenthAtLeastOne(k->maxMeter), 0);
  const int healed = TenthAtLeastOne(k->maxLife);
  k->life = std::min(k->life + healed, k->maxLife);
  if (k->meter == 0 || k->life >= k->maxLife) {
    k->action = 0;
    k->heldBits |= keyBit;
  }
  // The number is the nominal amount, not the gain: at 43 of 45 life King gains 2 while 5 is
  // shown.
  ShowNumber(*k, healed, k->y, 2);
  k->PlaySound(L"BF_020_health_refill");
}

// ---- blades -----------------------------------------------------------------------------------

BF_KingSwordBlade::BF_KingSwordBlade(const std::shared_ptr<Entity>& king, int life, float hitBox,
                                     float tileBox, const wchar_t* const names[4], bool vertical)
    : GunBlade(king), tileBox_(tileBox) {
  // The action counter serves as the blade's remaining life in updates: 30 at 4 px per update
  // gives a reach of about 120 px.
  action = life;
  actionLimit = life;
  speed = kBladeSpeed;
  restBox = movingBox = hitBox;
  SetBox(hitBox);
  // Without a king the blade keeps its default position and speed, so position, flight and
  // animation are set only below this test.
  if (!king) return;
  const float f = king->direction != 0 ? 1.0f : -1.0f;
  direction = king->direction;
  lookDirection = king->lookDirection;
  if (lookDirection < 0) {
    x = king->x + f;
    y = king->y - 12.0f;
    vx = 0.0f;
    vy = -speed;
  } else if (lookDirection > 0) {
    x = king->x + f;
    y = king->y + 10.0f;
    vx = 0.0f;
    vy = speed;
  } else {
    x = king->x;
    y = king->y;
    vx = f * speed;
    vy = 0.0f;
  }
  // The previous and drawn positions start at the same point, so the first frame does not streak
  // in from elsewhere.
  prevX = drawX = x;
  prevY = drawY = y;
  const bool right = direction != 0;
  if (vertical && lookDirection < 0) {
    animation = names[2];
  } else if (vertical && lookDirection > 0) {
    animation = names[3];
  } else {
    animation = right ? names[0] : names[1];
  }
}

void BF_KingSwordBlade::GetAttack(std::weak_ptr<Entity>, int& outDamage, float& angle, bool& flag,
                                  int& a, float& b, float& c) {
  outDamage = damage;
  angle = 270.0f;
  flag = false;
  a = 0;
  b = 0.0f;
  c = 0.0f;
}

void BF_KingSwordBlade::CollideWithMap() {
  // The base collision may change the speed on contact; putting it back lets the blade fly on
  // through the tiles it breaks.
  const float keptX = vx, keptY = vy;
  Entity::CollideWithMap();
  vx = keptX;
  vy = keptY;
}

void BF_KingSwordBlade::Remove() {
  // Leaving King's list first is what allows the next throw.
  if (const std::shared_ptr<BF_King> k = KingOf(owner)) ForgetShot(k->swordBlades, this);
  Entity::Remove();
}

void BF_KingSwordBlade::MoveAndBreakTiles() {
  RemoveCarrierVelocity();
  if (sheet.empty()) sheet = L"BF_BrackenfellMod";
  AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  // Tiles are tested with their own smaller box: the first sword hits with 8 but meets the map
  // with 2. The box and breaksTiles apply to this one call and must be put back, or later hit
  // tests would use the tile box.
  SetBox(tileBox_);
  collision.breaksTiles = 1;
  CollideWithMap();
  SetBox(restBox);
  collision.breaksTiles = 0;
}

// Returns true when the life has run out and the blade has been removed, so that callers can stop.
// The spark is made first, while the blade is still in place.
bool BF_KingSwordBlade::CountDown(bool spark) {
  if (action > 0) --action;
  if (action != 0) return false;
  if (spark) {
    if (const std::shared_ptr<Entity> self = weakSelf.lock()) SpawnGunShotSpark(self, x, y);
  }
  Remove();
  return true;
}

BF_KingSwordV1Blade::BF_KingSwordV1Blade(const std::shared_ptr<Entity>& king)
    : BF_KingSwordBlade(king, 30, 8.0f, 2.0f, kV1Names, false) {
  damage = 15;
}

void BF_KingSwordV1Blade::Update() {
  MoveAndBreakTiles();
  // The sound is tested before the count goes down, so a life of 30 plays it at 30, 25, 20, 15, 10
  // and 5.
  if (action % 5 == 0) PlaySound(L"BF_034_fireball");
  if (CountDown(true)) return;
  WallTest();
}

BF_KingSwordV2Blade::BF_KingSwordV2Blade(const std::shared_ptr<Entity>& king)
    : BF_KingSwordBlade(king, 18, 10.0f, 4.0f, kV2Names, false) {
  damage = 6;
  maxHits = 3;
  hitMemoryFrames = 0;
}

void BF_KingSwordV2Blade::Update() {
  MoveAndBreakTiles();
  if (action % 7 == 4) PlaySound(L"BF_106");
  if (CountDown(true)) return;
  WallTest();
}

BF_KingSwordV3Blade::BF_KingSwordV3Blade(const std::shared_ptr<Entity>& king)
    : BF_KingSwordBlade(king, 30, 6.0f, 4.0f, kV3Names, true) {
  damage = 1;
  maxHits = 3;
  hitMemoryFrames = 0;
}

// SetAction comes last because it shifts the edge from the point given here: (100, 100) facing
// right becomes (99, 88).
void BF_KingSwordV3Blade::MakeEdge(float atX, float atY, int facing) {
  const std::shared_ptr<Entity> self = weakSelf.lock();
  if (!self) return;
  PlaySound(L"BF_106");
  auto edge = MakeEntity<BF_KingSwordV3BladeEdge>(owner.lock());
  edge->x = edge->prevX = edge->drawX = atX;
  edge->y = edge->prevY = edge->drawY = atY;
  edge->services = services;
  SpawnFrom(self, edge);
  edge->SetAction(0, facing);
}

void BF_KingSwordV3Blade::Update() {
  MoveAndBreakTiles();
  if (!stuck) {
    // A flying blade makes edges at 30, 26, 22 and so on down to 2, eight in a full flight,
    // alternating sides and starting with the left.
    if (action % 4 == 2) {
      ++edgeCount;
      MakeEdge(x, y, edgeCount % 2 == 0 ? 1 : 0);
    }
    CountDown(true);
  } else {
    // The removal at the end of the stuck life does not cut this step short.
    CountDown(false);
    // A stuck blade makes an edge in about one update out of three, up to 64 px away on both axes.
    // The draws are taken in the order chance, x, y, side.
    if (win32::CrtRand() % 3 == 1) {
      const float atX = x + static_cast<float>(win32::CrtRand() % 129 - 64);
      const float atY = y + static_cast<float>(win32::CrtRand() % 129 - 64);
      MakeEdge(atX, atY, (win32::CrtRand() & 1) != 0 ? 1 : 0);
    }
  }
  // CountDown may just have removed the blade, and its result is not used above, so alive is
  // checked before the wall test.
  if (alive) WallTest();
  tintColor = action % 2 != 0 ? 0xFFFFFFFFu : 0u;
}

// The empty override keeps GunBlade's own reaction to a hit from running; OnHitAt decides instead,
// since it knows the damage dealt.
void BF_KingSwordV3Blade::OnHit(std::weak_ptr<Entity>) {}

// A hit that deals nothing lets the blade fly on. A real one disarms it, stops it on the spot and
// replaces its remaining life with 50 updates, during which it works only through its edges.
void BF_KingSwordV3Blade::OnHitAt(std::weak_ptr<Entity>, float, float, int dealt) {
  if (dealt <= 0) return;
  attackArmed = 0;
  vx = vy = 0.0f;
  action = kStuckLife;
  stuck = 1;
}

BF_KingSwordV3BladeEdge::BF_KingSwordV3BladeEdge(const std::shared_ptr<Entity>& king)
    : GunBlade(king) {
  collision.blockedBySolids = 0;
  SetBox(16.0f);
  maxHits = 100;
  hitMemoryFrames = 2;
  animation = L"am_sword3_edge_l";
}

void BF_KingSwordV3BladeEdge::SetAction(int, int facing) {
  direction = facing;
  // The edge starts 12 px above the given point and sinks 2 px per update, so it passes that
  // height after six updates.
  y -= 12.0f;
  if (facing != 0) {
    x -= 1.0f;
    vx = 2.0f;
    animation = L"am_sword3_edge_r";
  } else {
    x += 1.0f;
    vx = -2.0f;
    animation = L"am_sword3_edge_l";
  }
  prevX = x;
  prevY = y;
  vy = 2.0f;
}

void BF_KingSwordV3BladeEdge::Update() {
  Entity::Update();
  // The edge's life is tied to its animation: a change of frame count or frame rate changes how
  // long it can hit.
  if (frame == 5) Remove();
}

void BF_KingSwordV3BladeEdge::GetAttack(std::weak_ptr<Entity>, int& outDamage, float& angle,
                                        bool& flag, int& a, float& b, float& c) {
  // The edge hits hardest on its second frame, counted from 0.
  outDamage = frame == 1 ? 2 : 1;
  angle = 270.0f;
  flag = false;
  a = 0;
  b = 0.0f;
  c = 0.0f;
}

// ---- guard circle -----------------------------------------------------------------------------

BF_KingGuardCircle::BF_KingGuardCircle(const std::shared_ptr<BF_King>& king)
    : Entity(kGroupEffect) {
  drawLevel = 1;
  owner = king;
  targetRadius = fullRadius;
  if (!king) return;
  services = king->services;
  initialEndurance = king->guard.endurance;
  direction = king->direction;
  x = prevX = drawX = king->x;
  y = prevY = drawY = king->y;
}

void BF_KingGuardCircle::Update() {
  const std::shared_ptr<BF_King> k = KingOf(owner);
  if (!k) {
    Remove();
    return;
  }
  // The previous position is overwritten too, so the circle sits exactly on King and does not
  // trail behind him.
  x = prevX = k->x;
  y = prevY = k->y;
  if (!fading) direction = k->direction;
  const int endurance = k->guard.endurance;
  // Once set, damaged stays set: the radius then follows the endurance directly, so 20 left of 50
  // gives 0.4 of the full radius. Before that it closes a fifth of the remaining gap per update.
  if (endurance < initialEndurance) damaged = 1;
  previousRadius = radius;
  if (damaged) {
    radius = initialEndurance > 0 ? static_cast<float>(endurance) * fullRadius /
                                        static_cast<float>(initialEndurance)
                                  : 0.0f;
  } else {
    radius += (targetRadius - radius) / 5.0f;
  }
  if (fading) {
    alpha -= 0.05f;
    if (alpha <= 0.0f) alive = 0;
  } else {
    // Fading is tested only while it is off, so once begun it cannot be reversed, even if the
    // guard is raised again.
    fading = (k->action < 1 && k->actionValue < 1) || k->skillInUse != &k->guard ||
             endurance < 1;
  }
}

void BF_KingGuardCircle::Interpolate(float t) {
  // Endurance below 0 makes the radius negative, so it is cut off at 0 before drawing.
  const float r = std::max(previousRadius + (radius - previousRadius) * t, 0.0f);
  const int a = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
  const uint32_t full = (static_cast<uint32_t>(a) << 24) | 0xFFFFFFu;
  const uint32_t half = (static_cast<uint32_t>(static_cast<int>(a * 0.5f)) << 24) | 0xFFFFFFu;
  // `front` is the colour of the right half and `back` that of the left, whichever way King faces;
  // the half he faces gets the full alpha. The second arc starts at the vertex where the first one
  // stopped.
  const uint32_t front = direction != 0 ? full : half;
  const uint32_t back = direction != 0 ? half : full;
  const int written = AddArc(lineVertices, 0, r, -90.0f, 90.0f, front, front);
  AddArc(lineVertices, static_cast<size_t>(written), r, 90.0f, 270.0f, back, back);
  Entity::Interpolate(t);
}
