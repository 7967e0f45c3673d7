/*
 * Steers a partner by writing key bits into its character's input word once per frame. Update
 * refreshes both touching lists, then gives the frame to FightStep or Think. Think first finishes
 * what an earlier frame began, a hold or queued words; otherwise it picks a goal, turns it into
 * the next station through NearestStation and RouteStep, and lets GoUp, GoDown and Walk press keys
 * or load the words of touched markers. inputQueue and holdMarker carry a manoeuvre across frames,
 * so filling either one decides what later frames do.
 */
#include "entity/characters/ai/bf_mychar_ai.h"

#include <cmath>

#include "entity/characters/ai/ai_partner.h"
#include "entity/framework/ai_route_marker.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/layer_view.h"
#include "entity/framework/my_char_entity.h"

namespace {

// The searches compare with a strict less-than, so an entity about 3162 pixels away or farther is
// never chosen by distance.
constexpr float kFarAway = 10000000.0f;  // starting best squared distance of every search
constexpr float kRouteDistanceSq = 1024.0f;  // beyond 32 pixels the goal is reached by route

const AiRouteMarker* AsMarker(const Entity* e) { return dynamic_cast<const AiRouteMarker*>(e); }

bool Named(const Entity& e, const wchar_t* typeName) { return e.load.name == typeName; }

bool FacesRight(const Entity& marker) { return marker.load.Has(kFlagLr); }

void AppendWords(std::deque<uint32_t>& queue, const Entity& marker) {
  if (const AiRouteMarker* m = AsMarker(&marker)) queue.insert(queue.end(), m->words.begin(), m->words.end());
}

float DistanceSq(float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  return dx * dx + dy * dy;
}

}  // namespace

// The extents count from the AI's own position, 16 pixels above the character: 8 above it gives 24
// above the character, and 36 below it gives 20 below.
BF_MyCharAi::BF_MyCharAi() {
  collision.boxLeft = 6.0f;
  collision.boxTop = 8.0f;
  collision.boxRight = 6.0f;
  collision.boxBottom = 36.0f;
}

BF_MyCharAi::~BF_MyCharAi() = default;

std::shared_ptr<MyCharEntity> BF_MyCharAi::Character() const {
  return std::dynamic_pointer_cast<MyCharEntity>(LiveEntity(owner));
}

void BF_MyCharAi::BindToCharacter() { BindAiToCharacter(*this); }

void BF_MyCharAi::OnAdded(std::weak_ptr<Entity> self) {
  // Binding comes first because it may remove the AI, and the alive test depends on it. Without an
  // "ai_record" layer markerLayer stays null; the partner then heads straight for its goal without
  // stations.
  BindToCharacter();
  if (alive) {
    const EngineServiceTable* s = services;
    if (s != nullptr && s->GetEntityTable != nullptr) {
      if (const EntityLayerMap* table = s->GetEntityTable(s->EntityResContext)) {
        for (const auto& [mapLayer, entityLayer] : ViewOf(*table)) {
          if (mapLayer != nullptr && ViewOf(*mapLayer).Name == L"ai_record") {
            markerLayer = entityLayer;
            break;
          }
        }
      }
    }
    // An AI that found no character has removed itself: it gets no icon to leave behind.
    SpawnAiIcon(*this, icon);
  }
  Entity::OnAdded(std::move(self));
}

void BF_MyCharAi::Remove() { RemoveAi(*this, icon); }

bool BF_MyCharAi::FightStep() { return false; }

void BF_MyCharAi::UpdateIcon() {
  if (const std::shared_ptr<MyCharEntity> c = Character()) UpdateAiIcon(icon, *c);
}

void BF_MyCharAi::Update() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c || !c->aiEnabled) {
    Remove();
    return;
  }
  // Both lists are needed: key, up and down markers and the fight test below read the AI's list,
  // while Walk reads the character's.
  CollectTouching(markerLayer);
  c->CollectTouching(markerLayer);
  // Keys are mostly or-ed in later, so without this clearing those of the last frame would stay
  // pressed.
  c->inputBits &= kAiSwitch;
  PlaceAiAbove(*this, *c);
  UpdateIcon();
  bool moveEnd = false;
  for (const std::weak_ptr<Entity>& ref : touching) {
    const std::shared_ptr<Entity> e = LiveEntity(ref);
    if (e && Named(*e, L"ai_move_end")) {
      moveEnd = true;
      break;
    }
  }
  // Touching an "ai_move_end" marker suppresses FightStep, so the partner moves on from there even
  // with enemies near.
  if (moveEnd) {
    Think();
  } else if (FightStep()) {
    // A fight moves the character, so words recorded for its earlier place are dropped. A hold in
    // progress is kept and resumes with the next Think.
    inputQueue.clear();
  } else {
    Think();
  }
  // This must come last, since a replayed word replaces the whole input word and may carry these
  // bits.
  c->inputBits &= ~kAiOkCancel;
}

// The keys of several touched markers add up. Touching one is enough to return true and end Think,
// which also pauses the hold timer and the replay.
bool BF_MyCharAi::ApplyKeyMarkers() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) return false;
  bool found = false;
  for (const std::weak_ptr<Entity>& ref : touching) {
    const std::shared_ptr<Entity> e = LiveEntity(ref);
    if (!e || !Named(*e, L"ai_key")) continue;
    if (const AiRouteMarker* m = AsMarker(e.get())) c->inputBits |= m->keyBits;
    found = true;
  }
  return found;
}

// The words are queued at once but wait, because Think handles a live hold before it looks at the
// queue.
void BF_MyCharAi::Hold(const std::shared_ptr<Entity>& marker) {
  holdMarker = marker;
  holdTimer = holdTime;
  inputQueue.clear();
  AppendWords(inputQueue, *marker);
}

void BF_MyCharAi::Think() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c || ApplyKeyMarkers()) return;
  // With holdTime 120, the 120th run after the hold began drops the marker and goes on to the
  // queue in the same run, so the words replay even if the character never settled.
  if (holdTimer > 0) {
    --holdTimer;
    if (holdTimer == 0) holdMarker.reset();
  }
  if (const std::shared_ptr<Entity> m = LiveEntity(holdMarker)) {
    // Settled means within 1 pixel, nearly without sideways speed and on the ground. The replay
    // starts in the next run, so it begins from a standstill at the marker.
    if (std::fabs(c->x - m->x) <= 1.0f) {
      if (std::fabs(c->vx) < 0.1f && c->collision.blockedBottom) holdMarker.reset();
    } else {
      c->inputBits |= c->x <= m->x ? kAiRight : kAiLeft;
    }
    return;
  }
  if (!inputQueue.empty()) {
    c->inputBits = inputQueue.front();
    inputQueue.pop_front();
    return;
  }

  // The goal.
  std::shared_ptr<Entity> goal;
  bool item = false;
  // A heart outranks a crystal: crystals are searched only when no heart was wanted or found.
  if (c->life < c->maxLife) goal = LiveEntity(FindHeart(c->x, c->y));
  if (!goal && c->meter < c->maxMeter) goal = LiveEntity(FindExp(c->x, c->y));
  item = goal != nullptr;
  if (!goal) goal = LiveEntity(c->owner);
  if (!goal && services != nullptr && services->GetPlayer1Entity != nullptr) {
    goal = LiveEntity(services->GetPlayer1Entity(services->EntityResContext));
  }
  if (!goal) return;
  // The goal, pickups included, becomes the character's follow target. When a collected pickup is
  // no longer live, the player 1 fallback above supplies the goal again.
  c->owner = goal;

  // The way there.
  std::weak_ptr<Entity> next;
  bool routing = false;
  if (markerLayer != nullptr && DistanceSq(c->x, c->y, goal->x, goal->y) > kRouteDistanceSq) {
    const std::weak_ptr<Entity> from = NearestStation(c->x, c->y);
    const std::weak_ptr<Entity> to = NearestStation(goal->x, goal->y);
    // NearestStation has already resolved forwards, so two places served by the same station
    // compare equal and the goal is approached directly.
    if (from.lock() != to.lock()) {
      routing = true;
      if (LiveEntity(from)) next = RouteStep(from, to);
    }
  }
  if (const std::shared_ptr<Entity> station = LiveEntity(next)) goal = station;

  // A pickup or station must be reached closely (4 pixels aside, 8 in height), while a leader is
  // followed loosely (24 and 16). routing stays true even when no next station was found.
  const bool tight = item || routing;
  const bool towardRight = c->x <= goal->x;
  // y grows downward. If GoUp or GoDown queues words, Walk below returns without pressing anything
  // and the replay begins in the next run.
  if (std::fabs(c->y - goal->y) > (tight ? 8.0f : 16.0f)) {
    if (c->y > goal->y) {
      GoUp(next, towardRight);
    } else {
      GoDown(next, towardRight);
    }
  }
  const float above = c->y - goal->y;
  // Only the heart itself qualifies, as a station replaces the goal while routing. At 30 pixels
  // above and 5 aside, jump is pressed and walking is skipped.
  if (Named(*goal, L"BF_heart") && std::fabs(c->x - goal->x) < 12.0f && above >= 12.0f &&
      above <= 50.0f) {
    c->inputBits |= kAiJump;
    return;
  }
  if (std::fabs(c->x - goal->x) > (tight ? 4.0f : 24.0f)) Walk(next, towardRight);
}

// Only markers facing the walking direction count, and the first match ends the search: a move
// record queues its words at once, a move end makes the character settle first.
void BF_MyCharAi::Walk(const std::weak_ptr<Entity>& station, bool towardRight) {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c || !inputQueue.empty()) return;
  c->inputBits |= towardRight ? kAiRight : kAiLeft;
  for (const std::weak_ptr<Entity>& ref : c->touching) {
    const std::shared_ptr<Entity> m = LiveEntity(ref);
    if (!m || FacesRight(*m) != towardRight) continue;
    if (MarkerMatches(station, m, L"ai_move_record")) {
      AppendWords(inputQueue, *m);
      return;
    }
    if (MarkerMatches(station, m, L"ai_move_end")) {
      Hold(m);
      return;
    }
  }
}

void BF_MyCharAi::GoUp(const std::weak_ptr<Entity>& station, bool towardRight) {
  (void)station;  // every up marker under the character counts, whichever station it names
  if (!inputQueue.empty()) return;
  // The search goes on after a match: further up records append their words, whereas Hold discards
  // what was gathered before it.
  for (const std::weak_ptr<Entity>& ref : touching) {
    const std::shared_ptr<Entity> m = LiveEntity(ref);
    if (!m || FacesRight(*m) != towardRight) continue;
    if (Named(*m, L"ai_up_record")) {
      AppendWords(inputQueue, *m);
    } else if (Named(*m, L"ai_adjust_up")) {
      Hold(m);
    }
  }
}

void BF_MyCharAi::GoDown(const std::weak_ptr<Entity>& station, bool towardRight) {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c || !inputQueue.empty()) return;
  // The key is pressed even when no down marker is touched, so the character keeps moving toward
  // the goal's side until it meets one.
  c->inputBits |= towardRight ? kAiRight : kAiLeft;
  for (const std::weak_ptr<Entity>& ref : touching) {
    const std::shared_ptr<Entity> m = LiveEntity(ref);
    if (m && FacesRight(*m) == towardRight && MarkerMatches(station, m, L"ai_down_record")) {
      AppendWords(inputQueue, *m);
    }
  }
}

bool BF_MyCharAi::MarkerMatches(const std::weak_ptr<Entity>& station,
                                const std::weak_ptr<Entity>& marker, const wchar_t* typeName) {
  const std::shared_ptr<Entity> m = LiveEntity(marker);
  if (!m || !Named(*m, typeName)) return false;
  const AiRouteMarker* record = AsMarker(m.get());
  const std::shared_ptr<Entity> own = record != nullptr ? LiveEntity(record->station) : nullptr;
  const std::shared_ptr<Entity> given = LiveEntity(station);
  // A marker without a live station fits every route, and without a given station every marker of
  // the right type fits.
  if (!own || !given) return true;
  return own == given;
}

std::weak_ptr<Entity> BF_MyCharAi::FindHeart(float px, float py) {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!seekPickups || !c || c->entityLayer == nullptr) return {};
  const EngineServiceTable* s = services;
  std::weak_ptr<Entity> best;
  float bestDistance = kFarAway;
  for (const std::shared_ptr<Entity>& h : ViewOf(*c->entityLayer).objects) {
    if (!h || !Named(*h, L"BF_heart")) continue;
    const float column = h->x / 16.0f;
    const float row = h->y / 16.0f;
    // The heart is measured from where the character could stand below it, at most three cells
    // down. If sight is first blocked at i = 2, drop is 16 and a heart at y 100 counts as y 116.
    float drop = 48.0f;
    if (s != nullptr && s->IsSightBlocked != nullptr) {
      for (int i = 1; i <= 3; ++i) {
        if (s->IsSightBlocked(h, column, row, column, row + float(i))) {
          drop = 16.0f * float(i - 1);
          break;
        }
      }
    }
    if (const std::shared_ptr<Entity> st = LiveEntity(NearestStation(h->x, h->y + drop))) {
      const AiRouteMarker* m = AsMarker(st.get());
      if (m != nullptr && m->noPickups != 0) continue;
    }
    const float d = DistanceSq(px, py, h->x, h->y + drop);
    if (d < bestDistance) {
      bestDistance = d;
      best = h;
    }
  }
  return best;
}

std::weak_ptr<Entity> BF_MyCharAi::FindExp(float px, float py) {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!seekPickups || !c || c->entityLayer == nullptr) return {};
  std::weak_ptr<Entity> best;
  float bestDistance = kFarAway;
  for (const std::shared_ptr<Entity>& e : ViewOf(*c->entityLayer).objects) {
    if (!e || !Named(*e, L"BF_exp")) continue;
    const std::shared_ptr<Entity> st = LiveEntity(NearestStation(e->x, e->y));
    const AiRouteMarker* m = st ? AsMarker(st.get()) : nullptr;
    // Unlike a heart, a crystal with no station is skipped, so without a marker layer none is ever
    // sought.
    if (m == nullptr || m->noPickups != 0) continue;
    const float d = DistanceSq(px, py, e->x, e->y);
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

std::weak_ptr<Entity> BF_MyCharAi::NearestStation(float px, float py) {
  if (markerLayer == nullptr) return {};
  std::shared_ptr<Entity> found;
  for (const std::shared_ptr<Entity>& st : ViewOf(*markerLayer).objects) {
    if (!st || !Named(*st, L"ai_station")) continue;
    const EntityCollision& b = st->collision;
    // Left and top edges are excluded, right and bottom included, so a point on the border of two
    // adjoining boxes belongs to one of them.
    if (st->x - b.boxLeft < px && px <= st->x + b.boxRight && st->y - b.boxTop < py &&
        py <= st->y + b.boxBottom) {
      found = st;
      break;
    }
  }
  if (!found) {
    float bestDistance = kFarAway;
    for (const std::shared_ptr<Entity>& st : ViewOf(*markerLayer).objects) {
      if (!st || !Named(*st, L"ai_station")) continue;
      const float d = DistanceSq(px, py, st->x, st->y);
      if (d < bestDistance) {
        bestDistance = d;
        found = st;
      }
    }
  }
  if (!found) return {};
  // Only one forward is followed; the target's own forward is not looked at.
  if (const AiRouteMarker* m = AsMarker(found.get())) {
    if (const std::shared_ptr<Entity> forward = LiveEntity(m->forward)) return forward;
  }
  return found;
}

// Moves one station per call. From [2,3] to [5] the calls yield [2,2], [2,1], [2,0], [2], [3],
// [4], [5]: back to the corridor's start, out to its branching station, then along the outer
// corridor.
std::optional<std::vector<int>> BF_MyCharAi::NextAddress(const std::vector<int>& from,
                                                         const std::vector<int>& to) {
  if (from.empty() || to.empty()) return std::nullopt;
  std::vector<int> path = from;
  const auto stepBack = [&path] {
    if (path.back() != 0) {
      --path.back();
    } else {
      path.pop_back();
    }
  };
  for (size_t i = 0; i < from.size(); ++i) {
    if (i >= to.size()) {  // `to` is a shorter beginning of `from`
      stepBack();
      return path.empty() ? std::nullopt : std::optional(path);
    }
    if (from[i] != to[i]) {
      // Only the last number differs, so both lie in one corridor: [2,3] toward [2,5] gives [2,4].
      if (i + 1 == from.size()) {
        path.back() += to[i] > from[i] ? 1 : -1;
      } else {
        stepBack();
      }
      return path.empty() ? std::nullopt : std::optional(path);
    }
  }
  // Equal addresses also end here and would lead into a branch; Think avoids this by comparing the
  // stations first.
  path.push_back(0);  // `from` is `to` or a beginning of it
  return path;
}

// No path is stored: each routing run of Think computes one step afresh. An empty result, such as
// for a missing address, leaves Think heading for the goal itself.
std::weak_ptr<Entity> BF_MyCharAi::RouteStep(const std::weak_ptr<Entity>& from,
                                             const std::weak_ptr<Entity>& to) {
  const std::shared_ptr<Entity> a = LiveEntity(from);
  const std::shared_ptr<Entity> b = LiveEntity(to);
  if (!a || !b) return {};
  const AiRouteMarker* ma = AsMarker(a.get());
  const AiRouteMarker* mb = AsMarker(b.get());
  if (ma == nullptr || mb == nullptr) return {};
  const std::optional<std::vector<int>> path = NextAddress(ma->address, mb->address);
  if (!path) return {};
  return FindStationByAddress(*path);
}

std::weak_ptr<Entity> BF_MyCharAi::FindStationByAddress(const std::vector<int>& address) {
  if (markerLayer == nullptr) return {};
  for (const std::shared_ptr<Entity>& st : ViewOf(*markerLayer).objects) {
    if (!st || !Named(*st, L"ai_station")) continue;
    const AiRouteMarker* m = AsMarker(st.get());
    if (m != nullptr && m->address == address) return st;
  }
  return {};
}
