/*
 * Shared steps for projectiles: collision without loss of speed, contact tests and the fade tint.
 */
#include "entity/framework/shot_kit.h"

void CollideKeepingVelocity(Entity& self) {
  const float vx = self.vx, vy = self.vy;
  // The qualified call skips overrides, so a class's own CollideWithMap can call this function
  // without recursing.
  self.Entity::CollideWithMap();
  self.vx = vx;
  self.vy = vy;
}

bool AnyContact(const Entity& self) {
  const EntityCollision& c = self.collision;
  return c.blockedLeft || c.blockedTop || c.blockedRight || c.blockedBottom;
}

bool TakeFirstUpdateGrace(Entity& self) {
  if (!self.collision.blockedBySolids) return false;
  self.collision.blockedBySolids = 0;
  return true;
}

uint32_t FadeTint(int counter, int total) {
  if (total <= 0) return 0xFFFFFFFFu;
  const int alpha = counter * 255 / total;
  return (static_cast<uint32_t>(alpha & 0xFF) << 24) | 0x00FFFFFFu;
}
