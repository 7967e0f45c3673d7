// StageScene: one map of the data folder stepped and drawn without a window, as the running game
// steps and draws its stage: the entity plug-ins of "./data/entity/" make the placed entities,
// every visible layer is stepped, and each frame draws the stage (layers, tiles, entities of
// level 0, light passes) and then every layer's entities of level 1.
//
// Used by the stagesnap tool, the drawing tests and the drawing benchmarks. One scene per
// process (the renderer's GL context and the plug-ins' service table are per process).
// Works in the current folder, which must hold "./data/". Thread: the creating thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/pid_data.h"
#include "engine/world/pxa_data.h"
#include "engine/world/stage_drawer.h"
#include "entity/framework/engine_service_table.h"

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

  // Loads "./data/map/<name>.pxm" and places its entities. False (with `error`) when the map
  // has no main layer or failed to load.
  bool Load(const std::wstring& mapName, std::string* error);
  // One world step of every layer, and the stage clock.
  void Step();
  // Clears the frame to black and draws the stage with interpolation fraction `a`.
  StageFrameCounts Draw(float a = 1.0f);
  // The last frame as RGBA bytes, rows top to bottom.
  std::vector<uint8_t> Pixels();

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  EntityView& View() { return view_; }
  GameMap& Map() { return map_; }
  EntityRes& Entities() { return res_; }
  EntityDrawer& Drawer() { return *drawer_; }
  StageDrawer& Stage() { return *stage_; }
  MyDX11Renderer& Renderer() { return renderer_; }
  EngineServiceTable& Services() { return table_; }

 private:
  uint32_t width_, height_;
  MyDX11Renderer renderer_;
  EngineServiceTable table_{};
  PxaCache tileSets_;
  PidCache sheets_;
  GameMap map_;
  EntityRes res_;
  EntityView view_;
  int32_t viewMapWidth_ = 0, viewMapCells_ = 0;
  int32_t mapWidth_ = 0, mapHeight_ = 0;
  int difficulty_ = 0, playerCount_ = 1;
  FlagSet flags_, skipFlags_;
  int32_t eventPlayer_ = 0;
  std::vector<std::shared_ptr<Entity>> players_;
  std::unique_ptr<EntityDrawer> drawer_;
  std::unique_ptr<StageDrawer> stage_;
};
