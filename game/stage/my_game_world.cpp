// The frame step of a running game: the map layers with the player list, the players' triggers,
// the AI partners and player 2's switching, the exchange of the players, and the queries for the
// nearest global entity.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/audio/sound_effects.h"
#include "engine/resource/entity_dll.h"
#include "engine/world/entity_layer.h"
#include "engine/world/quadtree.h"
#include "engine/world/tile_collision.h"
#include "game/stage/my_game.h"

namespace {

// These masks are tested in an entity's inputBits and set in its heldBits; a bit put into heldBits
// marks that key's press as already used.
constexpr uint32_t kGameDownBit = shell::ActionMask(shell::kActionDown);
constexpr uint32_t kGameOkBit = 0x10u;
constexpr uint32_t kGameJumpBit = 0x40u;
constexpr uint32_t kSwitchBit = 0x2000u;

// An empty pointer gives false here, so callers that must treat "no entity" and "null" alike test
// both.
bool IsNullType(const std::shared_ptr<Entity>& e) { return e && e->load.name == L"null"; }

// A layer without a tile set name gets default links, so users of the result must cope with a null
// attribute table.
TileSetLinks LinksOfLayer(PxaCache& tileSets, const MapLayer& layer) {
  if (layer.PxaName.empty()) return TileSetLinks{};
  return TileSetLinksOf(tileSets.Get(layer.PxaName));
}

// The box members are distances from the entity's position, not coordinates, and a point exactly
// on an edge counts as inside.
bool PointInBox(const Entity& e, float px, float py) {
  const EntityCollision& c = e.collision;
  return px >= e.x - c.boxLeft && px <= e.x + c.boxRight && py >= e.y - c.boxTop &&
         py <= e.y + c.boxBottom;
}

}  // namespace

// The length test shuts out the bare word: "enemy" has 5 characters and fails, while "enemy1" and
// "bigenemy" pass. The search is case-sensitive.
bool IsEnemyTypeName(const std::wstring& typeName) {
  return typeName.size() > 5 && typeName.find(L"enemy") != std::wstring::npos;
}

// Tests the box of `e` as if it stood at (x, y), without moving the entity, so PlaceClear can try
// many spots. The first main layer alone decides; non-finite coordinates are never clear.
bool MyGame::ClearSpotFor(const Entity& e, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  for (MapLayer& layer : map.Layers()) {
    if (layer.LayerType != kMainLayer) continue;
    const TileSetLinks links = LinksOfLayer(pxaCache, layer);
    CollisionBody body;
    LoadCollisionBody(e, body);
    const float left = x - body.left, right = x + body.right;
    const float top = y - body.top, bottom = y + body.bottom;
    const float width = float(map.MapW()) * kTileSize, height = float(map.MapH()) * kTileSize;
    // The negated form also rejects a box whose bounds are NaN, since comparisons with NaN are
    // false. A box flush with the map's edge still passes.
    if (!(left >= 0.0f && top >= 0.0f && right <= width && bottom <= height)) return false;
    TileGridView view;
    view.tiles = layer.tileGrid.data();
    view.tileCount = layer.tileGrid.size();
    view.attributes = links.attributes;
    view.attributeCount = links.attributes != nullptr ? size_t(links.attributeCount) : 0;
    view.gridWidth = layer.gridWidth;
    // The cells the box overlaps with area (a box edge on a cell edge does not reach into it).
    const int64_t c0 = int64_t(std::floor(left / kTileSize));
    // With a tile size of 16, right = 32 gives ceil(2) - 1 = 1, so column 2 is left out; right =
    // 33 gives 3 - 1 = 2 and column 2 is tested.
    const int64_t c1 = int64_t(std::ceil(right / kTileSize)) - 1;
    const int64_t r0 = int64_t(std::floor(top / kTileSize));
    const int64_t r1 = int64_t(std::ceil(bottom / kTileSize)) - 1;
    for (int64_t r = r0; r <= r1; ++r) {
      for (int64_t c = c0; c <= c1; ++c) {
        if (IsSolidBlockFor(body, view.AttributeAt(c, r))) return false;
      }
    }
    return true;
  }
  // Without a main layer there is nothing to stand in, so no spot counts as clear.
  return false;
}

// Searches square rings of cells outward from the entity's own cell and moves it to the centre of
// the first clear one. An entity that already stands clear stays exactly where it is, and on
// failure it is left untouched.
bool MyGame::PlaceClear(Entity& e) {
  if (ClearSpotFor(e, e.x, e.y)) return true;
  const int64_t columns = map.MapW(), rows = map.MapH();
  if (columns <= 0 || rows <= 0) return false;
  auto cellOf = [](float v, int64_t cells) {
    // A non-finite position starts the search at cell 0. Clamping happens while the value is still
    // a float, because converting a huge float to int64_t is undefined.
    const float cell = std::isfinite(v) ? std::floor(v / kTileSize) : 0.0f;
    return int64_t(std::clamp(cell, 0.0f, float(cells - 1)));
  };
  const int64_t c0 = cellOf(e.x, columns), r0 = cellOf(e.y, rows);
  // The start cell lies inside the map, so no cell is farther than max(columns, rows) - 1 from it
  // and the rings cover the whole map.
  const int64_t reach = std::max(columns, rows);
  for (int64_t ring = 0; ring <= reach; ++ring) {
    // The ring's cells, nearest rows first, so that a spot above and below weigh alike.
    for (int64_t dr = 0; dr <= ring; ++dr) {
      for (const int64_t r : {r0 - dr, r0 + dr}) {
        for (int64_t dc = -ring; dc <= ring; ++dc) {
          // Keeps just the ring's edge, as earlier rings have tested the inside. For ring 2, row
          // offset 1 leaves columns -2 and 2, while row offset 2 leaves all five.
          if (std::max(std::abs(dc), dr) != ring) continue;
          const int64_t c = c0 + dc;
          if (c < 0 || r < 0 || c >= columns || r >= rows) continue;
          const float x = float(c) * kTileSize + 8.0f, y = float(r) * kTileSize + 8.0f;
          if (!ClearSpotFor(e, x, y)) continue;
          // The previous and drawn positions go along, so the jump doesn't remain as a distance
          // between them and the new position.
          e.x = e.prevX = e.drawX = x;
          e.y = e.prevY = e.drawY = y;
          e.vx = e.vy = 0.0f;
          return true;
        }
        // At row offset 0 both rows of the pair are the same one, so the second pass is skipped.
        if (dr == 0) break;
      }
    }
  }
  return false;
}

// Layers are stepped in map order, the player list ahead of the main layer's own entities.
// Pre-steps and the mouse requests come after that, so they work on the world as this frame left
// it.
void MyGame::StepWorld() {
  if (debugKillRequest) {
    debugKillRequest = 0;
    for (const auto& [mapLayer, layer] : entities.Layers()) {
      if (mapLayer->LayerType != kMainLayer) continue;
      for (EntityList* list : {&layer->objects, &layer->enemies}) {
        for (const auto& e : *list) {
          if (IsEnemyTypeName(e->load.name)) {
            int dealt = 0;
            e->TakeDamage(std::weak_ptr<Entity>(), 9999, 0.0f, false, 0, 0.0f, 0.0f, dealt);
          }
        }
      }
      break;
    }
  }
  for (MapLayer& layer : map.Layers()) {
    // A layer gets its first step even while invisible; from then on it is stepped only when
    // visible.
    if (layer.firstStep) {
      layer.firstStep = false;
    } else if (!layer.Visiable) {
      continue;
    }
    const TileSetLinks links = LinksOfLayer(pxaCache, layer);
    StepPlayerList(layer, links);
    entities.AttachTileCollision(layer, links);
    entities.UpdateLayer(layer);
  }
  for (MapLayer& layer : map.Layers()) {
    if (!layer.Visiable) continue;
    // A hidden layer keeps its count, so its pre-steps run, without sound, in the first frame that
    // finds it visible.
    for (; layer.preStepsLeft > 0; --layer.preStepsLeft) {
      SetSoundSilence(true);
      entities.PrewarmLayer(layer);
      SetSoundSilence(false);
    }
  }
  if ((debugDragRequest || debugPickRequest) && mouseReader) {
    int mx = 0, my = 0;
    mouseReader(&mx, &my);
    const float s = worldView.scale > 0.0f ? worldView.scale : 1.0f;
    // The scaled camera is floored to a whole screen pixel before the mouse is added. With scale
    // 2, cameraX 10.3 and mx 5: floor(20.6) = 20, and (20 + 5) / 2 = 12.5.
    const float px = (std::floor(s * worldView.cameraX) + float(mx)) / s;
    const float py = (std::floor(s * worldView.cameraY) + float(my)) / s;
    if (debugDragRequest) {
      for (auto& [id, ref] : globalEntities) {
        if (auto e = ref.lock()) {
          e->x = e->prevX = px;
          e->y = e->prevY = py;
        }
      }
    }
    if (debugPickRequest) {
      for (const auto& e : playerList) {
        if (PointInBox(*e, px, py)) {
          player1 = e;
          break;
        }
      }
    }
  }
  // Requests are dropped even when no mouse reader is set, so an old one can't take effect in a
  // later frame.
  debugDragRequest = 0;
  debugPickRequest = 0;
}

// Steps the player list as part of the main layer and then clears out the dead. `e` refers into
// the vector, so the list must not grow during the loop; entities in pendingGlobals wait until it
// is over.
void MyGame::StepPlayerList(MapLayer& layer, const TileSetLinks& tiles) {
  if (layer.LayerType != kMainLayer) return;
  for (size_t i = 0; i < playerList.size(); ++i) {
    // By reference: the list's pointer must be the only strong one the checks see.
    const std::shared_ptr<Entity>& e = playerList[i];
    CheckEntityInitialized(e);
    entities.AttachTileLinks(*e, layer, tiles);
    // The entity leaves the quadtree before it moves and is inserted again after Update. A hidden
    // one stays out, so queries don't find it.
    EntityRes::RemoveEntityFromQuadtree(*e);
    CheckEntityReferences(e);
    if (e->alive) {
      if (!e->hidden) {
        // Contacts are worked out for the starting place before the first Update, which would
        // otherwise run without knowing whether the entity stands on ground.
        if (e->firstStepPending) {
          e->firstStepPending = 0;
          e->ClearContacts();
          e->CollideWithMap();
        }
        e->Update();
        entities.InsertEntityIntoQuadtree(*e);
        entities.CheckAnimation(*e);
      }
    } else if (auto entry = globalEntities.find(e->globalId);
               entry != globalEntities.end() && entry->second.lock() == e) {
      // The id may already name a newer entity (SGP or SWC registered one over it).
      globalEntities.erase(entry);
    }
  }
  RemoveDeadPlayerListEntities(layer, tiles);
  ReleaseLandingWait();
  // Taking from the back reverses the order: pending A, B join the list as B, A. They get their
  // first step in the next frame.
  while (!pendingGlobals.empty()) {
    playerList.push_back(pendingGlobals.back());
    pendingGlobals.pop_back();
  }
}

int MyGame::RemoveDeadPlayerListEntities(MapLayer& layer, const TileSetLinks& tiles) {
  // Holds the removed entities until the function returns, so none of them is destroyed through
  // this list while it is still being walked.
  std::vector<std::shared_ptr<Entity>> released;
  for (auto it = playerList.begin(); it != playerList.end();) {
    if ((*it)->alive) {
      ++it;
      continue;
    }
    CheckEntityInitialized(*it);
    entities.AttachTileLinks(**it, layer, tiles);
    // An entity that died in its own Update was put back into the quadtree right afterwards, so it
    // has to be taken out here before its pointer goes.
    EntityRes::RemoveEntityFromQuadtree(**it);
    CheckEntityReferences(*it);
    released.push_back(std::move(*it));
    it = playerList.erase(it);
  }
  return int(released.size());
}

// Ends the wait once player 1 stands on ground and player 2 does too; an absent or "null" player 2
// doesn't hold it up. This never starts a wait.
void MyGame::ReleaseLandingWait() {
  auto p1 = player1.lock();
  if (!p1 || !p1->collision.blockedBottom) return;
  auto p2 = player2.lock();
  if (!p2 || IsNullType(p2) || p2->collision.blockedBottom) events.waitStanding = false;
}

// Player 1 is tested first, and an event queued for him ends the check, so player 2 can't start
// another in the same call. Characters run by the AI trigger nothing.
void MyGame::CheckPlayerTriggers() {
  if (events.HasQueuedEvents()) return;
  std::weak_ptr<Entity>* players[2] = {&player1, &player2};
  for (int i = 0; i < 2; ++i) {
    auto p = players[i]->lock();
    // A hidden character (a dead one is hidden) is out of the world: it touches nothing.
    if (!p || IsNullType(p) || p->aiEnabled || p->hidden) continue;
    CheckPlayerTrigger(p);
    if (events.HasQueuedEvents()) {
      // The press started an event: it is spent, and shows no mark while it is held on. Its
      // down key (the characters' examine key) is held until released: a change of room clears
      // the input words, and the key still down would then count as a new press there.
      if (p->checkActive) {
        checkLatch_[size_t(i)] = false;
        p->heldBits |= p->inputBits & kGameDownBit;
      }
      return;
    }
    // The latch is armed while the check is inactive and spent by the first mark, so holding the
    // key shows one mark, not one per frame.
    if (!p->checkActive) {
      checkLatch_[size_t(i)] = true;
    } else if (checkLatch_[size_t(i)]) {
      events.triggerEntity.reset();
      damageNumbers.AddMark(p->x, p->y - 18.0f);
      checkLatch_[size_t(i)] = false;
    }
  }
}

// Queues the event of the first suitable entity the quadtree returns for the player's box. Touch
// is tested before check, so an entity with both flags fires as "tTouch" even when the player is
// examining.
void MyGame::CheckPlayerTrigger(const std::weak_ptr<Entity>& player) {
  auto p = player.lock();
  if (!p || p->entityLayer == nullptr || !p->entityLayer->quadtree) return;
  const EntityCollision& c = p->collision;
  const QuadRect box{p->x - c.boxLeft, p->y - c.boxTop, c.boxLeft + c.boxRight,
                     c.boxTop + c.boxBottom};
  const QuadRect mapRect{0.0f, 0.0f, float(mapWidth) * 16.0f, float(mapHeight) * 16.0f};
  QuadRect query;
  // The box is clipped to the map first; a player entirely outside it makes no query.
  if (!IntersectQuadRects(box, mapRect, query)) return;
  triggerQuery_.clear();
  p->entityLayer->quadtree->Query(query, triggerQuery_);
  for (Entity* found : triggerQuery_) {
    auto e = found->weakSelf.lock();
    if (!e) continue;
    const wchar_t* trigger = nullptr;
    if (e->load.Has(kFlagTTouch)) {
      trigger = L"tTouch";
    } else if (e->load.Has(kFlagTCheck) && p->checkActive) {
      trigger = L"tCheck";
    } else {
      continue;
    }
    events.QueueEvent(e->load.event, trigger);
    events.triggerEntity = e;
    lastCheckPlayer = GetPlayerIndex(p);
    return;
  }
}

// First gives AI characters a living partner, then handles the switch keys. Both parts wait while
// events are queued, and the keys are also ignored while a sub-game freezes the world or locks the
// players' keys.
void MyGame::UpdatePartners() {
  if (events.HasQueuedEvents()) return;
  for (size_t i = 0; i < playerList.size(); ++i) {
    const std::shared_ptr<Entity>& e = playerList[i];
    if (!e->aiEnabled) continue;
    auto partner = e->aiController.lock();
    if (partner && partner->alive) continue;
    auto created = CreateByName(e->aiTypeKey);
    e->aiController = created;
    if (created && !IsNullType(created)) {
      SpawnChild(e, created);
    } else {
      // No usable partner could be created, so AI control is turned off instead of being retried
      // on each call.
      e->aiEnabled = 0;
    }
  }
  auto p1 = player1.lock();
  auto p2 = player2.lock();
  if (p2 && IsNullType(p2)) return;
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr && (sub->events.freezeWorld || sub->events.lockPlayerKeys)) return;
  }
  bool changed = false;
  if (enablePlayer2AISwitch && p2 && (p2->inputBits & kSwitchBit) != 0) {
    // Marks the press as used, so that holding the key doesn't flip the AI back and forth.
    p2->heldBits |= kSwitchBit;
    if (p2->aiEnabled) {
      p2->aiEnabled = 0;
      if (auto partner = p2->aiController.lock(); partner && partner->alive) {
        partner->Remove();
        p2->aiController.reset();
        changed = true;
      }
      if (playerCount != nullptr) *playerCount = 2;
      if (auto marker = CreateByName(L"sys_playerindex")) {
        marker->direction = 1;
        SpawnChild(p2, marker);
      }
    } else {
      // Only the flag is set here; the loop at the top creates the partner on a later call.
      p2->aiEnabled = 1;
      if (playerCount != nullptr) *playerCount = 1;
      changed = true;
    }
  }
  if (p1 && p2 && (p1->inputBits & kSwitchBit) != 0) {
    p1->heldBits |= kSwitchBit;
    // The two characters are about to trade slots, so the key is marked as used on both; otherwise
    // it could count as a new press for the one that becomes player 1.
    p2->heldBits |= kSwitchBit;
    SwapPlayers();
  }
  if (changed && items.open) {
    items.Update();
    items.Update();
  }
}

// From the swap on, p1 is the former player 2. If A was player 1 and B an AI-run player 2, B
// becomes player 1 without its partner and A takes over the AI flag; UpdatePartners gives A a
// partner later. With no AI involved, just the slots change.
void MyGame::SwapPlayers() {
  std::swap(player1, player2);
  auto p1 = player1.lock();
  auto p2 = player2.lock();
  if (p1 && p2) {
    if (auto partner = p1->aiController.lock(); partner && partner->alive) {
      partner->Remove();
      p1->aiController.reset();
    }
    if (p1->aiEnabled) {
      p2->aiEnabled = 1;
      p1->aiEnabled = 0;
    }
  }
  camera.SetTarget(player1, 0.0f);
  camera.SetSecondTarget(player2);
  ui.SwapPlayerStatus();
  if (auto marker = CreateByName(L"sys_playerindex")) {
    marker->direction = 0;
    SpawnChild(p1, marker);
  }
  if (p2 && !p2->aiEnabled) {
    if (auto marker = CreateByName(L"sys_playerindex")) {
      marker->direction = 1;
      SpawnChild(p2, marker);
    }
  }
}

// Gives 0 or 1 for the player slots and -1 for anything else, including an expired reference.
int MyGame::GetPlayerIndex(const std::weak_ptr<Entity>& entity) const {
  auto e = entity.lock();
  if (!e) return -1;
  if (e == player1.lock()) return 0;
  if (e == player2.lock()) return 1;
  return -1;
}

std::weak_ptr<Entity> MyGame::FindNearestGlobalEntity(float x, float y) {
  return FindNearest(x, y, -1, false);
}

// Side 0 accepts entities at or left of x, side 1 those at or right of it; other values don't
// filter.
std::weak_ptr<Entity> MyGame::FindNearestGlobalEntityOnSide(float x, float y, int side) {
  return FindNearest(x, y, side, false);
}

std::weak_ptr<Entity> MyGame::FindNearestVisibleGlobalEntity(float x, float y) {
  return FindNearest(x, y, -1, true);
}

std::weak_ptr<Entity> MyGame::FindNearestVisibleGlobalEntityOnSide(float x, float y, int side) {
  return FindNearest(x, y, side, true);
}

// Hidden, dead and "null" entities are skipped in all variants; visibleOnly adds the line-of-sight
// test. The result is empty when nothing qualifies.
std::weak_ptr<Entity> MyGame::FindNearest(float x, float y, int side, bool visibleOnly) {
  std::shared_ptr<Entity> best;
  float bestDistance = FLT_MAX;
  for (const auto& [id, ref] : globalEntities) {
    auto e = ref.lock();
    if (!e || !e->alive || IsNullType(e) || e->hidden) continue;
    if (side == 0 && !(e->x <= x)) continue;
    if (side == 1 && !(e->x >= x)) continue;
    // The sight test takes tile units, so x = 40 is passed as 2.5. If the service isn't set,
    // nothing counts as blocked.
    if (visibleOnly && services.IsSightBlocked != nullptr &&
        services.IsSightBlocked(e, x / 16.0f, y / 16.0f, e->x / 16.0f, e->y / 16.0f)) {
      continue;
    }
    const float dx = e->x - x, dy = e->y - y;
    // Squared distances order the same way as real ones, so no root is needed. On a tie the entity
    // met first stays.
    const float d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

// Marks OK as held for both players, and jump just for one standing on ground, then does the same
// in the sub-games.
void MyGame::HoldConfirmKeys() {
  for (auto* ref : {&player1, &player2}) {
    if (auto p = ref->lock()) {
      p->heldBits |= kGameOkBit;
      if (p->collision.blockedBottom) p->heldBits |= kGameJumpBit;
    }
  }
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr) sub->HoldConfirmKeys();
  }
}

void MyGame::SaveGlobalEntityPositions() {
  positionSnapshots.clear();
  for (const auto& [id, ref] : globalEntities) {
    auto e = ref.lock();
    if (!e || !e->alive) continue;
    // The snapshot is a bare Entity with just its positions and id filled in; its other members
    // say nothing about the real one.
    Entity& snapshot = positionSnapshots.emplace_back();
    snapshot.x = e->x;
    snapshot.y = e->y;
    snapshot.prevX = e->prevX;
    snapshot.prevY = e->prevY;
    snapshot.globalId = e->globalId;
  }
}

// The cache is emptied before the scripts and entities run, so they can't pick up entries stored
// under the former language. Sub-games reload their whole map instead.
void MyGame::ReloadLanguage() {
  pidCache.Clear();
  map.RunLanguageScripts();
  for (const auto& [mapLayer, layer] : entities.Layers()) {
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& e : *list) e->ReloadLanguage();
    }
  }
  for (MyGame* sub : items.SubGames()) {
    if (sub != nullptr) sub->ReloadMap();
  }
}
