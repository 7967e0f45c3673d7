/*
 * Steps a bolt through a warning and a strike, then removes it in a puff of smoke. Update moves
 * the state forward and arms the attack, and GetAttack hands out whatever damage Update has set so
 * far.
 */
#include "entity/framework/scene/bf_lightning_strike.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/scene/scene_host.h"

namespace {
constexpr int kWarnTicks = 10;     // the warning lasts one update more than this
constexpr int kTicksPerFrame = 2;  // a frame shows one update more than this
constexpr int kHurtingFrame = 2;
constexpr int kLastFrame = 4;
constexpr int kStrikeDamage = 10;
constexpr int kFlashFrames = 20;
constexpr int kSmokePuffs = 8;
}  // namespace

BF_LightningStrike::BF_LightningStrike() : Entity(kGroupEnemy) {
  collision.boxLeft = 8.0f;
  collision.boxTop = 232.0f;
  collision.boxRight = 8.0f;
  collision.boxBottom = 8.0f;
  sheet = L"BF_BrackenfellMod";
  animation = L"ls_lightningstrike";
  ignoresGuard = 1;
  attackArmed = 0;  // the warning touches nobody: no victim is remembered before the bolt hurts
}

std::shared_ptr<Entity> BF_LightningStrike::Create() { return MakeEntity<BF_LightningStrike>(); }

void BF_LightningStrike::Update() {
  if (state == 0) {
    state = 1;
    // The direction is read for the flash only in the first update, so a spawner has to set it
    // before then.
    if (direction != 0) HostScreenFlash(*this, kFlashFrames);
  }
  // The first update falls through to here and already counts as warning tick 1; the 11th tick
  // starts the strike.
  if (state == 1) {
    if (++warnTicks > kWarnTicks) {
      state = 2;
      PlaySceneSound(*this, L"BF_101_lightning_strike");
    }
  } else if (state == 2 && alive) {
    // Every third striking update advances the frame. Counted from frame 0, the bolt hurts from
    // its 6th striking update and is removed in its 15th, 26 updates after it appeared.
    if (++frameTicks > kTicksPerFrame) {
      frameTicks = 0;
      ++frame;
    }
    if (frame >= kHurtingFrame) {
      damage = kStrikeDamage;
      attackArmed = 1;
    }
    if (frame > kLastFrame) {
      if (std::shared_ptr<Entity> self = weakSelf.lock()) SpawnSmokeBurst(self, x, y, kSmokePuffs);
      Remove();
    }
  }
}

void BF_LightningStrike::GetAttack(std::weak_ptr<Entity> victim, int& outDamage, float& angle,
                                   bool& flag, int& a, float& b, float& c) {
  outDamage = damage;
  // The angle depends on which way the victim faces, not on the bolt; with the victim gone, the
  // caller's angle is left as it was.
  if (const std::shared_ptr<Entity> v = victim.lock()) angle = v->direction == 0 ? 315.0f : 225.0f;
  flag = true;
  a = 0;
  b = 1.0f;
  c = 2.0f;
}
