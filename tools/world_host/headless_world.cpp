/*
 * Builds a world that steps without a window: the constructor fills the service table and hands
 * the map and entity manager pointers to this object's own members. LoadMap must come before
 * PlaceEntities, and both before stepping. StepLayers then drives each frame, and its hook is
 * where StepPlayers fits in. PrewarmLayers is a separate call the owner makes.
 */
#include "tools/world_host/headless_world.h"

#include "engine/resource/entity_dll.h"

namespace {

std::weak_ptr<Entity> NoPlayer(void*) { return {}; }
void NoEvent(void*, const wchar_t*, const wchar_t*) {}
bool NoQueuedEvents(void*) { return false; }
void NoSound(const wchar_t*) {}

}  // namespace

HeadlessWorld::HeadlessWorld() {
  EngineServiceTable& t = table;
  ClearServiceTable(t);
  t.PlaySoundByName = NoSound;
  t.CreateEntityByName = CreateEntityByName;
  t.SpawnEntity = EntityRes::ServiceSpawnEntity;
  t.EntityResContext = &res;
  t.GetPlayer1Entity = NoPlayer;
  t.GetPlayer2Entity = NoPlayer;
  t.GetEntityTable = EntityRes::ServiceGetEntityTable;
  t.GetViewInfo = EntityRes::ServiceGetViewInfo;
  t.IsPointInView = EntityRes::ServiceIsPointInView;
  t.QueryEntitiesTouching = EntityRes::ServiceQueryEntitiesTouching;
  t.LayerLookupContext = &map;
  t.FindMapLayer = GameMap::ServiceFindMapLayer;
  t.MapSizeContext = &map;
  t.GetMapSize = GameMap::ServiceGetMapSize;
  t.EventRunnerContext = this;
  t.QueueEvent = NoEvent;
  t.HasQueuedEvents = NoQueuedEvents;
  t.FlagSetContext = &flags;
  t.SkipFlagSetContext = &skipFlags;
  t.PlayerCountPointer = &playerCount;
  t.DifficultyPointer = &difficulty;

  map.SetTileSets(&tileSets);
  map.SetViewFields(&viewMapWidth, &viewMapCells);
  res.SetServices(&table);
  res.SetSpriteSheets(&sheets);
  res.SetEventPlayer(&eventPlayer);
  res.SetMapSize(&mapWidth, &mapHeight);
}

bool HeadlessWorld::LoadMap(const std::wstring& name) {
  map.Load(name);
  // The entity manager holds pointers to these two fields, so it sees the new size without another
  // SetMapSize. They are written even when the result is false.
  mapWidth = map.MapW();
  mapHeight = map.MapH();
  for (const MapLayer& layer : map.Layers()) {
    if (layer.LayerType == kMainLayer) return true;
  }
  return false;
}

void HeadlessWorld::PlaceEntities() {
  for (MapLayer& layer : map.Layers()) res.GetEntityLayer(layer);
}

TileSetLinks HeadlessWorld::LinksOf(const MapLayer& layer) {
  if (layer.PxaName.empty()) return TileSetLinks{};
  return TileSetLinksOf(tileSets.Get(layer.PxaName));
}

void HeadlessWorld::StepLayers(
    const std::function<void(MapLayer&, const TileSetLinks&)>& mainLayer) {
  for (MapLayer& layer : map.Layers()) {
    // A hidden layer still gets its first step; from the second call on it is skipped until it is
    // visible.
    if (layer.firstStep) {
      layer.firstStep = false;
    } else if (!layer.Visiable) {
      continue;
    }
    const TileSetLinks links = LinksOf(layer);
    // Runs before UpdateLayer so that players are already in the quadtree when the layer's own
    // entities step.
    if (mainLayer && layer.LayerType == kMainLayer) mainLayer(layer, links);
    res.AttachTileCollision(layer, links);
    res.UpdateLayer(layer);
  }
}

void HeadlessWorld::StepPlayers(const std::vector<std::shared_ptr<Entity>>& players,
                                MapLayer& layer, const TileSetLinks& links) {
  for (const auto& p : players) {
    // Removal comes before the skip below, so a player who died or was hidden does not linger in
    // the quadtree.
    EntityRes::RemoveEntityFromQuadtree(*p);
    if (!p->alive || p->hidden) continue;
    res.AttachTileLinks(*p, layer, links);
    // The first collision pass needs the tile links attached just above.
    if (p->firstStepPending) {
      p->firstStepPending = 0;
      p->ClearContacts();
      p->CollideWithMap();
    }
    p->Update();
    res.InsertEntityIntoQuadtree(*p);
    res.CheckAnimation(*p);
  }
}

void HeadlessWorld::PrewarmLayers() {
  for (MapLayer& layer : map.Layers()) {
    // A hidden layer keeps its count, so its pre-steps are still owed if it is shown later.
    if (!layer.Visiable) continue;
    for (; layer.preStepsLeft > 0; --layer.preStepsLeft) res.PrewarmLayer(layer);
  }
}
