/*
 * Builds and steers Santa's two shots and the small effects they shed. Each Make places a shot at
 * the muzzle with its spark, sound and light, and leaves spawning the shot itself to the caller. A
 * shot's Update then steers by the wall contacts found at the end of the update before, clears
 * them, moves through Entity::Update and collides again; clearing them earlier would lose the
 * bounces. Lights are separate entities held by weak pointers, so a shot's Remove has to take them
 * away as well.
 */
#include "entity/characters/skills/santa_blades.h"

#include <cmath>

#include "entity/characters/skills/santa_skills.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_lights.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr wchar_t kSantaShotSheet[] = L"BF_BrackenfellMod";
constexpr float kSantaDegToRad = 0.017453292f;

// Where a shot leaves Santa, by her vertical aim (f = +1 facing right, -1 left): the muzzle
// spark and the shot's start.
struct SantaMuzzle {
  float sparkX, sparkY;
  float shotX, shotY;
};

// Up is negative y. Santa at (100, 50) facing right and aiming level gives the spark at (112, 50)
// and the shot at (107, 50); aiming up gives (104, 38) and (100, 42).
SantaMuzzle SantaMuzzleOf(const Entity& santa) {
  const float f = santa.direction != 0 ? 1.0f : -1.0f;
  if (santa.lookDirection < 0) {
    return {santa.x + 4.0f * f, santa.y - 12.0f, santa.x, santa.y - 8.0f};
  }
  if (santa.lookDirection > 0) {
    return {santa.x + f, santa.y + 10.0f, santa.x, santa.y + 8.0f};
  }
  return {santa.x + 12.0f * f, santa.y, santa.x + 7.0f * f, santa.y};
}

// Puts a light at the shot (position and previous position); a light already gone is skipped.
void FollowWithLight(const std::weak_ptr<Entity>& light, const Entity& shot) {
  if (const std::shared_ptr<Entity> l = light.lock()) {
    l->x = l->prevX = shot.x;
    l->y = l->prevY = shot.y;
  }
}

void RemoveSantaLight(const std::weak_ptr<Entity>& light) {
  if (const std::shared_ptr<Entity> l = light.lock()) l->Remove();
}

std::shared_ptr<BF_PeLightFade> SpawnSantaLight(const std::shared_ptr<Entity>& santa,
                                                int lightSize) {
  std::shared_ptr<BF_PeLightFade> light =
      std::static_pointer_cast<BF_PeLightFade>(BF_PeLightFade::Create());
  light->SetLightSize(lightSize);
  SpawnFrom(santa, light);
  return light;
}

// The cosine of 90 degrees in float is not exactly 0. GhostFireOctantOfVelocity compares with
// exactly 0, so without this snap a flame flying straight down would turn diagonal at its next
// AimByVelocity.
float SantaZeroIfTiny(float v) { return std::fabs(v) < 0.001f ? 0.0f : v; }

// The ghost fire's eight directions by numeric-keypad number (5 unused).
struct GhostFireOctant {
  float degrees;
  int facing;  // -1: kept
  const wchar_t* leftAnimation;
  const wchar_t* rightAnimation;
};

// Angles run clockwise on screen because y grows downward: 90 is down, 270 up. Numbers outside 1
// to 9 fall back to the entry for 6, so the lookup stays inside the table.
const GhostFireOctant& GhostFireOctantOf(int octant) {
  static const GhostFireOctant kOctants[10] = {
      {0.0f, 1, L"am_ghostfire_r6", L"am_ghostfire_r6"},    // unused
      {135.0f, 0, L"am_ghostfire_l1", L"am_ghostfire_l1"},  // down-left
      {90.0f, -1, L"am_ghostfire_l2", L"am_ghostfire_r2"},  // down
      {45.0f, 1, L"am_ghostfire_r3", L"am_ghostfire_r3"},   // down-right
      {180.0f, 0, L"am_ghostfire_l4", L"am_ghostfire_l4"},  // left
      {0.0f, 1, L"am_ghostfire_r6", L"am_ghostfire_r6"},    // unused
      {0.0f, 1, L"am_ghostfire_r6", L"am_ghostfire_r6"},    // right, or standing
      {225.0f, 0, L"am_ghostfire_l7", L"am_ghostfire_l7"},  // up-left
      {270.0f, -1, L"am_ghostfire_l8", L"am_ghostfire_r8"},  // up
      {315.0f, 1, L"am_ghostfire_r9", L"am_ghostfire_r9"},  // up-right
  };
  return kOctants[octant >= 1 && octant <= 9 ? octant : 6];
}

// Only the signs count, read like the keypad's rows: upward gives 7, 8 or 9, level 4 or 6,
// downward 1, 2 or 3. So (-1, 1.77) gives 1, and (0, 0) gives 6.
int GhostFireOctantOfVelocity(float vx, float vy) {
  if (vy < 0.0f) return vx < 0.0f ? 7 : vx == 0.0f ? 8 : 9;
  if (vy == 0.0f) return vx < 0.0f ? 4 : 6;
  return vx < 0.0f ? 1 : vx == 0.0f ? 2 : 3;
}

struct GhostFireSize {
  int damage;
  float speed;
  float box;
};
constexpr GhostFireSize kGhostFireSizes[4] = {
    {1, 3.0f, 4.0f}, {2, 2.5f, 6.0f}, {3, 2.0f, 7.0f}, {4, 1.5f, 8.0f}};

int ClampGhostFireSize(int size) { return size < 0 ? 0 : size > 3 ? 3 : size; }

bool SantaSqueezed(const EntityCollision& c) {
  return (c.blockedLeft && c.blockedRight) || (c.blockedTop && c.blockedBottom);
}

}  // namespace

// ---- fireball --------------------------------------------------------------------------------

BF_SantaFireballBlade::BF_SantaFireballBlade(const std::shared_ptr<Entity>& santa)
    : GunBlade(santa) {
  load.name = L"BF_SantaFireballBlade";
  sheet.clear();  // set by the first update
  SetBox(8.0f);
  firstStepPending = 0;
  maxHits = 2;
  hitMemoryFrames = 0;
}

std::shared_ptr<BF_SantaFireballBlade> BF_SantaFireballBlade::Make(
    const std::shared_ptr<Entity>& santa, int level) {
  std::shared_ptr<BF_SantaFireballBlade> b(new BF_SantaFireballBlade(santa));
  b->level = level;
  b->direction = santa->direction;
  b->lookDirection = santa->lookDirection;
  const float f = santa->direction != 0 ? 1.0f : -1.0f;
  const SantaMuzzle m = SantaMuzzleOf(*santa);
  b->x = b->prevX = b->drawX = m.shotX;
  b->y = b->prevY = b->drawY = m.shotY;
  if (santa->lookDirection != 0) {
    // Thrown up or down: it runs the way Santa moves.
    b->flightDirection = santa->vx < 0.0f ? kLeft : kRight;
    // An upward throw adds 0.25 towards the side she faces to her own speed: running right at 1.5
    // gives 1.75. A downward throw takes her vx unchanged.
    b->vx = santa->lookDirection < 0 ? santa->vx + 0.25f * f : santa->vx;
    b->vy = santa->lookDirection < 0 ? -2.998046875f : 2.998046875f;
  } else {
    b->flightDirection = santa->direction != 0 ? kRight : kLeft;
    b->vx = 2.0f * f;
    b->vy = 0.0f;
  }
  SpawnGunShotSpark(santa, m.sparkX, m.sparkY);
  b->PlaySound(L"BF_034_fireball");
  std::shared_ptr<BF_PeLightFade> light = SpawnSantaLight(santa, 1);
  b->light = light;
  FollowWithLight(b->light, *b);
  return b;
}

void BF_SantaFireballBlade::Update() {
  RemoveCarrierVelocity();
  if (sheet.empty()) {
    sheet = kSantaShotSheet;
    animation = L"am_fireball";
  }
  if (!FlightStep()) return;
  AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  // The small box finds the walls it touches; the large one is what victims and the next
  // movement see.
  SetBox(3.0f);
  CollideWithMap();
  // Box values are reaches from the centre, so this is 16 wide and 32 high. Set before
  // CollideWithMap, it would make the fireball bounce too far from the walls.
  collision.boxLeft = 8.0f;
  collision.boxTop = 16.0f;
  collision.boxRight = 8.0f;
  collision.boxBottom = 16.0f;
  FollowWithLight(light, *this);
}

bool BF_SantaFireballBlade::FlightStep() {
  const std::shared_ptr<Entity> self = weakSelf.lock();
  if (++life > lifeLimit) {
    if (self) SpawnGunShotSpark(self, x, y);
    Remove();
    return false;
  }
  const EntityCollision& c = collision;
  if (SantaSqueezed(c)) {
    if (self) SpawnPhoton(self, x, y);
    PlaySound(L"BF_028_shot_hit");
    Remove();
    return false;
  }
  if (flightDirection == kLeft) {
    if (c.blockedLeft) flightDirection = c.blockedRight ? kLeft : kRight;
  } else if (flightDirection == kRight && c.blockedRight) {
    flightDirection = kLeft;
  }
  // One bounce per update, the floor before the walls. In a corner vy becomes -2.0, and vx waits
  // for a later update in which the wall still blocks and the floor does not.
  if (c.blockedBottom) {
    vy = -2.0f;
  } else if (c.blockedLeft) {
    vx = 2.0f;
  } else if (c.blockedRight) {
    vx = -2.0f;
  }
  vy += 0.166015625f;
  // Caps falling only. A fireball thrown down starts at 2.998046875, reaches 3.1640625 with the
  // first gravity step and is cut to 1.998046875 at once.
  if (vy > 1.998046875f) vy = 1.998046875f;
  if (c.blockedLeft || c.blockedRight || c.blockedBottom) PlaySound(L"BF_034_fireball");

  ++frameCounter;
  // Level 0 cycles four images, 0 to 3 flying left and 4 to 7 flying right. Higher levels share
  // images 8 to 10 and run them backwards to the right: counters 0, 1, 2 give 10, 9, 8.
  if (level == 0) {
    if (frameCounter > 3) frameCounter = 0;
    frame = (flightDirection == kLeft ? 0 : 4) + frameCounter;
  } else {
    if (frameCounter > 2) frameCounter = 0;
    frame = flightDirection == kLeft ? 8 + frameCounter : 10 - frameCounter;
    MakeTrail();
  }
  return true;
}

void BF_SantaFireballBlade::MakeTrail() {
  const std::shared_ptr<Entity> self = weakSelf.lock();
  if (!self) return;
  auto trail = MakeEntity<BF_SantaFireballBladeTrail>();
  trail->x = trail->prevX = trail->drawX = x;
  trail->y = trail->prevY = trail->drawY = y;
  // A row covers three images: level 2 with frameCounter 1 gives row 4, so the trail shows 12, 13
  // and 14.
  trail->row = level == 1 ? frameCounter : frameCounter + 3;
  trail->vy = -1.0f;
  trail->frame = trail->row * 3;
  trail->level = level;
  SpawnFrom(self, trail);
}

void BF_SantaFireballBlade::GetAttack(std::weak_ptr<Entity>, int& outDamage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  outDamage = level >= 1 ? 3 : 2;
  angle = 270.0f;
  flag = false;
  a = 1;
  b = 0.0f;
  c = 0.0f;
}

void BF_SantaFireballBlade::Remove() {
  RemoveSantaLight(light);
  const std::shared_ptr<Entity> santa = owner.lock();
  // Unlinking frees a place under the skill's limit at once. The loop must stop after the erase,
  // which makes the iterator invalid.
  if (BF_SantaFireball* skill = FindSantaSkill<BF_SantaFireball>(santa.get())) {
    for (auto it = skill->blades.begin(); it != skill->blades.end(); ++it) {
      if (it->lock().get() == this) {
        skill->blades.erase(it);
        break;
      }
    }
  }
  Entity::Remove();
}

BF_SantaFireballBladeTrail::BF_SantaFireballBladeTrail() : Entity(kGroupEffect) {
  load.name = L"BF_SantaFireballBladeTrail";
  sheet = kSantaShotSheet;
  animation = L"am_fireball_trail";
  drawBefore = 1;
}

void BF_SantaFireballBladeTrail::Update() {
  if (++tick > 1) {
    tick = 0;
    if (++imageStep > 2) {
      hidden = 1;
      Remove();
      return;
    }
  }
  y += vy;
  frame = row * 3 + imageStep;
}

// ---- ghost fire ------------------------------------------------------------------------------

BF_SantaGhostFireBlade::BF_SantaGhostFireBlade(const std::shared_ptr<Entity>& santa)
    : GunBlade(santa) {
  load.name = L"BF_SantaGhostFireBlade";
  sheet.clear();  // set by the first update
  collision.wholeTileWater = 1;
  SetBox(3.0f);
}

std::shared_ptr<BF_SantaGhostFireBlade> BF_SantaGhostFireBlade::Make(
    const std::shared_ptr<Entity>& santa, int size, int noHitTime) {
  std::shared_ptr<BF_SantaGhostFireBlade> b(new BF_SantaGhostFireBlade(santa));
  b->noHitTimer = noHitTime;
  b->light = SpawnSantaLight(santa, 1);
  std::shared_ptr<BF_PeLightFade> glow = SpawnSantaLight(santa, 1);
  glow->isLight = 0;  // drawn as a sprite over the flame
  glow->tintColor = 0x100098FFu;
  b->glow = glow;
  // Must follow the two lights, whose size it sets, and come before AimByVelocity, which scales by
  // the speed it stores.
  b->ApplySize(size);
  b->direction = santa->direction;
  b->lookDirection = santa->lookDirection;
  if (santa->lookDirection != 0) {
    // These values of 1 give a direction only; AimByVelocity stretches them to the size's speed,
    // so a size 1 flame aimed right leaves at 2.5.
    b->vx = 0.0f;
    b->vy = santa->lookDirection < 0 ? -1.0f : 1.0f;
  } else {
    b->vx = santa->direction != 0 ? 1.0f : -1.0f;
    b->vy = 0.0f;
  }
  b->AimByVelocity();
  const SantaMuzzle m = SantaMuzzleOf(*santa);
  b->x = b->prevX = b->drawX = m.shotX;
  b->y = b->prevY = b->drawY = m.shotY;
  SpawnGunShotSpark(santa, m.sparkX, m.sparkY);
  b->PlaySound(L"BF_034_fireball");
  b->MoveLights();
  return b;
}

// Size 2 sets damage 3, speed 2.0 and light size 6, and hides layers 0, 1 and 3 so that layer 2
// shows. The velocity keeps its old length until the next AimByVelocity or TurnToOctant.
void BF_SantaGhostFireBlade::ApplySize(int newSize) {
  size = ClampGhostFireSize(newSize);
  damage = kGhostFireSizes[size].damage;
  speed = kGhostFireSizes[size].speed;
  for (const std::weak_ptr<Entity>* l : {&light, &glow}) {
    if (const std::shared_ptr<Entity> e = l->lock()) {
      static_cast<BF_PeLightFade&>(*e).SetLightSize(size + 4);
    }
  }
  hiddenLayers = {0, 1, 2, 3};
  hiddenLayers.erase(size);
}

void BF_SantaGhostFireBlade::AimByVelocity() { TurnToOctant(GhostFireOctantOfVelocity(vx, vy)); }

// Octant 3 at size 1 is 45 degrees at 2.5, so vx and vy are each about 1.77. The facing is settled
// first because up and down choose their animation by the side kept.
void BF_SantaGhostFireBlade::TurnToOctant(int octant) {
  const GhostFireOctant& o = GhostFireOctantOf(octant);
  const float a = o.degrees * kSantaDegToRad;
  vx = SantaZeroIfTiny(std::cos(a) * speed);
  vy = SantaZeroIfTiny(std::sin(a) * speed);
  if (o.facing >= 0) direction = o.facing;
  animation = direction != 0 ? o.rightAnimation : o.leftAnimation;
}

void BF_SantaGhostFireBlade::MoveLights() {
  FollowWithLight(light, *this);
  FollowWithLight(glow, *this);
}

void BF_SantaGhostFireBlade::Update() {
  if (noHitTimer > 0) --noHitTimer;
  if (sheet.empty()) sheet = kSantaShotSheet;
  const EntityCollision& c = collision;
  // Only one component is replaced, and only its sign matters: size 1 going down-right at (1.77,
  // 1.77) meets a right wall, becomes (-1, 1.77), and AimByVelocity makes it (-1.77, 1.77).
  if (c.blockedLeft) {
    vx = 1.0f;
    direction = 1;
  } else if (c.blockedRight) {
    vx = -1.0f;
    direction = 0;
  } else if (c.blockedTop) {
    vy = 1.0f;
  } else if (c.blockedBottom) {
    vy = -1.0f;
  }
  AimByVelocity();

  const std::shared_ptr<Entity> self = weakSelf.lock();
  if (shrinkTimer > 0) --shrinkTimer;
  if (shrinkTimer == 0) {
    // One puff more than the size, so even a flame ending at size 0 leaves one.
    for (int i = 0; i <= size; ++i) {
      const float angle = static_cast<float>(win32::CrtRand() % 361);
      if (self) SpawnSmog(self, x, y, angle);
    }
    if (size == 0) {
      Remove();
      return;
    }
    ApplySize(size - 1);
    shrinkTimer = shrinkPeriod;
  }

  if (tailTimer > 0) --tailTimer;
  if (tailTimer == 0) {
    if (self) SpawnFrom(self, MakeEntity<BF_SantaGhostFireBladeTail>(*this));
    tailTimer = tailPeriod;
  }
  // The chance grows with size: about 12 in 101 at size 3, 4 in 101 at size 1, none at size 0.
  if (win32::CrtRand() % 101 < 4 * size && self) {
    SpawnFrom(self, MakeEntity<BF_SantaGhostFireBladeSpark>(x, y));
  }

  ClearContacts();
  Entity::Update();
  // Walls are met with a reach of 3 at every size; the size's own box is set afterwards for
  // victims.
  SetBox(3.0f);
  CollideWithMap();
  SetBox(kGhostFireSizes[size].box);
  MoveLights();

  // c refers to the live collision, so these tests see the contacts that CollideWithMap has just
  // found.
  if (c.inWater) {
    PlaySound(L"BF_070_expl_small");
    if (self) SpawnSmokeBurst(self, x, y, 4);
    Remove();
  } else if (SantaSqueezed(c) || IsOutsideMap(128)) {
    Remove();
  }
}

void BF_SantaGhostFireBlade::GetAttack(std::weak_ptr<Entity>, int& outDamage, float& angle,
                                       bool& flag, int& a, float& b, float& c) {
  if (noHitTimer >= 1) return;  // the exchange's defaults stand: no damage
  outDamage = damage;
  angle = 270.0f;
  flag = false;
  a = 1;
  b = 0.0f;
  c = 0.0f;
}

void BF_SantaGhostFireBlade::OnHit(std::weak_ptr<Entity>) {
  Remove();
  if (size <= 0) return;
  const std::shared_ptr<Entity> santa = owner.lock();
  if (!santa) return;
  // Keypad 7, 9, 1 and 3 are the diagonals. Make puts each piece at Santa's muzzle along her aim,
  // so direction, place and lights are set again before it spawns. The pieces of a size 3 flame
  // have size 2 and can split again.
  for (const int octant : {7, 9, 1, 3}) {
    std::shared_ptr<BF_SantaGhostFireBlade> piece = Make(santa, size - 1, kPieceNoHitTime);
    piece->TurnToOctant(octant);
    piece->x = piece->prevX = piece->drawX = x;
    piece->y = piece->prevY = piece->drawY = y;
    piece->MoveLights();
    SpawnFrom(santa, piece);
  }
}

void BF_SantaGhostFireBlade::Remove() {
  RemoveSantaLight(light);
  RemoveSantaLight(glow);
  Entity::Remove();
}

BF_SantaGhostFireBladeTail::BF_SantaGhostFireBladeTail(const BF_SantaGhostFireBlade& flame)
    : Entity(kGroupEffect) {
  load.name = L"BF_SantaGhostFireBladeTail";
  size = flame.size;
  x = prevX = drawX = flame.x;
  y = prevY = drawY = flame.y;
  vx = flame.vx;
  vy = flame.vy;
  drawBefore = 1;
  animation = L"am_ghostfire_tail";
  frame = 3 - size;
}

void BF_SantaGhostFireBladeTail::Update() {
  if (sheet.empty()) sheet = kSantaShotSheet;
  // Drag by division: 2.5 falls to about 2.38 in one update.
  vx = SantaZeroIfTiny(vx / 1.05f);
  vy = SantaZeroIfTiny(vy / 1.05f);
  if (shrinkTimer > 0) --shrinkTimer;
  if (shrinkTimer == 0) {
    if (size == 0) {
      Remove();
      return;
    }
    --size;
    frame = 3 - size;
    shrinkTimer = shrinkPeriod;
  }
  Entity::Update();
}

BF_SantaGhostFireBladeSpark::BF_SantaGhostFireBladeSpark(float atX, float atY)
    : Entity(kGroupEffect) {
  load.name = L"BF_SantaGhostFireBladeSpark";
  x = prevX = drawX = atX;
  y = prevY = drawY = atY;
  sign = win32::CrtRand() % 2 != 0 ? 1.0f : -1.0f;
  amplitude = static_cast<float>(win32::CrtRand() % 9);
  rise = static_cast<float>((win32::CrtRand() % 6 + 2) / 10.0);
  phaseStep = static_cast<float>(win32::CrtRand() % 5) + 2.0f;
  animation = L"am_ghostfire_spark";
  frame = 9;
}

void BF_SantaGhostFireBladeSpark::Update() {
  if (sheet.empty()) sheet = kSantaShotSheet;
  Entity::Update();
  const float q = phase + phaseStep;
  // Successive differences cancel, so the total sway is -sin(phase) * amplitude * sign and stays
  // within amplitude px of the start. With amplitude 8, sign 1 and a step of 6 degrees the first
  // move is about -0.84 px.
  x += (std::sin(phase * kSantaDegToRad) - std::sin(q * kSantaDegToRad)) * amplitude * sign;
  y -= rise;
  phase = q;
  if (frame == 3) Remove();
}
