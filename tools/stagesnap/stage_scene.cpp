/*
 * Runs a map without a window, so that tools can step it, draw it and examine its entities. Load
 * reads the map, adds extra placements and creates the entities through SceneCreateEntity, which
 * records players and type names as they are made. Step then advances the world and Draw renders a
 * whole frame, while DrawAlone and FrameDrawn borrow the same view and drawer for one entity and
 * put the view back. The engine's table takes plain functions, so the helpers reach the scene
 * through file-level pointers set by the constructor and reset by the destructor.
 */
#include "tools/stagesnap/stage_scene.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/resource/entity_dll.h"
#include "engine/world/nav_grid.h"
#include "engine/world/tile_collision.h"
#include "platform/win32/text.h"

namespace {

// The scene's players: entities of the player group made through the world (placed by the map or
// by a test) are kept here, as the running game keeps its players. One scene per process.
std::vector<std::shared_ptr<Entity>>* g_scenePlayers = nullptr;
// The type name of every entity made through the world, for the figures' reports.
std::map<std::weak_ptr<Entity>, std::wstring, std::owner_less<>>* g_sceneTypes = nullptr;

// The group is read as soon as the entity is made, so a type counts as a player only if its
// creation already sets the player group.
std::shared_ptr<Entity> SceneCreateEntity(const wchar_t* typeName) {
  std::shared_ptr<Entity> e = CreateEntityByName(typeName);
  if (e && e->group == kGroupPlayer && g_scenePlayers) g_scenePlayers->push_back(e);
  if (e && g_sceneTypes) (*g_sceneTypes)[e] = typeName;
  return e;
}

// The scene's players as targets (StageScene::TargetThePlayers).
std::weak_ptr<Entity> SceneNearestPlayer(float x, float y, int side) {
  // A side of 0 keeps players at or left of x, 1 those at or right of it, and any other value,
  // such as the -1 passed below, keeps both. A player exactly at x passes either test. Squared
  // distances are enough for ranking, and on a tie the earlier player stays. With no match the
  // result is empty.
  std::shared_ptr<Entity> best;
  float bestDistance = 0;
  for (const auto& e : g_scenePlayers ? *g_scenePlayers : std::vector<std::shared_ptr<Entity>>{}) {
    if (!e->alive || e->hidden) continue;
    if (side == 0 && !(e->x <= x)) continue;
    if (side == 1 && !(e->x >= x)) continue;
    const float dx = e->x - x, dy = e->y - y, d = dx * dx + dy * dy;
    if (!best || d < bestDistance) {
      best = e;
      bestDistance = d;
    }
  }
  return best;
}

std::weak_ptr<Entity> ScenePlayer(size_t index) {
  if (g_scenePlayers == nullptr || g_scenePlayers->size() <= index) return {};
  return (*g_scenePlayers)[index];
}

}  // namespace

// The target is 640 x 360 map pixels times the scale, rounded: a scale of 2 gives 1280 x 720.
StageScene::StageScene(float scale)
    : width_(uint32_t(std::lround(640.0f * scale))), height_(uint32_t(std::lround(360.0f * scale))) {
  renderer_.InitHeadless(width_, height_);
  view_.scale = scale;
  view_.width = float(width_);
  view_.height = float(height_);

  g_scenePlayers = &players_;
  g_sceneTypes = &types_;
  // This must be in place before Load places the entities, or players_ and types_ would stay
  // empty.
  world_.table.CreateEntityByName = SceneCreateEntity;
  world_.res.SetView(&view_);
  // Entities meet the tiles as in the game (a walker stands on the ground, not below it).
  world_.res.SetTileCollisionCallback(CollideEntityWithTileMap);
  // The stage drawer is built on *drawer_, so the entity drawer has to exist first.
  drawer_ = std::make_unique<EntityDrawer>(world_.res, renderer_, world_.sheets);
  drawer_->SetPlayerList(&players_);
  stage_ = std::make_unique<StageDrawer>(renderer_, view_, world_.map, world_.res, *drawer_,
                                         world_.tileSets);
  stage_->Resize(int32_t(width_), int32_t(height_));
}

StageScene::~StageScene() {
  world_.res.Clear();
  players_.clear();
  // The pointers are reset only if they still refer to this scene, so a scene made later keeps its
  // own.
  if (g_scenePlayers == &players_) g_scenePlayers = nullptr;
  if (g_sceneTypes == &types_) g_sceneTypes = nullptr;
}

bool StageScene::Load(const std::wstring& mapName, std::string* error,
                      const std::vector<EntityLoad>& extra) {
  // Static, so the plug-ins are loaded once per process however many maps or scenes follow.
  static bool pluginsLoaded = false;
  if (!pluginsLoaded) {
    LoadEntityPlugins();
    pluginsLoaded = true;
  }
  if (!world_.LoadMap(mapName)) {
    if (error) *error = "map " + win32::WideToUtf8(mapName) + " has no main layer (or did not load)";
    return false;
  }
  // The extra placements join the first main layer before PlaceEntities runs, so they are created
  // the same way as the map's own.
  for (MapLayer& layer : world_.map.Layers()) {
    if (layer.LayerType != kMainLayer) continue;
    layer.placements.insert(layer.placements.end(), extra.begin(), extra.end());
    break;
  }
  world_.PlaceEntities();
  // Bosses are collected once, right after placement; entities spawned during later steps are not
  // added.
  for (const auto& [mapLayer, layer] : world_.res.Layers()) {
    for (EntityList* list : {&layer->objects, &layer->enemies}) {
      for (const auto& e : *list) {
        if (e && e->load.Has(kFlagTDeath)) bosses_.insert(e);
      }
    }
  }
  // The first two players are published under the keys "player1" and "player2", in the order they
  // were created.
  for (size_t i = 0; i < players_.size() && i < 2; ++i) {
    globals_[L"player" + std::to_wstring(i + 1)] = players_[i];
  }
  return true;
}

void StageScene::TargetThePlayers() {
  targets_ = true;
  EngineServiceTable& t = world_.table;
  // The lambdas capture nothing; the global map is found through this context pointer, the players
  // through g_scenePlayers.
  t.GameContext = this;
  t.GetPlayer1Entity = [](void*) { return ScenePlayer(0); };
  t.GetPlayer2Entity = [](void*) { return ScenePlayer(1); };
  t.GetGlobalEntityMap = [](void* scene) { return &static_cast<StageScene*>(scene)->globals_; };
  t.GetPlayerIndex = [](void*, std::weak_ptr<Entity> entity) {
    const std::shared_ptr<Entity> e = entity.lock();
    // Only the first two players have an index; a third one, or an expired entity, gives -1.
    for (size_t i = 0; e && g_scenePlayers && i < g_scenePlayers->size() && i < 2; ++i) {
      if ((*g_scenePlayers)[i] == e) return int(i);
    }
    return -1;
  };
  t.FindNearestGlobalEntity = [](void*, float x, float y) { return SceneNearestPlayer(x, y, -1); };
  t.FindNearestGlobalEntityOnSide = [](void*, float x, float y, int side) {
    return SceneNearestPlayer(x, y, side);
  };
  t.FindNearestVisibleGlobalEntity = [](void*, float x, float y) {
    return SceneNearestPlayer(x, y, -1);
  };
  t.FindNearestVisibleGlobalEntityOnSide = [](void*, float x, float y, int side) {
    return SceneNearestPlayer(x, y, side);
  };
  t.FindPathCell = FindPathCell;
  t.IsSightBlocked = IsSightBlocked;
}

void StageScene::Step() {
  if (targets_ && !players_.empty()) {
    // The camera on player 1, held inside the room.
    const float roomW = float(world_.map.MapW() * 16), roomH = float(world_.map.MapH() * 16);
    const float viewW = view_.width / view_.scale, viewH = view_.height / view_.scale;
    const Entity& p = *players_.front();
    // With a view 640 wide in a room 1600 wide, a player at x 1500 asks for 1180 and gets 960, and
    // one at x 100 asks for -220 and gets 0. A room narrower than the view also gives 0, because
    // the max is applied last.
    view_.cameraX = std::max(0.0f, std::min(p.x - viewW / 2.0f, roomW - viewW));
    view_.cameraY = std::max(0.0f, std::min(p.y - viewH / 2.0f, roomH - viewH));
  }
  world_.StepLayers([this](MapLayer& layer, const TileSetLinks& links) {
    world_.StepPlayers(players_, layer, links);
  });
  world_.PrewarmLayers();
  stage_->Step();
}

StageFrameCounts StageScene::Draw(float a) {
  // The context's draw count is not reset here, so the frame's share is the difference between two
  // readings.
  const uint64_t drawsBefore = renderer_.context ? renderer_.context->Counters().draws : 0;
  drawer_->ResetCounters();
  stage_->Tiles().ResetCounters();
  renderer_.Clear({0, 0, 0, 1});
  // Every entity is interpolated to the fraction a before anything is drawn, so that all layers
  // show the same moment.
  for (const auto& [mapLayer, layer] : world_.res.Layers()) {
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& e : *list) e->Interpolate(a);
    }
  }
  for (const auto& p : players_) p->Interpolate(a);
  stage_->Draw(a);
  for (MapLayer& layer : world_.map.Layers()) {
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

// The target is cleared to transparent, unlike in Draw, so a pixel's alpha tells whether the
// entity covered it; FigureReport counts pixels that way. Both draw levels are run, so the
// entity's own level does not matter.
std::vector<uint8_t> StageScene::DrawAlone(Entity& e, float cameraX, float cameraY) {
  const EntityView saved = view_;
  view_.cameraX = cameraX;
  view_.cameraY = cameraY;
  renderer_.Clear({0, 0, 0, 0});
  e.Interpolate(1.0f);
  for (int level = 0; level < 2; ++level) {
    if (e.customShader) {
      drawer_->DrawShaderEntity(e, level);
    } else {
      drawer_->DrawEntity(e, level);
    }
    drawer_->FlushSpriteBatches();
  }
  renderer_.Present();
  view_ = saved;
  return renderer_.ReadFramePixels();
}

int32_t StageScene::FrameDrawn(Entity& e) {
  const EntityView saved = view_;
  // The camera is moved far away so that nothing lands on the target, while the drawer still notes
  // the frame it chose. The counters are reset before and after, so neither earlier drawing nor
  // this probe distorts a count.
  view_.cameraX = view_.cameraY = -1.0e7f;
  drawer_->ResetCounters();
  e.Interpolate(1.0f);
  drawer_->DrawEntity(e, e.drawLevel);
  // Its pen geometry, if any, lands far outside the target.
  drawer_->FlushSpriteBatches();
  view_ = saved;
  const int32_t frame = drawer_->Counters().frame;
  drawer_->ResetCounters();
  return frame;
}

// Takes objects and enemies of main layers, without their effects, and then the players, which are
// kept in a list of their own.
std::vector<std::shared_ptr<Entity>> StageScene::Figures() {
  std::vector<std::shared_ptr<Entity>> figures;
  for (const auto& [mapLayer, layer] : world_.res.Layers()) {
    if (mapLayer->LayerType != kMainLayer) continue;
    for (EntityList* list : {&layer->objects, &layer->enemies}) {
      for (const auto& e : *list) figures.push_back(e);
    }
  }
  for (const auto& p : players_) figures.push_back(p);
  return figures;
}

std::wstring StageScene::TypeOf(const Entity& e) const {
  // The map compares owners, not addresses. Its weak keys keep the control blocks of dead
  // entities, so a new entity cannot be mistaken for an old one. Entities not made through the
  // scene fall back to the name in their placement.
  const auto found = types_.find(e.weakSelf);
  if (found != types_.end()) return found->second;
  return e.load.name;
}
