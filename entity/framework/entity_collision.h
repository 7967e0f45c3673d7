// The contact record embedded in every Entity: collision options, the hit box, the contacts of
// the last collision pass, and the host's tile-map links with its tile-collision function.
// Part of the plug-in boundary: the host's tile collision writes it in place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Entity;
struct ChangedTiles;  // the host's record of a map layer's changed tiles

// The host's tile collision: moves the entity out of tiles and solid entities and fills its
// contacts. Arguments: the entity, its layer's tile grid (tile number per cell, row by row), the
// tile set's attribute table (attribute per tile number), the changed-tiles record, the grid width
// in cells and the tile-set width in tiles.
using TileCollisionCallback = void (*)(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                                       const int* attributes, ChangedTiles* changedTiles,
                                       int gridWidth, int tileSetWidth);

// Blocker kind of a side blocked by a solid entity (tile kinds are the tile attributes).
inline constexpr int kBlockerSolidEntity = 2;

struct EntityCollision {
  // The hit box and the tile links come first: the host reads them in every step, beside the
  // entity fields that precede the record in Entity.
  //
  // Hit box extents from the position, pixels: [x - boxLeft, x + boxRight] x [y - boxTop, ...].
  float boxLeft = 8.0f;
  float boxTop = 8.0f;
  float boxRight = 8.0f;
  float boxBottom = 8.0f;

  // Host tile-map links (owned by the host, outlive the entity).
  const std::vector<int>* tileGrid = nullptr;
  ChangedTiles* changedTiles = nullptr;
  const int* attributeTable = nullptr;
  TileCollisionCallback tileCollision = nullptr;
  int gridWidth = 0;
  int tileSetWidth = 0;
  int attributeCount = 0;  // entries of attributeTable; a tile index beyond it has attribute 0

  uint8_t collidesWithTiles = 0;    // the tile collision works on this entity at all
  uint8_t blockedBySolids = 0;      // pushed out of blocking tiles and solid entities
  uint8_t solidToPlayers = 0;       // blocks playable characters
  uint8_t solid = 0;                // blocks every entity with blockedBySolids
  uint8_t waterBody = 0;            // entities touching it count as in water
  uint8_t ignoreSolidEntities = 0;  // skips the solid-entity pass
  uint8_t breaksTiles = 0;          // records the breakable tiles it touches

  // Contacts of the last pass; blockedBottom means standing.
  uint8_t blockedLeft = 0;
  uint8_t blockedTop = 0;
  uint8_t blockedRight = 0;
  uint8_t blockedBottom = 0;
  int blockerLeft = 0;  // what blocked that side: a tile attribute, or kBlockerSolidEntity
  int blockerTop = 0;
  int blockerRight = 0;
  int groundKind = 0;   // the blocker below
  uint8_t slope[4] = {};
  uint8_t onDamagingTile = 0;  // touching a hazard tile this pass

  // Solid entities blocking on each side.
  std::weak_ptr<Entity> neighbourLeft;
  std::weak_ptr<Entity> neighbourTop;
  std::weak_ptr<Entity> neighbourRight;
  std::weak_ptr<Entity> neighbourBottom;

  uint8_t inWater = 0;
  uint8_t altTileAttributes = 0;  // tile-test variant: the special water tiles count as wall
  uint8_t wholeTileWater = 0;     // tile-test variant: a water cell counts over its whole area
  uint8_t inCurrent = 0;
  int currentDirection = 0;         // numeric-keypad code 1..9 of the current's push
  uint8_t inHazardLiquid = 0;       // touching deadly water this pass
  int deadlyTileDamage = 127;       // damage taken from the deadly tile kind
  uint32_t layerColor = 0xFFFFFFFFu;  // colour of the entity's map layer (host)
};
