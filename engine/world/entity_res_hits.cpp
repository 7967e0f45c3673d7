// Entities meeting each other through their layer's quadtree: the hit exchange of the enemy
// list, the touch pass of collectable entities and the touching query of entity code.
//
// Hit boxes are measured from the position with signed extents: a negative extent moves that
// edge past the position. A box whose extents sum to 0 or less on an axis is empty: it neither
// hits, is hit, touches nor is indexed.
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/world/entity_fetch.h"
#include "engine/world/entity_res.h"
#include "platform/win32/text.h"

namespace {

QuadRect HitBoxOf(const Entity& e) {
  const EntityCollision& c = e.collision;
  return QuadRect{e.x - c.boxLeft, e.y - c.boxTop, c.boxLeft + c.boxRight, c.boxTop + c.boxBottom};
}

QuadRect Grown(const QuadRect& r, float by) {
  return QuadRect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

int AttackerSide(const Entity& a) {
  if (auto owner = a.owner.lock()) return owner->group;
  return a.group;
}

int VictimSide(const Entity& v) {
  if (v.group == kGroupEnemy) {
    if (auto owner = v.owner.lock()) return owner->group;
  }
  return v.group;
}

// True when both fields name the same owner (one control block, or both none).
bool SameOwner(const std::weak_ptr<Entity>& a, const std::weak_ptr<Entity>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// The entities of `layer` whose boxes overlap `query`, all but `asking`: the descent starts
// around the place of `asking` in that layer's tree when it is a member there.
void QueryAroundMember(const EntityLayer& layer, const Entity& asking, const QuadRect& query,
                       std::vector<Entity*>& found) {
  layer.quadtree->QueryAround(layer.members.HandleOf(&asking), query, found, &asking);
}

// Fetches the lines of the enemy at `ahead` that its hit exchange reads before it meets anyone.
[[gnu::always_inline]] inline void FetchExchangeLines(const Entity& live, const Entity* ahead) {
  FetchField(live, live.y, ahead);
  FetchField(live, live.collision.boxBottom, ahead);
  FetchField(live, live.hitMemory, ahead);
  FetchField(live, live.maxHits, ahead);
  FetchField(live, live.entityLayer, ahead);
}

}  // namespace

void EntityRes::BoundAttack(const Entity& attacker, int& damage, float& angle, float& strength,
                            float& second) {
  // Attack values come from entity fields that maps, scripts and saves can set: a value that is
  // not a finite number in range would spread NaN into positions, fling the victim across the
  // map or heal it. Each is replaced, and reported once per attacker type and value.
  auto report = [&](const char* what, double value, const char* replacement) {
    const std::wstring key = attacker.load.name + L"/" + win32::Utf8ToWide(what);
    if (!reportedAttacks_.insert(key).second) return;
    std::fprintf(stderr, "attack of \"%s\": %s %g is not a finite number in range; %s\n",
                 win32::WideToUtf8(attacker.load.name).c_str(), what, value, replacement);
  };
  if (damage < 0) {
    report("damage", damage, "0 used");
    damage = 0;
  }
  if (!std::isfinite(angle)) {
    report("knock-back angle", angle, "no knock-back");
    angle = 0;
    strength = 0;
  }
  if (!std::isfinite(strength) || strength < 0) {
    report("knock-back strength", strength, "no knock-back");
    strength = 0;
  } else if (strength > kMaxKnockback) {
    report("knock-back strength", strength, "the largest, 16, used");
    strength = kMaxKnockback;
  }
  if (!std::isfinite(second)) {
    report("attack value", second, "0 used");
    second = 0;
  }
}

// Inlined into the exchange loop, where it runs once for every entity found in a crowd.
[[gnu::always_inline]] inline EntityRes::HitScreen EntityRes::ScreenHit(const Entity& a,
                                                                         const Entity& v,
                                                                         SideMemo& sides) {
  if (&v == &a || !a.attackArmed) return HitScreen::kRefused;
  if (a.maxHits != 0 && a.hitCount >= a.maxHits) return HitScreen::kStop;
  ++counters_.hitAttempts;
  const bool skipSideTest = a.hazardAttack && !v.hazardAttack && !v.hazardProof &&
                            v.hazardImmunityTimer == 0;
  if (!skipSideTest) {
    if (sides.attacker == kSideUnknown) {
      // An enemy attacker's side is worked out as an enemy victim's: the memo may hold it.
      sides.attacker = a.group == kGroupEnemy && sides.victimOwner != nullptr &&
                               SameOwner(a.owner, *sides.victimOwner)
                           ? sides.victimSide
                           : AttackerSide(a);
    }
    int victimSide = v.group;
    if (v.group == kGroupEnemy) {
      // A swarm's members mostly share one owner: its side is worked out once.
      if (sides.victimOwner != nullptr && SameOwner(v.owner, *sides.victimOwner)) {
        victimSide = sides.victimSide;
      } else {
        victimSide = VictimSide(v);
        sides.victimOwner = &v.owner;
        sides.victimSide = victimSide;
      }
    }
    if (sides.attacker == victimSide) return HitScreen::kRefused;
    if (v.owner.lock().get() == &a) return HitScreen::kRefused;
  }
  if (a.hitMemory.count(&v)) return HitScreen::kRefused;
  return HitScreen::kMeet;
}

void EntityRes::UpdateEnemyHits(EntityLayer& layer) {
  // The enemy list step has just met the enemies in this order (the dead ones since dropped, so
  // the hint may be a few places off).
  const std::vector<const Entity*>& order = layer.stepOrder[1];
  // Their quadtree handles: each enemy's query starts near its own node, fetched in stages.
  const std::vector<int32_t>& handles = layer.stepHandles[1];
  const std::vector<const void*>& links = layer.stepLinks[1];
  const Quadtree* tree = layer.quadtree.get();
  // The victims' sides carry over from one attacker to the next while no entity code runs: a
  // swarm's members are met by one another again and again.
  SideMemo sides;
  size_t index = 0;
  for (auto it = layer.enemies.begin(); it != layer.enemies.end(); ++it, ++index) {
    if (index + kEntityFetchAhead < order.size()) {
      FetchExchangeLines(**it, order[index + kEntityFetchAhead]);
    }
    if (index + kEntityFetchAhead < links.size()) FetchLink(links[index + kEntityFetchAhead]);
    if (tree) {
      if (index + kEntityFetchAhead + 2 < handles.size()) {
        tree->PrefetchLocation(handles[index + kEntityFetchAhead + 2]);
      }
      if (index + kEntityFetchAhead - 1 < handles.size()) {
        tree->PrefetchNode(handles[index + kEntityFetchAhead - 1]);
      }
      if (index + kEntityFetchAhead / 2 < handles.size()) {
        tree->PrefetchNodeForQuery(handles[index + kEntityFetchAhead / 2]);
      }
    }
    const std::shared_ptr<Entity> a = *it;
    for (auto& [victim, frames] : a->hitMemory) {
      if (frames > 0) --frames;
    }
    a->hitMemory.EraseIf([](const auto& entry) { return entry.second == 0; });
    ExchangeHitsOf(a, sides);
  }
}

bool EntityRes::ExchangeHitsOf(const std::shared_ptr<Entity>& a) {
  SideMemo sides;
  return ExchangeHitsOf(a, sides);
}

bool EntityRes::ExchangeHitsOf(const std::shared_ptr<Entity>& a, SideMemo& sides) {
  sides.attacker = kSideUnknown;
  if (!a->entityLayer || !a->entityLayer->quadtree) return false;
  QuadRect query;
  if (!IntersectQuadRects(Grown(HitBoxOf(*a), 0.01f), MapRect(), query)) return false;
  // An empty box grown by 0.01 could reach a neighbour: it hits nothing.
  const QuadRect own = HitBoxOf(*a);
  if (!(own.w > 0 && own.h > 0)) return false;
  std::vector<Entity*> found;
  found.swap(hitQuery_);
  found.clear();
  QueryAroundMember(*a->entityLayer, *a, query, found);  // the attacker never meets itself
  bool stopped = false;
  Entity* const outer = stepping_;
  stepping_ = a.get();  // requests made during the exchange are the attacker's
  // In a crowd most of the entities found are refused by tests that run no entity code (the
  // same side, a victim remembered): those are made on the entities as found, and an owner of
  // the victim is taken only for the exchanges that go on. The entities found stay alive while
  // the loop reads them, as their owners do.
  bool met = false;
  for (Entity* raw : found) {
    if (raw->hidden || raw->group == kGroupEffect || raw->weakSelf.expired()) continue;
    const HitScreen screen = ScreenHit(*a, *raw, sides);
    if (screen == HitScreen::kRefused) continue;
    if (screen == HitScreen::kStop) {
      stopped = true;
      break;
    }
    const std::shared_ptr<Entity> c = raw->weakSelf.lock();
    sides = SideMemo{};  // entity code may change owners and groups
    met = true;
    MeetHit(a, c);
  }
  // Entity code may also have freed the entities whose fields the memo points at.
  if (met) sides = SideMemo{};
  stepping_ = outer;
  found.swap(hitQuery_);
  return stopped;
}

bool EntityRes::ExchangeHit(const std::shared_ptr<Entity>& a, const std::shared_ptr<Entity>& v) {
  SideMemo sides;
  switch (ScreenHit(*a, *v, sides)) {
    case HitScreen::kRefused:
      return false;
    case HitScreen::kStop:
      return true;
    case HitScreen::kMeet:
      break;
  }
  MeetHit(a, v);
  return false;
}

void EntityRes::MeetHit(const std::shared_ptr<Entity>& a, const std::shared_ptr<Entity>& v) {
  bool hit = false;
  int dealt = 0;
  for (;;) {
    int damage = 0, extra = 0;
    float angle = 0, b = 0, c = 0;
    bool flag = false;
    a->GetAttack(v, damage, angle, flag, extra, b, c);
    BoundAttack(*a, damage, angle, b, c);
    if (v->alive && v->TakeDamage(a, damage, angle, flag, extra, b, c, dealt)) {
      ++counters_.hitsTaken;
      ++a->hitCount;
      if (a->hitMemoryFrames != 0) break;
      hit = true;
      if (a->hitCount < a->maxHits) continue;
      break;
    }
    if (hit) break;
    return;
  }

  a->RememberHit(v.get());
  QuadRect overlap;
  if (!IntersectQuadRects(HitBoxOf(*a), HitBoxOf(*v), overlap)) {
    // Boxes that only touch (the query grows them by 0.01): the overlap is their shared edge.
    const QuadRect ra = HitBoxOf(*a), rv = HitBoxOf(*v);
    const float left = std::max(ra.x, rv.x), top = std::max(ra.y, rv.y);
    overlap = QuadRect{left, top, std::min(ra.x + ra.w, rv.x + rv.w) - left,
                       std::min(ra.y + ra.h, rv.y + rv.h) - top};
  }
  a->OnHitAt(v, overlap.x + overlap.w * 0.5f, overlap.y + overlap.h * 0.5f, dealt);
  a->OnHit(v);
  QueueTrigger(*v, kFlagTHurt, L"tHurt");

  const EngineServiceTable* table = services_ ? services_ : a->services;
  if (a->load.Has(kFlagTDamage) && !a->load.event.empty() && table && table->QueueEvent &&
      dealt >= 1 && table->GetPlayer1Entity && table->GetPlayer2Entity) {
    const std::shared_ptr<Entity> p1 = table->GetPlayer1Entity(table->EntityResContext).lock();
    const std::shared_ptr<Entity> p2 = table->GetPlayer2Entity(table->EntityResContext).lock();
    if (v == p1 || v == p2) {
      QueueTrigger(*a, kFlagTDamage, L"tDamage");
      if (eventPlayer_) *eventPlayer_ = v == p1 ? 0 : 1;
    }
  }
}

void EntityRes::CollectTouchingItems(const std::shared_ptr<Entity>& x) {
  if (!x->entityLayer || !x->entityLayer->quadtree) return;
  QuadRect query;
  if (!IntersectQuadRects(HitBoxOf(*x), MapRect(), query)) return;
  std::vector<Entity*> found;
  found.swap(touchQuery_);
  found.clear();
  QueryAroundMember(*x->entityLayer, *x, query, found);
  for (Entity* raw : found) {
    std::shared_ptr<Entity> c = raw->weakSelf.lock();
    if (!c) continue;
    if (x->IsCollectableBy(c)) c->OnCollect(x);
  }
  found.swap(touchQuery_);
}

void EntityRes::QueryTouching(const std::shared_ptr<Entity>& x, EntityLayer* layer) {
  EntityLayer* target = layer ? layer : x->entityLayer;
  if (!x->entityLayer || !target || !target->quadtree) return;
  const QuadRect own = HitBoxOf(*x);
  if (!(own.w > 0 && own.h > 0)) return;
  QuadRect query;
  if (!IntersectQuadRects(Grown(own, 0.01f), MapRect(), query)) return;
  std::vector<Entity*> found;
  found.swap(touchingQuery_);
  found.clear();
  QueryAroundMember(*target, *x, query, found);
  for (Entity* raw : found) {
    std::shared_ptr<Entity> c = raw->weakSelf.lock();
    if (!c) continue;
    x->AddTouching(c);
  }
  found.swap(touchingQuery_);
}

void EntityRes::ServiceQueryEntitiesTouching(void* manager, std::weak_ptr<Entity> entity,
                                             EntityLayer* layer) {
  std::shared_ptr<Entity> e = entity.lock();
  if (!manager || !e) return;
  static_cast<EntityRes*>(manager)->QueryTouching(e, layer);
}
