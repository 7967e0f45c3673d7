/*
 * Runs a two-form boss fight as a state machine whose current step is `state`; `action` is only a
 * countdown. Update sends each range of states to its own step function, and an attack ends by
 * going back to state 1, where ChooseAttack takes the next one from `attackQueue`. State 0 belongs
 * to no range, so the boss idles there until a command sets another state. FightDamage lowers
 * `life` from outside this loop, and the steps read it to decide when the first form is over.
 * Launchers, lasers and missiles are kept in weak lists, so that some steps can wait for them to
 * go and a beaten boss can remove them.
 */
#include "entity/bosses/monsterx/monsterx_boss.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "entity/bosses/boss_kit.h"
#include "entity/bosses/fish_missiles.h"
#include "entity/bosses/monsterx/monsterx_eyes.h"
#include "entity/bosses/monsterx/monsterx_shots.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"

namespace {

// Draws that a spread may take before it settles for the free columns in order. Far above what a
// workable arena ever needs, so such an arena draws exactly as an unbounded loop would.
constexpr int kSpreadDraws = 4096;

// The upper bound is tested first, so crossed bounds still give a defined result, which std::clamp
// does not promise. With lo 96 and hi 64, v 80 gives 64 and v 50 gives 96. The sound wave bounds
// cross like this in an arena less than 12 columns wide.
float Clamp(float v, float lo, float hi) {
  if (v > hi) return hi;
  if (v < lo) return lo;
  return v;
}

// An entity counts as gone once it is expired or no longer alive: another shared pointer may keep
// a removed one in memory for a while.
bool Gone(const std::weak_ptr<Entity>& e) {
  const std::shared_ptr<Entity> p = e.lock();
  return !p || p->alive == 0;
}

// Leaves the entries in the list. A caller that fills the list again clears it first; elsewhere
// DropGone sorts out the dead ones.
void RemoveAll(std::vector<std::weak_ptr<Entity>>& list) {
  for (const std::weak_ptr<Entity>& w : list) {
    if (const std::shared_ptr<Entity> e = w.lock(); e && e->alive != 0) e->Remove();
  }
}

void DropGone(std::vector<std::weak_ptr<Entity>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), Gone), list.end());
}

// Places `child` at (x, y) without a previous position of its own.
void PlaceAt(Entity& child, float x, float y) {
  child.x = child.prevX = child.drawX = x;
  child.y = child.prevY = child.drawY = y;
}

}  // namespace

BF_Boss_MonsterX::BF_Boss_MonsterX() : BeatenRule<ActionEntity>(kGroupEnemy) {
  life = maxLife = kLife;
  action = 0;
}

BF_Boss_MonsterX::~BF_Boss_MonsterX() = default;

std::shared_ptr<Entity> BF_Boss_MonsterX::Create() { return MakeEntity<BF_Boss_MonsterX>(); }

// Null when no shared pointer owns the boss, which is why the spawning code tests the result
// before it makes children.
std::shared_ptr<Entity> BF_Boss_MonsterX::Self() { return weak_from_this().lock(); }

// Reads the arena from `load.arg` in cells of 16 pixels and creates the two eyes. Anything but
// exactly four integers leaves the arena fields as they were, and a bad arena is only reported:
// the fight still runs.
void BF_Boss_MonsterX::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  if (!load.arg.empty()) {
    argValues.clear();
    if (ParseIntList(load.arg, argValues) && argValues.size() == 4) {
      arenaLeft = argValues[0];
      arenaRight = argValues[1];
      arenaTop = argValues[2];
      arenaBottom = argValues[3];
    }
  }
  if (arenaRight - arenaLeft < kMinArenaWidth || arenaBottom <= arenaTop) {
    std::fprintf(stderr,
                 "%s \"%s\" at cell %d,%d: arena \"%s\" is not left right top bottom with "
                 "right - left >= %d and bottom > top; the fight runs with fewer columns\n",
                 win32::WideToUtf8(load.name).c_str(), win32::WideToUtf8(load.event).c_str(),
                 load.x, load.y, win32::WideToUtf8(load.arg).c_str(), kMinArenaWidth);
  }
  formEndEvent = load.arg2;
  halfLifeEvent = load.arg3;

  const std::shared_ptr<Entity> me = self.lock();
  if (me) {
    // The eyes stand two columns either side of the middle cell, and + 8 moves them to the centre
    // of their cell. With columns 2 to 22 the middle is 12, so they are at x 168 and 232.
    const int cx = (arenaLeft + arenaRight) / 2, cy = (arenaTop + arenaBottom) / 2;
    auto left = MakeEntity<BF_Boss_MonsterXEye>(me);
    auto right = MakeEntity<BF_Boss_MonsterXEye>(me);
    // `direction` tells the eyes apart, 0 left and 1 right. Later SetAction and Command calls pass
    // it back unchanged, so an eye keeps its side.
    left->direction = 0;
    right->direction = 1;
    PlaceAt(*left, float((cx - 2) * 16 + 8), float(cy * 16 + 8));
    PlaceAt(*right, float((cx + 2) * 16 + 8), float(cy * 16 + 8));
    leftEye = left;
    rightEye = right;
    SpawnChild(me, left);
    SpawnChild(me, right);
  }
  // `self` is moved from here, so whatever needs it has to come before this call.
  Entity::OnAdded(std::move(self));
}

// The new action goes into `state`, not into `action`, which holds the countdown. Passing 1
// therefore starts the choice of attacks, and 0 stops the fight.
void BF_Boss_MonsterX::FightAction(int newAction, int newDirection) {
  state = newAction;
  direction = newDirection;
}

// "fight" starts the first form and shows the eyes; "second_form" is the way out of the idle state
// in which ChooseAttack leaves the beaten first form.
void BF_Boss_MonsterX::FightCommand(const std::wstring& name, int value) {
  if (name == L"fight") {
    SetAction(1, value);
    for (const std::weak_ptr<Entity>* w : {&leftEye, &rightEye}) {
      if (const std::shared_ptr<Entity> eye = w->lock(); eye && eye->alive != 0) {
        eye->SetAction(2, eye->direction);
        eye->Command(L"show", eye->direction);
      }
    }
  } else if (name == L"second_form") {
    secondForm = 1;
    // Anything left over from the first form is dropped, and attacks 3 and 4 are queued so that
    // both are seen once, in this order, before the choice becomes random.
    attackQueue.clear();
    attackQueue.push_back(3);
    attackQueue.push_back(4);
    for (const std::weak_ptr<Entity>* w : {&leftEye, &rightEye}) {
      if (const std::shared_ptr<Entity> eye = w->lock(); eye && eye->alive != 0) {
        eye->SetAction(2, eye->direction);
        eye->Command(L"open_eyes", eye->direction);
      }
    }
    state = 1;
  }
}

void BF_Boss_MonsterX::SendToEyes(const wchar_t* command) {
  for (const std::weak_ptr<Entity>* w : {&leftEye, &rightEye}) {
    if (const std::shared_ptr<Entity> eye = w->lock(); eye && eye->alive != 0) {
      eye->Command(command, eye->direction);
    }
  }
}

void BF_Boss_MonsterX::EyesToFrame(int eyeFrame) {
  for (const std::weak_ptr<Entity>* w : {&leftEye, &rightEye}) {
    if (const std::shared_ptr<Entity> eye = w->lock(); eye && eye->alive != 0) {
      eye->SetAction(eyeFrame, eye->direction);
    }
  }
}

// Reaches only what is kept in a list. Paws, electric circles, EMPs and punches are not tracked,
// so this does not touch them.
void BF_Boss_MonsterX::RemoveProjectiles() {
  RemoveAll(missileBases);
  RemoveAll(pawCores);
  RemoveAll(lasers);
  RemoveAll(soundWaveBases);
  RemoveAll(bigMissiles);
}

// The eyes and the tracked projectiles are separate entities held weakly, so they are removed
// explicitly before the boss itself is marked dead.
void BF_Boss_MonsterX::Remove() {
  for (const std::weak_ptr<Entity>* w : {&leftEye, &rightEye}) {
    if (const std::shared_ptr<Entity> eye = w->lock(); eye && eye->alive != 0) eye->Remove();
  }
  RemoveProjectiles();
  alive = 0;
}

// `side` picks the eye that shows the hurt, 0 for the left and any other value for the right,
// while both sides drain the same `life`. A hit of 0 damage is refused.
bool BF_Boss_MonsterX::FightDamage(std::weak_ptr<Entity>, int damage, float, bool, int side,
                                   float, float, int& dealt) {
  if (damage == 0) return false;
  if (secondForm != 0 && secondForm != 1) return true;
  // Once the first form is at half life, hits are still accepted but deal nothing. The life bar
  // waits here for the second form, and the half-life events below are queued only by the hit that
  // crosses the line.
  if (secondForm == 0 && life <= kHalfLife) {
    dealt = 0;
    return true;
  }
  HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  if (const std::shared_ptr<Entity> eye = (side == 0 ? leftEye : rightEye).lock()) {
    if (eye->alive != 0) eye->hurtTimer = 30;
  }
  life -= damage;
  dealt = damage;
  HostDamageNumber(*this, damage, x, y - 16.0f, 0);
  if (secondForm == 0) {
    if (life <= kHalfLife) {
      // In states 32 to 34 the lasers are out, so the eyes stay as they are; state 34 closes them
      // itself when it removes the lasers.
      if (state != 32 && state != 33 && state != 34) SendToEyes(L"close_eyes");
      // Queued first, the half-life event runs before it (the newest queued event runs first).
      if (LaunchersOut()) QueueLaunchersEvent();
      HostQueueEvent(*this, halfLifeEvent.c_str(), L"tBoot");
    }
  } else if (life < 1) {
    // Only the fight stops here: state 0 runs no step, so nothing new is spawned. `alive` is left
    // to Remove.
    life = 0;
    state = 0;
    EyesToFrame(0);
    RemoveProjectiles();
  }
  return true;
}

// Prunes both launcher lists before looking at them, so a launcher that has been shot does not
// count.
bool BF_Boss_MonsterX::LaunchersOut() {
  DropGone(missileBases);
  DropGone(pawCores);
  return !missileBases.empty() || !pawCores.empty();
}

void BF_Boss_MonsterX::QueueLaunchersEvent() {
  // Without this test an empty event name would turn into the bare suffix and be looked up as an
  // event.
  if (halfLifeEvent.empty()) return;
  HostQueueEventIfDefined(*this, (halfLifeEvent + kLaunchersSuffix).c_str());
}

// Counts `action` down and is true on the call that reaches 0, or at once when it is 0 already. A
// wait of 120 set in one update ends 120 updates later, and the state it leads to runs on the
// update after that, so repeated volleys are 121 updates apart.
bool BF_Boss_MonsterX::Tick() {
  if (action > 0) --action;
  return action == 0;
}

std::shared_ptr<Entity> BF_Boss_MonsterX::Target() { return HostNearestGlobal(*this, x, y); }

// The sum is halved as a float, so an odd sum keeps its half column: columns 2 and 21 give 184,
// where whole columns would give 176.
float BF_Boss_MonsterX::CentreLine() const { return float((arenaLeft + arenaRight) * 16) * 0.5f; }

// Draws up to `n` different columns from `left` to `right`, both included, and returns them in
// ascending order. With `apart` no two are neighbours. An empty range or a count below 1 gives an
// empty list, which also keeps the modulo below from dividing by 0.
std::vector<int> BF_Boss_MonsterX::SpreadColumns(int left, int right, int n, bool apart) {
  std::vector<int> set;
  const int width = right - left + 1;
  if (width < 1 || n < 1) return set;
  // The most columns that fit: standing apart, 7 columns hold 4 (the 1st, 3rd, 5th and 7th). `n`
  // is cut to this, so the ordered fallback can always fill it.
  const int room = apart ? (width + 1) / 2 : width;
  n = std::min(n, room);
  auto taken = [&](int c) {
    for (int s : set) {
      if (s == c || (apart && (s == c - 1 || s == c + 1))) return true;
    }
    return false;
  };
  auto anyFree = [&]() {
    for (int c = left; c <= right; ++c) {
      if (!taken(c)) return true;
    }
    return false;
  };
  for (int draws = 0; int(set.size()) < n && draws < kSpreadDraws; ++draws) {
    const int c = left + win32::CrtRand() % width;
    if (!taken(c)) {
      set.push_back(c);
    } else if (!anyFree()) {
      break;
    }
  }
  // Unlucky early picks can leave no room for the rest: then the columns are taken in order,
  // every other one when they must stand apart.
  if (int(set.size()) < n) {
    set.clear();
    for (int c = left; c <= right && int(set.size()) < n; c += apart ? 2 : 1) set.push_back(c);
  }
  std::sort(set.begin(), set.end());
  return set;
}

// Side 1 starts at the left edge and side 0 at the right, one row above the arena's bottom.
void BF_Boss_MonsterX::SpawnSidePaw(int side) {
  const std::shared_ptr<Entity> me = Self();
  if (!me) return;
  auto paw = MakeEntity<BF_AmMonsterXPaw>(me);
  PlaceAt(*paw, float((side == 1 ? arenaLeft : arenaRight) * 16), float((arenaBottom - 1) * 16));
  paw->SetAction(0, side);
  SpawnChild(me, paw);
}

void BF_Boss_MonsterX::SpawnPawPair() {
  SpawnSidePaw(0);
  SpawnSidePaw(1);
}

// The x is kept one column inside the walls, so a target hugging a wall still gets its paw inside
// the arena.
void BF_Boss_MonsterX::SpawnDroppedPaw(float px, bool angryPaw) {
  const std::shared_ptr<Entity> me = Self();
  if (!me) return;
  auto paw = MakeEntity<BF_AmMonsterXPawD>(me);
  PlaceAt(*paw, Clamp(px, float((arenaLeft + 1) * 16), float((arenaRight - 1) * 16)),
          float((arenaTop + 3) * 16));
  if (angryPaw) paw->Command(L"angry_attack", paw->direction);
  SpawnChild(me, paw);
}

// Works over two updates: an empty queue is filled on one, and the entry is taken on the next. A
// hit in between can therefore bring the first form to half life and still let the chosen attack
// start.
void BF_Boss_MonsterX::ChooseAttack() {
  if (attackQueue.empty()) {
    if (secondForm == 0) {
      if (life <= kHalfLife) {
        HostQueueEvent(*this, formEndEvent.c_str(), L"tBoot");
        // Leaving state 1 keeps the form-end event from being queued again on the next update.
        state = 0;
      } else {
        attackQueue.push_back(RandomInRange(0, 2));
      }
    } else {
      attackQueue.push_back(3 + RandomInRange(0, 1));
    }
    return;
  }
  // First state of each attack, indexed by its number: 0 to 2 belong to the first form, 3 and 4 to
  // the second.
  static constexpr int kStartState[] = {10, 20, 30, 100, 110};
  const int attack = attackQueue.front();
  attackQueue.pop_front();
  state = attack >= 0 && attack < 5 ? kStartState[attack] : 0;
}

// Three paws from random sides, then five dropped above the target, then one from both sides at
// once. A drop volley with no target is spent without a paw.
void BF_Boss_MonsterX::StepPaws() {
  switch (state) {
    case 10:
      volleys = 3;
      state = 11;
      break;
    case 11:
      if (volleys < 1) {
        state = 13;
        break;
      }
      --volleys;
      SpawnSidePaw(RandomInRange(0, 1));
      action = easy ? 180 : 120;
      state = 12;
      break;
    case 12:
      if (Tick()) state = 11;
      break;
    case 13:
      volleys = 6;
      state = 14;
      break;
    case 14:
      if (volleys < 1) {
        action = 120;
        state = 16;
        break;
      }
      if (--volleys == 0) {
        SpawnPawPair();
      } else if (const std::shared_ptr<Entity> t = Target()) {
        SpawnDroppedPaw(t->x, false);
      }
      action = easy ? 60 : 30;
      state = 15;
      break;
    case 15:
      if (Tick()) state = 14;
      break;
    case 16:
      if (Tick()) state = 1;
      break;
    default:
      break;
  }
}

// Puts out launchers, waits until they are gone, then rains electric circles over the inner
// columns.
void BF_Boss_MonsterX::StepRain() {
  const std::shared_ptr<Entity> me = Self();
  switch (state) {
    case 20: {
      RemoveAll(missileBases);
      RemoveAll(pawCores);
      missileBases.clear();
      pawCores.clear();
      const int n = easy ? 2 : 4;
      const float centre = CentreLine();
      for (int column : SpreadColumns(arenaLeft, arenaRight, n, true)) {
        if (!me) break;
        const std::shared_ptr<Entity> base = BF_AmFishMissileBase::Create();
        missileBases.push_back(base);
        PlaceAt(*base, float(column * 16), float(arenaTop * 16));
        // Launchers up to and including the centre line get facing 1, those beyond it 0.
        const int facing = base->x <= centre ? 1 : 0;
        base->SetAction(0, facing);
        base->owner = me;
        SpawnChild(me, base);
        base->Command(L"set_smog", facing);
      }
      for (int column : SpreadColumns(arenaLeft + 1, arenaRight - 1, n, false)) {
        if (!me) break;
        const std::shared_ptr<Entity> core = BF_AmPawcore::Create();
        pawCores.push_back(core);
        // Cores hang one to four rows below the arena's top, so they stay clear of the missile
        // bases in the top row even when they share a column.
        PlaceAt(*core, float(column * 16), float((arenaTop + 1 + win32::CrtRand() % 4) * 16));
        core->owner = me;
        SpawnChild(me, core);
        core->Command(L"set_smog", core->direction);
      }
      // Launched with the first form beaten: they hold the form's end until they are shot.
      if (secondForm == 0 && life <= kHalfLife && LaunchersOut()) QueueLaunchersEvent();
      action = 120;
      state = 21;
      break;
    }
    case 21:
      if (Tick()) state = 22;
      break;
    // This wait has no time limit: the attack goes on only when both launcher lists are empty.
    case 22:
      DropGone(missileBases);
      DropGone(pawCores);
      if (missileBases.empty() && pawCores.empty()) {
        action = 120;
        state = 23;
      }
      break;
    case 23:
      if (Tick()) {
        columnBag.clear();
        // Each inner column goes in four times, so the rain is random in order but even in
        // coverage. Columns 0 to 20 give 19 * 4 = 76 entries, taken 20 / 8 = 2 at a time in 38
        // volleys.
        for (int round = 0; round < 4; ++round) {
          for (int c = arenaLeft + 1; c <= arenaRight - 1; ++c) columnBag.push_back(c);
        }
        std::shuffle(columnBag.begin(), columnBag.end(), RandomShuffleEngine());
        state = 24;
      }
      break;
    case 24: {
      // A narrow arena still takes one column a volley, so the bag always empties.
      const int n = std::max(1, (arenaRight - arenaLeft) / 8);
      for (int i = 0; i < n && !columnBag.empty(); ++i) {
        const int column = columnBag.back();
        columnBag.pop_back();
        // Easy mode keeps about 3 circles in 11. The column has already left the bag, so the rain
        // lasts as long as in the normal mode.
        if (easy && !(win32::CrtRand() % 11 < 3)) continue;
        if (!me) continue;
        const std::shared_ptr<Entity> circle = BF_AmElectricCircle::Create();
        PlaceAt(*circle, float(column * 16), float((arenaTop - 3) * 16));
        SpawnChild(me, circle);
      }
      action = 30;
      state = 25;
      break;
    }
    case 25:
      if (Tick()) {
        if (columnBag.empty()) {
          action = 120;
          state = 26;
        } else {
          state = 24;
        }
      }
      break;
    case 26:
      if (Tick()) state = 1;
      break;
    default:
      break;
  }
}

// Four lasers from each living eye, warned, switched on and then turned together, followed by
// three double EMP bursts from the arena's middle.
void BF_Boss_MonsterX::StepLasers() {
  const std::shared_ptr<Entity> me = Self();
  switch (state) {
    case 30:
      SendToEyes(L"laser_eyes");
      action = 96;
      state = 31;
      break;
    case 31:
      if (!Tick()) break;
      for (const auto& [eyeRef, offset] :
           {std::pair{&leftEye, -13.0f}, std::pair{&rightEye, 13.0f}}) {
        const std::shared_ptr<Entity> eye = eyeRef->lock();
        if (!eye || eye->alive == 0 || !me) continue;
        for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
          auto laser = MakeEntity<BF_AmLaser>();
          PlaceAt(*laser, eye->x + offset, eye->y - 4.0f);
          laser->aimAngle = angle;
          SpawnChild(me, laser);
          lasers.push_back(laser);
        }
      }
      state = 32;
      action = 60;
      break;
    case 32:
      if (!Tick()) break;
      for (const std::weak_ptr<Entity>& w : lasers) {
        if (const std::shared_ptr<Entity> l = w.lock(); l && l->alive != 0) {
          l->Command(L"laser_on", l->direction);
        }
      }
      action = 60;
      state = 33;
      break;
    case 33: {
      if (!Tick()) break;
      // One draw serves the whole set, so the lasers turn the same way and keep their right
      // angles.
      const int turn = RandomInRange(0, 1);
      const float rate = (easy ? 0.5f : 1.0f) * (turn == 0 ? -1.0f : 1.0f);
      for (const std::weak_ptr<Entity>& w : lasers) {
        if (const std::shared_ptr<Entity> l = w.lock(); l && l->alive != 0) {
          if (auto* laser = dynamic_cast<BF_AmLaser*>(l.get())) laser->turnRate = rate;
        }
      }
      action = 300;
      state = 34;
      break;
    }
    case 34:
      if (!Tick()) break;
      RemoveAll(lasers);
      lasers.clear();
      SendToEyes(L"close_eyes");
      action = 120;
      state = 35;
      break;
    case 35:
      if (Tick()) {
        empVolleys = 3;
        state = 36;
      }
      break;
    case 36:
      // The first pass comes from state 35 with `action` at 0 and goes straight through; later
      // passes wait out the pause set after the second EMP.
      if (!Tick()) break;
      if (empVolleys < 1) {
        action = 120;
        state = 39;
      } else {
        --empVolleys;
        state = 37;
      }
      break;
    // Both EMPs of a volley share this code: state 37 fires at once, and state 38 waits and then
    // fires the second.
    case 37:
    case 38: {
      if (state == 38 && !Tick()) break;
      if (me) {
        const std::shared_ptr<Entity> emp = BF_AmEMP::Create();
        PlaceAt(*emp, float(((arenaLeft + arenaRight) / 2) * 16),
                float(((arenaTop + arenaBottom) / 2) * 16));
        SpawnChild(me, emp);
      }
      if (state == 37) {
        action = easy ? 60 : 30;
        state = 38;
      } else {
        action = easy ? 180 : 120;
        state = 36;
      }
      break;
    }
    case 39:
      // At half life or below the eyes stay closed, as FightDamage or state 34 left them.
      if (life > kHalfLife) SendToEyes(L"open_eyes");
      action = 120;
      state = 40;
      break;
    case 40:
      if (Tick()) state = 1;
      break;
    default:
      break;
  }
}

void BF_Boss_MonsterX::StepAngryPaws() {
  const std::shared_ptr<Entity> me = Self();
  const float left = float((arenaLeft + 1) * 16), right = float((arenaRight - 1) * 16);
  const float top = float((arenaTop + 1) * 16), bottom = float((arenaBottom - 1) * 16);
  switch (state) {
    case 100:
      action = 60;
      state = 101;
      break;
    case 101:
      if (Tick()) {
        volleys = 12;
        state = 102;
      }
      break;
    case 102:
      if (volleys < 1) {
        state = 104;
        break;
      }
      // Eleven paws fall within 64 pixels of the target, and the twelfth volley is the pair from
      // the sides.
      if (--volleys == 0) {
        SpawnPawPair();
      } else if (const std::shared_ptr<Entity> t = Target()) {
        SpawnDroppedPaw(t->x + float(RandomInRange(-64, 64)), true);
      }
      action = easy ? 30 : 20;
      state = 103;
      break;
    case 103:
      if (Tick()) state = 102;
      break;
    case 104:
      volleys = 40;
      state = 105;
      break;
    case 105: {
      if (volleys < 1) {
        action = 60;
        state = 107;
        break;
      }
      --volleys;
      const std::shared_ptr<Entity> t = Target();
      float px = 0.0f, py = 0.0f;
      // After the decrement the count runs from 39 to 30 for the first ten punches, which land on
      // the target itself; the rest are faster and scattered around it.
      const bool atTarget = volleys >= 30;
      if (atTarget) {
        action = easy ? 30 : 20;
        if (t) {
          px = Clamp(t->x, left, right);
          py = Clamp(t->y, top, bottom);
        }
      } else {
        action = easy ? 10 : 5;
        // Easy mode spends two counts on each scattered punch, so 15 come instead of 30.
        if (easy) --volleys;
        if (t) {
          // The scatter leans the way the target moves, and standing still counts as moving left.
          // A target at x 300 with vx 2 is punched between 284 and 460 before clamping.
          const int lead = t->vx <= 0.0f ? RandomInRange(-160, 16) : RandomInRange(-16, 160);
          px = Clamp(t->x + float(lead), left, right);
          py = Clamp(t->y + float(RandomInRange(-80, 80)), top, bottom);
        }
      }
      if (t && me) {
        auto punch = MakeEntity<BF_AmNekoPunch>(me);
        PlaceAt(*punch, px, py);
        punch->SetAction(0, RandomInRange(0, 1));
        SpawnChild(me, punch);
      }
      state = 106;
      break;
    }
    case 106:
      if (Tick()) state = 105;
      break;
    case 107:
      if (Tick()) state = 1;
      break;
    default:
      break;
  }
}

// Three sound wave bases above the target, then five single big missiles and a last volley of up
// to four.
void BF_Boss_MonsterX::StepWaves() {
  const std::shared_ptr<Entity> me = Self();
  switch (state) {
    case 110:
      volleys = 3;
      state = 111;
      break;
    case 111: {
      int next = 113;
      if (volleys >= 1) {
        --volleys;
        if (const std::shared_ptr<Entity> t = Target(); t && me) {
          auto base = MakeEntity<BF_AmSoundWaveBase>(me);
          soundWaveBases.push_back(base);
          PlaceAt(*base, Clamp(t->x, float((arenaLeft + 6) * 16), float((arenaRight - 6) * 16)),
                  float((arenaTop - 1) * 16));
          SpawnChild(me, base);
          HostPlaySound(*this, L"BF_Cat");
        }
        next = 112;
      }
      action = 120;
      state = next;
      break;
    }
    case 112:
      if (Tick()) state = 111;
      break;
    case 113:
      volleys = 6;
      state = 114;
      break;
    case 114: {
      if (volleys < 1) {
        action = 60;
        state = 116;
        break;
      }
      --volleys;
      std::vector<int> columns;
      if (volleys == 0) {
        columns = SpreadColumns(arenaLeft, arenaRight, 4, true);
      } else {
        // The max keeps the range from being reversed when the arena's right edge lies left of its
        // left one.
        columns.push_back(RandomInRange(arenaLeft, std::max(arenaLeft, arenaRight)));
      }
      const float centre = CentreLine();
      for (int column : columns) {
        if (!me) break;
        auto missile = MakeEntity<BF_AmFishMissileBig>(me);
        bigMissiles.push_back(missile);
        PlaceAt(*missile, float(column * 16), float(arenaTop * 16));
        missile->direction = missile->x > centre ? 3 : 2;
        SpawnChild(me, missile);
        missile->Command(L"set_smog", missile->direction);
      }
      // The longer pause follows the fifth single missile and the final volley.
      action = volleys < 2 ? 120 : 60;
      state = 115;
      break;
    }
    case 115:
      if (Tick()) state = 114;
      break;
    // Like the launchers in the rain attack, the big missiles must all be gone before the fight
    // goes on.
    case 116:
      DropGone(bigMissiles);
      if (bigMissiles.empty()) {
        action = 60;
        state = 117;
      }
      break;
    case 117:
      if (Tick()) state = 1;
      break;
    default:
      break;
  }
}

void BF_Boss_MonsterX::Update() {
  if (state == 1) {
    ChooseAttack();
  } else if (state >= 10 && state <= 16) {
    StepPaws();
  } else if (state >= 20 && state <= 26) {
    StepRain();
  } else if (state >= 30 && state <= 40) {
    StepLasers();
  } else if (state >= 100 && state <= 107) {
    StepAngryPaws();
  } else if (state >= 110 && state <= 117) {
    StepWaves();
  }
}
