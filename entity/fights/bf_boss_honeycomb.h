// BF_Boss_Honeycomb ("BF_boss_honeycomb"): the control core's honeycomb part (see
// bf_boss_controlcore.h). While open it releases waves of 5 bees, one every 15 frames, every 240
// frames (8 every 300 in the second phase), below itself; on difficulty 0 each bee appears with
// chance 5 in 11 while the count runs as usual. Its hit box is x-48 .. x+48 by y+76 .. y+108.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/bosses/bf_boss_controlcore.h"

class BF_Boss_Honeycomb : public BF_Boss_CorePart {
 public:
  BF_Boss_Honeycomb();
  static std::shared_ptr<Entity> Create();

  int beesPerWave = 5;
  int beesLeft = 5;
  int beeInterval = 15;
  int beeCountdown = 15;
  int wavePeriod = 240;
  int waveCountdown = 0;

 protected:
  void OnOpened() override;
  void OnSecondState() override;
  void AttackStep() override;
};
