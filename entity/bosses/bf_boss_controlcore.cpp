/*
 * Runs a two-part boss fight in which hits reduce only the core's life. Control flows down as
 * commands: the core's Update decides when a part opens or closes and sends it word through
 * SendTo. Damage flows up: an open part's FightDamage hands the hit to the core's TakeDamage,
 * which lowers life and brings the next swap nearer. BindParts sets the weak links both ways and
 * must have run before "boot" has an effect.
 */
#include "entity/bosses/bf_boss_controlcore.h"

#include <utility>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "platform/win32/crt_rand.h"

namespace {

std::shared_ptr<Entity> LivePart(const std::weak_ptr<Entity>& part) {
  std::shared_ptr<Entity> p = part.lock();
  return p && p->alive ? p : nullptr;
}

void SendTo(const std::weak_ptr<Entity>& part, const wchar_t* command, int value) {
  if (const std::shared_ptr<Entity> p = LivePart(part)) p->Command(command, value);
}

}  // namespace

BF_Boss_ControlCore::BF_Boss_ControlCore() {
  load.name = L"BF_boss_controlcore";
  life = maxLife = kLife;
  uncatchable = 1;
  // The core is hurt only through its open parts: a box at its tile would let shots, seeds and
  // a booster hit it there, closed parts or not.
  MakeUnhittable(*this);
}

std::shared_ptr<Entity> BF_Boss_ControlCore::Create() {
  return MakeEntity<BF_Boss_ControlCore>();
}

// Takes the first enemy of each name and ignores later duplicates. Update calls this once, so a
// part that joins the layer's list afterwards stays unbound and PartsAlive keeps refusing the
// fight.
void BF_Boss_ControlCore::BindParts() {
  if (entityLayer == nullptr) return;
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
    if (!honeycomb.expired() && !demonFlower.expired()) break;
    auto* part = dynamic_cast<BF_Boss_CorePart*>(e.get());
    if (e->load.name == L"BF_boss_honeycomb" && honeycomb.expired()) {
      honeycomb = e;
    } else if (e->load.name == L"BF_boss_demonflower" && demonFlower.expired()) {
      demonFlower = e;
    } else {
      continue;
    }
    if (part != nullptr) part->core = self;
  }
}

bool BF_Boss_ControlCore::PartsAlive() const {
  return LivePart(honeycomb) && LivePart(demonFlower);
}

void BF_Boss_ControlCore::FightCommand(const std::wstring& name, int) {
  if (name != L"boot" || !PartsAlive()) return;
  fightActive = true;
  SendTo(honeycomb, L"open", 0);
  honeycombOpen = true;
}

void BF_Boss_ControlCore::Swap() {
  // honeycombOpen alone picks the direction, and "boot" sets it, so the first swap opens the
  // flower.
  if (!honeycombOpen) {
    SendTo(demonFlower, L"close", 0);
    SendTo(honeycomb, L"open", 0);
    honeycombOpen = true;
    flowerOpen = false;
  } else {
    SendTo(honeycomb, L"close", 0);
    SendTo(demonFlower, L"open", 0);
    honeycombOpen = false;
    flowerOpen = true;
  }
}

void BF_Boss_ControlCore::Update() {
  if (firstFrame) {
    firstFrame = false;
    BindParts();
  }
  // A beaten core stays beaten: no swap, no second phase reopens its destroyed parts.
  if (!fightActive || life <= 0 || !PartsAlive()) return;
  if (!secondPhase) {
    if (life <= maxLife / 2) {
      if (honeycombOpen) SendTo(honeycomb, L"close", 0);
      if (flowerOpen) SendTo(demonFlower, L"close", 0);
      honeycombOpen = flowerOpen = false;
      secondPhaseDelay = kSecondPhaseDelay;
      secondPhase = true;
    }
    // Damage may already have pushed the countdown to 0 or below, so that is tested before the
    // decrement. From 600, hits worth 12 leave 480 frames, while hits worth 60 cause a swap on the
    // next update; the reset drops any overshoot.
    if (switchCountdown <= 0 || --switchCountdown <= 0) {
      switchCountdown = switchPeriod;
      Swap();
    }
    return;
  }
  // The test for more than 0 makes the reopening happen once. "secondState" goes before "open" so
  // that OnSecondState has run when OnOpened does.
  if (secondPhaseDelay > 0 && --secondPhaseDelay == 0) {
    SendTo(demonFlower, L"secondState", 0);
    SendTo(demonFlower, L"open", 0);
    SendTo(honeycomb, L"secondState", 0);
    SendTo(honeycomb, L"open", 0);
    honeycombOpen = flowerOpen = true;
  }
}

bool BF_Boss_ControlCore::FightDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                      float, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = 30;
  life -= damage;
  switchCountdown -= 10 * damage;
  if (life <= 0) {
    HostPlaySound(*this, L"BF_072_big_crash");
    life = 0;
    // The value 1 becomes the part's direction, and a nonzero direction makes it refuse hits.
    SendTo(honeycomb, L"defeated", 1);
    SendTo(demonFlower, L"defeated", 1);
  } else {
    HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  }
  return true;
}

BF_Boss_CorePart::BF_Boss_CorePart(const wchar_t* key, const wchar_t* poses, float numberDx,
                                   float numberDy)
    : BeatenRule<Entity>(kGroupEnemy), poses_(poses), numberDx_(numberDx), numberDy_(numberDy) {
  load.name = key;
  sheet = kBrackenfellSheet;
  Pose(L"_close");
  collision.collidesWithTiles = 1;
  // Hits do not lower this; it stays above 0 until "defeated" clears it, which ends the attacks in
  // Update.
  life = 100;
  drawBefore = 1;
  uncatchable = 1;
  hiddenLayers = {0, 1};
}

void BF_Boss_CorePart::Pose(const wchar_t* pose) { animation = poses_ + pose; }

void BF_Boss_CorePart::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  Entity::OnAdded(std::move(self));
}

void BF_Boss_CorePart::FightAction(int, int newDirection) {
  direction = newDirection;
  if (direction != 0) {
    Pose(L"_destroy");
    group = kGroupObject;
  } else {
    Pose(L"_close");
  }
}

void BF_Boss_CorePart::Puffs() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self) return;
  const int left = int(collision.boxLeft), right = int(collision.boxRight);
  const int up = int(collision.boxTop), down = int(collision.boxBottom);
  for (int i = 0; i < 8; ++i) {
    std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    // The box sides are distances from x: with 10 and 10 the remainder runs from 0 to 20 and the
    // offset from -10 to 10. The + 1 takes in the far edge and keeps the divisor from being 0 for
    // an empty box.
    const float px = x + float(win32::CrtRand() % (left + right + 1) - left);
    const float py = y + float(win32::CrtRand() % (up + down + 1) - up);
    SpawnAt(self, puff, px, py);
  }
}

void BF_Boss_CorePart::FightCommand(const std::wstring& name, int value) {
  // Every command overwrites direction, so "open" and "close" must carry 0 for the part to stay
  // hittable.
  direction = value;
  if (name == L"open") {
    openState = 1;
    HostPlaySound(*this, L"BF_115_core_thrust");
    Pose(L"_open");
    Puffs();
    OnOpened();
  } else if (name == L"close") {
    openState = 0;
    HostPlaySound(*this, L"BF_115_core_thrust");
    Pose(L"_close");
    Puffs();
  } else if (name == L"defeated") {
    group = kGroupObject;
    deathCountdown = kDeathFrames;
    life = 0;
  } else if (name == L"secondState") {
    OnSecondState();
  }
}

void BF_Boss_CorePart::Update() {
  if (life == 0 && deathCountdown > 0) {
    // The won fight's bees and seeds go with it (also those let out in the frame of the win).
    EndReleasedFoes(*this);
    // Tested before the decrement: counting from 100, the sound plays at 96, 88 and so on down to
    // 8, 12 times in all.
    if (deathCountdown % 8 == 0) HostPlaySound(*this, L"BF_052_enemy_hurt_big");
    --deathCountdown;
    SpawnSmokePuff(weak_from_this().lock(), x, y);
    if (deathCountdown == 0) {
      HostPlaySound(*this, L"BF_035_explosion1");
      Pose(L"_destroy");
    }
  }
  // A hit sets 10 and this runs before the pose is picked, so the hurt pose shows for 9 updates
  // unless another hit restarts it.
  if (hurtShowTimer > 0) --hurtShowTimer;
  if (life < 1 || openState != 1) return;
  AttackStep();
  Pose(hurtShowTimer > 0 ? L"_hurt" : L"_open");
}

bool BF_Boss_CorePart::FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                   bool flag, int kind, float speed, float second, int& dealt) {
  if (direction != 0) return false;
  if (openState == 0) {
    dealt = 0;
    return true;
  }
  hurtShowTimer = kHurtShowFrames;
  HostDamageNumber(*this, damage, x + numberDx_, y + numberDy_);
  if (const std::shared_ptr<Entity> body = core.lock()) {
    // The core's answer and dealt amount become the part's own, so the attacker gets the result of
    // the core's rules.
    return body->TakeDamage(std::move(attacker), damage, angle, flag, kind, speed, second, dealt);
  }
  return true;
}
