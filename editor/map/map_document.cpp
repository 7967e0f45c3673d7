#include "editor/map/map_document.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "editor/assets/asset_files.h"
#include "platform/win32/numbers.h"
#include "platform/win32/text.h"

using namespace editor_files;

namespace {

std::string Utf8(const std::wstring& text) { return win32::WideToUtf8(text); }

// Descending Order with NaN last, then ascending name: a strict order for any floats.
bool WrittenBefore(const std::pair<const std::wstring*, const MyMapLayer*>& a,
                   const std::pair<const std::wstring*, const MyMapLayer*>& b) {
  const float lowest = -std::numeric_limits<float>::infinity();
  const float oa = std::isnan(a.second->Order) ? lowest : a.second->Order;
  const float ob = std::isnan(b.second->Order) ? lowest : b.second->Order;
  if (oa != ob) return oa > ob;
  const bool nanA = std::isnan(a.second->Order), nanB = std::isnan(b.second->Order);
  if (nanA != nanB) return nanB;
  return *a.first < *b.first;
}

// Floats as tinyxml2's float setter writes them ("%.8g"), in the "C" locale.
void PushFloat(tinyxml2::XMLPrinter& p, const char* name, float value) {
  p.PushAttribute(name, win32::GeneralText(value, 8).c_str());
}

void PushText(tinyxml2::XMLPrinter& p, const char* name, const std::wstring& value) {
  p.PushAttribute(name, Utf8(value).c_str());
}

// Streams one Layer element: the printer gives the same text as printing a built document, without
// building tens of thousands of element nodes first.
void WriteLayer(tinyxml2::XMLPrinter& p, const std::wstring& name, const MyMapLayer& layer) {
  p.OpenElement("Layer");
  p.PushAttribute("Visiable", layer.Visiable);
  PushText(p, "Name", name);
  PushText(p, "PxaName", layer.PxaName);
  p.PushAttribute("LayerType", layer.LayerType);
  PushFloat(p, "OffX", layer.OffX);
  PushFloat(p, "OffY", layer.OffY);
  PushFloat(p, "Far", layer.Far);
  p.PushAttribute("LoopH", layer.LoopH);
  p.PushAttribute("LoopV", layer.LoopV);
  PushFloat(p, "SpeedH", layer.SpeedH);
  PushFloat(p, "SpeedV", layer.SpeedV);
  p.PushAttribute("LoopNeg", layer.LoopNeg);
  PushFloat(p, "Order", layer.Order);
  p.PushAttribute("JumpFrame", layer.JumpFrame);
  PushFloat(p, "DayLight", layer.DayLight);
  PushFloat(p, "tinyHSV_H", layer.tinyHSV_H);
  PushFloat(p, "tinyHSV_S", layer.tinyHSV_S);
  PushFloat(p, "tinyHSV_V", layer.tinyHSV_V);
  PushFloat(p, "LightConst", layer.LightConst);
  p.PushAttribute("Color", uint64_t{layer.Color});  // "%llu"
  p.PushAttribute("EnableClipZone", layer.EnableClipZone);
  PushFloat(p, "ClipUp", layer.ClipUp);
  PushFloat(p, "ClipDown", layer.ClipDown);
  PushFloat(p, "ClipLeft", layer.ClipLeft);
  PushFloat(p, "ClipRight", layer.ClipRight);

  std::vector<std::pair<int32_t, int32_t>> tiles;
  tiles.reserve(layer.Tiles().size());
  for (const auto& [key, value] : layer.Tiles()) {
    if (layer.LayerType == kLoopingLayer || value != 0) tiles.emplace_back(key, value);
  }
  std::sort(tiles.begin(), tiles.end());
  for (const auto& [key, value] : tiles) {
    p.OpenElement("ID");
    p.PushAttribute("pxmX", int(uint32_t(key) & 0xFFFF));
    p.PushAttribute("pxmY", int((uint32_t(key) >> 16) & 0xFFFF));
    p.PushAttribute("pxaX", int(uint32_t(value) & 0xFFFF));
    p.PushAttribute("pxaY", int((uint32_t(value) >> 16) & 0xFFFF));
    p.CloseElement();
  }

  std::vector<std::pair<int32_t, const EntityLoad*>> entities;
  entities.reserve(layer.Entities().size());
  for (const auto& [key, load] : layer.Entities()) entities.emplace_back(key, &load);
  std::sort(entities.begin(), entities.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  static const std::vector<std::string> flagNames = [] {
    std::vector<std::string> names;
    for (const wchar_t* n : kEntityLoadFlagNames) names.push_back(Utf8(n));
    return names;
  }();
  for (const auto& [key, load] : entities) {
    p.OpenElement("ENT");
    PushText(p, "name", load->name);
    p.PushAttribute("x", load->x);
    p.PushAttribute("y", load->y);
    PushText(p, "eid", load->eid);
    PushText(p, "event", load->event);
    PushText(p, "arg", load->arg);
    PushText(p, "arg2", load->arg2);
    PushText(p, "arg3", load->arg3);
    for (int f = 0; f < kEntityLoadFlagCount; ++f) {
      p.PushAttribute(flagNames[size_t(f)].c_str(), load->flags[f] != 0);
    }
    p.CloseElement();
  }
  p.CloseElement();
}

EntityLoad ReadEntity(const tinyxml2::XMLElement* e) {
  EntityLoad load;
  load.name = TextAttr(e, "name");
  load.x = IntAttr(e, "x", 0);
  load.y = IntAttr(e, "y", 0);
  load.eid = TextAttr(e, "eid");
  load.event = TextAttr(e, "event");
  load.arg = TextAttr(e, "arg");
  load.arg2 = TextAttr(e, "arg2");
  load.arg3 = TextAttr(e, "arg3");
  for (int f = 0; f < kEntityLoadFlagCount; ++f) {
    load.flags[f] = BoolAttr(e, Utf8(kEntityLoadFlagNames[f]).c_str(), false) ? 1 : 0;
  }
  return load;
}

// The layer's settings with the values a missing attribute reads as (not a new layer's).
void ReadLayerSettings(const tinyxml2::XMLElement* e, MyMapLayer& layer) {
  layer.Visiable = BoolAttr(e, "Visiable", false);
  layer.PxaName = TextAttr(e, "PxaName");
  layer.LayerType = IntAttr(e, "LayerType", 0);
  layer.OffX = FloatAttr(e, "OffX", 0);
  layer.OffY = FloatAttr(e, "OffY", 0);
  layer.Far = FloatAttr(e, "Far", 0);
  layer.LoopH = BoolAttr(e, "LoopH", false);
  layer.LoopV = BoolAttr(e, "LoopV", false);
  layer.SpeedH = FloatAttr(e, "SpeedH", 0);
  layer.SpeedV = FloatAttr(e, "SpeedV", 0);
  layer.LoopNeg = BoolAttr(e, "LoopNeg", false);
  layer.Order = FloatAttr(e, "Order", 0);
  layer.JumpFrame = IntAttr(e, "JumpFrame", 0);
  layer.DayLight = FloatAttr(e, "DayLight", 1.0f);
  layer.tinyHSV_H = FloatAttr(e, "tinyHSV_H", 0);
  layer.tinyHSV_S = FloatAttr(e, "tinyHSV_S", 0);
  layer.tinyHSV_V = FloatAttr(e, "tinyHSV_V", 0);
  layer.LightConst = FloatAttr(e, "LightConst", 1.0f);
  uint64_t color = 0;
  layer.Color = e->QueryUnsigned64Attribute("Color", &color) == tinyxml2::XML_SUCCESS
                    ? uint32_t(color)
                    : 0;
  layer.EnableClipZone = BoolAttr(e, "EnableClipZone", false);
  layer.ClipUp = FloatAttr(e, "ClipUp", 0);
  layer.ClipDown = FloatAttr(e, "ClipDown", 0);
  layer.ClipLeft = FloatAttr(e, "ClipLeft", 0);
  layer.ClipRight = FloatAttr(e, "ClipRight", 0);
  layer.preStepsLeft = layer.JumpFrame;
}

}  // namespace

std::wstring MapDocument::BuildMapXml(const MyMap& map) {
  tinyxml2::XMLPrinter p;
  p.OpenElement("Pxm");
  PushText(p, "MapName", map.MapName);
  p.PushAttribute("MapW", map.MapW);
  p.PushAttribute("MapH", map.MapH);
  std::vector<std::pair<const std::wstring*, const MyMapLayer*>> order;
  order.reserve(map.layers.size());
  for (const auto& [name, layer] : map.layers) order.emplace_back(&name, &layer);
  std::sort(order.begin(), order.end(), WrittenBefore);
  for (const auto& [name, layer] : order) WriteLayer(p, *name, *layer);
  p.CloseElement();
  return win32::Utf8ToWide(std::string_view(p.CStr(), size_t(p.CStrSize() - 1)));
}

int32_t MapDocument::ColumnsOf(const std::wstring& pxaName,
                               std::unordered_map<std::wstring, int32_t>& cache) const {
  if (tileSetColumns) return tileSetColumns(pxaName);
  const auto it = cache.find(pxaName);
  if (it != cache.end()) return it->second;
  PxaData data;
  LoadPxaFile(pxaName, data);
  return cache[pxaName] = data.NumberingWidth();
}

void MapDocument::ParseMapXml(const std::wstring& text) {
  tinyxml2::XMLDocument doc;
  ParseWide(doc, text);
  const tinyxml2::XMLElement* pxm = doc.FirstChildElement("Pxm");
  if (!pxm) {
    ShowMissingElement(loadedPath, L"Pxm");
    return;
  }
  MyMap& map = editedMap;
  map.layers.clear();
  map.MapName = TextAttr(pxm, "MapName");
  map.MapW = IntAttr(pxm, "MapW", 0);
  map.MapH = IntAttr(pxm, "MapH", 0);
  std::unordered_map<std::wstring, int32_t> columns;
  for (const auto* e = pxm->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
    const std::wstring name = TextAttr(e, "Name");
    if (map.layers.count(name)) continue;  // the first layer of a name wins
    MyMapLayer layer;
    ReadLayerSettings(e, layer);
    layer.Name = name;
    TileMap& tiles = layer.Tiles();
    EntityMap& entities = layer.Entities();
    for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
      if (std::strcmp(child->Name(), "ID") == 0) {
        const int32_t key = int32_t(((uint32_t(IntAttr(child, "pxmY", 0)) & 0xFFFF) << 16) |
                                    (uint32_t(IntAttr(child, "pxmX", 0)) & 0xFFFF));
        const int32_t value = int32_t(((uint32_t(IntAttr(child, "pxaY", 0)) & 0xFFFF) << 16) |
                                      (uint32_t(IntAttr(child, "pxaX", 0)) & 0xFFFF));
        tiles.emplace(key, value);  // the first ID of a cell wins
      } else if (std::strcmp(child->Name(), "ENT") == 0) {
        entities.emplace(layer.nextEntityKey++, ReadEntity(child));
      }
    }
    map.SetGridLimits(layer);
    layer.BuildTileGrid(ColumnsOf(layer.PxaName, columns));
    map.layers.emplace(name, std::move(layer));
  }
}

bool MapDocument::OpenMap(const std::wstring& path) {
  loadedPath = path;
  editedMap.layers.clear();
  savedMap.layers.clear();
  std::wstring text;
  if (!ReadDocumentText(loadedPath, text)) return false;
  ParseMapXml(text);
  savedMap = editedMap;
  return true;
}

bool MapDocument::SaveMap() {
  if (!WriteDocumentText(loadedPath, BuildMapXml(editedMap))) return false;
  savedMap = editedMap;
  return true;
}
