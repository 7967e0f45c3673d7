#include "editor/map/map_document.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "editor/assets/asset_files.h"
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

void WriteLayer(tinyxml2::XMLElement* e, const std::wstring& name, const MyMapLayer& layer) {
  e->SetAttribute("Visiable", layer.Visiable);
  e->SetAttribute("Name", Utf8(name).c_str());
  e->SetAttribute("PxaName", Utf8(layer.PxaName).c_str());
  e->SetAttribute("LayerType", layer.LayerType);
  e->SetAttribute("OffX", layer.OffX);
  e->SetAttribute("OffY", layer.OffY);
  e->SetAttribute("Far", layer.Far);
  e->SetAttribute("LoopH", layer.LoopH);
  e->SetAttribute("LoopV", layer.LoopV);
  e->SetAttribute("SpeedH", layer.SpeedH);
  e->SetAttribute("SpeedV", layer.SpeedV);
  e->SetAttribute("LoopNeg", layer.LoopNeg);
  e->SetAttribute("Order", layer.Order);
  e->SetAttribute("JumpFrame", layer.JumpFrame);
  e->SetAttribute("DayLight", layer.DayLight);
  e->SetAttribute("tinyHSV_H", layer.tinyHSV_H);
  e->SetAttribute("tinyHSV_S", layer.tinyHSV_S);
  e->SetAttribute("tinyHSV_V", layer.tinyHSV_V);
  e->SetAttribute("LightConst", layer.LightConst);
  e->SetAttribute("Color", uint64_t{layer.Color});  // "%llu"
  e->SetAttribute("EnableClipZone", layer.EnableClipZone);
  e->SetAttribute("ClipUp", layer.ClipUp);
  e->SetAttribute("ClipDown", layer.ClipDown);
  e->SetAttribute("ClipLeft", layer.ClipLeft);
  e->SetAttribute("ClipRight", layer.ClipRight);

  std::vector<std::pair<int32_t, int32_t>> tiles;
  tiles.reserve(layer.Tiles().size());
  for (const auto& [key, value] : layer.Tiles()) {
    if (layer.LayerType == kLoopingLayer || value != 0) tiles.emplace_back(key, value);
  }
  std::sort(tiles.begin(), tiles.end());
  for (const auto& [key, value] : tiles) {
    tinyxml2::XMLElement* id = e->InsertNewChildElement("ID");
    id->SetAttribute("pxmX", int(uint32_t(key) & 0xFFFF));
    id->SetAttribute("pxmY", int((uint32_t(key) >> 16) & 0xFFFF));
    id->SetAttribute("pxaX", int(uint32_t(value) & 0xFFFF));
    id->SetAttribute("pxaY", int((uint32_t(value) >> 16) & 0xFFFF));
  }

  std::vector<std::pair<int32_t, const EntityLoad*>> entities;
  entities.reserve(layer.Entities().size());
  for (const auto& [key, load] : layer.Entities()) entities.emplace_back(key, &load);
  std::sort(entities.begin(), entities.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, load] : entities) {
    tinyxml2::XMLElement* ent = e->InsertNewChildElement("ENT");
    ent->SetAttribute("name", Utf8(load->name).c_str());
    ent->SetAttribute("x", load->x);
    ent->SetAttribute("y", load->y);
    ent->SetAttribute("eid", Utf8(load->eid).c_str());
    ent->SetAttribute("event", Utf8(load->event).c_str());
    ent->SetAttribute("arg", Utf8(load->arg).c_str());
    ent->SetAttribute("arg2", Utf8(load->arg2).c_str());
    ent->SetAttribute("arg3", Utf8(load->arg3).c_str());
    for (int f = 0; f < kEntityLoadFlagCount; ++f) {
      ent->SetAttribute(Utf8(kEntityLoadFlagNames[f]).c_str(), load->flags[f] != 0);
    }
  }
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
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* pxm = doc.NewElement("Pxm");
  pxm->SetAttribute("MapName", Utf8(map.MapName).c_str());
  pxm->SetAttribute("MapW", map.MapW);
  pxm->SetAttribute("MapH", map.MapH);
  doc.InsertEndChild(pxm);
  std::vector<std::pair<const std::wstring*, const MyMapLayer*>> order;
  order.reserve(map.layers.size());
  for (const auto& [name, layer] : map.layers) order.emplace_back(&name, &layer);
  std::sort(order.begin(), order.end(), WrittenBefore);
  for (const auto& [name, layer] : order) WriteLayer(pxm->InsertNewChildElement("Layer"), *name, *layer);
  return PrintWide(doc);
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
