/*
 * Supplies the steps that boss classes call from their updates and hit handlers: aiming, taking a
 * hit, counting frames, finding placed markers and testing tiles. The free functions keep no state
 * of their own; what lasts sits in the entities and counters passed in, and WeakChildren holds
 * just its list of weak references. A fight with shared life finds the holder with FindGroupLife,
 * passes accepted hits through ShareWithGroup and asks GroupLifeGone whether it is over.
 * CommandMarkers and FindGroupLife both build on MarkersOfKey.
 */
#include "entity/bosses/boss_kit.h"

#include <cmath>
#include <utility>

#include "entity/framework/combat_bodies.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "platform/win32/crt_rand.h"

namespace {
constexpr float kBossNumberOffsetY = 16.0f;
}  // namespace

std::shared_ptr<Entity> NearestPlayer(const Entity& boss) {
  return HostNearestGlobal(boss, boss.x, boss.y);
}

bool BossTakeHit(Entity& boss, int damage, float angle, float speed, int& dealt,
                 const wchar_t* hurtSound) {
  dealt = damage;
  boss.hurtTimer = kEnemyHurtFrames;
  boss.life -= damage;
  const bool killed = boss.life < 1;
  if (killed) {
    boss.life = 0;
  } else {
    HostPlaySound(boss, hurtSound);
  }
  // The knock-back replaces the old velocity, on the killing hit too, and the extra -1 lifts the
  // boss: angle 0 at speed 2 gives vx 2 and vy -1.
  if (speed > 0.0f) {
    const float radians = angle * kRadiansInDegree;
    boss.vx = std::cos(radians) * speed;
    boss.vy = std::sin(radians) * speed - 1.0f;
  }
  HostDamageNumber(boss, damage, boss.x, boss.y - kBossNumberOffsetY);
  return killed;
}

int EndReleasedFoes(const Entity& boss) {
  if (boss.entityLayer == nullptr) return 0;
  std::vector<std::shared_ptr<Entity>> released;
  for (const std::shared_ptr<Entity>& e : ViewOf(*boss.entityLayer).enemies) {
    // An owner that has expired locks to null and so never matches the boss.
    if (e && e->alive && e.get() != &boss && e->owner.lock().get() == &boss) released.push_back(e);
  }
  // Removed after the walk: a Remove may touch the lists (a bubble's or a bee's own children).
  for (const std::shared_ptr<Entity>& e : released) e->Remove();
  return int(released.size());
}

void MakeUnhittable(Entity& holder) {
  holder.collision.boxLeft = holder.collision.boxTop = 0.0f;
  holder.collision.boxRight = holder.collision.boxBottom = 0.0f;
}

// A counter of 3 gives true on the third call and on later calls until it is set again; a negative
// counter is left alone and gives false.
bool CountDown(int& counter) {
  if (counter > 0) --counter;
  return counter == 0;
}

std::vector<std::shared_ptr<Entity>> MarkersOfKey(const Entity& boss, const wchar_t* key) {
  std::vector<std::shared_ptr<Entity>> out;
  const EntityLayerMap* table = HostEntityTable(boss);
  if (table == nullptr || key == nullptr) return out;
  for (const auto& [mapLayer, entityLayer] : ViewOf(*table)) {
    if (mapLayer == nullptr || ViewOf(*mapLayer).LayerType != kMainLayer) continue;
    if (entityLayer == nullptr) return out;
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).objects) {
      if (e && e->load.name == key) out.push_back(e);
    }
    // The search ends at the first main layer even when that layer holds no match.
    return out;
  }
  return out;
}

int CommandMarkers(const Entity& boss, const wchar_t* key, const wchar_t* command, int value,
                   int chance, int chanceOutOf) {
  int sent = 0;
  for (const std::shared_ptr<Entity>& marker : MarkersOfKey(boss, key)) {
    // The test of chanceOutOf comes first, so 0 neither draws a number nor divides by zero. With a
    // chance of 1 out of 4, only a remainder of 0 lets the command through.
    if (chanceOutOf > 0 && win32::CrtRand() % chanceOutOf >= chance) continue;
    marker->Command(command, value);
    ++sent;
  }
  return sent;
}

void WeakChildren::Add(const std::shared_ptr<Entity>& child) {
  if (child) children_.push_back(child);
}

// ForEachLive and RemoveAll skip dead entries anyway, so pruning only keeps the list from growing.
void WeakChildren::Prune() {
  std::erase_if(children_, [](const std::weak_ptr<Entity>& w) {
    const std::shared_ptr<Entity> c = w.lock();
    return !c || !c->alive;
  });
}

void WeakChildren::RemoveAll() {
  // Remove runs while the list is being walked, so a child's Remove must not add to this same
  // list.
  for (const std::weak_ptr<Entity>& w : children_) {
    if (const std::shared_ptr<Entity> c = w.lock(); c && c->alive) c->Remove();
  }
  children_.clear();
}

size_t WeakChildren::LiveCount() const {
  size_t n = 0;
  ForEachLive([&n](Entity&) { ++n; });
  return n;
}

void BossContactAttack(const std::weak_ptr<Entity>& victim, int damage, int& outDamage,
                       float& angle, bool& flag, int& kind, float& speed, float& second) {
  outDamage = damage;
  // With y pointing down, 315 is up and right and 225 is up and left, so the victim is thrown
  // backwards from the way it faces.
  if (const std::shared_ptr<Entity> v = victim.lock()) angle = v->direction == 0 ? 315.0f : 225.0f;
  flag = true;
  kind = 0;
  speed = 1.0f;
  second = 2.0f;
}

void ShowOnlyLayers(Entity& e, int layerCount, std::initializer_list<int> shown) {
  e.hiddenLayers.clear();
  for (int layer = 0; layer < layerCount; ++layer) e.hiddenLayers.insert(layer);
  for (int layer : shown) e.hiddenLayers.erase(layer);
}

bool ForwardHit(const std::weak_ptr<Entity>& body, std::weak_ptr<Entity> attacker, int damage,
                float angle, bool flag, int kind, float speed, float second, int& dealt) {
  dealt = 0;
  const std::shared_ptr<Entity> b = body.lock();
  if (!b) return false;
  return b->TakeDamage(std::move(attacker), damage, angle, flag, kind, speed, second, dealt);
}

bool IsBossRockAttribute(int a) {
  return a == 2 || a == 18 || a == 34 || a == 50 || a == 67 || a == 15 || a == 47 || a == 63;
}

bool BoxInBossRock(Entity& e, float atX, float atY, float left, float right, float top,
                   float bottom) {
  // The extents are distances from the centre. The floor keeps negative coordinates in the correct
  // cell, and ceil minus 1 leaves out a cell that is only touched: atX 24 with 8 on both sides
  // gives column 1 alone, while a right extent of 9 gives columns 1 and 2.
  const int first = int(std::floor((atX - left) / 16.0f));
  const int last = int(std::ceil((atX + right) / 16.0f)) - 1;
  const int high = int(std::floor((atY - top) / 16.0f));
  const int low = int(std::ceil((atY + bottom) / 16.0f)) - 1;
  for (int column = first; column <= last; ++column) {
    for (int row = high; row <= low; ++row) {
      if (IsBossRockAttribute(e.GetTileAttribute(column, row))) return true;
    }
  }
  return false;
}

std::weak_ptr<Entity> FindGroupLife(const Entity& boss) {
  const std::vector<std::shared_ptr<Entity>> found = MarkersOfKey(boss, kGroupLifeKey);
  if (found.empty()) return {};
  return found.front();
}

void ShareWithGroup(const std::weak_ptr<Entity>& group, std::weak_ptr<Entity> attacker, int damage,
                    int newLife, float angle, bool flag, int kind, float speed, float second) {
  const std::shared_ptr<Entity> g = group.lock();
  if (!g) return;
  // The caller must pass the life before it is raised to 0: a boss with 5 life hit for 8 passes -3
  // and shares 5, whereas passing 0 would share all 8.
  const int share = newLife < 0 ? damage + newLife : damage;
  if (share <= 0) return;
  int ignored = 0;
  g->TakeDamage(std::move(attacker), share, angle, flag, kind, speed, second, ignored);
}

bool GroupLifeGone(const std::weak_ptr<Entity>& group) {
  const std::shared_ptr<Entity> g = group.lock();
  // A holder that is unset or has expired counts as not gone, so a boss without one is not beaten
  // by this test.
  return g && g->life <= 0;
}

std::shared_ptr<Entity> FaceNearestPlayer(Entity& boss) {
  std::shared_ptr<Entity> player = NearestPlayer(boss);
  if (player) boss.direction = player->x >= boss.x ? 1 : 0;
  return player;
}
