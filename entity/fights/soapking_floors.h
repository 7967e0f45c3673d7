// The SoapKing's magic floors: 16-px solid pieces that players stand on, that absorb shots and
// hurt on contact (1, 10 once hurled; a player hit is spared by every piece for 180 frames), and
// the three invisible builders that lay them 8 frames apart (the first 8 frames after the builder
// is added), carry them and hurl them:
//  - the floating floor: a row of 4 pieces carried as a platform bobbing toward a target height;
//  - the press wall: a line of pieces along a build angle, hurled together along a launch angle
//    60 frames after the last one;
//  - the wall: a stack of pieces, each hurled after its own delay at the player nearest the king.
// Every piece is owned by the king and spawned as his child; with the king gone the builders lay
// no more pieces (and a wall hurls none). The king beaten (there, with no life left), every
// builder removes itself and every piece shatters and goes, resting or hurled. A wall's piece
// whose time comes while no player exists is hurled as soon as one does. Pieces and builders are
// made by code only.
// Units: map pixels, pixels per frame, degrees (0 right, 90 down). Thread: game thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

class BF_Boss_SoapKingMagicFloor : public ActionEntity {
 public:
  static constexpr int kFlightFrames = 300;
  static constexpr int kSpareFrames = 180;
  explicit BF_Boss_SoapKingMagicFloor(const std::shared_ptr<Entity>& owner);

  void OnAdded(std::weak_ptr<Entity> self) override;  // a puff and a sound as it appears
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;  // absorbs: 0 dealt
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  // Two puffs in its box and "BF_012_block_destroy".
  void Shatter();
  // Hurled at `target` at 4 px per frame (2 on difficulty 0); shattered and removed when the
  // target is gone.
  void Launch(const std::shared_ptr<Entity>& target);
  // Hurled with the velocity (vx, vy): armed, 300 frames of flight, colliding with the map.
  void Hurl(float speedX, float speedY);

  bool launched = false;
  bool easy = false;
};

// The building rhythm the three builders share, one frame of it: the timer counts down; when it
// reaches 0 a piece is due (true; the caller checks that the owner lives) and, while `buildLeft`
// is above 0, it drops by 1 and the timer restarts at `buildInterval`.
bool MagicFloorPieceDue(int& buildLeft, int& buildTimer, int buildInterval);

class BF_Boss_SoapKingMagicFloor_FloatFloor : public Entity {
 public:
  explicit BF_Boss_SoapKingMagicFloor_FloatFloor(const std::shared_ptr<Entity>& owner);
  void Update() override;
  void Remove() override;  // removes its pieces too

  int buildLeft = 3;
  int buildTimer = 8;
  int buildInterval = 8;
  float pieceOffset = -24.0f;
  float targetY = 0.0f;
  std::vector<std::weak_ptr<Entity>> pieces;
};

class BF_Boss_SoapKingMagicFloor_PressWall : public ActionEntity {
 public:
  static constexpr int kLaunchFrames = 60;
  BF_Boss_SoapKingMagicFloor_PressWall(const std::shared_ptr<Entity>& owner, float buildAngle,
                                       int pieceCount, float launchAngle);
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;

  float buildAngle = 0.0f;
  float launchAngle = 0.0f;
  int buildLeft = 0;
  int buildTimer = 8;
  int buildInterval = 8;
  std::vector<std::weak_ptr<Entity>> pieces;
  bool easy = false;
};

class BF_Boss_SoapKingMagicFloor_Wall : public ActionEntity {
 public:
  BF_Boss_SoapKingMagicFloor_Wall(const std::shared_ptr<Entity>& owner, int buildDirection,
                                  int pieceCount, int launchDelay);
  void Update() override;

  int buildDirection = 0;  // 0 up, 1 right, 2 down, 3 left
  int launchDelay = 0;
  int buildLeft = 0;
  int buildTimer = 8;
  int buildInterval = 8;
  std::vector<std::pair<std::weak_ptr<Entity>, int>> entries;  // piece, frames before its hurl
};

// The (x, y) factors of one press-wall step along `degrees`: the larger axis a whole step, the
// other the sine or cosine.
std::pair<float, float> PressWallStep(float degrees);

// Each makes the entity at (x, y), spawns it as `owner`'s child and returns it; null (empty)
// without an owner or its spawn service.
std::shared_ptr<BF_Boss_SoapKingMagicFloor> SpawnMagicFloor(const std::shared_ptr<Entity>& owner,
                                                            float x, float y);
// targetY := y.
std::weak_ptr<BF_Boss_SoapKingMagicFloor_FloatFloor> SpawnFloatFloor(
    const std::shared_ptr<Entity>& owner, float x, float y);
std::shared_ptr<BF_Boss_SoapKingMagicFloor_PressWall> SpawnPressWall(
    const std::shared_ptr<Entity>& owner, float x, float y, float buildAngle, int pieceCount,
    float launchAngle);
// Upward, 16 pieces, each hurled 300 frames after it is laid.
std::shared_ptr<BF_Boss_SoapKingMagicFloor_Wall> SpawnMagicFloorWall(
    const std::shared_ptr<Entity>& owner, float x, float y);
