/*
 * Turns a map's layers into the numbered rows of the layer list and into the reversed pointer list
 * that the canvas draws from. BuildLayerList sorts before it writes the texts, because a row's
 * number is its place after the sort. Rows and drawing list point into map.layers, so they hold
 * good only while those layers stay in the map.
 */
#include "editor/map/layer_list.h"

#include <algorithm>
#include <cmath>

std::vector<LayerListItem> BuildLayerList(MyMap& map) {
  std::vector<LayerListItem> items;
  items.reserve(map.layers.size());
  for (auto& [name, layer] : map.layers) {
    layer.Name = name;
    items.push_back({name, L"", &layer});
  }
  // A NaN Order (a damaged file) would break the ordering; it sorts after every number.
  auto before = [](const LayerListItem& a, const LayerListItem& b) {
    const float x = a.layer->Order, y = b.layer->Order;
    const bool xNan = std::isnan(x), yNan = std::isnan(y);
    // When exactly one Order is NaN, a goes first if b holds the NaN. Equal Orders fall back to
    // the unique names, so the order is strict.
    if (xNan != yNan) return yNan;
    if (!xNan && x != y) return x < y;
    return a.name < b.name;
  };
  std::sort(items.begin(), items.end(), before);
  for (size_t i = 0; i < items.size(); ++i)
    items[i].text = LayerItemText(int(i), items[i].name, items[i].layer->Visiable);
  return items;
}

std::wstring LayerItemText(int position, const std::wstring& name, bool visible) {
  return std::to_wstring(position) + L"." + name + (visible ? L"" : L"*");
}

// "3.a.b*" gives "a.b": dots after the first belong to the name.
std::wstring ParseLayerItemName(const std::wstring& text) {
  const size_t dot = text.find(L'.');
  const size_t begin = dot == std::wstring::npos ? 0 : dot + 1;
  const size_t star = text.rfind(L'*');
  const size_t end = star == std::wstring::npos || star < begin ? text.size() : star;
  return text.substr(begin, end - begin);
}

// With "hill0" taken, "hill" gives "hill00".
std::wstring PasteLayerName(const MyMap& map, const std::wstring& base) {
  std::wstring name = base + L"0";
  while (map.layers.count(name)) name += L"0";
  return name;
}

void DemoteOtherMainLayers(MyMap& map, const std::wstring& name) {
  for (auto& [key, layer] : map.layers)
    if (key != name && layer.LayerType == kMainLayer) layer.LayerType = kParallaxLayer;
}

void ShowOnlyLayer(MyMap& map, const std::wstring& name) {
  for (auto& [key, layer] : map.layers) layer.Visiable = key == name;
}

void ShowAllLayers(MyMap& map) {
  for (auto& [key, layer] : map.layers) layer.Visiable = true;
}

void LayerDrawList::Rebuild(const std::vector<LayerListItem>& items) {
  std::lock_guard<std::mutex> lock(mutex);
  layers.clear();
  for (auto it = items.rbegin(); it != items.rend(); ++it) layers.push_back(it->layer);
}

void LayerDrawList::Clear() {
  std::lock_guard<std::mutex> lock(mutex);
  layers.clear();
}
