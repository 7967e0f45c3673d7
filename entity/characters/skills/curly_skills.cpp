/*
 * Turns Curly's button presses into shots and an energy shield, and moves the entities they spawn.
 * The fire skill only switches the character to the fire state; the weapon that is `currentWeapon`
 * answers that switch in OnStateSwitched by spawning blades. The shield goes up and down by the
 * same route, drains the meter while up, and blocks both damage and firing. The PostStep methods
 * keep the timers and publish the skill slots. Ready bar and circle are held weakly, so they may
 * disappear before their skill does.
 */
#include "entity/characters/skills/curly_skills.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/characters/bf_curly.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_ready_bar.h"
#include "platform/win32/crt_rand.h"

namespace {

// GetName, GetSkillId and GetCheckId hand out the addresses of these strings, so they must be
// objects that live for the whole program.
const std::wstring kCurlyFireName = L"Fire";
const std::wstring kGunName = L"MachineGun";
const std::wstring kGunId = L"CurlySkill_MachineGun";
const std::wstring kGunCheck = L"CurlySkill_MachineGun_Check";
const std::wstring kNemesisName = L"Nemesis";
const std::wstring kNemesisId = L"CurlySkill_Nemesis";
const std::wstring kNemesisCheck = L"CurlySkill_Nemesis_Check";
const std::wstring kShieldName = L"EnergyShield";
const std::wstring kShieldId = L"CurlySkill_EnergyShield";
const std::wstring kShieldCheck = L"CurlySkill_EnergyShield_Check";

constexpr uint32_t kCurlyAttackBit = 0x80;
constexpr uint32_t kGunBarColor = 0xFFFFFFFFu;
constexpr float kBladeSpeed = 8.0f;
constexpr float kDegree = 0.017453292f;
constexpr float kAlphaStep = 0.05f;

// The character a skill belongs to, or null when it is gone or is no Curly.
std::shared_ptr<BF_Curly> CurlyOf(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<BF_Curly>(owner.lock());
}

// (rand() % 1025 - 512) / 512: -1..1 in 1/512 steps.
float RandomUnit() { return static_cast<float>(win32::CrtRand() % 1025 - 512) / 512.0f; }

// A whole offset within -low..high.
int RandomOffset(float low, float high) {
  // `low` is a distance below zero, as box sides are stored. Sides 4 and 4 give l = 4 and span =
  // 9, so the result runs from -4 to 4. Fractions are cut off, and the span test avoids a
  // remainder by zero.
  const int l = static_cast<int>(low);
  const int span = static_cast<int>(high) + l + 1;
  return -l + (span > 0 ? win32::CrtRand() % span : 0);
}

}  // namespace

// ---- Fire -------------------------------------------------------------------------------------

BF_CurlyFire::BF_CurlyFire() : EntitySkillState(StateKind::kCurlyFire) {
  icon = -1;
  meterCost = 0;
  cooldownTotal = 30;
}
const std::wstring* BF_CurlyFire::GetName() { return &kCurlyFireName; }

// Firing is only requested here; the current weapon's OnStateSwitched decides whether a shot
// leaves. A raised shield, the fish form or having no weapon stops the request early.
void BF_CurlyFire::PostStep() {
  const std::shared_ptr<BF_Curly> c = CurlyOf(owner);
  if (!c) return;
  if (c->fishForm || c->currentWeapon == nullptr || c->energyShield.on || unavailable ||
      keyBit == 0 || (c->inputBits & keyBit) == 0 || cooldownCount != 0 || c->meter < meterCost) {
    return;
  }
  c->skillInUse = this;
  c->SwitchState(kind);
}

// ---- machine gun ------------------------------------------------------------------------------

BF_CurlyMachineGun::BF_CurlyMachineGun() : EntitySkillState(StateKind::kCurlyMachineGun) {
  icon = 0;
  meterCost = 0;
  cooldownTotal = 7;
}
const std::wstring* BF_CurlyMachineGun::GetName() { return &kGunName; }
const std::wstring* BF_CurlyMachineGun::GetSkillId() { return &kGunId; }
const std::wstring* BF_CurlyMachineGun::GetCheckId() { return &kGunCheck; }

void BF_CurlyMachineGun::PostStep() {
  const std::shared_ptr<BF_Curly> c = CurlyOf(owner);
  if (!c) return;
  OfferWeapon(*c, *this, c->meter >= meterCost);
  upgraded = HasGunnerItem(*c, L"MachinegunWheelModule") ? 1 : 0;
  if (cooldownCount > 0) --cooldownCount;
  progress = static_cast<float>(ammo) / static_cast<float>(ammoMax);
  if (outOfAmmoTimer > 0) --outOfAmmoTimer;
  // Reloading advances only while attack is released; holding it freezes both timers. Each shot
  // sets `reloadCountdown` to `reloadDelay`. Once that has run out, a round returns every second
  // frame: the step timer goes 2, 1, 0, and the frame that reaches 0 adds the round and sets 2
  // again.
  if ((c->inputBits & kCurlyAttackBit) == 0) {
    if (reloadCountdown > 0) --reloadCountdown;
    if (reloadCountdown == 0) {
      if (reloadStepTimer > 0) --reloadStepTimer;
      if (reloadStepTimer == 0 && ammo < ammoMax) {
        ++ammo;
        reloadStepTimer = 2;
      }
    }
  }
  if (ammo < ammoMax) ShowReadyBar(*c);
  PublishSkillSlot();
}

// PostStep calls this on every frame with rounds missing; the weak `readyBar` keeps a second bar
// from appearing while the first is alive.
void BF_CurlyMachineGun::ShowReadyBar(BF_Curly& curly) {
  if (const std::shared_ptr<Entity> bar = readyBar.lock(); bar && bar->alive) return;
  // The bar reaches the gun only through its locked owner, and ends once the owner is gone.
  auto full = [](std::weak_ptr<Entity> ownerRef) {
    const std::shared_ptr<BF_Curly> c = CurlyOf(ownerRef);
    if (!c) return true;
    if (c->machineGun.ammo != c->machineGun.ammoMax) return false;
    // Clearing the reference at full ammo lets the next shot open a new bar even if this one has
    // not gone yet.
    c->machineGun.readyBar.reset();
    return true;
  };
  auto removed = [](std::weak_ptr<Entity> ownerRef) {
    if (const std::shared_ptr<BF_Curly> c = CurlyOf(ownerRef)) c->machineGun.readyBar.reset();
  };
  const std::shared_ptr<Entity> self = curly.shared_from_this();
  auto bar =
      MakeEntity<PeReadyBar>(self, &progress, kGunBarColor, 0.0f, -16.0f, full, removed);
  readyBar = bar;
  SpawnFrom(self, bar);
}

bool BF_CurlyMachineGun::OnStateSwitched(int switchedKind) {
  const std::shared_ptr<BF_Curly> c = CurlyOf(owner);
  if (!c) return false;
  if (SwitchToWeapon(*c, *this, switchedKind)) return false;
  // The gun's own cooldown has to be tested here, since the fire skill looks only at its own count
  // and can request fire while the gun is still cooling.
  if (switchedKind != StateKind::kCurlyFire || cooldownCount != 0 || c->currentWeapon != this) {
    return false;
  }
  if (ammo > 0) {
    --ammo;
    reloadCountdown = reloadDelay;
    Shoot(*c);
    cooldownCount = cooldownTotal;
  } else if (outOfAmmoTimer == 0) {
    SpawnOutOfAmmo(c, c->x, c->y);
    outOfAmmoTimer = outOfAmmoDelay;
    c->PlaySound(L"BF_037_gun_click");
  }
  return false;
}

void BF_CurlyMachineGun::Shoot(BF_Curly& curly) {
  const std::shared_ptr<Entity> self = curly.shared_from_this();
  const int aim = curly.lookDirection;
  if (upgraded) {
    // Angles turn clockwise on screen because y points down: 90 is down, 270 is up. One roll of -1
    // to 1 turns the whole fan. Facing right with a roll of 0, `first` is -10, so a spread entry
    // of 10 would fly level.
    const int base = aim < 0 ? 270 : aim > 0 ? 90 : curly.direction == 0 ? 180 : 0;
    const int first = win32::CrtRand() % 3 - 1 + base - 10;
    for (float spread : spreadAngles) {
      auto blade = MakeEntity<BF_CurlyMachineGunBlade>(self);
      const float radians = (static_cast<float>(first) + spread) * kDegree;
      // The speed is rolled for each blade, 8 plus or minus 1.5.
      const float s = static_cast<float>(win32::CrtRand() % 1537 - 768) / 512.0f + kBladeSpeed;
      blade->vx = std::cos(radians) * s;
      blade->vy = std::sin(radians) * s;
      SpawnFrom(self, blade);
    }
    // Shooting down lifts the character: a fall of 3 is halved to 1.5 and becomes -0.5. The limit
    // of -4 keeps repeated shots from adding up without end. Shooting up pushes down by 1, to 4 at
    // most, and level shots give no push.
    if (aim > 0) {
      if (curly.vy > 0.0f) curly.vy *= 0.5f;
      curly.vy = std::max(curly.vy - 2.0f, -4.0f);
    } else if (aim < 0) {
      curly.vy = std::min(curly.vy + 1.0f, 4.0f);
    }
    return;
  }
  SpawnFrom(self, MakeEntity<BF_CurlyMachineGunBlade>(self));
  if (aim > 0) {
    if (curly.vy > 0.0f) curly.vy *= 0.5f;
    curly.vy = std::max(curly.vy - 1.0f, -2.0f);
  } else if (aim < 0) {
    curly.vy = std::min(curly.vy + 0.5f, 2.0f);
  }
}

// ---- Nemesis ----------------------------------------------------------------------------------

BF_CurlyNemesis::BF_CurlyNemesis() : EntitySkillState(StateKind::kCurlyNemesis) {
  icon = 1;
  meterCost = 0;
  cooldownTotal = 7;
}
const std::wstring* BF_CurlyNemesis::GetName() { return &kNemesisName; }
const std::wstring* BF_CurlyNemesis::GetSkillId() { return &kNemesisId; }
const std::wstring* BF_CurlyNemesis::GetCheckId() { return &kNemesisCheck; }

int BF_CurlyNemesis::LiveBlades() { return CountLiveShots(blades); }
void BF_CurlyNemesis::Unlink(const Entity* blade) { ForgetShot(blades, blade); }

void BF_CurlyNemesis::PostStep() {
  const std::shared_ptr<BF_Curly> c = CurlyOf(owner);
  if (!c) return;
  OfferWeapon(*c, *this, c->meter >= meterCost);
  PublishSkillSlot();
  if (cooldownCount > 0) --cooldownCount;
}

bool BF_CurlyNemesis::OnStateSwitched(int switchedKind) {
  const std::shared_ptr<BF_Curly> c = CurlyOf(owner);
  if (!c) return false;
  if (SwitchToWeapon(*c, *this, switchedKind)) return false;
  // Two live blades are the limit for player and AI alike. The cooldown holds back only the AI, so
  // a player can fire the second blade while it still runs.
  if (switchedKind != StateKind::kCurlyFire || c->currentWeapon != this || LiveBlades() >= 2 ||
      (c->aiEnabled && cooldownCount != 0)) {
    return false;
  }
  const std::shared_ptr<Entity> self = c->shared_from_this();
  auto blade = MakeEntity<BF_CurlyNemesisBlade>(self);
  SpawnFrom(self, blade);
  blades.push_back(blade);
  cooldownCount = cooldownTotal;
  c->heldBits |= kCurlyAttackBit;
  return false;
}

// ---- energy shield ----------------------------------------------------------------------------

BF_CurlyEnergyShield::BF_CurlyEnergyShield() : EntitySkillState(StateKind::kCurlyEnergyShield) {
  icon = 2;
  meterCost = 1;
  cooldownTotal = 30;
}
const std::wstring* BF_CurlyEnergyShield::GetName() { return &kShieldName; }
const std::wstring* BF_CurlyEnergyShield::GetSkillId() { return &kShieldId; }
const std::wstring* BF_CurlyEnergyShield::GetCheckId() { return &kShieldCheck; }

void BF_CurlyEnergyShield::PostStep() {
  const std::shared_ptr<BF_Curly> c = CurlyOf(owner);
  if (!c) return;
  panelFlag = c->meter < meterCost || c->fishForm || unavailable;
  // The same press raises and lowers the shield under the same conditions, so with an empty meter
  // a press cannot lower it; the drain below ends it.
  if (!unavailable && keyBit != 0 && (c->inputBits & keyBit) != 0 && cooldownCount == 0 &&
      c->meter >= meterCost && !c->fishForm) {
    c->skillInUse = this;
    c->SwitchState(kind);
  }
  if (on) {
    ShowCircle(*c);
    const EngineServiceTable* table = c->services;
    const bool eventQueued = table != nullptr && table->HasQueuedEvents != nullptr &&
                             table->HasQueuedEvents(table->EventRunnerContext);
    if (!eventQueued) {
      if (drainTimer > 0) --drainTimer;
      if (drainTimer == 0) {
        // Meter 0 does not end the shield at once. Raised with meter 1, it pays that point, stays
        // up for one `drainPeriod`, and falls when the timer reaches 0 with nothing left to pay.
        if (c->meter > 0) {
          c->meter -= meterCost;
          drainTimer = drainPeriod;
        } else {
          on = 0;
          cooldownCount = cooldownTotal;
          DismissCircle();
        }
      }
    }
  }
  if (cooldownCount > 0) --cooldownCount;
  // While the shield is up, the slot is published with a full cooldown. The count goes back to 0
  // straight after, or the press that lowers the shield would fail its cooldown test.
  if (cooldownCount == 0) {
    cooldownCount = on ? cooldownTotal : 0;
    PublishSkillSlot();
    cooldownCount = 0;
  } else {
    PublishSkillSlot();
  }
}

bool BF_CurlyEnergyShield::OnStateSwitched(int switchedKind) {
  const std::shared_ptr<BF_Curly> c = CurlyOf(owner);
  if (!c) return false;
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  // Both branches read `on` before it flips. Lowering starts the cooldown and costs nothing;
  // raising pays `meterCost` at once and starts the first drain period.
  if (on) {
    cooldownCount = cooldownTotal;
    DismissCircle();
  } else {
    ShowCircle(*c);
    c->meter -= meterCost;
    drainTimer = drainPeriod;
  }
  on = on ? 0 : 1;
  c->heldBits |= keyBit;
  return false;
}

void BF_CurlyEnergyShield::ShowCircle(BF_Curly& curly) {
  if (const std::shared_ptr<Entity> shown = circle.lock(); shown && shown->alive) return;
  const std::shared_ptr<Entity> self = curly.shared_from_this();
  auto made = MakeEntity<BF_CurlyEnergyShieldCircle>(self);
  circle = made;
  SpawnFrom(self, made);
}

void BF_CurlyEnergyShield::DismissCircle() {
  if (const std::shared_ptr<Entity> shown = circle.lock()) {
    // The circle fades and removes itself once this flag is set. Dropping the reference below lets
    // a new circle appear while the old one still fades.
    static_cast<BF_CurlyEnergyShieldCircle&>(*shown).dismissed = 1;
  }
  circle.reset();
}

bool BF_CurlyEnergyShield::FilterDamage(std::weak_ptr<Entity>, int&, float&, bool&, int&, float&,
                                        float&, int& dealt, bool& taken) {
  if (!on) return false;
  // A hit of any strength is answered as taken with 0 dealt, and it costs no meter.
  dealt = 0;
  taken = true;
  return true;
}

// ---- blades -----------------------------------------------------------------------------------

BF_CurlyMachineGunBlade::BF_CurlyMachineGunBlade(const std::shared_ptr<Entity>& character)
    : GunBlade(character) {
  const int aim = PlaceAtCharacter(character, kBladeSpeed);
  animation = aim < 0          ? L"am_machinegun_u"
              : aim > 0        ? L"am_machinegun_d"
              : direction != 0 ? L"am_machinegun_r"
                               : L"am_machinegun_l";
  // The drift of at most 170/512, about 0.33, goes on the axis across the shot, so a stream of
  // plain shots scatters slightly.
  const float drift = static_cast<float>(win32::CrtRand() % 341 - 170) / 512.0f;
  if (aim != 0) {
    vx = drift;
  } else {
    vy = drift;
  }
  actionLimit = 20;
  damage = 6;
  movingBox = restBox = 2.0f;
  SetBox(restBox);
  collision.ignoreSolidEntities = 1;
  collision.breaksTiles = 1;
  PlaySound(L"BF_049_polar_star_l3");
}

void BF_CurlyMachineGunBlade::Update() {
  Move(false);
  // A fan blade with both components nonzero keeps the angle Shoot gave it. If either is 0, the
  // axis of the shot is set back to `speed` and the cross axis keeps its value.
  if (vx == 0.0f || vy == 0.0f) {
    if (lookDirection != 0) {
      vy = lookDirection < 0 ? -speed : speed;
    } else {
      vx = direction != 0 ? speed : -speed;
    }
  }
  if (LifeEnded()) return;
  HitWall();
}

BF_CurlyNemesisBlade::BF_CurlyNemesisBlade(const std::shared_ptr<Entity>& character)
    : GunBlade(character) {
  const int aim = PlaceAtCharacter(character, kBladeSpeed);
  animation = aim < 0          ? L"am_nemesis_set_u"
              : aim > 0        ? L"am_nemesis_set_d"
              : direction != 0 ? L"am_nemesis_set_r"
                               : L"am_nemesis_set_l";
  actionLimit = 20;
  damage = 4;
  maxHits = 4;
  hitMemoryFrames = 0;
  movingBox = 3.0f;
  restBox = 4.0f;
  SetBox(restBox);
  collision.ignoreSolidEntities = 1;
  PlaySound(L"BF_117");
}

void BF_CurlyNemesisBlade::Update() {
  Move(true);
  // The launch animation plays until image 4, then the flight animation starts from image 0;
  // `flying` makes this happen once.
  if (!flying && frame >= 4) {
    flying = 1;
    animation = lookDirection < 0   ? L"am_nemesis_u"
                : lookDirection > 0 ? L"am_nemesis_d"
                : direction != 0    ? L"am_nemesis_r"
                                    : L"am_nemesis_l";
    frame = 0;
  }
  if (lookDirection != 0) {
    vy = lookDirection < 0 ? -speed : speed;
  } else {
    vx = direction != 0 ? speed : -speed;
  }
  if (LifeEnded()) return;
  // Actions 1, 5, 9 and so on leave a puff inside the blade's box. It starts with speed 1 the way
  // the blade flies and between -1 and 1 across.
  if (action % 4 == 1) {
    if (const std::shared_ptr<Entity> self = weakSelf.lock()) {
      const int dx = RandomOffset(collision.boxLeft, collision.boxRight);
      const int dy = RandomOffset(collision.boxTop, collision.boxBottom);
      std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
      puff->x = puff->prevX = puff->drawX = x + static_cast<float>(dx);
      puff->y = puff->prevY = puff->drawY = y + static_cast<float>(dy);
      if (lookDirection != 0) {
        puff->vx = RandomUnit();
        puff->vy = lookDirection < 0 ? -1.0f : 1.0f;
      } else {
        puff->vx = direction != 0 ? 1.0f : -1.0f;
        puff->vy = RandomUnit();
      }
      SpawnFrom(self, puff);
    }
  }
  HitWall();
}

void BF_CurlyNemesisBlade::Remove() {
  // Frees the blade's place in the limit of two; if the character is gone, there is no list left
  // to correct.
  if (const std::shared_ptr<BF_Curly> c = CurlyOf(owner)) c->nemesis.Unlink(this);
  Entity::Remove();
}

BF_CurlyEnergyShieldCircle::BF_CurlyEnergyShieldCircle(const std::shared_ptr<Entity>& character)
    : Entity(kGroupEnemy) {
  owner = character;
  sheet = L"BF_BrackenfellMod";
  animation = L"ls_energyshield";
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 16.0f;
  tintColor = 0x00FFFFFFu;
  if (!character) return;
  services = character->services;
  x = prevX = drawX = character->x;
  y = prevY = drawY = character->y;
}

void BF_CurlyEnergyShieldCircle::Update() {
  const std::shared_ptr<Entity> character = owner.lock();
  if (!character || !character->alive) {
    Remove();
    return;
  }
  x = prevX = character->x + offsetX;
  y = prevY = character->y + offsetY;
  if (!dismissed) {
    alpha = std::min(alpha + kAlphaStep, 1.0f);
  } else {
    // Steps of 0.05 make a full fade about 20 updates long. Removal comes before the colour is
    // built, so a negative alpha never reaches the cast below.
    alpha -= kAlphaStep;
    if (alpha < 0.0f) {
      Remove();
      return;
    }
  }
  // The top byte is the opacity: alpha 0.5 gives 127, or 0x7F, and the colour 0x7FFFFFFF.
  tintColor = (static_cast<uint32_t>(static_cast<int>(alpha * 255.0f)) << 24) | 0xFFFFFFu;
}

bool BF_CurlyEnergyShieldCircle::TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float,
                                            float, int& dealt) {
  // Hits on the circle count as taken but deal nothing, so damage does not end it.
  dealt = 0;
  return true;
}
