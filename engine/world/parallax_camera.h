// The camera a parallax layer (LayerType 1) is drawn with: ((x + OffX) * k, (y + OffY) * k),
// k = ParallaxScale(Far) (1 for Far 0, below 1 for far layers, above 1 for near ones). Other
// layers keep the camera.
#pragma once

#include "engine/resource/parallax.h"
#include "engine/world/map_layer.h"

inline void ApplyParallaxCamera(const MapLayer& layer, float& cameraX, float& cameraY) {
  if (layer.LayerType != kParallaxLayer) return;
  const float k = ParallaxScale(layer.Far);
  cameraX = (cameraX + layer.OffX) * k;
  cameraY = (cameraY + layer.OffY) * k;
}
