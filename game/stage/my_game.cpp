/*
 * Wires one running game's members to each other and to the shared renderer, input and view, then
 * steps and draws them in a fixed order. Init must come first: it fills the service table, links
 * the members by address through WireMembers, and builds the two sub-games last because they copy
 * the finished state. Update starts from the frame's input reading, runs item screens, script
 * events and the message box, and then steps the world unless one of them holds it. Draw blends
 * the last two steps by a fraction and layers stage, fade, HUD and screens from back to front. Map
 * loading is split into reading and taking, so a map that cannot be read leaves the current room
 * standing.
 */
#include "game/stage/my_game.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_effects.h"
#include "engine/render/my_dx11_renderer.h"
#include "engine/render/picture_cache.h"
#include "engine/resource/entity_dll.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/event_script_state.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/map_drawer.h"
#include "engine/world/stage_drawer.h"
#include "engine/world/tile_collision.h"
#include "game/input/controller_set.h"
#include "game/input/game_config.h"
#include "game/stage/mini_script_system.h"
#include "platform/win32/text.h"

namespace {

// The instances alive now, for the services whose context word is the entity manager.
std::vector<MyGame*>& LiveGames() {
  // Made on first use. The constructor adds each game and the destructor removes it, so the list
  // holds the main games, their sub-games and credits games alike.
  static std::vector<MyGame*> games;
  return games;
}

// The deleter of the item system's sub-game slots. Deleting through the base pointer destroys a
// whole MiniScriptSystem because the destructor of MyGame is virtual.
void DeleteGame(MyGame* game) { delete game; }

}  // namespace

// Fills the context with raw pointers into the game, so it is good for as long as that game lives
// and stays at its address. It copies the stage drawer's tile drawer as it is now, which is why
// WireMembers calls it after the drawers are made; with no stage drawer the pointer is null.
void ScriptContext::Init(ScriptContext& c, MyGame& g) {
  c.game = &g;
  c.view = g.view;
  c.map = &g.map;
  c.mapDrawer = g.stageDrawer ? &g.stageDrawer->Tiles() : nullptr;
  c.runner = &g.events;
  c.msgbox = &g.msgbox;
  c.entities = &g.entities;
  c.fade = &g.fade;
  c.camera = &g.camera;
  c.ui = &g.ui;
  c.flags = &g.flags;
  c.skipFlags = &g.skipFlags;
  c.damageNumbers = &g.damageNumbers;
  c.playTimer = &g.playTimer;
  c.mapSystem = &g.mapSystem;
  c.items = &g.items;
  c.lastCheckPlayer = &g.lastCheckPlayer;
  c.player1 = &g.player1;
  c.player2 = &g.player2;
  c.globalEntityMap = &g.globalEntities;
  c.players = &g.playerList;
  // The names cross here: the context's globalEntities is the game's list pendingGlobals, which
  // PlaceNewPartyMembers walks, while the game's globalEntities is the context's globalEntityMap.
  c.globalEntities = &g.pendingGlobals;
  c.redirectToMain = 0;
}

// The entity leaves the old map: no layer, tile grid, attributes or tile collision.
void ScriptContext::ClearMapLinks(Entity& e) {
  // Has to come before entityLayer is cleared: the test would fail afterwards and the entity would
  // stay in the old layer's quadtree.
  if (e.entityLayer != nullptr) EntityRes::RemoveEntityFromQuadtree(e);
  e.entityLayer = nullptr;
  e.mapLayer = nullptr;
  EntityCollision& c = e.collision;
  c.tileGrid = nullptr;
  c.attributeTable = nullptr;
  c.attributeCount = 0;
  c.changedTiles = nullptr;
  c.tileCollision = nullptr;
}

// Places each pending global entity once, at the party tile. Those already in partyPlaced and the
// two player characters are passed over, so calling it again for the same list places nobody
// twice.
void ScriptContext::PlaceNewPartyMembers() {
  if (globalEntities == nullptr || entities == nullptr) return;
  // A copy of the list: it keeps the loop valid and the entities alive even if a call below
  // changes the original.
  const std::vector<std::shared_ptr<Entity>> made = *globalEntities;
  for (const auto& e : made) {
    if (!e) continue;
    // Compares identity through the weak pointer. An expired entry locks to null, which cannot
    // equal the entity tested, as null entries were skipped above.
    const auto same = [&e](const std::weak_ptr<Entity>& placed) { return placed.lock() == e; };
    if (std::any_of(partyPlaced.begin(), partyPlaced.end(), same)) continue;
    if ((player1 != nullptr && player1->lock() == e) || (player2 != nullptr && player2->lock() == e)) {
      continue;
    }
    ClearMapLinks(*e);
    // Recorded before the alive test, so a dead member loses its old map links once and is then
    // passed over by later calls.
    partyPlaced.push_back(e);
    if (!e->alive) continue;
    e->SetAction(0, e->direction);
    entities->PlaceEntityAtTile(e, partyTileX, partyTileY);
  }
}

MyGame::MyGame() {
  ClearServiceTable(services);
  fade.shown = true;
  playTimer.visible = false;
  playTimer.stopped = true;
  mapSystem.open = false;
  banner.holdFrames = 180;
  banner.step = 2;
  msgbox.soundName = L"MSGNormal";
  globalEntities.reserve(8);
  // Gives the view pointer a target from the start, since SyncView reads through it without a null
  // test; Init may replace it with the program's view.
  view = &ownView_;
  LiveGames().push_back(this);
}

MyGame::~MyGame() {
  // The credits game goes first, while this game is still listed: its own destructor takes it out
  // of the same list and unhooks it from the games that remain, this one among them.
  credits.reset();
  auto& games = LiveGames();
  games.erase(std::remove(games.begin(), games.end(), this), games.end());
  // Under "SUB" another game's box may be typing for this runner, and this runner may wait on
  // another game's fade or show its choice in another game's box.
  for (MyGame* g : games) {
    g->msgbox.ForgetRunner(&events);
    if (g->events.waitedFade == &fade) g->events.waitedFade = nullptr;
    if (g->events.choiceBox == &msgbox) g->events.choiceBox = nullptr;
  }
  // Entities may still refer to the manager's layers: empty them while the members exist.
  for (const auto& e : playerList) EntityRes::RemoveEntityFromQuadtree(*e);
  entities.Clear();
  playerList.clear();
  pendingGlobals.clear();
}

// Finds the owner by comparing addresses, so the pointer passed in is never read through. Null
// when no living game has that entity manager.
MyGame* MyGame::FromEntityRes(void* entityRes) {
  for (MyGame* g : LiveGames()) {
    if (&g->entities == entityRes) return g;
  }
  return nullptr;
}

// Copies size, scale and tile size but not the camera. The camera travels the other way: Draw
// works it out in worldView and writes it back to the view.
void MyGame::SyncView() {
  worldView.scale = view->scale;
  worldView.width = view->width;
  worldView.height = view->height;
  worldView.tileWidth = view->tileWidth;
  worldView.tileHeight = view->tileHeight;
}

// Expects renderer, view and services to be set already. The drawers are made before the script
// context and the item links because both take pointers from them. Without the item system, as in
// the sub-games, the play timer and item screens are not initialised.
void MyGame::WireMembers(bool withItemSystem) {
  SyncView();
  map.SetViewFields(&view->mapWidth, &view->mapCells);
  map.SetTileSets(&pxaCache);
  map.SetScriptContext(&script);
  map.SetScriptHost(&EventScriptHost());
  CameraLinks links;
  // These links are addresses, not values, so what SyncView and AfterMapLoad write later reaches
  // the camera without linking again.
  links.scale = &worldView.scale;
  links.windowWidth = &worldView.width;
  links.windowHeight = &worldView.height;
  links.mapWidth = &mapWidth;
  links.mapHeight = &mapHeight;
  links.debugLock = cameraLock;
  camera.SetLinks(links);
  entities.SetServices(&services);
  entities.SetView(&worldView);
  entities.SetMapSize(&mapWidth, &mapHeight);
  entities.SetSpriteSheets(&pidCache);
  entities.SetPlayers(&player1, &player1Input, &player2, &player2Input);
  entities.SetEventPlayer(&lastCheckPlayer);
  entities.SetTileCollisionCallback(CollideEntityWithTileMap);
  entities.SetEntityChecks(CheckEntityInitialized, CheckEntityReferences);
  events.players = &playerList;
  events.map = &map;
  events.entities = &entities;
  events.fade = &fade;
  events.camera = &camera;
  events.msgbox = &msgbox;
  events.game = this;
  events.player1 = &player1;
  events.player2 = &player2;
  EventRunnerHooks& hooks = events.hooks;
  // Hooks that take a void pointer act on the fade or box they are handed, which may be another
  // game's, and do nothing for null; the hooks that capture this act on this game.
  hooks.fadeRunning = [](void* shown) {
    return shown != nullptr && static_cast<ScreenFade*>(shown)->Running();
  };
  hooks.resetMsgbox = [this] { msgbox.Reset(); };
  hooks.keepMsgbox = [this] { msgbox.instantText = false; };
  hooks.msgboxYesNo = [](void* shown, bool on) {
    auto* box = static_cast<GameMsgbox*>(shown);
    if (box == nullptr) return;
    box->choiceShown = on;
    // Opening a choice also ends text skipping; closing one leaves the setting alone.
    if (on) box->skipText = false;
  };
  hooks.msgboxCursor = [](void* shown, bool yes) {
    if (shown != nullptr) static_cast<GameMsgbox*>(shown)->yesSelected = yes;
  };
  hooks.hideShownItem = [this] {
    if (ItemSystem* shownBy = MainOr(script).items) shownBy->HideShownItem();
  };
  hooks.holdConfirmKeys = [this] { HoldConfirmKeys(); };
  hooks.playSound = [](const wchar_t* sound) { PlaySoundByName(sound); };
  hooks.loadMap = [this](const std::wstring& name, const std::function<void()>& leaving) {
    return LoadMapForEvent(name, leaving);
  };
  hooks.placeNewPartyMembers = [this] { script.PlaceNewPartyMembers(); };
  hooks.stayOnMap = [this] {
    BuildMapForEvent();
    // The change's fade out ("FAO" before "TRA") would leave the players blind on the map they
    // stay on: no arrival event will fade it in.
    if (!fade.StageVisible()) fade.StartFadeIn(fade.kind);
  };
  msgbox.Init(renderer, &worldView, &events, &player1, &player2);
  fade.Init(renderer, &worldView, &player1);
  ui.Init(renderer, &worldView, &entities, &player2, &pidCache);
  damageNumbers.Init(renderer, &worldView);
  MapSystem::Links overview;
  overview.renderer = renderer;
  overview.view = &worldView;
  overview.map = &map;
  overview.tileSets = &pxaCache;
  overview.player1 = &player1;
  overview.player2 = &player2;
  overview.game = this;
  overview.holdConfirmKeys = [this] { HoldConfirmKeys(); };
  mapSystem.Init(overview);
  // Without a started renderer both drawers stay null. The code below tests for that, and Update
  // then runs the stage clock itself.
  if (renderer != nullptr && renderer->Started()) {
    entityDrawer = std::make_unique<EntityDrawer>(entities, *renderer, pidCache);
    entityDrawer->SetPlayerList(&playerList);
    // Entity texts use the 14-pixel font of the font table.
    const PixelFontSetting& font = GetConfigTables().pixelFont14;
    if (!font.name.empty() && font.size > 0) {
      entityDrawer->SetTextFont(renderer->OpenFont(font.name, font.size));
    }
    // The entity drawer is dereferenced here, so it has to be made first. It is also declared
    // first in the class, so the stage drawer is destroyed before it.
    stageDrawer = std::make_unique<StageDrawer>(*renderer, worldView, map, entities, *entityDrawer,
                                                pxaCache);
    stageDrawer->Resize(int32_t(view->width), int32_t(view->height));
  }
  ScriptContext::Init(script, *this);
  if (withItemSystem) {
    playTimer.Init(renderer, &worldView);
    ItemSystem::Links itemLinks;
    itemLinks.renderer = renderer;
    itemLinks.view = &worldView;
    itemLinks.runner = &events;
    itemLinks.mainMsgbox = &msgbox;
    itemLinks.mapSystem = &mapSystem;
    itemLinks.entities = &entities;
    itemLinks.drawer = entityDrawer.get();
    itemLinks.gameUi = &ui;
    itemLinks.player1 = &player1;
    itemLinks.player2 = &player2;
    items.Init(itemLinks);
  }
}

void MyGame::FillInputBitTables() {
  inputBitQueries = shell::InputBitQueries();
  inputBitSetters = shell::InputBitSetters();
}

// The order matters: the table is built from the context words, WireMembers hands the finished
// table to the entity manager, and the sub-games then copy table, renderer, view and input
// pointers from this game.
void MyGame::Init(MyDX11Renderer* renderer_, shell::KeyboardState* keyboard_,
                  shell::ControllerSet* controllers_, shell::ViewInfo* view_,
                  const EngineServiceTable& table) {
  renderer = renderer_;
  keyboard = keyboard_;
  controllers = controllers_;
  view = view_ != nullptr ? view_ : &ownView_;
  ServiceContextWords words;
  words.entityRes = &entities;
  words.gameMap = &map;
  words.damageNumbers = &damageNumbers;
  words.eventRunner = &events;
  words.gameUi = &ui;
  words.flagSet = &flags;
  words.skipFlagSet = &skipFlags;
  words.game = this;
  // Player count and difficulty are passed on from the incoming table rather than pointed at
  // members, so games built from one another's tables share the same values.
  words.playerCount = table.PlayerCountPointer;
  words.difficulty = table.DifficultyPointer;
  words.savePreview = &savePreview;
  words.screenFlash = &flash;
  MakeGameServiceTable(services, table, words);
  playerCount = services.PlayerCountPointer;
  WireMembers(true);
  for (ItemSystem::SubInstance* slot : {&items.subGame1, &items.subGame2}) {
    auto* sub = new MiniScriptSystem();
    *slot = ItemSystem::SubInstance(sub, DeleteGame);
    // The slot already owns the sub-game here, so it is freed even if Init throws. Init copies
    // from this game, which therefore has to be fully wired by now.
    sub->Init(*this);
  }
  // Player 1's cursor follows sub-instance 1's player 1, player 2's sub-instance 2's player 2.
  for (int i = 0; i < 2; ++i) {
    MyGame* sub = i == 0 ? items.subGame1.get() : items.subGame2.get();
    ItemSystem::SubInstanceLinks links;
    links.runner = &sub->events;
    links.box = &sub->msgbox;
    links.player = i == 0 ? &sub->player1 : &sub->player2;
    // The lambdas hold a raw pointer, good for as long as the slot in the item system keeps this
    // sub-game.
    links.update = [sub] { sub->Update(); };
    links.reset = [sub] { sub->Reset(); };
    items.SetSubInstanceLinks(i, std::move(links));
  }
  flash.renderer = renderer;
  flash.view = &worldView;
  FillInputBitTables();
}

// Stores pointers into the settings, so a changed binding shows without another call, and the
// settings have to outlive the game. Player and action share one index, p * kActionCount + i: with
// 20 actions, player 2's action 3 is entry 23.
void MyGame::BindInputConfig(shell::GameConfig& config) {
  KeyboardBindings* keys[2] = {&config.player1Keys, &config.player2Keys};
  ControllerBindings* pads[2] = {&config.player1Controller, &config.player2Controller};
  for (size_t p = 0; p < 2; ++p) {
    for (size_t i = 0; i < size_t(shell::kActionCount); ++i) {
      keyBindingRefs[p * shell::kActionCount + i] = &keys[p]->keys[i];
      controllerBindingRefs[p * shell::kActionCount + i] = &pads[p]->bindings[i];
    }
  }
  language = &config.language;
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr) sub->BindInputConfig(config);
  }
}

// An empty name just ends the running credits. Otherwise a full game with its own sub-games is
// built on a copy of the view, because a game's Draw writes its camera into its view and would
// overwrite this game's camera in a shared one.
void MyGame::StartCredits(const std::wstring& stage) {
  credits.reset();
  if (stage.empty()) return;
  creditsView = *view;
  credits = std::make_unique<MyGame>();
  credits->showDebug = showDebug;
  credits->loadConfig = loadConfig;
  credits->Init(renderer, keyboard, controllers, &creditsView, services);
  // A credits stage that setting.xml lacks (its box said so) leaves the game as it was.
  if (!credits->StartStage(stage)) credits.reset();
}

bool MyGame::TimerCentred() const {
  const auto p2 = player2.lock();
  return p2 != nullptr && p2->load.name != L"null";
}

bool MyGame::WorldHeld() const { return events.freezeWorld || mapSystem.open || items.open; }

bool MyGame::LoadMap(const std::wstring& name) {
  MapFile staged;
  if (!ReadMap(name, staged)) {
    // Even after a failed read the size is taken again, from the map still loaded, and the message
    // box is made ready.
    AfterMapLoad();
    return false;
  }
  TakeMap(name, std::move(staged));
  return true;
}

bool MyGame::ReadMap(const std::wstring& name, MapFile& staged, const std::wstring& arrivalEvent) {
  // The language's scripts are read with the map's: the map is read in the language it is taken in.
  map.SetLanguage(language != nullptr ? *language : std::wstring());
  return map.Read(name, staged, arrivalEvent);
}

void MyGame::TakeMap(const std::wstring& name, MapFile&& staged) {
  map.SetLanguage(language != nullptr ? *language : std::wstring());
  map.Take(name, std::move(staged));
  AfterMapLoad();
}

void MyGame::ReloadMap() {
  // The entities are cleared only after a successful reload, so a failed one leaves them where
  // they are.
  if (!map.Reload()) return;
  entities.Clear();
  AfterMapLoad();
}

bool MyGame::LoadMapForEvent(const std::wstring& name, const std::function<void()>& leaving) {
  MapFile staged;
  // The event the change starts in the new room must be there: without it the room would stay
  // dark with no way out.
  if (!ReadMap(name, staged, events.targetEvent)) return false;
  if (leaving) leaving();
  LeaveRoom();  // before the layers its entity layers are keyed by go
  TakeMap(name, std::move(staged));
  BuildMapForEvent();
  return true;
}

// Leaves the banner idle but keeps its text, so DrawRoomNameBanner can use the same texture again
// when the next room has the same name.
void MyGame::LeaveRoom() {
  entities.Clear();
  banner.fadingIn = banner.holding = banner.fadingOut = false;
  banner.alpha = 0;
  banner.holdCount = 0;
  damageNumbers.Clear();
  camera.SetQuake(0, false);
  camera.SetQuake(0, true);
}

void MyGame::BuildMapForEvent() {
  camera.Snap();
  for (MapLayer& layer : map.Layers()) {
    // Called for its effect: asking for the entity layer makes it, so the result is not used.
    if (layer.Visiable) entities.GetEntityLayer(layer);
  }
}

// The camera and the entity manager hold the addresses of these two sizes, so writing them here
// updates both.
void MyGame::AfterMapLoad() {
  mapWidth = map.MapW();
  mapHeight = map.MapH();
  PrepareBoxForPlay();
}

void MyGame::PrepareBoxForPlay() {
  // Where a character plays, boxes open: the first of the run then opens without making its
  // font, page and sound in its frame. The title and the menus (a "null" player) skip it, so
  // start-up stays as quick as it was.
  const std::shared_ptr<Entity> p1 = player1.lock();
  if (p1 && p1->load.name != L"null") msgbox.Prepare();
}

// Screens and events run before the world, so a freeze or a screen opened in this step already
// holds the world in the same step. Fades, the flash, partners and credits run on even while it is
// held.
void MyGame::Update() {
  ++counters.updates;
  // The keys are read once a drawn frame, which may run several updates: each starts from the
  // reading, and a press that an update has taken does not act again in the next ones. The item
  // screens' players are read with this game's and stepped within its update.
  StartStepInput();
  SyncView();
  if (!mapSystem.open) {
    Note("ItemSystem::Update");
    items.Update();
    Note("EventRunner::Step");
    events.Step();
    // Tested again because the item screens or an event may have opened the overview just now; the
    // message box then stands still under it.
    if (!mapSystem.open) {
      Note("GameMsgbox::Update");
      msgbox.showDebug = showDebug;
      msgbox.Update();
    }
  }
  if (!WorldHeld()) {
    Note("StageDrawer::Step");
    if (stageDrawer) {
      stageDrawer->Step();
    } else {
      // Stands in for the stage drawer's clock when there is no renderer, so looping layers still
      // scroll with the number of steps.
      stageSteps += 1.0f;
      for (MapLayer& layer : map.Layers()) {
        if (layer.Visiable && layer.LayerType == kLoopingLayer) {
          MapDrawer::UpdateLoopScroll(layer, stageSteps);
        }
      }
    }
    Note("Camera::Update");
    camera.Update();
    Note("MyGame::StepWorld");
    // A press that a screen or a wait took above (closing it) reaches the world with none of
    // its key's actions.
    shell::HoldWholeKeys(InputTargets(), inputConfig);
    StepWorld();
    Note("MyGame::CheckPlayerTriggers");
    // Follows StepWorld, so triggers are tested against the positions this step has just reached.
    CheckPlayerTriggers();
    Note("DamageNumbers::Update");
    damageNumbers.Update();
    // The timer stands still while events are queued and, being inside the held test, also while
    // the world is frozen or a screen is open.
    if (!events.HasQueuedEvents() && !playTimer.stopped) {
      Note("PlayTimer::Count");
      playTimer.Count();
    }
  }
  if (!events.HasQueuedEvents()) {
    Note("GameUI::Update");
    ui.Update();
  }
  // The overview is updated only while the "MapSystem" item is owned. This stands outside the held
  // test because an open overview holds the world itself and still needs its updates.
  if (items.ItemCount(L"MapSystem") > 0) {
    Note("MapSystem::Update");
    mapSystem.Update();
  }
  Note("ScreenFade::Step");
  // Stepped even in a held world: a script that freezes the world and waits for a fade would
  // otherwise wait for good.
  fade.Step();
  fade.StepSweep();
  Note("ScreenFlash::Step");
  flash.Step();
  Note("MyGame::UpdatePartners");
  UpdatePartners();
  if (credits) {
    Note("Credits::Update");
    // Refreshed in each step so the credits follow a changed window size or scale; the camera is
    // zeroed so this game's scrolling does not carry over.
    creditsView = *view;
    creditsView.cameraX = 0.0f;
    creditsView.cameraY = 0.0f;
    credits->Update();
  }
}

void MyGame::Draw(float f) {
  ++counters.draws;
  SyncView();
  // While the world is held its positions no longer change, so the last fraction is kept. With a
  // previous x of 10 and a current x of 12, fresh fractions of 0.25 and 0.75 would draw 10.5 and
  // then 11.5, and the frozen picture would shake.
  if (!WorldHeld()) drawFraction = f;
  Note("Interpolate");
  for (MapLayer& layer : map.Layers()) {
    if (!layer.Visiable) continue;
    if (layer.LayerType == kMainLayer) {
      // Player characters live in playerList rather than in an entity layer's lists, so they are
      // blended separately, with the main layer.
      for (const auto& e : playerList) e->Interpolate(drawFraction);
    }
    EntityLayer& el = entities.GetEntityLayer(layer);
    for (EntityList* list : {&el.objects, &el.enemies, &el.effects}) {
      for (const auto& e : *list) e->Interpolate(drawFraction);
    }
  }
  Note("Camera");
  // Blends the last two camera steps: from 100 to 104 at a fraction of 0.25 gives 101. It uses the
  // same fraction as the entities, so both move together.
  worldView.cameraX = camera.PreviousX() + (camera.X() - camera.PreviousX()) * drawFraction;
  worldView.cameraY = camera.PreviousY() + (camera.Y() - camera.PreviousY()) * drawFraction;
  view->cameraX = worldView.cameraX;
  view->cameraY = worldView.cameraY;
  MapLayer* drawnStage = nullptr;
  if (fade.StageVisible()) {
    Note("StageDrawer::Draw");
    // A stage without any map (nothing loaded) has nothing to draw.
    if (stageDrawer && !map.Layers().empty()) drawnStage = stageDrawer->Draw(drawFraction);
    Note("DamageNumbers::Draw");
    damageNumbers.Draw(drawFraction);
  }
  Note("SaveSlotPreview::Update");
  // At this point the stage and damage numbers are drawn, but the fade, HUD and screens are not
  // yet.
  savePreview.Update();
  Note("ScreenFade::Draw");
  fade.Draw();
  Note("DrawLevel1");
  if (entityDrawer) {
    // Level 1 is drawn after the fade, so these entities stay visible over a darkened screen.
    for (MapLayer& layer : map.Layers()) entityDrawer->DrawLayer(layer, 1);
  }
  if (credits) {
    Note("Credits::Draw");
    creditsView = *view;
    creditsView.cameraX = 0.0f;
    creditsView.cameraY = 0.0f;
    // Takes the frame's own fraction, not drawFraction: the credits keep stepping while this world
    // is held, and keep a held fraction of their own.
    credits->Draw(f);
  }
  if (flash.shown && renderer != nullptr && renderer->Started()) {
    Note("ScreenFlash::Draw");
    // Paints over all that was drawn so far, while the HUD, screens and message box drawn below
    // still show on the white. Depth goes back to 1.0, the far end, so that the covered picture's
    // depths cannot hide them.
    renderer->Clear({1.0f, 1.0f, 1.0f, 1.0f});
    if (renderer->context && renderer->depthView) {
      renderer->context->ClearDepthStencilView(*renderer->depthView, 1.0f);
    }
  }
  const bool debugShown = showDebug != nullptr && *showDebug != 0;
  if (debugMode && debugShown && entityDrawer && stageDrawer) {
    Note("DebugView");
    for (MapLayer& layer : map.Layers()) {
      if (!layer.Visiable || layer.LayerType != kMainLayer) continue;
      stageDrawer->Tiles().DrawTileAttributes(layer);
      entityDrawer->DrawDebugBoxes(layer);
      DrawQuadtreeOutlines(entities.GetEntityLayer(layer));
      for (const auto& e : entities.GetEntityLayer(layer).objects) entityDrawer->DrawEventName(e);
      // Only the first visible main layer gets the debug view.
      break;
    }
  }
  // The banner is also stepped inside this call, so while it is hidden its fade and hold stand
  // still and go on afterwards.
  if (!mapSystem.open && !events.freezeWorld && !events.lockPlayerKeys && !debugShown) {
    Note("RoomNameBanner");
    DrawRoomNameBanner();
  }
  Note("PlayTimer::Draw");
  playTimer.Draw(TimerCentred());
  if ((mapSystem.open || items.open) && renderer != nullptr && renderer->Started()) {
    Note("Dim");
    renderer->BeginPenBatch();
    // Black at alpha 0x80, about half, over the whole view. The item screens, overview and message
    // box are drawn later and keep their full brightness.
    renderer->AddPenFilledRect(DrawRect{0.0f, worldView.width, 0.0f, worldView.height},
                               0x80000000u);
    renderer->FlushPenTriangles();
  }
  if (!events.freezeWorld && !events.lockPlayerKeys && !items.open && !debugShown) {
    Note("GameUI::Draw");
    ui.Draw(drawFraction);
  }
  if (!mapSystem.open) {
    Note("ItemSystem::Draw");
    // Uses the frame's own fraction because item screens go on moving while drawFraction is frozen
    // by the held world.
    items.Draw(f);
  }
  Note("MapSystem::Draw");
  // Gets null when the stage was hidden by a fade or had nothing to draw this frame.
  mapSystem.Draw(drawnStage);
  if (!mapSystem.open) {
    Note("GameMsgbox::Draw");
    msgbox.Draw(f);
  }
}

// Uses the renderer without a null test; Draw calls it only when both drawers exist, and those are
// made only on a started renderer. The rectangle list is shared, so it is emptied first.
void MyGame::DrawQuadtreeOutlines(EntityLayer& layer) {
  if (!layer.quadtree) return;
  DebugRects().clear();
  PushDebugRect(layer.quadtree->RootRect());
  layer.quadtree->CollectNodeRects(layer.quadtree->Root(), layer.quadtree->RootRect());
  // Screen pixels: logical × scale − floor(camera × scale).
  const float s = worldView.scale;
  // Rounding the camera offset down keeps it on whole pixels. At scale 2 and camera x 10.3 the
  // offset is 20, so a node at x 16 with width 8 runs from 12 to 28 on screen.
  const float ox = std::floor(worldView.cameraX * s), oy = std::floor(worldView.cameraY * s);
  renderer->BeginPenBatch();
  for (const QuadRect& r : DebugRects()) {
    renderer->AddPenRectOutline(
        DrawRect{r.x * s - ox, (r.x + r.w) * s - ox, r.y * s - oy, (r.y + r.h) * s - oy},
        0x20ffff00u);
  }
  renderer->FlushPenLines();
}

// Idle until fadingIn is set. With step 2 the alpha reaches 254 after 127 calls and 255 on the
// 128th; call 129 switches to holding, which lasts 180 calls by default, and the fade out mirrors
// the fade in.
void RoomNameBanner::Step() {
  if (fadingIn) {
    if (alpha >= 255) {
      fadingIn = false;
      holding = true;
      holdCount = 0;
    } else {
      // The cap matters to the drawing, which shifts alpha into the top byte of a 32-bit colour:
      // 256 would lose its bit there and come out as 0, fully transparent.
      alpha = std::min(255, alpha + step);
    }
  } else if (holding) {
    if (++holdCount >= holdFrames) {
      holding = false;
      fadingOut = true;
    }
  } else if (fadingOut) {
    if (alpha < 1) {
      fadingOut = false;
    } else {
      alpha = std::max(0, alpha - step);
    }
  }
}

void MyGame::DrawRoomNameBanner() {
  RoomNameBanner& b = banner;
  b.Step();
  // Returns before the room name is read, so an idle banner costs nothing more than its step.
  if (b.alpha == 0 || !stageDrawer) return;
  MapDrawer& tiles = stageDrawer->Tiles();
  const std::wstring room = map.GetRoomName();
  // The texture is rebuilt only when the name differs from the one last shown, not in each frame
  // of the fade.
  if (room != b.text) {
    b.text = room;
    tiles.SetRoomName(room);
    tiles.SetRoomNameFont(GetConfigTables().hqFont);
    tiles.RebuildRoomNameTexture();
  }
  const CachedTexture& texture = tiles.RoomNameTexture();
  if (b.text.empty() || !texture.srv) return;
  const float w = float(texture.width), h = float(texture.height);
  // Centred across, with a quarter of the free height above it: a 200 by 40 texture in a 640 by
  // 480 view lands at x 220, y 110.
  const float x = (worldView.width - w) * 0.5f, y = (worldView.height - h) * 0.25f;
  const DrawRect destination{x, x + w, y, y + h};
  renderer->BeginTexturedBatch(texture.srv);
  // White with the banner's alpha in the top byte: 128 gives 0x80ffffff.
  renderer->AddTexturedQuad(nullptr, &destination, (uint32_t(b.alpha) << 24) + 0xffffffu);
  renderer->FlushTexturedBatch();
}

// Empties the entities, events, timers and flags, while the loaded map stays in place and
// skipFlags is not cleared here. The settings are read last, once the world is empty.
void MyGame::Reset() {
  credits.reset();
  // Remove is called before the list lets go, because another shared pointer may keep the entity
  // alive beyond it.
  for (const auto& e : playerList) e->Remove();
  playerList.clear();
  for (const auto& e : pendingGlobals) e->Remove();
  pendingGlobals.clear();
  globalEntities.clear();
  player1.reset();
  player2.reset();
  fade.Reset();
  entities.Clear();
  events.Clear();
  damageNumbers.Clear();
  ui.Reset();
  playTimer.Reset();
  camera.SetSecondTarget(std::weak_ptr<Entity>());
  camera.SetQuake(0, false);
  camera.SetQuake(0, true);
  flags.clear();
  positionSnapshots.clear();
  items.Reset();
  if (stageDrawer) stageDrawer->Reset();
  stageSteps = 0.0f;
  // Hold time and step are settings and survive the reset. The emptied text makes the next banner
  // build its texture anew.
  const int holdFrames = banner.holdFrames, step = banner.step;
  banner = RoomNameBanner{};
  banner.holdFrames = holdFrames;
  banner.step = step;
  mapSystem.open = false;
  savePreview.Reset();
  flash.counter = 0;
  if (loadConfig) loadConfig();
}

// Syncs first, so the members that read worldView rebuild their textures at the new scale. The
// sub-games share the view and do the same through their own Resize.
void MyGame::Resize(int width, int height) {
  ++counters.resizes;
  SyncView();
  if (stageDrawer) {
    stageDrawer->Resize(width, height);
    stageDrawer->Tiles().RebuildRoomNameTexture();
  }
  msgbox.RebuildTextures();
  if (entityDrawer) entityDrawer->ReleaseTextures();
  mapSystem.RenderRoomName();
  ui.uiView.width = view->width;
  ui.uiView.height = view->height;
  ui.uiView.scale = view->scale;
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr) sub->Resize(width, height);
  }
}

// The locks end with this call, so the targets hold plain pointers that are good only while
// something else owns the entities. That is why callers ask again instead of keeping the result.
shell::PlayerInputTargets MyGame::InputTargets() {
  return {shell::EntityInput(player1.lock().get()), shell::EntityInput(player1Input.lock().get()),
          shell::EntityInput(player2.lock().get()), shell::EntityInput(player2Input.lock().get())};
}

// Keyboard and controllers both write into the input words before the reading is noted, so the
// updates of this frame start from the two combined. The settings are kept by pointer and must
// outlive those updates.
void MyGame::PollInput(const shell::GameConfig& config) {
  if (keyboard != nullptr) shell::ReadKeyboardInput(InputTargets(), *keyboard, config);
  shell::ReadControllerInput(InputTargets(), config,
                             controllerDevice != nullptr ? *controllerDevice
                                                         : shell::PlatformControllerDevice());
  inputConfig = &config;
  inputReading = shell::NoteReading(InputTargets());
  const shell::PlayerInputTargets read = InputTargets();
  const std::array<const shell::PlayerEntityInput*, 4> slots = {
      &read.player1, &read.player1Keyboard, &read.player2, &read.player2Keyboard};
  for (size_t i = 0; i < slots.size(); ++i) {
    // A bit survives only while each reading still finds it down: from 0b0110, a reading of 0b0010
    // leaves 0b0010, and pressing the other key later does not bring it back. An absent entity
    // clears its slot.
    heldSinceStart[i] &= slots[i]->Exists() ? *slots[i]->words.held : 0u;
  }
  items.ReadScreenInput([this, &config](MyGame& sub) {
    sub.controllerDevice = controllerDevice;
    sub.PollInput(config);
  });
}

// Before the first reading there is nothing to restore, so null is passed. The sub-games are
// handled here because their own Update does not start their input.
void MyGame::StartStepInput() {
  const bool read = inputConfig != nullptr;
  shell::StartStepInput(InputTargets(), read ? &inputReading : nullptr, inputConfig);
  for (MyGame* sub : items.SubGames()) {
    if (sub == nullptr) continue;
    const bool subRead = sub->inputConfig != nullptr;
    shell::StartStepInput(sub->InputTargets(), subRead ? &sub->inputReading : nullptr,
                          sub->inputConfig);
  }
}

std::array<uint32_t, 4> MyGame::TakenPresses() {
  const std::array<Entity*, 4> e = {player1.lock().get(), player1Input.lock().get(),
                                    player2.lock().get(), player2Input.lock().get()};
  std::array<uint32_t, 4> taken{};
  for (size_t i = 0; i < e.size(); ++i) {
    // Held now, less what was down from the start: 0b1011 held with 0b0010 down since then leaves
    // 0b1001. Absent entities give 0.
    if (e[i] != nullptr) taken[i] = e[i]->heldBits & ~heldSinceStart[i];
  }
  return taken;
}

void MyGame::HoldPressesTakenBy(MyGame& screen, const shell::GameConfig& config) {
  const std::array<uint32_t, 4> taken = screen.TakenPresses();
  shell::HoldTakenPresses(InputTargets(), taken, config);
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr) shell::HoldTakenPresses(sub->InputTargets(), taken, config);
  }
}

std::array<Entity*, 4> MyGame::PlayerEntities() {
  return {player1.lock().get(), player1Input.lock().get(), player2.lock().get(),
          player2Input.lock().get()};
}

void MyGame::ClearScaledTileSets() {
  if (stageDrawer) stageDrawer->Tiles().ClearScaledTileSets();
  if (credits) credits->ClearScaledTileSets();
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr) sub->ClearScaledTileSets();
  }
}

void MyGame::SetInterfaceFont(const std::shared_ptr<image::Font>& font) {
  if (entityDrawer) entityDrawer->SetInterfaceFont(font);
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr) sub->SetInterfaceFont(font);
  }
}

std::wstring MyGame::DebugOverlayLines() {
  std::wstring out;
  if (auto p = player1.lock()) {
    out += win32::FormatWide(L"Pos:%d %d\n", static_cast<int>(p->x), static_cast<int>(p->y));
  }
  size_t objects = 0, enemies = 0, effects = 0;
  // Sums over all entity layers. The text shows objects as Entity, enemies as Projectile and
  // effects as Particle, and All adds the players: 5 objects, 2 players, 3 enemies and 4 effects
  // give 14.
  for (const auto& [mapLayer, layer] : entities.Layers()) {
    objects += layer->objects.size();
    enemies += layer->enemies.size();
    effects += layer->effects.size();
  }
  const size_t players = playerList.size();
  out += win32::FormatWide(L"Entity:%d Player:%d Projectile:%d Particle:%d All:%d\n",
                           static_cast<int>(objects), static_cast<int>(players),
                           static_cast<int>(enemies), static_cast<int>(effects),
                           static_cast<int>(objects + players + enemies + effects));
  return out;
}

// Goes through the service slot when it is filled and falls back to the global function of the
// same name. The result may be null, so callers have to test it.
std::shared_ptr<Entity> MyGame::CreateByName(const std::wstring& typeName) {
  std::shared_ptr<Entity> e = services.CreateEntityByName != nullptr
                                  ? services.CreateEntityByName(typeName.c_str())
                                  : ::CreateEntityByName(typeName.c_str());
  // An entity that names itself keeps its name: the "null" stand-in for an unknown type must
  // still read as "null".
  if (e && e->load.name.empty()) e->load.name = typeName;
  return e;
}

void MyGame::SpawnChild(const std::shared_ptr<Entity>& parent,
                        const std::shared_ptr<Entity>& child) {
  // Also does nothing when the spawn slot of the service table is empty.
  if (!parent || !child || services.SpawnEntity == nullptr) return;
  services.SpawnEntity(parent, child);
}
