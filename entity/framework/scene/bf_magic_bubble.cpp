/*
 * Waits, then steers a bubble at its target afresh in each update until it is close enough to
 * transform it.
 */
#include "entity/framework/scene/bf_magic_bubble.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"

BF_MagicBubble::BF_MagicBubble(std::weak_ptr<Entity> hunted)
    : ActionEntity(kGroupObject), target(std::move(hunted)) {
  load.name = L"BF_MagicBubble";
  action = kWaitFrames;
  sheet = kBrackenfellSheet;
  animation = L"ls_magic_bubble";
}

std::shared_ptr<Entity> BF_MagicBubble::Create(std::weak_ptr<Entity> hunted) {
  return MakeEntity<BF_MagicBubble>(std::move(hunted));
}

void BF_MagicBubble::Update() {
  // While waiting, the update ends here, so the first steering happens in the 31st update.
  if (action > 0) {
    --action;
    return;
  }
  const std::shared_ptr<Entity> t = target.lock();
  if (t && t->alive) {
    const float dx = t->x - x, dy = t->y - y;
    // The reach equals one step of flight, so the bubble does not jump past a target that stands
    // still.
    if (std::fabs(dx) <= kReach && std::fabs(dy) <= kReach) {
      t->Command(L"transform_fish", kFishFrames);
      Remove();
    } else {
      // dx and dy are not both 0 here (that is within reach).
      const float length = std::sqrt(dx * dx + dy * dy);
      // With dx 30 and dy 40 the length is 50, giving a velocity of (2.4, 3.2).
      vx = dx / length * kSpeed;
      vy = dy / length * kSpeed;
    }
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}
