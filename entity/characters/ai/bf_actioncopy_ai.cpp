/*
 * Makes a character repeat a leader's keys and path with a fixed delay. Each update first settles
 * who the leader is, then records the leader's input word and position in two queues and plays
 * back their oldest entries. Both queues grow by one entry per update with a leader, which keeps
 * keys and positions in step. Leaders are chosen from the global entity map so that copying
 * characters line up behind one another. The same source holds the sensing rectangle, whose update
 * does nothing but collect what it touches.
 */
#include "entity/characters/ai/bf_actioncopy_ai.h"

#include <algorithm>

#include "entity/characters/ai/ai_partner.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/my_char_entity.h"

namespace {

// A global entity that takes part in the leader bookkeeping: live and shown.
std::shared_ptr<Entity> ShownEntity(const std::weak_ptr<Entity>& ref) {
  std::shared_ptr<Entity> e = LiveEntity(ref);
  return e && !e->hidden ? e : nullptr;
}

const GlobalEntityMap* Globals(const Entity& ai) {
  const EngineServiceTable* s = ai.services;
  if (s == nullptr || s->GetGlobalEntityMap == nullptr) return nullptr;
  return s->GetGlobalEntityMap(s->GameContext);
}

}  // namespace

BF_ActionCopyAi::BF_ActionCopyAi() = default;
BF_ActionCopyAi::~BF_ActionCopyAi() = default;

std::shared_ptr<MyCharEntity> BF_ActionCopyAi::Character() const {
  return std::dynamic_pointer_cast<MyCharEntity>(LiveEntity(owner));
}

void BF_ActionCopyAi::OnAdded(std::weak_ptr<Entity> self) {
  BindAiToCharacter(*this);
  // A failed binding has already removed this AI, and then no icon may be spawned for it.
  if (alive) SpawnAiIcon(*this, icon);
  Entity::OnAdded(std::move(self));
}

void BF_ActionCopyAi::Remove() { RemoveAi(*this, icon); }

void BF_ActionCopyAi::Update() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) {
    Remove();
    return;
  }
  ResolveLeader();
  const std::shared_ptr<Entity> leader = LiveEntity(c->owner);
  if (!leader) return;

  copyQueue.push_back(leader->inputBits);
  // The word is pushed before the size is tested. The 20th push brings the size to 20 and releases
  // the first word, 19 frames old; from then on 19 words remain between updates. A change of
  // leader does not empty the queue, so the old leader's words are played out first.
  if (copyQueue.size() >= kActionCopyDelay) {
    const uint32_t word = copyQueue.front();
    copyQueue.pop_front();
    // The switch bit stays the character's own, while the other bits are replaced by the masked
    // word of the leader.
    c->inputBits = (c->inputBits & kAiSwitch) | (word & kActionCopyMask);
  }

  const EngineServiceTable* s = services;
  const bool inLift = s != nullptr && s->FlagSetContext != nullptr &&
                      s->FlagSetContext->count(L"InLift") != 0;
  followPosition = inLift ? 0 : 1;

  // The trail is empty only before its first point, as it keeps 19 points once filled, so the
  // start of the glide is taken once.
  if (trail.empty()) trailStart = {c->x, c->y};
  trail.push_back({leader->x, leader->y});
  if (trail.size() < kActionCopyDelay) {
    // While the trail fills, its front stays the first recorded point, so this is a straight line.
    // With 10 points part is 0.5, with 19 it is 0.95, and the 20th update lands on the point
    // itself unless "InLift" is set.
    const float part = float(trail.size()) / float(kActionCopyDelay);
    c->prevX = c->x;
    c->prevY = c->y;
    c->x = trailStart.x + (trail.front().x - trailStart.x) * part;
    c->y = trailStart.y + (trail.front().y - trailStart.y) * part;
  } else {
    const AiPoint point = trail.front();
    // The point is dropped even when it is not used. The trail thus keeps its length in a lift,
    // and following resumes with the point that is 19 frames old.
    trail.pop_front();
    if (followPosition) {
      c->prevX = c->x;
      c->prevY = c->y;
      c->x = point.x;
      c->y = point.y;
    }
  }

  if (s != nullptr && s->HasQueuedEvents != nullptr && !s->HasQueuedEvents(s->EventRunnerContext)) {
    // Only the top bit of the alpha byte survives, so 0xFFFFFFFF becomes 0x80FFFFFF; repeating
    // this on later frames changes nothing more.
    c->tintColor &= 0x80FFFFFFu;
  }
  UpdateAiIcon(icon, *c);
}

void BF_ActionCopyAi::ResolveLeader() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) return;
  const std::shared_ptr<Entity> leader = LiveEntity(c->owner);
  if (!leader) {
    PickLeader();
    return;
  }
  const GlobalEntityMap* globals = Globals(*this);
  if (globals == nullptr) return;
  for (const auto& [id, ref] : *globals) {
    const std::shared_ptr<Entity> g = ShownEntity(ref);
    if (!g || g == c || !g->aiEnabled) continue;
    const std::shared_ptr<Entity> followed = g->owner.lock();
    // `c` and `leader` are both non-null here, so an entity that follows nobody matches neither
    // test.
    if ((followed == c && leader == g) || followed == leader) {
      PickLeader();
      return;
    }
  }
}

void BF_ActionCopyAi::PickLeader() {
  const std::shared_ptr<MyCharEntity> c = Character();
  const GlobalEntityMap* globals = Globals(*this);
  if (!c || globals == nullptr) return;
  // Who is followed already, by an AI-driven global entity other than itself: one pass, so that
  // each candidate costs a scan of plain addresses.
  std::vector<const Entity*>& followed = followedScratch_;
  followed.clear();
  for (const auto& [id, ref] : *globals) {
    const std::shared_ptr<Entity> g = ShownEntity(ref);
    if (!g || !g->aiEnabled) continue;
    const std::shared_ptr<Entity> target = g->owner.lock();
    // The character's own leader is listed too while the character is shown and AI-driven. When
    // two entities follow each other, this is what stops the re-pick from choosing the same
    // partner again.
    if (target && target != g) followed.push_back(target.get());
  }
  for (const auto& [id, ref] : *globals) {
    const std::shared_ptr<Entity> candidate = ShownEntity(ref);
    if (!candidate || candidate == c || candidate->load.name == L"null") continue;
    // The addresses are compared but not dereferenced, and the list is cleared at the start of the
    // next call, so a stale entry does no harm.
    if (std::find(followed.begin(), followed.end(), candidate.get()) != followed.end()) continue;
    c->owner = candidate;
    return;
  }
}

void BF_Ai_AtkZone::Update() { CollectTouching(nullptr); }

std::shared_ptr<BF_Ai_AtkZone> BF_Ai_AtkZone::Create() {
  return MakeEntity<BF_Ai_AtkZone>();
}
