// The layer list of the map editor as data: the items in drawing order, the names inside item
// texts, the drawing list the canvas walks, and the layer edits that touch several layers at once
// (visibility, the one main layer, the name of a pasted layer).
// Item text: "<position>.<name>", with "*" appended for a hidden layer; items come by ascending
// Order, layers of equal Order by name, and a NaN Order after every number.
// Thread: the user-interface thread, except LayerDrawList's walk under its mutex.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "editor/map/my_map.h"

struct LayerListItem {
  std::wstring name;
  std::wstring text;
  MyMapLayer* layer = nullptr;  // into the map the list was built from
};

// The items of `map` in list order; sets each layer's Name to its key.
std::vector<LayerListItem> BuildLayerList(MyMap& map);

std::wstring LayerItemText(int position, const std::wstring& name, bool visible);
// The name inside an item text: after the first '.' up to the last '*', or to the end.
std::wstring ParseLayerItemName(const std::wstring& text);

// `base` + "0", with another "0" while the map has a layer of that name.
std::wstring PasteLayerName(const MyMap& map, const std::wstring& base);

// Every layer but `name` of LayerType 0 becomes LayerType 1 (a map keeps one main layer).
void DemoteOtherMainLayers(MyMap& map, const std::wstring& name);
// `name` visible and every other layer hidden; every layer visible.
void ShowOnlyLayer(MyMap& map, const std::wstring& name);
void ShowAllLayers(MyMap& map);

// The canvas's drawing list: pointers into the edited map's layers from the highest Order to the
// lowest. Every change holds `mutex`, which the canvas holds while it walks `layers`; the list is
// emptied before layers leave the map.
struct LayerDrawList {
  std::mutex mutex;
  std::vector<MyMapLayer*> layers;

  void Rebuild(const std::vector<LayerListItem>& items);
  void Clear();
};
