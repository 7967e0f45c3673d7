// The map editor's captions: the window's text and the layer list's group box, from the state of
// the open map. Pure text functions; the window sets them.
// Thread: any.
#pragma once

#include <cstdint>
#include <string>

#include "editor/map/my_map.h"

struct MapCaptionState {
  std::wstring selectedLayer;  // empty: no layer selected
  std::wstring loadedPath;     // empty: no map open
  bool saved = true;
  int32_t cellX = 0, cellY = 0;  // the canvas's hovered cell
  std::wstring entityError;      // the canvas's entity manager's error text; empty: none
};

// "地图编辑器窗口 - " + the layer part + the file part + " - (x,y)" [+ " 错误消息：…"].
std::wstring MapEditorCaption(const MapCaptionState& state);

// "图层列表（主图层：%s）" with the first layer of LayerType 0 in the map's layer order, or
// "图层列表（未设置主图层）".
std::wstring LayerListCaption(const MyMap& map);
