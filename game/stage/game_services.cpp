/*
 * Lets entity code reach the running game through plain function pointers. Each wrapper receives
 * an untyped context word, turns it into a MyGame and forwards to its players, global entities,
 * camera, items or boss bar. There are two kinds of word: the first group takes the entity manager
 * and goes through MyGame::FromEntityRes, the second takes the game itself and casts it.
 * InstallGameServices writes the wrappers into the table, next to static functions that other
 * classes supply.
 */
#include "game/stage/game_services.h"

#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "entity/framework/engine_service_table.h"
#include "game/stage/my_game.h"

namespace game_services {
namespace {

// The cast is unchecked: the word must have been made from a MyGame pointer. An entity manager
// passed here would be read as a game. Null passes through, so callers test ctx before using the
// result.
MyGame* Game(void* ctx) { return static_cast<MyGame*>(ctx); }

// 37-40: the context word is the entity manager.
std::weak_ptr<Entity> Player1(void* res) {
  // With no game behind the manager the answer is an empty weak pointer, which locks to null like
  // that of an entity already gone.
  MyGame* g = MyGame::FromEntityRes(res);
  return g != nullptr ? g->player1 : std::weak_ptr<Entity>();
}
std::weak_ptr<Entity> Player1Input(void* res) {
  MyGame* g = MyGame::FromEntityRes(res);
  return g != nullptr ? g->player1Input : std::weak_ptr<Entity>();
}
std::weak_ptr<Entity> Player2(void* res) {
  MyGame* g = MyGame::FromEntityRes(res);
  return g != nullptr ? g->player2 : std::weak_ptr<Entity>();
}
std::weak_ptr<Entity> Player2Input(void* res) {
  MyGame* g = MyGame::FromEntityRes(res);
  return g != nullptr ? g->player2Input : std::weak_ptr<Entity>();
}
void MouseWorldPosition(void* res, float* x, float* y) {
  MyGame* g = MyGame::FromEntityRes(res);
  // Without a mouse reader the screen point stays 0, 0 and is still converted, so the answer
  // depends on the view. Only without a game is the world position itself 0, 0.
  int mx = 0, my = 0;
  if (g != nullptr && g->mouseReader) g->mouseReader(&mx, &my);
  float wx = 0.0f, wy = 0.0f;
  if (g != nullptr) g->entities.MouseToWorld(float(mx), float(my), wx, wy);
  if (x != nullptr) *x = wx;
  if (y != nullptr) *y = wy;
}

// 83-100: the context word is the game (a null word answers "nothing there").
void SetPlayer1(void* ctx, std::weak_ptr<Entity> e) {
  if (ctx != nullptr) Game(ctx)->player1 = e;
}
void SetPlayer2(void* ctx, std::weak_ptr<Entity> e) {
  if (ctx != nullptr) Game(ctx)->player2 = e;
}
// Makes an entity findable by id and queues it in pendingGlobals. A null entity or context is
// ignored.
void RegisterGlobal(void* ctx, std::shared_ptr<Entity> e, const wchar_t* id) {
  if (!e || ctx == nullptr) return;
  MyGame& g = *Game(ctx);
  // Points at the game's own table, not a copy, so the entity must not use its services after the
  // game is gone.
  e->services = &g.services;
  // The id has to be set before the map insertion below, which uses it as the key.
  e->globalId = id != nullptr ? id : L"";
  g.pendingGlobals.push_back(e);
  // An id already in the map is taken over by the new entity, and FindGlobal no longer returns the
  // earlier one. The pending list is not searched for duplicates.
  g.globalEntities.insert_or_assign(e->globalId, e);
}
std::weak_ptr<Entity> FindGlobal(void* ctx, const wchar_t* id) {
  if (ctx == nullptr) return {};
  MyGame& g = *Game(ctx);
  // A null id is looked up the same way RegisterGlobal stores one. find leaves the map unchanged
  // on a miss.
  const auto it = g.globalEntities.find(id != nullptr ? id : L"");
  return it != g.globalEntities.end() ? it->second : std::weak_ptr<Entity>();
}
GlobalEntityMap* GlobalMap(void* ctx) {
  // This is the live map, not a copy: changes made through it are seen by FindGlobal at once, and
  // adding or removing entries while walking it needs the usual iterator care.
  return ctx != nullptr ? &Game(ctx)->globalEntities : nullptr;
}
int PlayerIndex(void* ctx, std::weak_ptr<Entity> e) {
  // -1 stands for no game, so callers must check it before using the index.
  return ctx != nullptr ? Game(ctx)->GetPlayerIndex(e) : -1;
}
std::weak_ptr<Entity> Nearest(void* ctx, float x, float y) {
  return ctx != nullptr ? Game(ctx)->FindNearestGlobalEntity(x, y) : std::weak_ptr<Entity>();
}
std::weak_ptr<Entity> NearestOnSide(void* ctx, float x, float y, int side) {
  return ctx != nullptr ? Game(ctx)->FindNearestGlobalEntityOnSide(x, y, side)
                        : std::weak_ptr<Entity>();
}
std::weak_ptr<Entity> NearestVisible(void* ctx, float x, float y) {
  return ctx != nullptr ? Game(ctx)->FindNearestVisibleGlobalEntity(x, y)
                        : std::weak_ptr<Entity>();
}
std::weak_ptr<Entity> NearestVisibleOnSide(void* ctx, float x, float y, int side) {
  return ctx != nullptr ? Game(ctx)->FindNearestVisibleGlobalEntityOnSide(x, y, side)
                        : std::weak_ptr<Entity>();
}
void CameraQuake(void* ctx, int frames, bool strong) {
  if (ctx != nullptr) Game(ctx)->camera.SetQuake(frames, strong);
}
void CameraFocus(void* ctx, std::weak_ptr<Entity> e, float speed) {
  if (ctx != nullptr) Game(ctx)->camera.SetFocus(e, speed);
}
void CameraRelease(void* ctx, std::weak_ptr<Entity> e) {
  if (ctx != nullptr) Game(ctx)->camera.ReleaseFocus(e);
}
bool BossLifeBarActive(void* ctx) { return ctx != nullptr && Game(ctx)->ui.bossLifeBar.Active(); }
std::weak_ptr<Entity> EventPlayer(void* ctx) {
  if (ctx == nullptr) return {};
  MyGame& g = *Game(ctx);
  // The index counts from zero: 1 selects player 2, and every other value falls back to player 1.
  return g.lastCheckPlayer == 1 ? g.player2 : g.player1;
}
int ItemCount(void* ctx, const wchar_t* id) {
  // A null context or id counts as zero items, so the caller can't tell it from an item the player
  // doesn't have.
  return ctx != nullptr && id != nullptr ? Game(ctx)->items.ItemCount(id) : 0;
}
int AddItem(void* ctx, const wchar_t* id, int count) {
  return ctx != nullptr && id != nullptr ? Game(ctx)->items.AddItem(id, count) : 0;
}
int RemoveItem(void* ctx, const wchar_t* id, int count) {
  return ctx != nullptr && id != nullptr ? Game(ctx)->items.RemoveItem(id, count) : 0;
}

}  // namespace
}  // namespace game_services

// Needs no running game, since only function addresses are stored; the context word passed with
// each call selects the game. Slots not named here keep their earlier content.
void InstallGameServices(EngineServiceTable& t) {
  using namespace game_services;
  t.GetPlayer1Entity = Player1;
  t.GetPlayer1InputEntity = Player1Input;
  t.GetPlayer2Entity = Player2;
  t.GetPlayer2InputEntity = Player2Input;
  // Slots like this one go straight to a static function of the class that does the work, so none
  // of the null checks above apply to them.
  t.GetEntityTable = EntityRes::ServiceGetEntityTable;
  t.GetViewInfo = EntityRes::ServiceGetViewInfo;
  t.GetMouseWorldPosition = MouseWorldPosition;
  t.IsPointInView = EntityRes::ServiceIsPointInView;
  t.QueryEntitiesTouching = EntityRes::ServiceQueryEntitiesTouching;
  t.FindMapLayer = GameMap::ServiceFindMapLayer;
  t.GetMapSize = GameMap::ServiceGetMapSize;
  t.AddDamageNumber = DamageNumbers::ServiceAdd;
  t.SpawnEntity = EntityRes::ServiceSpawnEntity;
  t.QueueEvent = EventRunner::ServiceQueueEvent;
  t.IsPlayerInputLocked = EventRunner::ServiceIsPlayerInputLocked;
  t.HasQueuedEvents = EventRunner::ServiceHasQueuedEvents;
  t.GetPlayerStatusPanel = GameUI::ServiceGetPlayerStatusPanel;
  t.SetPlayer1Entity = SetPlayer1;
  t.SetPlayer2Entity = SetPlayer2;
  t.RegisterGlobalEntity = RegisterGlobal;
  t.FindGlobalEntity = FindGlobal;
  t.GetGlobalEntityMap = GlobalMap;
  t.GetPlayerIndex = PlayerIndex;
  t.FindNearestGlobalEntity = Nearest;
  t.FindNearestGlobalEntityOnSide = NearestOnSide;
  t.FindNearestVisibleGlobalEntity = NearestVisible;
  t.FindNearestVisibleGlobalEntityOnSide = NearestVisibleOnSide;
  t.SetCameraQuake = CameraQuake;
  t.SetCameraFocus = CameraFocus;
  t.ReleaseCameraFocus = CameraRelease;
  t.IsBossLifeBarActive = BossLifeBarActive;
  t.GetEventPlayerEntity = EventPlayer;
  t.GetItemCount = ItemCount;
  t.AddItem = AddItem;
  t.RemoveItem = RemoveItem;
  t.StartScreenFlash = ScreenFlash::ServiceStart;
}
