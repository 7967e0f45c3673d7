/*
 * Lets partner characters fight by setting key bits in their input word. A sensing zone around the
 * character gathers what it touches, SelectTargets filters that list, and the character-specific
 * steps turn the first target into aiming, moving and attack keys. The boss fighters first choose
 * between the ordinary base-class step, the control core fight and delayed copying of a leader.
 * fireTimer is counted down once at the start of an update and is shared by the attack paths, so
 * an attack in one path holds back the others. The zone is moved after the keys are set.
 */
#include "entity/characters/ai/bf_fight_ai.h"

#include <cmath>

#include "entity/bosses/bf_boss_controlcore.h"
#include "entity/characters/ai/ai_partner.h"
#include "entity/characters/ai/bf_actioncopy_ai.h"
#include "entity/characters/bf_jack.h"
#include "entity/characters/bf_santa.h"
#include "entity/characters/jack_santa_character.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/layer_view.h"
#include "entity/framework/my_char_entity.h"

namespace fight_ai {

constexpr uint32_t kDownAttack = kAiDown | kAiAttack;
constexpr uint32_t kCopiedKeys = 0xFC0CF;  // directions, jump, attack and skills 1 to 6
constexpr size_t kCopyDelay = 20;          // words kept, counting this frame's
constexpr float kFollowReach = 96.0f;
constexpr float kMaxPathCells = 10.0f;
constexpr float kNoThreat = 9999.0f;

// Converts pixels to 16-pixel cells and keeps the fraction: 40 becomes 2.5.
float Cell(float v) { return v / 16.0f; }

}  // namespace fight_ai

// ---- BF_FightAi ------------------------------------------------------------------------------

BF_FightAi::BF_FightAi(const wchar_t* typeName, int period, ZoneBox box)
    : firePeriod(period), zoneBox_(box) {
  load.name = typeName;
}

BF_FightAi::~BF_FightAi() = default;

void BF_FightAi::OnAdded(std::weak_ptr<Entity> self) {
  const std::shared_ptr<BF_Ai_AtkZone> z = BF_Ai_AtkZone::Create();
  z->collision.boxLeft = zoneBox_.left;
  z->collision.boxTop = zoneBox_.top;
  z->collision.boxRight = zoneBox_.right;
  z->collision.boxBottom = zoneBox_.bottom;
  // The member is a weak link; the local `z` holds the zone until the spawn service has been given
  // it. `self` is locked before the last line moves it into the base class.
  zone = z;
  const std::shared_ptr<Entity> me = self.lock();
  if (me && services != nullptr && services->SpawnEntity != nullptr) services->SpawnEntity(me, z);
  BF_MyCharAi::OnAdded(std::move(self));
}

void BF_FightAi::Remove() {
  // The zone is a separate entity, so it has to be removed here, while the link to it still
  // exists.
  if (const std::shared_ptr<Entity> z = LiveEntity(zone)) z->Remove();
  zone.reset();
  BF_MyCharAi::Remove();
}

BF_Ai_AtkZone* BF_FightAi::Zone() const {
  return dynamic_cast<BF_Ai_AtkZone*>(LiveEntity(zone).get());
}

void BF_FightAi::PlaceZoneAndAi(const MyCharEntity& c) {
  if (const std::shared_ptr<Entity> z = LiveEntity(zone)) {
    // The zone takes the character's exact position, unlike the AI itself, which is lifted; the
    // reach around the character comes from the zone's box alone.
    z->x = c.x;
    z->y = c.y;
    z->prevX = c.prevX;
    z->prevY = c.prevY;
  }
  PlaceAiAbove(*this, c);
}

// Presses a direction key only while the character is turned away from the target. With the target
// to the right and direction 0 the right key is set; once direction is nonzero no key is added, so
// facing alone does not keep it walking. Equal x sets nothing.
void BF_FightAi::Face(MyCharEntity& c, const Entity& t) {
  if (t.x > c.x && c.direction == 0) {
    c.inputBits |= kAiRight;
  } else if (t.x < c.x && c.direction != 0) {
    c.inputBits |= kAiLeft;
  }
}

// The margin is a dead band that stops the character from swinging around the goal: with x 200 and
// margin 8, no key is set from 192 to 208.
void BF_FightAi::MoveToward(MyCharEntity& c, float x, float margin) {
  if (c.x > x + margin) {
    c.inputBits |= kAiLeft;
  } else if (c.x < x - margin) {
    c.inputBits |= kAiRight;
  }
}

// Sets the attack key for one update per period. A period of 8 set in one update has counted down
// to 0 eight updates later, when the next attack is possible.
void BF_FightAi::TimedAttack(MyCharEntity& c) {
  if (fireTimer != 0) return;
  fireTimer = firePeriod;
  c.inputBits |= kAiAttack;
}

bool BF_FightAi::SightBlocked(const std::shared_ptr<MyCharEntity>& c, const Entity& e) const {
  using fight_ai::Cell;
  const EngineServiceTable* s = services;
  // Without the sight service nothing counts as blocked.
  if (s == nullptr || s->IsSightBlocked == nullptr) return false;
  return s->IsSightBlocked(c, Cell(c->x), Cell(c->y), Cell(e.x), Cell(e.y));
}

// Rebuilds `targets` from the zone's touching list, keeping that list's order, so front() is the
// first accepted entity and not the nearest. Rejected are entities outside the enemy group, hazard
// attacks, those with life 0 and those owned by someone in the player group. The list holds weak
// links, so users must lock them again.
bool BF_FightAi::SelectTargets() {
  using fight_ai::Cell;
  targets.clear();
  const BF_Ai_AtkZone* z = Zone();
  const std::shared_ptr<MyCharEntity> c = Character();
  if (z == nullptr || !c) return false;
  const EngineServiceTable* s = services;
  for (const std::weak_ptr<Entity>& ref : z->touching) {
    const std::shared_ptr<Entity> e = LiveEntity(ref);
    if (!e || e->group != kGroupEnemy || e->hazardAttack || e->life == 0) continue;
    if (const std::shared_ptr<Entity> o = e->owner.lock(); o && o->group == kGroupPlayer) continue;
    if (s != nullptr && s->FindPathCell != nullptr) {
      // The record is valid only during this update: read at once.
      const PathCell* cell = s->FindPathCell(c, Cell(e->x), Cell(e->y), Cell(c->x), Cell(c->y));
      // A missing path record does not reject the enemy; only a known path longer than 10 cells
      // does, and exactly 10 still passes.
      if (cell != nullptr && cell->distance > fight_ai::kMaxPathCells) continue;
    }
    if (SightBlocked(c, *e)) continue;
    targets.push_back(e);
  }
  return !targets.empty();
}

std::weak_ptr<Entity> BF_FightAi::FindOtherPlayer() {
  const std::shared_ptr<MyCharEntity> c = Character();
  const EngineServiceTable* s = services;
  if (s == nullptr) return {};
  // Player 1 is tried before player 2, and the AI's own character is skipped. If neither fits, the
  // result is an empty link.
  for (auto get : {s->GetPlayer1Entity, s->GetPlayer2Entity}) {
    if (get == nullptr) continue;
    const std::shared_ptr<Entity> p = LiveEntity(get(s->EntityResContext));
    if (p && p != c) return p;
  }
  return {};
}

// ---- BF_BossFightAi --------------------------------------------------------------------------

BF_BossFightAi::~BF_BossFightAi() = default;

// The pointer refers into the character object, so it must not be kept beyond the character's
// lifetime. Other character types give null, which callers have to check.
LandJump* BF_BossFightAi::JumpOf(MyCharEntity& c) {
  if (auto* j = dynamic_cast<BF_Jack*>(&c)) return &j->jump;
  if (auto* s = dynamic_cast<BF_Santa*>(&c)) return &s->jump;
  return nullptr;
}

int BF_BossFightAi::AirOf(MyCharEntity& c) {
  if (auto* js = dynamic_cast<JackSantaCharacter*>(&c)) return js->waterState.air;
  // Characters without this air value count as having 100, which keeps them above the limit of 50
  // for seeking pickups.
  return 100;
}

std::shared_ptr<BF_Boss_ControlCore> BF_BossFightAi::Core() const {
  return std::dynamic_pointer_cast<BF_Boss_ControlCore>(LiveEntity(boss));
}

// Switches the mode by name; an unknown name leaves it unchanged. The core itself is not set here,
// so `boss` has to be stored before the core fight is asked for, or Core() finds nothing to fight.
void BF_BossFightAi::Command(const std::wstring& name, int value) {
  (void)value;
  if (name == L"normal") {
    fightMode = 0;
  } else if (name == L"fightboss_controlcore") {
    fightMode = 1;
  } else if (name == L"fightboss_puu&tala") {
    fightMode = 2;
  }
}

void BF_BossFightAi::Update() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) {
    Remove();
    return;
  }
  if (fireTimer > 0) --fireTimer;

  const EngineServiceTable* s = services;
  if (s != nullptr && s->IsBossLifeBarActive != nullptr) {
    const bool bar = s->IsBossLifeBarActive(s->GameContext);
    const bool flag = s->FlagSetContext != nullptr && s->FlagSetContext->count(L"AIBossFight") != 0;
    // The mode is settled before the dispatch below, so a new mode already acts in this update.
    // The layer is searched only on leaving mode 0; a boss bar or flag without a control core in
    // the character's layer selects mode 2.
    if (fightMode == 0) {
      if (bar || flag) {
        std::shared_ptr<Entity> core;
        if (c->entityLayer != nullptr) {
          for (const std::shared_ptr<Entity>& e : ViewOf(*c->entityLayer).objects) {
            if (e && e->load.name == L"BF_boss_controlcore") {
              core = e;
              break;
            }
          }
        }
        if (core) {
          boss = core;
          Command(L"fightboss_controlcore", 0);
        } else {
          Command(L"fightboss_puu&tala", 0);
        }
      }
    } else if ((!bar && !flag) || (fightMode == 1 && !Core())) {
      // The flag alone holds the fight (without it the mode would flip every frame); a core
      // fight without its core has nothing left to do.
      Command(L"normal", 0);
    }
  }

  if (fightMode == 0) {
    // At 50 air pickups are still sought, at 49 they are not. The value is set before the base
    // step runs so that it holds for this update.
    seekPickups = AirOf(*c) >= 50;
    BF_MyCharAi::Update();
  } else if (fightMode == 1) {
    FightControlCore();
    UpdateIcon();
  } else if (fightMode == 2) {
    FollowLeaderDelayed();
    UpdateIcon();
  }

  if (LiveEntity(zone)) {
    // The box is adjusted first and the zone then moved to where the character stands after this
    // update's decisions.
    AdjustZone();
    PlaceZoneAndAi(*c);
  }
}

void BF_BossFightAi::FightControlCore() {
  const std::shared_ptr<BF_Boss_ControlCore> core = Core();
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!core || !c) return;
  // The steps below only add bits, so the word must start empty or keys from the last update would
  // stay pressed.
  c->inputBits = 0;
  ResetJumpAtCoreFight(*c);
  // This has to run before PickThreat, which reads the same `targets` list.
  const bool hasTargets = SelectTargets();
  const std::shared_ptr<Entity> part = CorePart(*core);
  if (!CorePartOpen(*core)) {
    // While the part is closed, the character goes to the other player if there is nothing to
    // fight or the first target is the closed part itself. With another first target it gets no
    // movement key here. The test of hasTargets comes first because front() on an empty list is
    // undefined.
    if (!hasTargets || (part && targets.front().lock() == part)) {
      if (const std::shared_ptr<Entity> other = LiveEntity(FindOtherPlayer())) {
        MoveToward(*c, other->x);
      }
    }
  } else if (part) {
    AttackOpenPart(*c, *part, hasTargets);
  }
  RespondToThreat(PickThreat());
}

void BF_BossFightAi::FollowLeaderDelayed() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) return;
  const std::shared_ptr<Entity> leader = LiveEntity(c->owner);
  if (!leader) {
    const EngineServiceTable* s = services;
    if (s != nullptr && s->GetPlayer1Entity != nullptr) {
      // Player 1 becomes the leader, but copying starts no earlier than the next update.
      c->owner = s->GetPlayer1Entity(s->EntityResContext);
    }
    return;
  }
  // Only the horizontal distance counts. Beyond 96 pixels the base class's step takes over and no
  // word is recorded; at exactly 96 the copying still goes on.
  if (std::fabs(c->x - leader->x) > fight_ai::kFollowReach) {
    BF_MyCharAi::Update();
    return;
  }
  copyQueue.push_back(leader->inputBits);
  // The 20th recorded word releases the first, as in BF_ActionCopyAi. The mask here also lets
  // skill keys through but drops ok and cancel, and the switch bit remains the character's own.
  if (copyQueue.size() >= fight_ai::kCopyDelay) {
    const uint32_t w = copyQueue.front();
    copyQueue.pop_front();
    c->inputBits = (c->inputBits & kAiSwitch) | (w & fight_ai::kCopiedKeys);
  }
}

// Rates how near a moving entity's course comes to the point (cx, cy); smaller is more urgent, and
// no value means no threat. For a point at (100, 100) and an entity at (40, 90) moving by (4, 0),
// the line passes 10 pixels away and the 60 pixels along it lie within 30 updates (120 pixels), so
// the result is 10.
std::optional<float> BF_BossFightAi::ThreatMeasure(float cx, float cy, const Entity& t) {
  // Besides ruling out resting entities, this keeps the divisions by `speed` below away from zero.
  if (std::fabs(t.vx) < 0.001f && std::fabs(t.vy) < 0.001f) return std::nullopt;
  const float speed = std::sqrt(t.vx * t.vx + t.vy * t.vy);
  const float dx = t.vx / speed;
  const float dy = t.vy / speed;
  const float rx = cx - t.x;
  const float ry = cy - t.y;
  // The direction has length 1, so this cross product is the distance from the point to the line
  // of flight in pixels.
  const float fromLine = std::fabs(rx * dy - ry * dx);
  if (fromLine >= 32.0f) return std::nullopt;
  const float along = rx * dx + ry * dy;
  if (speed * 30.0f < std::fabs(along)) {
    // The entity cannot cover the distance in 30 updates, so its distance after those updates is
    // used. In the example above with velocity (1, 0), it would be at (70, 90), which gives about
    // 31.6.
    const float ax = t.x + t.vx * 30.0f - cx;
    const float ay = t.y + t.vy * 30.0f - cy;
    return std::sqrt(ax * ax + ay * ay);
  }
  return fromLine;
}

std::weak_ptr<Entity> BF_BossFightAi::PickThreat() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) return {};
  std::weak_ptr<Entity> result;
  float best = fight_ai::kNoThreat;
  for (const std::weak_ptr<Entity>& ref : targets) {
    const std::shared_ptr<Entity> t = LiveEntity(ref);
    if (!t || IgnoredAsThreat(*t)) continue;
    // An entity within 8 pixels on both axes is returned at once, even if it does not move and
    // whatever was measured before it.
    if (std::fabs(t->x - c->x) <= 8.0f && std::fabs(t->y - c->y) <= 8.0f) return t;
    const std::optional<float> d = ThreatMeasure(c->x, c->y, *t);
    // The strict comparison keeps the earlier entity when two measure the same.
    if (d && *d < best) {
      best = *d;
      result = t;
    }
  }
  return result;
}

// ---- BF_JackAi -------------------------------------------------------------------------------

BF_JackAi::BF_JackAi() : BF_BossFightAi(L"BF_jack_ai", 60, {80.0f, 224.0f, 80.0f, 80.0f}) {}
BF_JackAi::~BF_JackAi() = default;

bool BF_JackAi::FightStep() {
  if (!SelectTargets()) {
    CatchHazards();
    return false;
  }
  return AttackTarget(targets.front());
}

// Fires in all three cases but aims in two. With the character at y 100, a target at y 70 within
// the margin is shot at upward, and one at y 100 or lower is faced. Anything else, such as a
// target at y 90, is fired at without turning, and the result is false. A nonzero bubbler strength
// widens the margin from 8 to 32.
bool BF_JackAi::AttackTarget(const std::weak_ptr<Entity>& target) {
  const std::shared_ptr<Entity> t = LiveEntity(target);
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!t || !c) return false;
  const auto* jack = dynamic_cast<const BF_Jack*>(c.get());
  const float margin = jack != nullptr && jack->bubbler.strength != 0 ? 32.0f : 8.0f;
  if (t->y < c->y - 20.0f && std::fabs(c->x - t->x) <= margin) {
    c->inputBits |= kAiUp;
    Face(*c, *t);
    Fire();
    return true;
  }
  if (t->y >= c->y) {
    Face(*c, *t);
    Fire();
    return true;
  }
  Fire();
  return false;
}

// Holds the catcher key and works the bubbler, returning whether shooting is still allowed after
// the ammo check. That can be false in the very update that set the attack key.
bool BF_JackAi::Fire() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) return false;
  auto* jack = dynamic_cast<BF_Jack*>(c.get());
  if (jack == nullptr) return false;
  c->inputBits |= jack->catcher.keyBit;
  if (mayFire) {
    // With strength 0 the key is tapped once per period. Otherwise it is held while the timer runs
    // and left out in the update that restarts the timer: with one call per update and a period of
    // 60, 59 updates pressed and one released.
    if (jack->bubbler.strength == 0) {
      TimedAttack(*c);
    } else if (fireTimer != 0) {
      c->inputBits |= kAiAttack;
    } else {
      fireTimer = firePeriod;
    }
  }
  // Two limits keep the firing from flickering: it stops at 0 ammo and resumes at 20, so while
  // refilling at 19 it is still off.
  if (jack->bubbler.ammo <= 0) {
    mayFire = false;
  } else if (jack->bubbler.ammo >= 20) {
    mayFire = true;
  }
  return mayFire;
}

void BF_JackAi::CatchHazards() {
  const BF_Ai_AtkZone* z = Zone();
  const std::shared_ptr<MyCharEntity> c = Character();
  if (z == nullptr || !c) return;
  const auto* jack = dynamic_cast<const BF_Jack*>(c.get());
  const uint32_t catcherKey = jack != nullptr ? jack->catcher.keyBit : 0;
  for (const std::weak_ptr<Entity>& ref : z->touching) {
    const std::shared_ptr<Entity> e = LiveEntity(ref);
    if (!e || SightBlocked(c, *e)) continue;
    // Smaller y is higher up, so this means above the character and within 8 pixels of its column.
    const bool overhead = std::fabs(c->x - e->x) <= 8.0f && e->y < c->y;
    if (e->load.name == L"BF_enemy_firefly") {
      if (overhead) {
        c->inputBits |= catcherKey | kAiUp;
      } else if (std::fabs(c->y - e->y) <= 8.0f &&
                 (c->direction != 0 ? e->x > c->x : e->x < c->x)) {
        c->inputBits |= catcherKey;
      }
    } else if (e->load.name == L"BF_fallingspike") {
      if (e->collision.blockedBottom) break;
      if (overhead) c->inputBits |= catcherKey | kAiUp;
    }
  }
}

void BF_JackAi::RespondToThreat(const std::weak_ptr<Entity>& threat) {
  const std::shared_ptr<Entity> t = LiveEntity(threat);
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!t || !c) return;
  if (Fire()) {
    // While it can shoot, it aims up and steers away from the threat: a threat to the right gives
    // the left key. Out of ammo, it heads for the other player instead.
    c->inputBits |= t->x > c->x ? (kAiUp | kAiLeft) : (kAiUp | kAiRight);
  } else if (const std::shared_ptr<Entity> other = LiveEntity(FindOtherPlayer())) {
    c->inputBits |= c->x > other->x ? kAiLeft : kAiRight;
  }
}

std::shared_ptr<Entity> BF_JackAi::CorePart(const BF_Boss_ControlCore& core) const {
  return LiveEntity(core.honeycomb);
}

bool BF_JackAi::CorePartOpen(const BF_Boss_ControlCore& core) const { return core.honeycombOpen; }

void BF_JackAi::AttackOpenPart(MyCharEntity& c, const Entity& part, bool hasTargets) {
  (void)hasTargets;
  MoveToward(c, part.x);
  if (std::fabs(c.x - part.x) <= 32.0f) {
    Fire();
    c.inputBits |= kAiUp;
  }
}

// Clears the jump state directly in every update of the core fight, not only near the open part as
// BF_SantaAi does.
void BF_JackAi::ResetJumpAtCoreFight(MyCharEntity& c) {
  if (LandJump* j = JumpOf(c)) {
    j->airborne = 0;
    j->keyLatch = 0;
  }
}

bool BF_JackAi::IgnoredAsThreat(const Entity& t) const {
  const std::shared_ptr<BF_Boss_ControlCore> core = Core();
  // The flower is BF_SantaAi's part of the core, so this AI does not dodge it. Without a live core
  // nothing is ignored.
  return core && LiveEntity(core->demonFlower).get() == &t;
}

// ---- BF_SantaAi ------------------------------------------------------------------------------

BF_SantaAi::BF_SantaAi() : BF_BossFightAi(L"BF_santa_ai", 8, {80.0f, 160.0f, 80.0f, 80.0f}) {}
BF_SantaAi::~BF_SantaAi() = default;

uint32_t BF_SantaAi::GhostFireKey() const {
  const std::shared_ptr<MyCharEntity> c = Character();
  const auto* santa = dynamic_cast<const BF_Santa*>(c.get());
  return santa != nullptr ? santa->ghostFire.keyBit : 0;
}

void BF_SantaAi::AdjustZone() {
  const std::shared_ptr<MyCharEntity> c = Character();
  const auto* santa = dynamic_cast<const BF_Santa*>(c.get());
  const std::shared_ptr<Entity> z = LiveEntity(zone);
  // The zone reaches 160 up while the ghost fire is available and 80 otherwise, also for a
  // character that is not a BF_Santa. What SelectTargets sees therefore changes with that skill.
  if (z) z->collision.boxTop = santa != nullptr && santa->ghostFire.unavailable == 0 ? 160.0f : 80.0f;
}

bool BF_SantaAi::FightStep() {
  if (!SelectTargets()) return false;
  return AttackTarget(targets.front());
}

// Sorts targets as BF_JackAi::AttackTarget does, but with a fixed margin of 8. The ghost fire key
// is added only in the two aimed cases.
bool BF_SantaAi::AttackTarget(const std::weak_ptr<Entity>& target) {
  const std::shared_ptr<Entity> t = LiveEntity(target);
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!t || !c) return false;
  if (t->y < c->y - 20.0f && std::fabs(c->x - t->x) <= 8.0f) {
    c->inputBits |= kAiUp;
    Face(*c, *t);
    c->inputBits |= GhostFireKey();
    TimedAttack(*c);
    return true;
  }
  if (t->y >= c->y) {
    Face(*c, *t);
    c->inputBits |= GhostFireKey();
    TimedAttack(*c);
    return true;
  }
  TimedAttack(*c);
  return false;
}

void BF_SantaAi::RespondToThreat(const std::weak_ptr<Entity>& threat) {
  const std::shared_ptr<Entity> t = LiveEntity(threat);
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!t || !c) return;
  const float dx = std::fabs(c->x - t->x);
  // A threat level with the character or below it, and at most 16 pixels aside, is met with a
  // downward attack. For a character at (100, 100), one at (110, 98) qualifies, since 98 > 96 and
  // dx is 10.
  if (t->y > c->y - 4.0f && dx <= 16.0f) {
    if (fireTimer == 0) {
      fireTimer = firePeriod;
      c->inputBits |= fight_ai::kDownAttack;
    }
    c->inputBits |= GhostFireKey();
    return;
  }
  c->inputBits |= GhostFireKey();
  const uint32_t away = t->x > c->x ? kAiLeft : kAiRight;
  // Shooting and dodging alternate through the timer: one update attacks, upward if the threat is
  // nearer than 64 pixels sideways and toward it otherwise, and the updates until the timer is 0
  // again move. An attack made earlier in the same update already counts, so this goes straight to
  // moving.
  if (fireTimer == 0) {
    fireTimer = firePeriod;
    if (dx < 64.0f) {
      c->inputBits |= kAiUp;
    } else {
      c->inputBits |= t->x > c->x ? kAiRight : kAiLeft;
    }
    c->inputBits |= kAiAttack;
  } else if (dx <= 4.0f) {
    // The shot is overhead: run to the other player, or away from the shot without one.
    if (const std::shared_ptr<Entity> other = LiveEntity(FindOtherPlayer())) {
      c->inputBits |= c->x > other->x ? kAiLeft : kAiRight;
    } else {
      c->inputBits |= away;
    }
  } else {
    c->inputBits |= away;
  }
}

std::shared_ptr<Entity> BF_SantaAi::CorePart(const BF_Boss_ControlCore& core) const {
  return LiveEntity(core.demonFlower);
}

bool BF_SantaAi::CorePartOpen(const BF_Boss_ControlCore& core) const { return core.flowerOpen; }

void BF_SantaAi::AttackOpenPart(MyCharEntity& c, const Entity& flower, bool hasTargets) {
  const float aimX = flower.x + (flower.collision.boxLeft + flower.collision.boxRight) / 2.0f;
  MoveToward(c, aimX);
  if (std::fabs(c.x - aimX) <= 32.0f) {
    // The jump state is cleared before the key is set, in each update spent within 32 pixels of
    // the aim point.
    if (LandJump* j = JumpOf(c)) {
      j->airborne = 0;
      j->keyLatch = 0;
    }
    c.inputBits |= kAiJump;
  }
  // hasTargets guards front(). The shot also needs the flower to be the first target, a height
  // difference of at most 16 pixels and a timer at 0, so being below the flower is not enough.
  if (hasTargets && targets.front().lock().get() == &flower && std::fabs(c.y - flower.y) <= 16.0f &&
      std::fabs(c.x - flower.x) <= 32.0f && fireTimer == 0) {
    fireTimer = firePeriod;
    c.inputBits |= kAiUp | kAiAttack;
  }
}

// ---- BF_PuppyAi ------------------------------------------------------------------------------

BF_PuppyAi::BF_PuppyAi() : BF_FightAi(L"BF_puppy_ai", 8, {80.0f, 32.0f, 80.0f, 32.0f}) {}
BF_PuppyAi::~BF_PuppyAi() = default;

void BF_PuppyAi::Update() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) {
    Remove();
    return;
  }
  if (fireTimer > 0) --fireTimer;
  BF_MyCharAi::Update();
  // This must follow the base step, so that an animation given to the icon there is dropped and
  // the puppy shows no marker.
  if (const std::shared_ptr<Entity> i = LiveEntity(icon)) i->animation.clear();
  if (LiveEntity(zone)) PlaceZoneAndAi(*c);
}

bool BF_PuppyAi::FightStep() {
  if (!SelectTargets()) return false;
  return Bite(targets.front());
}

// There is no upward attack: a target level or below is faced and bitten, while for one higher up
// the key is still tapped, without turning, and the result is false.
bool BF_PuppyAi::Bite(const std::weak_ptr<Entity>& target) {
  const std::shared_ptr<Entity> t = LiveEntity(target);
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!t || !c) return false;
  if (t->y >= c->y) {
    Face(*c, *t);
    TimedAttack(*c);
    return true;
  }
  TimedAttack(*c);
  return false;
}
