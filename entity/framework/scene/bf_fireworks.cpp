/*
 * Runs two independent random timers: one sends up bombs, the other plays a distant thud. Each
 * entity draws its own period and first countdown, and both step them through the same helper, so
 * sound and launches are not synchronised.
 */
#include "entity/framework/scene/bf_fireworks.h"

#include <cmath>

#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/bf_pe_fireworks_bomb.h"
#include "entity/framework/scene/scene_colors.h"
#include "entity/framework/scene/scene_host.h"
#include "platform/win32/crt_rand.h"

namespace {
int DrawFireworksPeriod() { return win32::CrtRand() % 61 + 240; }
int DrawFireworksCountdown() { return win32::CrtRand() % 241; }

// Counts down; true in the update in which the countdown runs out (it is then reloaded).
bool FireworksCountdownElapsed(int& countdown, int period) {
  // A countdown of 0 stays at 0, because the reload below is reached only by counting down from a
  // positive value.
  if (countdown <= 0) return false;
  if (--countdown > 0) return false;
  countdown = period;
  return true;
}
}  // namespace

BF_PeFireworks::BF_PeFireworks()
    : Entity(kGroupEffect), period(DrawFireworksPeriod()), countdown(DrawFireworksCountdown()) {}

void BF_PeFireworks::Update() {
  if (!FireworksCountdownElapsed(countdown, period)) return;
  // Nearly straight up: 265..275 degrees, 90 being down.
  const float angle = static_cast<float>(win32::CrtRand() % 11 + 265) * kSceneRadiansPerDegree;
  SpawnFireworksBomb(weakSelf.lock(), x, y, std::cos(angle), std::sin(angle));
}

BF_FireworksSound::BF_FireworksSound()
    : Entity(kGroupObject), period(DrawFireworksPeriod()), countdown(DrawFireworksCountdown()) {}

void BF_FireworksSound::Update() {
  // The fresh delay already loses one in this same update, so a draw of 60 plays the thud 59
  // updates later. The period is at least 240, so a delay of at most 80 runs out before the next
  // reload.
  if (FireworksCountdownElapsed(countdown, period)) soundDelay = win32::CrtRand() % 21 + 60;
  if (soundDelay > 0 && --soundDelay == 0) PlaySceneSound(*this, L"BF_023_thud");
}

std::shared_ptr<Entity> CreatePeFireworks() { return MakeEntity<BF_PeFireworks>(); }
std::shared_ptr<Entity> CreateFireworksSound() { return MakeEntity<BF_FireworksSound>(); }
