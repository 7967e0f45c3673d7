// EngineServiceTable: the one interface through which entities call their host (the game or the
// editor's map canvas).
//
// Contract (shared by the game, the editor and every entity plug-in, with no version number):
//  - 111 pointer-sized slots in this fixed order, nothing else. A slot is either a plain function
//    (a function slot) or a context word: an untyped pointer to a member of one running game.
//  - A function that works on a context takes, as its first argument, the value of the context
//    word that precedes it in the table. Entity code passes that word back unchanged.
//  - A host that does not offer a service leaves its slot null. Entity code checks every slot
//    (and the context word it needs) before calling it: the editor hands a sparse table.
//  - Wide strings cross as NUL-terminated wchar_t text; a returned text stays valid until the
//    value it names changes. Entities cross as shared and weak pointers by value.
//  - Containers handed out by pointer (global entity map, entity-layer table, flag sets) are the
//    host's own objects, read in place: every module is built with one toolchain, one standard
//    library layout and one heap.
//  - The table owns nothing. Each running game keeps its own copy; an entity points to the copy
//    of the game it lives in and never owns it.
//
// Ownership across the boundary: the host's lists own entities through shared pointers. Plug-in
// code must hold any other entity that the host steps only through weak references (the host's
// reference check reports an entity held strongly anywhere else).
//
// Thread: game thread (or the editor's UI thread) only; no slot locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/framework/global_entity_map.h"

class Entity;
class EntityLayer;              // the host's entity list of one map layer
struct MapLayer;                // the host's record of one map layer
struct EntityLayerMap;          // the host's map from map layer to entity layer
struct KeyboardBindings;        // a player's 20 key scancodes (host-defined)
struct ControllerBindings;      // a player's controller handle and 20 bindings (host-defined)
struct ControllerBinding;       // one controller binding: kind, index, third field (host-defined)
struct PlayerStatusPanel;

// A path-finding cell: the unit direction towards the target and the distance to it in cells of
// the shortest tile path (larger is farther). All three are 0 when the target cannot be reached
// from the cell or the cell lies outside the grid.
struct PathCell {
  float dirX;
  float dirY;
  float distance;
};

using FlagSet = std::set<std::wstring>;

// The trigger kind of QueueEvent for an event that runs, as "tBoot", only where the room's
// script defines it.
inline constexpr const wchar_t* kBootIfDefined = L"tBootIfDefined";

struct EngineServiceTable {
  // 0-2: sounds
  void (*PlaySoundByName)(const wchar_t* name);
  int (*PlaySoundLooped)(const wchar_t* name);
  int (*StopSoundChannel)(int channel);
  // 3-12: window and volumes
  bool (*IsFullscreen)();
  void (*SetFullscreen)(bool on);
  bool (*IsDebugInfoShown)();
  void (*SetDebugInfoShown)(bool on);
  void (*EnlargeWindow)();
  void (*ShrinkWindow)();
  int (*GetMusicVolume)();
  int (*SetMusicVolume)(int volume);
  int (*GetSoundVolume)();
  int (*SetSoundVolume)(int volume);
  // 13-35: input devices, key bindings, configuration
  void (*ReopenGameControllers)();
  void (*GetKeyName)(std::wstring* out, int scancode);
  void (*GetControllerInputName)(std::wstring* out, const ControllerBinding* binding);
  void (*GetControllerName)(std::wstring* out, void* controller);
  void (*ResetKeyboardState)();
  bool (*GetPressedKey)(int* scancode);
  bool (*GetPressedControllerInput)(void* controller, ControllerBinding* binding);
  bool (*IsKeyDown)(int scancode);
  void (*ResetPlayer1KeyboardBindings)();
  void (*ResetPlayer1ControllerBindings)();
  void (*ResetPlayer2KeyboardBindings)();
  void (*ResetPlayer2ControllerBindings)();
  KeyboardBindings* (*GetPlayer1KeyboardBindings)();
  ControllerBindings* (*GetPlayer1ControllerBindings)();
  KeyboardBindings* (*GetPlayer2KeyboardBindings)();
  ControllerBindings* (*GetPlayer2ControllerBindings)();
  void* (*GetControllerForPlayer)(int playerIndex);
  bool (*IsPlayer1UsingController)();
  bool (*IsPlayer2UsingController)();
  void (*SetPlayer1UsingController)(bool on);
  void (*SetPlayer2UsingController)(bool on);
  void (*LoadConfig)();
  void (*SaveConfig)();
  // 36-45: the game's entity manager
  void* EntityResContext;
  std::weak_ptr<Entity> (*GetPlayer1Entity)(void* ctx);
  std::weak_ptr<Entity> (*GetPlayer1InputEntity)(void* ctx);
  std::weak_ptr<Entity> (*GetPlayer2Entity)(void* ctx);
  std::weak_ptr<Entity> (*GetPlayer2InputEntity)(void* ctx);
  EntityLayerMap* (*GetEntityTable)(void* ctx);
  void (*GetViewInfo)(void* ctx, float* width, float* height, float* scale, float* cameraX,
                      float* cameraY);
  void (*GetMouseWorldPosition)(void* ctx, float* x, float* y);
  bool (*IsPointInView)(void* ctx, float x, float y);
  void (*QueryEntitiesTouching)(void* ctx, std::weak_ptr<Entity> entity, EntityLayer* layer);
  // 46-49: the map
  void* LayerLookupContext;
  MapLayer* (*FindMapLayer)(void* ctx, const wchar_t* layerName);
  void* MapSizeContext;
  void (*GetMapSize)(void* ctx, int* widthTiles, int* heightTiles);
  // 50-58: new game, save slots, saved values, pause menu
  void (*StartNewGame)(const wchar_t* stageName, int playerCount, int difficulty);
  void (*SelectSaveSlot)(const wchar_t* slotName);
  int (*DeleteSaveSlot)(const wchar_t* slotName);
  void (*ReadSaveSlotRoom)(std::wstring* out, const wchar_t* slotName);
  int (*ReadSaveSlotDifficulty)(const wchar_t* slotName);
  void (*SetSavedValue)(const wchar_t* section, const wchar_t* key, const wchar_t* value);
  const wchar_t* (*GetSavedValue)(const wchar_t* section, const wchar_t* key,
                                  const wchar_t* defaultValue);
  void (*ResumeFromPauseMenu)(int flag);
  void (*QuitToTitle)(int flag);
  // 59-62: damage numbers, creation, spawning
  void* DamageNumberContext;
  void (*AddDamageNumber)(void* ctx, int amount, float x, float y, int kind,
                          std::weak_ptr<Entity> entity);
  std::shared_ptr<Entity> (*CreateEntityByName)(const wchar_t* typeName);
  void (*SpawnEntity)(std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child);
  // 63-66: the event runner
  void* EventRunnerContext;
  // The trigger kind kBootIfDefined queues the event as "tBoot" only where the room's script
  // defines it (else nothing): for the events a room may leave out.
  void (*QueueEvent)(void* ctx, const wchar_t* eventName, const wchar_t* triggerKind);
  bool (*IsPlayerInputLocked)(void* ctx);
  bool (*HasQueuedEvents)(void* ctx);
  // 67-68: the HUD
  void* GameUiContext;
  PlayerStatusPanel* (*GetPlayerStatusPanel)(void* ctx, int playerIndex);
  // 69-77: music, screenshot, quit, languages, last save slot
  bool (*PauseMusic)();
  void (*TakeScreenshot)();
  void (*QuitGame)();
  const wchar_t* (*GetLanguage)();
  void (*SetLanguage)(const wchar_t* name);
  void (*ListLanguages)(std::vector<std::wstring>* out);
  void (*ReloadLanguageResources)();
  void (*SetLastPlaySlot)(int page, int index);
  void (*GetLastPlaySlot)(int* page, int* index);
  // 78-81: flag sets read in place, path finding and sight
  FlagSet* FlagSetContext;
  FlagSet* SkipFlagSetContext;
  const PathCell* (*FindPathCell)(std::weak_ptr<Entity> entity, float targetColumn,
                                  float targetRow, float queryColumn, float queryRow);
  bool (*IsSightBlocked)(std::weak_ptr<Entity> entity, float x0, float y0, float x1, float y1);
  // 82-100: the running game
  void* GameContext;
  void (*SetPlayer1Entity)(void* ctx, std::weak_ptr<Entity> entity);
  void (*SetPlayer2Entity)(void* ctx, std::weak_ptr<Entity> entity);
  void (*RegisterGlobalEntity)(void* ctx, std::shared_ptr<Entity> entity, const wchar_t* globalId);
  std::weak_ptr<Entity> (*FindGlobalEntity)(void* ctx, const wchar_t* globalId);
  GlobalEntityMap* (*GetGlobalEntityMap)(void* ctx);
  int (*GetPlayerIndex)(void* ctx, std::weak_ptr<Entity> entity);
  std::weak_ptr<Entity> (*FindNearestGlobalEntity)(void* ctx, float x, float y);
  std::weak_ptr<Entity> (*FindNearestGlobalEntityOnSide)(void* ctx, float x, float y, int side);
  std::weak_ptr<Entity> (*FindNearestVisibleGlobalEntity)(void* ctx, float x, float y);
  std::weak_ptr<Entity> (*FindNearestVisibleGlobalEntityOnSide)(void* ctx, float x, float y,
                                                                int side);
  void (*SetCameraQuake)(void* ctx, int frames, bool strong);
  void (*SetCameraFocus)(void* ctx, std::weak_ptr<Entity> entity, float speed);
  void (*ReleaseCameraFocus)(void* ctx, std::weak_ptr<Entity> entity);
  bool (*IsBossLifeBarActive)(void* ctx);
  std::weak_ptr<Entity> (*GetEventPlayerEntity)(void* ctx);
  int (*GetItemCount)(void* ctx, const wchar_t* itemId);
  int (*AddItem)(void* ctx, const wchar_t* itemId, int count);
  int (*RemoveItem)(void* ctx, const wchar_t* itemId, int count);
  // 101-103: global values read in place, recorded input
  int* PlayerCountPointer;
  int* DifficultyPointer;
  void (*DecodeCompressedText)(const wchar_t* text, const uint8_t** bytes, uint64_t* size);
  // 104-108: save-slot previews
  void* SavePreviewContext;
  void (*SetSavePreviewFlag)(void* ctx, bool on);
  void (*ClearSavePreviews)(void* ctx);
  void (*AddSavePreview)(void* ctx, const wchar_t* slotName, std::weak_ptr<Entity> entity1,
                         std::weak_ptr<Entity> entity2);
  void (*ResetSavePreviews)(void* ctx);
  // 109-110: the screen flash
  void* ScreenFlashContext;
  void (*StartScreenFlash)(void* ctx, int frames);
};

inline constexpr int kServiceSlotCount = 111;

// Every slot by number and name, for tests and diagnostics.
struct ServiceSlotInfo {
  int index;
  const char* name;
  bool isContextWord;  // written by the running game, not by FillServiceTable
  bool usedByPlugin;   // the entity framework and its families call or read it
};
extern const ServiceSlotInfo kServiceSlots[kServiceSlotCount];

// Sets every slot to null.
void ClearServiceTable(EngineServiceTable& table);

// The slot `index` as a raw pointer (null when empty); for tests and diagnostics.
const void* ServiceSlotValue(const EngineServiceTable& table, int index);

// The context words of one running game (each points into that game, or null when it has no
// such member yet).
struct ServiceContextWords {
  void* entityRes = nullptr;
  void* gameMap = nullptr;  // serves both LayerLookupContext and MapSizeContext
  void* damageNumbers = nullptr;
  void* eventRunner = nullptr;
  void* gameUi = nullptr;
  FlagSet* flagSet = nullptr;
  FlagSet* skipFlagSet = nullptr;
  void* game = nullptr;
  int* playerCount = nullptr;
  int* difficulty = nullptr;
  void* savePreview = nullptr;
  void* screenFlash = nullptr;
};

// A running game's copy: `startup`'s function slots with that game's 13 context words.
void MakeGameServiceTable(EngineServiceTable& copy, const EngineServiceTable& startup,
                          const ServiceContextWords& words);

// Slot positions are part of the contract: check every one of them at compile time.
#define TAZZO_SERVICE_SLOT(index, name) \
  static_assert(offsetof(EngineServiceTable, name) == (index) * sizeof(void*), #name)
TAZZO_SERVICE_SLOT(0, PlaySoundByName);
TAZZO_SERVICE_SLOT(1, PlaySoundLooped);
TAZZO_SERVICE_SLOT(2, StopSoundChannel);
TAZZO_SERVICE_SLOT(3, IsFullscreen);
TAZZO_SERVICE_SLOT(4, SetFullscreen);
TAZZO_SERVICE_SLOT(5, IsDebugInfoShown);
TAZZO_SERVICE_SLOT(6, SetDebugInfoShown);
TAZZO_SERVICE_SLOT(7, EnlargeWindow);
TAZZO_SERVICE_SLOT(8, ShrinkWindow);
TAZZO_SERVICE_SLOT(9, GetMusicVolume);
TAZZO_SERVICE_SLOT(10, SetMusicVolume);
TAZZO_SERVICE_SLOT(11, GetSoundVolume);
TAZZO_SERVICE_SLOT(12, SetSoundVolume);
TAZZO_SERVICE_SLOT(13, ReopenGameControllers);
TAZZO_SERVICE_SLOT(14, GetKeyName);
TAZZO_SERVICE_SLOT(15, GetControllerInputName);
TAZZO_SERVICE_SLOT(16, GetControllerName);
TAZZO_SERVICE_SLOT(17, ResetKeyboardState);
TAZZO_SERVICE_SLOT(18, GetPressedKey);
TAZZO_SERVICE_SLOT(19, GetPressedControllerInput);
TAZZO_SERVICE_SLOT(20, IsKeyDown);
TAZZO_SERVICE_SLOT(21, ResetPlayer1KeyboardBindings);
TAZZO_SERVICE_SLOT(22, ResetPlayer1ControllerBindings);
TAZZO_SERVICE_SLOT(23, ResetPlayer2KeyboardBindings);
TAZZO_SERVICE_SLOT(24, ResetPlayer2ControllerBindings);
TAZZO_SERVICE_SLOT(25, GetPlayer1KeyboardBindings);
TAZZO_SERVICE_SLOT(26, GetPlayer1ControllerBindings);
TAZZO_SERVICE_SLOT(27, GetPlayer2KeyboardBindings);
TAZZO_SERVICE_SLOT(28, GetPlayer2ControllerBindings);
TAZZO_SERVICE_SLOT(29, GetControllerForPlayer);
TAZZO_SERVICE_SLOT(30, IsPlayer1UsingController);
TAZZO_SERVICE_SLOT(31, IsPlayer2UsingController);
TAZZO_SERVICE_SLOT(32, SetPlayer1UsingController);
TAZZO_SERVICE_SLOT(33, SetPlayer2UsingController);
TAZZO_SERVICE_SLOT(34, LoadConfig);
TAZZO_SERVICE_SLOT(35, SaveConfig);
TAZZO_SERVICE_SLOT(36, EntityResContext);
TAZZO_SERVICE_SLOT(37, GetPlayer1Entity);
TAZZO_SERVICE_SLOT(38, GetPlayer1InputEntity);
TAZZO_SERVICE_SLOT(39, GetPlayer2Entity);
TAZZO_SERVICE_SLOT(40, GetPlayer2InputEntity);
TAZZO_SERVICE_SLOT(41, GetEntityTable);
TAZZO_SERVICE_SLOT(42, GetViewInfo);
TAZZO_SERVICE_SLOT(43, GetMouseWorldPosition);
TAZZO_SERVICE_SLOT(44, IsPointInView);
TAZZO_SERVICE_SLOT(45, QueryEntitiesTouching);
TAZZO_SERVICE_SLOT(46, LayerLookupContext);
TAZZO_SERVICE_SLOT(47, FindMapLayer);
TAZZO_SERVICE_SLOT(48, MapSizeContext);
TAZZO_SERVICE_SLOT(49, GetMapSize);
TAZZO_SERVICE_SLOT(50, StartNewGame);
TAZZO_SERVICE_SLOT(51, SelectSaveSlot);
TAZZO_SERVICE_SLOT(52, DeleteSaveSlot);
TAZZO_SERVICE_SLOT(53, ReadSaveSlotRoom);
TAZZO_SERVICE_SLOT(54, ReadSaveSlotDifficulty);
TAZZO_SERVICE_SLOT(55, SetSavedValue);
TAZZO_SERVICE_SLOT(56, GetSavedValue);
TAZZO_SERVICE_SLOT(57, ResumeFromPauseMenu);
TAZZO_SERVICE_SLOT(58, QuitToTitle);
TAZZO_SERVICE_SLOT(59, DamageNumberContext);
TAZZO_SERVICE_SLOT(60, AddDamageNumber);
TAZZO_SERVICE_SLOT(61, CreateEntityByName);
TAZZO_SERVICE_SLOT(62, SpawnEntity);
TAZZO_SERVICE_SLOT(63, EventRunnerContext);
TAZZO_SERVICE_SLOT(64, QueueEvent);
TAZZO_SERVICE_SLOT(65, IsPlayerInputLocked);
TAZZO_SERVICE_SLOT(66, HasQueuedEvents);
TAZZO_SERVICE_SLOT(67, GameUiContext);
TAZZO_SERVICE_SLOT(68, GetPlayerStatusPanel);
TAZZO_SERVICE_SLOT(69, PauseMusic);
TAZZO_SERVICE_SLOT(70, TakeScreenshot);
TAZZO_SERVICE_SLOT(71, QuitGame);
TAZZO_SERVICE_SLOT(72, GetLanguage);
TAZZO_SERVICE_SLOT(73, SetLanguage);
TAZZO_SERVICE_SLOT(74, ListLanguages);
TAZZO_SERVICE_SLOT(75, ReloadLanguageResources);
TAZZO_SERVICE_SLOT(76, SetLastPlaySlot);
TAZZO_SERVICE_SLOT(77, GetLastPlaySlot);
TAZZO_SERVICE_SLOT(78, FlagSetContext);
TAZZO_SERVICE_SLOT(79, SkipFlagSetContext);
TAZZO_SERVICE_SLOT(80, FindPathCell);
TAZZO_SERVICE_SLOT(81, IsSightBlocked);
TAZZO_SERVICE_SLOT(82, GameContext);
TAZZO_SERVICE_SLOT(83, SetPlayer1Entity);
TAZZO_SERVICE_SLOT(84, SetPlayer2Entity);
TAZZO_SERVICE_SLOT(85, RegisterGlobalEntity);
TAZZO_SERVICE_SLOT(86, FindGlobalEntity);
TAZZO_SERVICE_SLOT(87, GetGlobalEntityMap);
TAZZO_SERVICE_SLOT(88, GetPlayerIndex);
TAZZO_SERVICE_SLOT(89, FindNearestGlobalEntity);
TAZZO_SERVICE_SLOT(90, FindNearestGlobalEntityOnSide);
TAZZO_SERVICE_SLOT(91, FindNearestVisibleGlobalEntity);
TAZZO_SERVICE_SLOT(92, FindNearestVisibleGlobalEntityOnSide);
TAZZO_SERVICE_SLOT(93, SetCameraQuake);
TAZZO_SERVICE_SLOT(94, SetCameraFocus);
TAZZO_SERVICE_SLOT(95, ReleaseCameraFocus);
TAZZO_SERVICE_SLOT(96, IsBossLifeBarActive);
TAZZO_SERVICE_SLOT(97, GetEventPlayerEntity);
TAZZO_SERVICE_SLOT(98, GetItemCount);
TAZZO_SERVICE_SLOT(99, AddItem);
TAZZO_SERVICE_SLOT(100, RemoveItem);
TAZZO_SERVICE_SLOT(101, PlayerCountPointer);
TAZZO_SERVICE_SLOT(102, DifficultyPointer);
TAZZO_SERVICE_SLOT(103, DecodeCompressedText);
TAZZO_SERVICE_SLOT(104, SavePreviewContext);
TAZZO_SERVICE_SLOT(105, SetSavePreviewFlag);
TAZZO_SERVICE_SLOT(106, ClearSavePreviews);
TAZZO_SERVICE_SLOT(107, AddSavePreview);
TAZZO_SERVICE_SLOT(108, ResetSavePreviews);
TAZZO_SERVICE_SLOT(109, ScreenFlashContext);
TAZZO_SERVICE_SLOT(110, StartScreenFlash);
#undef TAZZO_SERVICE_SLOT
static_assert(sizeof(EngineServiceTable) == kServiceSlotCount * sizeof(void*),
              "the table is exactly 111 slots");
