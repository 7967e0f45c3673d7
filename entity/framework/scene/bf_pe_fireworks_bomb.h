// The bomb and the sparks of the fireworks (group 3, not placed by maps). Each carries a small
// light (made in OnAdded, spawned with the carrier as parent, moved with it after every update
// and removed with it).
//  - BF_PeFireworksBomb: flies straight (no gravity, no tile test) for a fuse of 60..80 updates,
//    then bursts into six rings of 10..20 sparks, plays "BF_023_thud" and removes itself.
//  - BF_PeFireworksSpark: shows its bomb's colour frame; burns 20..30 updates under drag and a
//    little gravity, then fades out over 30 updates and removes itself.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/entity.h"

class BF_PeFireworksBomb : public Entity {
 public:
  BF_PeFireworksBomb();  // draws the colour frame (0..11)

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;

  int fuse = -1;
  std::weak_ptr<Entity> light;
};

class BF_PeFireworksSpark : public Entity {
 public:
  BF_PeFireworksSpark();  // draws which of its two sprite layers is hidden

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;

  int burnTime = -1;
  uint8_t fading = 0;
  int fadeCountdown = 30;
  int fadeLength = 30;
  std::weak_ptr<Entity> light;
};

// One bomb at (x, y) moving along the unit direction (dx, dy) at 3.0..3.5 px per update.
void SpawnFireworksBomb(const std::shared_ptr<Entity>& source, float x, float y, float dx, float dy);
// One spark at (x, y) with velocity (dx, dy) x speed, showing the source's frame.
void SpawnFireworksSpark(const std::shared_ptr<Entity>& source, float x, float y, float dx,
                         float dy, float speed);
