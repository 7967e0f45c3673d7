// The fireworks of a map: the launcher BF_PeFireworks ("BF_pe_fireworks", group 3) sends a bomb
// up every 240..300 updates; the emitter BF_FireworksSound ("BF_fireworks_sound", group 0) plays
// a distant thud 60..80 updates after each of its own reloads. Both start with a random
// countdown of 0..240 updates; a countdown that starts at 0 never runs (the emitter stays idle).
// Neither moves.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_PeFireworks : public Entity {
 public:
  BF_PeFireworks();  // draws the period, then the countdown
  void Update() override;

  int period;
  int countdown;
};

class BF_FireworksSound : public Entity {
 public:
  BF_FireworksSound();  // draws the period, then the countdown
  void Update() override;

  int period;
  int countdown;
  int soundDelay = -1;
};

std::shared_ptr<Entity> CreatePeFireworks();
std::shared_ptr<Entity> CreateFireworksSound();
