// BF_GiantMagicBall ("BF_giantmagicball"): a glowing ball that event scripts charge, stop and
// drop. While charging it grows by 0.25 px per update and draws energy particles towards itself
// (and, when a source entity was named, from that source). After "stop" it keeps growing for the
// rest of its 60-update grow timer. Drawn as two discs through a double-buffered triangle list.
//
// Commands (value unused): "charge", "stop", "down" (starts falling), "set_charge_energy_target"
// (the next command's text is the name of the energy source; see FindSceneTarget). Other texts
// are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/action_entity.h"
#include "entity/framework/color_vertex.h"

class BF_GiantMagicBall : public ActionEntity {
 public:
  BF_GiantMagicBall();

  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void Interpolate(float t) override;

  std::vector<ColorVertex> currentTriangles;
  std::vector<ColorVertex> previousTriangles;
  float radius = 16.0f;
  uint8_t charging = 0;
  int chargeCount = 0;
  float growth = 0.0f;     // px per update
  int growTimer = 0;       // updates of growth left after "stop"
  uint8_t stopped = 0;
  uint8_t targetPending = 0;
  uint8_t falling = 0;
  std::weak_ptr<Entity> energySource;
};

std::shared_ptr<Entity> CreateGiantMagicBall();
