#include "tools/stagesnap/stage_scene.h"

#include <cmath>

#include "engine/resource/entity_dll.h"
#include "platform/win32/text.h"

namespace {

StageScene* g_scene = nullptr;

std::weak_ptr<Entity> ScenePlayer(void*) { return {}; }
void SceneQueueEvent(void*, const wchar_t*, const wchar_t*) {}
bool SceneNoEvents(void*) { return false; }
void SceneSound(const wchar_t*) {}

TileSetLinks SceneLinks(PxaCache& tileSets, const MapLayer& layer) {
  if (layer.PxaName.empty()) return TileSetLinks{};
  return TileSetLinksOf(tileSets.Get(layer.PxaName));
}

}  // namespace

StageScene::StageScene(float scale)
    : width_(uint32_t(std::lround(640.0f * scale))), height_(uint32_t(std::lround(360.0f * scale))) {
  g_scene = this;
  renderer_.InitHeadless(width_, height_);
  view_.scale = scale;
  view_.width = float(width_);
  view_.height = float(height_);

  ClearServiceTable(table_);
  table_.PlaySoundByName = SceneSound;
  table_.CreateEntityByName = CreateEntityByName;
  table_.SpawnEntity = EntityRes::ServiceSpawnEntity;
  table_.EntityResContext = &res_;
  table_.GetPlayer1Entity = ScenePlayer;
  table_.GetPlayer2Entity = ScenePlayer;
  table_.GetEntityTable = EntityRes::ServiceGetEntityTable;
  table_.GetViewInfo = EntityRes::ServiceGetViewInfo;
  table_.IsPointInView = EntityRes::ServiceIsPointInView;
  table_.QueryEntitiesTouching = EntityRes::ServiceQueryEntitiesTouching;
  table_.LayerLookupContext = &map_;
  table_.FindMapLayer = GameMap::ServiceFindMapLayer;
  table_.MapSizeContext = &map_;
  table_.GetMapSize = GameMap::ServiceGetMapSize;
  table_.EventRunnerContext = this;
  table_.QueueEvent = SceneQueueEvent;
  table_.HasQueuedEvents = SceneNoEvents;
  table_.FlagSetContext = &flags_;
  table_.SkipFlagSetContext = &skipFlags_;
  table_.PlayerCountPointer = &playerCount_;
  table_.DifficultyPointer = &difficulty_;

  map_.SetTileSets(&tileSets_);
  map_.SetViewFields(&viewMapWidth_, &viewMapCells_);
  res_.SetServices(&table_);
  res_.SetSpriteSheets(&sheets_);
  res_.SetEventPlayer(&eventPlayer_);
  res_.SetMapSize(&mapWidth_, &mapHeight_);
  res_.SetView(&view_);
  drawer_ = std::make_unique<EntityDrawer>(res_, renderer_, sheets_);
  drawer_->SetPlayerList(&players_);
  stage_ = std::make_unique<StageDrawer>(renderer_, view_, map_, res_, *drawer_, tileSets_);
  stage_->Resize(int32_t(width_), int32_t(height_));
}

StageScene::~StageScene() {
  res_.Clear();
  players_.clear();
  g_scene = nullptr;
}

bool StageScene::Load(const std::wstring& mapName, std::string* error) {
  static bool pluginsLoaded = false;
  if (!pluginsLoaded) {
    LoadEntityPlugins();
    pluginsLoaded = true;
  }
  map_.Load(mapName);
  mapWidth_ = map_.MapW();
  mapHeight_ = map_.MapH();
  bool hasMain = false;
  for (const MapLayer& layer : map_.Layers()) hasMain = hasMain || layer.LayerType == kMainLayer;
  if (!hasMain) {
    if (error) *error = "map " + win32::WideToUtf8(mapName) + " has no main layer (or did not load)";
    return false;
  }
  for (MapLayer& layer : map_.Layers()) res_.GetEntityLayer(layer);
  return true;
}

void StageScene::Step() {
  for (MapLayer& layer : map_.Layers()) {
    if (layer.firstStep) {
      layer.firstStep = false;
    } else if (!layer.Visiable) {
      continue;
    }
    res_.AttachTileCollision(layer, SceneLinks(tileSets_, layer));
    res_.UpdateLayer(layer);
  }
  for (MapLayer& layer : map_.Layers()) {
    if (!layer.Visiable) continue;
    for (; layer.preStepsLeft > 0; --layer.preStepsLeft) res_.PrewarmLayer(layer);
  }
  stage_->Step();
}

StageFrameCounts StageScene::Draw(float a) {
  const uint64_t drawsBefore = renderer_.context ? renderer_.context->Counters().draws : 0;
  drawer_->ResetCounters();
  stage_->Tiles().ResetCounters();
  renderer_.Clear({0, 0, 0, 1});
  for (const auto& [mapLayer, layer] : res_.Layers()) {
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& e : *list) e->Interpolate(a);
    }
  }
  for (const auto& p : players_) p->Interpolate(a);
  stage_->Draw(a);
  for (MapLayer& layer : map_.Layers()) {
    if (layer.Visiable) drawer_->DrawLayer(layer, 1);
  }
  renderer_.Present();
  StageFrameCounts counts;
  counts.draws = (renderer_.context ? renderer_.context->Counters().draws : 0) - drawsBefore;
  counts.tileBatches = stage_->Tiles().Counters().tileBatches;
  counts.spriteBatches = drawer_->Counters().spriteBatches;
  counts.penDraws = drawer_->Counters().penDraws;
  counts.lightPasses = uint64_t(stage_->LightPasses());
  return counts;
}

std::vector<uint8_t> StageScene::Pixels() { return renderer_.ReadFramePixels(); }
