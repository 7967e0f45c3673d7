// Entity layers, placement by the spawn rule, and the lookups and entity operations that scripts
// and entity code use.
#include "engine/world/entity_res.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The query results start with room for a crowded spot, so that the first crowd an entity meets
// is not where they grow.
EntityRes::EntityRes() {
  constexpr size_t kQueryRoom = 64;
  for (std::vector<Entity*>* query : {&hitQuery_, &touchQuery_, &touchingQuery_, &solidQuery_})
    query->reserve(kQueryRoom);
}

// Clear runs while the members still exist, so entities are told of their removal before the
// layers they point to are destroyed.
EntityRes::~EntityRes() { Clear(); }

// Holds a weak reference to each created entity when the environment asks for it. The entity is
// still destroyed with its last owner, but its control block stays allocated, and with it the
// entity's own memory where both were allocated together, so that address is not reused. The
// setting is read once, at the first call.
void EntityRes::KeepEntityBlock(const std::shared_ptr<Entity>& entity) {
  static const bool keep = [] {
    const char* setting = std::getenv("TAZZO_ENTITY_BLOCKS");
    return setting != nullptr && std::strcmp(setting, "keep") == 0;
  }();
  if (!keep || !entity) return;
  // Game thread only; deliberately never freed (the blocks are what is kept).
  static auto* kept = new std::vector<std::weak_ptr<Entity>>;
  kept->push_back(entity);
}

template <class Fn>
void EntityRes::ForEachLayerMainFirst(Fn&& fn) {
  // Two passes over the same table keep the table's order within the main layers and within the
  // others. fn must not add or remove layers, because that would invalidate these iterators.
  for (const auto& [mapLayer, entityLayer] : layers_) {
    if (mapLayer->LayerType == kMainLayer) fn(*mapLayer, *entityLayer);
  }
  for (const auto& [mapLayer, entityLayer] : layers_) {
    if (mapLayer->LayerType != kMainLayer) fn(*mapLayer, *entityLayer);
  }
}

// Calls fn(entity) for every entity, main layers first; fn returns true to stop.
template <class Fn>
void EntityRes::ForEachEntityMainFirst(Fn&& fn) {
  bool stop = false;
  ForEachLayerMainFirst([&](MapLayer&, EntityLayer& layer) {
    for (EntityList* list : {&layer.objects, &layer.enemies, &layer.effects}) {
      for (auto it = list->begin(); !stop && it != list->end();) {
        // The iterator steps on before fn runs, and the local copy keeps the entity alive through
        // the call. fn may therefore take this entity out of the list, but not the one after it.
        // Once stop is set, the outer loops run on without calling fn again.
        std::shared_ptr<Entity> entity = *it++;  // fn may add to the list
        stop = fn(entity);
      }
    }
  });
}

// Returns the first main layer in table order. Without one it returns null and leaves *mapLayer as
// it was, so callers set their variable to null beforehand.
EntityLayer* EntityRes::FirstMainLayer(MapLayer** mapLayer) {
  for (const auto& [key, value] : layers_) {
    if (key->LayerType == kMainLayer) {
      if (mapLayer) *mapLayer = key;
      return value;
    }
  }
  return nullptr;
}

// The map's bounds in world units, at 16 units per tile: 100 by 50 tiles give 1600 by 800. A
// missing size pointer gives an extent of 0.
QuadRect EntityRes::MapRect() const {
  const float w = mapWidth_ ? float(*mapWidth_) * 16.0f : 0.0f;
  const float h = mapHeight_ ? float(*mapHeight_) * 16.0f : 0.0f;
  return QuadRect{0, 0, w, h};
}

// Finds the layer's entity layer, or makes it and places the layer's records on first use. The new
// layer is in the table and has its quadtree before the first entity is created, so entity code
// that asks for the same layer meanwhile finds this one and does not place the records twice.
EntityLayer& EntityRes::GetEntityLayer(MapLayer& layer) {
  if (EntityLayer* found = layers_.Find(&layer)) return *found;
  EntityLayer& entityLayer = layers_.Insert(&layer);
  entityLayer.quadtree = std::make_unique<Quadtree>(MapRect());
  for (const EntityLoad& record : layer.placements) {
    if (PassesSpawnRule(record)) CreateEntityFromRecord(record, &layer, &entityLayer);
  }
  return entityLayer;
}

// Decides whether a map record is placed. The difficulty test comes first and can only reject; the
// flag tests then decide for the records that passed it. Within each group the first flag set
// wins, so a record with both kFlagD0Hide and kFlagD1Hide is hidden at difficulty 0 only.
bool EntityRes::PassesSpawnRule(const EntityLoad& r) const {
  if (placeEveryRecord_) return true;
  const int difficulty =
      services_ && services_->DifficultyPointer ? *services_->DifficultyPointer : 0;
  bool pass = true;
  if (r.Has(kFlagD0Hide)) {
    pass = difficulty != 0;
  } else if (r.Has(kFlagD1Hide)) {
    pass = difficulty != 1;
  } else if (r.Has(kFlagD0Show)) {
    pass = difficulty == 0;
  } else if (r.Has(kFlagD1Show)) {
    pass = difficulty == 1;
  }
  if (!pass) return false;
  const FlagSet* flags = services_ ? services_->FlagSetContext : nullptr;
  const FlagSet* skipFlags = services_ ? services_->SkipFlagSetContext : nullptr;
  // A missing set counts as one without the eid: the hide flags then let the record pass and the
  // show flags reject it.
  auto contains = [&r](const FlagSet* set) { return set && set->count(r.eid) > 0; };
  if (r.Has(kFlagFHide)) {
    pass = !contains(flags);
  } else if (r.Has(kFlagFShow)) {
    pass = contains(flags);
  }
  // The skip-flag test replaces the flag test's result.
  if (r.Has(kFlagSkHide)) {
    // For example, kFlagFHide with the eid in the flag set gives false, but kFlagSkHide with the
    // eid absent from the skip set turns that into true, and the record is placed.
    pass = !contains(skipFlags);
  } else if (r.Has(kFlagSkShow)) {
    pass = contains(skipFlags);
  }
  return pass;
}

// Creates an entity by type name, files it and announces it through OnAdded. Returns null when
// there is no factory or the factory knows no such type. The entity goes straight into the layer's
// list, not into pending, so callers that walk a list must allow for it growing.
std::shared_ptr<Entity> EntityRes::CreateEntityFromRecord(const EntityLoad& record,
                                                          MapLayer* layer,
                                                          EntityLayer* entityLayer) {
  if (!services_ || !services_->CreateEntityByName) return nullptr;
  std::shared_ptr<Entity> entity = services_->CreateEntityByName(record.name.c_str());
  if (!entity) return nullptr;
  entity->load = record;
  entity->hostPlaced = 1;
  // Previous and current position start equal, so the entity does not appear to have moved in from
  // elsewhere. With tiles 16 wide, column 10 gives 168, the middle of the tile.
  entity->x = entity->prevX = float(record.x) * view_->tileWidth + 8.0f;
  entity->y = entity->prevY = float(record.y) * view_->tileHeight + 8.0f;
  entity->SetAction(0, record.flags[kFlagLr]);
  if (record.Has(kFlagSimpAni)) {
    // With this flag the record's eid and event fields name the sheet and the animation to show.
    entity->sheet = entity->load.eid;
    entity->animation = entity->load.event;
  }
  // Players have no list, so for them the caller's returned pointer has to take over the
  // ownership.
  if (EntityList* list = entityLayer ? entityLayer->ListForGroup(entity->group) : nullptr) {
    list->push_back(entity);
  }
  entity->mapLayer = layer;
  entity->entityLayer = entityLayer;
  entity->services = services_;
  // Runs after the layer and service pointers are set, since the entity's own code may use them
  // here.
  entity->OnAdded(entity);
  KeepEntityBlock(entity);
  return entity;
}

// Creates an entity that has no map record, at a world position. Asking for the entity layer may
// create it, which also places that layer's own records.
std::weak_ptr<Entity> EntityRes::CreateEntityAt(MapLayer* layer, const std::wstring& typeName,
                                                float x, float y, int action, int direction) {
  if (!layer) return {};
  EntityLoad record;
  record.name = typeName;
  std::shared_ptr<Entity> entity = CreateEntityFromRecord(record, layer, &GetEntityLayer(*layer));
  if (!entity) return {};
  // OnAdded has already run by now, with the position, direction and action 0 taken from the blank
  // record; the requested values replace them afterwards.
  entity->x = entity->prevX = x;
  entity->y = entity->prevY = y;
  entity->direction = direction;
  entity->SetAction(action, direction);
  return entity;
}

// Empties the manager for the next map. Entities owned elsewhere are detached first, then the
// listed and pending ones are removed, and the layers are destroyed last because the steps before
// still use them.
void EntityRes::Clear() {
  // The players and any other entity linked from outside leave the layers before the layers go.
  for (const std::weak_ptr<Entity>& ref : linkedFromOutside_) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (!e || e->entityLayer == nullptr) continue;
    for (const auto& [mapLayer, layer] : layers_) {
      // Only addresses are compared, so a layer pointer that is no longer in the table is left
      // alone and not followed.
      if (layer != e->entityLayer) continue;
      RemoveEntityFromQuadtree(*e);
      e->entityLayer = nullptr;
      break;
    }
  }
  linkedFromOutside_.clear();
  templates_.clear();
  replaced_.clear();
  for (const auto& [mapLayer, layer] : layers_) {
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& entity : *list) entity->Remove();
      list->clear();
    }
    for (const auto& entity : layer->pending) entity->Remove();
    layer->pending.clear();
  }
  navGrids_.Clear();
  layers_.Clear();
}

// Returns the first live entity with that event, or null. Main layers come before the others, and
// within a layer objects come before enemies and effects, which settles the choice among
// duplicates.
std::shared_ptr<Entity> EntityRes::FindEntityByEvent(const std::wstring& eventName) {
  std::shared_ptr<Entity> found;
  ForEachEntityMainFirst([&](const std::shared_ptr<Entity>& e) {
    if (e->alive && e->load.event == eventName) found = e;
    return bool(found);
  });
  return found;
}

void EntityRes::PlaceEntityAtTile(std::weak_ptr<Entity> ref, int column, int row) {
  if (auto e = ref.lock()) {
    // The tile's centre: column 3 with tiles 16 wide gives 48 + 8 = 56.
    e->x = e->prevX = float(column) * view_->tileWidth + view_->tileWidth * 0.5f;
    e->y = e->prevY = float(row) * view_->tileHeight + view_->tileHeight * 0.5f;
  }
}

// Takes over the target's position and direction. Nothing changes unless both the entity and a
// live target exist.
void EntityRes::MoveEntityToEvent(std::weak_ptr<Entity> ref, const std::wstring& eventName) {
  auto e = ref.lock();
  auto target = FindEntityByEvent(eventName);
  if (!e || !target) return;
  e->x = e->prevX = target->x;
  e->y = e->prevY = target->y;
  e->direction = target->direction;
}

// Spawns at a tile's centre on the named layer, or on the first main layer when no name is given.
// A name that matches no layer gives null and does not fall back to the main layer.
std::shared_ptr<Entity> EntityRes::SpawnEntity(const std::wstring& typeName, int column, int row,
                                               int direction, const wchar_t* layerName,
                                               const wchar_t* eventName) {
  MapLayer* target = nullptr;
  if (layerName && *layerName) {
    for (const auto& [mapLayer, layer] : layers_) {
      if (mapLayer->Name == layerName) {
        target = mapLayer;
        break;
      }
    }
  } else {
    FirstMainLayer(&target);
  }
  if (!target) return nullptr;
  std::shared_ptr<Entity> entity =
      CreateEntityAt(target, typeName, float(column) * view_->tileWidth + view_->tileWidth * 0.5f,
                     float(row) * view_->tileHeight + view_->tileHeight * 0.5f, 0, direction)
          .lock();
  // Set after creation, so the entity's OnAdded does not see this event name yet.
  if (entity && eventName && *eventName) entity->load.event = eventName;
  return entity;
}

// The entity stays in its list here, which lets callers delete while they walk the list.
void EntityRes::DeleteEntity(std::weak_ptr<Entity> ref) {
  if (auto e = ref.lock()) {
    e->Remove();
    e->sheet.clear();
  }
}

void EntityRes::DeleteEventEntities(const std::wstring& eventName) {
  for (const auto& [mapLayer, layer] : layers_) {
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (auto it = list->begin(); it != list->end();) {
        std::shared_ptr<Entity> e = *it++;
        if (e->load.event == eventName) DeleteEntity(e);
      }
    }
  }
}

// Returning false keeps the walk going, so every live match is changed, not just the first.
void EntityRes::SetEventStateDir(const std::wstring& eventName, int action, int direction) {
  ForEachEntityMainFirst([&](const std::shared_ptr<Entity>& e) {
    if (e->alive && e->load.event == eventName) e->SetAction(action, direction);
    return false;
  });
}

void EntityRes::SetEventState(const std::wstring& eventName, int action) {
  ForEachEntityMainFirst([&](const std::shared_ptr<Entity>& e) {
    // The entity's current direction is passed back in, so only the action changes.
    if (e->alive && e->load.event == eventName) e->SetAction(action, e->direction);
    return false;
  });
}

void EntityRes::SetEventNamedStateDir(const std::wstring& eventName, const std::wstring& command,
                                      int value) {
  ForEachEntityMainFirst([&](const std::shared_ptr<Entity>& e) {
    if (e->alive && e->load.event == eventName) e->Command(command, value);
    return false;
  });
}

void EntityRes::SetEventNamedState(const std::wstring& eventName, const std::wstring& command) {
  ForEachEntityMainFirst([&](const std::shared_ptr<Entity>& e) {
    // Without a value from the caller, the command receives the entity's own direction.
    if (e->alive && e->load.event == eventName) e->Command(command, e->direction);
    return false;
  });
}

// Selects by the type name in the record instead of the event, so it reaches entities that have no
// event.
void EntityRes::SetTypeNamedState(const std::wstring& typeName, const std::wstring& command) {
  ForEachEntityMainFirst([&](const std::shared_ptr<Entity>& e) {
    if (e->alive && e->load.name == typeName) e->Command(command, e->direction);
    return false;
  });
}

namespace {
// What a replacement takes over from the old entity, copied before anything is created.
struct ReplacementNote {
  MapLayer* layer;
  float x, y;
  int direction;
  EntityLoad load;
  uint8_t hidden;
};
}  // namespace

void EntityRes::ReplaceEventEntitiesDir(const std::wstring& eventName, const std::wstring& newType,
                                        int action, int direction) {
  // The address marks the direction as given; ReplaceEventEntities passes null, and each new
  // entity then keeps the direction of the one it replaces.
  ReplaceEventEntitiesImpl(eventName, newType, action, &direction);
}

// Replaces the event's entities on the first main layer only. It first notes and removes all
// matches and then creates the new ones, because creation appends to the lists being walked and
// the walk would reach the newcomers.
void EntityRes::ReplaceEventEntitiesImpl(const std::wstring& eventName,
                                         const std::wstring& newType, int action,
                                         const int* direction) {
  EntityLayer* main = FirstMainLayer();
  if (!main) return;
  // The keys are plain addresses, which a later entity may be given again. Dropping the expired
  // entries first keeps such an entity from being taken for one already replaced.
  std::erase_if(replaced_, [](const auto& entry) { return entry.second.expired(); });
  std::vector<ReplacementNote> notes;
  for (EntityList* list : {&main->objects, &main->enemies, &main->effects}) {
    for (const auto& e : *list) {
      if (e->load.event != eventName) continue;
      // Replaced already (it lives, so the entry is this entity's own).
      if (replaced_.count(e.get()) != 0) continue;
      notes.push_back({e->mapLayer, e->x, e->y, direction ? *direction : e->direction, e->load,
                       e->hidden});
      e->Remove();
      replaced_.emplace(e.get(), e);
    }
  }
  for (const auto& note : notes) {
    auto entity = CreateEntityAt(note.layer, newType, note.x, note.y, action, note.direction).lock();
    if (!entity) continue;
    // Everything of the old record but the type name and the tile.
    const std::wstring name = entity->load.name;
    const int tx = entity->load.x, ty = entity->load.y;
    // The replacement inherits the event name, so later calls for the event find it. Only the old
    // entity is noted in replaced_, so a second call replaces the newcomer and skips the old one
    // if it is still listed.
    entity->load = note.load;
    entity->load.name = name;
    entity->load.x = tx;
    entity->load.y = ty;
    entity->hidden = note.hidden;
  }
}

void EntityRes::ReplaceEventEntities(const std::wstring& eventName, const std::wstring& newType,
                                     int action) {
  ReplaceEventEntitiesImpl(eventName, newType, action, nullptr);
}

void EntityRes::MoveEventEntitiesToEvent(const std::wstring& eventName,
                                         const std::wstring& targetEvent) {
  // Looked up once before the walk, so all matches gather at one spot. If both names are the same,
  // they gather at the first live entity of that event.
  const std::shared_ptr<Entity> target = FindEntityByEvent(targetEvent);
  if (!target) return;
  for (const auto& [mapLayer, layer] : layers_) {
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& e : *list) {
        if (e->load.event != eventName) continue;
        e->x = target->x;
        e->y = target->y;
        e->direction = target->direction;
      }
    }
  }
}

// Resets the main layers to their map records for the types whose name contains one of the texts:
// "Door" matches "IronDoor2". Objects are removed only if they match, but enemies and effects are
// all removed, and only the matching ones come back.
void EntityRes::ResetEntityTypes(const std::vector<std::wstring>& texts) {
  auto matches = [&texts](const std::wstring& typeName) {
    for (const auto& t : texts) {
      if (typeName.find(t) != std::wstring::npos) return true;
    }
    return false;
  };
  // Collect first: creating entities below must not disturb the walk over the layers.
  std::vector<std::pair<MapLayer*, EntityLayer*>> mains;
  for (const auto& entry : layers_) {
    if (entry.first->LayerType == kMainLayer) mains.push_back(entry);
  }
  for (auto [mapLayer, layer] : mains) {
    for (const auto& e : layer->objects) {
      if (matches(e->load.name)) e->Remove();
    }
    RefreshEntities(layer->objects);
    for (const auto& e : layer->enemies) e->Remove();
    RefreshEntities(layer->enemies);
    for (const auto& e : layer->effects) e->Remove();
    RefreshEntities(layer->effects);
    for (const EntityLoad& record : mapLayer->placements) {
      // The spawn rule is asked again with the present difficulty and flags, so a record placed at
      // first may now stay out, and the other way round.
      if (matches(record.name) && PassesSpawnRule(record)) {
        CreateEntityFromRecord(record, mapLayer, layer);
      }
    }
  }
}

// The inverse of the drawing transform, with the same rounding of the camera so that the pointer
// meets what is drawn under it. With scale 2 and camera 10.3, floor(20.6) is 20 and mouse 100
// gives 60; drawing 60 gives 120 - 20 = 100 again. The scale must not be 0.
void EntityRes::MouseToWorld(float mouseX, float mouseY, float& x, float& y) const {
  const float s = view_->scale;
  x = (mouseX + std::floor(s * view_->cameraX)) / s;
  y = (mouseY + std::floor(s * view_->cameraY)) / s;
}

bool EntityRes::IsPointInView(float x, float y) const {
  const float s = view_->scale;
  const float px = x * s - std::floor(s * view_->cameraX);
  const float py = y * s - std::floor(s * view_->cameraY);
  // Both edges count as inside, and only the point is tested, not an entity's extent. With width
  // 640, scale 2 and camera 10.3, x = 330 lands on 640 and is in view, while 330.5 lands on 641
  // and is not.
  return px >= 0 && px <= view_->width && py >= 0 && py <= view_->height;
}

// Hands out the live table, not a copy, so callers see later changes. The untyped pointer must be
// an EntityRes, as in the other service functions.
EntityLayerMap* EntityRes::ServiceGetEntityTable(void* manager) {
  return manager ? &static_cast<EntityRes*>(manager)->layers_ : nullptr;
}

void EntityRes::ServiceGetViewInfo(void* manager, float* width, float* height, float* scale,
                                   float* cameraX, float* cameraY) {
  if (!manager) return;
  const EntityView& v = *static_cast<EntityRes*>(manager)->view_;
  // Each output is optional; with a null manager none is written.
  if (width) *width = v.width;
  if (height) *height = v.height;
  if (scale) *scale = v.scale;
  if (cameraX) *cameraX = v.cameraX;
  if (cameraY) *cameraY = v.cameraY;
}

void EntityRes::ServiceGetMouseWorldPosition(void* manager, float* x, float* y) {
  auto* res = static_cast<EntityRes*>(manager);
  // Without a manager or a mouse reader the outputs keep their values, so callers should
  // initialise them.
  if (!res || !res->mouseReader_) return;
  float mx = 0, my = 0, wx = 0, wy = 0;
  res->mouseReader_(mx, my);
  res->MouseToWorld(mx, my, wx, wy);
  if (x) *x = wx;
  if (y) *y = wy;
}

bool EntityRes::ServiceIsPointInView(void* manager, float x, float y) {
  return manager && static_cast<EntityRes*>(manager)->IsPointInView(x, y);
}

// Adds a child made by entity code to its parent's layer. It waits in pending instead of joining a
// list, so spawning during a step does not alter the list being walked. Position and action are
// left as the caller set them.
void EntityRes::ServiceSpawnEntity(std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
  if (!parent || !child) return;
  child->mapLayer = parent->mapLayer;
  child->entityLayer = parent->entityLayer;
  child->services = parent->services;
  EntityCollision& c = child->collision;
  const EntityCollision& p = parent->collision;
  // The child gets the parent's map collision data before OnAdded, so its own code can already
  // test against the tiles there.
  c.layerColor = p.layerColor;
  c.tileGrid = p.tileGrid;
  c.attributeTable = p.attributeTable;
  c.attributeCount = p.attributeCount;
  c.tileSetWidth = p.tileSetWidth;
  c.gridWidth = p.gridWidth;
  c.tileCollision = p.tileCollision;
  c.changedTiles = p.changedTiles;
  child->OnAdded(child);
  AppendPending(parent->entityLayer, std::move(child));
}

void EntityRes::AppendPending(EntityLayer* layer, std::shared_ptr<Entity> child) {
  // With a null layer the child is not stored, and it is destroyed here unless someone else holds
  // it.
  if (layer && child) layer->pending.push_back(std::move(child));
}
