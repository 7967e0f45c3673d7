// The per-frame step of an entity layer: the list steps, tile breaks, filing of spawned
// entities, quadtree membership and the animation check.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/world/entity_fetch.h"
#include "engine/world/entity_res.h"
#include "platform/win32/text.h"

namespace {

// Deaths counted by the alive flags of every entity that a list step has visited, in the process
// (see EntityAliveFlag). Static: an entity keeps pointing here after its layer and its manager
// are gone, and plug-in code writes through the pointer. Only ever compared within one list step.
uint32_t deathCount = 0;

// What the list step reads of an entity beyond its leading fields.
struct StepReads {
  bool sheet = false;   // the animation check reads the sprite sheet's name
  bool events = false;  // a death trigger reads the placement flags
  bool attack = false;  // the base Update re-arms an enemy's attack
};

// Fetches the lines of the entity at `ahead` that its list step reads: the leading fields
// (the virtual table pointer, the checks, the base Update's position and timers, the quadtree
// fields, the hit box and tile links at the start of the collision record) and those of `reads`.
[[gnu::always_inline]] inline void FetchStepLines(const Entity& live, const Entity* ahead, const StepReads& reads) {
  const char* first = reinterpret_cast<const char*>(&live);
  const char* last = reinterpret_cast<const char*>(&live.collision.changedTiles + 1) - 1;
  for (const char* at = first; at < last; at += 64) __builtin_prefetch(SameFieldOf(live, at, ahead));
  __builtin_prefetch(SameFieldOf(live, last, ahead));
  // A subclass's Update reads its own fields too: fetch the first line of them.
  __builtin_prefetch(reinterpret_cast<const char*>(ahead) + sizeof(Entity));
  if (reads.sheet) FetchField(live, live.sheet, ahead);
  if (reads.events) FetchField(live, live.load.flags, ahead);
  if (reads.attack) FetchField(live, live.attackRearmCountdown, ahead);
}

// Where an entity of a layer may end its update: the map, or the layer where it is larger than
// the map (each axis on its own), and one screen (640 x 360 px) around that. Anything beyond has
// left for good: nothing brings it back, and it would be stepped for ever. A position that is
// not finite never holds. Without a map every position holds.
//
// Scripts keep what they may still call on: a cut-scene actor, and an entity the host placed
// (the map's placements, "SNP", "CNP") with an event name, effects excepted. Those stay at any
// finite position; beside or below the map, where no tile will ever catch them, they keep
// their height rather than fall for good (a script stages them there, and they wait), and above
// it they fall back in as anywhere. One that crosses a side of the map above its top, moving
// out from over the map (a leap out of a room without a ceiling), is turned back at that side:
// its arc comes down over the map, where it lands as any leap does.
struct MapReach {
  bool active = false;
  float width = 0.0f, height = 0.0f;  // the map
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  static MapReach Of(int32_t widthTiles, int32_t heightTiles, const MapLayer* layer) {
    MapReach r;
    if (widthTiles <= 0 || heightTiles <= 0) return r;
    if (layer != nullptr) {
      widthTiles = std::max(widthTiles, layer->gridWidth);
      heightTiles = std::max(heightTiles, layer->gridHeight);
    }
    r.active = true;
    r.width = 16.0f * static_cast<float>(widthTiles);
    r.height = 16.0f * static_cast<float>(heightTiles);
    r.left = -640.0f;
    r.top = -360.0f;
    r.right = r.width + 640.0f;
    r.bottom = r.height + 360.0f;
    return r;
  }
  // Over the map, or above it within the screen: nothing to decide (false for NaN too).
  bool Plain(const Entity& e) const {
    return !active || (e.x >= 0.0f && e.x <= width && e.y >= top && e.y <= height);
  }
  bool Within(const Entity& e) const {
    return e.x >= left && e.x <= right && e.y >= top && e.y <= bottom;
  }
};

bool KeptForScripts(const Entity& e) {
  return e.sceneActor || (e.hostPlaced && !e.load.event.empty() && e.group != kGroupEffect);
}

// An entity kept for scripts that its update carried across a side of the map above the map's
// top, from over the map (`xBefore`): mirrored back over the map at that side, its horizontal
// speed and facing turned round. False (nothing done) for any other move.
bool TurnBackAtTheSide(Entity& e, float xBefore, const MapReach& reach) {
  if (!(xBefore >= 0.0f && xBefore <= reach.width) || !(e.y < 0.0f)) return false;
  if (e.x >= 0.0f && e.x <= reach.width) return false;
  const float side = e.x < 0.0f ? 0.0f : reach.width;
  e.x = 2.0f * side - e.x;
  e.vx = -e.vx;
  if (e.vx != 0.0f) e.direction = e.vx > 0.0f ? 1 : 0;
  return true;
}

// An entity that ended its update at a position that is not plain (`xBefore`, `yBefore`: its
// position before the update): false when it is to be removed; one kept for scripts may be
// turned back at a side or have its fall stopped.
bool StaysOnItsLayer(Entity& e, float xBefore, float yBefore, const MapReach& reach) {
  if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
  if (KeptForScripts(e)) {
    if (TurnBackAtTheSide(e, xBefore, reach)) return true;
    const bool nothingBelow = e.x < 0.0f || e.x > reach.width || e.y > reach.height;
    if (nothingBelow && e.y > yBefore) {
      e.y = yBefore;
      e.vy = std::min(e.vy, 0.0f);
    }
    return true;
  }
  return e.staysOutsideMap || reach.Within(e);
}

// A removed entity that scripts may have named is reported: the event that names it finds
// nothing from now on.
void ReportLeaving(const Entity& e) {
  if (e.load.event.empty()) return;
  std::fprintf(stderr, "entity \"%s\" of event \"%s\" left the map at (%g, %g): removed\n",
               win32::WideToUtf8(e.load.name).c_str(), win32::WideToUtf8(e.load.event).c_str(),
               double(e.x), double(e.y));
}

// Room in a step vector for a list of `n` entities, grown at least twofold.
template <typename T>
void MakeStepRoom(std::vector<T>& v, size_t n) {
  if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
}

// A list that filing made longer than ever before has its step's vectors grown here, with the
// filing, rather than in the next step's walk.
void MakeStepRoom(EntityLayer& layer) {
  const EntityList* lists[3] = {&layer.objects, &layer.enemies, &layer.effects};
  for (size_t k = 0; k < 3; ++k) {
    const size_t n = lists[k]->size();
    MakeStepRoom(layer.stepOrder[k], n);
    MakeStepRoom(layer.stepHandles[k], n);
    MakeStepRoom(layer.stepLinks[k], n);
  }
}

}  // namespace

void EntityRes::AttachTileLinks(Entity& e, MapLayer& layer, const TileSetLinks& tiles) {
  EntityLayer& target = GetEntityLayer(layer);
  // An entity linked to another of our layers (a player stepped with each of two main layers)
  // leaves that layer's quadtree first: the tree would otherwise keep its address after the
  // entity is gone. A layer already cleared is not ours any more and is not touched.
  if (e.entityLayer != nullptr && e.entityLayer != &target) {
    for (const auto& [mapLayer, entityLayer] : layers_) {
      if (entityLayer == e.entityLayer) {
        RemoveEntityFromQuadtree(e);
        break;
      }
    }
  }
  EntityCollision& c = e.collision;
  c.layerColor = layer.Color;
  c.tileGrid = &layer.tileGrid;
  c.attributeTable = tiles.attributes;
  c.attributeCount = tiles.attributes ? tiles.attributeCount : 0;
  c.changedTiles = &layer.changedTiles;
  c.gridWidth = layer.gridWidth;
  c.tileSetWidth = tiles.gridWidth;
  c.tileCollision = tileCollision_;
  e.mapLayer = &layer;
  if (e.entityLayer != &target) {
    e.entityLayer = &target;
    NoteLinkedFromOutside(e);
  }
}

void EntityRes::NoteLinkedFromOutside(Entity& e) {
  // The layers' own entities are linked when they are filed, so this sees the others: a few
  // players, each once a change of layer.
  const std::weak_ptr<Entity> ref = e.weak_from_this();
  if (ref.expired()) return;  // not shared: its owner unlinks it
  size_t kept = 0;
  bool known = false;
  for (size_t i = 0; i < linkedFromOutside_.size(); ++i) {
    const std::shared_ptr<Entity> other = linkedFromOutside_[i].lock();
    if (!other) continue;
    known = known || other.get() == &e;
    if (kept != i) linkedFromOutside_[kept] = std::move(linkedFromOutside_[i]);  // not onto itself
    ++kept;
  }
  linkedFromOutside_.resize(kept);
  if (!known) linkedFromOutside_.push_back(ref);
}

void EntityRes::AttachTileCollision(MapLayer& layer, const TileSetLinks& tiles) {
  EntityLayer& entityLayer = GetEntityLayer(layer);
  for (EntityList* list : {&entityLayer.objects, &entityLayer.enemies, &entityLayer.effects}) {
    for (const auto& e : *list) AttachTileLinks(*e, layer, tiles);
  }
}

void EntityRes::UpdateLayer(MapLayer& layer) {
  EntityLayer& e = GetEntityLayer(layer);
  EntityListStep(e.objects, true, &e, &e.stepOrder[0]);
  EntityListStep(e.enemies, true, &e, &e.stepOrder[1]);
  EntityListStep(e.effects, true, &e, &e.stepOrder[2]);
  UpdateEnemyHits(e);
  FilePending(e);
  navGrids_.Trim(&e);
}

void EntityRes::InterpolateLayer(MapLayer& layer, float fraction) {
  EntityLayer& e = GetEntityLayer(layer);
  for (EntityList* list : {&e.objects, &e.enemies, &e.effects})
    for (const auto& entity : *list) entity->Interpolate(fraction);
}

void EntityRes::ServiceGetMapSize(void* manager, int* widthTiles, int* heightTiles) {
  const auto* res = static_cast<const EntityRes*>(manager);
  if (widthTiles) *widthTiles = res ? res->MapWidthTiles() : 0;
  if (heightTiles) *heightTiles = res ? res->MapHeightTiles() : 0;
}

void EntityRes::PrewarmLayer(MapLayer& layer) {
  EntityLayer& e = GetEntityLayer(layer);
  EntityListStep(e.effects, true, &e, &e.stepOrder[2]);
  FilePending(e);
}

void EntityRes::FilePending(EntityLayer& layer) {
  // Entities spawned while filing join this pass (the index rereads the size).
  for (size_t i = 0; i < layer.pending.size(); ++i) {
    std::shared_ptr<Entity> entity = layer.pending[i];
    ++counters_.filed;
    if (EntityList* list = layer.ListForGroup(entity->group)) {
      if (spareLinks_.empty()) {
        list->push_back(entity);
      } else {
        spareLinks_.front() = entity;
        list->splice(list->end(), spareLinks_, spareLinks_.begin());
      }
    }
    if (!templates_.empty() && !entity->load.name.empty()) {
      auto it = templates_.find(entity->load.name);
      if (it != templates_.end()) {
        const EntityLoad& t = it->second;
        entity->load.event = t.event;
        entity->load.arg = t.arg;
        entity->load.arg2 = t.arg2;
        entity->load.arg3 = t.arg3;
        std::copy(std::begin(t.flags), std::end(t.flags), std::begin(entity->load.flags));
      }
    }
    entity->mapLayer = layer.mapLayer;
    entity->entityLayer = &layer;
    if (services_) entity->services = services_;
    if (!entity->spawned) entity->OnAdded(entity);
    KeepEntityBlock(entity);
  }
  if (!layer.pending.empty()) MakeStepRoom(layer);
  layer.pending.clear();
}

void EntityRes::QueueTrigger(Entity& entity, EntityLoadFlag flag, const wchar_t* trigger) {
  const EngineServiceTable* table = services_ ? services_ : entity.services;
  // The host's side first: without a queue the entity's flags are not read at all.
  if (!table || !table->QueueEvent || !entity.load.Has(flag) || entity.load.event.empty()) return;
  table->QueueEvent(table->EventRunnerContext, entity.load.event.c_str(), trigger);
  entity.load.flags[flag] = 0;
  ++counters_.eventsQueued;
}

// Steps 1 to 4 of the list step: checks, death trigger, out of the quadtree.
void EntityRes::StepFirstPass(const std::shared_ptr<Entity>& entity) {
  // `entity` is the list's own pointer: the reference check counts its owners.
  if (checkInitialized_) checkInitialized_(entity);
  if (entity->life == 0) QueueTrigger(*entity, kFlagTDeath, L"tDeath");
  RemoveEntityFromQuadtree(*entity);
  if (checkReferences_) checkReferences_(entity);
}

void EntityRes::UpdateEntities(EntityList& list) { EntityListStep(list, true, nullptr, nullptr); }

void EntityRes::RefreshEntities(EntityList& list) { EntityListStep(list, false, nullptr, nullptr); }


void EntityRes::EntityListStep(EntityList& list, bool move, EntityLayer* layer,
                               std::vector<const Entity*>* order) {
  // The previous step's order names the entities coming next; each visit overwrites its own
  // place, so the places ahead still hold the previous step's entities.
  const size_t kind = order && layer ? size_t(order - layer->stepOrder) : 0;
  std::vector<int32_t>* handles = order && layer ? &layer->stepHandles[kind] : nullptr;
  std::vector<const void*>* links = order && layer ? &layer->stepLinks[kind] : nullptr;
  if (handles) handles->resize(order->size(), Quadtree::kNoHandle);
  if (links) links->resize(order->size(), nullptr);
  StepReads reads;
  reads.sheet = animations_ != nullptr;
  reads.events = services_ == nullptr || services_->QueueEvent != nullptr;
  reads.attack = layer && &list == &layer->enemies;
  // The sweep below reads every entity of the list; it is left out when the loop shows that no
  // entity can be dead: none was dead at its visit or at the end of it, none was killed after
  // its visit (its flag counts that death), and the list holds just the entities visited.
  const MapReach reach =
      MapReach::Of(MapWidthTiles(), MapHeightTiles(), layer ? layer->mapLayer : nullptr);
  const uint32_t deathsBefore = deathCount;
  bool deadSeen = false;
  size_t index = 0;
  for (auto it = list.begin(); it != list.end(); ++it, ++index) {
    // The list node stays until the second pass, so the list's own pointer can be used (the
    // reference check must see no other owner).
    const std::shared_ptr<Entity>& x = *it;
    // Before any code of the visit, so that from here on every death of the entity is counted.
    x->alive.CountDeathsIn(&deathCount);
    if (order) {
      if (index + kEntityFetchAhead < order->size()) {
        const Entity* ahead = (*order)[index + kEntityFetchAhead];
        FetchStepLines(*x, ahead, reads);
        if (links) FetchLink((*links)[index + kEntityFetchAhead]);
      }
      // The tree slot the entity leaves (its handle as the last step left it), in three stages:
      // where the handle's item is, its node, and then the slots.
      if (handles && layer->quadtree) {
        const Quadtree& tree = *layer->quadtree;
        if (index + kEntityFetchAhead + 2 < handles->size()) {
          tree.PrefetchLocation((*handles)[index + kEntityFetchAhead + 2]);
        }
        if (index + kEntityFetchAhead - 1 < handles->size()) {
          tree.PrefetchNode((*handles)[index + kEntityFetchAhead - 1]);
        }
        if (index + kEntityFetchAhead / 2 < handles->size()) {
          tree.PrefetchTracked((*handles)[index + kEntityFetchAhead / 2]);
        }
      }
      if (index < order->size()) {
        (*order)[index] = x.get();
      } else {
        order->push_back(x.get());
      }
      if (handles) {
        if (index < handles->size()) {
          (*handles)[index] = Quadtree::kNoHandle;
        } else {
          handles->push_back(Quadtree::kNoHandle);
        }
      }
      if (links) {
        if (index < links->size()) {
          (*links)[index] = &x;
        } else {
          links->push_back(&x);
        }
      }
    }
    StepFirstPass(x);
    if (!x->alive || x->hidden) {
      deadSeen |= !x->alive;
      continue;
    }
    if (x->firstStepPending) {
      x->firstStepPending = 0;
      x->ClearContacts();
      x->CollideWithMap();
    }
    if (move) {
      const float xBefore = x->x, yBefore = x->y;
      stepping_ = x.get();
      x->Update();
      stepping_ = nullptr;
      ++counters_.stepped;
      if (layer && !reach.Plain(*x) && !StaysOnItsLayer(*x, xBefore, yBefore, reach)) {
        ReportLeaving(*x);
        x->Remove();
        deadSeen = true;
        continue;
      }
    }
    InsertEntityIntoQuadtree(*x);
    if (handles) (*handles)[index] = layer->members.HandleOf(x.get());
    CheckAnimation(*x);
    if (!(move && x->group == kGroupEffect)) {
      if (x->touchTest) CollectTouchingItems(x);
      if (move) ApplyBrokenTiles(*x);
    }
    deadSeen |= !x->alive;
  }
  if (order && order->size() > index) order->resize(index);
  if (handles && handles->size() > index) handles->resize(index);
  if (links && links->size() > index) links->resize(index);
  if (deadSeen || deathCount != deathsBefore || list.size() != index) SweepDead(list, order, links);
}

namespace {

// How many places ahead the look for dead entities fetches: it does little with each entity, so
// it reads further ahead than the step.
inline constexpr size_t kDeadScanFetchAhead = 16;

// True when an entity of the list is dead. Reads the list last first: the step has just left the
// lines of its last entities in the cache, and its first ones are the longest gone.
bool AnyDead(const EntityList& list, const std::vector<const Entity*>* order,
             const std::vector<const void*>* links) {
  size_t index = list.size();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    --index;
    if (order && index >= kDeadScanFetchAhead && index < order->size()) {
      const Entity& live = **it;
      __builtin_prefetch(SameFieldOf(live, &live.alive, (*order)[index - kDeadScanFetchAhead]));
      if (links && index < links->size()) FetchLink((*links)[index - kDeadScanFetchAhead]);
    }
    if (!(*it)->alive) return true;
  }
  return false;
}

}  // namespace

void EntityRes::SweepDead(EntityList& list, const std::vector<const Entity*>* order,
                          const std::vector<const void*>* links) {
  // Mostly nobody died: a look that only reads settles it. Otherwise the sweep below goes front
  // to back, as the removals and their triggers must.
  if (!AnyDead(list, order, links)) return;
  // The first pass has just met the entities in this order, at these list elements: the hints
  // are exact unless an entity's step changed the list.
  EntityList removed;
  size_t index = 0;
  for (auto it = list.begin(); it != list.end(); ++index) {
    auto next = std::next(it);
    if (order && index + kEntityFetchAhead < order->size()) {
      const Entity& live = **it;
      __builtin_prefetch(SameFieldOf(live, &live.alive, (*order)[index + kEntityFetchAhead]));
      if (links && index + kEntityFetchAhead < links->size()) {
        FetchLink((*links)[index + kEntityFetchAhead]);
      }
    }
    if (!(*it)->alive) {
      StepFirstPass(*it);
      if (!(*it)->alive) removed.splice(removed.end(), list, it);
    }
    it = next;
  }
  // The entities are released here, in list order; their elements are kept for reuse.
  for (std::shared_ptr<Entity>& entity : removed) entity.reset();
  spareLinks_.splice(spareLinks_.end(), removed);
}

void EntityRes::ApplyBrokenTiles(Entity& x) {
  ChangedTiles* changed = x.collision.changedTiles;
  if (!changed || changed->empty()) return;
  const int32_t width = x.collision.tileSetWidth;
  // Copy: smoke spawned below may step into tile collision of the same layer.
  const ChangedTiles broken = *changed;
  changed->clear();
  for (const auto& [key, tile] : broken) {
    if (x.mapLayer) {
      const int32_t value = width > 0 ? MakeCellKey(tile % width, tile / width) : MakeCellKey(tile, 0);
      x.mapLayer->tileMap.insert_or_assign(key, value);
    }
    ++counters_.tilesBroken;
    const EngineServiceTable* table = services_ ? services_ : x.services;
    if (!breakSound_.empty() && table && table->PlaySoundByName) {
      table->PlaySoundByName(breakSound_.c_str());
    }
    if (!breakSmokeType_.empty() && table && table->CreateEntityByName && table->SpawnEntity) {
      std::shared_ptr<Entity> parent = x.weakSelf.lock();
      for (int i = 0; i < breakSmokeCount_; ++i) {
        std::shared_ptr<Entity> smoke = table->CreateEntityByName(breakSmokeType_.c_str());
        if (!smoke) continue;
        smoke->x = float(CellKeyX(key) * 16 + 8);
        smoke->y = float(CellKeyY(key) * 16 + 8);
        table->SpawnEntity(parent, smoke);
      }
    }
  }
}

void EntityRes::InsertEntityIntoQuadtree(Entity& x) {
  if (x.group == kGroupEffect || !x.entityLayer || !x.collision.tileGrid) return;
  EntityLayer& layer = *x.entityLayer;
  if (!layer.quadtree || layer.members.count(&x)) return;
  const EntityCollision& c = x.collision;
  const QuadRect box{x.x - c.boxLeft, x.y - c.boxTop, c.boxLeft + c.boxRight,
                     c.boxTop + c.boxBottom};
  x.quadLeft = box.x;
  x.quadTop = box.y;
  x.quadRight = box.x + box.w;
  x.quadBottom = box.y + box.h;
  int w = 0, h = 0;
  if (x.services && x.services->GetMapSize) x.services->GetMapSize(x.services->MapSizeContext, &w, &h);
  QuadRect clipped;
  if (!IntersectQuadRects(box, QuadRect{0, 0, float(w) * 16.0f, float(h) * 16.0f}, clipped)) return;
  x.quadLeft = clipped.x;
  x.quadTop = clipped.y;
  x.quadRight = clipped.x + clipped.w;
  x.quadBottom = clipped.y + clipped.h;
  const int32_t handle = layer.quadtree->InsertTracked(&x);
  if (handle == Quadtree::kNoHandle) return;  // a degenerate rectangle never enters the tree
  layer.members.Add(&x, handle);
  if ((x.identity.serial & Entity::Identity::kWorldIdentity) == 0) {
    // Its first entry into the world: the identity the hit memories will know it by, in the
    // order entities enter (the game thread's, the same in every run; a count of the process,
    // so that worlds stepped side by side never share one).
    static std::atomic<uint64_t> entered{0};
    x.identity.serial = Entity::Identity::kWorldIdentity | ++entered;
  }
}

void EntityRes::RemoveEntityFromQuadtree(Entity& x) {
  if (x.group == kGroupEffect || !x.entityLayer || !x.collision.tileGrid) return;
  EntityLayer& layer = *x.entityLayer;
  const int32_t handle = layer.members.Take(&x);
  if (handle != Quadtree::kNoHandle && layer.quadtree) layer.quadtree->RemoveTracked(handle);
}

TileSetLinks TileSetLinksOf(const PxaData& tiles) {
  TileSetLinks links;
  links.attributes = tiles.grid.data();
  links.attributeCount = int(tiles.grid.size());
  links.gridWidth = tiles.NumberingWidth();
  return links;
}

void EntityRes::SetSpriteSheets(PidCache* sheets) {
  if (!sheets) {
    animations_ = nullptr;
    return;
  }
  animations_ = [sheets](const std::wstring& sheet, std::wstring& animation) {
    return FindAnimationOrAsk(sheet, sheets->Get(sheet), animation);
  };
}

void EntityRes::CheckAnimation(Entity& x) {
  // Without sprite sheets nothing is read of the entity.
  if (!animations_ || x.sheet.empty() || x.animation.empty()) return;
  if (const PidAnimation* a = animations_(x.sheet, x.animation)) {
    StepAnimationFrame(*a, x.frame, x.animationTimer, x.animationSpeed);
  }
}
