/*
 * Bounces a sinking bubble off the contacts its previous step recorded, then moves it and records
 * new ones.
 */
#include "entity/bosses/puu_bubble.h"

#include <cmath>

void StepPuuBubble(Entity& bubble, int& lifetime) {
  bubble.vy += kBubbleSink;
  const EntityCollision& c = bubble.collision;
  if (c.blockedLeft) bubble.vx = std::fabs(bubble.vx);
  if (c.blockedRight) bubble.vx = -std::fabs(bubble.vx);
  if (c.blockedTop) bubble.vy = std::fabs(bubble.vy);
  if (c.blockedBottom) bubble.vy = -std::fabs(bubble.vy);
  bubble.direction = bubble.vx >= 0.0f ? 1 : 0;
  // A lifetime starting at 0 or below never runs out; reaching 0 makes the bubble hit itself for
  // 1.
  if (lifetime > 0 && --lifetime == 0) {
    int dealt = 0;
    bubble.TakeDamage(bubble.weak_from_this(), 1, 0.0f, false, 0, 0.0f, 0.0f, dealt);
  }
  bubble.Entity::ClearContacts();
  bubble.Entity::Update();
  bubble.Entity::CollideWithMap();
}
