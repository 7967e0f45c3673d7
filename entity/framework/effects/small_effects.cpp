/*
 * Runs short-lived sprite effects such as smoke, flashes, signs and sparks, and spawns them at a
 * point or on an owner. Constructors pick the sheet, animation and any random start values; after
 * that Update alone moves the effect, advances or checks its frame and calls Remove at the end.
 * Dizzy and sweat effects copy their position from a weakly held owner and end when it is gone.
 * Random values come from one shared generator, so the order of draws in constructors and spawn
 * functions affects every later result.
 */
#include "entity/framework/effects/small_effects.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

// A random point of the source's hit box (extents truncated to whole pixels): the x offset is
// drawn first. An inverted box (negative span) gives its corner without a draw, so that no
// modulo by zero or a negative number can happen.
int SmokeOffset(float lowExtent, float highExtent) {
  // Extents of 6 and 6 give a span of 13 and offsets from -6 to 6, both ends included.
  const int low = static_cast<int>(lowExtent);
  const int span = static_cast<int>(highExtent) + low + 1;
  return -low + (span > 0 ? win32::CrtRand() % span : 0);
}

void SmokeBurst(const std::shared_ptr<Entity>& source, float x, float y, int count, int colour) {
  // The box of the source is read below, so without a source there is neither smoke nor flash.
  if (!source) return;
  for (int i = 0; i < count; ++i) {
    // Both offsets are drawn before Create, whose constructor makes five more draws; moving these
    // lines would change the random sequence.
    const int dx = SmokeOffset(source->collision.boxLeft, source->collision.boxRight);
    const int dy = SmokeOffset(source->collision.boxTop, source->collision.boxBottom);
    std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    // Setting the colour after construction is enough, because BF_PeSmoke::Update picks the
    // animation from it on every step.
    static_cast<BF_PeSmoke&>(*puff).colour = colour;
    SpawnAt(source, puff, x + static_cast<float>(dx), y + static_cast<float>(dy));
  }
  // One flash at the centre for the whole burst, even when count is 0.
  SpawnFlash(source, x, y);
}

}  // namespace

// ---- BF_PeSmoke ---------------------------------------------------------------------------

BF_PeSmoke::BF_PeSmoke() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_smoke_white";
  // The random start frame and tick keep the puffs of a burst out of step. With 5 steps per frame
  // and the end at frame 8, a puff lasts from 17 steps (frame 4, tick 3) to 40 (frame 0, tick 0).
  frame = win32::CrtRand() % 5;
  tick = win32::CrtRand() % 4;
  const float angle = static_cast<float>(win32::CrtRand() % 361) * kEffectRadiansPerDegree;
  // The two axes draw their strength separately, 512 to 1535 units each, so the angle sets the
  // signs but only roughly the heading.
  vx = static_cast<float>(win32::CrtRand() % 1024 + 512) * std::cos(angle) * kSpeedUnit;
  vy = static_cast<float>(win32::CrtRand() % 1024 + 512) * std::sin(angle) * kSpeedUnit;
}

std::shared_ptr<Entity> BF_PeSmoke::Create() { return MakeEntity<BF_PeSmoke>(); }

void BF_PeSmoke::Update() {
  // Drag takes 1/21 of the speed each step, so puffs shoot out and then slow down without ever
  // reversing.
  vx = vx * 20.0f / 21.0f;
  vy = vy * 20.0f / 21.0f;
  if (++tick > 4) {
    tick = 0;
    ++frame;
  }
  if (frame > 7) Remove();
  animation = colour == 1 ? L"pe_smoke_gold" : colour == 2 ? L"pe_smoke_water" : L"pe_smoke_white";
  Entity::Update();
}

// ---- BF_PeFlash ---------------------------------------------------------------------------

BF_PeFlash::BF_PeFlash() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_flash";
}

void BF_PeFlash::Update() {
  // Two frames of 3 steps, so the flash ends on its sixth step. It does not call Entity::Update,
  // and nothing here moves it.
  if (++tick > 2) {
    tick = 0;
    ++frame;
  }
  if (frame > 1) Remove();
}

// ---- BF_PeDizzy ---------------------------------------------------------------------------

BF_PeDizzy::BF_PeDizzy(const std::shared_ptr<Entity>& ownerEntity) : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_dizzy";
  owner = ownerEntity;
  // Following once here gives the sign its place before its first Update.
  if (ownerEntity) Follow(*ownerEntity);
}

std::shared_ptr<Entity> BF_PeDizzy::Create(const std::shared_ptr<Entity>& ownerEntity) {
  return MakeEntity<BF_PeDizzy>(ownerEntity);
}

void BF_PeDizzy::Follow(const Entity& target) {
  const float dx = target.direction != 0 ? 16.0f : -16.0f;
  x = target.x + dx;
  // The previous position gets the same offset as the current one, so the sign's movement within a
  // step equals the owner's. When the owner turns, both jump to the other side together.
  prevX = target.prevX + dx;
  y = target.y - 16.0f;
  prevY = target.prevY - 16.0f;
}

void BF_PeDizzy::Update() {
  const std::shared_ptr<Entity> target = owner.lock();
  // This is the only end the sign has by itself; while the owner lives, it stays.
  if (!target) {
    Remove();
    return;
  }
  Follow(*target);
}

// ---- BF_PeLevelUp -------------------------------------------------------------------------

BF_PeLevelUp::BF_PeLevelUp() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_level_up";
  drawLevel = 1;
}

void BF_PeLevelUp::Update() {
  // A non-zero direction turns the same sign into "level down"; it still rises, but at half the
  // speed.
  const bool down = direction != 0;
  animation = down ? L"pe_level_down" : L"pe_level_up";
  ++tick;
  vy = 0.0f;
  // True for ticks 1 to 19: "level up" rises 19 * 2 = 38 px and "level down" 19 px, then the sign
  // stands still until tick 80.
  if (tick < 20) vy = down ? -1.0f : -2.0f;
  if (tick == 80) Remove();
  Entity::Update();
  // Two steps per frame: ticks 2 and 3 show frame 1, ticks 4 and 5 frame 0.
  frame = (tick / 2) % 2;
}

// ---- BF_PePhoton --------------------------------------------------------------------------

BF_PePhoton::BF_PePhoton() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_photon";
}

void BF_PePhoton::Update() {
  // A constant upward pull, so the photon speeds up over its 24 steps (four frames of 6).
  vy -= 0.03125f;
  Entity::Update();
  if (++tick > 5) {
    tick = 0;
    ++frame;
  }
  if (frame > 3) Remove();
}

// ---- BF_PeSweat ---------------------------------------------------------------------------

BF_PeSweat::BF_PeSweat(const std::shared_ptr<Entity>& ownerEntity) : Entity(kGroupEffect) {
  // The sheet is set by the first update that finds the owner alive.
  animation = L"pe_sweat_l";
  owner = ownerEntity;
  if (ownerEntity) {
    direction = ownerEntity->direction;
    Follow(*ownerEntity);
  }
}

void BF_PeSweat::Follow(const Entity& target) {
  // The sign is the reverse of the one in BF_PeDizzy::Follow: the drop sits on the opposite side
  // of the owner.
  const float dx = target.direction == 0 ? 4.0f : -4.0f;
  x = target.x + dx;
  prevX = target.prevX + dx;
  y = target.y - 4.0f;
  prevY = target.prevY - 4.0f;
}

void BF_PeSweat::Update() {
  const std::shared_ptr<Entity> target = owner.lock();
  if (!target) {
    Remove();
    return;
  }
  if (sheet.empty()) sheet = kBrackenfellSheet;
  direction = target->direction;
  Follow(*target);
  animation = target->direction == 0 ? L"pe_sweat_l" : L"pe_sweat_r";
  // Tests for exactly 2, so whatever advances the frame must not skip it.
  if (frame == 2) Remove();
}

// ---- BF_PeZzz -----------------------------------------------------------------------------

BF_PeZzz::BF_PeZzz() : ActionEntity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_zzz";
}

void BF_PeZzz::Update() {
  if (++tick > 4) {
    tick = 0;
    ++frame;
  }
  // Frames 0 to 6 at 5 steps each make 35 steps, in which it drifts 8.75 px right and as far up.
  if (frame > 6) Remove();
  vx = 0.25f;
  vy = -0.25f;
  Entity::Update();
}

// ---- Gun-shot hit and spark ---------------------------------------------------------------

BF_PeGunShotHit::BF_PeGunShotHit() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_gunshot_hit";
  drawLevel = 1;
}

void BF_PeGunShotHit::StepGunShot(Entity& effect) {
  // Shared by hit and spark so that both end alike. The test is for equality, so frame 4 must not
  // be skipped.
  if (effect.frame == 4) effect.Remove();
}

void BF_PeGunShotHit::Update() { StepGunShot(*this); }

BF_PeGunShotSpark::BF_PeGunShotSpark() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_gunshot_spark";
  drawLevel = 1;
}

void BF_PeGunShotSpark::Update() { BF_PeGunShotHit::StepGunShot(*this); }

// ---- BF_PeLittleStar ----------------------------------------------------------------------

BF_PeLittleStar::BF_PeLittleStar() : ActionEntity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_little_star";
  drawLevel = 1;
  action = 20;       // fade counter
  actionLimit = 20;  // fade length
  // The x range is three times the y range (-1536 to 1536 against -512 to 512 units), which
  // spreads the stars mostly sideways.
  vx = static_cast<float>(win32::CrtRand() % 3073 - 1536) * kSpeedUnit;
  vy = static_cast<float>(win32::CrtRand() % 1025 - 512) * kSpeedUnit;
}

void BF_PeLittleStar::Update() {
  vx *= 0.8f;
  vy *= 0.8f;
  Entity::Update();
  // While hold lasts the fade counter rests and the star keeps its alpha, though it still moves
  // and slows down.
  if (hold > 0) {
    --hold;
  } else if (action > 0) {
    if (--action == 0) Remove();
  }
  // With a limit of 20, an action of 19 gives alpha 242, 10 gives 127 and 0 gives 0. Keep action
  // within 0 and actionLimit: a larger value would wrap in the 8-bit cast. The test avoids a
  // division by zero.
  const int alpha = actionLimit > 0 ? action * 255 / actionLimit : 0;
  // Alpha goes into the top byte; the full lower bytes leave the sprite's colours as they are.
  tintColor = (static_cast<uint32_t>(static_cast<uint8_t>(alpha)) << 24) | 0x00FFFFFFu;
}

// ---- Spawn functions ----------------------------------------------------------------------

void SpawnSmokeBurst(const std::shared_ptr<Entity>& source, float x, float y, int count) {
  SmokeBurst(source, x, y, count, 0);
}

void SpawnWaterSmokeBurst(const std::shared_ptr<Entity>& source, float x, float y, int count) {
  SmokeBurst(source, x, y, count, 2);
}

void SpawnSmokePuff(const std::shared_ptr<Entity>& source, float x, float y) {
  if (!source) return;
  const int dx = SmokeOffset(source->collision.boxLeft, source->collision.boxRight);
  const int dy = SmokeOffset(source->collision.boxTop, source->collision.boxBottom);
  std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
  const float px = x + static_cast<float>(dx);
  const float py = y + static_cast<float>(dy);
  SpawnAt(source, puff, px, py);
  // The flash shares the puff's random point, whereas a burst puts it at the given centre.
  SpawnFlash(source, px, py);
}

void SpawnFlash(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeFlash>(), x, y);
}

void SpawnLevelUp(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeLevelUp>(), x, y);
  // The sign goes to SpawnAt either way; only the sound needs a source to dereference.
  if (source) PlayEntitySound(*source, L"BF_027_level_up");
}

void SpawnLevelDown(const std::shared_ptr<Entity>& source, float x, float y) {
  auto sign = MakeEntity<BF_PeLevelUp>();
  // Reuses the level-up class; the direction selects the other animation and slower rise, and no
  // sound is played.
  sign->direction = 1;
  SpawnAt(source, sign, x, y);
}

void SpawnPhoton(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PePhoton>(), x, y);
}

void SpawnSweat(const std::shared_ptr<Entity>& source) {
  if (!source) return;
  // No point is passed, because the drop takes its position from the owner in Follow.
  SpawnChild(source, MakeEntity<BF_PeSweat>(source));
}

void SpawnZzz(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeZzz>(), x, y);
}

void SpawnGunShotHit(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeGunShotHit>(), x, y);
}

void SpawnGunShotSpark(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeGunShotSpark>(), x, y);
}

void SpawnLittleStar(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeLittleStar>(), x, y);
}
