// HeadlessWorld: one map's layers and entities as a tool runs them without a window or a game:
// the tile sets, sprite sheets, map and entity manager, wired to one service table as the game
// wires them. The table holds the world's own slots (entity making and spawning, entity tables,
// view, map layers and size, flags, player count, difficulty); the host's slots answer "nothing
// there" (no players, no events, no sound) until the owner points them elsewhere.
//
// The entity plug-ins must be loaded (LoadEntityPlugins) before entities are placed. Pointers
// into the world are held by the table and the entity manager: the world does not move.
// Thread: the creating thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/pid_data.h"
#include "engine/world/pxa_data.h"
#include "entity/framework/engine_service_table.h"

struct HeadlessWorld {
  HeadlessWorld();
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;

  // Loads "./data/map/<name>.pxm" and takes its size. False when the map has no main layer (or
  // did not load); nothing is placed.
  bool LoadMap(const std::wstring& name);
  // Places every layer's entities, in the map's order.
  void PlaceEntities();
  // The tile-set links of a layer (none for a layer without a tile set).
  TileSetLinks LinksOf(const MapLayer& layer);
  // One world step of every layer that steps, as the game's frame step does; `mainLayer`, when
  // set, runs for the main layer before its entities step (the players' part).
  void StepLayers(const std::function<void(MapLayer&, const TileSetLinks&)>& mainLayer = {});
  // The pre-steps each visible layer still owes, run to the end.
  void PrewarmLayers();
  // The players' part of the frame step, reduced to what the world needs (for the `mainLayer`
  // hook of StepLayers): each living, shown player gets the layer's tile links, its first
  // collision pass when pending, its update and its place in the layer's quadtree.
  void StepPlayers(const std::vector<std::shared_ptr<Entity>>& players, MapLayer& layer,
                   const TileSetLinks& links);

  EngineServiceTable table{};
  PxaCache tileSets;
  PidCache sheets;
  GameMap map;
  EntityRes res;
  int32_t viewMapWidth = 0, viewMapCells = 0;
  int32_t mapWidth = 0, mapHeight = 0;  // tiles
  int difficulty = 0, playerCount = 1;
  FlagSet flags, skipFlags;
  int32_t eventPlayer = 0;
};
