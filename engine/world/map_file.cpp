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

bool IsNameEnd(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'/' || c == L'>';
}

// A decimal attribute of the start tag that begins at `at` (0 when absent or not a number).
int64_t StartTagNumber(std::wstring_view xml, size_t at, std::wstring_view name) {
  const size_t end = xml.find(L'>', at);
  const std::wstring_view tag = xml.substr(at, end == std::wstring_view::npos ? xml.size() - at : end - at);
  for (size_t i = tag.find(name); i != std::wstring_view::npos; i = tag.find(name, i + 1)) {
    if (!IsNameEnd(tag[i - 1])) continue;  // part of a longer name
    size_t k = i + name.size();
    while (k < tag.size() && (tag[k] == L' ' || tag[k] == L'\t')) ++k;
    if (k >= tag.size() || tag[k] != L'=') continue;
    ++k;
    while (k < tag.size() && (tag[k] == L' ' || tag[k] == L'\t')) ++k;
    if (k >= tag.size() || (tag[k] != L'"' && tag[k] != L'\'')) continue;
    ++k;
    int64_t value = 0;
    while (k < tag.size() && tag[k] >= L'0' && tag[k] <= L'9' && value < (int64_t{1} << 40)) {
      value = value * 10 + (tag[k++] - L'0');
    }
    return value;
  }
  return 0;
}

// Counts the elements the text would make, before it is converted or parsed: Layer elements,
// ID elements inside each Layer and ENT elements. Comments and CDATA sections are skipped; an
// element name is the text after '<' up to a blank, '/' or '>'. Returns an empty text when the
// limits hold, else what is over.
std::string CheckMapTextLimits(std::wstring_view xml) {
  size_t cellLimit = size_t(kMaxGridSide) * size_t(kMaxGridSide);
  bool sizeRead = false, inLayer = false;
  size_t layers = 0, cells = 0, placements = 0;
  for (size_t i = xml.find(L'<'); i != std::wstring_view::npos; i = xml.find(L'<', i)) {
    if (xml.substr(i, 4) == L"<!--") {
      i = xml.find(L"-->", i + 4);
      if (i == std::wstring_view::npos) break;
      continue;
    }
    if (xml.substr(i, 9) == L"<![CDATA[") {
      i = xml.find(L"]]>", i + 9);
      if (i == std::wstring_view::npos) break;
      continue;
    }
    const bool closing = i + 1 < xml.size() && xml[i + 1] == L'/';
    const size_t start = closing ? i + 2 : i + 1;
    size_t end = start;
    while (end < xml.size() && !IsNameEnd(xml[end])) ++end;
    const std::wstring_view name = xml.substr(start, end - start);
    if (closing) {
      if (name == L"Layer") inLayer = false;
      i = end;
      continue;
    }
    if (name == L"Pxm" && !sizeRead) {
      sizeRead = true;
      const int64_t w = std::clamp<int64_t>(StartTagNumber(xml, end, L"MapW"), 0, kMaxGridSide);
      const int64_t h = std::clamp<int64_t>(StartTagNumber(xml, end, L"MapH"), 0, kMaxGridSide);
      cellLimit = size_t(w > 0 ? w : kMaxGridSide) * size_t(h > 0 ? h : kMaxGridSide);
    } else if (name == L"Layer") {
      if (++layers > kMaxMapLayers) {
        return "more than " + std::to_string(kMaxMapLayers) + " layers";
      }
      inLayer = true;
      cells = 0;
    } else if (name == L"ID" && inLayer) {
      if (++cells > cellLimit) {
        return "layer " + std::to_string(layers) + " has more than " + std::to_string(cellLimit) +
               " tiles (the map's cells)";
      }
    } else if (name == L"ENT" && inLayer) {
      if (++placements > kMaxMapPlacements) {
        return "more than " + std::to_string(kMaxMapPlacements) + " entity records";
      }
    }
    i = end;
  }
  return std::string();
}

}  // namespace

MapReadResult ParseMapText(std::wstring_view xml, MapFile& out,
                           const TileSetWidthLookup& tileSetWidth) {
  MapReadResult result;
  result.detail = CheckMapTextLimits(xml);
  if (!result.detail.empty()) {
    result.status = MapReadStatus::Damaged;
    return result;
  }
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
