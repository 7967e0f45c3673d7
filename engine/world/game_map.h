// The loaded map of one running game: name, size, layers (in descending Order), the layers' tile
// maps, placement records and tile grids, and the map's event-script state.
//
// Load reads "./data/map/<name>.pxm" (MapFile) and, when the map has a script context and a
// script host, runs "./data/global.lua", the map's own "./data/map/<name>.lua" and the
// language's scripts in a new script state. Failures are shown in boxes (caption "载入资源错误"
// for the file, the script captions for scripts). A map file that does not open, is damaged or
// holds no Pxm element changes nothing: name, layers, size and script state stay as they were.
//
// A map that reads well is refused the same way when its room could not be played: no size
// (MapW or MapH not above 0), no layers, no main layer, a main layer's tiles whose tile set does
// not load (checked when a tile-set lookup is wired), or a layer asking for more than
// kMaxMapJumpFrames silent pre-steps. The box then gives the reason. So is a map whose own script
// does not open or parse, whose scripts fail at their top level, or whose scripts lack the event
// a start runs in it (Read: the scripts are run ahead in a rehearsal state, see MapScriptHost).
//
// Pointers to MapLayer records stay valid until the next successful parse or the destructor.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/world/map_file.h"
#include "engine/world/map_layer.h"
#include "engine/world/map_script_host.h"
#include "engine/world/pxa_data.h"

// The most silent pre-steps (JumpFrame) a layer may ask for: they all run in its first frame.
inline constexpr int32_t kMaxMapJumpFrames = 3600;

class GameMap {
 public:
  GameMap() = default;
  virtual ~GameMap();
  GameMap(const GameMap&) = delete;
  GameMap& operator=(const GameMap&) = delete;

  // Wiring by the owning game (all not owned; each may stay unset).
  // The view record's map-width and map-cell-count fields, written by Load.
  void SetViewFields(int32_t* mapWidth, int32_t* mapCellCount) {
    viewMapWidth_ = mapWidth;
    viewMapCells_ = mapCellCount;
  }
  void SetTileSetLookup(TileSetWidthLookup lookup) { tileSetWidth_ = std::move(lookup); }
  // Takes tile-set widths from the game's tile-set cache (not owned), loading on first use.
  void SetTileSets(PxaCache* tileSets);
  void SetScriptContext(ScriptContext* context) { scriptContext_ = context; }
  void SetScriptHost(MapScriptHost* host) { scriptHost_ = host; }
  // The configured language folder name (empty: no language scripts).
  void SetLanguage(std::wstring language) { language_ = std::move(language); }

  // True when the map was read (its scripts ran, whatever they reported); false when the file
  // did not load, and then nothing changed, the file name included. Read then Take.
  bool Load(const std::wstring& name);
  // Reads and checks the map file of `name` into `staged` without touching the loaded map (its
  // boxes are shown here). False when it did not load or its room could not be played: `staged`
  // is then not to be taken. With a script host that can rehearse, the room's scripts are read
  // too: the map's own script must open and parse, the scripts (global, the map's, the
  // language's) must run in a rehearsal without failing, and, when `arrivalEvent` is not empty,
  // define that event. Lets the owner let go of
  // what holds the loaded map's layers only once the new map is good.
  bool Read(const std::wstring& name, MapFile& staged, const std::wstring& arrivalEvent = {});
  // Makes a map that Read gave the loaded one: its layers replace the current ones (every
  // MapLayer address changes), the view fields follow, and its scripts run in a new state.
  void Take(const std::wstring& name, MapFile&& staged);
  // Reads the current file again (its layers replaced, its scripts run anew). False when there is
  // no file or it did not load: then nothing changed. True means every MapLayer was replaced, so
  // whatever holds a layer's address (the entity manager) must let go of it.
  bool Reload();
  void RunLanguageScripts();

  MapLayer* FindLayer(const std::wstring& name);
  std::wstring GetRoomName() const;
  std::wstring GetFileName() const { return fileName_; }
  // Copies the source layer's non-empty cells into the target layer; `changedCells` (optional)
  // receives every copied cell key once.
  void CopyLayerTiles(const std::wstring& sourceName, const std::wstring& targetName,
                      std::vector<int32_t>* changedCells);

  const std::wstring& MapName() const { return mapName_; }
  int32_t MapW() const { return mapW_; }
  int32_t MapH() const { return mapH_; }
  std::list<MapLayer>& Layers() { return layers_; }
  const std::list<MapLayer>& Layers() const { return layers_; }
  MapScriptState* ScriptState() const { return scriptState_.get(); }

  // Service slots 47 and 49 with this map as their context word.
  static MapLayer* ServiceFindMapLayer(void* map, const wchar_t* layerName);
  static void ServiceGetMapSize(void* map, int* widthTiles, int* heightTiles);

 private:
  // False when the file did not open, inflate or hold a Pxm element (its box was shown; nothing
  // changed).
  bool ReadFile(const std::wstring& name, MapFile& file);
  // The rehearsal of the room's scripts (see Read); false after the box naming the file.
  bool CheckScripts(const std::wstring& name, const std::wstring& arrivalEvent);
  void NewScriptState();
  void ReplaceLayers(MapFile&& file);
  void RunScripts();
  void RunScriptFile(MapScriptState& state, const std::wstring& path,
                     const std::wstring& caption);

  int32_t* viewMapWidth_ = nullptr;
  int32_t* viewMapCells_ = nullptr;
  TileSetWidthLookup tileSetWidth_;
  ScriptContext* scriptContext_ = nullptr;
  MapScriptHost* scriptHost_ = nullptr;
  std::wstring language_;

  std::wstring fileName_;
  std::wstring mapName_;
  int32_t mapW_ = 0, mapH_ = 0;
  std::list<MapLayer> layers_;
  std::unordered_map<std::wstring, MapLayer*> layerIndex_;
  std::unique_ptr<MapScriptState> scriptState_;
};
