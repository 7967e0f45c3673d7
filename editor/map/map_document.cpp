/*
 * Turns map files into the open map and back, and keeps one undo order across the map and its
 * layers. A file goes through ReadMap and ParseMap into a map the caller holds, and TakeMap then
 * installs it. ParseMap leaves its findings in farTiles_ and renamedLayers_, where TakeMap looks
 * for them, so TakeMap must follow the read of the same file with no other parse between. Map
 * steps lie in two deques here and layer steps in the layers' data sets; their stamps decide which
 * is next. BeginMapStep must run before the change it records.
 */
#include "editor/map/map_document.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "editor/assets/asset_files.h"
#include "editor/map/map_text_writer.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

using namespace editor_files;

namespace {

std::string Utf8(const std::wstring& text) { return win32::WideToUtf8(text); }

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
  // One index serves names and flags, so the order of kEntityLoadFlagNames decides which flag an
  // attribute sets.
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
  // Read as 64 bits and cut to the low 32, so 4294967297 gives 1; a missing or unreadable value
  // gives 0.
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

std::wstring MapDocument::BuildMapXml(const MyMap& map) { return WriteMapText(map); }

// With tileSetColumns set, the cache is not used. Otherwise the width is kept under the group's
// name even when the load gave nothing, so a group shared by several layers is read once per
// parse.
int32_t MapDocument::ColumnsOf(const std::wstring& pxaName,
                               std::unordered_map<std::wstring, int32_t>& cache) const {
  if (tileSetColumns) return tileSetColumns(pxaName);
  const auto it = cache.find(pxaName);
  if (it != cache.end()) return it->second;
  PxaData data;
  LoadPxaFile(pxaName, data);
  return cache[pxaName] = data.NumberingWidth();
}

// Replaces the content of editedMap alone: savedMap and the undo steps stay, and loadedPath serves
// just to name the file in an error box.
bool MapDocument::ParseMapXml(const std::wstring& text) {
  return ParseMap(loadedPath, text, editedMap);
}

bool MapDocument::ParseMap(const std::wstring& path, const std::wstring& text, MyMap& map) const {
  tinyxml2::XMLDocument doc;
  if (!ParseWide(doc, text)) {
    ShowLoadError(path, L"不是有效的XML文本");
    return false;
  }
  const tinyxml2::XMLElement* pxm = doc.FirstChildElement("Pxm");
  if (!pxm) {
    ShowMissingElement(path, L"Pxm");
    return false;
  }
  // Both refusals lie above this line, so a text that is turned down leaves `map` and the findings
  // of the last good parse as they were.
  map.layers.clear();
  farTiles_.clear();
  map.MapName = TextAttr(pxm, "MapName");
  map.MapW = IntAttr(pxm, "MapW", 0);
  map.MapH = IntAttr(pxm, "MapH", 0);
  std::unordered_map<std::wstring, int32_t> columns;
  renamedLayers_.clear();
  // A second layer of a name (the game draws it, though a look-up by name finds the first) is
  // kept under a name no layer of the file has, so that a save does not drop it.
  std::unordered_set<std::wstring> fileNames;
  // The names are gathered in a pass of their own, because a new name must also avoid layers
  // further down the file. With layers "a", "a", "a0" the second "a" becomes "a00", and "a0" keeps
  // its name.
  for (const auto* e = pxm->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer"))
    fileNames.insert(TextAttr(e, "Name"));
  for (const auto* e = pxm->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
    std::wstring name = TextAttr(e, "Name");
    if (map.layers.count(name)) {
      std::wstring renamed = name + L"0";
      while (fileNames.count(renamed) || map.layers.count(renamed)) renamed += L"0";
      renamedLayers_.emplace_back(name, renamed);
      name = renamed;
    }
    MyMapLayer layer;
    ReadLayerSettings(e, layer);
    layer.Name = name;
    TileMap& tiles = layer.Tiles();
    EntityMap& entities = layer.Entities();
    for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
      if (std::strcmp(child->Name(), "ID") == 0) {
        // A coordinate a cell key cannot hold would put the tile on another cell: it is left
        // out and named (FarTiles).
        bool far = false;
        for (const char* n : {"pxmX", "pxmY", "pxaX", "pxaY"}) {
          const int64_t c = IntAttr(child, n, 0);
          far |= c < 0 || c > 0xFFFF;
        }
        if (far) {
          // Layer names are unique by now and tiles come layer by layer, so comparing with the
          // last entry is enough to keep one count per layer.
          if (farTiles_.empty() || farTiles_.back().first != name) farTiles_.emplace_back(name, 0);
          ++farTiles_.back().second;
          continue;
        }
        // The row goes in the high 16 bits and the column in the low 16: pxmX 3, pxmY 2 gives 2 *
        // 65536 + 3 = 131075. The picture cell is packed the same way. The range check above
        // ensures that the masks cut nothing off.
        const int32_t key = int32_t(((uint32_t(IntAttr(child, "pxmY", 0)) & 0xFFFF) << 16) |
                                    (uint32_t(IntAttr(child, "pxmX", 0)) & 0xFFFF));
        const int32_t value = int32_t(((uint32_t(IntAttr(child, "pxaY", 0)) & 0xFFFF) << 16) |
                                      (uint32_t(IntAttr(child, "pxaX", 0)) & 0xFFFF));
        tiles.emplace(key, value);  // the first ID of a cell wins
      } else if (std::strcmp(child->Name(), "ENT") == 0) {
        // Keys are handed out in file order, which keeps the entities' placing order.
        entities.emplace(layer.nextEntityKey++, ReadEntity(child));
      }
    }
    map.SetGridLimits(layer);
    layer.BuildTileGrid(ColumnsOf(layer.PxaName, columns));
    map.layers.emplace(name, std::move(layer));
  }
  return true;
}

// Writes to `map` just when the text parses, but a good parse also replaces farTiles_ and
// renamedLayers_, although the method is const.
bool MapDocument::ReadMap(const std::wstring& path, MyMap& map) const {
  std::wstring text;
  switch (ReadDocumentTextChecked(path, text)) {
    case DocumentRead::kNotFound:
      // Opened empty, it would take the open map's name and size and count as saved, so that a
      // save wrote those under this file's name.
      ShowLoadError(path, win32::FileExists(path) ? L"无法打开" : L"不存在");
      return false;
    case DocumentRead::kCannotUnpack: ShowLoadError(path, L"无法解压"); return false;
    case DocumentRead::kTooLarge: ShowLoadError(path, L"内容过大，无法载入"); return false;
    case DocumentRead::kText: return ParseMap(path, text, map);
  }
  return false;
}

void MapDocument::TakeMap(const std::wstring& path, MyMap map) {
  ForgetHistory();
  // Remembers that the file differs from what was kept of it. The two maps are equal after this
  // call, so IsSaved could not tell otherwise.
  fileHoldsMore_ = !farTiles_.empty() || !renamedLayers_.empty();
  loadedPath = path;
  editedMap = std::move(map);
  savedMap = editedMap;
}

bool MapDocument::OpenMap(const std::wstring& path) {
  MyMap map;
  if (!ReadMap(path, map)) return false;
  TakeMap(path, std::move(map));
  return true;
}

bool MapDocument::IsSaved() const {
  // Compares the whole maps, so undoing back to the saved state counts as saved again. A map
  // without a path has no file to look for.
  return editedMap == savedMap && !fileHoldsMore_ &&
         (loadedPath.empty() || win32::FileExists(loadedPath));
}

bool MapDocument::SaveMap() {
  const MapPayload payload = WriteMapPayload(editedMap);
  if (!WriteDocumentPayload(loadedPath, payload.Bytes(), payload.ByteCount())) return false;
  savedMap = editedMap;
  // The file now holds just what the map holds, so tiles left out or layers renamed at the read no
  // longer make it unsaved.
  fileHoldsMore_ = false;
  return true;
}

std::vector<std::pair<std::wstring, OutsideCount>> MapDocument::OutsideOf(int32_t w,
                                                                          int32_t h) const {
  std::vector<std::pair<std::wstring, OutsideCount>> outside;
  for (const auto& [name, layer] : editedMap.layers) {
    const OutsideCount count = layer.CountOutside({w, h});
    if (count.Any()) outside.emplace_back(name, count);
  }
  // The layers lie in an unordered map; sorting gives the caller's list a steady order.
  std::sort(outside.begin(), outside.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return outside;
}

void MapDocument::Resize(int32_t w, int32_t h) {
  editedMap.MapW = w;
  editedMap.MapH = h;
  // Entries are changed in place, so pointers to the layers stay valid here, unlike after a map
  // step is undone or redone.
  for (auto& [name, layer] : editedMap.layers) {
    layer.dataSet.stepOpen = false;  // an open step is not one with the cut
    layer.Crop({w, h});
  }
}

void MapDocument::BeginMapStep() {
  DropStaleRedo();
  // A new step: nothing undone before it comes back.
  for (auto& [name, layer] : editedMap.layers) {
    // Redo goes before the layers are copied below, so the copy in the step carries none and
    // undoing the step cannot bring an old redo back.
    layer.dataSet.ClearRedo();
    layer.dataSet.stepOpen = false;
  }
  mapRedo_.clear();
  MapStep step;
  step.stamp = TypedDataSet::StepStamp();
  step.mapName = editedMap.MapName;
  step.w = editedMap.MapW;
  step.h = editedMap.MapH;
  step.layers = editedMap.layers;
  mapUndo_.push_back(std::move(step));
  // Each step holds a whole copy of the layers: the oldest go, as a layer's own steps do, and
  // with them every older step of the layers.
  while (mapUndo_.size() > size_t(kMapStepLimit)) {
    // The eleventh step pushes out the first. If that one had stamp 4, mapDropped_ becomes 4 and
    // layer steps stamped 4 or lower are no longer offered for undo.
    mapDropped_ = std::max(mapDropped_, mapUndo_.front().stamp);
    mapUndo_.pop_front();
  }
}

uint64_t MapDocument::LayerFloor() const {
  // A layer's own limit travels with its copies: a map step brings back the layers with what
  // their limits had let go by then.
  uint64_t floor = mapDropped_;
  for (const auto& [name, layer] : editedMap.layers) floor = std::max(floor, layer.dataSet.droppedStamp);
  return floor;
}

// Clears the map's steps alone. The layers' steps live in their data sets and go when the caller
// replaces or clears the layers.
void MapDocument::ForgetHistory() {
  mapUndo_.clear();
  mapRedo_.clear();
}

std::pair<MyMapLayer*, uint64_t> MapDocument::NextLayerStep(bool redo) const {
  // The floor applies to undo only; a redo step is taken whatever its stamp.
  const uint64_t floor = redo ? 0 : LayerFloor();
  std::pair<MyMapLayer*, uint64_t> next{nullptr, 0};
  for (const auto& [name, layer] : editedMap.layers) {
    const uint64_t stamp = redo ? layer.dataSet.NextRedoStamp() : layer.dataSet.NextUndoStamp();
    if (stamp == 0 || stamp <= floor) continue;
    // With layers at stamps 5 and 9, undo picks 9 and redo picks 5. The cast lets Take change the
    // layer found; the pointer holds until the layers are swapped or the layer is erased.
    if (next.second == 0 || (redo ? stamp < next.second : stamp > next.second))
      next = {const_cast<MyMapLayer*>(&layer), stamp};
  }
  return next;
}

// Needed because a layer step is recorded in its own data set, which does not reach the redo of
// other layers or of the map. Say steps 3 and 5 exist and 5 is undone: redo 5 is above undo 3 and
// stands. A new step 8 elsewhere puts 5 below 8, and the redo is stale.
bool MapDocument::RedoIsStale() const {
  // Every step undone since the last new one is newer than every step still to undo; a redo
  // step older than an undo step was left behind by a newer step.
  uint64_t newestUndo = mapUndo_.empty() ? 0 : mapUndo_.back().stamp;
  newestUndo = std::max(newestUndo, NextLayerStep(false).second);
  // Steps are undone newest first, so the back of mapRedo_ is its oldest.
  uint64_t oldestRedo = mapRedo_.empty() ? 0 : mapRedo_.back().stamp;
  const uint64_t layerRedo = NextLayerStep(true).second;
  if (layerRedo != 0 && (oldestRedo == 0 || layerRedo < oldestRedo)) oldestRedo = layerRedo;
  return oldestRedo != 0 && oldestRedo < newestUndo;
}

void MapDocument::DropStaleRedo() {
  if (!RedoIsStale()) return;
  for (auto& [name, layer] : editedMap.layers) layer.dataSet.ClearRedo();
  mapRedo_.clear();
}

bool MapDocument::CanUndo() const {
  return !mapUndo_.empty() || NextLayerStep(false).first != nullptr;
}

// Being const, it tests for a stale redo and leaves the emptying to NextStep.
bool MapDocument::CanRedo() const {
  return !RedoIsStale() && (!mapRedo_.empty() || NextLayerStep(true).first != nullptr);
}

MapDocument::StepKind MapDocument::NextStep(bool redo) {
  DropStaleRedo();
  const std::deque<MapStep>& maps = redo ? mapRedo_ : mapUndo_;
  const auto [layer, stamp] = NextLayerStep(redo);
  const uint64_t mapStamp = maps.empty() ? 0 : maps.back().stamp;
  if (!layer && mapStamp == 0) return StepKind::kNone;
  if (!layer) return StepKind::kMap;
  if (mapStamp == 0) return StepKind::kLayer;
  // With the map's step at 7 and a layer's at 9, undo takes the layer's and redo the map's.
  return (redo ? mapStamp < stamp : mapStamp > stamp) ? StepKind::kMap : StepKind::kLayer;
}

MapDocument::TakenStep MapDocument::Take(bool redo) {
  TakenStep taken;
  taken.kind = NextStep(redo);
  if (taken.kind == StepKind::kMap) {
    std::deque<MapStep>& from = redo ? mapRedo_ : mapUndo_;
    std::deque<MapStep>& to = redo ? mapUndo_ : mapRedo_;
    MapStep step = std::move(from.back());
    from.pop_back();
    for (auto& [name, layer] : editedMap.layers) layer.dataSet.stepOpen = false;
    // Swapping leaves the state being replaced in the same record, which then serves the opposite
    // direction. It keeps its stamp, and so its place in the order. The layers swapped in bring
    // their own undo steps with them.
    std::swap(editedMap.MapName, step.mapName);
    std::swap(editedMap.MapW, step.w);
    std::swap(editedMap.MapH, step.h);
    std::swap(editedMap.layers, step.layers);
    to.push_back(std::move(step));
  } else if (taken.kind == StepKind::kLayer) {
    // NextStep gives just the kind, so the layer is looked up again; nothing has changed since,
    // and the answer is the same one.
    MyMapLayer* layer = NextLayerStep(redo).first;
    for (const auto& [name, candidate] : editedMap.layers)
      if (&candidate == layer) taken.layer = name;
    const std::deque<std::string>& order = redo ? layer->dataSet.redoOrder : layer->dataSet.undoOrder;
    // Read before the step is taken: the back of the order names the part that is about to change.
    taken.entities = order.back() == MyMapLayer::kEntityPart;
    layer->dataSet.stepOpen = false;
    if (redo)
      layer->dataSet.Redo();
    else
      layer->dataSet.Undo();
  }
  return taken;
}
