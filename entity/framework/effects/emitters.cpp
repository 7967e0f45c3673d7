/*
 * Releases drops, bubbles and sleep marks from emitters and runs the waterfall drops and bubbles
 * themselves. An emitter's Update counts steps or draws a random number, builds the particle, sets
 * its start values and only then spawns it with itself as source. For that it calls
 * shared_from_this, so an emitter must be held by a shared_ptr. The two fountains differ only in
 * the maker function they pass to StepFountain.
 */
#include "entity/framework/effects/emitters.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/effects/water_effects.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

using DropMaker = std::shared_ptr<Entity> (*)();

// One step of a fountain (both kinds share it): only while its direction is 0.
void StepFountain(Entity& fountain, int& tick, int& phase, int& count, DropMaker makeDrop) {
  if (fountain.direction != 0) return;
  if (++tick > 1) {
    tick = 0;
    ++phase;
  }
  // tick lifts phase on every second step, so phase runs 0, 1, 1, 2: three spraying steps, then
  // one that only resets it. count carries on across the pause, giving drops of 2, 1, 2, then 1,
  // 2, 1.
  if (phase >= 2) {
    phase = 0;
    return;
  }
  const int drops = count % 2 == 0 ? 2 : 1;
  ++count;
  const std::shared_ptr<Entity> self = fountain.shared_from_this();
  for (int i = 0; i < drops; ++i) {
    std::shared_ptr<Entity> drop = makeDrop();
    // The two ranges are -1024 to 1024 and -1536 to 384 in speed units, that is -2 to 2 px per
    // step across and -3 to 0.75 down.
    drop->vx = static_cast<float>(win32::CrtRand() % 1025 * 2 - 1024) * kSpeedUnit;
    drop->vy = static_cast<float>(win32::CrtRand() % 641 * 3 - 1536) * kSpeedUnit;
    SpawnAt(self, drop, fountain.x, fountain.y);
  }
}

}  // namespace

// ---- Waterfall ----------------------------------------------------------------------------

BF_PeWaterfallBase::BF_PeWaterfallBase() {
  action = 10;       // timer
  actionLimit = 10;  // period
}

void BF_PeWaterfallBase::Update() {
  if (action > 0) --action;
  if (action <= 0) {
    action = actionLimit;
    SpawnWaterfallDrop(shared_from_this(), x, y, style);
  }
}

void BF_PeWaterfallBase::Command(const std::wstring& name, int value) {
  if (name == L"set_style") style = value;
}

BF_PeWaterfall::BF_PeWaterfall() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_waterfall";
  drawBefore = 1;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 0;
  vy = 1.59375f;
}

void BF_PeWaterfall::Update() {
  if (delay > 0) {
    --delay;
    Entity::Update();
  } else {
    ClearContacts();
    Entity::Update();
    CollideWithMap();
    // landed is not cleared again, so the countdown goes on even if the contact ends; it starts in
    // this same step.
    if (collision.blockedBottom || collision.inWater) landed = 1;
  }
  if (landed) {
    if (landingCountdown > 0) --landingCountdown;
    if (landingCountdown <= 0) Remove();
  }
}

void SpawnWaterfallDrop(const std::shared_ptr<Entity>& source, float x, float y, int frame) {
  auto drop = MakeEntity<BF_PeWaterfall>();
  drop->frame = frame;
  SpawnAt(source, drop, x, y);
}

// ---- Bubbles ------------------------------------------------------------------------------

BF_PeBubbleBase::BF_PeBubbleBase() : Entity(kGroupEffect) {}

void BF_PeBubbleBase::Update() {
  if (win32::CrtRand() % 201 != 2) return;
  // The constructor makes its three draws here, before the one for x; moving this line would
  // change the random sequence.
  auto bubble = MakeEntity<BF_PeBubble>();
  bubble->x = bubble->prevX = x + static_cast<float>(win32::CrtRand() % 13 - 6);
  bubble->y = bubble->prevY = y + 7.5f;
  bubble->direction = direction;
  if (direction != 0) bubble->SetAction(1, 0);
  SpawnChild(shared_from_this(), bubble);
}

BF_PeBubble::BF_PeBubble() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_bubble";
  collision.collidesWithTiles = 1;
  collision.inWater = 1;
  waitFrame = win32::CrtRand() % 4;
  delay = win32::CrtRand() % 41;
  // Gives -0.2 to -0.5 px per step; from rest, at 0.005 per step, the slowest limit takes about 40
  // rising steps.
  risingLimit = static_cast<float>(win32::CrtRand() % 4 + 2) * -0.1f;
}

void BF_PeBubble::Update() {
  if (frame == waitFrame) {
    if (delay > 0) {
      --delay;
    } else {
      if (y < 0.0f) Remove();
      if (vy > risingLimit) vy -= 0.005f;
      Entity::Update();
    }
    // Stopping the animation keeps frame at waitFrame, which the wait and the rise above depend
    // on.
    animationSpeed = 0.0f;
  }
  ClearContacts();
  CollideWithMap();
  if (!collision.inWater) Remove();
}

void BF_PeBubble::SetAction(int newAction, int newDirection) {
  if (newAction != 1) return;
  hiddenLayers.insert(0);
  hiddenLayers.erase(1);
}

void BF_PeBubble::Command(const std::wstring& name, int value) {
  if (name == L"rebirth_bubble") SetAction(1, 0);
}

// ---- Fountains ----------------------------------------------------------------------------

BF_PeFountain::BF_PeFountain() : Entity(kGroupEffect) {}

void BF_PeFountain::Update() {
  StepFountain(*this, tick, phase, count, BF_PeWaterDrop::Create);
}

BF_PeRebirthFountain::BF_PeRebirthFountain() : Entity(kGroupEffect) {}

void BF_PeRebirthFountain::Update() {
  StepFountain(*this, tick, phase, count, BF_PeRebirthWaterDrop::Create);
}

// ---- Sleep marks --------------------------------------------------------------------------

BF_PeZzzSetter::BF_PeZzzSetter() : Entity(kGroupEffect) {}

void BF_PeZzzSetter::StepSleepMarks(Entity& source, int& counter) {
  if (++counter > 100) {
    counter = 0;
    SpawnZzz(source.shared_from_this(), source.x, source.y);
  }
}

void BF_PeZzzSetter::Update() { StepSleepMarks(*this, counter); }
