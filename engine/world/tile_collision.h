// Collision of one moving box with a layer's tile grid.
//
// The passes work on a CollisionBody: the entity members that tile and solid-entity collision
// read and write, copied out of the entity before a collision call and back after it. Positions
// are map pixels, speeds pixels per step, cells 16 x 16 pixels; the cell at column c, row r covers
// [16c, 16c + 16] x [16r, 16r + 16].
//
// A pass only sets contact members (the small-box pass first zeroes the four blocker kinds);
// clearing them is the entity's ClearContacts. Passes allocate nothing and touch only the cells
// within one cell of the box. Cells outside the grid (on any side) are attribute 0 and do nothing.
// A body whose position or box is not finite, or whose box is inverted, is left alone.
// Thread: game thread; the grid and the changed-tiles record are written by tile breaking.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/world/tile_attributes.h"

class Entity;
struct ChangedTiles;  // a map layer's tiles broken this step (engine/world/map_layer.h)

// Sides in the order of the entity's members: left, up, right, down.
enum TileSide : int { kSideLeft = 0, kSideUp = 1, kSideRight = 2, kSideDown = 3 };

struct CollisionBody {
  // read (position and velocity are also written)
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  int direction = 0;  // 0 facing left, other right
  int group = 0;      // 0 object, 1 player, 2 enemy, 3 effect
  float left = 8, top = 8, right = 8, bottom = 8;  // hit box extents
  bool collidesWithTiles = false;
  bool pushedBySolids = false;
  bool breaksTiles = false;
  bool waterIsSolid = false;
  bool fullCellWater = false;
  bool hazardImmune = false;
  int hurtCooldown = 0;  // written by HurtByTile
  int deadlyTileDamage = 127;
  int groundGraceCounter = 0;
  int groundGraceSteps = 3;
  int hitsMade = 0;  // set to hitLimit by a break
  int hitLimit = 0;
  bool attackArmed = true;
  // contacts (set, never cleared, by the passes)
  uint8_t blocked[4] = {0, 0, 0, 0};
  int blockerKind[4] = {0, 0, 0, 0};
  uint8_t slopeContact[4] = {0, 0, 0, 0};  // slope contacts 1..4
  uint8_t hazardTouch = 0;
  uint8_t inWater = 0;
  uint8_t inCurrent = 0;
  int currentDirection = 0;
  uint8_t tileFlag = 0;

  float LeftEdge() const { return x - left; }
  float RightEdge() const { return x + right; }
  float TopEdge() const { return y - top; }
  float BottomEdge() const { return y + bottom; }
};

// The writable side of a layer's tiles: the grid that breaking lowers, and the record the entity
// step later moves into the layer's tile map. `tiles` must be the grid `view.tiles` points to.
struct TileMapLinks {
  TileGridView view;
  int32_t* tiles = nullptr;          // null: no tile breaks
  ChangedTiles* changed = nullptr;   // null: no tile breaks
};

// What a pass asks of the entity that owns the body. The body passed in is the one being
// collided; a hook may change it (knock-back, counters), and the pass goes on from there.
class TileCollisionHooks {
 public:
  struct Damage {
    bool taken = false;  // the entity's TakeDamage result
    int dealt = 0;       // its out-value
  };
  // TakeDamage with no attacker, `damage`, the given angle, flag false and the values 0, 2, 2.
  virtual Damage TakeTileDamage(CollisionBody& body, int damage, float angle) = 0;
  // AddDamageNumber (amount, x, y, kind 0, the entity) when the host shows damage numbers.
  virtual void ShowDamageNumber(CollisionBody& body, int amount, float x, float y) = 0;
  // OnHit with no victim, after the body broke a tile.
  virtual void OnTileBroken(CollisionBody& body) = 0;

 protected:
  ~TileCollisionHooks() = default;
};

// The pass for boxes wider and taller than 4 pixels.
void CollideWithTiles(CollisionBody& body, TileMapLinks& map, TileCollisionHooks& hooks);
// The pass for thin or small boxes (left + right <= 4 or top + bottom <= 4).
void CollideSmallWithTiles(CollisionBody& body, TileMapLinks& map, TileCollisionHooks& hooks);
// The pass the box's size selects.
void CollideBodyWithTiles(CollisionBody& body, TileMapLinks& map, TileCollisionHooks& hooks);

// Hurts a body by a tile: angle 315 facing left, 225 facing right; a hit that dealt damage starts
// the hurt cool-down of 180 steps; a taken hit of a non-player shows the damage 16 pixels above.
void HurtBodyByTile(CollisionBody& body, int damage, TileCollisionHooks& hooks);

// Breaks the cell (column, row) when the body breaks tiles and its box strictly overlaps the cell:
// records (key, index - 1) in the changed tiles unless the key is there already, lowers the grid
// cell by one, uses up the body's hits and calls OnTileBroken. A cell of index 0 (no tile), a
// cell outside the grid or missing links break nothing. Returns whether the cell broke.
bool BreakBodyTile(CollisionBody& body, int column, int row, TileMapLinks& map,
                   TileCollisionHooks& hooks);

// Whether a cell of this attribute stops the body as a solid block: solid and breakable blocks,
// the group blocks of the body's group, and water when its water-is-solid byte is set.
bool IsSolidBlockFor(const CollisionBody& body, int attribute);

// Where a push by something other than the tiles (a solid entity) may take the body along one
// axis: from its position toward `target` (x when `horizontal`, else y), stopped where the
// box's leading edge would first enter a cell that is a solid block for the body; a box already
// reaching into such a cell goes no deeper into it. Cells count when the box reaches more than
// 4 px into them across the push (as the tiles' wall test needs; a body standing on the floor is
// pushed sideways). A body or target that is not finite, or an empty grid, leaves the target as
// it is.
float LimitPushByTiles(const CollisionBody& body, const TileGridView& tiles, bool horizontal,
                       float target);

inline constexpr int kTileHurtCooldown = 180;

// --- Entities ---------------------------------------------------------------------------------
// The entity members behind a CollisionBody (hurt cool-down = hazardImmunityTimer, hits made and
// limit = hitCount and maxHits). Load copies every field the passes read or write; Store writes
// them back.
void LoadCollisionBody(const Entity& entity, CollisionBody& body);
void StoreCollisionBody(const CollisionBody& body, Entity& entity);

// The host's tile-collision function, installed in every stepped entity's collision record
// (EntityCollision::tileCollision) and called by Entity::CollideWithMap: when the entity still
// exists, first the solid-entity pass of the entity manager named by the entity's service table
// (EntityResContext; skipped without one), then the tile pass that the box's size selects. The
// attribute table's length is the entity's collision.attributeCount; tile breaking writes the
// grid of the entity's map layer (entity.mapLayer, whose tileGrid must be `grid`).
void CollideEntityWithTileMap(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                              const int* attributes, ChangedTiles* changed, int gridWidth,
                              int tileSetWidth);
// The two tile passes on an entity; nothing when it is gone.
void CollideWithTiles(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                      const int* attributes, ChangedTiles* changed, int gridWidth);
void CollideSmallWithTiles(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                           const int* attributes, ChangedTiles* changed, int gridWidth);
// Hurts an entity by a tile (TakeDamage with no attacker; cool-down; damage number).
void HurtByTile(Entity& entity, int damage);
// Breaks one cell of the entity's map layer (see BreakBodyTile).
bool BreakTile(Entity& entity, int column, int row, const std::vector<int>* grid,
               ChangedTiles* changed, int gridWidth);
