// StageScene: one map of the data folder stepped and drawn without a window, as the running game
// steps and draws its stage: the entity plug-ins of "./data/entity/" make the placed entities,
// every visible layer is stepped (the players, the entities of the player group made in the
// world, before the main layer's entities, with no input), and each frame draws the stage
// (layers, tiles, entities of level 0, light passes) and then every layer's entities of level 1.
//
// Used by the stagesnap tool, the drawing tests and the drawing benchmarks. One scene per
// process (the renderer's GL context and the plug-ins' service table are per process).
// Works in the current folder, which must hold "./data/". Thread: the creating thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/stage_drawer.h"
#include "tools/world_host/headless_world.h"

// Draw calls of one frame, by kind.
struct StageFrameCounts {
  uint64_t draws = 0;          // every draw call of the frame
  uint64_t tileBatches = 0;
  uint64_t spriteBatches = 0;
  uint64_t penDraws = 0;
  uint64_t lightPasses = 0;
};

class StageScene {
 public:
  // `scale`: window pixels per map pixel; the target is 640 x 360 times it.
  explicit StageScene(float scale);
  ~StageScene();
  StageScene(const StageScene&) = delete;
  StageScene& operator=(const StageScene&) = delete;

  // Loads "./data/map/<name>.pxm" and places its entities, and after the main layer's own the
  // `extra` placements (a player, say). False (with `error`) when the map has no main layer or
  // failed to load.
  bool Load(const std::wstring& mapName, std::string* error,
            const std::vector<EntityLoad>& extra = {});
  // The players become what the game's enemies aim at: player 1 and 2, the global entities
  // "player1" and "player2", the nearest-target queries (the game's rule: squared distance,
  // hidden ones skipped), path finding and sight; and every step centres the view's camera on
  // player 1 (held inside the room), so that what waits for Quote to come into view sees him.
  void TargetThePlayers();
  // One world step of every layer, and the stage clock.
  void Step();
  // Clears the frame to black and draws the stage with interpolation fraction `a`.
  StageFrameCounts Draw(float a = 1.0f);
  // The last frame as RGBA bytes, rows top to bottom.
  std::vector<uint8_t> Pixels();
  // One entity alone (both draw levels, through its own shaders when it has them) on a frame
  // cleared to transparent black, with the camera's top-left at the map point (cameraX, cameraY);
  // the frame as RGBA bytes. The view's camera is left as it was.
  std::vector<uint8_t> DrawAlone(Entity& entity, float cameraX, float cameraY);
  // The animation frame the drawer draws for the entity now (EntityDrawCounters::frame), asked of
  // the drawer with the view's camera far from the map so that every quad is left out and nothing
  // is drawn; -1 when it draws no sprite of its sheet (hidden, another draw level's, an empty
  // frame or animation). The drawer's counters are reset.
  int32_t FrameDrawn(Entity& entity);
  // The entities of the scene in drawing order: the main layers' objects and enemies, then the
  // players (effects are left out: sparks, smoke and shots are no figures).
  std::vector<std::shared_ptr<Entity>> Figures();
  // The type name the entity was made under; empty for one the scene did not make.
  std::wstring TypeOf(const Entity& entity) const;
  // Whether the map placed the entity with the death trigger (a boss whose end the room's script
  // hears); it stays one after the trigger has fired.
  bool IsBoss(const Entity& entity) const { return bosses_.count(entity.weakSelf) != 0; }
  // The tile-set links of a layer (none for a layer without a tile set).
  TileSetLinks LinksOf(const MapLayer& layer) { return world_.LinksOf(layer); }

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  EntityView& View() { return view_; }
  GameMap& Map() { return world_.map; }
  EntityRes& Entities() { return world_.res; }
  EntityDrawer& Drawer() { return *drawer_; }
  StageDrawer& Stage() { return *stage_; }
  MyDX11Renderer& Renderer() { return renderer_; }
  EngineServiceTable& Services() { return world_.table; }
  PxaCache& TileSets() { return world_.tileSets; }
  PidCache& Sheets() { return world_.sheets; }

 private:
  uint32_t width_, height_;
  MyDX11Renderer renderer_;
  HeadlessWorld world_;
  EntityView view_;
  std::vector<std::shared_ptr<Entity>> players_;
  std::map<std::weak_ptr<Entity>, std::wstring, std::owner_less<>> types_;
  std::set<std::weak_ptr<Entity>, std::owner_less<>> bosses_;
  bool targets_ = false;
  GlobalEntityMap globals_;
  std::unique_ptr<EntityDrawer> drawer_;
  std::unique_ptr<StageDrawer> stage_;
};
