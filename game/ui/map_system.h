// MapSystem: the map overview of one running game. Smallest form: the open flag and its links;
// Update never opens it yet. The full overview keeps this interface. Thread: game thread only.
#pragma once

#include <memory>

class Entity;
class GameMap;
struct MapLayer;
class MyDX11Renderer;
class PxaCache;
struct EntityView;

class MapSystem {
 public:
  struct Links {
    MyDX11Renderer* renderer = nullptr;
    const EntityView* view = nullptr;
    GameMap* map = nullptr;
    PxaCache* tileSets = nullptr;
    std::weak_ptr<Entity>* player1 = nullptr;
    std::weak_ptr<Entity>* player2 = nullptr;
    void* game = nullptr;
  };
  void Init(const Links& links) { links_ = links; }
  // Opens and closes the overview (only while the "MapSystem" item is held).
  void Update() { ++updates; }
  // Draws the overview over the stage drawn this frame (null: none).
  void Draw(MapLayer* stage) { lastStage = stage; }
  void RenderRoomName() {}

  bool open = false;
  int updates = 0;
  MapLayer* lastStage = nullptr;

 private:
  Links links_;
};
