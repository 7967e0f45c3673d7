// The map layer's part of the shared layer view (entity/framework/layer_view.h, where the rest
// of the view and ViewOf are): what entity code reads of one map layer, its name and its kind.
// It names no entity class, so the host's map records (engine/world/map_layer.h) build on it
// without bringing the entity classes along.
#pragma once

#include <cstdint>
#include <string>

enum MapLayerType : int32_t { kMainLayer = 0, kParallaxLayer = 1, kLoopingLayer = 2 };

// What entity code reads of one map layer: its name and its kind as the map file gives them.
struct MapLayerView {
  std::wstring Name;
  int32_t LayerType = kMainLayer;
};
