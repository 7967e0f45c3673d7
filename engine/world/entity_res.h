// EntityRes: the entity manager of one running game (and of the HUD, and of the editor's
// previews). It keeps one EntityLayer per map layer that has been asked for, places a layer's
// entities from its placement records on first use (by the difficulty, flag and skip-flag
// rules), steps the layers (objects, enemies, effects; death triggers; broken tiles; spawned
// entities filed with their templates; animations), exchanges hits between entities, and offers
// the lookups and entity operations behind the scripts' entity commands and service slots 41-45.
//
// It needs no running game: it works on map layers and an EngineServiceTable (slots it uses:
// 0 PlaySoundByName, 49 GetMapSize, 61 CreateEntityByName, 62 SpawnEntity, 64 QueueEvent, 37/39
// the players' entities, 78/79 flag sets, 102 difficulty; a missing slot skips what needs it).
//
// Ordering: entity layers are listed in the map's layer order; "main layers first" searches visit
// the entity layers of LayerType 0 in that order, then the others; inside a layer the objects,
// enemies and effects, each in list order.
//
// Thread: game thread only. Ownership: entity layers own their entities; the manager owns its
// entity layers; everything given by pointer through the setters is the owner's. Entity layers
// are keyed by MapLayer records: Clear the manager before the map's layers are replaced (a map
// load), as the map change does. Clear (and the destructor) also unlinks the entities the layers
// do not own but AttachTileLinks linked (the players): they may live on, never with a link to a
// layer that is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/world/entity_layer.h"
#include "engine/world/map_layer.h"
#include "engine/world/nav_grid.h"
#include "engine/world/pid_data.h"
#include "engine/world/pxa_data.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/global_entity_map.h"

// The view values the manager reads (window pixels for the view size, map pixels otherwise).
struct EntityView {
  float scale = 1.0f;
  float cameraX = 0.0f, cameraY = 0.0f;
  float width = 640.0f, height = 360.0f;
  float tileWidth = 16.0f, tileHeight = 16.0f;
};

// What AttachTileCollision gives the entities of a layer from the layer's tile set.
struct TileSetLinks {
  const int* attributes = nullptr;  // attribute per tile index
  int attributeCount = 0;           // entries of `attributes`
  int gridWidth = 0;                // cells per row of the tile set
};

// The animation check's source: the animation that sheet names `animation`, or null (no sheet
// animations, or none of that name; the lookup may empty the name after asking the user, as
// FindAnimationOrAsk does).
using AnimationLookup =
    std::function<const PidAnimation*(const std::wstring& sheet, std::wstring& animation)>;

// The tile links of a tile set.
TileSetLinks TileSetLinksOf(const PxaData& tiles);

// Per-step counters, read by the harness and the benchmarks.
struct EntityStepCounters {
  uint64_t stepped = 0;         // Update calls
  uint64_t hitAttempts = 0;     // ExchangeHit calls past the first test
  uint64_t hitsTaken = 0;       // accepted TakeDamage calls
  uint64_t eventsQueued = 0;    // triggers raised by the manager
  uint64_t tilesBroken = 0;
  uint64_t filed = 0;           // entities filed into a layer's lists (spawned or placed)
};

class EntityRes {
 public:
  EntityRes();
  virtual ~EntityRes();
  EntityRes(const EntityRes&) = delete;
  EntityRes& operator=(const EntityRes&) = delete;

  // Wiring by the owner.
  void SetServices(EngineServiceTable* services) { services_ = services; }
  EngineServiceTable* Services() const { return services_; }
  void SetMapSize(const int32_t* widthTiles, const int32_t* heightTiles) {
    mapWidth_ = widthTiles;
    mapHeight_ = heightTiles;
  }
  void SetView(EntityView* view) { view_ = view ? view : &ownView_; }
  EntityView& View() { return *view_; }
  void SetPlayers(std::weak_ptr<Entity>* player1, std::weak_ptr<Entity>* player1Input,
                  std::weak_ptr<Entity>* player2, std::weak_ptr<Entity>* player2Input) {
    player1_ = player1;
    player1Input_ = player1Input;
    player2_ = player2;
    player2Input_ = player2Input;
  }
  void SetEventPlayer(int32_t* eventPlayer) { eventPlayer_ = eventPlayer; }
  void SetAnimationLookup(AnimationLookup lookup) { animations_ = std::move(lookup); }
  // Looks animations up in the game's sprite-sheet cache (not owned).
  void SetSpriteSheets(PidCache* sheets);
  void SetTileCollisionCallback(TileCollisionCallback callback) { tileCollision_ = callback; }
  // The plug-in binding's sanity checks, run on every stepped entity (null: skipped).
  using EntityCheck = void (*)(const std::shared_ptr<Entity>&);
  void SetEntityChecks(EntityCheck initialized, EntityCheck references) {
    checkInitialized_ = initialized;
    checkReferences_ = references;
  }

  // Entity layers and placement.
  EntityLayer& GetEntityLayer(MapLayer& layer);
  EntityLayerMap& Layers() { return layers_; }
  // True when the record passes the difficulty, flag and skip-flag rules (always, for a manager
  // that places every record, as the editor's previews do).
  bool PassesSpawnRule(const EntityLoad& record) const;
  void SetPlaceEveryRecord(bool on) { placeEveryRecord_ = on; }
  std::shared_ptr<Entity> CreateEntityFromRecord(const EntityLoad& record, MapLayer* layer,
                                                 EntityLayer* entityLayer);
  std::weak_ptr<Entity> CreateEntityAt(MapLayer* layer, const std::wstring& typeName, float x,
                                       float y, int action, int direction);
  void Clear();

  // Lookups and script operations (main layers first).
  std::shared_ptr<Entity> FindEntityByEvent(const std::wstring& eventName);
  void PlaceEntityAtTile(std::weak_ptr<Entity> entity, int column, int row);
  void MoveEntityToEvent(std::weak_ptr<Entity> entity, const std::wstring& eventName);
  std::shared_ptr<Entity> SpawnEntity(const std::wstring& typeName, int column, int row,
                                      int direction, const wchar_t* layerName,
                                      const wchar_t* eventName);
  static void DeleteEntity(std::weak_ptr<Entity> entity);
  void DeleteEventEntities(const std::wstring& eventName);  // "DNP(eventName)"
  void SetEventStateDir(const std::wstring& eventName, int action, int direction);
  void SetEventState(const std::wstring& eventName, int action);
  void SetEventNamedStateDir(const std::wstring& eventName, const std::wstring& command, int value);
  void SetEventNamedState(const std::wstring& eventName, const std::wstring& command);
  void SetTypeNamedState(const std::wstring& typeName, const std::wstring& command);
  // "CNP" replacements: every entity of the event name in the first main layer (alive or not)
  // is removed and a new one of `newType` takes its place. An entity is replaced once: one that
  // an earlier replacement removed, still in its list until the layer drops it, is not replaced
  // again (repeated calls in one step leave one entity per original, not twice as many).
  void ReplaceEventEntitiesDir(const std::wstring& eventName, const std::wstring& newType,
                               int action, int direction);
  void ReplaceEventEntities(const std::wstring& eventName, const std::wstring& newType, int action);
  void MoveEventEntitiesToEvent(const std::wstring& eventName, const std::wstring& targetEvent);
  void ResetEntityTypes(const std::vector<std::wstring>& texts);

  // Templates ("ELT") and tile-break settings ("STA").
  void SetTemplate(const std::wstring& typeName, const EntityLoad& record) {
    templates_.insert_or_assign(typeName, record);
  }
  void RemoveTemplate(const std::wstring& typeName) { templates_.erase(typeName); }
  void ClearTemplates() { templates_.clear(); }
  const std::unordered_map<std::wstring, EntityLoad, WideStringHash>& Templates() const {
    return templates_;
  }
  void SetBreakSettings(const std::wstring& smokeType, int smokeCount, const std::wstring& sound) {
    breakSmokeType_ = smokeType;
    breakSmokeCount_ = smokeCount;
    breakSound_ = sound;
  }
  const std::wstring& BreakSmokeType() const { return breakSmokeType_; }
  int BreakSmokeCount() const { return breakSmokeCount_; }
  const std::wstring& BreakSound() const { return breakSound_; }

  // The per-frame step.
  void AttachTileCollision(MapLayer& layer, const TileSetLinks& tiles);
  // The same links for one entity (the game's player step gives them to the players). An entity
  // linked to another entity layer of this manager leaves that layer's quadtree. An entity the
  // layers do not own keeps the link until Clear, which unlinks it (entityLayer null).
  void AttachTileLinks(Entity& entity, MapLayer& layer, const TileSetLinks& tiles);
  void UpdateLayer(MapLayer& layer);
  // Entity::Interpolate(fraction) of every object, enemy and effect of the layer.
  void InterpolateLayer(MapLayer& layer, float fraction);
  void PrewarmLayer(MapLayer& layer);
  void UpdateEntities(EntityList& list);
  void RefreshEntities(EntityList& list);
  void FilePending(EntityLayer& layer);
  // With TAZZO_ENTITY_BLOCKS=keep in the environment (read once), keeps a weak reference to the
  // entity until the process ends: its object still goes when its last owner lets go, but the
  // block it was made in (object and counts in one allocation) is never handed out again, so no
  // later entity lies where an earlier one lay. A run laid out this way places entities
  // otherwise than a run that reuses their blocks (TAZZO_ENTITY_BLOCKS=reuse, see
  // entity/framework/entity_blocks.h), the same way every time: the repeat-run test compares the
  // two, so that nothing the game decides may follow an address. Off by default.
  static void KeepEntityBlock(const std::shared_ptr<Entity>& entity);
  void CheckAnimation(Entity& entity);
  void InsertEntityIntoQuadtree(Entity& entity);
  static void RemoveEntityFromQuadtree(Entity& entity);

  // Hits and touches.
  void UpdateEnemyHits(EntityLayer& layer);
  bool ExchangeHitsOf(const std::shared_ptr<Entity>& attacker);
  bool ExchangeHit(const std::shared_ptr<Entity>& attacker, const std::shared_ptr<Entity>& victim);
  // The attack values an exchange hands TakeDamage, bounded: a negative damage becomes 0; a
  // knock-back angle that is not finite, or a strength that is not finite or below 0, gives no
  // knock-back (strength 0); a strength above kMaxKnockback becomes it; a last value that is not
  // finite becomes 0. Each refused value is reported on stderr once per attacker type and value.
  static constexpr float kMaxKnockback = 16.0f;  // pixels per step: one tile
  void BoundAttack(const Entity& attacker, int& damage, float& angle, float& strength,
                   float& second);
  void CollectTouchingItems(const std::shared_ptr<Entity>& entity);
  void QueryTouching(const std::shared_ptr<Entity>& entity, EntityLayer* layer);

  // View helpers.
  void MouseToWorld(float mouseX, float mouseY, float& x, float& y) const;
  bool IsPointInView(float x, float y) const;

  // Service slots with the manager as context word (slots 41-45) and the spawn service (62).
  static EntityLayerMap* ServiceGetEntityTable(void* manager);
  static void ServiceGetViewInfo(void* manager, float* width, float* height, float* scale,
                                 float* cameraX, float* cameraY);
  static bool ServiceIsPointInView(void* manager, float x, float y);
  // Slot 43 reads the mouse through the reader the game installs (window pixels); without one
  // the outputs are left alone.
  using MouseReader = void (*)(float& windowX, float& windowY);
  void SetMouseReader(MouseReader reader) { mouseReader_ = reader; }
  static void ServiceGetMouseWorldPosition(void* manager, float* x, float* y);
  static void ServiceQueryEntitiesTouching(void* manager, std::weak_ptr<Entity> entity,
                                           EntityLayer* layer);
  // Slot 49 with the manager as context word (slot 48): the map size it was given, in tiles.
  static void ServiceGetMapSize(void* manager, int* widthTiles, int* heightTiles);
  static void ServiceSpawnEntity(std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child);

  EntityStepCounters& Counters() { return counters_; }
  // The entity whose Update, or whose hit exchange, is running (null otherwise): lets a host
  // tell which entity made a request.
  Entity* SteppingEntity() const { return stepping_; }
  // Appends a spawned child to a layer's pending array (the spawn service's last step).
  static void AppendPending(EntityLayer* layer, std::shared_ptr<Entity> child);

  // Collision with solid entities (solid_collision.cpp): pushes the entity out of the solid
  // entities of its entity layer's quadtree; nothing when it is gone or ignores solids.
  void CollideWithSolids(std::weak_ptr<Entity> entity);
  // The path-finding grids of the entity layers (nav_grid.h); trimmed by UpdateLayer, dropped by
  // Clear.
  NavGridSet& NavGrids() { return navGrids_; }
  int32_t MapWidthTiles() const { return mapWidth_ ? *mapWidth_ : 0; }
  int32_t MapHeightTiles() const { return mapHeight_ ? *mapHeight_ : 0; }

 private:
  // Visits every entity layer, main layers (LayerType 0) first.
  template <class Fn>
  void ForEachLayerMainFirst(Fn&& fn);
  template <class Fn>
  void ForEachEntityMainFirst(Fn&& fn);
  void ReplaceEventEntitiesImpl(const std::wstring& eventName, const std::wstring& newType,
                                int action, const int* direction);  // null: the entity's own
  EntityLayer* FirstMainLayer(MapLayer** mapLayer = nullptr);
  QuadRect MapRect() const;
  void QueueTrigger(Entity& entity, EntityLoadFlag flag, const wchar_t* trigger);
  void StepFirstPass(const std::shared_ptr<Entity>& entity);
  void ApplyBrokenTiles(Entity& entity);
  // `order`, when given, is the list's step order (EntityLayer::stepOrder): read ahead as a hint
  // and rewritten with this step's order.
  // `links`, when given, the list elements of those entities (EntityLayer::stepLinks), also hints.
  // ExchangeHit in two halves. ScreenHit makes its tests that run no entity code, in its order
  // (counting the attempt as it does): kRefused, kStop (the attacker has made its hits) or kMeet.
  // MeetHit is the rest: the attack, the hit and its triggers.
  enum class HitScreen { kRefused, kStop, kMeet };
  static constexpr int kSideUnknown = -1000;
  // What ScreenHit has worked out of the sides so far; right until entity code runs (the victim
  // part also for the next attackers, the attacker's side for its own exchange only).
  struct SideMemo {
    int attacker = kSideUnknown;
    // The owner field of the last enemy victim whose side was worked out, and that side: an
    // enemy victim whose owner shares that owner's control block is on the same side.
    const std::weak_ptr<Entity>* victimOwner = nullptr;
    int victimSide = 0;
  };
  HitScreen ScreenHit(const Entity& attacker, const Entity& victim, SideMemo& sides);
  // ExchangeHitsOf with what earlier exchanges worked out of the sides: `sides` comes in as the
  // last exchange left it (or empty) and goes out empty when entity code ran during this one.
  bool ExchangeHitsOf(const std::shared_ptr<Entity>& attacker, SideMemo& sides);
  void MeetHit(const std::shared_ptr<Entity>& attacker, const std::shared_ptr<Entity>& victim);
  void SweepDead(EntityList& list, const std::vector<const Entity*>* order,
                 const std::vector<const void*>* links);
  void EntityListStep(EntityList& list, bool move, EntityLayer* layer,
                      std::vector<const Entity*>* order);

  EngineServiceTable* services_ = nullptr;
  const int32_t* mapWidth_ = nullptr;
  const int32_t* mapHeight_ = nullptr;
  EntityView ownView_;
  EntityView* view_ = &ownView_;
  std::weak_ptr<Entity>* player1_ = nullptr;
  std::weak_ptr<Entity>* player1Input_ = nullptr;
  std::weak_ptr<Entity>* player2_ = nullptr;
  std::weak_ptr<Entity>* player2Input_ = nullptr;
  int32_t* eventPlayer_ = nullptr;
  AnimationLookup animations_;
  TileCollisionCallback tileCollision_ = nullptr;
  EntityCheck checkInitialized_ = nullptr;
  EntityCheck checkReferences_ = nullptr;

  EntityLayerMap layers_;
  // Entities of no layer's lists that AttachTileLinks linked to one of the layers (the game's
  // players): Clear takes each out of its layer's quadtree and unlinks it, so that no entity
  // keeps the address of a layer that is gone (a player outlives every map it walked).
  std::vector<std::weak_ptr<Entity>> linkedFromOutside_;
  void NoteLinkedFromOutside(Entity& entity);
  std::unordered_map<std::wstring, EntityLoad, WideStringHash> templates_;
  std::wstring breakSmokeType_;
  int breakSmokeCount_ = 4;
  bool placeEveryRecord_ = false;
  MouseReader mouseReader_ = nullptr;
  std::wstring breakSound_;

  // Result arrays of the quadtree queries, one per kind so that a query made from inside another
  // (an entity reacting to a hit by asking for its touching list) does not clobber it.
  std::vector<Entity*> hitQuery_, touchQuery_, touchingQuery_;
  EntityStepCounters counters_;
  Entity* stepping_ = nullptr;
  NavGridSet navGrids_;
  std::vector<Entity*> solidQuery_;  // candidates of CollideWithSolids, reused
  // List elements of swept entities (their pointers empty), kept for the entities that are
  // filed next: a steady crowd that spawns as many as die allocates no list element.
  EntityList spareLinks_;
  std::unordered_set<std::wstring> reportedAttacks_;  // "type/value" reported by BoundAttack
  // Entities a replacement removed, by address; an entry counts only while its entity lives
  // (an expired one may share the address of a newer entity).
  std::unordered_map<const Entity*, std::weak_ptr<Entity>> replaced_;
};
