/*
 * Runs the bee release with two countdowns: the outer one refills the count of bees still due, the
 * inner one spaces them out, and opening or the second phase only retunes these numbers.
 */
#include "entity/fights/bf_boss_honeycomb.h"

#include "entity/enemies/night_spirit_bee.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kBeeDrop = 92.0f;  // bees leave this far below the honeycomb's position

}  // namespace

BF_Boss_Honeycomb::BF_Boss_Honeycomb()
    : BF_Boss_CorePart(L"BF_boss_honeycomb", L"ls_honeycomb", 0.0f, 64.0f) {
  collision.boxLeft = 48.0f;
  collision.boxRight = 48.0f;
  // A negative top puts the upper edge below the position; kBeeDrop, 92, is midway between the
  // edges at 76 and 108.
  collision.boxTop = -76.0f;
  collision.boxBottom = 108.0f;
}

std::shared_ptr<Entity> BF_Boss_Honeycomb::Create() {
  return MakeEntity<BF_Boss_Honeycomb>();
}

void BF_Boss_Honeycomb::OnOpened() { waveCountdown = 30; }

void BF_Boss_Honeycomb::OnSecondState() {
  beesPerWave = 8;
  wavePeriod = 300;
}

void BF_Boss_Honeycomb::AttackStep() {
  if (beesLeft > 0) {
    if (beeCountdown > 0) --beeCountdown;
    if (beeCountdown == 0) {
      beeCountdown = beeInterval;
      const float bx = x + float(win32::CrtRand() % 97 - 48);
      if (!easy || win32::CrtRand() % 11 < 5) {
        std::shared_ptr<Entity> bee = BF_Enemy_Bee::Create();
        bee->x = bee->prevX = bx;
        bee->y = bee->prevY = y + kBeeDrop;
        bee->owner = weak_from_this();  // its bees end with the fight (EndReleasedFoes)
        HostSpawn(weak_from_this().lock(), bee);
      }
      --beesLeft;
    }
  }
  if (waveCountdown > 0) --waveCountdown;
  if (waveCountdown == 0) {
    waveCountdown = wavePeriod;
    // Overwrites what is left instead of adding to it. A full wave fits its period: 5 bees take 75
    // frames of 240, 8 take 120 of 300.
    beesLeft = beesPerWave;
  }
}
