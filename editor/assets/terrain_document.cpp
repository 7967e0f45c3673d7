/*
 * Reads and writes terrain files in two ways: free functions fill a map or the game's PxaData for
 * the map editor, and TerrainDocument keeps an editable group with undo parts and saved copies.
 * Both paths share the cell reader and the size check, so they agree on keys and on bad sizes.
 * Opening a group resets the document, then either parses the file or writes a new one. The
 * writer, the stored-cell count and the saved check all ignore key 0 and value 0, and must keep
 * doing so together.
 */
#include "editor/assets/terrain_document.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/assets/asset_files.h"
#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"

using namespace editor_files;

void* CreateTileMap() { return new TileMap(); }

void* CloneTileMap(const void* map) {
  const TileMap& source = *static_cast<const TileMap*>(map);
  auto* copy = new TileMap();
  copy->max_load_factor(source.max_load_factor());
  *copy = source;
  return copy;
}

void DestroyTileMap(void* map) { delete static_cast<TileMap*>(map); }
void DestroyTerrainMap(void* map) { delete static_cast<TileMap*>(map); }

namespace {

// Readers key a cell by (y as signed 16-bit) << 16 | (x as unsigned 16-bit).
int32_t TerrainKey(int32_t x, int32_t y) {
  // Cell (3, 2) gives 2 * 65536 + 3 = 131075. Masking x keeps a negative column from setting the
  // row bits, and a row of 65535 gives the same key as row -1.
  return int32_t((uint32_t(int16_t(y)) << 16) | (uint32_t(x) & 0xFFFF));
}

// Reads every ID of a Pxa element into the map; the later ID of a cell wins.
void ReadCells(const tinyxml2::XMLElement* pxa, TileMap& map) {
  for (const auto* id = pxa->FirstChildElement("ID"); id; id = id->NextSiblingElement("ID")) {
    // A missing attribute reads as 0, so an ID without x and y lands on key 0. Zero values enter
    // the map too and are filtered out later, when saving and comparing.
    map[TerrainKey(IntAttr(id, "x", 0), IntAttr(id, "y", 0))] = IntAttr(id, "pxa", 0);
  }
}

// A cell size below 1 would divide by zero wherever the size scales a picture.
int32_t UsableTileSize(int32_t size) { return size < 1 ? PxaData::kDefaultTileSize : size; }

}  // namespace

// Cells are added over whatever the map already holds; a caller that wants just the file's cells
// clears it first, as LoadPxaFile does.
void ParsePxaXml(const std::wstring& text, TileMap& map, int32_t& TileW, int32_t& TileH) {
  tinyxml2::XMLDocument doc;
  ParseWide(doc, text);
  if (const auto* tileSet = doc.FirstChildElement("TileSet")) {
    TileW = UsableTileSize(IntAttr(tileSet, "TileW", 0));
    TileH = UsableTileSize(IntAttr(tileSet, "TileH", 0));
  }
  const auto* pxa = doc.FirstChildElement("Pxa");
  if (!pxa) {
    win32::ShowMessageBox(L"xml找不到Pxa元素", L"文件载入错误", win32::MsgButtons::Ok,
                          win32::MsgIcon::Warning);
    return;
  }
  ReadCells(pxa, map);
}

void LoadPxaFile(const std::wstring& name, TileMap& map, int32_t& TileW, int32_t& TileH) {
  const std::wstring path = L"./data/pxa/" + name + L".pxa";
  map.clear();
  std::wstring text;
  if (!ReadDocumentText(path, text)) {
    TileW = TileH = PxaData::kDefaultTileSize;
    return;
  }
  ParsePxaXml(text, map, TileW, TileH);
}

void LoadPxaFile(const std::wstring& name, PxaData& data) {
  // Starting from a fresh object matters: its cell size is passed by reference and stays in force
  // if the file has no TileSet.
  data = PxaData();
  TileMap map;
  LoadPxaFile(name, map, data.TileW, data.TileH);
  data.attributes = std::move(map);
  std::vector<uint8_t> picture;
  int32_t pictureWidth = 0;
  if (win32::ReadWholeFile(L"./data/pxa/" + name + L".webp", picture) &&
      image::WebpCanvasSize(picture.data(), picture.size(), &pictureWidth, nullptr)) {
    // Counts whole tiles only: a picture 250 wide with 16-wide tiles gives 15 columns. If the
    // picture cannot be read, the fresh object's value stays.
    data.imageColumns = std::max(0, pictureWidth / data.TileW);
  }
  // Comes last, because the attributes, cell size and column count must be in place before the
  // grid is built.
  data.BuildGrid();
}

TerrainDocument::TerrainDocument() {
  TypeOps ops;
  ops.create = CreateTileMap;
  ops.clone = CloneTileMap;
  ops.destroy = DestroyTerrainMap;
  document.RegisterType(kPartName, ops);
}

// A missing file is created from the reset attributes and the cell size and InterArea currently in
// the fields, which opening does not reset.
void TerrainDocument::OpenFile(const std::wstring& path) {
  savedAttributes.clear();
  document.Reset();
  picturePath = path;
  terrainPath = SiblingFilePath(path, L".pxa");
  const DocumentFile file = ReadDocumentFile(terrainPath, L"Pxa");
  unreadable = file.failure;
  if (!file.found) {
    // A file the write could not make is not saved: the saved copies stand for no file.
    notWritten = false;
    RememberSavedState();
    // After a failed write the saved copies still equal the current state, so this flag is what
    // makes IsSaved report false.
    notWritten = !SaveFile();
    return;
  }
  notWritten = false;
  if (unreadable.Any())
    ShowUnreadable(unreadable, kKeptUntilAsked, L"文件载入错误");
  else
    ParsePxaFile(file.text);
  RememberSavedState();
}

void TerrainDocument::Close() {
  savedAttributes.clear();
  document.Reset();
  picturePath.clear();
  terrainPath.clear();
  unreadable = Unreadable();
  notWritten = false;
}

// Unlike ParsePxaXml, this also takes InterArea and names the file when Pxa is missing; sizes read
// before that point stay in force.
void TerrainDocument::ParsePxaFile(const std::wstring& text) {
  tinyxml2::XMLDocument doc;
  ParseWide(doc, text);
  if (const auto* tileSet = doc.FirstChildElement("TileSet")) {
    tileW = float(UsableTileSize(IntAttr(tileSet, "TileW", 0)));
    tileH = float(UsableTileSize(IntAttr(tileSet, "TileH", 0)));
    InterArea = BoolAttr(tileSet, "InterArea", false);
  }
  const auto* pxa = doc.FirstChildElement("Pxa");
  if (!pxa) {
    ShowMissingElement(terrainPath, L"Pxa");
    return;
  }
  ReadCells(pxa, GetAttributes());
}

std::wstring TerrainDocument::BuildPxaXml() const {
  tinyxml2::XMLDocument doc;
  auto* tileSet = doc.NewElement("TileSet");
  tileSet->SetAttribute("TileW", int(std::trunc(tileW)));
  tileSet->SetAttribute("TileH", int(std::trunc(tileH)));
  tileSet->SetAttribute("InterArea", InterArea);
  doc.InsertEndChild(tileSet);
  auto* pxa = doc.NewElement("Pxa");
  doc.InsertEndChild(pxa);
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (const auto& [key, attribute] : document.Get<TileMap>(kPartName)) {
    // Key 0 is cell (0, 0). A cell set to 0 is left out, which reads back as no entry.
    if (key != 0 && attribute != 0) cells.emplace_back(key, attribute);
  }
  // Orders by row, then column, independent of hash order. Keys are signed, so rows with the top
  // bit set come first.
  std::sort(cells.begin(), cells.end());
  for (const auto& [key, attribute] : cells) {
    auto* id = doc.NewElement("ID");
    // Splits the key as unsigned halves: 131075 gives x 3 and y 2. Row -1 is written as 65535,
    // which TerrainKey folds back to the same key.
    id->SetAttribute("x", int(uint32_t(key) & 0xFFFF));
    id->SetAttribute("y", int(uint32_t(key) >> 16));
    id->SetAttribute("pxa", attribute);
    pxa->InsertEndChild(id);
  }
  return PrintWide(doc);
}

// The marks are cleared and the copies taken after the write succeeds; either early return leaves
// the group as unsaved as it was.
bool TerrainDocument::SaveFile() {
  if (unreadable.Any() && !AskReplaceUnreadable(unreadable)) return false;
  if (!WriteDocumentText(terrainPath, BuildPxaXml())) return false;
  unreadable = Unreadable();
  notWritten = false;
  RememberSavedState();
  return true;
}

void TerrainDocument::RememberSavedState() {
  savedAttributes = GetAttributes();
  // Truncated as in the file, so a view size of 16.5 compares equal to a saved 16.
  savedTileW = int32_t(std::trunc(tileW));
  savedTileH = int32_t(std::trunc(tileH));
  savedInterArea = InterArea;
}

namespace {
size_t CountStored(const TileMap& map) {
  size_t n = 0;
  for (const auto& [key, attribute] : map) n += key != 0 && attribute != 0;
  return n;
}
}  // namespace

// Equal counts plus a match for every stored saved cell mean both maps would write the same cells.
// Painting 0 on an empty cell therefore leaves the group saved, while changing a 5 to 0 lowers the
// count and makes it unsaved.
bool TerrainDocument::IsSaved() const {
  if (notWritten) return false;
  if (int32_t(std::trunc(tileW)) != savedTileW || int32_t(std::trunc(tileH)) != savedTileH ||
      InterArea != savedInterArea) {
    return false;
  }
  const TileMap& now = document.Get<TileMap>(kPartName);
  if (CountStored(now) != CountStored(savedAttributes)) return false;
  for (const auto& [key, attribute] : savedAttributes) {
    if (key == 0 || attribute == 0) continue;
    const auto it = now.find(key);
    if (it == now.end() || it->second != attribute) return false;
  }
  return true;
}
