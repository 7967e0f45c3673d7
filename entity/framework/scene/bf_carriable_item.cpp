/*
 * Runs an item that is either loose or held. Loose, it is moved by gravity, friction and map
 * collision; held, its velocity is kept at zero until OnReleased. Update first uses the water and
 * ground contacts left by the previous update, then clears them and collides again, so that order
 * matters.
 */
#include "entity/framework/scene/bf_carriable_item.h"

#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/scene_colors.h"
#include "platform/win32/crt_rand.h"

namespace {
constexpr int kWaterReleaseCooldown = 120;
}  // namespace

BF_CarriableItem::BF_CarriableItem(const wchar_t* animationName, float boxHalfWidth,
                                   float boxHalfHeight) {
  sheet = L"BF_BrackenfellMod";
  animation = animationName;
  // The sizes are half extents: the key's 5 and 6 reach 5 px to each side and 6 px up and down.
  collision.boxLeft = collision.boxRight = boxHalfWidth;
  collision.boxTop = collision.boxBottom = boxHalfHeight;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.wholeTileWater = 1;
  drawBefore = 1;
  life = 1;
  catchDifficulty = 0.5f;
}

void BF_CarriableItem::OnAdded(std::weak_ptr<Entity> self) {
  // The states need a pointer to the item, which its constructor cannot supply. They are attached
  // before self is moved away below.
  gravity.Attach(self);
  resist.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_CarriableItem::Update() {
  const uint8_t inWater = collision.inWater;
  gravity.SetInWater(inWater);
  resist.SetInWater(inWater);
  if (held) {
    vx = 0.0f;
    vy = 0.0f;
  } else {
    gravity.PostStep();
    if (gravity.IsEnabled()) gravity.Step();
  }
  // Out of water the item is drawn behind the other entities of its layer.
  drawBefore = inWater ? 0 : 1;
  // Counts down while held as well.
  if (catchCooldown > 0) --catchCooldown;
  // Friction applies only while the item rests on something.
  if (collision.blockedBottom) {
    resist.PostStep();
    if (resist.IsEnabled()) resist.Step();
  }
  splash.PostStep();
  if (splash.IsEnabled()) splash.Step();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

std::shared_ptr<Entity> BF_CarriableItem::TryCatch(std::weak_ptr<Entity>) {
  if (catchCooldown > 0) return nullptr;
  held = 1;
  return shared_from_this();
}

void BF_CarriableItem::OnReleased(std::weak_ptr<Entity>) {
  held = 0;
  // On dry land the item drops without a push and starts no new cool-down.
  if (!collision.inWater) return;
  catchCooldown = kWaterReleaseCooldown;
  // The draw gives -1536..-512 units, so the push is upward every time; the sideways one is
  // -768..768, either way or none.
  vy += static_cast<float>(win32::CrtRand() % 1025 - 1536) * kSceneDrawUnit;
  vx += static_cast<float>(win32::CrtRand() % 1537 - 768) * kSceneDrawUnit;
}

BF_Key::BF_Key() : BF_CarriableItem(L"ls_key", 5.0f, 6.0f) {}

BF_SparkItem::BF_SparkItem() : BF_CarriableItem(L"ls_sparkitem", 8.0f, 8.0f) {}

std::shared_ptr<Entity> CreateKey() { return MakeEntity<BF_Key>(); }
std::shared_ptr<Entity> CreateSparkItem() { return MakeEntity<BF_SparkItem>(); }
