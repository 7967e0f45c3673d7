// BF_MagicBubble: a spell bubble (group 0, default box, no tile collision) that hangs still for
// 30 frames, then flies straight at its target at 4 px per frame, through walls; within 4 px of
// it on both axes it sends the target Command("transform_fish", 300) and removes itself. With its
// target gone it keeps the velocity it had (still, when the target was gone from the start).
// The `action` counter is the waiting time. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"

class BF_MagicBubble : public ActionEntity {
 public:
  static constexpr int kWaitFrames = 30;
  static constexpr float kSpeed = 4.0f;
  static constexpr float kReach = 4.0f;
  static constexpr int kFishFrames = 300;

  explicit BF_MagicBubble(std::weak_ptr<Entity> hunted);
  // A bubble hunting `hunted`; the caller positions it and hands it to the host.
  static std::shared_ptr<Entity> Create(std::weak_ptr<Entity> hunted);

  void Update() override;

  std::weak_ptr<Entity> target;
};
