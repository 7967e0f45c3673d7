// One-shot sprite effects (group 3) spawned at a point: booster exhaust, bomb countdown digit,
// hurt burst, out-of-ammunition and saved signs, bubble-beam hit and spark, bubble burst and lava
// splash. Each ends by itself. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

// Exhaust puff moving 2 px per step opposite to a shot; ends when the sheet reaches frame 7.
class BF_PeBooster : public Entity {
 public:
  // facing: 0 left, other right; vertical: -1 up, 1 down, 0 level.
  BF_PeBooster(int facing, int vertical);
  // code: 1 left, 2 up, 3 right, any other down.
  explicit BF_PeBooster(int code);
  // A new puff of either constructor, not yet added.
  static std::shared_ptr<Entity> Create(int code);
  static std::shared_ptr<Entity> CreateFacing(int facing, int vertical);
  void Update() override;
};

// A bomb's countdown digit (the frame chosen by the spawner): beeps on its first step and ends
// 40 steps after it was made.
class BF_PeCountdown : public Entity {
 public:
  BF_PeCountdown();
  void Update() override;

  int state = 0;
  int counter = 0;
};

// One of the hurt burst's sparks: random direction (rand % 361 degrees) at 2 px per step.
class BF_PeHurt : public Entity {
 public:
  BF_PeHurt();
  void Update() override;

  int tick = 0;
};

// "Out of ammunition": rises 18 px, blinks, ends at tick 40.
class BF_PeOutOfAmmo : public Entity {
 public:
  BF_PeOutOfAmmo();
  void Update() override;

  int tick = 0;
};

// "Saved": rises 18 px and stays until tick 180.
class BF_PeSaved : public Entity {
 public:
  BF_PeSaved();
  void Update() override;

  int tick = 0;
};

class BF_PeBubbleBeamHit : public Entity {
 public:
  BF_PeBubbleBeamHit();
  static std::shared_ptr<Entity> Create();
  void Update() override;  // ends at frame 5
};

// Hides one of its two sprite layers (rand % 2).
class BF_PeBubbleBeamSpark : public Entity {
 public:
  BF_PeBubbleBeamSpark();
  static std::shared_ptr<Entity> Create();
  void Update() override;  // ends at frame 3
};

// A popped bubble: four frames of 3 steps.
class BF_PeBubbleBrust : public Entity {
 public:
  BF_PeBubbleBrust();
  void Update() override;

  int tick = 0;
};

// A lava splash: random burst (x speed drawn first), then falls; ends at frame 4.
class BF_PeLava : public Entity {
 public:
  BF_PeLava();
  void Update() override;
};

// The countdown digit at (x, y); the caller keeps it (weakly) to follow its end.
std::shared_ptr<Entity> SpawnCountdown(const std::shared_ptr<Entity>& source, float x, float y,
                                       int frame);
void SpawnHurt(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnHurtBurst(const std::shared_ptr<Entity>& source, float x, float y);  // three sparks
void SpawnOutOfAmmo(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnSavedEffect(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnBubbleBeamHit(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnBubbleBurst(const std::shared_ptr<Entity>& source, float x, float y);
void SpawnLavaParticle(const std::shared_ptr<Entity>& source, float x, float y);
