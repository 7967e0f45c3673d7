#include "entity/bosses/bf_boss_arowana.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_light_tail.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kArowanaContactDamage = 4;
constexpr int kArowanaWeakHit = 5;          // kind-0 hits below this do not hurt
constexpr int kArowanaHeavyHit = 20;        // hits from this on crash-sound and burst
constexpr int kArowanaDryHarmlessLife = 20; // at this life or less it hurts only in water
constexpr int kArowanaBurstPuffs = 8;
constexpr float kArowanaDefeatedHalfWidth = 8.0f;  // the beaten fish's box, left and right
constexpr float kArowanaSwimHalfWidth = 24.0f;  // its swimming box, left and right
constexpr float kArowanaSwimHalfHeight = 8.0f;  // and up and down
constexpr int kArowanaHurtFrames = 30;
constexpr int kArowanaQuakeFrames = 30;
constexpr float kArowanaChargeStep = 0.25f;
constexpr float kArowanaChargeSpeed = 4.5f;
constexpr float kArowanaThrowRise = -2.0f;
constexpr float kArowanaThrowDrift = 1.0f;
constexpr float kArowanaRisingGravityScale = 0.4f;
constexpr float kArowanaChaseSpeed = 2.5f;
constexpr float kArowanaEasyChaseSpeed = 1.65625f;
constexpr float kArowanaLeapSpeed = -3.515625f;
constexpr float kArowanaEasyLeapSpeed = -2.0f;
constexpr int kArowanaMinColumnDistance = 5;
constexpr int kArowanaTrailPoints = 80;
constexpr float kArowanaTrailWidth = 16.0f;
constexpr uint32_t kArowanaBlinkBright = 0xC0FFFFFFu;
constexpr uint32_t kArowanaBlinkDim = 0x40FFFFFFu;
constexpr uint32_t kArowanaNoTint = 0xFFFFFFFFu;

// The tile attributes of a cell wholly of water: still, hurting and flowing water (a water
// slope is part rock).
bool IsWholeWaterCell(int a) {
  return a == 17 || a == 64 || a == 81 || a == 82 || (a >= 112 && a <= 119);
}

// The cells no box of the fish reaches into: solid and breakable blocks and the blocks solid for
// enemies. A slope is part air: a box rests on its surface.
bool IsRockCell(int a) { return IsBossRockAttribute(a); }

void SetArowanaBox(Entity& e, float side, float vertical) {
  e.collision.boxLeft = e.collision.boxRight = side;
  e.collision.boxTop = e.collision.boxBottom = vertical;
}

}  // namespace

BF_Boss_Arowana::BF_Boss_Arowana() : BeatenRule<Entity>(kGroupEnemy) {
  load.name = L"BF_boss_arowana";
  sheet = kBrackenfellSheet;
  SetArowanaBox(*this, kArowanaSwimHalfWidth, kArowanaSwimHalfHeight);
  life = maxLife = kLife;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.wholeTileWater = 1;
  // Guarded against the attacks that strike every side, such as the rocks its own crashes drop;
  // its own touch strikes every side too.
  hazardAttack = 1;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  gravity.scale = 1.0f;
}

BF_Boss_Arowana::~BF_Boss_Arowana() = default;

std::shared_ptr<Entity> BF_Boss_Arowana::Create() { return MakeEntity<BF_Boss_Arowana>(); }

void BF_Boss_Arowana::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  gravity.Attach(self);
  resist.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_Boss_Arowana::FightCommand(const std::wstring& name, int value) {
  if (name == L"set_player_type") {
    group = kGroupPlayer;
  } else if (name == L"hide") {
    hidden = 1;
    if (const std::shared_ptr<Entity> d = dizzy.lock()) d->hidden = 1;
  } else if (name == L"lside") {
    leftLimit = value;
  } else if (name == L"rside") {
    rightLimit = value;
  }
}

bool BF_Boss_Arowana::BeatenPoseCommand(const std::wstring& name) const {
  return name == L"set_player_type" || name == L"hide" || name == L"lside" || name == L"rside";
}

void BF_Boss_Arowana::FightAction(int, int newDirection) {
  direction = newDirection;
  SwimAnimation();
  layerMode = 3;
  RefreshLayers();
}

void BF_Boss_Arowana::Remove() {
  if (const std::shared_ptr<Entity> d = dizzy.lock(); d && d->alive) d->Remove();
  Entity::Remove();
}

void BF_Boss_Arowana::SwimAnimation() {
  animation = direction == 0 ? L"ls_arowana_swim_l" : L"ls_arowana_swim_r";
}

void BF_Boss_Arowana::StepStates() {
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
  resist.PostStep();
  if (resist.IsEnabled()) resist.Step();
}

void BF_Boss_Arowana::Update() {
  drawBefore = collision.inWater ? 0 : 1;
  if (life == 0) {
    SwimAnimation();
    layerMode = 2;
    defeated = true;
    // A narrow box: the beaten fish sinks past a ledge's corner instead of resting on it with
    // most of its body in the air (it is beaten where it leaps and charges at the player, level
    // with the ledge the player stands on).
    SetArowanaBox(*this, kArowanaDefeatedHalfWidth, 8.0f);
    collision.blockedBySolids = 1;
    RefreshLayers();
    if (caught) return;
    StepStates();
  } else {
    if (caught) {
      vx = vy = 0.0f;
      SwimAnimation();
      layerMode = 1;
    } else {
      if (catchCooldown > 0) --catchCooldown;
      switch (state) {
        case kCharge:
          Charge();
          break;
        case kThrownBack:
          ThrownBack();
          break;
        case kSwimToColumn:
          SwimToColumn();
          break;
        case kLeap:
          LeapStep();
          break;
        default:
          break;
      }
    }
    // The script's fences hold from the frame after they are set.
    if (leftLimit >= 0 && x < float(leftLimit * 16)) HoldAtFence(float(leftLimit * 16));
    if (rightLimit >= 0 && x > float(rightLimit * 16)) HoldAtFence(float(rightLimit * 16));
    if (catchCooldown > 0) {
      tintColor = (catchCooldown / 2) % 2 == 1 ? kArowanaBlinkBright : kArowanaBlinkDim;
    } else {
      tintColor = kArowanaNoTint;
    }
    RefreshLayers();
    KeepBoxOutOfRock();
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

void BF_Boss_Arowana::HoldAtFence(float fenceX) {
  // A fence beyond a side of the map holds it with its box on the map; one in rock (a column in a
  // wall) holds it where its box meets the rock on the way there: set there, its box would rest
  // in the rock.
  const float side = collision.boxLeft, vertical = collision.boxTop;
  int width = 0, height = 0;
  if (HostMapSize(*this, width, height) && width > 0 && float(width * 16) > 2.0f * side) {
    fenceX = std::clamp(fenceX, side, float(width * 16) - side);
  }
  if (!BoxInRock(fenceX, y, side, vertical) || BoxInRock(x, y, side, vertical)) {
    x = prevX = fenceX;
    return;
  }
  const float step = fenceX > x ? 1.0f : -1.0f;
  while (std::fabs(fenceX - x) >= 1.0f && !BoxInRock(x + step, y, side, vertical)) x += step;
  prevX = x;
}

void BF_Boss_Arowana::KeepBoxOutOfRock() {
  // With rock stopping it the tile collision keeps it out; while it swims and leaps through its
  // water nothing else does.
  if (collision.blockedBySolids) return;
  const float side = collision.boxLeft, vertical = collision.boxTop;
  // Carried into rock (by a catcher's bubble): any move may take it out.
  if (BoxInRock(x, y, side, vertical)) return;
  if (!BoxInRock(x + vx, y + vy, side, vertical)) return;
  const bool across = !BoxInRock(x + vx, y, side, vertical);
  const bool upDown = !BoxInRock(x, y + vy, side, vertical);
  const bool rose = vy < 0.0f;
  if (across) {
    vy = 0.0f;
  } else if (upDown) {
    vx = 0.0f;
  } else {
    vx = vy = 0.0f;
  }
  // A leap that meets rock above it (an overhang beside its column) ends where it is: it charges
  // from there, rock stopping it again.
  if (state == kLeap && rose && vy == 0.0f) {
    FaceNearestPlayer(*this);
    collision.blockedBySolids = 1;
    state = kCharge;
    trailArmed = true;
  }
}

void BF_Boss_Arowana::Charge() {
  layerMode = 3;
  vy = 0.0f;
  if (trailArmed) {
    trailArmed = false;
    StartChargeTrail();
  }
  if (direction == 0) {
    vx = std::max(vx - kArowanaChargeStep, -kArowanaChargeSpeed);
    if (collision.blockedLeft) {
      CrashIntoWall();
      state = kThrownBack;
      vy = kArowanaThrowRise;
    }
  } else {
    vx = std::min(vx + kArowanaChargeStep, kArowanaChargeSpeed);
    if (collision.blockedRight) {
      CrashIntoWall();
      state = kThrownBack;
      vy = kArowanaThrowRise;
    }
  }
  SwimAnimation();
}

namespace {

// The cells from the one holding `low` to the one before the border at or after `high`: a box
// edge on a cell's border does not reach into the cell.
void CoveredCells(float low, float high, int& first, int& last) {
  first = TileIndexOf(low);
  last = int(std::ceil(high / 16.0f)) - 1;
}

}  // namespace

bool BF_Boss_Arowana::WaterColumn(int column, float atY) {
  int top = 0, bottom = 0;
  CoveredCells(atY - kArowanaSwimHalfHeight, atY + kArowanaSwimHalfHeight, top, bottom);
  for (int row = top; row <= bottom; ++row) {
    if (!IsWholeWaterCell(GetTileAttribute(column, row))) return false;
  }
  return true;
}

bool BF_Boss_Arowana::SwimsInWater(float atX, float atY) {
  int first = 0, last = 0;
  CoveredCells(atX - kArowanaSwimHalfWidth, atX + kArowanaSwimHalfWidth, first, last);
  for (int column = first; column <= last; ++column) {
    if (!WaterColumn(column, atY)) return false;
  }
  return true;
}

bool BF_Boss_Arowana::BoxInRock(float atX, float atY, float side, float vertical) {
  int first = 0, last = 0, top = 0, bottom = 0;
  CoveredCells(atX - side, atX + side, first, last);
  CoveredCells(atY - vertical, atY + vertical, top, bottom);
  for (int column = first; column <= last; ++column) {
    for (int row = top; row <= bottom; ++row) {
      if (IsRockCell(GetTileAttribute(column, row))) return true;
    }
  }
  return false;
}

void BF_Boss_Arowana::SetBoxClearOfRock(float side, float vertical) {
  const float oldSide = collision.boxLeft, oldVertical = collision.boxTop;
  if (side == oldSide && vertical == oldVertical) return;
  SetArowanaBox(*this, side, vertical);
  if (!BoxInRock(x, y, side, vertical)) return;
  // Moved by no more than it grew on each axis: one edge where the old box's was (grown away
  // from a floor, a ceiling or a wall), or on the border of the cell it reaches into.
  auto moves = [](float centre, float half, float grown) {
    std::vector<float> d = {-grown, grown};
    d.push_back(std::floor((centre + half) / 16.0f) * 16.0f - (centre + half));
    d.push_back(std::ceil((centre - half) / 16.0f) * 16.0f - (centre - half));
    std::erase_if(d, [grown](float m) { return std::fabs(m) > grown; });
    return d;
  };
  const float growX = std::max(side - oldSide, 0.0f), growY = std::max(vertical - oldVertical, 0.0f);
  std::vector<float> dxs = moves(x, side, growX), dys = moves(y, vertical, growY);
  dxs.push_back(0.0f);
  dys.push_back(0.0f);
  float bestX = 0.0f, bestY = 0.0f, best = -1.0f;
  for (float dx : dxs) {
    for (float dy : dys) {
      const float cost = std::fabs(dx) + std::fabs(dy);
      if (best >= 0.0f && cost >= best) continue;
      if (BoxInRock(x + dx, y + dy, side, vertical)) continue;
      bestX = dx;
      bestY = dy;
      best = cost;
    }
  }
  if (best < 0.0f) {
    // Nowhere near is clear (something carried it into rock): it keeps the box it had.
    SetArowanaBox(*this, oldSide, oldVertical);
    return;
  }
  x += bestX;
  prevX += bestX;
  y += bestY;
  prevY += bestY;
}

void BF_Boss_Arowana::Interpolate(float t) {
  Entity::Interpolate(t);
  if (state == kThrownBack && life > 0 && collision.blockedBottom && !collision.inWater) {
    drawY += collision.boxBottom - kArowanaSwimHalfHeight;  // the lying picture's half height
  }
}

void BF_Boss_Arowana::ThrownBack() {
  // On a floor, not rising; the last pass stopped it there, with the box it had then.
  const bool landed = collision.blockedBottom && vy >= 0.0f;
  const float restsOn = y + collision.boxBottom;
  // Rock stops it all through the throw: its box, put clear of rock when it changes, never
  // reaches into a wall, a ceiling or the floor it lands on.
  collision.blockedBySolids = 1;
  vx = direction == 0 ? kArowanaThrowDrift : -kArowanaThrowDrift;
  SetBoxClearOfRock(8.0f, 24.0f);
  gravity.scale = vy < 0.0f ? kArowanaRisingGravityScale : 1.0f;
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
  animation = direction == 0 ? L"ls_arowana_jump_l" : L"ls_arowana_jump_r";
  layerMode = 0;
  if (!landed) return;
  // It swims on what it landed on: its swimming box rests where its thrown box did, so that on
  // a pool's floor it swims level with a player standing there.
  const float swimY = restsOn - kArowanaSwimHalfHeight;
  if (SwimsInWater(x, swimY)) {
    prevY += swimY - y;
    y = swimY;
    vy = 0.0f;
    SetArowanaBox(*this, kArowanaSwimHalfWidth, kArowanaSwimHalfHeight);
    state = kSwimToColumn;
    direction = direction == 0 ? 1 : 0;
    ChooseTargetColumn();
    return;
  }
  // Landed out of the water (on a rock, a ledge, a step's top): it flops on the way it drifts
  // and turns where a wall or a fence stops it, until it drops back into the water.
  const bool driftsRight = direction == 0;
  const bool stopped =
      driftsRight ? collision.blockedRight || (rightLimit >= 0 && x >= float(rightLimit * 16))
                  : collision.blockedLeft || (leftLimit >= 0 && x <= float(leftLimit * 16));
  if (stopped) {
    direction = driftsRight ? 1 : 0;
    vx = -vx;
    animation = direction == 0 ? L"ls_arowana_jump_l" : L"ls_arowana_jump_r";
  }
}

void BF_Boss_Arowana::SwimToColumn() {
  if (!SwimsInWater(x, y)) {
    // Out of the water (a catcher let it go in the air): it falls back in before it swims.
    state = kThrownBack;
    ThrownBack();
    return;
  }
  if (targetColumn < 0) ChooseTargetColumn();  // none was in reach: look again
  const int column = TileIndexOf(x);
  collision.blockedBySolids = 0;
  SetArowanaBox(*this, kArowanaSwimHalfWidth, kArowanaSwimHalfHeight);
  vy = 0.0f;
  layerMode = 0;
  if (column == targetColumn) {
    const int draw = win32::CrtRand() % 101;
    if (draw < 50 && catchCooldown == 0) {
      ChooseTargetColumn();
    } else {
      state = kLeap;
      collision.blockedBySolids = 1;
    }
  } else {
    float speed = easy ? kArowanaEasyChaseSpeed : kArowanaChaseSpeed;
    if (column > targetColumn) speed = -speed;
    direction = speed < 0.0f ? 0 : 1;
    // It swims through water only: it waits at the water's end (with no column chosen it
    // keeps heading left).
    if (!SwimsInWater(x + speed, y)) speed = 0.0f;
    vx = speed;
  }
  SwimAnimation();
}

void BF_Boss_Arowana::LeapStep() {
  collision.blockedBySolids = 0;
  vx = 0.0f;
  const std::shared_ptr<Entity> target = NearestPlayer(*this);
  if (!target) {
    // No player to leap at: it waits where it is, keeping no speed of its swim.
    vy = 0.0f;
    return;
  }
  if (y > target->y) {
    vy = easy ? kArowanaEasyLeapSpeed : kArowanaLeapSpeed;
  } else {
    direction = target->x > x ? 1 : 0;
    collision.blockedBySolids = 1;
    state = kCharge;
    trailArmed = true;
  }
  vx = 0.0f;
  animation = L"ls_arowana_waterjump";
}

void BF_Boss_Arowana::CrashIntoWall() {
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, kArowanaBurstPuffs);
  HostQuake(*this, kArowanaQuakeFrames, false);
  if (easy) {
    CommandMarkers(*this, L"BF_fallrock_locator", L"fallrock", 0, 3, 11);
  } else {
    CommandMarkers(*this, L"BF_fallrock_locator", L"fallrock", 0);
  }
}

void BF_Boss_Arowana::ChooseTargetColumn() {
  targetColumn = -1;
  candidateColumns.clear();
  std::vector<std::shared_ptr<Entity>> pool;
  for (const auto& [id, weak] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = weak.lock();
    if (e && !e->load.name.empty() && e->load.name != L"null") pool.push_back(e);
  }
  if (pool.empty()) return;
  const std::shared_ptr<Entity> chosen =
      pool.size() == 1 ? pool.front() : pool[size_t(win32::CrtRand()) % pool.size()];
  int width = 0, height = 0;
  HostMapSize(*this, width, height);
  const int c = int(chosen->x / 16.0f);
  const float ownRow = y / 16.0f;
  const float targetRow = chosen->y / 16.0f;
  for (int n = c; n >= 0; --n) {
    if (HostSightIsClear(*this, float(n), ownRow, float(n), targetRow)) {
      candidateColumns.push_back(n);
    }
  }
  for (int n = c; n <= width - 1; ++n) {
    if (HostSightIsClear(*this, float(n), ownRow, float(n), targetRow)) {
      candidateColumns.push_back(n);
    }
  }
  // It swims only through water, its whole box in it: its centre stays 1.5 columns inside the
  // run of water columns around it in its own rows, up to the first rock or air on either side.
  const int own = TileIndexOf(x);
  int reachLeft = own, reachRight = own - 1;
  if (WaterColumn(own, y)) {
    int waterLeft = own, waterRight = own;
    while (waterLeft > 0 && WaterColumn(waterLeft - 1, y)) --waterLeft;
    while (waterRight < width - 1 && WaterColumn(waterRight + 1, y)) ++waterRight;
    reachLeft = waterLeft + 2;
    reachRight = waterRight - 2;
  }
  const float ownColumn = x / 16.0f;
  int farthest = -1;
  for (int n : candidateColumns) {
    // A column beyond the script's fences is never reached: the fish would swim against the
    // fence for good.
    if ((leftLimit >= 0 && n < leftLimit) || (rightLimit >= 0 && n > rightLimit)) continue;
    if (n < reachLeft || n > reachRight) continue;
    if (std::fabs(float(n) - ownColumn) >= float(kArowanaMinColumnDistance)) targetColumn = n;
    if (farthest < 0 || std::abs(n - own) > std::abs(farthest - own)) farthest = n;
  }
  // None far enough: the farthest one it reaches will do (it may be its own: it leaps at once).
  if (targetColumn < 0) targetColumn = farthest;
}

void BF_Boss_Arowana::StartChargeTrail() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self || !HostCanSpawn(*this)) return;
  auto trail = MakeEntity<PeLightTail>(self, kArowanaTrailPoints, kArowanaTrailWidth);
  trail->endTest = [](std::weak_ptr<Entity> owner) {
    const std::shared_ptr<Entity> o = owner.lock();
    const auto* fish = dynamic_cast<const BF_Boss_Arowana*>(o.get());
    return fish == nullptr || fish->state != kCharge;
  };
  HostSpawn(self, trail);
}

void BF_Boss_Arowana::RefreshLayers() {
  if (!dizzy.lock() && HostCanSpawn(*this)) {
    if (const std::shared_ptr<Entity> self = weak_from_this().lock()) {
      const std::shared_ptr<Entity> effect = BF_PeDizzy::Create(self);
      if (HostSpawn(self, effect)) dizzy = effect;
    }
  }
  if (const std::shared_ptr<Entity> d = dizzy.lock()) d->hidden = defeated ? 0 : 1;
  switch (layerMode) {
    case 1:
      ShowOnlyLayers(*this, kLayerCount, {3, 9});
      break;
    case 2:
      ShowOnlyLayers(*this, kLayerCount, {2, 9});
      break;
    case 3:
      ShowOnlyLayers(*this, kLayerCount, {0, 1, 9});
      break;
    default:
      ShowOnlyLayers(*this, kLayerCount, {4, 8});
      break;
  }
}

bool BF_Boss_Arowana::FightDamage(std::weak_ptr<Entity>, int damage, float, bool, int kind, float,
                                  float, int& dealt) {
  if (damage == 0) return false;
  if (kind == 0 && damage < kArowanaWeakHit) {
    dealt = 0;
    return true;
  }
  dealt = damage;
  hurtTimer = kArowanaHurtFrames;
  life -= damage;
  if (life <= 0) {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, kArowanaBurstPuffs);
    life = 0;
  } else {
    state = kThrownBack;
    HostPlaySound(*this, L"BF_055_enemy_squeak2");
    if (damage >= kArowanaHeavyHit) {
      HostPlaySound(*this, L"BF_071_little_crash");
      SpawnSmokeBurst(weak_from_this().lock(), x, y, kArowanaBurstPuffs);
    }
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Boss_Arowana::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& kind, float& speed, float& second) {
  if (life == 0) return;
  if (life <= kArowanaDryHarmlessLife && !collision.inWater) return;
  // On the player side ("set_player_type") it hurts no playable character, although its touch
  // strikes every side.
  if (const std::shared_ptr<Entity> v = victim.lock();
      group == kGroupPlayer && v && v->group == kGroupPlayer) {
    return;
  }
  BossContactAttack(victim, kArowanaContactDamage, damage, angle, flag, kind, speed, second);
}

std::shared_ptr<Entity> BF_Boss_Arowana::TryCatch(std::weak_ptr<Entity>) {
  if (state != kSwimToColumn || caught || catchCooldown > 0 || !collision.inWater) return nullptr;
  HostPlaySound(*this, L"BF_055_enemy_squeak2");
  caught = true;
  return shared_from_this();
}

void BF_Boss_Arowana::OnReleased(std::weak_ptr<Entity>) {
  caught = false;
  catchCooldown = kCatchCooldown;
}
