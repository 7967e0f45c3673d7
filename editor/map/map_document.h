// The map editor's two documents and the map file "./data/map/<name>.pxm": `editedMap` (edited,
// filled by the reader) and `savedMap` (the state last loaded or saved). The map counts as saved
// while the two are equal and its file exists.
//
// The file is the packed UTF-16 XML container. The text: one "Pxm" (MapName, MapW, MapH), a
// "Layer" per layer with its 25 settings, in it an "ID" per written tile and then an "ENT" per
// entity. Written order: layers by descending Order then name, tiles by ascending cell key,
// entities by ascending key (their placing order, which the game keeps), so a map saved twice
// unchanged gives the same bytes. A tile of value 0 is written only on a looping layer.
//
// Saving writes the edited map atomically; only a written file makes savedMap a copy of it (a
// failed write shows "写入%s失败\n文件可能正在被占用" and leaves the map unsaved). A damaged file
// gives one box that says what is wrong, "文件%s" followed by "无法解压" (a container that does not
// unpack), "内容过大，无法载入" (a plausible header claiming more than the packed-data cap),
// "不是有效的XML文本" or "找不到Pxm元素" (caption "文件载入错误"), and does not open: the documents and
// loadedPath stay as they were, so nothing is ever saved over a file that did not load. A file
// that is gone ("不存在") or does not open ("无法打开") is refused the same way.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/map/my_map.h"

class MapDocument {
 public:
  MyMap editedMap;
  MyMap savedMap;
  std::wstring loadedPath;
  // The column count a terrain group's tiles are numbered by; unset: the group is read with
  // LoadPxaFile (once per name and parse) and its grid's numbering width taken.
  std::function<int32_t(const std::wstring& pxaName)> tileSetColumns;

  // The text of a map, as the file holds it.
  static std::wstring BuildMapXml(const MyMap& map);
  // The text of savedMap.
  std::wstring BuildMapXml() const { return BuildMapXml(savedMap); }
  // Fills editedMap from a text; a text that is not XML or has no "Pxm" gives its box, leaves
  // editedMap as it was and is false.
  bool ParseMapXml(const std::wstring& text);

  // Reads the map file at `path` into `map`: its name, size and layers. False, after the box of a
  // missing, unreadable or damaged file, with `map` untouched.
  bool ReadMap(const std::wstring& path, MyMap& map) const;
  // Makes a map read from `path` the open one: editedMap, savedMap its copy, loadedPath.
  void TakeMap(const std::wstring& path, MyMap map);
  // ReadMap, then TakeMap; false (nothing changed) when the file is damaged.
  bool OpenMap(const std::wstring& path);
  // Writes editedMap to loadedPath; true (and savedMap a copy) when the file was written.
  bool SaveMap();
  // The edited map equals the one last loaded or saved, and its file is still there: a map whose
  // file was deleted is not saved, whatever it holds.
  bool IsSaved() const;

  // The tiles and entities that a map of w x h would leave out, per layer (by name, in name
  // order), for the layers that have any.
  std::vector<std::pair<std::wstring, OutsideCount>> OutsideOf(int32_t w, int32_t h) const;
  // editedMap takes the size w x h and every layer is cut to it (Crop). Not a step by itself:
  // the command that changes the size begins one (BeginMapStep).
  void Resize(int32_t w, int32_t h);

  // The undo order. The map keeps one order of steps: each layer's own steps (tiles or entities,
  // in its data set) and the map's steps (its size, name and layers as a whole: a cut, a layer
  // added, edited, pasted, deleted, shown or hidden), each taking its place by its stamp. Undo
  // takes back the newest step of the map, whichever layer or kind it is; Redo brings back the
  // step undone last. A new step of any kind empties what is left to redo. When a limit lets
  // the oldest step of the map (kMapStepLimit) or of a layer (its data set's) go, every layer
  // step older than it goes from the order too: the step let go stays done, so undoing an older
  // one beside it would give a map that never was. A map step older than a layer's step let go
  // stays: it brings back the whole map as it was before it.
  enum class StepKind { kNone, kLayer, kMap };
  static constexpr int kMapStepLimit = 10;
  struct TakenStep {
    StepKind kind = StepKind::kNone;
    std::wstring layer;       // kLayer: the layer's name
    bool entities = false;    // kLayer: the step was of the layer's entities
  };
  // Records the map as it stands as a step, before a change of its size, name or layers. Closes
  // every layer's open step.
  void BeginMapStep();
  // The kind of step Undo (Redo) would take; empties a redo left behind by a newer step first.
  StepKind NextStep(bool redo);
  bool CanUndo() const;
  bool CanRedo() const;
  // Takes the step back (brings it back). A map step swaps the map's name, size and layers
  // whole: pointers into editedMap.layers are then stale.
  TakenStep Undo() { return Take(false); }
  TakenStep Redo() { return Take(true); }
  // Forgets every step (a map opened or closed).
  void ForgetHistory();

  // The tiles the last read left out because a coordinate lay outside 0 .. 65535, per layer (in
  // file order); a map opened with any counts as unsaved until it is saved.
  const std::vector<std::pair<std::wstring, size_t>>& FarTiles() const { return farTiles_; }
  // The layers the last read found under a name an earlier layer of the file has: {the name in
  // the file, the name it is kept under}, in file order; such a map counts as unsaved too.
  const std::vector<std::pair<std::wstring, std::wstring>>& RenamedLayers() const { return renamedLayers_; }

 private:
  struct MapStep {
    uint64_t stamp = 0;
    std::wstring mapName;
    int32_t w = 0, h = 0;
    std::unordered_map<std::wstring, MyMapLayer> layers;
  };
  std::deque<MapStep> mapUndo_, mapRedo_;  // oldest first
  mutable std::vector<std::pair<std::wstring, size_t>> farTiles_;
  mutable std::vector<std::pair<std::wstring, std::wstring>> renamedLayers_;
  bool fileHoldsMore_ = false;
  // The stamp of the newest map step the map's limit let go (0: none).
  uint64_t mapDropped_ = 0;
  // Layer steps of this stamp or older are out of the order: the newest step any limit let go
  // in the map as it stands (the map's, or a layer's own).
  uint64_t LayerFloor() const;
  // The layer whose step has the newest undo (oldest redo) stamp, and that stamp (0: none).
  std::pair<MyMapLayer*, uint64_t> NextLayerStep(bool redo) const;
  bool RedoIsStale() const;
  void DropStaleRedo();
  TakenStep Take(bool redo);
  bool ParseMap(const std::wstring& path, const std::wstring& text, MyMap& map) const;
  int32_t ColumnsOf(const std::wstring& pxaName,
                    std::unordered_map<std::wstring, int32_t>& cache) const;
};
