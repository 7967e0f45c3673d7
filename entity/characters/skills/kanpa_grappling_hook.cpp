/*
 * Throws a hook upward from Kanpa, lets him hang and swing from it, and separately puts a damaging
 * plate under his feet while he falls. A cast goes from PostStep through SwitchState to
 * OnStateSwitched, which spawns the hook; from then on Step reads the keys while the hook's own
 * Update decides between holding and letting go. Both sides end the throw through Release, which
 * calls the skill's End, so Kanpa is freed whichever one gives up first. The plate depends on the
 * flag armed, which its end test and the stomp's PostStep both set.
 */
#include "entity/characters/skills/kanpa_grappling_hook.h"

#include <cmath>
#include <utility>

#include "entity/characters/bf_kanpa.h"
#include "entity/characters/character_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/pe_spark.h"
#include "platform/win32/crt_rand.h"

namespace {

const std::wstring kHookName = L"GrapplingHook";
const std::wstring kHookId = L"KanpaSkill_GrapplingHook";
const std::wstring kHookCheck = L"KanpaSkill_GrapplingHook_Check";
const std::wstring kStepOnName = L"StepOn";

constexpr uint32_t kUp = 0x1;
constexpr uint32_t kDown = 0x2;
constexpr uint32_t kLeft = 0x4;
constexpr uint32_t kRight = 0x8;
constexpr uint32_t kJump = 0x40;

// Kanpa's grip is this far above his centre; the hook's eye is this far from its centre.
constexpr float kGripAbove = 18.0f;
constexpr float kEyeX = 1.0f;
constexpr float kEyeY = 4.0f;
// Below this rope length (pixels) the rope has no direction to pull in.
constexpr float kShortestRope = 0.001f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

std::shared_ptr<BF_Kanpa> KanpaOf(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<BF_Kanpa>(owner.lock());
}

// A removed hook can still be locked while something holds a shared_ptr to it, so the alive flag
// decides whether it counts.
std::shared_ptr<BF_KanpaGrapplingHookBlade> LiveHook(const std::weak_ptr<Entity>& ref) {
  std::shared_ptr<BF_KanpaGrapplingHookBlade> h =
      std::dynamic_pointer_cast<BF_KanpaGrapplingHookBlade>(ref.lock());
  return h && h->alive ? h : nullptr;
}

bool Busy(const BF_Kanpa& k) { return k.action > 0 || k.actionValue > 0; }

}  // namespace

// ---- the grappling hook ------------------------------------------------------------------------

BF_KanpaGrapplingHook::BF_KanpaGrapplingHook()
    : EntitySkillState(StateKind::kKanpaGrapplingHook) {
  icon = 4;
  meterCost = 0;
  cooldownTotal = 30;
  enabled = 0;
}

const std::wstring* BF_KanpaGrapplingHook::GetName() { return &kHookName; }
const std::wstring* BF_KanpaGrapplingHook::GetSkillId() { return &kHookId; }
const std::wstring* BF_KanpaGrapplingHook::GetCheckId() { return &kHookCheck; }

void BF_KanpaGrapplingHook::PostStep() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  const bool free = !Busy(*k) && !unavailable;
  panelFlag = free ? 0 : 1;
  const bool pressed = SkillKeyPressed(*k, *this);
  if (free && pressed && cooldownCount == 0) {
    k->skillInUse = this;
    k->SwitchState(kind);
  }
  // The cool-down is set to 30 at the cast but counts only while no live hook exists, so a long
  // swing does not use it up. Once a cast has filled `hook`, its own press cannot fall through to
  // the refusal below.
  if (!LiveHook(hook)) {
    if (free && pressed && cooldownCount > 0) RefuseSkillPress(*k, *this);
    if (cooldownCount > 0) --cooldownCount;
  }
  PublishSkillSlot();
}

bool BF_KanpaGrapplingHook::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  enabled = 1;
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return true;
  // A timer above 0 makes Busy true, which bars another cast until End sets it back to 0.
  k->action = k->actionLimit;
  cooldownCount = cooldownTotal;
  std::shared_ptr<BF_KanpaGrapplingHookBlade> made =
      MakeEntity<BF_KanpaGrapplingHookBlade>(k);
  made->x = made->prevX = k->x;
  made->y = made->prevY = k->y;
  made->vy = -4.0f;
  hook = made;
  SpawnChild(k, made);
  // Both keys are cleared and marked held, so the press that threw the hook is not taken by Step
  // as the press that releases it, and a jump key already down does not let go at once.
  const uint32_t latched = keyBit | kJump;
  k->inputBits &= ~latched;
  k->heldBits |= latched;
  return true;
}

void BF_KanpaGrapplingHook::Step() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  const uint32_t in = k->inputBits;
  // Release already reaches End through Kanpa, so the second End only repeats the same
  // assignments. The hook is looked up again further down because after this block it is gone and
  // the swing must be skipped.
  if (const std::shared_ptr<BF_KanpaGrapplingHookBlade> h = LiveHook(hook)) {
    if (keyBit != 0 && (in & keyBit) != 0) {
      h->Release();
      End();
    }
  }
  k->control.Walk(*k);
  if (in & kLeft) {
    k->direction = 0;
  } else if (in & kRight) {
    k->direction = 1;
  }
  const std::shared_ptr<BF_KanpaGrapplingHookBlade> h = LiveHook(hook);
  if (h && h->hooked) {
    const float a = k->control.groundAcceleration;
    const float dx = k->x - (h->x + kEyeX);
    const float dy = (k->y - kGripAbove) - (h->y + kEyeY);
    const float length = std::sqrt(dx * dx + dy * dy);
    // With the grip on the eye the rope has no direction: no pull and no climb this frame.
    float pull = 0.0f;
    float climb = 0.0f;
    if (length >= kShortestRope) {
      // The angle only splits the rope into its parts: sin(g) is -dx/length and cos(g) is
      // |dy|/length. With dx 30 and dy 40 the length is 50, theta about 53 and g about -37
      // degrees, so pull is -0.6a, back under the hook, and climb is 0.8 * 4a = 3.2a.
      const float theta = std::acos(dx / length) * kDegreesPerRadian;
      const float g = (theta - 90.0f) * kRadiansPerDegree;
      pull = std::sin(g) * a;
      climb = std::cos(g) * a * 4.0f;
    }
    // The division takes away about 5% of the sideways speed per update; without it the pull alone
    // would never let the swing die down.
    k->vx = (k->vx + pull) / 1.05f;
    // Y grows downward, so this is true while the grip hangs below the eye. Zeroing vy then holds
    // his height against the fall. With the grip level with the eye or above it, vy is left alone
    // and neither the climb keys nor the jump release work.
    if (k->y - kGripAbove > h->y + kEyeY) {
      k->vy = 0.0f;
      if (in & kUp) {
        k->vy = -climb;
      } else if (in & kDown) {
        k->vy = climb;
      }
      if (in & kJump) {
        k->jump.ForceJump();
        h->Release();
        End();
      }
    }
  }
  k->animation = k->direction != 0 ? L"mc_kanpa_hooked_r" : L"mc_kanpa_hooked_l";
}

void BF_KanpaGrapplingHook::End() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  k->action = 0;
  // Latching the key keeps the press that ended the throw from counting as a new one.
  k->inputBits &= ~keyBit;
  k->heldBits |= keyBit;
  hook.reset();
}

BF_KanpaGrapplingHookBlade::BF_KanpaGrapplingHookBlade(const std::shared_ptr<Entity>& kanpa)
    : Entity(kGroupEnemy) {
  owner = kanpa;
  sheet = kBrackenfellSheet;
  animation = L"am_fishhook_270";
  collision.collidesWithTiles = 1;
  collision.wholeTileWater = 1;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  hitMemoryFrames = 30;
  attackRearmFrames = 30;
  load.name = L"fishhook";
}

void BF_KanpaGrapplingHookBlade::OnAdded(std::weak_ptr<Entity> self) {
  // Attach must come before the base call, because the move there leaves `self` empty.
  gravity.Attach(self);
  gravity.scale = 0.5f;
  Entity::OnAdded(std::move(self));
}

void BF_KanpaGrapplingHookBlade::Update() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  if (!hooked) {
    // The hook runs its gravity state by hand and only until it holds; after that no downward
    // speed builds up and it stays where it struck.
    gravity.PostStep();
    if (gravity.IsEnabled()) gravity.Step();
    // These contacts come from the previous update, since ClearContacts runs further down. A live
    // neighbour above means an entity is in the way, not a tile, and the hook does not hold on to
    // it.
    const std::shared_ptr<Entity> above = collision.neighbourTop.lock();
    if (collision.blockedTop && !(above && above->alive)) {
      vx = vy = 0.0f;
      hooked = 1;
      const std::shared_ptr<Entity> self = shared_from_this();
      for (int n = 0; n < 3; ++n) {
        // Each offset lies between -4 and 4: a draw of 17 gives 17 % 9 - 4 = 4.
        const int i = win32::CrtRand() % 9 - 4;
        const int j = win32::CrtRand() % 9 - 4;
        SpawnAt(self, BF_PeSmoke::Create(), x + static_cast<float>(i),
                y + static_cast<float>(j));
      }
      PlayEntitySound(*this, L"BF_012_block_destroy");
    } else if (vy > 0.0f) {
      Release();
    }
  }
  // Switching to another state clears the skill's enabled flag; the hook notices here, whether it
  // is still flying or already holds.
  if (!k->grapplingHook.IsEnabled()) Release();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  // The rope is measured after the move, and the old value is kept so that Interpolate can blend
  // the two.
  previousRopeX = ropeX;
  previousRopeY = ropeY;
  ropeX = k->x - x;
  ropeY = k->y - y;
}

void BF_KanpaGrapplingHookBlade::Interpolate(float t) {
  if (KanpaOf(owner)) {
    // The end point is relative to the hook. With ropeY going from 60 to 64 and t at 0.5, endY is
    // 62 - 18 = 44.
    const float endX = previousRopeX + (ropeX - previousRopeX) * t;
    const float endY = previousRopeY + (ropeY - previousRopeY) * t - kGripAbove;
    AddThickLine(triangleVertices, 0, kEyeX, kEyeY, 0xFFFFFFFFu, endX, endY, 0xFFFFFFFFu, 1.0f);
  }
  Entity::Interpolate(t);
}

void BF_KanpaGrapplingHookBlade::Release() {
  const std::shared_ptr<Entity> self = shared_from_this();
  SpawnAt(self, PeSmog::Create(), x, y);
  if (const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner)) k->grapplingHook.End();
  Remove();
}

// ---- the stomp ---------------------------------------------------------------------------------

BF_KanpaStepOn::BF_KanpaStepOn() : EntitySkillState(StateKind::kKanpaStepOn) {
  icon = 0;
  meterCost = 0;
  cooldownTotal = 1;
}

const std::wstring* BF_KanpaStepOn::GetName() { return &kStepOnName; }

void BF_KanpaStepOn::PostStep() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k || k->moveMode == 0 || Busy(*k)) return;
  const bool onGround = k->collision.blockedBottom != 0;
  const bool inWater = k->collision.inWater != 0;
  // Clearing armed limits a fall to one plate. A fall into water makes none and leaves armed set.
  if (armed && k->vy > 0.0f && !onGround) {
    if (inWater) {
      active = 0;
    } else {
      armed = 0;
      active = 1;
      // The plate ends when Kanpa stands, swims or rises, or a skill takes him; landing re-arms.
      auto endTest = [](Entity& e) {
        BF_Kanpa* kanpa = dynamic_cast<BF_Kanpa*>(&e);
        if (kanpa == nullptr) return false;
        if (kanpa->collision.blockedBottom || kanpa->collision.inWater || kanpa->vy <= 0.0f) {
          kanpa->stepOn.armed = 1;
          return true;
        }
        // A skill ends the plate without re-arming, so when it finishes in mid-fall no new plate
        // appears until Kanpa lands, swims or stops falling.
        return Busy(*kanpa);
      };
      SpawnChild(k, MakeEntity<BF_KanpaStepOnBlade>(k, endTest));
    }
  } else if (inWater) {
    active = 0;
  }
  // The landing puffs appear only after a fall that carried a plate; entering water clears active
  // and so drops them.
  if (active && onGround) {
    active = 0;
    SpawnSmog(k, k->x, k->y, 135.0f);
    SpawnSmog(k, k->x, k->y, 45.0f);
  }
  if (onGround || inWater || k->vy <= 0.0f) armed = 1;
}

BF_KanpaStepOnBlade::BF_KanpaStepOnBlade(const std::shared_ptr<Entity>& kanpa,
                                         std::function<bool(Entity&)> test)
    : ActionEntity(kGroupEnemy), endTest(std::move(test)) {
  owner = kanpa;
  if (kanpa) {
    direction = kanpa->direction;
    lookDirection = kanpa->lookDirection;
    x = kanpa->x + offsetX;
    y = kanpa->y + offsetY;
    prevX = kanpa->prevX + offsetX;
    prevY = kanpa->prevY + offsetY;
  }
  collision.boxLeft = 8.0f;
  collision.boxTop = 0.0f;
  collision.boxRight = 8.0f;
  collision.boxBottom = 4.0f;
  animation = L"am_stepon_l1";
  tintColor = 0x00FFFFFFu;
}

void BF_KanpaStepOnBlade::Update() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) {
    Remove();
    return;
  }
  if (sheet.empty()) sheet = kBrackenfellSheet;
  // The steps at 5 and 10 match the damage steps in GetAttack, so the picture and the damage must
  // be changed together.
  animation = k->meter < 5 ? L"am_stepon_l1" : k->meter < 10 ? L"am_stepon_l2" : L"am_stepon_l3";
  x = k->x + offsetX;
  y = k->y + offsetY;
  // Taking over Kanpa's previous position as well keeps the plate under his feet when positions
  // are interpolated.
  prevX = k->prevX + offsetX;
  prevY = k->prevY + offsetY;
  if (ended) {
    Remove();
  } else {
    ended = endTest && endTest(*k) ? 1 : 0;
    if (ended) Remove();
  }
  // The plate starts transparent and alpha stops just short of 1. The first update gives 0.05 *
  // 255 = 12.75, cut to an alpha byte of 12.
  if (alpha + 0.05f < 1.0f) alpha += 0.05f;
  tintColor = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0xFFFFFFu;
}

void BF_KanpaStepOnBlade::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                    int& a, float& b, float& c) {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  damage = k->meter <= 4 ? 1 : k->meter <= 9 ? 2 : 4;
  angle = 90.0f;
  flag = true;
  a = 0;
  b = 2.0f;
  c = 2.0f;
}

void BF_KanpaStepOnBlade::OnHit(std::weak_ptr<Entity>) {
  // Once the bounce has turned vy to 0 or less, the end test removes this plate and re-arms, so
  // the next fall gets a new one.
  if (const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner)) k->jump.ForceJump();
}

void BF_KanpaStepOnBlade::OnHitAt(std::weak_ptr<Entity> victimRef, float hitX, float hitY,
                                  int dealt) {
  const std::shared_ptr<Entity> self = shared_from_this();
  if (dealt > 0) SpawnSparks(self, hitX, hitY, 1, 3, 270.0f);
  const std::shared_ptr<Entity> victim = victimRef.lock();
  if (dealt != 0 && victim && victim->life > 0) SpawnHurtBurst(self, hitX, hitY);
  if (dealt == 0) {
    PlayEntitySound(*this, L"BF_031_shot_bounce");
    SpawnGunShotHit(self, hitX, hitY);
  }
}
