/*
 * Implements a shooter's bubble weapons: damaging bubbler shots, a catcher shot that locks an
 * entity into a bubble, and a bomb whose blast catches along a cross. Shots fired by aim are
 * placed from the owner's facing and look direction, then run on their own contacts and timers. A
 * catch goes from a hit callback through TryCatchTarget, which settles who is really caught and
 * spawns a bubble that holds that entity. The bubble saves the captive's settings when it is made
 * and gives them back in Remove, so its end has to pass through there.
 */
#include "entity/bosses/jack_shots.h"

#include <cmath>
#include <utility>
#include <vector>

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

// The sheet is assigned in Update rather than in the constructors, so an empty sheet marks an
// object that has not run yet.
constexpr wchar_t kJackShotSheet[] = L"BF_BrackenfellMod";

bool JackShotBlocked(const Entity& e) {
  return e.collision.blockedLeft || e.collision.blockedTop || e.collision.blockedRight ||
         e.collision.blockedBottom;
}

void SetJackShotBox(Entity& e, float size) {
  e.collision.boxLeft = e.collision.boxTop = e.collision.boxRight = e.collision.boxBottom = size;
}

// The qualified call runs the base collision directly. The shots' own CollideWithMap overrides
// lead here, so a virtual call would recurse without end. Restoring the speed leaves the contact
// flags as the only sign of a hit.
void JackShotCollide(Entity& e) {
  const float keptX = e.vx;
  const float keptY = e.vy;
  e.Entity::CollideWithMap();
  e.vx = keptX;
  e.vy = keptY;
}

// The side an entity fights for: its owner's group while the owner lives, else its own.
int JackSideOf(const Entity& e) {
  const std::shared_ptr<Entity> o = e.owner.lock();
  return o && o->alive ? o->group : e.group;
}

// Unlike JackSideOf, this still answers with the owner's group after the owner has died, as long
// as the object exists.
int JackOwnerGroupOf(const Entity& e) {
  const std::shared_ptr<Entity> o = e.owner.lock();
  return o ? o->group : e.group;
}

std::shared_ptr<Entity> JackSelfOf(Entity& e) { return e.weakSelf.lock(); }

// A shot made by `shotOwner`: its side, facing, aim and host; placed by the aim with its spark.
// `up` and `down` are the vertical offsets of the up and down aims.
void PlaceJackShotByAim(Entity& shot, const std::shared_ptr<Entity>& shotOwner, float up, float down,
                float speed) {
  shot.owner = shotOwner;
  // Without an owner the shot stays at its default place with no speed, spark or sound.
  if (!shotOwner) return;
  // Copied first, so the shot already has its services when it plays the sound below.
  shot.services = shotOwner->services;
  shot.direction = shotOwner->direction;
  shot.lookDirection = shotOwner->lookDirection;
  // Facing sign for all horizontal offsets. With level aim and the owner at x 100, a shot facing
  // right starts at 107 with its spark at 112; facing left, at 93 and 88. Negative look is up,
  // positive is down, and these keep the body on the owner's x.
  const float f = shot.direction != 0 ? 1.0f : -1.0f;
  float sparkX = 0.0f, sparkY = 0.0f;
  float dx = 0.0f, dy = 0.0f;
  if (shot.lookDirection < 0) {
    sparkX = 4.0f * f;
    sparkY = -up;
    dy = -up;
    shot.vy = -speed;
  } else if (shot.lookDirection > 0) {
    sparkX = 1.0f * f;
    sparkY = down;
    dy = down;
    shot.vy = speed;
  } else {
    sparkX = 12.0f * f;
    dx = 7.0f * f;
    shot.vx = speed * f;
  }
  // All three copies of the position are written together, so none of them keeps the default
  // place.
  shot.x = shot.prevX = shot.drawX = shotOwner->x + dx;
  shot.y = shot.prevY = shot.drawY = shotOwner->y + dy;
  SpawnGunShotSpark(shotOwner, shotOwner->x + sparkX, shotOwner->y + sparkY);
  HostPlaySound(shot, L"BF_048_bubbler");
}

// The bubbler shots' reaction to the outcome of a hit.
void BubblerHitEffect(Entity& shot, const std::weak_ptr<Entity>& victim, float hitX, float hitY,
                      int dealt) {
  const std::shared_ptr<Entity> self = JackSelfOf(shot);
  if (!self) return;
  // A damaging hit shows a burst only if the victim survives it; a killing hit adds nothing here.
  // A hit that deals nothing bounces with its own sound and effect.
  if (dealt > 0) {
    const std::shared_ptr<Entity> v = victim.lock();
    if (v && v->life > 0) SpawnHurtBurst(self, hitX, hitY);
  } else {
    HostPlaySound(shot, L"BF_031_shot_bounce");
    SpawnGunShotHit(self, hitX, hitY);
  }
}

void BubblerAttack(int value, int& damage, float& angle, bool& flag, int& a, float& b, float& c) {
  damage = value;
  // With 0 pointing right and 90 down, 270 is straight up, whatever way the shot flies.
  angle = 270.0f;
  flag = false;
  a = 2;
  b = 0.0f;
  c = 0.0f;
}

float JackRand512(int modulo, int offset) {
  return float(win32::CrtRand() % modulo + offset) / 512.0f;
}

}  // namespace

// ---- Bubbler --------------------------------------------------------------------------------------

BF_JackBubblerBlade::BF_JackBubblerBlade(const std::shared_ptr<Entity>& shotOwner, uint32_t key,
                                         int bubbleLevel)
    : Entity(kGroupEnemy), keyBit(key), level(bubbleLevel) {
  load.name = L"BF_JackBubblerBlade";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  SetJackShotBox(*this, 4.0f);
  // The start velocity is given on the first update, by level; the placement moves nothing.
  PlaceJackShotByAim(*this, shotOwner, 8.0f, 8.0f, 0.0f);
  vx = vy = 0.0f;
}

void BF_JackBubblerBlade::Update() {
  const std::shared_ptr<Entity> o = owner.lock();
  // The owner's keys and position are copied each update. Once the owner is gone the keys read as
  // released, which ends a circling bubble, while the last known position stays.
  if (o && o->alive) {
    ownerInput = o->inputBits;
    ownerX = o->x;
    ownerY = o->y;
  } else {
    ownerInput = 0;
  }
  if (level == 2) {
    UpdateCircling();
  } else {
    UpdateFlying();
  }
}

// Levels 0 and 1: the shot starts at speed 3 along its aim and is braked a little each update
// until its age runs out or it touches something.
void BF_JackBubblerBlade::UpdateFlying() {
  Entity::RemoveCarrierVelocity();
  if (sheet.empty()) {
    sheet = kJackShotSheet;
    animation = level == 0 ? L"am_bubbler1" : L"am_bubbler2";
  }
  const bool right = direction != 0;
  if (!launched) {
    launched = true;
    // Level 0 flies straight; level 1 gets a random sideways speed from -0.5 to 0.5.
    const float across = level == 0 ? 0.0f : JackRand512(513, -256);
    if (lookDirection < 0) {
      vy = -3.0f;
      vx = across;
    } else if (lookDirection > 0) {
      vy = 3.0f;
      vx = across;
    } else {
      vx = right ? 3.0f : -3.0f;
      vy = across;
    }
  }
  // The braking decides the path. At level 0 the speed falls from 3 to below zero on the 37th
  // update, so the shot drifts back before it ends on the 41st. At level 1 it is still above 1
  // when the 61st update ends it.
  const float d = level == 0 ? 0.08203125f : 0.03125f;
  if (lookDirection < 0) {
    vy += d;
  } else if (lookDirection > 0) {
    vy -= d;
  } else if (right) {
    vx -= d;
  } else {
    vx += d;
  }
  Entity::AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  ++age;
  if (age > (level == 0 ? 40 : 60)) {
    Remove();
    if (const std::shared_ptr<Entity> self = JackSelfOf(*this)) SpawnBubbleBurst(self, x, y);
    return;
  }
  // A new picture every fourth update, stopping at frame 3 instead of looping.
  if (++animTick > 3) {
    animTick = 0;
    if (frame < 3) ++frame;
  }
  // The constructor sets this flag, so contacts found in the first update are ignored and a shot
  // made against a wall is not lost at once. After that the flag stays 0 and any blocked side ends
  // the shot.
  if (collision.blockedBySolids) {
    collision.blockedBySolids = 0;
  } else if (JackShotBlocked(*this)) {
    if (const std::shared_ptr<Entity> self = JackSelfOf(*this)) SpawnPhoton(self, x, y);
    Remove();
  }
}

// Level 2: the bubble swings around its owner while the key that fired it is held, and turns into
// a fast spine shot when it is let go.
void BF_JackBubblerBlade::UpdateCircling() {
  Entity::RemoveCarrierVelocity();
  if (sheet.empty()) {
    sheet = kJackShotSheet;
    animation = L"am_bubbler3";
  }
  ++age;
  // The circling ends on the first update without the key or on the 101st update, whichever comes
  // first. A key already released on the first update skips the launch altogether.
  if (age <= 100 && (ownerInput & keyBit) != 0) {
    if (!launched) {
      launched = true;
      if (lookDirection < 0) {
        vy = JackRand512(513, -1024);
        vx = float(win32::CrtRand() % 9 - 4) / 2.0f;
      } else if (lookDirection > 0) {
        vy = JackRand512(129, 128);
        vx = float(win32::CrtRand() % 9 - 4) / 2.0f;
      } else {
        // Level aim throws the bubble forward at 1 to 2 and upward at 1 to 2. Looking up gives the
        // same upward range, looking down only 0.25 to 0.5, both with a sideways speed from -2 to
        // 2 in steps of 0.5.
        vx = direction != 0 ? JackRand512(513, 512) : JackRand512(513, -1024);
        vy = JackRand512(513, -1024);
      }
    }
    // A constant pull toward the owner on each axis, not scaled by distance, makes the bubble
    // overshoot and come back. On an equal coordinate that axis is left alone.
    if (x < ownerX) vx += 0.0625f;
    if (x > ownerX) vx -= 0.0625f;
    if (y < ownerY) vy += 0.0625f;
    if (y > ownerY) vy -= 0.0625f;
    // These contacts come from the previous update's collision, so they must be read before
    // ClearContacts below. They come after the pull so that the push off the wall wins.
    if (collision.blockedLeft) vx = 2.0f;
    if (collision.blockedRight) vx = -2.0f;
    if (collision.blockedTop) vy = 2.0f;
    if (collision.blockedBottom) vy = -2.0f;
    Entity::AddCarrierVelocity();
    ClearContacts();
    Entity::Update();
    Entity::CollideWithMap();  // walls stop the circling bubble; the next update pushes it off
    if (++animTick > 3) {
      animTick = 0;
      if (frame < 3) ++frame;
    }
    return;
  }
  // Removed first, so the owner is told through `unlink` before the spine appears. The spine takes
  // the bubble's place, and a dead or missing owner gets none.
  Remove();
  const std::shared_ptr<Entity> o = owner.lock();
  if (o && o->alive) HostSpawn(o, MakeEntity<BF_JackBubbleSpineBlade>(o, x, y));
}

void BF_JackBubblerBlade::CollideWithMap() { JackShotCollide(*this); }

void BF_JackBubblerBlade::Remove() {
  // The owner is told at most once: the callback is cleared below, and it is skipped when the
  // bubble is already dead or the owner is gone.
  if (alive && unlink != nullptr) {
    const std::shared_ptr<Entity> o = owner.lock();
    if (o && o->alive) unlink(*o, *this);
  }
  unlink = nullptr;
  Entity::Remove();
}

void BF_JackBubblerBlade::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                    int& a, float& b, float& c) {
  // Damage by level: 1 at level 0, 2 at level 1 and 4 for the circling bubble.
  BubblerAttack(level == 0 ? 1 : level == 1 ? 2 : 4, damage, angle, flag, a, b, c);
}

void BF_JackBubblerBlade::OnHit(std::weak_ptr<Entity>) { Remove(); }

void BF_JackBubblerBlade::OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY,
                                  int dealt) {
  BubblerHitEffect(*this, victim, hitX, hitY, dealt);
}

BF_JackBubbleSpineBlade::BF_JackBubbleSpineBlade(const std::shared_ptr<Entity>& shotOwner,
                                                 float atX, float atY)
    : Entity(kGroupEnemy) {
  load.name = L"BF_JackBubbleSpineBlade";
  owner = shotOwner;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  SetJackShotBox(*this, 2.0f);
  x = prevX = drawX = atX;
  y = prevY = drawY = atY;
  if (!shotOwner) return;
  services = shotOwner->services;
  direction = shotOwner->direction;
  lookDirection = shotOwner->lookDirection;
  animation = lookDirection != 0 ? L"am_bubbler_spine_ud" : L"am_bubbler_spine_lr";
  HostPlaySound(*this, L"BF_100_bubbler3");
  SpawnGunShotSpark(shotOwner, atX, atY);
  // A random speed from 5 to 8 in steps of 0.5, used on the axis of the aim; the other axis stays
  // still.
  const float s = 5.0f + 0.5f * float(win32::CrtRand() % 7);
  if (lookDirection < 0) {
    vy = -s;
  } else if (lookDirection > 0) {
    vy = s;
  } else {
    vx = direction != 0 ? s : -s;
  }
}

void BF_JackBubbleSpineBlade::Update() {
  Entity::RemoveCarrierVelocity();
  if (sheet.empty()) sheet = kJackShotSheet;
  Entity::AddCarrierVelocity();
  Entity::Update();
  CollideWithMap();
  if (collision.blockedBySolids) {
    collision.blockedBySolids = 0;
  } else if (JackShotBlocked(*this)) {
    HostPlaySound(*this, L"BF_028_shot_hit");
    if (const std::shared_ptr<Entity> self = JackSelfOf(*this)) SpawnGunShotHit(self, x, y);
    Remove();
    return;
  }
  // The wall test above returns first, so a spine that hits a wall on its last update shows the
  // hit effect and not the spark.
  if (lifeTimer > 0 && --lifeTimer == 0) {
    if (const std::shared_ptr<Entity> self = JackSelfOf(*this)) SpawnGunShotSpark(self, x, y);
    Remove();
  }
}

void BF_JackBubbleSpineBlade::CollideWithMap() { JackShotCollide(*this); }

void BF_JackBubbleSpineBlade::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle,
                                        bool& flag, int& a, float& b, float& c) {
  BubblerAttack(3, damage, angle, flag, a, b, c);
}

void BF_JackBubbleSpineBlade::OnHit(std::weak_ptr<Entity>) { Remove(); }

void BF_JackBubbleSpineBlade::OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY,
                                      int dealt) {
  BubblerHitEffect(*this, victim, hitX, hitY, dealt);
}

// ---- Catching -------------------------------------------------------------------------------------

std::shared_ptr<Entity> ResolveCaptive(Entity& catcher, const std::shared_ptr<Entity>& candidate,
                                       bool& consented) {
  // Cleared before the early returns, so the caller can rely on it when nothing is caught.
  consented = false;
  if (!candidate || !IsCatchableNow(candidate.get())) return nullptr;
  const std::weak_ptr<Entity> asker = catcher.weakSelf;
  std::shared_ptr<Entity> answer = candidate->TryCatch(asker);
  // No answer means no consent. An object is then refused, while a candidate of another group is
  // caught anyway, against its will.
  if (!answer) {
    if (candidate->group == kGroupObject) return nullptr;
    return candidate;
  }
  consented = true;
  std::vector<const Entity*> asked{candidate.get()};
  std::shared_ptr<Entity> last = candidate;
  // An entity may name another to be caught in its place, and that one is asked in turn. If A
  // names B and B names itself or nobody, B is caught. If B names A again, the repeat is found in
  // `asked` and B is returned, so a ring of entities cannot loop forever.
  while (answer && answer != last) {
    for (const Entity* e : asked) {
      if (e == answer.get()) return last;  // a repeat ends the chain at the last that answered
    }
    asked.push_back(answer.get());
    last = answer;
    answer = last->TryCatch(asker);
  }
  return last;
}

bool TryCatchTarget(Entity& catcher, const std::shared_ptr<Entity>& candidate) {
  bool consented = false;
  const std::shared_ptr<Entity> captive = ResolveCaptive(catcher, candidate, consented);
  // The result may be null or a different entity from the one already tested, so it is tested
  // again before the bubble's constructor uses it.
  if (!IsCatchableNow(captive.get())) return false;
  const std::shared_ptr<Entity> self = catcher.weakSelf.lock();
  if (!self) return false;
  auto bubble = MakeEntity<BF_JackCatcherBubble>(captive, consented);
  bubble->services = catcher.services;
  HostSpawn(self, bubble);
  // Written after the bubble is made, since its constructor saves the captive's settings and
  // should see them as they were before the catch.
  captive->catchImmunityTimer = kHeldCatchImmunity;
  return true;
}

BF_JackCatcherBlade::BF_JackCatcherBlade(const std::shared_ptr<Entity>& shotOwner, int shotKind)
    : Entity(kGroupEnemy),
      kind(shotKind),
      speed(shotKind == 0 ? 3.0f : 5.0f),
      lifeTimer(shotKind == 0 ? 100 : 60) {
  // Kind 0 is the slow shot, speed 3 for 100 updates; other kinds fly at 5 for 60 updates.
  load.name = L"BF_JackCatcherBlade";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  life = maxLife = 1;
  SetJackShotBox(*this, 6.0f);
  PlaceJackShotByAim(*this, shotOwner, 12.0f, 10.0f, speed);
  if (kind == 0) {
    animation = L"am_catcher_shoot1";
  } else {
    animation = lookDirection != 0 ? L"am_catcher_shoot2_ud" : L"am_catcher_shoot2_lr";
  }
}

void BF_JackCatcherBlade::Update() {
  if (sheet.empty()) sheet = kJackShotSheet;
  if (kind == 0) {
    // Drag shortens the range of kind 0: the moves shrink from about 2.86 px and add up to just
    // under 60 px over its 100 updates. The other kinds keep their speed and cover 300 px.
    vx /= 1.05f;
    vy /= 1.05f;
    if (std::fabs(vx) < 0.001f) vx = 0.0f;
    if (std::fabs(vy) < 0.001f) vy = 0.0f;
  }
  ClearContacts();
  Entity::Update();
  // The map sees a box of 3 and entities one of 6, so the shot slips past corners but catches
  // generously. The larger box must be back before any hit test between entities.
  SetJackShotBox(*this, 3.0f);
  CollideWithMap();
  SetJackShotBox(*this, 6.0f);
  const std::shared_ptr<Entity> self = JackSelfOf(*this);
  if (collision.blockedBySolids) {
    collision.blockedBySolids = 0;
  } else if (JackShotBlocked(*this)) {
    if (kind == 0) {
      if (self) SpawnPhoton(self, x, y);
    } else {
      HostPlaySound(*this, L"BF_028_shot_hit");
      if (self) SpawnGunShotHit(self, x, y);
    }
    Remove();
    return;
  }
  // A shot that has left the map beyond this margin goes without an effect.
  if (IsOutsideMap(128)) {
    Remove();
    return;
  }
  if (lifeTimer > 0 && --lifeTimer == 0) {
    if (self) {
      if (kind == 0) {
        SpawnBubbleBurst(self, x, y);
      } else {
        SpawnGunShotHit(self, x, y);
      }
    }
    Remove();
  }
}

void BF_JackCatcherBlade::CollideWithMap() { JackShotCollide(*this); }

bool BF_JackCatcherBlade::TakeDamage(std::weak_ptr<Entity> attacker, int, float, bool, int, float,
                                     float, int&) {
  const std::shared_ptr<Entity> a = attacker.lock();
  // Being struck also catches: the attacker itself is bubbled if it fights for another side, and a
  // projectile counts for its living shooter's side. The return value is false whatever happens,
  // so the blade takes no damage, and the `alive` test limits it to one captive.
  if (alive && a && JackSideOf(*a) != JackOwnerGroupOf(*this) && TryCatchTarget(*this, a)) Remove();
  return false;
}

void BF_JackCatcherBlade::GetAttack(std::weak_ptr<Entity> victim, int&, float&, bool&, int&,
                                    float&, float&) {
  // The attack values are left as they came in; the call serves only as the moment of contact.
  if (alive && TryCatchTarget(*this, victim.lock())) Remove();
}

BF_JackCatcherBubble::BF_JackCatcherBubble(const std::shared_ptr<Entity>& captive, bool agreed)
    : Entity(kGroupObject), target(captive), consented(agreed) {
  load.name = L"resetlevel_delete";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  animation = L"am_catcher_bubble_air";
  if (!captive) return;
  services = captive->services;
  x = prevX = drawX = captive->x;
  y = prevY = drawY = captive->y;
  vx = captive->vx;
  vy = captive->vy;
  const EntityCollision& c = captive->collision;
  // The bubble takes over the captive's box with a minimum of 4 on three sides and 8 below. A
  // captive measuring 6 left and 2 below gets 6 and 8.
  collision.boxLeft = c.boxLeft > 4.0f ? c.boxLeft : 4.0f;
  collision.boxRight = c.boxRight > 4.0f ? c.boxRight : 4.0f;
  collision.boxTop = c.boxTop > 4.0f ? c.boxTop : 4.0f;
  collision.boxBottom = c.boxBottom > 8.0f ? c.boxBottom : 8.0f;
  collision.solid = c.solid;
  collision.solidToPlayers = c.solidToPlayers;
  // Saved here because the first Update disarms the captive; saving any later would record the
  // disarmed state.
  saved = SaveCaptiveSettings(*captive);
  savedVx = captive->vx;
  savedVy = captive->vy;
  HostPlaySound(*this, L"BF_021_bubble");
}

BF_JackCatcherBubble::~BF_JackCatcherBubble() = default;

void BF_JackCatcherBubble::OnAdded(std::weak_ptr<Entity> self) {
  // Attached before the base call, which moves `self` away.
  gravity.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_JackCatcherBubble::Update() {
  if (!target) {
    Remove();
    return;
  }
  // Repeated each update, so settings the captive changes for itself do not bring it back into
  // play while held.
  DisarmCaptive(*target);
  if (sheet.empty()) sheet = kJackShotSheet;
  vx /= 1.05f;
  // Uses the water and ground flags of the last collision, so it has to run before ClearContacts.
  gravity.SetInWater(collision.inWater);
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
  if (collision.blockedBottom) {
    animation = L"am_catcher_bubble_pack";
  } else if (vy > 1.5f) {
    animation = L"am_catcher_bubble_fall";
  }
  if (lifeTimer > 0 && --lifeTimer == 0) {
    SpawnSpray(*this);
    Remove();
    return;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (!target->alive) {
    // A dead captive is dropped first, so Remove neither restores its settings nor reports a
    // release.
    target = nullptr;
    SpawnSpray(*this);
    Remove();
    return;
  }
  // The captive is pinned after the bubble has moved, which keeps both at the same place at the
  // end of the update.
  target->vx = target->vy = 0.0f;
  target->ClearContacts();
  target->x = target->prevX = x;
  target->y = target->prevY = y;
}

void BF_JackCatcherBubble::Remove() {
  if (target) {
    // The pointer is taken out before anything else runs, so a second Remove, even one caused by
    // the release itself, finds no captive and restores nothing twice.
    const std::shared_ptr<Entity> captive = std::move(target);
    target = nullptr;
    RestoreCaptive(*captive, saved, false, kReleaseImmunity);
    captive->vx = savedVx;
    captive->vy = savedVy;
    // Told last, when settings and speed are already back. An entity caught without consent is not
    // told, with the one named exception.
    if (consented || captive->load.name == L"BF_boss_arowana") captive->OnReleased(weakSelf);
  }
  Entity::Remove();
}

// ---- Catcher bomb ---------------------------------------------------------------------------------

BF_JackCatcherBomb::BF_JackCatcherBomb(const std::shared_ptr<Entity>& shotOwner)
    : Entity(kGroupEnemy) {
  load.name = L"BF_JackCatcherBomb";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  life = maxLife = 1;
  SetJackShotBox(*this, 8.0f);
  PlaceJackShotByAim(*this, shotOwner, 12.0f, 10.0f, speed);
  animation = direction != 0 ? L"am_catcher_bomb_r" : L"am_catcher_bomb_l";
  // Without a host to spawn into, the bomb flies without its core; `bombCore` stays empty and
  // later uses check for that.
  if (!shotOwner || !HostCanSpawn(*shotOwner)) return;
  auto core = MakeEntity<BF_JackCatcherBombCore>();
  core->x = core->prevX = core->drawX = x;
  core->y = core->prevY = core->drawY = y;
  HostSpawn(shotOwner, core);
  bombCore = core;
}

void BF_JackCatcherBomb::Update() {
  if (sheet.empty()) sheet = kJackShotSheet;
  ClearContacts();
  Entity::Update();
  // As with the catcher blade, a small box of 3 meets the map and the box of 8 is put back for
  // entities.
  SetJackShotBox(*this, 3.0f);
  CollideWithMap();
  SetJackShotBox(*this, 8.0f);
  if (collision.blockedBySolids) {
    collision.blockedBySolids = 0;
  } else if (JackShotBlocked(*this)) {
    Explode();
    return;
  }
  if (IsOutsideMap(128)) {
    Remove();
    return;
  }
  if (lifeTimer > 0 && --lifeTimer == 0) {
    Explode();
    return;
  }
  // The core has no movement of its own, so it is carried along after the bomb's move. The exits
  // above skip this step, and Remove places the core itself.
  if (const std::shared_ptr<Entity> core = bombCore.lock(); core && core->alive) {
    core->x = core->prevX = x;
    core->y = core->prevY = y;
  }
}

void BF_JackCatcherBomb::Remove() {
  if (const std::shared_ptr<Entity> core = bombCore.lock(); core && core->alive) {
    core->x = core->prevX = x;
    core->y = core->prevY = y;
    core->Remove();
  }
  Entity::Remove();
}

bool BF_JackCatcherBomb::TakeDamage(std::weak_ptr<Entity> attacker, int, float, bool, int, float,
                                    float, int&) {
  const std::shared_ptr<Entity> a = attacker.lock();
  // The catchable test comes first because it also has to turn away a missing attacker before it
  // is dereferenced. The bomb goes off instead of catching, and takes no damage.
  if (alive && IsCatchableNow(a.get()) && JackSideOf(*a) != JackOwnerGroupOf(*this)) Explode();
  return false;
}

void BF_JackCatcherBomb::GetAttack(std::weak_ptr<Entity> victim, int&, float&, bool&, int&,
                                   float&, float&) {
  if (!alive) return;
  bool consented = false;
  // The answer only decides whether to explode. The catching is left to the blast segments, which
  // ask the entity again.
  const std::shared_ptr<Entity> captive = ResolveCaptive(*this, victim.lock(), consented);
  if (IsCatchableNow(captive.get())) Explode();
}

void BF_JackCatcherBomb::Explode() {
  // A bomb already removed does not explode again, even if several hits arrive in one update.
  if (!alive) return;
  HostPlaySound(*this, L"catcher_bomb");
  const std::shared_ptr<Entity> o = owner.lock();
  if (o && o->alive) {
    BF_JackCatcherBombBlaster::Spawn(o, 5, x, y, 0);
    // Builds a cross of 17 segments: the centre, three pieces per arm at 16, 32 and 48 px with
    // delays 0, 2 and 4, and four tips at 64 px with delay 6. The growing delays make the blast
    // spread outward. Without a living owner only the sound remains.
    for (int i = 0; i < 3; ++i) {
      const float d = 16.0f * float(i + 1);
      BF_JackCatcherBombBlaster::Spawn(o, 1, x, y - d, 2 * i);
      BF_JackCatcherBombBlaster::Spawn(o, 1, x, y + d, 2 * i);
      BF_JackCatcherBombBlaster::Spawn(o, 0, x - d, y, 2 * i);
      BF_JackCatcherBombBlaster::Spawn(o, 0, x + d, y, 2 * i);
    }
    BF_JackCatcherBombBlaster::Spawn(o, 8, x, y - 64.0f, 6);
    BF_JackCatcherBombBlaster::Spawn(o, 2, x, y + 64.0f, 6);
    BF_JackCatcherBombBlaster::Spawn(o, 4, x - 64.0f, y, 6);
    BF_JackCatcherBombBlaster::Spawn(o, 6, x + 64.0f, y, 6);
  }
  Remove();
}

BF_JackCatcherBombCore::BF_JackCatcherBombCore() : Entity(kGroupEffect) {
  load.name = L"BF_JackCatcherBombCore";
  animation = L"am_catcher_bomb_core";
}

void BF_JackCatcherBombCore::Update() {
  if (sheet.empty()) sheet = kJackShotSheet;
  if (++animTick > 1) {
    animTick = 0;
    if (++frameStep > 1) {
      frameStep = 0;
      return;
    }
    frame = frameStep;
  }
}

namespace {

struct JackBlasterLook {
  int kind;
  const wchar_t* start;
  const wchar_t* end;
};

// Kinds 0 and 1 are the pieces of the horizontal and vertical arms, 5 is the centre, and 8, 2, 4
// and 6 are the up, down, left and right tips.
constexpr JackBlasterLook kJackBlasterLooks[] = {
    {0, L"am_catcher_blaster_lr_start", L"am_catcher_blaster_lr_end"},
    {1, L"am_catcher_blaster_ud_start", L"am_catcher_blaster_ud_end"},
    {2, L"am_catcher_blaster_d_start", L"am_catcher_blaster_d_end"},
    {4, L"am_catcher_blaster_l_start", L"am_catcher_blaster_l_end"},
    {5, L"am_catcher_blaster_c_start", L"am_catcher_blaster_c_end"},
    {6, L"am_catcher_blaster_r_start", L"am_catcher_blaster_r_end"},
    {8, L"am_catcher_blaster_u_start", L"am_catcher_blaster_u_end"},
};

}  // namespace

BF_JackCatcherBombBlaster::BF_JackCatcherBombBlaster(const std::shared_ptr<Entity>& shotOwner,
                                                     int segmentKind)
    : Entity(kGroupEnemy), kind(segmentKind) {
  load.name = L"BF_JackCatcherBombBlaster";
  life = maxLife = 1;
  // A kind missing from the table leaves both animations unset.
  for (const JackBlasterLook& look : kJackBlasterLooks) {
    if (look.kind == kind) {
      animation = look.start;
      endAnimation = look.end;
    }
  }
  owner = shotOwner;
  if (!shotOwner) return;
  services = shotOwner->services;
  direction = shotOwner->direction;
  lookDirection = shotOwner->lookDirection;
}

BF_JackCatcherBombBlaster::~BF_JackCatcherBombBlaster() = default;

std::shared_ptr<BF_JackCatcherBombBlaster> BF_JackCatcherBombBlaster::Spawn(
    const std::shared_ptr<Entity>& shotOwner, int kind, float atX, float atY, int delay) {
  // Returns null when there is no owner or nothing can be spawned; Explode ignores the result.
  if (!shotOwner || !HostCanSpawn(*shotOwner)) return nullptr;
  auto segment = MakeEntity<BF_JackCatcherBombBlaster>(shotOwner, kind);
  segment->x = segment->prevX = segment->drawX = atX;
  segment->y = segment->prevY = segment->drawY = atY;
  segment->delay = delay;
  HostSpawn(shotOwner, segment);
  return segment;
}

void BF_JackCatcherBombBlaster::Update() {
  // While the delay runs the segment does nothing, and its sheet stays empty too. A delay of 6
  // skips six updates and starts on the seventh.
  if (delay > 0) {
    --delay;
    return;
  }
  if (startFrames > 0) {
    --startFrames;
  } else if (endFrames > 0) {
    if (--endFrames == 0) {
      animation = endAnimation;
      // The frame has to restart with the new animation, because frame 7 is the signal below that
      // the segment is finished.
      frame = 0;
      animationTimer = 0.0f;
    }
  } else if (frame == 7 || ++endTicks >= kEndTimeout) {
    // A sheet whose end animation is short (or missing) never shows picture 7: the timeout ends
    // the segment all the same.
    Remove();
    return;
  }
  if (sheet.empty()) sheet = kJackShotSheet;
}

bool BF_JackCatcherBombBlaster::TakeDamage(std::weak_ptr<Entity> attacker, int, float, bool, int,
                                           float, float, int&) {
  const std::shared_ptr<Entity> a = attacker.lock();
  // The result is ignored and the segment stays, so one segment can catch several entities while
  // it is active.
  if (Active() && a && JackSideOf(*a) != JackOwnerGroupOf(*this)) TryCatchTarget(*this, a);
  return false;
}

void BF_JackCatcherBombBlaster::GetAttack(std::weak_ptr<Entity> victim, int&, float&, bool&, int&,
                                          float&, float&) {
  if (Active()) TryCatchTarget(*this, victim.lock());
}
