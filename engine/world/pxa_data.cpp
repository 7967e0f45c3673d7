/*
 * Loads the attribute of each tile in a tile set and lays the values out as a dense grid, row by
 * row. PxaCache::Get calls ReadFile on a miss, which unpacks the XML and passes it to ParseXml;
 * that fills the attribute map and calls BuildGrid. When the tile picture's size can be read,
 * BuildGrid runs a second time with the column count taken from the picture.
 */
#include "engine/world/pxa_data.h"

#include <tinyxml2.h>

#include <algorithm>

#include "engine/resource/packed_data.h"
#include "engine/resource/resource_errors.h"
#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {


void ShowResourceError(const std::wstring& text) {
  win32::ShowMessageBox(text, kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
}

const tinyxml2::XMLElement* FirstTopLevel(const tinyxml2::XMLDocument& doc, const char* name) {
  return doc.FirstChildElement(name);
}

}  // namespace

// A false result leaves attributes and grid as they were, though the tile size may already have
// changed.
bool PxaData::ParseXml(const std::wstring& text) {
  tinyxml2::XMLDocument doc;
  doc.Parse(win32::WideToUtf8(text).c_str());
  if (const tinyxml2::XMLElement* tileSet = FirstTopLevel(doc, "TileSet")) {
    TileW = tileSet->IntAttribute("TileW", 0);
    TileH = tileSet->IntAttribute("TileH", 0);
    InterArea = tileSet->BoolAttribute("InterArea", false);
  }
  // An absent or zero tile size would divide by zero when drawing: take the default.
  if (TileW < 1) TileW = kDefaultTileSize;
  if (TileH < 1) TileH = kDefaultTileSize;
  const tinyxml2::XMLElement* pxa = FirstTopLevel(doc, "Pxa");
  if (!pxa) {
    ShowResourceError(L"载入地图XML文件错误，找不到Pxa元素");
    return false;
  }
  attributes.clear();
  for (const tinyxml2::XMLElement* id = pxa->FirstChildElement("ID"); id;
       id = id->NextSiblingElement("ID")) {
    const int32_t x = id->IntAttribute("x", 0), y = id->IntAttribute("y", 0);
    // Row 2, column 3 gives the key 0x20003. The shift is done unsigned, and the mask keeps a
    // negative x out of the row bits. A repeated cell keeps its last value.
    attributes[int32_t((uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF))] = id->IntAttribute("pxa", 0);
  }
  BuildGrid();
  return true;
}

// Attributes at columns 0 and 3 of rows 0 and 2 give a 4 x 3 grid, with column 3 of row 2 at index
// 2 * 4 + 3 = 11. With 8 picture columns the same cell moves to index 19.
void PxaData::BuildGrid() {
  int32_t width = 1, height = 1;
  // A set without attributes still gets one cell of attribute 0.
  if (!attributes.empty()) width = height = 0;
  for (const auto& [key, attribute] : attributes) {
    const int32_t x = int32_t(uint32_t(key) & 0xFFFF), y = int32_t(uint32_t(key) >> 16);
    if (x >= kMaxGridSide || y >= kMaxGridSide) continue;
    width = std::max(width, x + 1);
    height = std::max(height, y + 1);
  }
  // The picture can widen the grid but never narrow it below the attributes.
  if (imageColumns > 0) width = std::min(std::max(width, imageColumns), kMaxGridSide);
  gridWidth = width;
  gridHeight = height;
  grid.assign(size_t(width) * size_t(height), 0);
  for (const auto& [key, attribute] : attributes) {
    const int32_t x = int32_t(uint32_t(key) & 0xFFFF), y = int32_t(uint32_t(key) >> 16);
    // Keys past the side limit are still in the map, so they must be kept out here.
    if (x < width && y < height) grid[size_t(y) * width + x] = attribute;
  }
}

void PxaCache::ReadFile(PxaData& data, const std::wstring& name) {
  const std::wstring path = L"./data/pxa/" + name + L".pxa";
  std::wstring xml;
  std::string error;
  switch (PackedXmlFile::Read(path, xml, &error)) {
    case PackedStatus::Ok: break;
    case PackedStatus::NotFound:
      ShowResourceError(win32::FormatWide(L"找不到地形文件%ls", path.c_str()));
      return;
    default:
      ShowResourceError(win32::FormatWide(L"地形文件%ls已损坏：%ls", path.c_str(),
                                          win32::Utf8ToWide(error).c_str()));
      return;
  }
  // The picture's width fixes the tile numbering; without a picture the attributes decide.
  std::vector<uint8_t> picture;
  int32_t pictureWidth = 0;
  if (win32::ReadWholeFile(L"./data/pxa/" + name + L".webp", picture) &&
      image::WebpCanvasSize(picture.data(), picture.size(), &pictureWidth, nullptr)) {
    if (!data.ParseXml(xml)) return;  // tile size first
    // ParseXml has made TileW at least 1, so the division is defined. A picture 130 pixels wide
    // with 16 pixel tiles gives 8 columns; the partial tile is dropped.
    data.imageColumns = std::max(0, pictureWidth / data.TileW);
    data.BuildGrid();
    return;
  }
  data.ParseXml(xml);
}

const PxaData& PxaCache::Get(const std::wstring& name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) return it->second;
  PxaData data;
  data.TileW = data.TileH = PxaData::kDefaultTileSize;
  // A failed read therefore leaves a grid without cells, and that result is cached like a good
  // one.
  data.grid.clear();
  ReadFile(data, name);
  return entries_.emplace(name, std::move(data)).first->second;
}
