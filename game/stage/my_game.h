// MyGame: one running game: a map with its entities, the players, the event runner, the HUD and
// the screens over them, stepped at 1/60 s (Update) and drawn with an interpolation fraction
// (Draw). The program keeps two for its whole run, the main instance and the pause-menu
// instance; each holds two item-script sub-instances (MiniScriptSystem) and may hold a credits
// instance.
//
// Virtual operations, in this order: Draw, Update, Reset, Resize, SaveState, LoadState.
// SaveState / LoadState write and read the saved game (save_state.cpp).
//
// Stages (my_game_stage.cpp) come from "./data/setting.xml"; the frame step, the player list,
// the triggers and the global-entity queries are in my_game_world.cpp; the service slots whose
// context word is a member of this class are in game_services.cpp.
//
// Ownership: the renderer, keyboard, controllers and view are the program's and outlive every
// instance; everything else is owned here. Thread: game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/event_runner.h"
#include "engine/script/script_context.h"
#include "engine/world/camera.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/pid_data.h"
#include "engine/world/pxa_data.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "game/input/input_word.h"
#include "game/input/keyboard_state.h"
#include "game/input/player_input.h"
#include "game/save/save_slot_preview.h"
#include "game/stage/view_info.h"
#include "game/ui/damage_numbers.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/game_ui.h"
#include "game/ui/item_system.h"
#include "game/ui/map_system.h"
#include "game/ui/play_timer.h"
#include "game/ui/screen_fade.h"

class EntityDrawer;
struct StageSettings;
class MyDX11Renderer;
class StageDrawer;

namespace shell {
class ControllerSet;
struct GameConfig;
}  // namespace shell
namespace image {
class Font;
}  // namespace image

// The type names the debug kill hits and a recording leaves out: they contain "enemy" and are
// longer than that word ("BF_enemy_fuzz" is one, a type named just "enemy" is not).
bool IsEnemyTypeName(const std::wstring& typeName);

// The room-name banner over the stage (drawn frames, not steps).
struct RoomNameBanner {
  int holdFrames = 180;
  int step = 2;
  int alpha = 0;
  int holdCount = 0;
  bool fadingIn = false, holding = false, fadingOut = false;
  std::wstring text;

  // One drawn frame: fades in by `step` to 255, holds for `holdFrames`, fades out to 0.
  void Step();
};

// Whether a stage starts without its map (one that does not load: reported, and the stage plays
// on without it) or only with it.
enum class StageMap { Optional, Required };

class MyGame {
 public:
  MyGame();
  virtual ~MyGame();
  MyGame(const MyGame&) = delete;
  MyGame& operator=(const MyGame&) = delete;

  virtual void Draw(float fraction);
  virtual void Update();
  // Empties the world and re-reads the settings file (`loadConfig`).
  virtual void Reset();
  virtual void Resize(int width, int height);
  // The save's XML text (save_state.cpp). False with `error` set when an id cannot be saved;
  // the game is then unchanged.
  virtual bool SaveState(std::string& utf8Xml, std::string* error);
  // Rebuilds the game from a save's text. False with `error` set, the game untouched, when the
  // text is not a save the game can play on from (save_state.h says which) or its room does not
  // load (the room's box names the file); the players' values it could not play on with are
  // mended. A loaded game queues the event `kContinueEvent` ("tBoot") when
  // the map's script defines it: the room's script runs before the flags are back, so that
  // event is where it shows its objects as the saved flags say (a chest opened, a door open).
  virtual bool LoadState(std::string_view utf8Xml, std::string* error);
  static constexpr wchar_t kContinueEvent[] = L"Continue";

  // Wiring, once per instance: shared pointers, the instance's copy of `table` with its own
  // context words, the members' links, and the two item-script sub-instances.
  void Init(MyDX11Renderer* renderer, shell::KeyboardState* keyboard, shell::ControllerSet* controllers,
            shell::ViewInfo* view, const EngineServiceTable& table);

  // Points the binding references at the settings' bindings and takes the settings' language
  // for the maps' language scripts.
  void BindInputConfig(shell::GameConfig& config);

  // The credits instance ("CRE"): the old one goes; with a stage name a new instance on the
  // shared renderer, keyboard and controllers, with `creditsView` as its view and a copy of this
  // instance's service table, starts that stage; a stage that does not start (its box says why)
  // leaves no credits instance.
  void StartCredits(const std::wstring& stage);

  // Stages (my_game_stage.cpp). A stage of "./data/setting.xml" starts when its settings load
  // (true); otherwise their box was shown and the running game is as it was. A map that does not
  // load (its file, its script, or a start event its scripts do not define) is reported by its
  // loader; a stage whose map is Required then does not start either (false, the running game
  // as it was). With `reportFailure` false, settings that cannot be read
  // show no box.
  bool StartStage(std::wstring_view name, StageMap stageMap = StageMap::Optional,
                  bool reportFailure = true);
  // The map test's world; false (the map's box shown, nothing changed) when its map does not load.
  bool StartMapTest(std::wstring_view map, std::wstring_view type, int x, int y);

  // Input of one frame: keyboard, controllers, then the item screens. The reading is kept for
  // the updates that run on it (StartStepInput).
  void PollInput(const shell::GameConfig& config);
  shell::PlayerInputTargets InputTargets();
  // The start of every update: the player entities' words are the frame's reading again, less
  // the presses taken since, a press taken for one action taken for every action of its key
  // (shell::StartStepInput); the same for the item screens' players.
  void StartStepInput();
  // The presses that a screen of `screen` (another game, as the pause menu's) took, the one that
  // closed it among them, are held here and in this game's item screens until released, with
  // every action of their keys. Keys that were down already as `screen` opened (HoldKeysDown)
  // and have not been let go since were not its presses: an action held across the screen still
  // acts as held.
  void HoldPressesTakenBy(MyGame& screen, const shell::GameConfig& config);
  // The held bits of the four player entities (InputTargets order) less the keys down since
  // HoldKeysDown.
  std::array<uint32_t, 4> TakenPresses();

  // The frame step and the player list (my_game_world.cpp).
  void StepWorld();
  void StepPlayerList(MapLayer& layer, const TileSetLinks& tiles);
  int RemoveDeadPlayerListEntities(MapLayer& layer, const TileSetLinks& tiles);
  void CheckPlayerTriggers();
  // Whether `e`'s hit box at (x, y) lies inside the main layer's map and reaches into no cell
  // that is a solid block for it. False without a main layer.
  bool ClearSpotFor(const Entity& e, float x, float y);
  // Moves `e` to the nearest spot clear for it (ClearSpotFor): where it stands when that is clear,
  // else the nearest cell centre to its position brought inside the map, searched ring by ring.
  // False (left where it was) when the map has no such spot.
  bool PlaceClear(Entity& e);
  void CheckPlayerTrigger(const std::weak_ptr<Entity>& player);
  void ReleaseLandingWait();
  void UpdatePartners();
  void SwapPlayers();
  int GetPlayerIndex(const std::weak_ptr<Entity>& entity) const;
  std::weak_ptr<Entity> FindNearestGlobalEntity(float x, float y);
  std::weak_ptr<Entity> FindNearestGlobalEntityOnSide(float x, float y, int side);
  std::weak_ptr<Entity> FindNearestVisibleGlobalEntity(float x, float y);
  std::weak_ptr<Entity> FindNearestVisibleGlobalEntityOnSide(float x, float y, int side);
  void HoldConfirmKeys();
  // Reads the keys and controllers once (PollInput) and marks every action found down as held in
  // the four player entities, its input bit cleared: a key that is down when a stage starts or a
  // save loads was pressed for what came before (the title's or the pause menu's choice), so it
  // acts here only once released and pressed again (the latch rule of the input words).
  void HoldKeysDown(const shell::GameConfig& config);
  void SaveGlobalEntityPositions();
  void ReloadLanguage();

  // Held world: frozen by a script, or the overview or an item screen open.
  bool WorldHeld() const;
  bool EventQueued() const { return events.HasQueuedEvents(); }
  // The play timer stands in the middle of the top (player 2's character is present), not at
  // the right.
  bool TimerCentred() const;
  // The four player entities in the order the loops consult them (player 1's character and
  // keyboard entity, then player 2's); null when absent.
  std::array<Entity*, 4> PlayerEntities();
  // The view refresh: the tile sets drawn with area averaging are shrunk again for the new
  // scale, in this instance's map drawer and those of its sub-instances and credits.
  void ClearScaledTileSets();
  // The interface font (the shell's overlay font at the view's scale) in which the debug view
  // writes event names; given to the sub-instances too. Null: no names.
  void SetInterfaceFont(const std::shared_ptr<image::Font>& font);
  // Lines of the debug overlay after "FPS": player 1's position and the entity counts.
  std::wstring DebugOverlayLines();
  // The instance the context word EntityResContext (the entity manager) belongs to.
  static MyGame* FromEntityRes(void* entityRes);

  MyDX11Renderer* renderer = nullptr;
  shell::KeyboardState* keyboard = nullptr;
  // The controllers' buttons and axes (null: the platform's); the item screens read the same.
  shell::ControllerDevice* controllerDevice = nullptr;
  // The settings the last reading used (null before the first) and what it left in the words.
  const shell::GameConfig* inputConfig = nullptr;
  shell::InputReading inputReading;
  // The actions HoldKeysDown held that no reading has let go of since (InputTargets order).
  std::array<uint32_t, 4> heldSinceStart{};
  shell::ControllerSet* controllers = nullptr;
  shell::ViewInfo* view = nullptr;
  EngineServiceTable services{};
  uint8_t debugMode = 0;
  uint8_t debugKillRequest = 0, debugDragRequest = 0, debugPickRequest = 0;
  float drawFraction = 0.0f;
  uint8_t enablePlayer2AISwitch = 1;
  FlagSet flags;
  FlagSet skipFlags;
  std::weak_ptr<Entity> player1, player1Input, player2, player2Input;
  int32_t lastCheckPlayer = -1;
  std::array<shell::InputBitQuery, shell::kActionCount> inputBitQueries{};
  std::array<shell::InputBitSetter, shell::kActionCount> inputBitSetters{};
  // The bindings in key order: player 1's 20 keys, player 2's 20 keys (keyBindingRefs), then
  // player 1's and player 2's 20 controller bindings (controllerBindingRefs). Set by
  // BindInputConfig; the settings record is the program's.
  std::array<int32_t*, 2 * shell::kActionCount> keyBindingRefs{};
  std::array<ControllerBinding*, 2 * shell::kActionCount> controllerBindingRefs{};
  GameMap map;
  PxaCache pxaCache;
  PidCache pidCache;
  Camera camera;
  EntityRes entities;
  EventRunner events;
  ScriptContext script;
  GameMsgbox msgbox;
  ScreenFade fade;
  GameUI ui;
  PlayTimer playTimer;
  DamageNumbers damageNumbers;
  MapSystem mapSystem;
  std::unique_ptr<EntityDrawer> entityDrawer;  // made by Init on a started renderer
  std::unique_ptr<StageDrawer> stageDrawer;
  RoomNameBanner banner;
  float stageSteps = 0.0f;  // the stage clock when there is no stage drawer
  ItemSystem items;
  ScreenFlash flash;
  std::unique_ptr<MyGame> credits;
  shell::ViewInfo creditsView;
  GlobalEntityMap globalEntities;
  std::vector<std::shared_ptr<Entity>> playerList;
  std::vector<std::shared_ptr<Entity>> pendingGlobals;
  std::list<Entity> positionSnapshots;
  uint8_t recordMode = 0;
  // The save-slot pictures of this instance (drawn every frame).
  shell::SaveSlotPreview savePreview;

  // The world view the entities, the camera and the stage drawer read; follows `view`.
  EntityView worldView;
  int32_t mapWidth = 0, mapHeight = 0;  // tiles, of the loaded map
  // Process-wide settings the instance reads (the shell's player count and difficulty).
  int* playerCount = nullptr;
  const uint8_t* showDebug = nullptr;  // the settings' debug display
  const bool* cameraLock = nullptr;    // the debug camera lock
  // Reads the mouse position in window pixels (the debug drag and pick); unset: they do nothing.
  std::function<void(int* x, int* y)> mouseReader;
  // The configured language (folder name), read at every map load; null: none.
  const std::wstring* language = nullptr;
  // Re-reads the settings file (every reset).
  std::function<void()> loadConfig;
  // The name of the last stage started ("MapTest" for a map test).
  std::wstring stageName;
  // Steps taken and frames drawn.
  struct Counters {
    uint64_t updates = 0, draws = 0, resizes = 0;
  } counters;
  // When set, every step of Update and Draw notes its name here (tests of the frame order).
  std::vector<std::string>* callLog = nullptr;

  // Reads the current map again (a language change of an item screen): the entity layers of the
  // old layers are dropped, and the new layers' entities are placed as they are first stepped.
  void ReloadMap();
  // Prepares the message box (GameMsgbox::Prepare) when player 1 is a character, not the "null"
  // stand-in of the title and the menus: after a map load and once a stage's players stand.
  void PrepareBoxForPlay();

  // An entity of the type through the creation service (an unknown type gives the "null"
  // stand-in); its type name is set when the plug-in left it empty.
  std::shared_ptr<Entity> CreateByName(const std::wstring& typeName);
  // Hands `child` to the spawn service with `parent` as its parent; nothing when either is null.
  void SpawnChild(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child);

 protected:
  void Note(const char* step) {
    if (callLog != nullptr) callLog->push_back(step);
  }
  // The view's size and scale into the world view.
  void SyncView();
  // Loads a map (in the configured language) and takes its size; false when it did not load.
  bool LoadMap(const std::wstring& name);
  // Its two halves: the map file read and checked (false: it did not load, its box was shown,
  // nothing changed), then taken (its scripts run in the configured language) with its size.
  // `arrivalEvent` (when not empty): the event the start queues in the new room, which its
  // scripts must define (GameMap::Read).
  bool ReadMap(const std::wstring& name, MapFile& staged, const std::wstring& arrivalEvent = {});
  void TakeMap(const std::wstring& name, MapFile&& staged);
  // The map change of an event ("TRA"): the new map is read and checked first; only when it is
  // good does `leaving` run (the old room's last events, in the whole old room), the old room go
  // (LeaveRoom), the map change, the camera snap to its goal and the entity layers of the
  // visible map layers be built. When it did not load (false) nothing of the room was touched:
  // its entities, templates, banner, damage numbers and quakes stay.
  bool LoadMapForEvent(const std::wstring& name, const std::function<void()>& leaving = {});
  // The old room goes: its entities (and the templates), the room-name banner, the damage
  // numbers and both quakes.
  void LeaveRoom();
  // Its second half on the loaded map: also where a dropped change leaves the players.
  void BuildMapForEvent();
  // Map size into the camera's and the manager's view of it after a map load.
  void AfterMapLoad();
  void DrawRoomNameBanner();
  // The debug view's outline of every quadtree node of the layer.
  void DrawQuadtreeOutlines(EntityLayer& layer);
  void WireMembers(bool withItemSystem);
  void FillInputBitTables();
  // The players of a stage or a map test (their locals released before the first step).
  void SetUpStagePlayers(const StageSettings& settings);
  void SetUpMapTestPlayers(std::wstring_view type, int x, int y);
  // The nearest-global-entity family: side -1 for no side filter.
  std::weak_ptr<Entity> FindNearest(float x, float y, int side, bool visibleOnly);

  shell::ViewInfo ownView_;
  // Idle-check latches of the two players.
  std::array<bool, 2> checkLatch_{false, false};
  std::vector<Entity*> triggerQuery_;  // quadtree results of the trigger checks, reused
  friend class MiniScriptSystem;
};
