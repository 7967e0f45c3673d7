/*
 * Turns Quote's attack key into shots, and a key of its own into the aim lock. While the key is
 * down, the Fire skill broadcasts its kind through SwitchState; the Spur and the missile launcher
 * answer in OnStateSwitched, each only if it is the current weapon. They spawn blades and keep
 * them in weak lists that limit further shots, and a blade takes itself off its list when removed.
 * The Spur also gathers charge from the repeated broadcasts, and its PostStep notices the release
 * and fires the laser. Lasers leave damaging tails behind them, and missiles end in a separate
 * blast that carries its own damage.
 */
#include "entity/characters/skills/quote_skills.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/characters/bf_quote.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_ready_bar.h"
#include "platform/win32/crt_rand.h"

namespace {

// The getters return pointers to these strings, so they must live as long as the program and not
// be locals.
const std::wstring kFireName = L"Fire";
const std::wstring kSpurName = L"Spur";
const std::wstring kSpurId = L"QuoteSkill_Spur";
const std::wstring kSpurCheck = L"QuoteSkill_Spur_Check";
const std::wstring kMissileName = L"Missile";
const std::wstring kMissileId = L"QuoteSkill_SuperMissile";
const std::wstring kMissileCheck = L"QuoteSkill_SuperMissile_Check";
const std::wstring kLockName = L"Lock";
const std::wstring kLockId = L"QuoteSkill_Lock";
const std::wstring kLockCheck = L"QuoteSkill_Lock_Check";

constexpr uint32_t kAttackBit = 0x80;
constexpr uint32_t kSpurBarColor = 0xFF00B5FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The character a skill belongs to, or null when it is gone or is no Quote.
std::shared_ptr<BF_Quote> QuoteOf(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<BF_Quote>(owner.lock());
}

// Laser level and release sound by the charge reached; level -1 = no laser.
struct SpurRelease {
  int level;
  const wchar_t* sound;
};
// Tests the thresholds from the top down, so the first match is the highest level reached. A
// charge of 200 gives level 1 without the upgrade and level 2 with it; 20 gives no laser either
// way.
SpurRelease ReleaseFor(int c, bool upgraded) {
  if (upgraded) {
    if (c >= 400) return {4, L"BF_spur_fire_l6"};
    if (c >= 250) return {3, L"BF_spur_fire_l5"};
    if (c >= 150) return {2, L"BF_064_spur_fire_max"};
    if (c >= 80) return {1, L"BF_063_spur_fire_l3"};
    if (c >= 30) return {0, L"BF_062_spur_fire_l2"};
    return {-1, nullptr};
  }
  if (c >= 300) return {2, L"BF_064_spur_fire_max"};
  if (c >= 100) return {1, L"BF_063_spur_fire_l3"};
  if (c >= 40) return {0, L"BF_062_spur_fire_l2"};
  return {-1, nullptr};
}

// The charging sound by the charge, or null.
const wchar_t* ChargeSound(int c, bool upgraded) {
  // The first bounds are inclusive, unlike those in ReleaseFor: at exactly 30 the lowest charging
  // sound still plays although a release would already fire level 0. At full charge there is no
  // charging sound.
  if (upgraded) {
    if (c <= 30) return L"BF_059_spur_charge0";
    if (c <= 80) return L"BF_060_spur_charge1";
    if (c < 150) return L"BF_061_spur_charge2";
    if (c < 250) return L"BF_spur_charge3";
    if (c < 400) return L"BF_spur_charge4";
    return nullptr;
  }
  if (c <= 40) return L"BF_059_spur_charge0";
  if (c <= 100) return L"BF_060_spur_charge1";
  if (c < 300) return L"BF_061_spur_charge2";
  return nullptr;
}

// These tables are indexed by laser level, which both constructors pass through ClampLevel first.
// Levels 3 and 4 come only from an upgraded Spur.
constexpr int kLaserLife[5] = {30, 30, 30, 45, 60};
constexpr int kTailDamage[5] = {3, 6, 11, 15, 24};
const wchar_t* const kLaserLevel[5] = {L"am_spur1_lr", L"am_spur2_lr", L"am_spur3_lr",
                                       L"am_spur4_lr", L"am_spur5_lr"};
const wchar_t* const kLaserVertical[5] = {L"am_spur1_ud", L"am_spur2_ud", L"am_spur3_ud",
                                          L"am_spur4_ud", L"am_spur5_ud"};

int ClampLevel(int level) { return std::clamp(level, 0, 4); }
float LaserMovingBox(int level) { return level == 4 ? 16.0f : 2.0f; }
float LaserRestBox(int level) { return level == 4 ? 16.0f : level == 3 ? 8.0f : 6.0f; }
}  // namespace

BF_QuoteFire::BF_QuoteFire() : EntitySkillState(StateKind::kQuoteFire) {
  icon = -1;
  meterCost = 0;
  cooldownTotal = 30;
}
const std::wstring* BF_QuoteFire::GetName() { return &kFireName; }

void BF_QuoteFire::PostStep() {
  const std::shared_ptr<BF_Quote> q = QuoteOf(owner);
  if (!q) return;
  // There is no latch here, so a held key broadcasts on every update. The Spur depends on that to
  // build its charge; the launcher marks the key as held itself.
  if (q->fishForm || q->currentWeapon == nullptr || unavailable || cooldownCount != 0 ||
      q->meter < meterCost || (q->inputBits & keyBit) == 0 || keyBit == 0) {
    return;
  }
  q->skillInUse = this;
  q->SwitchState(kind);
}

BF_QuoteSpur::BF_QuoteSpur() : EntitySkillState(StateKind::kQuoteSpur) {
  icon = 0;
  meterCost = 0;
  cooldownTotal = 1;
}
const std::wstring* BF_QuoteSpur::GetName() { return &kSpurName; }
const std::wstring* BF_QuoteSpur::GetSkillId() { return &kSpurId; }
const std::wstring* BF_QuoteSpur::GetCheckId() { return &kSpurCheck; }

int BF_QuoteSpur::LiveBlades() { return CountLiveShots(blades); }
void BF_QuoteSpur::Unlink(const Entity* blade) { ForgetShot(blades, blade); }

// The upgrade is looked up first because the release level and the progress both depend on it. The
// release comes before the progress, so the bar's value drops to zero in the same update.
void BF_QuoteSpur::PostStep() {
  const std::shared_ptr<BF_Quote> q = QuoteOf(owner);
  if (!q) return;
  OfferWeapon(*q, *this, q->meter >= meterCost);
  upgraded = HasGunnerItem(*q, L"SpurCharger") ? 1 : 0;
  // Recomputed on every update: gaining the item at a full 300 lets the same charge go on toward
  // 400.
  chargeMax = upgraded ? 400 : 300;
  // Checks only the key and not the current weapon, so a charge begun with the Spur is still
  // released after a switch to another weapon.
  if (charging && (q->inputBits & kAttackBit) == 0) Release(*q);
  if (!charging) {
    progress = 0.0f;
    // Starts the next charge at the beginning of the sound and flash cycle.
    blink = 0;
  }
  PublishSkillSlot();
  UpdateProgress();
  if (charge > 0) ShowReadyBar(*q);
}

// A charge below the first threshold is dropped without a laser. Setting charge to 0 is also what
// lets the ready bar end.
void BF_QuoteSpur::Release(BF_Quote& quote) {
  const SpurRelease r = ReleaseFor(charge, upgraded != 0);
  if (r.level >= 0) {
    quote.PlaySound(r.sound);
    const std::shared_ptr<Entity> self = quote.shared_from_this();
    SpawnFrom(self, MakeEntity<BF_QuoteSpurLaser>(self, r.level));
  }
  charge = 0;
  charging = 0;
}

// The bar fills once per laser level and starts again at each threshold, so these bounds must
// match ReleaseFor. A charge of 70 gives (70 - 40) / 60 = 0.5 without the upgrade and (70 - 30) /
// 50 = 0.8 with it.
void BF_QuoteSpur::UpdateProgress() {
  const float c = static_cast<float>(charge);
  if (upgraded) {
    if (charge >= 400) {
      progress = 1.0f;
    } else if (charge >= 250) {
      progress = (c - 250.0f) / 150.0f;
    } else if (charge >= 150) {
      progress = (c - 150.0f) / 100.0f;
    } else if (charge >= 80) {
      progress = (c - 80.0f) / 70.0f;
    } else if (charge >= 30) {
      progress = (c - 30.0f) / 50.0f;
    } else {
      progress = c / 30.0f;
    }
  } else if (charge >= 300) {
    progress = 1.0f;
  } else if (charge >= 100) {
    progress = (c - 100.0f) / 200.0f;
  } else if (charge >= 40) {
    progress = (c - 40.0f) / 60.0f;
  } else {
    progress = c / 40.0f;
  }
}

void BF_QuoteSpur::ShowReadyBar(BF_Quote& quote) {
  if (const std::shared_ptr<Entity> bar = readyBar.lock(); bar && bar->alive) {
    // Changes colour every two steps of blink: 0 and 1 show the bar colour, 2 and 3 white, 4 and 5
    // the bar colour again.
    bar->tintColor = (blink / 2) % 2 != 0 ? kWhite : kSpurBarColor;
    return;
  }
  // The bar reaches the Spur only through its locked owner, and ends once the owner is gone.
  auto done = [](std::weak_ptr<Entity> ownerRef) {
    const std::shared_ptr<BF_Quote> q = QuoteOf(ownerRef);
    if (!q) return true;
    // The bar stays for as long as there is charge, full or not, and ends after the release.
    if (q->spur.charge != 0) return false;
    q->spur.readyBar.reset();
    return true;
  };
  auto removed = [](std::weak_ptr<Entity> ownerRef) {
    if (const std::shared_ptr<BF_Quote> q = QuoteOf(ownerRef)) q->spur.readyBar.reset();
  };
  const std::shared_ptr<Entity> self = quote.shared_from_this();
  // The bar reads progress through a raw pointer, so the member must stay in place while the bar
  // is alive.
  auto bar = MakeEntity<PeReadyBar>(self, &progress, kSpurBarColor, 0.0f, -16.0f, done,
                                          removed);
  readyBar = bar;
  SpawnFrom(self, bar);
}

// The first Fire broadcast of a press shoots a blade and sets charging; the following ones add
// charge until PostStep sees the key up.
bool BF_QuoteSpur::OnStateSwitched(int switchedKind) {
  const std::shared_ptr<BF_Quote> q = QuoteOf(owner);
  if (!q) return false;
  if (SwitchToWeapon(*q, *this, switchedKind)) return false;
  if (switchedKind != StateKind::kQuoteFire) return false;
  // The blade limit holds back charging as well as shooting: after two quick presses the second
  // charge does not grow until one of the two blades is gone.
  if (LiveBlades() >= 2 || q->currentWeapon != this) return false;
  if (!charging) {
    const std::shared_ptr<Entity> self = q->shared_from_this();
    auto blade = MakeEntity<BF_QuoteSpurBlade>(self);
    SpawnFrom(self, blade);
    blades.push_back(blade);
    charging = 1;
    return false;
  }
  ++blink;
  // Sounds on two broadcasts out of four, in step with the white phase of the bar.
  if ((blink / 2) % 2 != 0) {
    if (const wchar_t* sound = ChargeSound(charge, upgraded != 0)) q->PlaySound(sound);
  }
  // At 2 per broadcast, 300 takes 150 broadcasts and 400 takes 200. Once the maximum is reached
  // this block is skipped, so the charged sound plays once per charge.
  if (charge < chargeMax) {
    charge += 2;
    if (charge >= chargeMax) {
      charge = chargeMax;
      q->PlaySound(upgraded ? L"BF_spur_charged2" : L"BF_065_spur_charged");
    }
  }
  return false;
}

BF_QuoteSuperMissile::BF_QuoteSuperMissile() : EntitySkillState(StateKind::kQuoteSuperMissile) {
  icon = 1;
  meterCost = 5;
  cooldownTotal = 1;
}
const std::wstring* BF_QuoteSuperMissile::GetName() { return &kMissileName; }
const std::wstring* BF_QuoteSuperMissile::GetSkillId() { return &kMissileId; }
const std::wstring* BF_QuoteSuperMissile::GetCheckId() { return &kMissileCheck; }

int BF_QuoteSuperMissile::LiveMissiles() { return CountLiveShots(missiles); }
void BF_QuoteSuperMissile::Unlink(const Entity* missile) { ForgetShot(missiles, missile); }

void BF_QuoteSuperMissile::PostStep() {
  const std::shared_ptr<BF_Quote> q = QuoteOf(owner);
  if (!q) return;
  // Passes true where the Spur passes its meter test, so an empty meter does not count against the
  // launcher here.
  OfferWeapon(*q, *this, true);
  PublishSkillSlot();
  if (outOfAmmoTimer > 0) --outOfAmmoTimer;
}

bool BF_QuoteSuperMissile::OnStateSwitched(int switchedKind) {
  const std::shared_ptr<BF_Quote> q = QuoteOf(owner);
  if (!q) return false;
  if (SwitchToWeapon(*q, *this, switchedKind)) return false;
  // The count is taken before the volley: with 3 missiles flying another volley is allowed, making
  // 6, and from 4 on it is refused. A refusal leaves heldBits alone, so a key kept down tries
  // again on the next broadcast.
  if (switchedKind != StateKind::kQuoteFire || q->currentWeapon != this || LiveMissiles() > 3) {
    return false;
  }
  // The price is written out here apart from meterCost, so the two have to be changed together.
  if (q->meter >= 5) {
    q->meter -= 5;
    q->PlaySound(L"BF_037_gun_click");
    Volley(*q);
  } else {
    // The timer limits only the sign; the click below sounds on each press without enough meter.
    if (outOfAmmoTimer == 0) {
      SpawnOutOfAmmo(q, q->x, q->y);
      outOfAmmoTimer = outOfAmmoDelay;
    }
    q->PlaySound(L"BF_037_gun_click");
  }
  // Marks the key as held after a volley or an empty click, which keeps one press from firing
  // again and again.
  q->heldBits |= kAttackBit;
  return false;
}

void BF_QuoteSuperMissile::Volley(BF_Quote& quote) {
  struct Offset {
    float dx, dy;
  };
  // Offsets of missiles 1 to 3 by aim and facing.
  static constexpr Offset kLevelLeft[3] = {{-6, 1}, {0, -8}, {4, -1}};
  static constexpr Offset kLevelRight[3] = {{6, 1}, {0, -8}, {-4, -1}};
  static constexpr Offset kUpLeft[3] = {{-1, -8}, {3, 0}, {-3, 0}};
  static constexpr Offset kUpRight[3] = {{1, -8}, {3, 0}, {-3, 0}};
  static constexpr Offset kDownLeft[3] = {{-1, 8}, {3, 0}, {-3, 0}};
  static constexpr Offset kDownRight[3] = {{1, 8}, {-3, 0}, {3, 0}};
  const bool right = quote.direction != 0;
  // A vertical aim decides before the facing; the facing then picks the left or right variant.
  const Offset* offsets = quote.lookDirection < 0   ? (right ? kUpRight : kUpLeft)
                          : quote.lookDirection > 0 ? (right ? kDownRight : kDownLeft)
                                                    : (right ? kLevelRight : kLevelLeft);
  const std::shared_ptr<Entity> self = quote.shared_from_this();
  for (int i = 0; i < 3; ++i) {
    auto missile = MakeEntity<BF_QuoteSuperMissileBlade>(self);
    // Replaces the position set by the constructor. This must happen before SpawnFrom, because
    // OnAdded takes the missile's start line and its sideways direction from it.
    missile->x = missile->prevX = missile->drawX = quote.x + offsets[i].dx;
    missile->y = missile->prevY = missile->drawY = quote.y + offsets[i].dy;
    SpawnFrom(self, missile);
    missiles.push_back(missile);
  }
}

BF_QuoteLock::BF_QuoteLock() : EntitySkillState(StateKind::kQuoteLock) {
  icon = 2;
  meterCost = 0;
  cooldownTotal = 1;
}
const std::wstring* BF_QuoteLock::GetName() { return &kLockName; }
const std::wstring* BF_QuoteLock::GetSkillId() { return &kLockId; }
const std::wstring* BF_QuoteLock::GetCheckId() { return &kLockCheck; }

void BF_QuoteLock::PostStep() {
  const std::shared_ptr<BF_Quote> q = QuoteOf(owner);
  if (!q) return;
  panelFlag = q->fishForm;
  // The fish form switches the lock off for good: on leaving the form it stays off until the key
  // is pressed again.
  if (q->fishForm) {
    on = 0;
  } else if (!unavailable && keyBit != 0 && (q->inputBits & keyBit) != 0) {
    q->skillInUse = this;
    q->SwitchState(kind);
  }
  // Mirrors the lock in the cooldown, 1 while on and 0 while off, and has to be set before the
  // slot is published.
  cooldownCount = on ? cooldownTotal : 0;
  PublishSkillSlot();
}

bool BF_QuoteLock::OnStateSwitched(int switchedKind) {
  const std::shared_ptr<BF_Quote> q = QuoteOf(owner);
  if (!q) return false;
  if (switchedKind == kind) {
    on = on ? 0 : 1;
    // Without marking the key as held, keeping it down would flip the lock on every update.
    q->heldBits |= keyBit;
  } else {
    enabled = 0;
  }
  return false;
}

BF_QuoteSpurBlade::BF_QuoteSpurBlade(const std::shared_ptr<Entity>& character)
    : GunBlade(character) {
  const int aim = PlaceAtCharacter(character, 8.0f);
  animation = aim != 0 ? L"am_polarstar3_ud" : L"am_polarstar3_lr";
  actionLimit = 16;
  damage = 4;
  movingBox = 2.0f;
  restBox = 6.0f;
  SetBox(restBox);
  collision.ignoreSolidEntities = 1;
  PlaySound(L"BF_049_polar_star_l3");
}

void BF_QuoteSpurBlade::Update() {
  Move(true);
  if (LifeEnded()) return;
  HitWall();
}

// Undoes whatever the base collision does to the velocity but keeps its other results, such as the
// blocked flags. The laser and its tail do the same.
void BF_QuoteSpurBlade::CollideWithMap() {
  const float keepX = vx, keepY = vy;
  Entity::CollideWithMap();
  vx = keepX;
  vy = keepY;
}

// Unlinks before the base removal, so the blade no longer counts toward the limit of two. If Quote
// is already gone there is no list to update.
void BF_QuoteSpurBlade::Remove() {
  if (const std::shared_ptr<BF_Quote> q = QuoteOf(owner)) q->spur.Unlink(this);
  Entity::Remove();
}

BF_QuoteSpurLaser::BF_QuoteSpurLaser(const std::shared_ptr<Entity>& character, int laserLevel)
    : GunBlade(character), level(ClampLevel(laserLevel)) {
  const int aim = PlaceAtCharacter(character, 8.0f);
  animation = aim != 0 ? kLaserVertical[level] : kLaserLevel[level];
  // One number serves as both damage and hit limit: level 0 gives 4, level 2 gives 12, level 4
  // gives 20.
  maxHits = damage = 4 * (level + 1);
  hitMemoryFrames = 2;
  actionLimit = kLaserLife[level];
  movingBox = LaserMovingBox(level);
  restBox = LaserRestBox(level);
  SetBox(restBox);
  if (level == 4) {
    collision.collidesWithTiles = 0;
    collision.blockedBySolids = 0;
  }
}

void BF_QuoteSpurLaser::Update() {
  Move(true);
  // Runs after Move and before the end checks, so the tail sits at the new position and the
  // laser's last update leaves one too.
  if (const std::shared_ptr<Entity> self = weakSelf.lock()) {
    auto tail = MakeEntity<BF_QuoteSpurLaserTail>(owner.lock(), level, lookDirection,
                                                        direction);
    tail->x = tail->prevX = tail->drawX = x;
    tail->y = tail->prevY = tail->drawY = y;
    SpawnFrom(self, tail);
  }
  if (LifeEnded()) return;
  HitWall();
}

void BF_QuoteSpurLaser::CollideWithMap() {
  const float keepX = vx, keepY = vy;
  Entity::CollideWithMap();
  vx = keepX;
  vy = keepY;
}

void BF_QuoteSpurLaser::GetAttack(std::weak_ptr<Entity> victim, int& outDamage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  GunBlade::GetAttack(std::move(victim), outDamage, angle, flag, a, b, c);
  // The base call fills in the angle and the other values, then the damage is replaced. With
  // hitCount at 0 the difference is the whole of maxHits, so a level 1 laser deals 8 first and 0
  // afterwards.
  outDamage = hitCount > 0 ? 0 : maxHits - hitCount;
}

// Does not place itself at the character: aim and facing come from the laser, and the laser sets
// the position before spawning it.
BF_QuoteSpurLaserTail::BF_QuoteSpurLaserTail(const std::shared_ptr<Entity>& character,
                                             int tailLevel, int aim, int facing)
    : GunBlade(character), level(ClampLevel(tailLevel)) {
  direction = facing;
  lookDirection = aim;
  animation = aim != 0 ? kLaserVertical[level] : kLaserLevel[level];
  damage = kTailDamage[level];
  maxHits = 100;
  hitMemoryFrames = 2;
  actionLimit = kLaserLife[level];
  movingBox = LaserMovingBox(level);
  restBox = LaserRestBox(level);
  SetBox(restBox);
  if (level == 4) {
    collision.collidesWithTiles = 0;
    collision.blockedBySolids = 0;
  }
}

void BF_QuoteSpurLaserTail::Update() {
  Move(true);
  ++updates;
  // Update 21 shows frame 1, update 22 frame 2, and update 23 removes the tail. That is earlier
  // than the shortest life in kLaserLife, 30.
  if (updates > 20) {
    frame = updates - 20;
    if (frame > 2) {
      Remove();
      return;
    }
  }
  if (LifeEnded()) return;
  HitWall();
}

void BF_QuoteSpurLaserTail::CollideWithMap() {
  const float keepX = vx, keepY = vy;
  Entity::CollideWithMap();
  vx = keepX;
  vy = keepY;
}

void BF_QuoteSpurLaserTail::GetAttack(std::weak_ptr<Entity> victim, int& outDamage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  GunBlade::GetAttack(std::move(victim), outDamage, angle, flag, a, b, c);
  outDamage = hitCount > 0 ? 0 : damage;
}

int BF_QuoteSuperMissileBlade::madeCount = 0;

BF_QuoteSuperMissileBlade::BF_QuoteSuperMissileBlade(const std::shared_ptr<Entity>& character)
    : GunBlade(character) {
  // The missile is given no launch speed, unlike the 8 of the Spur's shots; OnAdded and Update
  // supply its motion.
  const int aim = PlaceAtCharacter(character, 0.0f);
  animation = aim < 0   ? L"am_supermissile_u"
              : aim > 0 ? L"am_supermissile_d"
              : direction != 0 ? L"am_supermissile_r"
                               : L"am_supermissile_l";
  actionLimit = 40;
  movingBox = 2.0f;
  restBox = 4.0f;
  SetBox(restBox);
}

void BF_QuoteSuperMissileBlade::OnAdded(std::weak_ptr<Entity> self) {
  // Taken here and not in the constructor, because Volley moves the missile after building it.
  startX = x;
  startY = y;
  ++madeCount;
  static constexpr int kRates[3] = {512, 256, 170};
  // The counter is raised first, so the first missile gets 256, the second 170 and the third 512.
  // Three missiles added in a row therefore get three different rates and spread out along the
  // aim.
  acceleration = kRates[madeCount % 3];
  // The remainder runs from 0 to 1024, which gives a speed from -1 to 1 px per update.
  const float random = static_cast<float>(win32::CrtRand() % 1025 - 512) / 512.0f;
  const std::shared_ptr<Entity> character = owner.lock();
  // The random speed lies along the aim. Across it the missile gets a fixed 0.5 px away from
  // Quote's centre line; one exactly on the line goes up, or left when aiming vertically.
  if (lookDirection == 0) {
    if (character) vy = y > character->y ? 0.5f : -0.5f;
    vx = random;
  } else {
    if (character) vx = x > character->x ? 0.5f : -0.5f;
    vy = random;
  }
  GunBlade::OnAdded(std::move(self));
}

void BF_QuoteSuperMissileBlade::Update() {
  Move(true);
  if (LifeEnded()) return;
  const bool vertical = lookDirection != 0;
  // An update that finds this flag set only clears it and skips the test for a wall ahead.
  if (collision.blockedBySolids) {
    collision.blockedBySolids = 0;
  } else if (vertical ? (lookDirection < 0 ? collision.blockedTop : collision.blockedBottom)
                      : (direction != 0 ? collision.blockedRight : collision.blockedLeft)) {
    Explode();
    return;
  }
  // Converts to px per update squared: 256 becomes 0.5.
  const float rate = static_cast<float>(acceleration) / 512.0f;
  if (vertical) {
    // Taking the absolute value and not just flipping the sign sends the missile away from the
    // side wall even if contact lasts several updates.
    if (collision.blockedLeft) vx = std::fabs(vx);
    if (collision.blockedRight) vx = -std::fabs(vx);
    vy += lookDirection < 0 ? -rate : rate;
    // Pulls back toward the start line by a fixed step, so the missile swings across it instead of
    // settling on it.
    vx += x > startX ? -0.125f : 0.125f;
  } else {
    if (collision.blockedTop) vy = std::fabs(vy);
    if (collision.blockedBottom) vy = -std::fabs(vy);
    vx += direction != 0 ? rate : -rate;
    vy += y > startY ? -0.125f : 0.125f;
  }
  // At the fastest rate, 1 px per update squared, a missile starting from rest reaches this limit
  // after 10 updates.
  vx = std::clamp(vx, -10.0f, 10.0f);
  vy = std::clamp(vy, -10.0f, 10.0f);
  ++updates;
  if (updates % 3 == 0) {
    if (const std::shared_ptr<Entity> self = weakSelf.lock()) {
      // The puff goes 8 px behind the missile, opposite to its aim.
      float bx = x, by = y;
      if (vertical) {
        by += lookDirection < 0 ? 8.0f : -8.0f;
      } else {
        bx += direction != 0 ? -8.0f : 8.0f;
      }
      auto puff = MakeEntity<BF_PeBooster>(direction, lookDirection);
      puff->x = puff->prevX = puff->drawX = bx;
      puff->y = puff->prevY = puff->drawY = by;
      SpawnFrom(self, puff);
    }
  }
}

void BF_QuoteSuperMissileBlade::Remove() {
  if (const std::shared_ptr<BF_Quote> q = QuoteOf(owner)) q->superMissile.Unlink(this);
  Entity::Remove();
}

void BF_QuoteSuperMissileBlade::GetAttack(std::weak_ptr<Entity> victim, int& outDamage,
                                          float& angle, bool& flag, int& a, float& b, float& c) {
  // Calls Entity's version directly and so passes over GunBlade's, which the laser and the tail
  // build on.
  Entity::GetAttack(std::move(victim), outDamage, angle, flag, a, b, c);
}

void BF_QuoteSuperMissileBlade::OnHit(std::weak_ptr<Entity>) { Explode(); }

bool BF_QuoteSuperMissileBlade::TakeDamage(std::weak_ptr<Entity>, int hitDamage, float, bool,
                                           int, float, float, int& dealt) {
  // Filled in before the check, so a refused hit reports its damage as well.
  dealt = hitDamage;
  if (hitDamage < 1) return false;
  Explode();
  return true;
}

void BF_QuoteSuperMissileBlade::Explode() {
  // Hits, damage and walls can all lead here, so a missile that has already ended must not make a
  // second blast.
  if (!alive) return;
  const std::shared_ptr<Entity> character = owner.lock();
  const std::shared_ptr<Entity> self = weakSelf.lock();
  if (character && character->alive && self) {
    // The blast belongs to the character and not to the missile, which is removed right below.
    // Without a living character the missile goes without a blast.
    auto blast = MakeEntity<BF_QuoteSuperMissileBladeExplode>(character);
    blast->x = blast->prevX = blast->drawX = x;
    blast->y = blast->prevY = blast->drawY = y;
    SpawnFrom(self, blast);
  }
  Remove();
}

BF_QuoteSuperMissileBladeExplode::BF_QuoteSuperMissileBladeExplode(
    const std::shared_ptr<Entity>& character)
    : GunBlade(character) {
  animation.clear();
  damage = 2;
  maxHits = 100;
  hitMemoryFrames = 1;
  actionLimit = 7;
  movingBox = restBox = 12.0f;
  SetBox(restBox);
}

void BF_QuoteSuperMissileBladeExplode::OnAdded(std::weak_ptr<Entity> self) {
  PlaySound(L"BF_044_missile_hit");
  GunBlade::OnAdded(std::move(self));
}

void BF_QuoteSuperMissileBladeExplode::Update() {
  // The counter runs 6, 5, 4, 3, 2, 1, 0, so smoke comes at 6, 3 and 0, and the blast ends when it
  // drops to -1 in the seventh update. This counter ends the blast here; LifeEnded is not called.
  if (counter % 3 == 0) {
    if (const std::shared_ptr<Entity> self = weakSelf.lock()) {
      // Picks a centre up to 40 px away on each axis, then scatters two puffs up to 12 px around
      // it and puts the flash on the centre itself.
      const float cx = x + static_cast<float>(win32::CrtRand() % 81 - 40);
      const float cy = y + static_cast<float>(win32::CrtRand() % 81 - 40);
      for (int i = 0; i < 2; ++i) {
        const int px = win32::CrtRand() % 25 - 12;
        const int py = win32::CrtRand() % 25 - 12;
        std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
        static_cast<BF_PeSmoke&>(*puff).colour = 1;
        puff->animation = L"pe_smoke_gold";
        puff->x = puff->prevX = puff->drawX = cx + static_cast<float>(px);
        puff->y = puff->prevY = puff->drawY = cy + static_cast<float>(py);
        SpawnFrom(self, puff);
      }
      SpawnFlash(self, cx, cy);
    }
  }
  --counter;
  if (counter < 0) Remove();
}
