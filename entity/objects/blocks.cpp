/*
 * Runs the falling, pressed and breakable blocks and the bubble walls. Each constructor sets box,
 * solidity and life, and scripts change the state through Command or SetAction. The moving blocks
 * read the contact flags left by the previous frame's CollideWithMap, set speed and picture from
 * them, and only then run ClearContacts, Entity::Update and CollideWithMap in that order; clearing
 * earlier would hide a landing. TakeDamage lowers life and ends in Remove when it reaches 0. The
 * bubble walls never move here.
 */
#include "entity/objects/blocks.h"

#include <algorithm>

#include "entity/framework/combat_bodies.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_smog.h"
#include "entity/objects/mechanism_kit.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr float kFallBlockGravity = 0.125f;
// Reached after 28 frames of falling: 28 x 0.125 = 3.5.
constexpr float kFallBlockMaxSpeed = 3.5f;
constexpr int kBlockLandingQuake = 10;
constexpr float kPressGravity = 0.0625f;
// About 2.998 px per frame, so the cap takes effect on the 48th step of 0.0625, which would have
// given 3.0.
constexpr float kPressMaxSpeed = 1535.0f / 512.0f;
constexpr int kPressDamage = 127;
constexpr int kFortLife = 2000;
constexpr int kFortLifeEasy = 1000;
constexpr int kFortSmallLife = 500;
constexpr int kFortSmallLifeEasy = 250;
constexpr int kFortExp = 20;
constexpr int kBlockSmokePuffs = 16;

// An embedded state's frame: its post-step, then its step while enabled.
void StepEmbedded(EntityState& state) {
  state.PostStep();
  if (state.IsEnabled()) state.Step();
}

// The four flags go together: a block either meets tiles and solids and is solid itself, or passes
// through everything.
void SetAllCollisionFlags(Entity& e, bool on) {
  const uint8_t v = on ? 1 : 0;
  e.collision.collidesWithTiles = e.collision.blockedBySolids = v;
  e.collision.solidToPlayers = e.collision.solid = v;
}

}  // namespace

// ---- Fall block ---------------------------------------------------------------------------------

BF_FallBlock::BF_FallBlock() {
  sheet = kPropSheet;
  animation = L"ls_fallblock";
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 16.0f;
}

void BF_FallBlock::OnAdded(std::weak_ptr<Entity> self) {
  // The splash state gets its reference first, because the move on the next line leaves `self`
  // empty.
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_FallBlock::SetAction(int, int newDirection) { SetAllCollisionFlags(*this, newDirection != 0); }

void BF_FallBlock::Command(const std::wstring& name, int) {
  if (name != L"static") return;
  // Update returns early from now on, so neither speed nor contacts matter. The two tile flags
  // stay as SetAction left them.
  frozen = 1;
  collision.solidToPlayers = collision.solid = 1;
}

void BF_FallBlock::Update() {
  // Runs before the frozen test, so a block made static before its first update still gets its 8
  // px shift.
  if (placePending) {
    placePending = 0;
    x += 8.0f;
    y += 8.0f;
    Entity::Update();
  }
  if (frozen) return;
  StepEmbedded(splash);
  // Speed grows only while `falling` is set. Nothing in this class sets it again after the
  // landing, so the quake and puffs come once.
  if (falling) vy = std::min(vy + kFallBlockGravity, kFallBlockMaxSpeed);
  if (falling && collision.blockedBottom) {
    falling = 0;
    HostPlaySound(*this, L"BF_026_quake");
    HostQuake(*this, kBlockLandingQuake, false);
    // y + 16 is the bottom edge of the 32 px block, where it meets the floor.
    SpawnLandingPuffs(*this, x, y + 16.0f, PuffStyle::kSpreadX);
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

// ---- Fort blocks --------------------------------------------------------------------------------

BF_FortBlock::BF_FortBlock() : BF_FortBlock(false) {}

BF_FortBlock::BF_FortBlock(bool small) : small_(small) {
  sheet = kPropSheet;
  animation = small ? L"ls_fortblock_small" : L"ls_fortblock";
  const float half = small ? 8.0f : 16.0f;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = half;
  collision.solidToPlayers = collision.solid = 1;
  life = maxLife = small ? kFortSmallLife : kFortLife;
  exp = kFortExp;
}

void BF_FortBlock::OnAdded(std::weak_ptr<Entity> self) {
  // Both values change together because the crack picture is a share of maxLife. Life 1000 against
  // a maximum of 2000 would show picture 2 on an unhurt block: (1 - 0.5) x 5 = 2.5, cut to 2.
  if (HostIsEasy(*this)) life = maxLife = small_ ? kFortSmallLifeEasy : kFortLifeEasy;
  if (!small_) ShiftOntoFourTiles(*this);
  Entity::OnAdded(std::move(self));
}

void BF_FortBlock::Command(const std::wstring& name, int) {
  if (name == L"press") {
    // The speed is set once and no gravity is added, so the block sinks evenly at 0.25 px per
    // frame.
    vy = pressSpeed;
    falling = 1;
    // Needed for the landing: before "press" the block ignores tiles and solids, and without these
    // flags nothing would stop it.
    collision.collidesWithTiles = collision.blockedBySolids = 1;
  } else if (name == L"destroy") {
    SpawnLandingPuffs(*this, x, y, PuffStyle::kStandard);
    HostPlaySound(*this, L"BF_072_big_crash");
    Remove();
  } else if (name == L"adjust_pos" && !small_) {
    // A further half tile each way, on top of the shift in OnAdded. The small block fills a single
    // tile and ignores the command.
    x += 8.0f;
    y += 8.0f;
  } else if (name == L"set_smog") {
    SpawnSmog(shared_from_this(), x, y, 90.0f);
  }
}

void BF_FortBlock::Update() {
  // tickCount advances only while the block moves down, so the rumble sounds on every eighth
  // moving frame.
  if (vy > 0.0f && ++tickCount % 8 == 0) HostPlaySound(*this, L"BF_026_quake");
  if (falling && collision.blockedBottom) {
    falling = 0;
    SpawnLandingPuffs(*this, x, y, PuffStyle::kStandard);
  }
  // The crack stage by the share of life lost, in floating point (5 only at life 0).
  frame = maxLife > 0 ? int((1.0 - double(life) / double(maxLife)) * 5.0) : 0;
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

bool BF_FortBlock::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                              int& dealt) {
  if (damage == 0) return false;
  // The whole hit is reported, even beyond the life left: 127 on a block with 27 life gives dealt
  // 127, and life is then set to 0 rather than -100.
  dealt = damage;
  life -= damage;
  if (life < 1) {
    HostPlaySound(*this, L"BF_072_big_crash");
    SpawnSmokeBurst(shared_from_this(), x, y, kBlockSmokePuffs);
    life = 0;
    DropPickup(shared_from_this(), x, y, exp);
    Remove();
  } else {
    HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

// ---- Press --------------------------------------------------------------------------------------

BF_Press::BF_Press() : Entity(kGroupEnemy) {
  sheet = kPropSheet;
  animation = L"ls_press";
  collision.boxLeft = 8.0f;
  collision.boxTop = 17.0f;
  collision.boxRight = 8.0f;
  collision.boxBottom = 8.0f;
  MakeSolidBody(*this);
  life = maxLife = 32;
  exp = 5;
  hazardProof = 1;
  hazardAttack = 1;
}

void BF_Press::OnAdded(std::weak_ptr<Entity> self) {
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_Press::Update() {
  StepEmbedded(splash);
  // State 1 is resting and 10 is falling; 0 occurs only before the first update.
  if (pressState == 0) pressState = 1;
  if (pressState == 1) {
    if (!collision.blockedBottom) {
      pressState = 10;
      animTick = 0;
      frame = 1;
    }
  } else if (pressState == 10) {
    // The second falling picture comes on the third update after the fall began. A drop that ends
    // sooner goes back to rest without sound, quake or puffs.
    if (++animTick > 2) {
      animTick = 0;
      frame = std::min(frame + 1, 2);
    }
    if (collision.blockedBottom) {
      // Only a fall that reached the second falling picture lands with a thud.
      if (frame > 1) {
        SpawnLandingPuffs(*this, x, y, PuffStyle::kStandard);
        HostPlaySound(*this, L"BF_026_quake");
        HostQuake(*this, kBlockLandingQuake, false);
      }
      pressState = 1;
      frame = 0;
    }
  }
  // Gravity is added at rest too, so a press whose support goes away starts to fall by itself.
  vy = std::min(vy + kPressGravity, kPressMaxSpeed);
  // In the air the box is 14 px wide instead of 16, which leaves 1 px on each side when it drops
  // through a gap one tile wide.
  const float side = collision.blockedBottom ? 8.0f : 7.0f;
  collision.boxLeft = collision.boxRight = side;
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

void BF_Press::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                         int& kind, float& speed, float& second) {
  const std::shared_ptr<Entity> v = victim.lock();
  // y grows downward, so a press at y 80 hurts a victim at y 100 but not one at 80 or 60. Resting
  // on the ground or having no victim also gives 0 damage, and the other outputs are then left as
  // they were.
  if (collision.blockedBottom || !v || v->y <= y) {
    damage = 0;
    return;
  }
  ContactAttack(kPressDamage, victim, damage, angle, flag, kind, speed, second);
}

bool BF_Press::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float speed,
                          float, int& dealt) {
  static const EnemyDamageRow kRow{L"BF_072_big_crash", kBlockSmokePuffs, L"BF_052_enemy_hurt_big"};
  return EnemyTakeDamage(*this, kRow, damage, angle, speed, dealt);
}

// ---- Bubble walls -------------------------------------------------------------------------------

bool IsOpenWaterAttribute(int a) {
  if (a == 17 || (a >= 19 && a <= 31) || a == 48 || (a >= 51 && a <= 64) || a == 81 || a == 82 ||
      (a >= 112 && a <= 119)) {
    return true;
  }
  // In this range the first five of every eight values count, except 216 to 220. So 130 (130 % 8 =
  // 2) is water, 133 (remainder 5) is not, and 218 is not despite its remainder of 2.
  if (a >= 128 && a <= 252 && a % 8 <= 4) return !(a >= 216 && a <= 220);
  return false;
}

BF_BubbleWall::BF_BubbleWall() {
  sheet = kPropSheet;
  animation = L"ls_bubblewall";
  collision.collidesWithTiles = collision.blockedBySolids = collision.solid = 1;
  life = maxLife = 1;
}

void BF_BubbleWall::Update() {
  const int attribute = GetTileAttribute(TileIndexOf(x), TileIndexOf(y));
  if (!IsOpenWaterAttribute(attribute)) {
    int dealt = 0;
    // Popping goes through the wall's own TakeDamage, so drying out and being shot share one path.
    // The attacker may be empty because it is not used there.
    TakeDamage(std::weak_ptr<Entity>(), 127, 0.0f, false, 0, 0.0f, 0.0f, dealt);
  }
}

bool BF_BubbleWall::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                               int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  // Life starts at 1, so the first hit above 0 already pops the wall.
  life -= damage;
  if (life < 1) {
    HostPlaySound(*this, L"BF_021_bubble");
    SpawnWaterSmokeBurst(shared_from_this(), x, y, 2);
    life = 0;
    Remove();
  }
  return true;
}

BF_BubbleWallUnbreakable::BF_BubbleWallUnbreakable() {
  sheet = kPropSheet;
  animation = L"ls_bubblewall_unbreakable";
  collision.collidesWithTiles = collision.blockedBySolids = collision.solid = 1;
}

void BF_BubbleWallUnbreakable::Command(const std::wstring& name, int) {
  if (name != L"break") return;
  HostPlaySound(*this, L"BF_021_bubble");
  SpawnWaterSmokeBurst(shared_from_this(), x, y, 2);
  Remove();
}

bool BF_BubbleWallUnbreakable::TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float,
                                          float, int& dealt) {
  // Written explicitly so that the caller doesn't go on with an old value in its variable.
  dealt = 0;
  return true;
}
