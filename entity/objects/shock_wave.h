// The shock wave: a solid, harmless wall that sweeps a room to the right, shoving everything that
// solids block, and its invisible emitter, which makes one every 8 frames while switched on.
// Group 0. Thread: game thread only.
#pragma once

#include "entity/framework/entity.h"

// "BF_shockwave": 3 px per frame to the right through walls, drawn in the top pass; removed
// once more than 16 px beyond the map's right edge (a host without the map size counts the map
// as 0 tiles wide, so the wave goes at once).
class BF_ShockWave : public Entity {
 public:
  BF_ShockWave();
  void Update() override;

  float speed = 3.0f;
};

// "BF_shockwavebase": on while its direction is not 0 (the placement's "lr", or any SetAction
// or Command with a non-zero direction or value); each on-frame counts down, and when the count
// reaches 0 a wave starts 16 px to its left and the count restarts. Off keeps the count.
class BF_ShockWaveBase : public Entity {
 public:
  BF_ShockWaveBase() = default;
  void Update() override;

  int emitCountdown = 8;
  int emitPeriod = 8;
};
