/*
 * Runs an enemy that crawls along floors, walls and ceilings and carries a separate attack box
 * with it. While attached, it is moved by Crawl, which places it at trial positions and reads the
 * contact flags of the map collision; otherwise it falls by gravity and seeks a surface. The
 * orientation says where the surface lies: 0 below, 1 behind the facing, 2 above, 3 on the facing
 * side. A hit leads from walking through falling and struggling back to walking, and the two
 * timers keep it off surfaces until then.
 */
#include "entity/enemies/ants.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

namespace {

constexpr EnemyDamageRow kAntDamageRow{L"BF_071_little_crash", 4, L"BF_055_enemy_squeak2"};

// Box extents (left, top, right, bottom) per orientation, facing left then facing right.
struct AntBox {
  float left, top, right, bottom;
};
// The side with 8 touches the surface and the side with 4 faces away: orientation 1 facing left
// has 8 on the right, the wall behind it.
constexpr AntBox kAntBoxes[4][2] = {
    {{7, 4, 7, 8}, {7, 4, 7, 8}},
    {{4, 7, 8, 7}, {8, 7, 4, 7}},
    {{7, 8, 7, 4}, {7, 8, 7, 4}},
    {{8, 7, 4, 7}, {4, 7, 8, 7}},
};
constexpr AntBox kAntLyingBox{7, 6, 7, 5};

enum class AntSide { kLeft, kTop, kRight, kBottom };
// The side of the attack box set to 0 (away from the surface), facing left then right.
constexpr AntSide kAntAttackOpenSide[4][2] = {
    {AntSide::kTop, AntSide::kTop},
    {AntSide::kLeft, AntSide::kRight},
    {AntSide::kBottom, AntSide::kBottom},
    {AntSide::kRight, AntSide::kLeft},
};

const wchar_t* const kAntWalkAnimations[4][2] = {
    {L"ls_ant_walk0_l", L"ls_ant_walk0_r"},
    {L"ls_ant_walk1_l", L"ls_ant_walk1_r"},
    {L"ls_ant_walk2_l", L"ls_ant_walk2_r"},
    {L"ls_ant_walk3_l", L"ls_ant_walk3_r"},
};

void SetAntBox(EntityCollision& c, const AntBox& b) {
  c.boxLeft = b.left;
  c.boxTop = b.top;
  c.boxRight = b.right;
  c.boxBottom = b.bottom;
}

int AntFacingIndex(const Entity& e) { return e.direction == 0 ? 0 : 1; }

}  // namespace

// ---- Attack box -------------------------------------------------------------------------------

RedAntAttack::RedAntAttack(std::weak_ptr<Entity> ant) : Entity(kGroupEnemy) {
  owner = std::move(ant);
  hitMemoryFrames = kEnemyHitMemoryFrames;
  attackRearmFrames = kEnemyRearmFrames;
}

void RedAntAttack::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                             int& a, float& b, float& c) {
  damage = 2;
  angle = 0.0f;
  flag = false;
  a = 0;
  b = 0.0f;
  c = 1.0f;
}

// ---- Ant --------------------------------------------------------------------------------------

BF_Enemy_Ant::BF_Enemy_Ant() {
  InitEnemy(*this, 5, 3, 6.0f, 0.0f, 6.0f, 8.0f);
  maxLife = 0;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  splash.SetEnabled(true);
  current = collision.inWater ? water : air;
  StateWalk();
}

BF_Enemy_Ant::~BF_Enemy_Ant() = default;

void BF_Enemy_Ant::OnAdded(std::weak_ptr<Entity> self) {
  auto box = MakeEntity<RedAntAttack>(self);
  box->x = box->prevX = x;
  box->y = box->prevY = y;
  // attackBox is a weak reference, so the local pointer has to keep the box alive until HostSpawn
  // gets it.
  attackBox = box;
  HostSpawn(self.lock(), box);
  // The crawl displacement of the first frame is measured from where the ant was placed.
  lastX = x;
  lastY = y;
  AttachStates(self, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Ant::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_ant_walk0_l", L"ls_ant_walk0_r");
}

void BF_Enemy_Ant::Remove() { RemoveWithChild(*this, attackBox); }

void BF_Enemy_Ant::Update() {
  if (!attached) {
    vy = std::min(vy + current.gravity, current.maxFallSpeed);
    StepStates(splash);
  }
  // Runs before the state handler so that the walk animation matches this frame's orientation.
  Crawl();
  (this->*stateHandler)();
  if (collision.blockedBottom) vx *= 0.5f;
  // Crawl has already moved an attached ant, and vx and vy still hold last frame's displacement,
  // which must not act as speed.
  if (attached) {
    vx = 0.0f;
    vy = 0.0f;
  }
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  if (const std::shared_ptr<Entity> box = attackBox.lock()) {
    box->x = x;
    box->y = y;
  }
  if (attached) {
    vx = x - lastX;
    vy = y - lastY;
  }
  lastX = x;
  lastY = y;
}

// A hit that counts turns the ant against the attacker's direction, drops it from its surface and
// disarms the attack box until StateStruggle ends. The nonzero fallTimer keeps Crawl from seeking
// a surface meanwhile.
bool BF_Enemy_Ant::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool, int,
                              float b, float, int& dealt) {
  if (!EnemyTakeDamage(*this, kAntDamageRow, damage, angle, b, dealt)) return false;
  if (const std::shared_ptr<Entity> a = attacker.lock(); a && a->alive) {
    direction = a->direction == 0 ? 1 : 0;
  }
  attached = false;
  fallTimer = kLieFrames;
  stateHandler = &BF_Enemy_Ant::StateFall;
  if (const std::shared_ptr<Entity> box = attackBox.lock()) {
    box->attackArmed = 0;
    box->hitMemoryFrames = -1;
    box->attackRearmFrames = -1;
  }
  return true;
}

// Copies the ant's whole collision to the attack box, then zeroes the open side: on a floor the
// attack box reaches from the ant's position down to 8. The contact flags are still those of the
// previous pass, so probe afterwards.
void BF_Enemy_Ant::ApplyOrientationBox(int newOrientation) {
  orientation = newOrientation;
  const int facing = AntFacingIndex(*this);
  SetAntBox(collision, kAntBoxes[newOrientation][facing]);
  const std::shared_ptr<Entity> box = attackBox.lock();
  if (!box) return;
  box->collision = collision;
  switch (kAntAttackOpenSide[newOrientation][facing]) {
    case AntSide::kLeft:
      box->collision.boxLeft = 0.0f;
      break;
    case AntSide::kTop:
      box->collision.boxTop = 0.0f;
      break;
    case AntSide::kRight:
      box->collision.boxRight = 0.0f;
      break;
    case AntSide::kBottom:
      box->collision.boxBottom = 0.0f;
      break;
  }
}

// Reads the flags of the last map pass, so it must follow Pass or ProbeAt.
bool BF_Enemy_Ant::SurfaceFlag(int forOrientation) const {
  const EntityCollision& c = collision;
  const bool facingRight = direction != 0;
  switch (forOrientation) {
    case 0:
      return c.blockedBottom != 0;
    case 1:  // behind the facing
      return (facingRight ? c.blockedLeft : c.blockedRight) != 0;
    case 2:
      return c.blockedTop != 0;
    default:  // on the facing side
      return (facingRight ? c.blockedRight : c.blockedLeft) != 0;
  }
}

void BF_Enemy_Ant::Pass() {
  ++probeCount;
  Entity::ClearContacts();
  Entity::CollideWithMap();
}

// Leaves the ant at the probed spot, so callers keep the start position to go back to.
void BF_Enemy_Ant::ProbeAt(float px, float py) {
  x = px;
  y = py;
  Pass();
}

void BF_Enemy_Ant::LetGo() { attached = false; }

void BF_Enemy_Ant::Crawl() {
  if (!attached && fallTimer == 0 && struggleTimer == 0) SeekSurface();
  if (attached) FollowSurface();
}

// Tries a spot 2 pixels off in four directions, floor first, and stays at the first that touches,
// with that orientation's box. A wall on the right gives 3 when facing right and 1 when facing
// left. If none touches, the ant keeps its old box and ends one pixel lower.
void BF_Enemy_Ant::SeekSurface() {
  const float x0 = x;
  const float yr = y + 1.0f;
  const int before = orientation;
  const bool facingRight = direction != 0;
  struct Probe {
    float dx, dy;
    int orientation;
  };
  // Below, to the right, to the left, above; the orientation whose surface lies there.
  const Probe probes[4] = {
      {0.0f, 2.0f, 0},
      {2.0f, 0.0f, facingRight ? 3 : 1},
      {-2.0f, 0.0f, facingRight ? 1 : 3},
      {0.0f, -2.0f, 2},
  };
  for (int i = 0; i < 4; ++i) {
    ApplyOrientationBox(probes[i].orientation);
    ProbeAt(x0 + probes[i].dx, yr + probes[i].dy);
    const EntityCollision& c = collision;
    const bool found = i == 0   ? c.blockedBottom != 0
                       : i == 1 ? c.blockedRight != 0
                       : i == 2 ? c.blockedLeft != 0
                                : c.blockedTop != 0;
    if (found) {
      attached = true;
      vx = 0.0f;
      vy = 0.0f;
      return;
    }
    x = x0;
    y = yr;
    ApplyOrientationBox(before);
  }
}

// Moves one crawl step and turns at corners. Facing right, the ant goes right on a floor, down a
// wall behind it, left under a ceiling and up a wall ahead: clockwise round a block. An outer
// corner adds 1 to the orientation, an inner corner takes 1 off, both modulo 4.
void BF_Enemy_Ant::FollowSurface() {
  const float x0 = x;
  const float y0 = y;
  const float f = FacingSign();
  const float s = current.crawlSpeed;
  const int k = orientation;

  // Outer corner: P1 behind along the travel direction, P2 ahead, both pressed into the surface.
  struct CornerProbes {
    float x1, y1, x2, y2;
  };
  const CornerProbes corner[4] = {
      {x0 - 2 * f, y0 + 2, x0 + 2 * f, y0 + 2},
      {x0 - 2 * f, y0 - 2, x0 - 2 * f, y0},
      {x0 + 2 * f, y0 - 6, x0 - 2 * f, y0 - 6},
      {x0 + 2 * f, y0 + 2, x0 + 2 * f, y0 - 2},
  };
  const CornerProbes& p = corner[k];
  ProbeAt(p.x1, p.y1);
  const bool behind = SurfaceFlag(k);
  ProbeAt(p.x2, p.y2);
  const bool ahead = SurfaceFlag(k);
  if (behind && !ahead) {
    ApplyOrientationBox((k + 1) % 4);
    switch (k) {
      case 0:  // down the wall, in the middle of the tile column past the ledge
        // For example x = 37 gives 2 * 16 + 8 = 40.
        x = std::floor(x / 16.0f) * 16.0f + 8.0f;
        break;
      case 1:
        x -= 8.0f * f;
        Pass();
        break;
      case 2:
        break;
      default:
        x += 8.0f * f;
        Pass();
        break;
    }
    return;
  }

  // One step along the surface, probed with the box of the inner-corner orientation.
  const int inner = (k + 3) % 4;
  const float stepX[4] = {x0 + f * s, x0, x0 - f * s, x0};
  const float stepY[4] = {y0, y0 + s, y0, y0};  // a climber's loop starts from where it is
  // On a floor, k = 0, the probe uses box 3, which reaches 8 toward the wall ahead instead of 7,
  // so the wall is felt before the floor box would meet it.
  ApplyOrientationBox(inner);
  ProbeAt(stepX[k], k == 3 ? y0 - s : stepY[k]);
  if (SurfaceFlag(inner)) return;  // inner corner: stays in the turned orientation
  const bool touchedTop = collision.blockedTop != 0;
  ApplyOrientationBox(k);
  x = stepX[k];
  y = stepY[k];
  // The floor and the downward wall settle with one pass and return, so LetGo below is reached
  // from a ceiling or a climb.
  if (k == 0 || k == 1) {
    Pass();
    return;
  }
  if (k == 2) {
    if (touchedTop) return;
    // Under a ceiling: rise until it is touched again.
    for (int n = 1;; ++n) {
      y -= s;
      Pass();
      if (collision.blockedTop) return;
      if (n == kAdhesionPassLimit) break;
    }
  } else {
    // Up a wall: climb in growing steps until the collision lets the ant leave y0.
    for (int n = 1;; ++n) {
      // The loop goes on only if the pass put y back to y0, so try n tests y0 - n * s: one step
      // up, then two, then three.
      y -= static_cast<float>(n) * s;
      Pass();
      if (y != y0) return;
      if (n == kAdhesionPassLimit) break;
    }
  }
  // Nothing holds the ant here: it lets go where its step put it and falls.
  x = stepX[k];
  y = stepY[k];
  LetGo();
}

// ---- States -----------------------------------------------------------------------------------

void BF_Enemy_Ant::StateWalk() {
  animation = kAntWalkAnimations[orientation][AntFacingIndex(*this)];
}

void BF_Enemy_Ant::StateFall() {
  animation = direction == 0 ? L"ls_ant_fall_l" : L"ls_ant_fall_r";
  SetAntBox(collision, kAntLyingBox);
  // The lying time runs only with ground contact, taken from the previous frame's map pass; in the
  // air the ant waits.
  if (collision.blockedBottom && fallTimer > 0) --fallTimer;
  if (fallTimer == 0) {
    // Set in the same call in which fallTimer ends, so Crawl does not find both timers at 0 in
    // between.
    struggleTimer = kStruggleFrames;
    stateHandler = &BF_Enemy_Ant::StateStruggle;
  }
}

void BF_Enemy_Ant::StateStruggle() {
  animation = direction == 0 ? L"ls_ant_struggle_l" : L"ls_ant_struggle_r";
  SetAntBox(collision, kAntLyingBox);
  if (struggleTimer > 0) --struggleTimer;
  if (struggleTimer != 0) return;
  stateHandler = &BF_Enemy_Ant::StateWalk;
  attached = false;
  // The walking box reaches 8 below the position where the lying box reached 5, so the map is
  // checked at once with the new box. The next Update seeks a surface from here.
  ApplyOrientationBox(0);
  Entity::ClearContacts();
  Entity::CollideWithMap();
  if (const std::shared_ptr<Entity> box = attackBox.lock()) {
    box->attackArmed = 1;
    box->hitMemoryFrames = kEnemyHitMemoryFrames;
    box->attackRearmFrames = kEnemyRearmFrames;
  }
}
