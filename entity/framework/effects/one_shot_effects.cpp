/*
 * Plays short effects that end themselves: constructors pick the animation and any start speed,
 * and Update calls Remove at a set frame or step count. The spawn functions build an effect and
 * pass it to SpawnAt. Some effects advance their own frame, while others only watch it; those that
 * skip Entity::Update leave the base step out altogether. Random speeds and looks are drawn in the
 * constructors, so making such an effect uses up draws even if it is never spawned.
 */
#include "entity/framework/effects/one_shot_effects.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

void SetUpOneShot(Entity& effect, const wchar_t* animationName) {
  effect.sheet = kBrackenfellSheet;
  effect.animation = animationName;
}

}  // namespace

// ---- BF_PeBooster -------------------------------------------------------------------------

BF_PeBooster::BF_PeBooster(int facing, int vertical) : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_booster");
  drawBefore = 1;
  // A vertical value other than 0 overrides facing: -1 sends the effect down, anything else up.
  // Otherwise it flies left for a non-zero facing and right for 0.
  if (vertical != 0) {
    vy = vertical == -1 ? 2.0f : -2.0f;
  } else {
    vx = facing != 0 ? -2.0f : 2.0f;
  }
}

BF_PeBooster::BF_PeBooster(int code) : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_booster");
  drawBefore = 1;
  switch (code) {
    case 1: vx = -2.0f; break;
    case 2: vy = -2.0f; break;
    case 3: vx = 2.0f; break;
    // Codes other than 1, 2 and 3 all go down.
    default: vy = 2.0f; break;
  }
}

std::shared_ptr<Entity> BF_PeBooster::Create(int code) {
  return MakeEntity<BF_PeBooster>(code);
}

std::shared_ptr<Entity> BF_PeBooster::CreateFacing(int facing, int vertical) {
  return MakeEntity<BF_PeBooster>(facing, vertical);
}

void BF_PeBooster::Update() {
  if (frame == 7) Remove();
  Entity::Update();
}

// ---- BF_PeCountdown -----------------------------------------------------------------------

BF_PeCountdown::BF_PeCountdown() : Entity(kGroupEffect) { SetUpOneShot(*this, L"pe_countdown"); }

void BF_PeCountdown::Update() {
  Entity::Update();
  if (state == 0) {
    state = 1;
    // Played in the first step, not in the constructor, because the sound goes through the
    // entity's service table, which it inherits when spawned.
    PlayEntitySound(*this, L"BF_043_computer_beep");
  }
  if (state == 1) {
    // The first step already counts here, so state 2 begins after step 9; 31 more steps make 40 in
    // all.
    if (++counter > 8) {
      state = 2;
      counter = 0;
    }
  } else if (state == 2) {
    if (++counter > 30) Remove();
  }
}

// ---- BF_PeHurt ----------------------------------------------------------------------------

BF_PeHurt::BF_PeHurt() : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_hurt");
  const float angle = static_cast<float>(win32::CrtRand() % 361) * kEffectRadiansPerDegree;
  vx = std::cos(angle) * 2.0f;
  vy = std::sin(angle) * 2.0f;
}

void BF_PeHurt::Update() {
  Entity::Update();
  if (++tick > 2) {
    tick = 0;
    // One frame lasts three steps, so from frame 0 the effect ends in step 21.
    ++frame;
  }
  if (frame > 6) Remove();
}

// ---- Signs --------------------------------------------------------------------------------

BF_PeOutOfAmmo::BF_PeOutOfAmmo() : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_out_of_ammo");
  drawLevel = 1;
}

void BF_PeOutOfAmmo::Update() {
  ++tick;
  // Rises for ticks 1 to 9, 18 px in all, then stands until tick 40.
  vy = tick < 10 ? -2.0f : 0.0f;
  Entity::Update();
  if (tick == 40) Remove();
  frame = (tick / 2) % 2;
}

BF_PeSaved::BF_PeSaved() : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_saved");
  drawLevel = 1;
}

void BF_PeSaved::Update() {
  ++tick;
  if (tick > 9) {
    vy = 0.0f;
    if (tick == 180) Remove();
  } else {
    vy = -2.0f;
  }
  Entity::Update();
}

// ---- Bubble beam --------------------------------------------------------------------------

BF_PeBubbleBeamHit::BF_PeBubbleBeamHit() : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_bubblebeam_hit");
  drawLevel = 1;
}

std::shared_ptr<Entity> BF_PeBubbleBeamHit::Create() {
  return MakeEntity<BF_PeBubbleBeamHit>();
}

void BF_PeBubbleBeamHit::Update() {
  if (frame == 5) Remove();
}

BF_PeBubbleBeamSpark::BF_PeBubbleBeamSpark() : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_bubblebeam_spark");
  drawLevel = 1;
  // Hides one of the two layers at random, so the other one is the look that shows.
  hiddenLayers.insert(win32::CrtRand() % 2);
}

std::shared_ptr<Entity> BF_PeBubbleBeamSpark::Create() {
  return MakeEntity<BF_PeBubbleBeamSpark>();
}

void BF_PeBubbleBeamSpark::Update() {
  if (frame == 3) Remove();
}

BF_PeBubbleBrust::BF_PeBubbleBrust() : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_bubble_brust");
}

void BF_PeBubbleBrust::Update() {
  // From frame 0, three steps a frame, the effect ends in step 12.
  if (++tick == 3) {
    tick = 0;
    ++frame;
  }
  if (frame > 3) Remove();
}

// ---- BF_PeLava ----------------------------------------------------------------------------

BF_PeLava::BF_PeLava() : Entity(kGroupEffect) {
  SetUpOneShot(*this, L"pe_lava");
  vx = static_cast<float>(win32::CrtRand() % 2049 - 1024) * kSpeedUnit;
  vy = static_cast<float>(win32::CrtRand() % 1025 - 1024) * kSpeedUnit;
}

void BF_PeLava::Update() {
  // Added before the move; a particle that starts at -2 stops rising after 16 steps.
  vy += 0.125f;
  Entity::Update();
  if (frame == 4) Remove();
}

// ---- Spawn functions ----------------------------------------------------------------------

std::shared_ptr<Entity> SpawnCountdown(const std::shared_ptr<Entity>& source, float x, float y,
                                       int frame) {
  auto digit = MakeEntity<BF_PeCountdown>();
  digit->frame = frame;
  SpawnAt(source, digit, x, y);
  // Returned even when nothing was spawned, so a result does not prove that the digit is in the
  // game.
  return digit;
}

void SpawnHurt(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeHurt>(), x, y);
}

void SpawnHurtBurst(const std::shared_ptr<Entity>& source, float x, float y) {
  // Each mark draws its own angle when it is built, so a burst takes three draws.
  for (int i = 0; i < 3; ++i) SpawnHurt(source, x, y);
}

void SpawnOutOfAmmo(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeOutOfAmmo>(), x, y);
}

void SpawnSavedEffect(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeSaved>(), x, y);
}

void SpawnBubbleBeamHit(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, BF_PeBubbleBeamHit::Create(), x, y);
}

void SpawnBubbleBurst(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeBubbleBrust>(), x, y);
}

void SpawnLavaParticle(const std::shared_ptr<Entity>& source, float x, float y) {
  SpawnAt(source, MakeEntity<BF_PeLava>(), x, y);
}
