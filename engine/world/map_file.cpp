#include "engine/world/map_file.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/resource/packed_data.h"
#include "platform/win32/text.h"

namespace {

std::wstring MapTextAttr(const tinyxml2::XMLElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? win32::Utf8ToWide(v) : std::wstring();
}

int32_t MapIntAttr(const tinyxml2::XMLElement* e, const char* name, int32_t absent) {
  int value = absent;
  if (e->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) return absent;
  return value;
}

// Floats are read with "%f" so that "1.5abc" reads as 1.5, as the files were always read.
float MapFloatAttr(const tinyxml2::XMLElement* e, const char* name, float absent) {
  const char* v = e->Attribute(name);
  float value = 0;
  if (!v || std::sscanf(v, "%f", &value) != 1) return absent;
  return value;
}

bool MapBoolAttr(const tinyxml2::XMLElement* e, const char* name, bool absent) {
  return e->BoolAttribute(name, absent);
}

EntityLoad ReadPlacement(const tinyxml2::XMLElement* e) {
  EntityLoad load;
  load.name = MapTextAttr(e, "name");
  load.x = MapIntAttr(e, "x", 0);
  load.y = MapIntAttr(e, "y", 0);
  load.eid = MapTextAttr(e, "eid");
  load.event = MapTextAttr(e, "event");
  load.arg = MapTextAttr(e, "arg");
  load.arg2 = MapTextAttr(e, "arg2");
  load.arg3 = MapTextAttr(e, "arg3");
  for (int f = 0; f < kEntityLoadFlagCount; ++f) {
    const std::string name = win32::WideToUtf8(kEntityLoadFlagNames[f]);
    load.flags[f] = MapBoolAttr(e, name.c_str(), false) ? 1 : 0;
  }
  return load;
}

// Attributes that a Layer element lacks take these values (not the construction defaults).
MapLayer ReadLayer(const tinyxml2::XMLElement* e) {
  MapLayer layer;
  layer.Visiable = MapBoolAttr(e, "Visiable", false);
  layer.Name = MapTextAttr(e, "Name");
  layer.PxaName = MapTextAttr(e, "PxaName");
  layer.LayerType = MapIntAttr(e, "LayerType", 0);
  layer.OffX = MapFloatAttr(e, "OffX", 0);
  layer.OffY = MapFloatAttr(e, "OffY", 0);
  layer.Far = MapFloatAttr(e, "Far", 0);
  layer.LoopH = MapBoolAttr(e, "LoopH", false);
  layer.LoopV = MapBoolAttr(e, "LoopV", false);
  layer.SpeedH = MapFloatAttr(e, "SpeedH", 0);
  layer.SpeedV = MapFloatAttr(e, "SpeedV", 0);
  layer.LoopNeg = MapBoolAttr(e, "LoopNeg", false);
  layer.Order = MapFloatAttr(e, "Order", 0);
  layer.JumpFrame = MapIntAttr(e, "JumpFrame", 0);
  layer.DayLight = MapFloatAttr(e, "DayLight", 1.0f);
  layer.tinyHSV_H = MapFloatAttr(e, "tinyHSV_H", 0);
  layer.tinyHSV_S = MapFloatAttr(e, "tinyHSV_S", 0);
  layer.tinyHSV_V = MapFloatAttr(e, "tinyHSV_V", 0);
  layer.LightConst = MapFloatAttr(e, "LightConst", 1.0f);
  uint64_t color = 0;
  if (e->QueryUnsigned64Attribute("Color", &color) == tinyxml2::XML_SUCCESS) {
    layer.Color = static_cast<uint32_t>(color);
  }
  layer.EnableClipZone = MapBoolAttr(e, "EnableClipZone", false);
  layer.ClipUp = MapFloatAttr(e, "ClipUp", 0);
  layer.ClipDown = MapFloatAttr(e, "ClipDown", 0);
  layer.ClipLeft = MapFloatAttr(e, "ClipLeft", 0);
  layer.ClipRight = MapFloatAttr(e, "ClipRight", 0);
  layer.preStepsLeft = layer.JumpFrame;

  for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* tag = child->Name();
    if (std::strcmp(tag, "ID") == 0) {
      const int32_t key = MakeCellKey(MapIntAttr(child, "pxmX", 0), MapIntAttr(child, "pxmY", 0));
      const int32_t value = MakeCellKey(MapIntAttr(child, "pxaX", 0), MapIntAttr(child, "pxaY", 0));
      layer.tileMap.emplace(key, value);  // the first ID of a cell wins
    } else if (std::strcmp(tag, "ENT") == 0) {
      layer.placements.push_back(ReadPlacement(child));
    }
  }
  return layer;
}

}  // namespace

MapReadResult ParseMapText(std::wstring_view xml, MapFile& out,
                           const TileSetWidthLookup& tileSetWidth) {
  MapReadResult result;
  const std::string utf8 = win32::WideToUtf8(xml);
  tinyxml2::XMLDocument doc;
  doc.Parse(utf8.data(), utf8.size());
  const tinyxml2::XMLElement* root = doc.Error() ? nullptr : doc.FirstChildElement("Pxm");
  if (!root) {
    result.status = MapReadStatus::NoPxm;
    if (doc.Error()) result.detail = doc.ErrorStr();
    return result;
  }
  MapFile map;
  map.MapName = MapTextAttr(root, "MapName");
  // A damaged size must not overflow the cell count or size the path grid beyond any map.
  map.MapW = std::clamp(MapIntAttr(root, "MapW", 0), 0, kMaxGridSide);
  map.MapH = std::clamp(MapIntAttr(root, "MapH", 0), 0, kMaxGridSide);
  for (const auto* e = root->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
    MapLayer layer = ReadLayer(e);
    layer.gridLimitW = map.MapW > 0 ? std::min(map.MapW, kMaxGridSide) : kMaxGridSide;
    layer.gridLimitH = map.MapH > 0 ? std::min(map.MapH, kMaxGridSide) : kMaxGridSide;
    const int32_t width = tileSetWidth ? tileSetWidth(layer.PxaName) : 0;
    const size_t outside = layer.BuildTileGrid(width);
    if (outside > 0) {
      result.warnings.push_back(win32::FormatWide(
          L"图层%ls有%zu个图块超出地图范围（%d×%d），已忽略", layer.Name.c_str(), outside,
          layer.gridLimitW, layer.gridLimitH));
    }
    map.layers.push_back(std::move(layer));
  }
  out = std::move(map);
  return result;
}

MapReadResult ReadMapFile(std::wstring_view path, MapFile& out,
                          const TileSetWidthLookup& tileSetWidth) {
  std::wstring xml;
  std::string error;
  switch (PackedXmlFile::Read(path, xml, &error)) {
    case PackedStatus::Ok:
      return ParseMapText(xml, out, tileSetWidth);
    case PackedStatus::NotFound: {
      MapReadResult r;
      r.status = MapReadStatus::NotFound;
      r.detail = error;
      return r;
    }
    default: {
      MapReadResult r;
      r.status = MapReadStatus::Damaged;
      r.detail = error;
      return r;
    }
  }
}
