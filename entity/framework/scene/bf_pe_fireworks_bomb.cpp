/*
 * Runs a firework from launch to fade. SpawnFireworksBomb launches a bomb; when its fuse runs out,
 * Update calls SpawnFireworksSpark for each spark of six rings, passing the bomb as source so that
 * sparks copy its frame. Bombs and sparks share the three light helpers: OnAdded attaches a light,
 * Update moves it and Remove takes it away. Position must be set before an entity is spawned,
 * because OnAdded places the light there.
 */
#include "entity/framework/scene/bf_pe_fireworks_bomb.h"

#include <cmath>

#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/scene_colors.h"
#include "entity/framework/scene/scene_effect_links.h"
#include "entity/framework/scene/scene_host.h"
#include "platform/win32/crt_rand.h"

namespace {
// Ring k has speed cos(k x 15 degrees) x burst, like a sphere seen flat: 1.0, 0.97, 0.87, 0.71,
// 0.5 and 0.26 of the full speed.
constexpr int kSparkRings = 6;
constexpr float kRingStepDegrees = 15.0f;

// Makes the carrier's light, spawns it with the carrier as parent and places it on the carrier.
std::weak_ptr<Entity> AttachFireworksLight(Entity& carrier, const std::shared_ptr<Entity>& self) {
  std::shared_ptr<Entity> light = CreateCarriedLight(carrier);
  if (!light) return {};
  light->animation = L"r1x1";
  light->x = light->prevX = carrier.x;
  light->y = light->prevY = carrier.y;
  // If the host refuses the light, the empty result makes the follow and remove helpers do
  // nothing.
  if (!SpawnSceneChild(self, light)) return {};
  return light;
}

void FollowFireworksLight(const Entity& carrier, const std::weak_ptr<Entity>& weakLight) {
  if (const std::shared_ptr<Entity> light = weakLight.lock()) {
    // The previous position is overwritten too, so the light has no movement of its own between
    // the two.
    light->x = light->prevX = carrier.x;
    light->y = light->prevY = carrier.y;
  }
}

void RemoveFireworksLight(const std::weak_ptr<Entity>& weakLight) {
  if (const std::shared_ptr<Entity> light = weakLight.lock()) light->Remove();
}
}  // namespace

BF_PeFireworksBomb::BF_PeFireworksBomb() : Entity(kGroupEffect) {
  sheet = L"BF_BrackenfellMod";
  animation = L"pe_fireworks_bomb";
  frame = win32::CrtRand() % 12;
}

void BF_PeFireworksBomb::OnAdded(std::weak_ptr<Entity> self) {
  // The light needs self, so it is attached before the next line moves self away.
  light = AttachFireworksLight(*this, self.lock());
  Entity::OnAdded(std::move(self));
}

void BF_PeFireworksBomb::Update() {
  // A fuse of 0 or less, such as the default -1, never bursts; a positive one bursts once, in the
  // update that brings it to 0.
  if (fuse > 0 && --fuse == 0) {
    // 4608..5120 in units of 1/512 gives 9.0..10.0 px per update for the fastest ring.
    const float burst = static_cast<float>(win32::CrtRand() % 513 + 4608) * kSceneDrawUnit;
    const std::shared_ptr<Entity> self = weakSelf.lock();
    for (int k = 0; k < kSparkRings; ++k) {
      const float ringSpeed =
          std::cos(static_cast<float>(k) * kRingStepDegrees * kSceneRadiansPerDegree) * burst;
      const int sparks = win32::CrtRand() % 11 + 10;
      for (int i = 0; i < sparks; ++i) {
        const float a = static_cast<float>(win32::CrtRand() % 361) * kSceneRadiansPerDegree;
        SpawnFireworksSpark(self, x, y, std::cos(a), std::sin(a), ringSpeed);
      }
    }
    PlaySceneSound(*this, L"BF_023_thud");
    Remove();
  }
  Entity::Update();
  FollowFireworksLight(*this, light);
}

// Overridden so that the light goes with the bomb however the removal is started.
void BF_PeFireworksBomb::Remove() {
  RemoveFireworksLight(light);
  Entity::Remove();
}

BF_PeFireworksSpark::BF_PeFireworksSpark() : Entity(kGroupEffect) {
  sheet = L"BF_BrackenfellMod";
  animation = L"pe_fireworks";
  hiddenLayers.insert(win32::CrtRand() % 2);
}

void BF_PeFireworksSpark::OnAdded(std::weak_ptr<Entity> self) {
  light = AttachFireworksLight(*this, self.lock());
  Entity::OnAdded(std::move(self));
}

void BF_PeFireworksSpark::Update() {
  // Fading starts in the update that ends the burn, and the next line already counts it: with
  // burnTime 20, update 20 leaves fadeCountdown at 29 and update 49 removes the spark.
  if (burnTime > 0 && --burnTime == 0) fading = 1;
  if (fading && fadeCountdown > 0 && --fadeCountdown == 0) Remove();
  vx = vx * 0.9f;
  // Gravity is added before the drag, so the fall speed levels off at 0.28125 px per update.
  vy = (vy + 0.03125f) * 0.9f;
  Entity::Update();
  // Multiplying before the integer division keeps the steps: 15 of 30 gives 127. fadeLength must
  // not be 0.
  const uint32_t alpha = static_cast<uint32_t>(fadeCountdown * 255 / fadeLength);
  tintColor = (alpha << 24) | 0x00FFFFFFu;
  FollowFireworksLight(*this, light);
}

void BF_PeFireworksSpark::Remove() {
  RemoveFireworksLight(light);
  Entity::Remove();
}

void SpawnFireworksBomb(const std::shared_ptr<Entity>& source, float x, float y, float dx, float dy) {
  if (!source) return;
  auto bomb = MakeEntity<BF_PeFireworksBomb>();
  const float speed = static_cast<float>(win32::CrtRand() % 257 + 1536) * kSceneDrawUnit;
  bomb->vx = dx * speed;
  bomb->vy = dy * speed;
  bomb->fuse = win32::CrtRand() % 21 + 60;
  bomb->x = bomb->prevX = x;
  bomb->y = bomb->prevY = y;
  SpawnSceneChild(source, bomb);
}

void SpawnFireworksSpark(const std::shared_ptr<Entity>& source, float x, float y, float dx,
                         float dy, float speed) {
  if (!source) return;
  auto spark = MakeEntity<BF_PeFireworksSpark>();
  spark->burnTime = win32::CrtRand() % 11 + 20;
  spark->frame = source->frame;
  spark->vx = dx * speed;
  spark->vy = dy * speed;
  spark->x = spark->prevX = x;
  spark->y = spark->prevY = y;
  SpawnSceneChild(source, spark);
}
