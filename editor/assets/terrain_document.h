// Tile sets ("terrain groups"): the picture "./data/pxa/<name>.webp" and the packed terrain file
// "./data/pxa/<name>.pxa" beside it, holding the cell size, the sampling switch and the attribute
// (0 to 255) of every tile-set cell by cell key (y << 16) | (x & 0xFFFF).
//
// LoadPxaFile / ParsePxaXml: the map editor's reader into the game's PxaData (a missing file gives
// 16 x 16 and no message; no "Pxa" gives the box "xml找不到Pxa元素"). TerrainDocument: the
// terrain-group editor's document, with its saved copies, reader and writer.
//
// Files are written from the current state through one atomic writer; the saved copies are
// taken only after the file was written. Cell sizes below 1 read from a file become 16.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "editor/shell/typed_data_set.h"
#include "editor/shell/unreadable.h"
#include "engine/world/pxa_data.h"

// The tile part of a map layer and the attribute part of a terrain group: cell key -> value.
using TileMap = std::unordered_map<int32_t, int32_t>;
void* CreateTileMap();
void* CloneTileMap(const void* map);  // keeps the source's maximum load factor
void DestroyTileMap(void* map);
void DestroyTerrainMap(void* map);

// Reads "./data/pxa/<name>.pxa" into `map` and the cell size. Missing file: empty map, 16 x 16,
// no message. A damaged file reads as no text (the "xml找不到Pxa元素" box).
void LoadPxaFile(const std::wstring& name, TileMap& map, int32_t& TileW, int32_t& TileH);
// The same into a PxaData, whose grid is then built (numbered by the picture's tile columns
// when the picture "./data/pxa/<name>.webp" is readable).
void LoadPxaFile(const std::wstring& name, PxaData& data);
// The reader of LoadPxaFile: TileSet's TileW and TileH (without TileSet they stay as given),
// then every ID of Pxa. No Pxa: the box and the map unchanged.
void ParsePxaXml(const std::wstring& text, TileMap& map, int32_t& TileW, int32_t& TileH);

class TerrainDocument {
 public:
  static constexpr const char* kPartName = "std::unordered_map<LONG, int>";

  TypedDataSet document;
  TileMap savedAttributes;
  // The drawing view's cell size (floats there); files hold their integer parts.
  float tileW = 16, tileH = 16;
  bool InterArea = false;
  int32_t savedTileW = 16, savedTileH = 16;
  bool savedInterArea = false;
  std::wstring picturePath, terrainPath;  // terrainPath empty: no terrain group loaded
  // Set while the terrain file did not read (named in a box at opening, "文件%s找不到Pxa元素"
  // with the reason): the group starts empty and no save replaces the file before the user
  // answers Yes to AskReplaceUnreadable.
  Unreadable unreadable;
  // Set while the terrain file that opening had to make could not be written: the group is
  // unsaved until a save succeeds.
  bool notWritten = false;

  TerrainDocument();

  TileMap& GetAttributes() { return document.Get<TileMap>(kPartName); }
  // Loads the terrain file beside the picture; creates it at once when it is missing.
  void OpenFile(const std::wstring& picturePath);
  // Forgets the loaded group (empty paths, empty document and saved copies).
  void Close();
  // Reads TileSet and Pxa into the current state; no Pxa gives "文件%s找不到Pxa元素".
  void ParsePxaFile(const std::wstring& text);
  // The text of the current state (TileSet, then Pxa with an ID per non-zero cell other than
  // (0, 0), by ascending key).
  std::wstring BuildPxaXml() const;
  // Writes the file; on success the saved copies follow, on failure the box and they stay. Over
  // an unreadable file it asks first; No writes nothing and gives false.
  bool SaveFile();
  void RememberSavedState();
  bool IsSaved() const;
};
