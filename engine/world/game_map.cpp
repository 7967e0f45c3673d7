#include "engine/world/game_map.h"

#include <algorithm>

#include "engine/resource/resource_errors.h"
#include "engine/world/room_name_table.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {


// A Lua string literal of the text: folder names go into a chunk, so quotes and backslashes in
// them must not end the literal.
std::string LuaQuoted(const std::wstring& text) {
  std::string out = "\"";
  for (char c : win32::WideToUtf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string GlobalPathChunk(const std::wstring& path) {
  return "global_path = " + LuaQuoted(path) + ";";
}

// A read's reason as a box shows it after the file's path: without the path the reason may
// start with.
std::wstring ReasonAfterPath(const std::string& detail, const std::wstring& path) {
  std::wstring reason = win32::Utf8ToWide(detail);
  const std::wstring prefix = path + L": ";
  if (reason.compare(0, prefix.size(), prefix) == 0) reason.erase(0, prefix.size());
  return reason.empty() ? reason : L"：" + reason;
}

// Why the room of a map that read well could not be played (empty when it can): a room needs a
// size and a main layer (tiles, entities, camera and triggers live there), and the tile set its
// main layer's tiles are cut from (without it the room has no ground: Quote drops out of it). A
// layer's silent pre-steps all run in the room's first frame, so their count is bounded.
std::wstring UnplayableReason(const MapFile& file, const TileSetWidthLookup& tileSetWidth) {
  if (file.MapW <= 0 || file.MapH <= 0) {
    return L"地图的宽度或高度（MapW、MapH）不是正数";
  }
  if (file.layers.empty()) return L"地图没有图层";
  bool hasMain = false;
  for (const MapLayer& layer : file.layers) {
    if (layer.JumpFrame > kMaxMapJumpFrames) {
      return win32::FormatWide(L"图层%ls的JumpFrame（%d）超过%d", layer.Name.c_str(),
                               layer.JumpFrame, kMaxMapJumpFrames);
    }
    if (layer.LayerType != kMainLayer) continue;
    hasMain = true;
    if (tileSetWidth && !layer.PxaName.empty() && !layer.tileMap.empty() &&
        tileSetWidth(layer.PxaName) <= 0) {
      return win32::FormatWide(L"主层%ls的图块集%ls无法载入", layer.Name.c_str(),
                               layer.PxaName.c_str());
    }
  }
  if (!hasMain) return L"该房间没有设置主层";
  return {};
}

void ShowScriptError(const std::string& error, const std::wstring& caption) {
  win32::ShowMessageBox(win32::Utf8ToWide(error), caption, win32::MsgButtons::Ok,
                        win32::MsgIcon::Warning);
}

}  // namespace

GameMap::~GameMap() { scriptState_.reset(); }

void GameMap::SetTileSets(PxaCache* tileSets) {
  if (!tileSets) {
    tileSetWidth_ = nullptr;
    return;
  }
  // A layer that names no tile set has none: no file is looked for.
  tileSetWidth_ = [tileSets](const std::wstring& name) {
    return name.empty() ? 0 : tileSets->Get(name).NumberingWidth();
  };
}

bool GameMap::Load(const std::wstring& name) {
  MapFile staged;
  if (!Read(name, staged)) return false;
  Take(name, std::move(staged));
  return true;
}

bool GameMap::Read(const std::wstring& name, MapFile& staged, const std::wstring& arrivalEvent) {
  staged = MapFile();
  return ReadFile(name, staged) && CheckScripts(name, arrivalEvent);
}

bool GameMap::CheckScripts(const std::wstring& name, const std::wstring& arrivalEvent) {
  if (!scriptContext_ || !scriptHost_) return true;
  std::unique_ptr<MapScriptState> rehearsal = scriptHost_->CreateRehearsalScriptState();
  if (!rehearsal) return true;
  const std::wstring root = win32::kDataRoot;
  const std::wstring mapScript = root + L"map/" + name + L".lua";
  // A room without its script (or with one that does not parse) has no arrival and no spot: it
  // would be a black room with no way out.
  std::string error;
  if (!rehearsal->CompileFile(mapScript, error)) {
    win32::ShowMessageBox(win32::FormatWide(L"脚本文件%ls无法载入或丢失", mapScript.c_str()) +
                              ReasonAfterPath(error, mapScript),
                          kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
    return false;
  }
  // The scripts run in the rehearsal in the order the map's load runs them. One that fails there
  // would fail in the room (its box, then a room without what it defines after the failure: the
  // arrival, the spots): the room is refused with its reason. A rehearsal that ran out of steps
  // cannot tell; the map's load then judges as it always did.
  // A game without the shared script is left to the load, which names it in its box.
  std::vector<std::wstring> scripts;
  if (win32::FileExists(root + L"global.lua")) scripts.push_back(root + L"global.lua");
  scripts.push_back(mapScript);
  if (!language_.empty()) {
    const std::wstring folder = root + L"language/" + language_ + L"/";
    for (const std::wstring& path : {folder + L"global.lua", folder + L"script/" + name + L".lua"}) {
      if (win32::FileExists(path)) scripts.push_back(path);
    }
  }
  std::string ignored;
  rehearsal->RunText(GlobalPathChunk(root), ignored);
  for (const std::wstring& path : scripts) {
    if (rehearsal->RunFile(path, error)) continue;
    if (rehearsal->OutOfSteps()) return true;
    win32::ShowMessageBox(win32::FormatWide(L"脚本文件%ls无法载入或丢失", path.c_str()) +
                              ReasonAfterPath(error, path),
                          kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
    return false;
  }
  if (arrivalEvent.empty() || rehearsal->DefinesFunction(win32::WideToUtf8(arrivalEvent))) {
    return true;
  }
  win32::ShowMessageBox(win32::FormatWide(L"脚本文件%ls无法载入或丢失：没有定义事件%ls",
                                          mapScript.c_str(), arrivalEvent.c_str()),
                        kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
  return false;
}

void GameMap::Take(const std::wstring& name, MapFile&& staged) {
  ReplaceLayers(std::move(staged));
  if (viewMapWidth_) *viewMapWidth_ = mapW_;
  if (viewMapCells_) *viewMapCells_ = mapW_ * mapH_;
  // The name is taken only with the map: after a failed read the game (and a save made then)
  // still names the map whose layers and scripts it runs.
  fileName_ = name;
  if (scriptContext_ && scriptHost_) NewScriptState();
}

bool GameMap::Reload() {
  if (fileName_.empty()) return false;
  MapFile file;
  if (!ReadFile(fileName_, file)) return false;
  ReplaceLayers(std::move(file));
  if (scriptHost_) NewScriptState();
  return true;
}

void GameMap::NewScriptState() {
  scriptState_.reset();
  scriptState_ = scriptHost_->CreateEventScriptState(scriptContext_);
  RunScripts();
}

bool GameMap::ReadFile(const std::wstring& name, MapFile& file) {
  const std::wstring path = std::wstring(win32::kDataRoot) + L"map/" + name + L".pxm";
  if (!win32::IsBareName(name)) {
    // A room is a file of the map folder: a name with a folder in it opens nothing.
    win32::ShowMessageBox(win32::FormatWide(L"地图文件%ls无法载入或丢失", path.c_str()) +
                              L"：地图名不是单个文件名（不含“/”“\\”，不为“..”）",
                          kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
    return false;
  }
  const MapReadResult result = ReadMapFile(path, file, tileSetWidth_);
  switch (result.status) {
    case MapReadStatus::NotFound:
    case MapReadStatus::Damaged:
      win32::ShowMessageBox(win32::FormatWide(L"地图文件%ls无法载入或丢失", path.c_str()) +
                                ReasonAfterPath(result.detail, path),
                            kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
      return false;  // a failed open changes nothing, scripts included
    case MapReadStatus::NoPxm:
      win32::ShowMessageBox(
          win32::FormatWide(L"载入地图XML文件%ls错误，找不到Pxm元素", path.c_str()) +
              ReasonAfterPath(result.detail, path),
          kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
      // Nothing of the new map was read: running its scripts over the old layers would mix
      // two maps, so this fails like a file that does not open.
      return false;
    case MapReadStatus::Ok:
      break;
  }
  const std::wstring unplayable = UnplayableReason(file, tileSetWidth_);
  if (!unplayable.empty()) {
    // Read well but not a room: refused like a damaged file, before anything of it is taken.
    win32::ShowMessageBox(
        win32::FormatWide(L"地图文件%ls无法载入或丢失", path.c_str()) + L"：" + unplayable,
        kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
    return false;
  }
  if (!result.warnings.empty()) {
    std::wstring text = win32::FormatWide(L"地图文件%ls：", path.c_str());
    for (const auto& w : result.warnings) text += L"\n" + w;
    win32::ShowMessageBox(text, kResourceErrorCaption, win32::MsgButtons::Ok,
                          win32::MsgIcon::Warning);
  }
  return true;
}

void GameMap::ReplaceLayers(MapFile&& file) {
  mapName_ = std::move(file.MapName);
  mapW_ = file.MapW;
  mapH_ = file.MapH;
  // Descending Order; layers of equal Order keep their file order.
  std::stable_sort(file.layers.begin(), file.layers.end(),
                   [](const MapLayer& a, const MapLayer& b) { return a.Order > b.Order; });
  layers_.clear();
  int32_t index = 0;
  for (auto& layer : file.layers) {
    layer.listIndex = index++;
    layers_.push_back(std::move(layer));
  }
  layerIndex_.clear();
  for (auto& layer : layers_) layerIndex_.emplace(layer.Name, &layer);  // the first name wins
}

void GameMap::RunScriptFile(MapScriptState& state, const std::wstring& path,
                            const std::wstring& caption) {
  std::string error;
  if (!state.RunFile(path, error)) ShowScriptError(error, caption);
}

void GameMap::RunScripts() {
  if (!scriptState_) return;
  std::string ignored;
  scriptState_->RunText(GlobalPathChunk(win32::kDataRoot), ignored);
  RunScriptFile(*scriptState_, std::wstring(win32::kDataRoot) + L"global.lua",
                L"在global脚本发生错误");
  const std::wstring mapScript = std::wstring(win32::kDataRoot) + L"map/" + fileName_ + L".lua";
  RunScriptFile(*scriptState_, mapScript,
                win32::FormatWide(L"在%ls脚本发生错误", mapScript.c_str()));
  RunLanguageScripts();
}

void GameMap::RunLanguageScripts() {
  if (!scriptState_ || language_.empty()) return;
  const std::wstring folder = std::wstring(win32::kDataRoot) + L"language/" + language_ + L"/";
  const std::wstring global = folder + L"global.lua";
  if (win32::FileExists(global)) {
    std::string ignored;
    scriptState_->RunText(GlobalPathChunk(folder), ignored);
    RunScriptFile(*scriptState_, global,
                  win32::FormatWide(L"在%ls的global脚本发生错误", language_.c_str()));
  }
  const std::wstring own = folder + L"script/" + fileName_ + L".lua";
  if (win32::FileExists(own)) {
    RunScriptFile(*scriptState_, own, win32::FormatWide(L"在%ls脚本发生错误", own.c_str()));
  }
  RoomNameTable::Instance().Clear();
  const std::wstring rooms = folder + L"roomName.lua";
  if (win32::FileExists(rooms) && scriptHost_) {
    if (auto state = scriptHost_->CreateConfigScriptState()) {
      RunScriptFile(*state, rooms, win32::FormatWide(L"在%ls脚本发生错误", rooms.c_str()));
    }
  }
}

MapLayer* GameMap::FindLayer(const std::wstring& name) {
  auto it = layerIndex_.find(name);
  return it == layerIndex_.end() ? nullptr : it->second;
}

std::wstring GameMap::GetRoomName() const {
  const std::wstring* room = RoomNameTable::Instance().Find(mapName_);
  return room ? *room : mapName_;
}

void GameMap::CopyLayerTiles(const std::wstring& sourceName, const std::wstring& targetName,
                             std::vector<int32_t>* changedCells) {
  if (changedCells) changedCells->clear();
  MapLayer* source = FindLayer(sourceName);
  MapLayer* target = FindLayer(targetName);
  if (!source || !target) return;
  bool copied = false;
  for (const auto& [key, value] : source->tileMap) {
    if (value == 0) continue;
    target->tileMap.insert_or_assign(key, value);
    if (changedCells) changedCells->push_back(key);
    copied = true;
  }
  // One rebuild after all cells gives the grid that a rebuild per cell would.
  if (copied) target->BuildTileGrid(tileSetWidth_ ? tileSetWidth_(target->PxaName) : 0);
}

MapLayer* GameMap::ServiceFindMapLayer(void* map, const wchar_t* layerName) {
  if (!map || !layerName) return nullptr;
  return static_cast<GameMap*>(map)->FindLayer(layerName);
}

void GameMap::ServiceGetMapSize(void* map, int* widthTiles, int* heightTiles) {
  const auto* m = static_cast<const GameMap*>(map);
  if (widthTiles) *widthTiles = m ? m->mapW_ : 0;
  if (heightTiles) *heightTiles = m ? m->mapH_ : 0;
}
