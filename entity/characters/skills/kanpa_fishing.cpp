/*
 * Plays a small fishing game between three objects: the skill, the hook it casts and the bar that
 * appears on a bite. The skill seats Kanpa and latches his keys, and the hook falls until it meets
 * water, where his direction keys steer it. When the hook catches something it spawns the bar, and
 * the player has to stop the bar's cursor inside a window. The bar writes success and decided into
 * the hook, whose Decide then releases, hurts or reels in the catch. The objects know each other
 * only through weak references, and a hook that finds the skill switched off vanishes by itself.
 */
#include "entity/characters/skills/kanpa_fishing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/characters/bf_kanpa.h"
#include "entity/characters/character_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/water_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"

namespace {

const std::wstring kName = L"Fishing";
const std::wstring kSkillId = L"KanpaSkill_Fishing";
const std::wstring kCheckId = L"KanpaSkill_Fishing_Check";

constexpr uint32_t kUp = 0x1;
constexpr uint32_t kDown = 0x2;
constexpr uint32_t kLeft = 0x4;
constexpr uint32_t kRight = 0x8;
constexpr uint32_t kJump = 0x40;
constexpr uint32_t kAttack = 0x80;
constexpr int kAnalogUp = 0;
constexpr int kAnalogDown = 1;
constexpr int kAnalogLeft = 2;
constexpr int kAnalogRight = 3;

constexpr int kCatchDamage = 20;
// Below this distance (pixels) a push away from a victim has no direction.
constexpr float kShortestPush = 0.001f;

std::shared_ptr<BF_Kanpa> KanpaOf(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<BF_Kanpa>(owner.lock());
}

// The entity when it is still alive, else null.
template <class T = Entity>
std::shared_ptr<T> Live(const std::weak_ptr<Entity>& ref) {
  // The alive flag is tested as well because a removed entity can still be held by someone. An
  // entity of another type also gives null.
  std::shared_ptr<T> e = std::dynamic_pointer_cast<T>(ref.lock());
  return e && e->alive ? e : nullptr;
}

uint32_t Argb(float alpha, uint32_t rgb) {
  // Clamping keeps the product within one byte before the shift. Alpha 0.5 with colour 0x000080
  // becomes 127, so the result is 0x7F000080.
  const float a = std::clamp(alpha, 0.0f, 1.0f) * 255.0f;
  return (static_cast<uint32_t>(a) << 24) | (rgb & 0xFFFFFFu);
}

void Lerp(std::vector<ColorVertex>& out, const std::vector<ColorVertex>& from,
          const std::vector<ColorVertex>& to, float t) {
  out.resize(to.size());
  for (size_t i = 0; i < to.size(); ++i) {
    const ColorVertex& b = to[i];
    // A vertex with no earlier counterpart starts at its target, so new shapes appear in place
    // instead of flying in. Colours are taken from the target without blending.
    const ColorVertex& a = i < from.size() ? from[i] : b;
    out[i] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, b.color};
  }
}

}  // namespace

// ---- the skill ---------------------------------------------------------------------------------

BF_KanpaFishing::BF_KanpaFishing() : EntitySkillState(StateKind::kKanpaFishing) {
  icon = 0;
  meterCost = 0;
  cooldownTotal = 60;
  enabled = 0;
}

const std::wstring* BF_KanpaFishing::GetName() { return &kName; }
const std::wstring* BF_KanpaFishing::GetSkillId() { return &kSkillId; }
const std::wstring* BF_KanpaFishing::GetCheckId() { return &kCheckId; }

void BF_KanpaFishing::PostStep() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  // Fishing can start only on the ground, out of water and with no other action running; the panel
  // flag shows the opposite of this.
  const bool free = k->action <= 0 && k->actionValue <= 0 && k->collision.blockedBottom &&
                    !k->collision.inWater && !unavailable;
  panelFlag = free ? 0 : 1;
  const bool pressed = SkillKeyPressed(*k, *this);
  const bool ready = cooldownCount == 0 && k->meter >= meterCost;
  if (free && pressed && ready) {
    k->skillInUse = this;
    k->SwitchState(kind);
  }
  // The cool-down is set when the line is cast but counts only while the skill is off. However
  // long the fishing lasts, all 60 updates still have to pass afterwards.
  if (!enabled) {
    if (free && pressed && !ready) RefuseSkillPress(*k, *this);
    if (cooldownCount > 0) --cooldownCount;
  }
  PublishSkillSlot();
}

bool BF_KanpaFishing::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  enabled = 1;
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return true;
  // A positive action makes the free test in PostStep fail while Kanpa fishes; End sets it back to
  // 0.
  k->action = k->actionLimit;
  cooldownCount = cooldownTotal;
  // The casting press must not count twice. The skill key would end the fishing in Step, and jump
  // or attack would stop the bar's cursor, so all three are cleared now and latched.
  const uint32_t latched = keyBit | kJump | kAttack;
  k->inputBits &= ~latched;
  k->heldBits |= latched;
  const bool right = k->direction != 0;
  k->animation = right ? L"mc_kanpa_sit_r" : L"mc_kanpa_sit_l";
  k->frame = 1;
  std::shared_ptr<BF_KanpaFishingBlade> made = MakeEntity<BF_KanpaFishingBlade>(k);
  made->x = made->prevX = k->x + (right ? 16.0f : -16.0f);
  made->y = made->prevY = k->y;
  hook = made;
  SpawnChild(k, made);
  return true;
}

void BF_KanpaFishing::Step() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  const std::shared_ptr<BF_KanpaFishingBlade> h = Live<BF_KanpaFishingBlade>(hook);
  // Pressing the key again pulls the line in only before a bite. With a bite on, the press is
  // ignored and the fishing goes on until the hook is gone.
  if ((k->inputBits & keyBit) != 0 && keyBit != 0) {
    if (!h || !h->bitten) End();
  } else if (!h) {
    End();
  }
}

void BF_KanpaFishing::End() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  k->action = 0;
  k->inputBits &= ~keyBit;
  k->heldBits |= keyBit;
  // This only lets go of the hook. The hook removes itself in its own Update once it sees that the
  // skill is no longer enabled.
  hook.reset();
}

bool BF_KanpaFishing::FilterDamage(std::weak_ptr<Entity>, int&, float&, bool&, int&, float&,
                                   float&, int&, bool& taken) {
  const std::shared_ptr<BF_KanpaFishingBlade> h = Live<BF_KanpaFishingBlade>(hook);
  // The hit is absorbed only while a live hook has a bite. Since bitten stays set during reeling,
  // that lasts until the catch arrives.
  if (!h || !h->bitten) return false;
  taken = false;
  return true;
}

// ---- the hook ----------------------------------------------------------------------------------

BF_KanpaFishingBlade::BF_KanpaFishingBlade(const std::shared_ptr<Entity>& kanpa)
    : Entity(kGroupEnemy) {
  owner = kanpa;
  sheet = kBrackenfellSheet;
  animation = L"am_fishhook_90";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.wholeTileWater = 1;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  hitMemoryFrames = 30;
  attackRearmFrames = 30;
  load.name = L"fishhook";
}

void BF_KanpaFishingBlade::OnAdded(std::weak_ptr<Entity> self) {
  // Gravity has to be attached first, because the next line moves self away.
  gravity.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_KanpaFishingBlade::Update() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  if (!k) return;
  // Reeling skips everything below, including tile collision and the checks that make the hook
  // vanish, so walls don't stop the way back.
  if (reeling) {
    Reel();
    return;
  }
  if (collision.inWater) {
    if (bitten) {
      Decide();
    } else {
      Steer();
    }
  } else {
    leftWater = 1;
    gravity.PostStep();
    if (gravity.IsEnabled()) gravity.Step();
    // Touching ground outside water ends the cast. The flag still comes from the previous update's
    // collision, because contacts are cleared further down.
    if (collision.blockedBottom) {
      Vanish();
      return;
    }
  }
  // leftWater is set on every update in the air, and inWater changes only in CollideWithMap below.
  // The first update that starts in water therefore finds both set and makes exactly one splash
  // for each entry.
  if (leftWater && collision.inWater) {
    leftWater = 0;
    const std::shared_ptr<Entity> self = shared_from_this();
    SpawnWaterSplash(self, self);
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (!k->fishing.IsEnabled() || k->collision.inWater) {
    Vanish();
    return;
  }
  // The bar takes over the hook's previous position too, so both are interpolated along the same
  // path.
  if (const std::shared_ptr<Entity> bar = Live(biteBar)) {
    bar->x = x;
    bar->y = y;
    bar->prevX = prevX;
    bar->prevY = prevY;
  }
}

void BF_KanpaFishingBlade::Vanish() {
  // The bar is removed at once here, without the fade that its done flag would start.
  if (const std::shared_ptr<Entity> bar = Live(biteBar)) bar->Remove();
  Remove();
  SpawnAt(shared_from_this(), PeSmog::Create(), x, y);
}

void BF_KanpaFishingBlade::Reel() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  prevX = x;
  prevY = y;
  const float gripY = k->y - 16.0f;
  // Each update covers a sixteenth of what is left: from 160 pixels away the first step is 10, and
  // the next is a sixteenth of 150. The distance never quite reaches 0, so arrival means being
  // less than 1 pixel from the grip point.
  x += (k->x - x) * 0.0625f;
  y += (gripY - y) * 0.0625f;
  const std::shared_ptr<Entity> c = Live(caught);
  if (c) {
    c->x = c->prevX = x;
    c->y = c->prevY = y;
    c->drawLevel = 1;
  }
  const float dx = x - k->x;
  const float dy = y - gripY;
  if (dx * dx + dy * dy >= 1.0f) return;
  // Arrived: a catch that went on the way ends the reeling the same way.
  if (c) {
    c->OnReleased(k);
    c->drawLevel = 0;
  }
  caught.reset();
  biteBar.reset();
  bitten = 0;
  Remove();
  // Jump is also one of the keys that stop the bar's cursor, so a press still held from then is
  // latched and doesn't turn into a jump.
  k->heldBits |= kJump;
}

void BF_KanpaFishingBlade::Hurt(const std::shared_ptr<Entity>& target) {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  int dealt = 0;
  // The angle depends on the side: 180 when the hook is to the right of the target, otherwise 0,
  // also when both share the same x.
  const float angle = x > target->x ? 180.0f : 0.0f;
  target->TakeDamage(k, kCatchDamage, angle, false, 0, 1.0f, 1.0f, dealt);
  SpawnHurtBurst(shared_from_this(), x, y);
}

void BF_KanpaFishingBlade::Decide() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  // While the bar is still running the hook hangs motionless and Kanpa shows the strain. Both
  // marks are taken off again below once there is a decision.
  if (!decided) {
    k->faceLayer = 1;
    k->sweating = 1;
    vx = vy = 0.0f;
    return;
  }
  const std::shared_ptr<Entity> c = Live(caught);
  if (success) {
    PlayEntitySound(*this, L"BF_018_menu_select");
    // The comparison is strict: a catch with 50 life is released and loses up to 20, while one
    // with exactly 20 is reeled in.
    if (c && c->life > kCatchDamage) {
      c->OnReleased(k);
      Hurt(c);
      caught.reset();
      biteBar.reset();
      bitten = 0;
    } else if (c) {
      if (c->maxLife >= 100) Hurt(c);
      // bitten and caught stay set on this path because Reel still needs the catch; it clears them
      // on arrival. The other outcomes clear them at once, which returns the hook to steering.
      reeling = 1;
      if (const std::shared_ptr<BF_KanpaFishingBladeHitbox> bar =
              Live<BF_KanpaFishingBladeHitbox>(biteBar)) {
        bar->done = 1;
      }
      biteBar.reset();
    } else {
      caught.reset();
      biteBar.reset();
      bitten = 0;
    }
  } else {
    PlayEntitySound(*this, L"BF_056_splash");
    if (c) c->OnReleased(k);
    caught.reset();
    biteBar.reset();
    bitten = 0;
  }
  k->faceLayer = 0;
  k->sweating = 0;
  vx = vy = 0.0f;
}

// Moves the hook towards a target speed taken from the keys or the stick. Up wins over down and
// left over right when both are pressed. A stick reading sets the fraction, so -0.5 on the up axis
// aims for half of swimSpeed, while a key alone counts as 1. The min and max calls keep a step
// from overshooting the target, and without input the speed is divided by 1.1 each update.
void BF_KanpaFishingBlade::Steer() {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  const uint32_t in = k->inputBits;
  const float* analog = k->analogInput;
  int vertical = 0;
  if ((in & kUp) || analog[kAnalogUp] < 0.0f) {
    vertical = -1;
    const float s = analog[kAnalogUp] < 0.0f ? -analog[kAnalogUp] : 1.0f;
    animationSpeed = s;
    const float target = -swimSpeed * s;
    if (vy > target) vy = std::max(vy - swimAcceleration, target);
  } else if ((in & kDown) || analog[kAnalogDown] > 0.0f) {
    vertical = 1;
    const float s = analog[kAnalogDown] > 0.0f ? analog[kAnalogDown] : 1.0f;
    animationSpeed = s;
    const float target = swimSpeed * s;
    if (vy < target) vy = std::min(vy + swimAcceleration, target);
  } else {
    vy /= 1.1f;
  }
  lookDirection = vertical;
  int horizontal = 0;
  if ((in & kLeft) || analog[kAnalogLeft] < 0.0f) {
    horizontal = -1;
    direction = 0;
    const float s = analog[kAnalogLeft] < 0.0f ? -analog[kAnalogLeft] : 1.0f;
    const float target = -swimSpeed * s;
    if (vx > target) {
      // Against a wall the speed is set straight to half the target instead of building up.
      vx = collision.blockedLeft ? target * 0.5f : std::max(vx - swimAcceleration, target);
    }
  } else if ((in & kRight) || analog[kAnalogRight] > 0.0f) {
    horizontal = 1;
    direction = 1;
    const float s = analog[kAnalogRight] > 0.0f ? analog[kAnalogRight] : 1.0f;
    const float target = swimSpeed * s;
    if (vx < target) {
      vx = collision.blockedRight ? target * 0.5f : std::min(vx + swimAcceleration, target);
    }
  } else {
    vx /= 1.1f;
  }
  // Rows: up, level, down; columns: left, none, right.
  static const wchar_t* const kNames[3][3] = {
      {L"am_fishhook_225", L"am_fishhook_270", L"am_fishhook_315"},
      {L"am_fishhook_180", nullptr, L"am_fishhook_0"},
      {L"am_fishhook_135", L"am_fishhook_90", L"am_fishhook_45"}};
  // Up and right together pick row 0, column 2, the 315 picture. With no direction the entry is
  // null and the last picture stays.
  if (const wchar_t* name = kNames[vertical + 1][horizontal + 1]) animation = name;
}

// Uses the question about the attack as the moment of contact and leaves every output untouched;
// damage is dealt separately in Hurt. A dead victim, a hook that is reeling or already holds a
// live catch, and the one excluded load name are ignored.
void BF_KanpaFishingBlade::GetAttack(std::weak_ptr<Entity> victimRef, int&, float&, bool&, int&,
                                     float&, float&) {
  const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner);
  const std::shared_ptr<Entity> victim = victimRef.lock();
  if (!k || !victim || victim->life <= 0 || Live(caught) || reeling ||
      victim->load.name == L"BF_heart") {
    return;
  }
  if (const std::shared_ptr<Entity> got = victim->TryCatch(k)) {
    // The entity returned by TryCatch is what gets kept, not the victim that was touched, since
    // the two need not be the same.
    caught = got;
    float r = got->catchDifficulty;
    if (services != nullptr && services->DifficultyPointer != nullptr &&
        *services->DifficultyPointer == 0) {
      // Halving the resistance widens the bar's window: 0.6 becomes 0.3, so the factor 1 -
      // resistance rises from 0.4 to 0.7.
      r *= 0.5f;
    }
    const std::shared_ptr<Entity> self = shared_from_this();
    std::shared_ptr<BF_KanpaFishingBladeHitbox> bar =
        MakeEntity<BF_KanpaFishingBladeHitbox>(self, r);
    biteBar = bar;
    SpawnChild(self, bar);
    bitten = 1;
    // The answer from an earlier bite is still stored here. Without this reset Decide would act on
    // it before the new bar has been played.
    decided = 0;
    success = 0;
    return;
  }
  const float dx = x - victim->x;
  const float dy = y - victim->y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // On top of the victim there is no direction to push in: the hook only shakes.
  if (length >= kShortestPush) {
    // The push has length 2 and points away from the victim. With dx 3 and dy 4 the length is 5,
    // giving vx 1.2 and vy 1.6.
    vx = 2.0f * dx / length;
    vy = 2.0f * dy / length;
  }
  hurtTimer = 30;
}

void BF_KanpaFishingBlade::Remove() {
  // Removal by any route has to restore Kanpa's face and sweat marks, because a hook that goes in
  // the middle of a bite never gets to the end of Decide.
  if (const std::shared_ptr<BF_Kanpa> k = KanpaOf(owner)) {
    k->fishing.hook.reset();
    k->faceLayer = 0;
    k->sweating = 0;
  }
  alive = 0;
}

// ---- the bite bar ------------------------------------------------------------------------------

BF_KanpaFishingBladeHitbox::BF_KanpaFishingBladeHitbox(const std::shared_ptr<Entity>& hook,
                                                       float resistance)
    : Entity(kGroupObject) {
  owner = hook;
  drawLevel = 1;
  if (hook) {
    x = prevX = drawX = hook->x;
    y = prevY = drawY = hook->y;
  }
  // The centre falls between 0.2 and 0.8 of the bar. With resistance 0 the half width is 0.245 or
  // 0.25, and with 0.5 it is half of that. A window that would pass an end is cut there: centre
  // 0.8 with half width 0.25 runs from 0.55 to 1.
  const float centre = static_cast<float>(win32::CrtRand() % 61 - 30) / 100.0f + 0.5f;
  const float half =
      static_cast<float>(win32::CrtRand() % 2 + 49) / 100.0f * (1.0f - resistance) * 0.5f;
  windowStart = std::max(0.0f, centre - half);
  windowEnd = std::min(1.0f, centre + half);
}

void BF_KanpaFishingBladeHitbox::BuildGeometry() {
  // The last shapes are saved before they are overwritten, because Interpolate blends from them to
  // the new ones.
  previousOutline = outline;
  previousFilled = filled;
  constexpr uint32_t kBarRgb = 0x000080u;
  constexpr uint32_t kWindowRgb = 0x1CAEAEu;
  constexpr uint32_t kWhiteRgb = 0xFFFFFFu;
  const uint32_t bar = Argb(alpha, kBarRgb);
  const uint32_t clear = Argb(0.0f, kBarRgb);
  const uint32_t window = Argb(alpha, kWindowRgb);
  const uint32_t cursorColor = Argb(alpha * visibility, kWhiteRgb);
  // Bar positions 0 to 1 map to -32 to 32 pixels, so a cursor at 0.5 stands at 0. It is 0.01 wide,
  // which is 0.64 pixels.
  const float cursorLeft = (cursor - 0.005f) * 64.0f - 32.0f;
  const float cursorRight = (cursor + 0.005f) * 64.0f - 32.0f;
  size_t n = 0;
  n += AddRect(filled, n, -32.0f, -20.0f, 32.0f, -12.0f, bar, bar, bar, bar);
  n += AddRect(filled, n, -64.0f, -20.0f, -32.0f, -12.0f, clear, bar, clear, bar);
  n += AddRect(filled, n, 32.0f, -20.0f, 64.0f, -12.0f, bar, clear, bar, clear);
  n += AddRect(filled, n, 64.0f * windowStart - 32.0f, -20.0f, 64.0f * windowEnd - 32.0f, -12.0f,
               window, window, window, window);
  n += AddRect(filled, n, cursorLeft, -28.0f, cursorRight, -4.0f, cursorColor, cursorColor,
               cursorColor, cursorColor);
  filled.resize(n);
  const size_t m = AddRectOutline(outline, 0, cursorLeft - ring, -28.0f - ring,
                                  cursorRight + ring, -4.0f + ring, cursorColor, cursorColor,
                                  cursorColor, cursorColor);
  outline.resize(m);
}

void BF_KanpaFishingBladeHitbox::Update() {
  BuildGeometry();
  if (cursor < 2.0f) cursor += cursorSpeed;
  if (stopped) ring += (ringTarget - ring) * 0.0625f;
  if (done) {
    // Starting from alpha 1 the fade takes about 50 updates, and only then is the bar removed.
    if (alpha > 0.0f) alpha = std::max(alpha - 0.02f, 0.0f);
    if (alpha <= 0.0f) Remove();
  } else {
    const std::shared_ptr<BF_KanpaFishingBlade> hook = Live<BF_KanpaFishingBlade>(owner);
    if (!hook) {
      done = 1;
    } else {
      const std::shared_ptr<BF_Kanpa> k = KanpaOf(hook->owner);
      if (k && (k->inputBits & (kJump | kAttack)) != 0) {
        done = 1;
        // Both ends of the window count as hits. A press before the cursor reaches the window is a
        // miss, and it decides the bite just the same.
        result = windowStart <= cursor && cursor <= windowEnd ? 1 : 0;
        stopped = 1;
        cursorSpeed = 0.0f;
        hook->success = result;
        hook->decided = 1;
      }
      // No press before the cursor left the bar is a miss.
      if (cursor > 1.0f) {
        hook->success = result;
        hook->decided = 1;
        done = 1;
      }
    }
  }
  // The cursor fades in on its way to the bar and out again after it: -0.25 and 1.25 both give
  // 0.75, and it is fully visible from 0 to 1.
  if (cursor > -1.0f && cursor < 0.0f) {
    visibility = 1.0f - std::fabs(cursor);
  } else if (cursor >= 0.0f && cursor <= 1.0f) {
    visibility = 1.0f;
  } else if (cursor > 1.0f && cursor < 2.0f) {
    visibility = 2.0f - cursor;
  } else {
    visibility = 0.0f;
  }
}

void BF_KanpaFishingBladeHitbox::Interpolate(float t) {
  Lerp(lineVertices, previousOutline, outline, t);
  Lerp(triangleVertices, previousFilled, filled, t);
  Entity::Interpolate(t);
}
