/*
 * Gives map entities their shared behaviour: movement with tile collision, contact and map
 * queries, path and aim directions, saved position, copying, and builders for coloured vertices.
 * Update moves the position and, for fast movement, calls CollideWithMap, which hands the entity
 * to the tile collision callback held in `collision`. The contact flags and neighbour links in
 * that record steer the slope, current, crush and carrier methods, and ClearContacts resets them.
 * Host functions are reached through `services`, and most methods that use it fall back to a
 * neutral result when the table or an entry is null. The vertex builders keep no state of their
 * own and write only into the vector they are given.
 */
#include "entity/framework/entity.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/saved_values.h"

namespace {

// A quarter of a 16-pixel tile. The leftward and upward branch of Update has the reciprocal
// written out as 0.25f, so the two must change together.
constexpr float kSubStep = 4.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Grows `v` to exactly start + count when it is shorter (new vertices zero).
void Reserve(std::vector<ColorVertex>& v, size_t start, size_t count) {
  // Never shrinks, so a reused buffer keeps old vertices behind the newly written ones. The resize
  // may reallocate, so iterators into `v` have to be taken after this call.
  if (v.size() < start + count) v.resize(start + count);
}

// Clears only the alpha byte and keeps the colour, so an edge fades out without changing hue:
// 0xFF3366CC becomes 0x003366CC.
uint32_t Faded(uint32_t color) { return color & 0x00FFFFFFu; }

// The map size in tiles through the host; false when the host does not offer it.
bool MapSizeOf(const EngineServiceTable* services, int& width, int& height) {
  // On false the outputs are left as they were. Once the callback is known to exist they are
  // zeroed first, so a callback that writes nothing yields a 0 x 0 map.
  if (services == nullptr || services->GetMapSize == nullptr) return false;
  width = 0;
  height = 0;
  services->GetMapSize(services->MapSizeContext, &width, &height);
  return true;
}

}  // namespace

Entity::Identity::Identity() {
  // This module's count: unique among the entities it makes, the world's identities aside.
  static std::atomic<uint64_t> made{0};
  // The first serial is 1. The atomic increment gives concurrent constructions different numbers,
  // and Identity's copy constructor also runs through here, so a copied entity gets a fresh
  // serial.
  serial = ++made;
}

Entity::Entity() = default;

Entity::Entity(int groupValue) : group(groupValue) {}

#ifdef TAZZO_ENTITY_GAME_BUILD
// The shared-from-this base is copied empty by the standard library, as a snapshot must be.
Entity::Entity(const Entity& other) = default;
#endif

Entity::~Entity() = default;

void Entity::OnAdded(std::weak_ptr<Entity> self) {
  spawned = 1;
  weakSelf = std::move(self);
  // Without this the first drawn frames would glide in from stale coordinates: placed at x = 100
  // with prevX still 0, an entity would be drawn at 50 for t = 0.5.
  drawX = prevX = x;
  drawY = prevY = y;
}

void Entity::Update() {
  // Saved before anything moves, because Interpolate blends from this point to the position at the
  // end of the step.
  prevX = x;
  prevY = y;
  // Moves one axis in sub-steps of 4 pixels with a collision pass after each, so that fast
  // entities never tunnel through a tile. Slow ones move without any pass here.
  auto moveAxis = [this](float& position, float& velocity) {
    // Position and velocity are references to the members, so whatever a collision pass changes in
    // them is seen by the next sub-step.
    bool moved = false;
    if (velocity < -kSubStep) {
      // Worked example: velocity -10 gives floor(2.5) = 2 sub-steps of 4 pixels, then a remainder
      // of 2, with three collision passes in all. A velocity of exactly -4 does not enter this
      // branch.
      const int steps = static_cast<int>(std::floor(std::fabs(velocity) * 0.25f));
      for (int i = 0; i < steps; ++i) {
        position -= kSubStep;
        // The qualified name bypasses virtual dispatch: an override of CollideWithMap in a
        // subclass is not run by these passes.
        Entity::CollideWithMap();
        // Zero velocity means the pass has stopped the entity. The position it left is kept, and
        // the remainder below is skipped so that the entity is not pushed on into the obstacle.
        if (velocity == 0.0f) break;
      }
      if (velocity != 0.0f) position -= std::fabs(velocity) - kSubStep * static_cast<float>(steps);
      Entity::CollideWithMap();
      moved = true;
    }
    // A separate test, not an else: velocity is read again here, after the passes of the branch
    // above.
    if (velocity > kSubStep) {
      const int steps = static_cast<int>(std::floor(std::fabs(velocity) / kSubStep));
      for (int i = 0; i < steps; ++i) {
        position += kSubStep;
        Entity::CollideWithMap();
        if (velocity == 0.0f) break;
      }
      if (velocity != 0.0f) position += std::fabs(velocity) - kSubStep * static_cast<float>(steps);
      Entity::CollideWithMap();
      moved = true;
    }
    return moved;
  };
  // The horizontal move is finished before the vertical one starts, so the vertical passes test
  // the new column, with whatever vy the horizontal passes left.
  const bool movedX = moveAxis(x, vx);
  const bool movedY = moveAxis(y, vy);
  // Slow axes are added last, with the velocity that remains after the fast axis was resolved.
  // With vx = 2 and vy = 10, y moves first in three passes and x then gets the current vx.
  if (!movedX) x += vx;
  if (!movedY) y += vy;

  if (hazardImmunityTimer > 0) --hazardImmunityTimer;
  if (catchImmunityTimer > 0) --catchImmunityTimer;
  if (hurtTimer > 0) --hurtTimer;

  // With a period of 3 and the attack spent, the countdown goes 3 to 2, 1, 0 over three steps and
  // the fourth step re-arms. If the attack is still armed, the countdown rests at 0, and the first
  // Update after attackArmed is cleared re-arms it at once.
  if (group == kGroupEnemy && attackRearmFrames != -1) {
    if (attackRearmCountdown == -1) attackRearmCountdown = attackRearmFrames;
    if (attackRearmCountdown == 0 && !attackArmed) {
      attackArmed = 1;
      attackRearmCountdown = attackRearmFrames;
    }
    // Also runs in the step that reloaded the countdown, so later periods are exactly
    // attackRearmFrames steps long.
    if (attackRearmCountdown > 0) --attackRearmCountdown;
  }
}

// The name is not looked at: any command that reaches the base sets the facing.
void Entity::Command(const std::wstring& name, int value) { direction = value; }

void Entity::SetAction(int action, int newDirection) {
#ifndef TAZZO_ENTITY_GAME_BUILD
  // `action` is ignored in both builds. In the game build the body is empty and the facing stays
  // as it was.
  direction = newDirection;
#endif
}

void Entity::Interpolate(float t) {
  // t = 0 gives the start of the step and t = 1 the current position: from 100 to 106, t = 0.5
  // draws at 103. t is not clamped, so values above 1 extrapolate.
  drawX = prevX + (x - prevX) * t;
  drawY = prevY + (y - prevY) * t;
}

void Entity::CollideWithMap() {
  // Tested before the shared pointer is made, so an entity without a map can call this even when
  // nothing owns it yet.
  if (collision.tileCollision == nullptr || collision.tileGrid == nullptr) return;
  std::shared_ptr<Entity> self = shared_from_this();  // throws without an owner
  collision.tileCollision(self, collision.tileGrid, collision.attributeTable,
                          collision.changedTiles, collision.gridWidth, collision.tileSetWidth);
}

void Entity::ClearContacts() {
  // Same condition as in CollideWithMap: without a callback or grid no pass would fill the
  // contacts again, so they are left alone.
  if (collision.tileCollision == nullptr || collision.tileGrid == nullptr) return;
  EntityCollision& c = collision;
  c.blockedLeft = c.blockedTop = c.blockedRight = c.blockedBottom = 0;
  c.blockerLeft = c.blockerTop = c.blockerRight = c.groundKind = 0;
  std::fill(std::begin(c.slope), std::end(c.slope), uint8_t{0});
  c.onDamagingTile = 0;
  c.inWater = 0;
  // currentDirection keeps its old value; ApplyCurrent looks at inCurrent before it reads the
  // code.
  c.inCurrent = 0;
  c.inHazardLiquid = 0;
  c.neighbourLeft.reset();
  c.neighbourTop.reset();
  c.neighbourRight.reset();
  c.neighbourBottom.reset();
}

// Takes back what the loop in AddCarrierVelocity added, as long as the links and the neighbours'
// velocities are unchanged in between. The top neighbour is left out in both loops, and links to
// destroyed entities are skipped.
void Entity::RemoveCarrierVelocity() {
  for (const std::weak_ptr<Entity>* link :
       {&collision.neighbourLeft, &collision.neighbourRight, &collision.neighbourBottom}) {
    if (std::shared_ptr<Entity> n = link->lock()) {
      vx -= n->vx;
      vy -= n->vy;
    }
  }
}

void Entity::AddCarrierVelocity() {
  const std::shared_ptr<Entity> left = collision.neighbourLeft.lock();
  const std::shared_ptr<Entity> up = collision.neighbourTop.lock();
  const std::shared_ptr<Entity> right = collision.neighbourRight.lock();
  const std::shared_ptr<Entity> down = collision.neighbourBottom.lock();
  for (const std::shared_ptr<Entity>* n : {&left, &right, &down}) {
    if (*n) {
      vx += (*n)->vx;
      vy += (*n)->vy;
    }
  }
#ifdef TAZZO_ENTITY_GAME_BUILD
  // The game's own entities are pushed by moving them, not by speeding them up.
  float& verticalTarget = y;
  float& horizontalTarget = x;
#else
  float& verticalTarget = vy;
  float& horizontalTarget = vx;
#endif
  // On top of the loop's share, the entity follows a neighbour that moves away from it: the upper
  // one going up, the lower one going down, and so on. The sideways terms apply only while nothing
  // blocks it from below.
  if (up && up->vy < 0.0f) verticalTarget += up->vy;
  if (down && down->vy > 0.0f) verticalTarget += down->vy;
  if (left && left->vx < 0.0f && !collision.blockedBottom) horizontalTarget += left->vx;
  if (right && right->vx > 0.0f && !collision.blockedBottom) horizontalTarget += right->vx;
}

void Entity::LoadState() {
#ifndef TAZZO_ENTITY_GAME_BUILD
  if (!HasSavedValueServices(services) || load.eid.empty()) return;
  // The previous position is set too, so Interpolate does not slide the entity from its old place
  // to the loaded one. The keys must stay the same as in SaveState.
  x = prevX = ReadSavedFloat(*services, load.eid, L"x", L"0");
  y = prevY = ReadSavedFloat(*services, load.eid, L"y", L"0");
  direction = ReadSavedInt(*services, load.eid, L"lr", L"0");
#endif
}

void Entity::SaveState() {
#ifndef TAZZO_ENTITY_GAME_BUILD
  // An entity without an eid has no key to save under and is skipped. Velocity and the other state
  // are not written.
  if (!HasSavedValueServices(services) || load.eid.empty()) return;
  WriteSavedFloat(*services, load.eid, L"x", x);
  WriteSavedFloat(*services, load.eid, L"y", y);
  WriteSavedInt(*services, load.eid, L"lr", direction);
#endif
}

bool Entity::Overlaps(std::weak_ptr<Entity> otherRef) {
  const std::shared_ptr<Entity> other = otherRef.lock();
  if (!other) return false;
  const EntityCollision& a = collision;
  const EntityCollision& b = other->collision;
  // Extents are signed; a box whose extents sum to 0 or less on an axis is empty.
  if (!(a.boxLeft + a.boxRight > 0.0f && a.boxTop + a.boxBottom > 0.0f &&
        b.boxLeft + b.boxRight > 0.0f && b.boxTop + b.boxBottom > 0.0f)) {
    return false;
  }
  // Boxes that only touch do not overlap: at x = 100 with boxRight 8, a box with boxLeft 8 at 116
  // gives 108 >= 108 and is apart, while at 115 it overlaps. The negated form matters for a
  // position that is not a number: every comparison is then false and that axis counts as
  // overlapping, which plain < tests would not do.
  return !(other->x - b.boxLeft >= x + a.boxRight) && !(x - a.boxLeft >= other->x + b.boxRight) &&
         !(other->y - b.boxTop >= y + a.boxBottom) && !(y - a.boxTop >= other->y + b.boxBottom);
}

// Crushed means held on one side while a solid neighbour on the opposite side moves inward. With
// blockedLeft set, a solid right neighbour at vx = -1 crushes and one at rest does not. Between
// two solid neighbours it is enough that one of them moves inward.
bool Entity::IsCrushed() {
  const std::shared_ptr<Entity> l = collision.neighbourLeft.lock();
  const std::shared_ptr<Entity> u = collision.neighbourTop.lock();
  const std::shared_ptr<Entity> r = collision.neighbourRight.lock();
  const std::shared_ptr<Entity> d = collision.neighbourBottom.lock();
  // Includes the null test, so it has to stand before each velocity read in the conditions below.
  auto solid = [](const std::shared_ptr<Entity>& e) { return e && e->collision.solid; };
  const bool horizontal = (collision.blockedLeft && solid(r) && r->vx < 0.0f) ||
                          (collision.blockedRight && solid(l) && l->vx > 0.0f) ||
                          (solid(l) && solid(r) && (r->vx < 0.0f || l->vx > 0.0f));
  const bool vertical = (collision.blockedTop && solid(d) && d->vy < 0.0f) ||
                        (collision.blockedBottom && solid(u) && u->vy > 0.0f) ||
                        (solid(u) && solid(d) && (d->vy < 0.0f || u->vy > 0.0f));
  return horizontal || vertical;
}

// The result tells whether sight to the target is blocked, not whether a path was found. dx and dy
// receive a unit vector, or zero when there is no direction to take.
bool Entity::GetPathDirection(float targetX, float targetY, float& dx, float& dy) {
  const std::shared_ptr<Entity> self = shared_from_this();  // throws without an owner
  const EntityCollision& c = collision;
  // The four corners of the hit box in tile units, since one tile is 16 pixels.
  const float corners[4][2] = {{(x - c.boxLeft) / 16.0f, (y - c.boxTop) / 16.0f},
                               {(x + c.boxRight) / 16.0f, (y - c.boxTop) / 16.0f},
                               {(x - c.boxLeft) / 16.0f, (y + c.boxBottom) / 16.0f},
                               {(x + c.boxRight) / 16.0f, (y + c.boxBottom) / 16.0f}};
  const float targetColumn = targetX / 16.0f;
  const float targetRow = targetY / 16.0f;
  bool blocked = false;
  if (services != nullptr && services->IsSightBlocked != nullptr) {
    // One blocked corner is enough, because the whole box has to fit along the straight line.
    // Without the callback the way counts as clear and the direction points straight at the
    // target.
    for (const auto& corner : corners) {
      if (services->IsSightBlocked(self, corner[0], corner[1], targetColumn, targetRow)) {
        blocked = true;
        break;
      }
    }
  }
  float dirX = targetX - x;
  float dirY = targetY - y;
  if (blocked) {
    // The straight direction is dropped here, so if no corner has a path cell only the centring
    // nudges below remain.
    dirX = 0.0f;
    dirY = 0.0f;
    if (services->FindPathCell != nullptr) {
      for (const auto& corner : corners) {
        if (const PathCell* cell =
                services->FindPathCell(self, targetColumn, targetRow, corner[0], corner[1])) {
          // Corners in different cells vote by addition: three saying (1, 0) and one saying (0, 1)
          // sum to (3, 1), which normalises to about (0.95, 0.32).
          dirX += cell->dirX;
          dirY += cell->dirY;
        }
      }
    }
    // Keeps an entity that moves mostly along one axis centred in its corridor of cells.
    if (std::fabs(vx) < std::fabs(vy)) {
      // `half` is the offset from the position to the middle of the box, which is not 0 for an
      // uneven box. With an even box at x = 37 the column is 2 and its centre 40, so the entity is
      // 3 pixels off and is nudged right by 0.25. Within 1 pixel nothing is added, which avoids
      // jitter around the centre.
      const float half = (c.boxRight - c.boxLeft) / 2.0f;
      const float cx = x + half;
      const float column = std::floor(cx / 16.0f);
      if (std::fabs(x - (16.0f * column + 8.0f - half)) >= 1.0f) {
        dirX += (cx - 16.0f * column - 8.0f <= 0.0f) ? 0.25f : -0.25f;
      }
    }
    // The same for rows. With equal speeds on both axes, standing still included, neither nudge
    // applies.
    if (std::fabs(vy) < std::fabs(vx)) {
      const float half = (c.boxBottom - c.boxTop) / 2.0f;
      const float cy = y + half;
      const float row = std::floor(cy / 16.0f);
      if (std::fabs(y - (16.0f * row + 8.0f - half)) >= 1.0f) {
        dirY += (cy - 16.0f * row - 8.0f > 0.0f) ? -0.25f : 0.25f;
      }
    }
  }
  const float length = std::sqrt(dirX * dirX + dirY * dirY);
  // The length is 0 when the target is the entity's own position, or when a blocked search found
  // nothing; dividing would then give values that are not numbers.
  if (length > 0.0f) {
    dx = dirX / length;
    dy = dirY / length;
  } else {
    dx = 0.0f;
    dy = 0.0f;
  }
  return blocked;
}

int Entity::GetTileAttribute(int column, int row) {
  const EntityCollision& c = collision;
  // The width test also protects the division below.
  if (c.tileGrid == nullptr || c.attributeTable == nullptr || c.gridWidth <= 0) return 0;
  if (column < 0 || row < 0 || column >= c.gridWidth) return 0;
  // An incomplete last row is dropped: 105 cells at width 10 make 10 rows. That keeps the
  // row-by-row index inside the grid; column 3 of row 2 is cell 23.
  const int rows = static_cast<int>(c.tileGrid->size()) / c.gridWidth;
  if (row >= rows) return 0;
  const int tile = (*c.tileGrid)[static_cast<size_t>(column + row * c.gridWidth)];
  // Tile indices come from map files: one outside the table, or an attribute outside 0..127,
  // is nothing.
  if (tile < 0 || tile >= c.attributeCount) return 0;
  const int attribute = c.attributeTable[tile];
  return attribute >= 0 && attribute <= 127 ? attribute : 0;
}

// Returns degrees clockwise on screen, as y grows downward: 0 right, 90 down, 180 left, 270 up.
float Entity::GetAimAngle() {
  const float upAxis = analogInput[0];
  const float downAxis = analogInput[1];
  const float leftAxis = analogInput[2];
  const float rightAxis = analogInput[3];
  float v = 0.0f;
  // Up wins over down, and left over right below. A deflected analog axis supplies its own value;
  // a press without one counts as full deflection.
  if ((inputBits & 0x1u) || upAxis < 0.0f) {
    v = upAxis < 0.0f ? upAxis : -1.0f;
  } else if ((inputBits & 0x2u) || downAxis > 0.0f) {
    v = downAxis > 0.0f ? downAxis : 1.0f;
  }
  float h = 0.0f;
  if ((inputBits & 0x4u) || leftAxis < 0.0f) {
    h = leftAxis < 0.0f ? leftAxis : -1.0f;
  } else if ((inputBits & 0x8u) || rightAxis > 0.0f) {
    h = rightAxis > 0.0f ? rightAxis : 1.0f;
  }
  // With no input the aim follows the facing. This also keeps the division below from being 0 by
  // 0.
  if (h == 0.0f && v == 0.0f) h = direction != 0 ? 1.0f : -1.0f;
  // The clamp keeps a quotient rounded just past 1 from making acos return a value that is not a
  // number.
  const float ratio = std::clamp(h / std::sqrt(h * h + v * v), -1.0f, 1.0f);
  const float angle = std::acos(ratio) * 57.29578f;
  // acos only covers 0 to 180, so upward aims are mirrored: h = 1, v = -1 gives 45 and then 315.
  return v < 0.0f ? 360.0f - angle : angle;
}

void Entity::ApplySlope() {
  const uint8_t* s = collision.slope;
  // Downward speed equal to the horizontal speed follows a one-to-one descent: vx = 3 gives vy =
  // 3.
  if ((s[0] && vx > 0.0f) || (s[2] && vx < 0.0f)) vy = std::fabs(vx);
  // The other two slope flags count only while the entity stands and neither flag above is set;
  // the downward speed is then fixed.
  if (collision.blockedBottom && !s[0] && !s[2] && ((s[1] && vx > 0.0f) || (s[3] && vx < 0.0f))) {
    vy = 2.0f;
  }
}

void Entity::GetPosition(float& outX, float& outY) {
  outX = x;
  outY = y;
}

void Entity::RefreshHud() {}

void Entity::ClampToMap() {
  if (collision.tileGrid == nullptr) return;
  int width = 0, height = 0;
  if (!MapSizeOf(services, width, height)) return;
  // Keeps the position half a tile inside: a map 20 tiles wide allows 8 to 312. The upper bound is
  // applied last, so it wins on a map too small for both.
  x = std::min(std::max(x, 8.0f), 16.0f * static_cast<float>(width) - 8.0f);
#ifndef TAZZO_ENTITY_GAME_BUILD
  // In the game build only x is held, and an entity may leave the map at the top or bottom.
  y = std::min(std::max(y, 8.0f), 16.0f * static_cast<float>(height) - 8.0f);
#endif
}

bool Entity::IsOutsideMap(int margin) {
  // Without a grid or a known map size nothing counts as outside. The test uses the position, not
  // the hit box, and the limits themselves are inside: 20 tiles with a margin of 16 accept x from
  // -16 to 336.
  if (collision.tileGrid == nullptr) return false;
  int width = 0, height = 0;
  if (!MapSizeOf(services, width, height)) return false;
  const float m = static_cast<float>(margin);
  return x < -m || y < -m || x > 16.0f * static_cast<float>(width) + m ||
         y > 16.0f * static_cast<float>(height) + m;
}

void Entity::GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                int& outFrame, std::set<int>& outHiddenLayers) {
  outSheet.clear();
  outAnimation.clear();
  outFrame = 0;
}

void Entity::ApplyCurrent() {
  if (!collision.inCurrent) return;
  const int code = collision.currentDirection;
  // Codes are laid out like a numeric keypad: 7 8 9 push up, 1 2 3 down, the left column left and
  // the right column right. 5 is the middle and pushes nowhere.
  if (code < 1 || code > 9 || code == 5) return;
  constexpr float kLimit = 2.998046875f;
  if (code <= 3) {
    // A push is added only if the result stays within the limit, so speed stops short of it
    // instead of being clamped. Sideways from rest, 11 pushes of 0.265625 reach 2.921875 and the
    // twelfth is refused. An entity already faster in that direction is not slowed down.
    if (vy + 0.166015625f < kLimit) vy += 0.166015625f;
  } else if (code >= 7) {
    if (vy - 0.25f > -kLimit) vy -= 0.25f;
  }
  if (code == 1 || code == 4 || code == 7) {
    if (vx - 0.265625f > -kLimit) vx -= 0.265625f;
  } else if (code == 3 || code == 6 || code == 9) {
    if (vx + 0.265625f < kLimit) vx += 0.265625f;
  }
}

void Entity::Remove() { alive = 0; }

void Entity::CopyFrom(const std::shared_ptr<Entity>& otherPtr) {
  // A null source or the entity itself leaves everything unchanged.
  if (!otherPtr || otherPtr.get() == this) return;
  const Entity& o = *otherPtr;
  // Written member by member, so a new field is not carried over until it is added here. The
  // target keeps its own identity, weakSelf, quadtree data, aiController, globalId,
  // followPosition, staysOutsideMap, sceneActor and hostPlaced.
  services = o.services;
  x = o.x;
  y = o.y;
  drawX = o.drawX;
  drawY = o.drawY;
  prevX = o.prevX;
  prevY = o.prevY;
  vx = o.vx;
  vy = o.vy;
  direction = o.direction;
  lookDirection = o.lookDirection;
  spawned = o.spawned;
  isProjectile = o.isProjectile;
  ignoresGuard = o.ignoresGuard;
  collision = o.collision;
  sheet = o.sheet;
  animation = o.animation;
  frame = o.frame;
  animationTimer = o.animationTimer;
  animationSpeed = o.animationSpeed;
  hiddenLayers = o.hiddenLayers;
  alive = o.alive;
  hidden = o.hidden;
  drawBefore = o.drawBefore;
  drawLast = o.drawLast;
  drawLevel = o.drawLevel;
  load = o.load;
  group = o.group;
  tintColor = o.tintColor;
  inputBits = o.inputBits;
  heldBits = o.heldBits;
  aiEnabled = o.aiEnabled;
  aiTypeKey = o.aiTypeKey;
  std::copy(std::begin(o.analogInput), std::end(o.analogInput), std::begin(analogInput));
  groundGraceLeft = o.groundGraceLeft;
  groundGraceFrames = o.groundGraceFrames;
  touchTest = o.touchTest;
  checkActive = o.checkActive;
  cancelCheck = o.cancelCheck;
  jumpBlocked = o.jumpBlocked;
  firstStepPending = o.firstStepPending;
  life = o.life;
  maxLife = o.maxLife;
  exp = o.exp;
  meter = o.meter;
  maxMeter = o.maxMeter;
  hazardProof = o.hazardProof;
  hazardImmunityTimer = o.hazardImmunityTimer;
  hurtTimer = o.hurtTimer;
  hitMemory = o.hitMemory;
  attackArmed = o.attackArmed;
  attackRearmFrames = o.attackRearmFrames;
  attackRearmCountdown = o.attackRearmCountdown;
  hitCount = o.hitCount;
  maxHits = o.maxHits;
  hitMemoryFrames = o.hitMemoryFrames;
  owner = o.owner;
  hazardAttack = o.hazardAttack;
  catchDifficulty = o.catchDifficulty;
  uncatchable = o.uncatchable;
  catchImmunityTimer = o.catchImmunityTimer;
  touching = o.touching;
  mapLayer = o.mapLayer;
  entityLayer = o.entityLayer;
  lineVertices = o.lineVertices;
  triangleVertices = o.triangleVertices;
  customShader = o.customShader;
  pixelShader = o.pixelShader;
  vertexShader = o.vertexShader;
  shaderConstants = o.shaderConstants;
  isLight = o.isLight;
  lightLayer = o.lightLayer;
}

void Entity::GetCarryOffset(float& dx, float& dy) {
  dx = 0.0f;
  dy = 0.0f;
}

bool Entity::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                        float b, float c, int& dealt) {
  // The base takes no damage. `dealt` is not written, so it holds whatever the caller put in.
  return false;
}

void Entity::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                       int& a, float& b, float& c) {
  damage = 0;
  // The same angle scale as GetAimAngle: 180 when facing left, 0 when facing right.
  angle = direction == 0 ? 180.0f : 0.0f;
  flag = false;
  a = 0;
  b = 0.0f;
  c = 0.0f;
}

void Entity::OnHit(std::weak_ptr<Entity> victim) {}

void Entity::OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) {}

void Entity::RememberHit(Entity* victim) { hitMemory.emplace(victim, hitMemoryFrames); }

// Null means that nothing was caught.
std::shared_ptr<Entity> Entity::TryCatch(std::weak_ptr<Entity> catcher) { return nullptr; }

void Entity::OnReleased(std::weak_ptr<Entity> catcher) {}

void Entity::CollectTouching(EntityLayer* layer) {
  // Emptied before the service test, so that without a query service the list is empty and holds
  // nothing from an earlier pass.
  touching.clear();
  const std::shared_ptr<Entity> self = shared_from_this();  // throws without an owner
  if (services == nullptr || services->QueryEntitiesTouching == nullptr) return;
  services->QueryEntitiesTouching(services->EntityResContext, self, layer);
}

// Appends without looking for duplicates. The entries own nothing, so each must be locked before
// use.
void Entity::AddTouching(std::weak_ptr<Entity> other) { touching.push_back(std::move(other)); }

bool Entity::IsCollectableBy(std::weak_ptr<Entity> toucher) { return false; }

void Entity::OnCollect(std::weak_ptr<Entity> item) {}

void Entity::ReloadLanguage() {}

int Entity::AddLine(std::vector<ColorVertex>& v, size_t start, float x1, float y1,
                    uint32_t color1, float x2, float y2, uint32_t color2) {
  Reserve(v, start, 2);
  v[start] = {x1, y1, color1};
  v[start + 1] = {x2, y2, color2};
  // The count lets calls be chained: adding it to `start` gives the place for the next shape.
  return 2;
}

int Entity::AddRectOutline(std::vector<ColorVertex>& v, size_t start, float left, float top,
                           float right, float bottom, uint32_t topLeft, uint32_t topRight,
                           uint32_t bottomLeft, uint32_t bottomRight) {
  Reserve(v, start, 8);
  const ColorVertex tl{left, top, topLeft}, tr{right, top, topRight};
  const ColorVertex bl{left, bottom, bottomLeft}, br{right, bottom, bottomRight};
  // Four edges as separate point pairs for a line list, which is why each corner appears twice.
  const ColorVertex edges[8] = {tl, tr, tr, br, br, bl, bl, tl};
  std::copy(std::begin(edges), std::end(edges), v.begin() + static_cast<ptrdiff_t>(start));
  return 8;
}

int Entity::AddArc(std::vector<ColorVertex>& v, size_t start, float radius, float startDegree,
                   float endDegree, uint32_t color1, uint32_t color2) {
  // Degrees are truncated to whole numbers: 10.9 to 13.2 runs from 10 to 13 and gives three
  // segments, or six vertices. The arc is centred on the origin.
  const int first = static_cast<int>(startDegree);
  const int last = static_cast<int>(endDegree);
  if (last <= first) return 0;  // callers pass end >= start; a reversed arc draws nothing
  // One full turn at most, so 0 to 720 draws a single circle.
  const int degrees = std::min(last - first, 360);
  Reserve(v, start, static_cast<size_t>(2 * degrees));
  for (int i = 0; i < degrees; ++i) {
    const float a = static_cast<float>(first + i) * kRadiansPerDegree;
    const float b = static_cast<float>(first + i + 1) * kRadiansPerDegree;
    // Each one-degree segment runs from color1 to color2, so the gradient repeats along the arc
    // and does not span it once.
    v[start + 2 * i] = {std::cos(a) * radius, std::sin(a) * radius, color1};
    v[start + 2 * i + 1] = {std::cos(b) * radius, std::sin(b) * radius, color2};
  }
  return 2 * degrees;
}

int Entity::AddRect(std::vector<ColorVertex>& v, size_t start, float left, float top, float right,
                    float bottom, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                    uint32_t bottomRight) {
  Reserve(v, start, 6);
  const ColorVertex tl{left, top, topLeft}, tr{right, top, topRight};
  const ColorVertex bl{left, bottom, bottomLeft}, br{right, bottom, bottomRight};
  // Two triangles that share the diagonal from top left to bottom right.
  const ColorVertex tris[6] = {tl, tr, br, tl, br, bl};
  std::copy(std::begin(tris), std::end(tris), v.begin() + static_cast<ptrdiff_t>(start));
  return 6;
}

int Entity::AddThickLine(std::vector<ColorVertex>& v, size_t start, float x1, float y1,
                         uint32_t color1, float x2, float y2, uint32_t color2, float width) {
  Reserve(v, start, 6);
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  float nx = 0.0f, ny = 0.0f;
  // (nx, ny) is the line's normal scaled to half the width: from (0, 0) to (10, 0) at width 4 it
  // is (0, 2), so the band covers y from -2 to 2. For a zero-length line it stays 0, and six
  // coinciding vertices are still written to keep the count fixed.
  if (length > 0.0f) {
    nx = -dy / length * width / 2.0f;
    ny = dx / length * width / 2.0f;
  }
  const ColorVertex tris[6] = {{x1 - nx, y1 - ny, color1}, {x1 + nx, y1 + ny, color1},
                               {x2 + nx, y2 + ny, color2}, {x1 - nx, y1 - ny, color1},
                               {x2 + nx, y2 + ny, color2}, {x2 - nx, y2 - ny, color2}};
  std::copy(std::begin(tris), std::end(tris), v.begin() + static_cast<ptrdiff_t>(start));
  return 6;
}

int Entity::AddRing(std::vector<ColorVertex>& v, size_t start, float radius, float fadeWidth,
                    uint32_t color) {
  // 40 sectors of 9 degrees close the circle. The step is written out as 9 in the angles below, so
  // the two must change together.
  constexpr int kSectors = 40;
  Reserve(v, start, 9 * kSectors);
  const float inner = radius - fadeWidth;
  const uint32_t faded = Faded(color);
  size_t n = start;
  for (int i = 0; i < kSectors; ++i) {
    const float a = static_cast<float>(9 * i) * kRadiansPerDegree;
    const float b = static_cast<float>(9 * (i + 1)) * kRadiansPerDegree;
    const ColorVertex innerA{std::cos(a) * inner, std::sin(a) * inner, color};
    const ColorVertex innerB{std::cos(b) * inner, std::sin(b) * inner, color};
    const ColorVertex outerA{std::cos(a) * radius, std::sin(a) * radius, faded};
    const ColorVertex outerB{std::cos(b) * radius, std::sin(b) * radius, faded};
    // Three triangles per sector: one from the centre to the inner radius in full colour, and two
    // for the band that fades to transparent at `radius`. The middle is therefore filled.
    const ColorVertex sector[9] = {{0.0f, 0.0f, color}, innerA, innerB, innerA, outerA,
                                   innerB,              outerA, outerB, innerB};
    for (const ColorVertex& vertex : sector) v[n++] = vertex;
  }
  return 9 * kSectors;
}

int Entity::AddGlowRect(std::vector<ColorVertex>& v, size_t start, float left, float top,
                        float right, float bottom, float border, uint32_t topLeft,
                        uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight) {
  Reserve(v, start, 30);
  // The border lies inside the given rectangle: from left 0 to right 100 with a border of 10, full
  // colour covers 10 to 90 and the fade takes the rest.
  const ColorVertex iTL{left + border, top + border, topLeft};
  const ColorVertex iTR{right - border, top + border, topRight};
  const ColorVertex iBL{left + border, bottom - border, bottomLeft};
  const ColorVertex iBR{right - border, bottom - border, bottomRight};
  const ColorVertex oTL{left, top, Faded(topLeft)}, oTR{right, top, Faded(topRight)};
  const ColorVertex oBL{left, bottom, Faded(bottomLeft)};
  const ColorVertex oBR{right, bottom, Faded(bottomRight)};
  // Ten triangles. Neighbouring bands share their corner vertices, inner and outer, so the fade
  // has no gaps at the corners.
  const ColorVertex tris[30] = {iTL, iTR, iBL, iTR, iBR, iBL,   // inner rectangle
                                iTL, oTL, oTR, iTL, oTR, iTR,   // top band
                                iBL, iBR, oBR, iBL, oBR, oBL,   // bottom band
                                iTL, iBL, oBL, iTL, oBL, oTL,   // left band
                                iTR, oTR, oBR, iTR, oBR, iBR};  // right band
  std::copy(std::begin(tris), std::end(tris), v.begin() + static_cast<ptrdiff_t>(start));
  return 30;
}
