// PeReadyBar: the small charge bar over a character whose skill is getting ready. It follows its
// owner at (dx, dy), fades in, reads the skill's ratio (0..1) every update and fills
// ratio x 20 px of its 20 x 3 px outline; once the done test says so it fades out over 20
// updates and removes itself, calling the removal notice.
//
// The ratio belongs to the owner's skill, so it is read, and the done test and the removal notice
// are called, only while the owner is alive; a bar whose owner is gone removes itself at its next
// update without reading the ratio or calling either function. Effect group (3), upper draw level.
#pragma once

#include <functional>
#include <memory>

#include "entity/framework/entity.h"
#include "entity/framework/pe_geometry.h"

class PeReadyBar : public Entity {
 public:
  using DoneTest = std::function<bool(std::weak_ptr<Entity>)>;
  using RemovalNotice = std::function<void(std::weak_ptr<Entity>)>;

  // `ratio` points into the owner (a skill's float); it must stay valid while the owner lives.
  PeReadyBar(const std::shared_ptr<Entity>& ownerEntity, const float* ratio, uint32_t color,
             float dx, float dy, DoneTest doneTest, RemovalNotice removalNotice);
  void Update() override;
  void Interpolate(float t) override;
  // Calls the removal notice (while the owner lives), then clears the alive flag.
  void Remove() override;

  const float* ratio = nullptr;
  float dx = 0.0f, dy = 0.0f;
  DoneTest doneTest;
  RemovalNotice removalNotice;
  uint8_t done = 0;
  float fadeIn = 0.0f;
  float fadeOut = 1.0f;
  GeometryBuffers lines;
  GeometryBuffers triangles;

 private:
  int fadeOutSteps_ = 0;
};
