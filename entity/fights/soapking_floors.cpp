/*
 * Lays solid pieces in lines on a shared countdown, then carries them along or throws them. A
 * piece has two phases: resting, where its builder or its laying point decides where it is, and
 * launched, where Hurl gives it speed, map collision and a limited flight. Builders hold their
 * pieces by weak reference only, so a piece may break on its own at any time and each use has to
 * lock it first. Every update asks whether the king is beaten before it lays or moves anything.
 */
#include "entity/fights/soapking_floors.h"

#include <cmath>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/shot_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

bool SoapLive(const std::shared_ptr<Entity>& e) { return e && e->alive; }

// The king is beaten: still there, but his life is gone. His builders and pieces end then; a king
// that is merely gone (removed) leaves them as they are.
bool SoapKingBeaten(const std::weak_ptr<Entity>& king) {
  // The maxLife test keeps an owner that was never given any life from counting as beaten.
  const std::shared_ptr<Entity> k = king.lock();
  return k && k->alive && k->maxLife > 0 && k->life < 1;
}

// The position is set before the spawn because a piece's OnAdded puffs around x and y. prevX and
// drawX get the same value, so the newcomer shows no movement from the origin.
template <class T>
std::shared_ptr<T> SoapSpawnAt(const std::shared_ptr<Entity>& owner, std::shared_ptr<T> made,
                               float x, float y) {
  made->x = made->prevX = made->drawX = x;
  made->y = made->prevY = made->drawY = y;
  HostSpawn(owner, made);
  return made;
}

}  // namespace

// ---- Piece -----------------------------------------------------------------------------------

BF_Boss_SoapKingMagicFloor::BF_Boss_SoapKingMagicFloor(const std::shared_ptr<Entity>& king)
    : ActionEntity(kGroupEnemy) {
  owner = king;
  load.name = L"BF_boss_soapking_magicfloor";
  sheet = kBrackenfellSheet;
  animation = L"ls_magic_floor";
  collision.solidToPlayers = 1;
  collision.solid = 1;
  isProjectile = 1;
}

// Shatter serves as the appearing effect here; it removes nothing.
void BF_Boss_SoapKingMagicFloor::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  Shatter();
  Entity::OnAdded(std::move(self));
}

// Effects only: a caller that wants the piece gone calls Remove after it. The sound plays even
// where no puff can be spawned.
void BF_Boss_SoapKingMagicFloor::Shatter() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (self && HostCanSpawn(*self)) {
    const int left = int(collision.boxLeft), right = int(collision.boxRight);
    const int top = int(collision.boxTop), bottom = int(collision.boxBottom);
    for (int i = 0; i < 2; ++i) {
      // The remainder spans the whole box, both edges included: with 8 px on either side, rand %
      // 17 - 8 gives -8 to 8.
      const float px = x + float(win32::CrtRand() % (right + left + 1) - left);
      const float py = y + float(win32::CrtRand() % (bottom + top + 1) - top);
      SpawnAt(self, BF_PeSmoke::Create(), px, py);
    }
  }
  HostPlaySound(*this, L"BF_012_block_destroy");
}

// Tile and solid collision come on only now, since a resting piece is placed directly and has no
// motion of its own to be stopped. action becomes the flight countdown that Update runs down.
void BF_Boss_SoapKingMagicFloor::Hurl(float speedX, float speedY) {
  vx = speedX;
  vy = speedY;
  attackArmed = 1;
  launched = true;
  action = kFlightFrames;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

void BF_Boss_SoapKingMagicFloor::Launch(const std::shared_ptr<Entity>& target) {
  if (!SoapLive(target)) {
    Shatter();
    Remove();
    return;
  }
  // The offset to the target is scaled to the speed: 30 right and 40 down is 50 long, so at speed
  // 4 the piece gets (2.4, 3.2). The aim is taken once; the flight does not follow the target.
  const float speed = easy ? 2.0f : 4.0f;
  const float dx = target->x - x, dy = target->y - y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length > 0.0f) {
    Hurl(dx / length * speed, dy / length * speed);
  } else {
    // Exactly on the target there is no direction and the division would be by zero. The piece is
    // launched without speed and ends by contact or by its flight count.
    Hurl(0.0f, 0.0f);
  }
}

void BF_Boss_SoapKingMagicFloor::Update() {
  if (SoapKingBeaten(owner)) {
    Shatter();
    Remove();
    return;
  }
  if (!launched) {
    attackArmed = 1;  // its carrier places it
    // Laid or carried into rock or off the map (a wall built from where the king was sent, up
    // into a ceiling and past it), it breaks there instead of resting in it.
    int width = 0, height = 0;
    HostMapSize(*this, width, height);
    // Off the map means the whole box is outside, with tiles of 16 px. A map size of 0 skips the
    // test, or every piece would break at once.
    const bool offMap = width > 0 && height > 0 &&
                        (x + collision.boxRight <= 0.0f || y + collision.boxBottom <= 0.0f ||
                         x - collision.boxLeft >= float(width * 16) ||
                         y - collision.boxTop >= float(height * 16));
    if (offMap || BoxInBossRock(*this, x, y, collision.boxLeft, collision.boxRight,
                                collision.boxTop, collision.boxBottom)) {
      Shatter();
      Remove();
    }
    // Without Entity::Update a resting piece never moves itself; whatever laid it keeps control of
    // its position.
    return;
  }
  // Old contacts are dropped before the move and CollideWithMap finds the new ones, so the test
  // below sees this frame's only. The grace is asked first in that test, so the first flight
  // update uses it up even if nothing was touched.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  // The first flight frame pushes a piece made inside a wall out instead of ending it.
  if (!TakeFirstUpdateGrace(*this) && AnyContact(*this)) {
    Shatter();
    Remove();
    return;
  }
  // Counts from 300, so a piece that touches nothing shatters on its 300th flight update.
  if (action > 0 && --action == 0) {
    Shatter();
    Remove();
  }
}

bool BF_Boss_SoapKingMagicFloor::TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float,
                                            float, int& dealt) {
  dealt = 0;
  return true;
}

void BF_Boss_SoapKingMagicFloor::GetAttack(std::weak_ptr<Entity> victim, int& damage,
                                           float& angle, bool& flag, int& kind, float& speed,
                                           float& second) {
  const std::shared_ptr<Entity> v = victim.lock();
  // For a spared victim the outputs stay as the caller set them.
  if (v && v->alive && v->hazardImmunityTimer > 0) return;
  damage = launched ? 10 : 1;
  // Degrees run clockwise from the right, so 315 is up and right, 225 up and left.
  if (v) angle = v->direction == 0 ? 315.0f : 225.0f;
  flag = true;
  kind = 0;
  speed = 2.0f;
  second = 2.0f;
}

void BF_Boss_SoapKingMagicFloor::OnHitAt(std::weak_ptr<Entity> victim, float, float, int dealt) {
  const std::shared_ptr<Entity> v = victim.lock();
  // The timer sits on the victim, not on the piece, which is how one hit spares it from all the
  // others. A hit that dealt nothing starts no timer.
  if (v && v->alive && dealt > 0) v->hazardImmunityTimer = kSpareFrames;
}

// ---- Builders --------------------------------------------------------------------------------

bool MagicFloorPieceDue(int& buildLeft, int& buildTimer, int buildInterval) {
  // buildLeft counts the pieces after the next one. With 3 left and both timer and interval at 8,
  // calls 8, 16, 24 and 32 return true; the last finds buildLeft at 0 and leaves the timer at 0,
  // which ends the building for good. buildLeft is therefore already 0 from call 24 on, one piece
  // early.
  if (buildTimer <= 0 || --buildTimer != 0) return false;
  if (buildLeft > 0) {
    --buildLeft;
    buildTimer = buildInterval;
  }
  return true;
}

BF_Boss_SoapKingMagicFloor_FloatFloor::BF_Boss_SoapKingMagicFloor_FloatFloor(
    const std::shared_ptr<Entity>& king) {
  owner = king;
}

void BF_Boss_SoapKingMagicFloor_FloatFloor::Update() {
  if (SoapKingBeaten(owner)) {
    Remove();
    return;
  }
  // Read before the call below lowers buildLeft: 3, 2, 1, 0 give slots 0 to 3, at -24, -8, 8 and
  // 24 px from the floor's x.
  const int slot = 3 - buildLeft;
  if (MagicFloorPieceDue(buildLeft, buildTimer, buildInterval)) {
    const std::shared_ptr<Entity> king = owner.lock();
    if (SoapLive(king)) {
      pieces.push_back(SpawnMagicFloor(king, x + pieceOffset + float(slot) * 16.0f, y));
    }
  }
  // A steady pull toward targetY with no damping: the floor overshoots and swings back, which
  // makes the bobbing. At the exact height nothing pulls, so a new floor, whose targetY is its own
  // y, stays still until one of them changes.
  if (targetY < y) vy -= 1.0f / 64.0f;
  if (y < targetY) vy += 1.0f / 64.0f;
  if (vy > 1.0f) vy = 1.0f;
  if (vy < -1.0f) vy = -1.0f;
  Entity::Update();
  // Runs after the floor has moved, so pieces do not trail a frame behind. The index stands for
  // the slot, so expired entries are kept: erasing one would shift the pieces after it. prevX and
  // prevY are copied too, giving each piece the same step as the floor.
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (const std::shared_ptr<Entity> piece = pieces[i].lock()) {
      const float dx = pieceOffset + 16.0f * float(i);
      piece->x = x + dx;
      piece->y = y;
      piece->prevX = prevX + dx;
      piece->prevY = prevY;
    }
  }
}

void BF_Boss_SoapKingMagicFloor_FloatFloor::Remove() {
  for (const auto& p : pieces) {
    if (const std::shared_ptr<Entity> piece = p.lock()) piece->Remove();
  }
  pieces.clear();
  alive = 0;
}

std::pair<float, float> PressWallStep(float degrees) {
  // fmod keeps the sign, so -90 becomes 270 only after the addition.
  float f = std::fmod(degrees, 360.0f);
  if (f < 0.0f) f += 360.0f;
  const float s = std::sin(f * kRadiansInDegree), c = std::cos(f * kRadiansInDegree);
  // A whole step on the larger axis sets neighbouring boxes edge to edge: 30 degrees gives (1,
  // 0.5), 60 gives (0.5, 1). The exact diagonals are cases of their own, stepping fully on both
  // axes; 315 falls through to the last return.
  if (f < 45.0f || f > 315.0f) return {1.0f, s};
  if (f == 45.0f) return {1.0f, 1.0f};
  if (f < 135.0f) return {c, 1.0f};
  if (f == 135.0f) return {-1.0f, 1.0f};
  if (f < 225.0f) return {-1.0f, s};
  if (f == 225.0f) return {-1.0f, -1.0f};
  if (f < 315.0f) return {c, -1.0f};
  return {1.0f, -1.0f};
}

BF_Boss_SoapKingMagicFloor_PressWall::BF_Boss_SoapKingMagicFloor_PressWall(
    const std::shared_ptr<Entity>& king, float buildDegrees, int pieceCount, float launchDegrees)
    : buildAngle(buildDegrees), launchAngle(launchDegrees) {
  owner = king;
  action = kLaunchFrames;
  // At least one piece is required: a count of 0 would start at -1, which never reaches the 0 that
  // the launch waits for.
  buildLeft = pieceCount - 1;
}

void BF_Boss_SoapKingMagicFloor_PressWall::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  Entity::OnAdded(std::move(self));
}

void BF_Boss_SoapKingMagicFloor_PressWall::Update() {
  if (SoapKingBeaten(owner)) {  // its pieces end on their own
    Remove();
    return;
  }
  if (MagicFloorPieceDue(buildLeft, buildTimer, buildInterval)) {
    const std::shared_ptr<Entity> king = owner.lock();
    if (SoapLive(king)) {
      const auto piece = SpawnMagicFloor(king, x, y);
      pieces.push_back(piece);
      if (piece) {
        const auto [fx, fy] = PressWallStep(buildAngle);
        // The step uses the size of the piece just laid, so x and y always hold the place of the
        // next one.
        x += (piece->collision.boxLeft + piece->collision.boxRight) * fx;
        y += (piece->collision.boxTop + piece->collision.boxBottom) * fy;
      }
    }
  }
  // The launch count starts as soon as buildLeft is 0, which is when the last piece but one is
  // laid. With 4 pieces that is update 24, the last piece comes at 32 and all are hurled at 83.
  if (buildLeft != 0) return;
  if (action > 0 && --action == 0) {
    const float speed = easy ? 2.0f : 4.0f;
    const float hx = std::cos(launchAngle * kRadiansInDegree) * speed;
    const float hy = std::sin(launchAngle * kRadiansInDegree) * speed;
    // All get the same velocity, so the line keeps its shape in flight. Broken pieces are passed
    // over.
    for (const auto& p : pieces) {
      if (auto piece = std::dynamic_pointer_cast<BF_Boss_SoapKingMagicFloor>(p.lock())) {
        if (piece->alive) piece->Hurl(hx, hy);
      }
    }
    Remove();
  }
}

BF_Boss_SoapKingMagicFloor_Wall::BF_Boss_SoapKingMagicFloor_Wall(
    const std::shared_ptr<Entity>& king, int direction4, int pieceCount, int delay)
    : buildDirection(direction4), launchDelay(delay) {
  owner = king;
  buildLeft = pieceCount - 1;
}

void BF_Boss_SoapKingMagicFloor_Wall::Update() {
  if (SoapKingBeaten(owner)) {  // its pieces end on their own
    Remove();
    return;
  }
  if (MagicFloorPieceDue(buildLeft, buildTimer, buildInterval)) {
    const std::shared_ptr<Entity> king = owner.lock();
    if (SoapLive(king)) {
      if (const auto piece = SpawnMagicFloor(king, x, y)) {
        // The loop below already runs in this update, so a new entry loses its first frame at
        // once.
        entries.push_back({piece, launchDelay});
        const EntityCollision& c = piece->collision;
        switch (buildDirection) {
          case 0:
            y -= c.boxTop + c.boxBottom;
            break;
          case 1:
            x += c.boxLeft + c.boxRight;
            break;
          case 2:
            y += c.boxTop + c.boxBottom;
            break;
          default:
            x -= c.boxLeft + c.boxRight;
            break;
        }
      }
    }
  }
  // An entry whose time has come is tried again every frame until its piece can be hurled (a
  // player exists and the king is there).
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // An entry at 0 skips the countdown and goes straight on to the attempt.
    if (it->second > 0 && --it->second != 0) continue;
    const std::shared_ptr<Entity> king = owner.lock();
    if (!SoapLive(king)) continue;
    // Nearness is measured from the king, not from the wall or the piece.
    const std::shared_ptr<Entity> nearest = HostNearestGlobal(*this, king->x, king->y);
    auto piece = std::dynamic_pointer_cast<BF_Boss_SoapKingMagicFloor>(it->first.lock());
    if (!nearest || !SoapLive(piece)) continue;
    piece->Launch(nearest);
    // Erasing invalidates the iterator, hence the break. At most one piece is hurled per update,
    // and the entries behind it do not count down in that one.
    entries.erase(it);
    break;
  }
  // buildLeft is 0 one interval before the last piece is laid; the entries still waiting, 300
  // frames against 8, keep the wall there until then.
  if (buildLeft == 0 && entries.empty()) Remove();
}

// ---- Spawn routines --------------------------------------------------------------------------

std::shared_ptr<BF_Boss_SoapKingMagicFloor> SpawnMagicFloor(const std::shared_ptr<Entity>& owner,
                                                            float x, float y) {
  if (!owner || !HostCanSpawn(*owner)) return nullptr;
  return SoapSpawnAt(owner, MakeEntity<BF_Boss_SoapKingMagicFloor>(owner), x, y);
}

std::weak_ptr<BF_Boss_SoapKingMagicFloor_FloatFloor> SpawnFloatFloor(
    const std::shared_ptr<Entity>& owner, float x, float y) {
  if (!owner || !HostCanSpawn(*owner)) return {};
  auto floor = MakeEntity<BF_Boss_SoapKingMagicFloor_FloatFloor>(owner);
  floor->targetY = y;
  return SoapSpawnAt(owner, floor, x, y);
}

std::shared_ptr<BF_Boss_SoapKingMagicFloor_PressWall> SpawnPressWall(
    const std::shared_ptr<Entity>& owner, float x, float y, float buildAngle, int pieceCount,
    float launchAngle) {
  if (!owner || !HostCanSpawn(*owner)) return nullptr;
  return SoapSpawnAt(owner,
                     MakeEntity<BF_Boss_SoapKingMagicFloor_PressWall>(
                         owner, buildAngle, pieceCount, launchAngle),
                     x, y);
}

std::shared_ptr<BF_Boss_SoapKingMagicFloor_Wall> SpawnMagicFloorWall(
    const std::shared_ptr<Entity>& owner, float x, float y) {
  if (!owner || !HostCanSpawn(*owner)) return nullptr;
  // The 16th piece is laid at update 128 and the first is due at 307, so the full stack stands
  // before any piece leaves it.
  return SoapSpawnAt(owner, MakeEntity<BF_Boss_SoapKingMagicFloor_Wall>(owner, 0, 16, 300),
                     x, y);
}
