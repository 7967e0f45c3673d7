// PeLightTail: a fading ribbon behind a moving entity (dashes, projectiles, bosses). It records
// the target's last n positions, builds a strip of 2n points across them (width wide) and draws
// 2n - 2 triangles whose alpha falls toward the old end. When the target ends, an end test says
// so or the creator sets `detached`, the tail shrinks into its last point over n more updates
// and removes itself. Object group (0), back pass; made only by code.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/framework/pe_geometry.h"

class PeLightTail : public Entity {
 public:
  struct Point {
    float x = 0.0f, y = 0.0f, drawX = 0.0f, drawY = 0.0f;
  };
  using EndTest = std::function<bool(std::weak_ptr<Entity>)>;

  PeLightTail(const std::shared_ptr<Entity>& targetEntity, int points, float width);
  void Update() override;
  void Interpolate(float t) override;
  // Lets the target go: the tail fades out from now on.
  void Detach();

  std::weak_ptr<Entity> target;
  int pointCount = 0;
  std::vector<Point> positions;  // newest first
  Point last;
  float width = 0.0f;
  uint8_t blue = 255, green = 255, red = 255;
  float alphaDivisor = 8.0f;
  float alphaMultiplier = 1.0f;
  int triangleCount = 0;
  uint8_t detached = 0;
  int fadeCountdown = 0;
  EndTest endTest;
  std::vector<Point> strip;  // 2n points
  GeometryBuffers triangles;

 private:
  void Record(const Point& p);
  void RebuildStrip();
  std::vector<Point> tangents_;
};
