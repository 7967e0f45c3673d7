// ScriptContext: what the map's script functions act on, filled by ScriptContext::Init with
// pointers to the members of one running game (the main game, an item-screen instance or a
// credits instance). Every event script state holds the context of the game that loaded its map;
// a command reads it from the state it is called with, and uses MainScriptContext instead while
// the context's `redirectToMain` is set ("SUB").
// Ownership: every pointer is the game's. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/framework/global_entity_map.h"

class Camera;
class DamageNumbers;
class Entity;
class EntityRes;
class EventRunner;
class GameMap;
class GameMsgbox;
class GameUI;
class ItemSystem;
class MapDrawer;
class MapSystem;
class MyGame;
class PlayTimer;
class ScreenFade;

struct ScriptContext {
  // Fills the context from `game` (defined by the game program).
  static void Init(ScriptContext& context, MyGame& game);

  MyGame* game = nullptr;
  void* view = nullptr;  // the game's view record (scale, camera, window size)
  GameMap* map = nullptr;
  MapDrawer* mapDrawer = nullptr;
  EventRunner* runner = nullptr;
  GameMsgbox* msgbox = nullptr;
  EntityRes* entities = nullptr;
  ScreenFade* fade = nullptr;
  Camera* camera = nullptr;
  GameUI* ui = nullptr;
  std::set<std::wstring>* flags = nullptr;
  std::set<std::wstring>* skipFlags = nullptr;
  DamageNumbers* damageNumbers = nullptr;
  PlayTimer* playTimer = nullptr;
  MapSystem* mapSystem = nullptr;
  ItemSystem* items = nullptr;
  // The index (0 or 1) of the player whose check or touch started the last event.
  int32_t* lastCheckPlayer = nullptr;
  std::weak_ptr<Entity>* player1 = nullptr;
  std::weak_ptr<Entity>* player2 = nullptr;
  GlobalEntityMap* globalEntityMap = nullptr;
  // Every global entity, both players' characters and keyboard entities included.
  std::vector<std::shared_ptr<Entity>>* players = nullptr;
  // New global entities, moved into `players` at the end of the next player-list step.
  std::vector<std::shared_ptr<Entity>>* globalEntities = nullptr;
  uint8_t redirectToMain = 0;  // "SUB"

  // Operations of the commands (defined with them, game/script/).
  // "TRA" with a tile: the map change is requested and the players wait at the tile's centre.
  void ChangeMap(const std::wstring& mapName, const std::wstring& eventName, int x, int y);
  // "TRA" with an axis: the event's player keeps its offset from tile column (axis 0) or row
  // `tile` of the old map along that axis.
  void ChangeMapKeepOffset(const std::wstring& mapName, const std::wstring& eventName, int x,
                           int y, int axis, int tile);
  // The global entities made since the change under way placed the party (by the room's events
  // that run as it is carried out, an "SGP" partner) join it on the change's tile, as every
  // entity but the event's player was placed there. The players' characters are the runner's.
  void PlaceNewPartyMembers();
  // The entity leaves the old map: no layer, tile grid, attributes or tile collision.
  static void ClearMapLinks(Entity& e);
  // The tile the last map change placed the party on, and whom it placed.
  int partyTileX = 0, partyTileY = 0;
  std::vector<std::weak_ptr<Entity>> partyPlaced;
  // "MS4": the box shows at the top while the event's player stands in the window's lower half.
  void ShowMessageNearPlayer(const std::wstring& text, int mode);
  // Life of the character of slot 0 or 1 (none for any other index or an empty slot):
  // life := min(life + value, maximum life), the sum held at the 32-bit range.
  void AddPlayerLife(int value, int playerIndex);
  // A global entity of the type on the centre of tile (x, y) facing `lr`, started with action 0,
  // queued to join the player list at the next main-layer step and registered as `globalId`.
  // Whatever entity held that id before (in the player list or still queued) is removed. Null
  // only when the game has no creation service.
  std::shared_ptr<Entity> CreateGlobalEntity(const std::wstring& typeName, int x, int y, int lr,
                                             const std::wstring& globalId);
  // Slot 0 or 1 takes the global entity `globalId` (the old character's input word is cleared);
  // then the camera follows player 1 (divisor 16) and player 2, and the HUD is reset. Nothing at
  // all when the id is not registered; any other index changes no slot.
  void AssignPlayer(int playerIndex, const std::wstring& globalId);
  void RegisterItem(const std::wstring& regId, const std::wstring& icon,
                    const std::wstring& function, const std::wstring& check, bool stackable);
  void RegisterMission(const std::wstring& regId, const std::wstring& icon,
                       const std::wstring& missionName, const std::wstring& function,
                       const std::wstring& check);
  // On the first slot of that id: -1 empties it; otherwise what is left (0 at least). 0 when no
  // slot holds the id.
  int RemoveItem(const std::wstring& regId, int num);
  bool HasItem(const std::wstring& regId, int num);
  int GetItemCount(const std::wstring& regId);
};


// The main game's context, set by the program's start-up before any script runs (null in
// programs and tests without a main game: commands then keep to their own context).
extern ScriptContext* MainScriptContext;

// The main game's context, or `own` where there is none.
inline ScriptContext& MainOr(ScriptContext& own) {
  return MainScriptContext != nullptr ? *MainScriptContext : own;
}
