// The life-recovery glitter of a healing character: PeLifeRecover follows its owner and, while
// it lives, sends up thin rising lines (PeLifeRecoverLine) now and then and a rising sprite
// (PeLifeRecoverShape) whenever the owner's life climbs above the highest value seen so far.
// All three are effects (group 3) made only by code; random draws come from the library's rand().
#pragma once

#include <functional>
#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"
#include "entity/framework/pe_geometry.h"

// The creator's test of whether an effect that follows an owner is finished; it receives the
// owner weakly (empty once the owner is gone).
using OwnerTest = std::function<bool(std::weak_ptr<Entity>)>;

class PeLifeRecover : public Entity {
 public:
  PeLifeRecover(const std::shared_ptr<Entity>& ownerEntity, OwnerTest doneTest, float dx, float dy);
  void Update() override;

  float dx = 0.0f, dy = 0.0f;
  int spread = 8;
  OwnerTest doneTest;
  uint8_t done = 0;
  int lastLife = 0;
};

class PeLifeRecoverLine : public ActionEntity {
 public:
  // (x0, y0): the line's start relative to the entity.
  PeLifeRecoverLine(float x0, float y0);
  void Update() override;
  void Interpolate(float t) override;

  float x0 = 0.0f, y0 = 0.0f;
  float alphaScale = 0.5f;
  float length = 0.0f;
  float maxLength = 0.0f;
  GeometryBuffers lines;
};

class PeLifeRecoverShape : public ActionEntity {
 public:
  PeLifeRecoverShape();
  void Update() override;
};
