// ScriptContext: what the map's script functions act on, filled by ScriptContext::Init with
// pointers to the members of one running game. Found by the script functions through their
// state; the game keeps the main instance's context for its sub-instances' scripts.
// Ownership: every pointer is the game's. Thread: game thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "entity/framework/global_entity_map.h"

class Camera;
class Entity;
class EntityRes;
class EventRunner;
class GameMap;
class MyGame;

struct ScriptContext {
  // Fills the context from `game` (defined by the game program).
  static void Init(ScriptContext& context, MyGame& game);

  MyGame* game = nullptr;
  void* view = nullptr;
  GameMap* map = nullptr;
  void* mapDrawer = nullptr;
  EventRunner* events = nullptr;
  void* msgbox = nullptr;
  EntityRes* entities = nullptr;
  void* fade = nullptr;
  Camera* camera = nullptr;
  void* ui = nullptr;
  std::set<std::wstring>* flags = nullptr;
  std::set<std::wstring>* skipFlags = nullptr;
  void* damageNumbers = nullptr;
  void* mapSystem = nullptr;
  void* items = nullptr;
  std::weak_ptr<Entity>* player1 = nullptr;
  std::weak_ptr<Entity>* player2 = nullptr;
  GlobalEntityMap* globalEntities = nullptr;
};
