// Small decorations that animate or sound by themselves: the potted cactus (flickers, takes its
// "a" pose while a global entity is within 32 px on both axes), the roe (flickers until a script
// breaks it), the sprinkler (sprays while its direction is 0) and the stream noise (an invisible
// source of the looped "BF_041_stream2", from its first update until it is destroyed). None moves
// or collides. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"
#include "entity/framework/looped_sound.h"

// "BF_pottedplant_cactus".
class BF_PottedPlant_Cactus : public Entity {
 public:
  BF_PottedPlant_Cactus();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // the stand pose by direction

  int flickerTimer = 0;
};

// "BF_roe": action 1 breaks it (picture 1 of "ls_roe_broken" for a direction other than 0, else
// 0; the direction is not stored), action 0 makes it whole and flickering again.
class BF_Roe : public Entity {
 public:
  BF_Roe();
  void Update() override;
  void SetAction(int action, int newDirection) override;

  int roeMode = 0;
  int flickerTimer = 0;
};

// "BF_sprinkler": on (direction 0) pictures 0, 1, 1, 1, 0, 1, 1, 1, ...; off, picture 0.
class BF_Sprinkler : public Entity {
 public:
  BF_Sprinkler();
  void Update() override;

  int sprayCount = 0;
  int sprayIndex = 0;
};

// "BF_stream_noise": nothing drawn; a hidden one stays silent until it is shown and updated.
class BF_StreamNoise : public Entity {
 public:
  BF_StreamNoise() = default;
  void Update() override;

  LoopedSound stream;  // stopped when the entity is destroyed
  uint8_t streamPending = 1;
};
