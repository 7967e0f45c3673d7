#include "entity/fights/tap_boss.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "entity/bosses/boss_kit.h"
#include "entity/fights/tap_chain_bat.h"
#include "entity/fights/tap_objects.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kTapEntryGravity = 0.0625f;
constexpr float kTapEntryFallCap = 1535.0f / 512.0f;
constexpr int kTapQuakeFrames = 30;
constexpr float kTapReach = 4.0f;
constexpr float kTapColumn = 16.0f;     // an arena column's width
constexpr float kPressStartY = -32.0f;  // the height the press ride starts from, above the top

bool TapLive(const std::shared_ptr<Entity>& e) { return e && e->alive; }

}  // namespace

BF_Boss_Tap::BF_Boss_Tap() : BeatenRule<ActionEntity>(kGroupObject) {
  load.name = L"BF_boss_tap";
  sheet = kBrackenfellSheet;
  animation = L"mc_tap_stand";
  collision.boxLeft = 16.0f;
  collision.boxTop = 32.0f;
  collision.boxRight = 16.0f;
  collision.boxBottom = 8.0f;
  life = maxLife = kLife;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
  // The eye layers start as "normal_look" leaves them: hidden, the body's own eyes showing.
  hiddenLayers = {0, 1, 2, 3};
}

std::shared_ptr<Entity> BF_Boss_Tap::Create() { return MakeEntity<BF_Boss_Tap>(); }

void BF_Boss_Tap::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this) ? 1 : 0;
  gravity.Attach(self);
  splash.Attach(self);
  if (auto me = std::dynamic_pointer_cast<BF_Boss_Tap>(self.lock())) {
    if (HostCanSpawn(*me)) {
      auto rect = MakeEntity<BF_Boss_TapDmgRect>(me);
      damageRect = rect;
      HostSpawn(me, rect);
    }
  }
  Entity::OnAdded(std::move(self));
}

void BF_Boss_Tap::FightAction(int newAction, int newDirection) {
  direction = newDirection;
  // A step given by a script starts with no count left from the step it cuts (the rain's 480
  // would hold a rise above the map that long).
  action = 0;
  if (newAction >= 1000) {
    // Given while it rides, rises or waits above the map, the drop-in comes back through the
    // ceiling as well once its delay is over.
    comingBack = PassingThroughTheMap();
    stateAfterEntry = 0;
    collision.ignoreSolidEntities = 0;
    fightState = kEntryFall;
    entryDelay = newAction - 1000;
    collision.collidesWithTiles = 0;
    collision.blockedBySolids = 0;
    ClearContacts();
    return;
  }
  // Given while it passes through the map or waits above it, a step that would leave it there
  // (one that neither brings it back by itself nor switches its tile collision on) waits until it
  // has come down onto the map, as it enters the arena; then it is taken.
  if (PassingThroughTheMap() && !ComesBackByItself(newAction)) {
    stateAfterEntry = newAction;
    fightState = kEntryFall;
    entryDelay = 0;
    comingBack = true;
    collision.collidesWithTiles = collision.blockedBySolids = 0;
    ClearContacts();
    return;
  }
  fightState = newAction;
  if (newAction == 0) animation = L"mc_tap_stand";
}

bool BF_Boss_Tap::PassingThroughTheMap() const {
  return !collision.collidesWithTiles || !collision.blockedBySolids ||
         collision.ignoreSolidEntities || y + collision.boxBottom <= 0.0f;
}

bool BF_Boss_Tap::ComesBackByItself(int state) {
  switch (state) {
    case kEntryFall:
    case 22:  // the scissors' rise, wait above the map and drop
    case 23:
    case 24:
    case 42:  // the rock's rise before the chase
    case 47:  // the rise, the rain of rocks and the ride on the press
    case 48:
    case 49:
    case 50:
    case 51:
    case kDefeated:
      return true;
    default:
      return false;
  }
}

void BF_Boss_Tap::FightCommand(const std::wstring& name, int value) {
  // Eye layers: 0 dead fish, 1 down, 2 right, 3 left.
  auto eyes = [this](int shown) {
    for (int layer = 0; layer < 4; ++layer) {
      if (layer == shown) {
        hiddenLayers.erase(layer);
      } else {
        hiddenLayers.insert(layer);
      }
    }
  };
  if (name == L"normal_look") {
    eyes(-1);
  } else if (name == L"left_look") {
    eyes(3);
  } else if (name == L"right_look") {
    eyes(2);
  } else if (name == L"down_look") {
    eyes(1);
  } else if (name == L"dead_fish_eyes") {
    eyes(0);
  } else if (name == L"fight") {
    SetAction(kChoose, value);
  }
}

bool BF_Boss_Tap::BeatenPoseCommand(const std::wstring& name) const {
  for (const wchar_t* eyes :
       {L"normal_look", L"left_look", L"right_look", L"down_look", L"dead_fish_eyes"}) {
    if (name == eyes) return true;
  }
  return false;
}

void BF_Boss_Tap::Remove() {
  if (const std::shared_ptr<Entity> rect = damageRect.lock()) rect->Remove();
  ReleaseChainBat();
  alive = 0;
}

void BF_Boss_Tap::ReleaseChainBat() {
  if (const std::shared_ptr<Entity> bat = chainBat.lock(); bat && bat->alive) {
    bat->Command(L"release", 0);
  }
  chainBat.reset();
}

bool BF_Boss_Tap::FightDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int kind,
                              float speed, float, int& dealt) {
  if (directHitsBlocked || !vulnerable) return false;
  if (!easy && kind == 0 && damage < 5) {
    dealt = 0;
    return true;
  }
  if (life <= 0) return false;
  const int before = life;
  life -= damage;
  const bool fatal = life < 1;
  life = before;
  if (fatal) {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
  }
  // The kit takes the life, plays the hurt sound of a hit that leaves some, pushes back and shows
  // the number.
  BossTakeHit(*this, damage, angle, speed, dealt, L"BF_052_enemy_hurt_big");
  if (fatal) {
    life = 0;
    fightState = kDefeated;
    hitMemoryFrames = -1;
    attackRearmFrames = -1;
    attackArmed = 0;
    if (const std::shared_ptr<Entity> rect = damageRect.lock()) rect->Remove();
    // A beaten Tap holds nobody, and it lies on the floor even when the hit came while it
    // passed through the map (rising, leaving, riding the press).
    ReleaseChainBat();
    LandOnTheMap();
  }
  return true;
}

void BF_Boss_Tap::LandOnTheMap() {
  if (collision.collidesWithTiles && collision.blockedBySolids && !collision.ignoreSolidEntities) {
    return;
  }
  collision.collidesWithTiles = collision.blockedBySolids = 1;
  collision.ignoreSolidEntities = 0;
  ClearContacts();
}

void BF_Boss_Tap::SetDamageRect(float left, float right, float top, float bottom) {
  const std::shared_ptr<Entity> rect = damageRect.lock();
  if (!TapLive(rect)) return;
  rect->collision.boxLeft = left;
  rect->collision.boxRight = right;
  rect->collision.boxTop = top;
  rect->collision.boxBottom = bottom;
}

bool BF_Boss_Tap::CountDown() {
  if (action > 0) --action;
  return action == 0;
}

float BF_Boss_Tap::Hold(float v, float lo, float hi) {
  if (v > hi) return hi;
  if (v < lo) return lo;
  return v;
}

// The arena's columns run from arenaLeft to arenaRight + 16 (the bounds are the left edges of its
// first and last columns): the box stays within them. An arena too narrow for the box, crossed
// bounds or none hold the position itself within the bounds.
float BF_Boss_Tap::ArenaLow() const {
  const float low = arenaLeft + collision.boxLeft;
  return low <= arenaRight + kTapColumn - collision.boxRight ? low : arenaLeft;
}

float BF_Boss_Tap::ArenaHigh() const {
  const float high = arenaRight + kTapColumn - collision.boxRight;
  return arenaLeft + collision.boxLeft <= high ? high : arenaRight;
}

const wchar_t* BF_Boss_Tap::Sided(const wchar_t* right, const wchar_t* left) const {
  return direction != 0 ? right : left;
}

bool BF_Boss_Tap::WallAhead() const {
  return direction != 0 ? collision.blockedRight != 0 : collision.blockedLeft != 0;
}

void BF_Boss_Tap::Debris() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self || !HostCanSpawn(*self)) return;
  for (int i = 0; i < 4; ++i) {
    const std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    const float px = x + float(win32::CrtRand() % 25 - 12);
    const float py = y + float(win32::CrtRand() % 25 - 12);
    puff->vx = float(win32::CrtRand() % 683 - 341) / 512.0f;
    puff->vy = float(win32::CrtRand() % 1537 - 1536) / 512.0f;
    SpawnAt(self, puff, px, py);
  }
}

void BF_Boss_Tap::Quake() {
  HostPlaySound(*this, L"BF_026_quake");
  HostQuake(*this, kTapQuakeFrames, false);
}

void BF_Boss_Tap::TwoWindShields() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  const int facing = direction;
  BF_AmWindShield::Spawn(self, x - 32.0f, y, 0, false);
  BF_AmWindShield::Spawn(self, x + 32.0f, y, 1, false);
  direction = facing;
}

void BF_Boss_Tap::NewLightTail(float width) {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self || !HostCanSpawn(*self)) return;
  auto tail = MakeEntity<PeLightTail>(self, 40, width);
  lightTail = tail;
  HostSpawn(self, tail);
}

void BF_Boss_Tap::DropLightTail() {
  if (auto tail = std::dynamic_pointer_cast<PeLightTail>(lightTail.lock())) tail->Detach();
  lightTail.reset();
}

std::vector<std::shared_ptr<Entity>> BF_Boss_Tap::RainLocaters() const {
  std::vector<std::shared_ptr<Entity>> found;
  const EntityLayerMap* table = HostEntityTable(*this);
  if (!table) return found;
  for (const auto& [mapLayer, entityLayer] : ViewOf(*table)) {
    if (!mapLayer || ViewOf(*mapLayer).LayerType != kMainLayer) continue;
    if (!entityLayer) break;
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).objects) {
      if (e && e->load.name == BF_TapScissorsRain_Locater::kKey) found.push_back(e);
    }
    break;
  }
  // A new generator for every rain, seeded with one value of the library's shuffle engine.
  std::mt19937 generator(RandomShuffleEngine()());
  std::shuffle(found.begin(), found.end(), generator);
  return found;
}

void BF_Boss_Tap::RainOfScissors() {
  rainX.clear();
  const auto locaters = RainLocaters();
  for (size_t i = 0; i < locaters.size(); ++i) {
    locaters[i]->Command(L"fallscissors", int(20 * i));
    rainX.push_back(locaters[i]->x);
  }
}

void BF_Boss_Tap::RainOfRocks() {
  const auto locaters = RainLocaters();
  for (size_t k = 1; k <= locaters.size() && k <= 6; ++k) {
    locaters[k - 1]->Command(L"fallrock", int(60 * k));
  }
}

void BF_Boss_Tap::Update() {
  if (readArena) {
    readArena = 0;
    arenaColumns.clear();
    if (!load.arg.empty() && ParseIntList(load.arg, arenaColumns) && arenaColumns.size() == 2) {
      arenaLeft = float(arenaColumns[0]) * 16.0f;
      arenaRight = float(arenaColumns[1]) * 16.0f;
    }
  }
  splash.PostStep();
  if (splash.IsEnabled()) splash.Step();
  Step();
  savedVx = vx;
  ClearContacts();
  if (fightState != 44 && fightState != 51) Entity::Update();
  CollideWithMap();
  // Passing through the map it has left the ground: no grace frames from its last stand may count
  // it as standing when its collision comes back on in the air (an entry fall would end there).
  if (!collision.collidesWithTiles) groundGraceLeft = 0;
  vx = savedVx;
  Entity::ApplySlope();
  if (const std::shared_ptr<Entity> rect = damageRect.lock()) {
    rect->x = x;
    rect->y = y;
    rect->direction = direction;
  }
}

void BF_Boss_Tap::Step() {
  const float slow = easy ? 0.5f : 1.0f;
  // Each step sets the speed it moves at, and stands where it sets none: a speed left from the
  // step before (a slash, a rise, a ride cut short by a script's action) or given by a hit's
  // knock-back carries it on only where its motion runs on from update to update (the entry
  // fall, the leave's rise it goes on with through the rain's start and above the map before the
  // press, the beaten fall). Without gravity or a wall to end it, such a speed would carry it off
  // the map for good.
  if (fightState != kEntryFall && fightState != 49 && fightState != 50 &&
      fightState != kDefeated) {
    vx = vy = 0.0f;
  }
  switch (fightState) {
    case kEntryFall:
      frame = 0;
      // A fall straight down: the speed of a step it was taken from (a slide, a tornado's drift)
      // would carry it along with its tile collision off, through a wall and off the map.
      vx = 0.0f;
      vy = std::clamp(vy + kTapEntryGravity, -kTapEntryFallCap, kTapEntryFallCap);
      if (entryDelay > 0) {
        --entryDelay;
        collision.collidesWithTiles = collision.blockedBySolids = 0;
      } else if (comingBack &&
                 (y - collision.boxTop < 0.0f ||
                  BoxInBossRock(*this, x, y, collision.boxLeft, collision.boxRight,
                                collision.boxTop, collision.boxBottom))) {
        // Coming back from above the map: through the ceiling until its box is clear of rock.
        collision.collidesWithTiles = collision.blockedBySolids = 0;
        collision.ignoreSolidEntities = 0;
      } else {
        comingBack = false;
        collision.collidesWithTiles = collision.blockedBySolids = 1;
        if (collision.blockedBottom) {
          Debris();
          Quake();
          fightState = stateAfterEntry;
          stateAfterEntry = 0;
        }
      }
      break;
    case kChoose:
      vulnerable = 1;
      if (attackDeck.empty()) {
        attackDeck.push_back(win32::CrtRand() % 3);
        attackDeck.push_back(win32::CrtRand() % 3);
        break;
      } else {
        const int kind = attackDeck.front();
        attackDeck.erase(attackDeck.begin());
        fightState = kind == 0 ? 3 : kind == 1 ? 20 : 40;
      }
      break;
    // ---- Paper ----
    case 3:
      animation = L"mc_tap_paper";
      SetDamageRect(16, 16, 64, 8);
      action = 16;
      slapsLeft = 3;
      fightState = 4;
      break;
    case 4: {
      if (CountDown()) target = NearestPlayer(*this);
      const std::shared_ptr<Entity> t = target.lock();
      if (TapLive(t)) {
        direction = t->x >= x ? 1 : 0;
        animation = Sided(L"mc_tap_paper_side_r", L"mc_tap_paper_side_l");
        SetDamageRect(16, 16, 64, 8);
        action = 60;
        fightState = 5;
      }
      break;
    }
    case 5:
      if (CountDown()) {
        animation = Sided(L"mc_tap_paper_slap_r", L"mc_tap_paper_slap_l");
        if (direction != 0) {
          SetDamageRect(-8, 88, 16, 8);
        } else {
          SetDamageRect(88, -8, 16, 8);
        }
        action = 16;
        BF_AmWindShield::Spawn(weak_from_this().lock(), x + (direction != 0 ? 32.0f : -32.0f), y,
                               direction, true);
        fightState = 6;
      }
      break;
    case 6:
      if (CountDown()) {
        if (slapsLeft < 1) {
          fightState = 7;
        } else {
          --slapsLeft;
          fightState = 4;
        }
      }
      break;
    case 7:
      vx = (direction != 0 ? 6.0f : -6.0f) * slow;
      dashDistance += std::fabs(vx);
      if (dashDistance > 32.0f) {
        dashDistance -= 32.0f;
        HostPlaySound(*this, L"BF_107_block_move");
        SpawnSmog(weak_from_this().lock(), x, y, direction != 0 ? 180.0f : 0.0f);
      }
      if (WallAhead()) fightState = 8;
      break;
    case 8:
      action = 60;
      fightState = 9;
      break;
    case 9:
      if (action == 30) {
        animation = Sided(L"mc_tap_paper_side_r", L"mc_tap_paper_side_l");
        SetDamageRect(16, 16, 64, 8);
      } else if (action == 20) {
        animation = L"mc_tap_paper";
        SetDamageRect(16, 16, 64, 8);
      } else if (action == 10) {
        direction = direction != 0 ? 0 : 1;
        animation = Sided(L"mc_tap_paper_side_r", L"mc_tap_paper_side_l");
        SetDamageRect(16, 16, 64, 8);
      }
      if (CountDown()) {
        animation = Sided(L"mc_tap_paper_tornado_ready_r", L"mc_tap_paper_tornado_ready_l");
        if (direction != 0) {
          SetDamageRect(8, 32, 40, 8);
        } else {
          SetDamageRect(32, 8, 40, 8);
        }
        action = easy ? 60 : 30;
        fightState = 10;
      }
      break;
    case 10:
      if (CountDown()) {
        animation = Sided(L"mc_tap_paper_tornado_hand_r", L"mc_tap_paper_tornado_hand_l");
        if (direction != 0) {
          SetDamageRect(16, 32, 40, 8);
        } else {
          SetDamageRect(32, 16, 40, 8);
        }
        BF_AmTornado::Spawn(weak_from_this().lock(), x, y);
        action = 30;
        fightState = 11;
      }
      break;
    case 11:
      if (CountDown()) {
        animation = L"mc_tap_paper";
        SetDamageRect(16, 16, 64, 8);
        action = 30;
        fightState = 12;
      }
      break;
    case 12:
    case 30:
      if (CountDown()) fightState = kChoose;
      break;
    // ---- Scissors ----
    case 20:
      animation = L"mc_tap_scissors";
      SetDamageRect(16, 16, 64, 8);
      action = 30;
      fightState = 21;
      break;
    case 21:
      if (CountDown()) {
        SpawnSmogBurst(weak_from_this().lock(), x, y, 8);
        animation = L"mc_tap_scissors_u";
        action = 30;
        fightState = 22;
      }
      break;
    case 22:
      collision.collidesWithTiles = collision.blockedBySolids = 0;
      vx = 0.0f;
      vy = -4.0f * slow;
      if (y < -16.0f) {
        vy = 0.0f;
        action = 30;
        fightState = 23;
      }
      break;
    case 23:
      if (CountDown()) {
        RainOfScissors();
        action = 20 * int(rainX.size()) + 50;
        fightState = 24;
      }
      break;
    case 24:
      if (CountDown()) {
        animation = L"mc_tap_scissors_d";
        if (!rainX.empty()) x = rainX[size_t(win32::CrtRand()) % rainX.size()];
        y = -16.0f;
        NewLightTail(32.0f);
        collision.collidesWithTiles = collision.blockedBySolids = 1;
        fightState = 25;
      }
      break;
    case 25:
      vx = 0.0f;
      vy = 6.0f * slow;
      if (collision.blockedBottom) {
        DropLightTail();
        SpawnSmogBurst(weak_from_this().lock(), x, y, 8);
        HostPlaySound(*this, L"BF_012_block_destroy");
        animation = L"mc_tap_scissors";
        SetDamageRect(16, 16, 64, 8);
        action = 30;
        fightState = 26;
      }
      break;
    case 26:
      if (CountDown()) {
        if (const std::shared_ptr<Entity> t = NearestPlayer(*this)) {
          target = t;
          direction = t->x >= x ? 1 : 0;
          animation = Sided(L"mc_tap_scissors_slash_ready_r", L"mc_tap_scissors_slash_ready_l");
          action = 30;
          slashesLeft = 2;
          firstSlash = 1;
          fightState = 27;
        }
      }
      break;
    case 27:
      customShader = (action / 2) % 2 == 1 ? 1 : 0;
      if (customShader) pixelShader = vertexShader = L"flash";
      if (CountDown()) {
        customShader = 0;
        if (!firstSlash) direction = direction != 0 ? 0 : 1;
        firstSlash = 0;
        NewLightTail(120.0f);
        HostPlaySound(*this, L"BF_106");
        animation = Sided(L"mc_tap_scissors_slash_r", L"mc_tap_scissors_slash_l");
        fightState = 28;
      }
      break;
    case 28:
      vx = (direction != 0 ? 12.0f : -12.0f) * slow;
      if (WallAhead()) {
        animation = Sided(L"mc_tap_scissors_slash_ready_r", L"mc_tap_scissors_slash_ready_l");
        action = 30;
        DropLightTail();
        if (slashesLeft >= 1) {
          --slashesLeft;
          fightState = 27;
        } else {
          fightState = 29;
        }
      }
      break;
    case 29:
      if (CountDown()) {
        animation = L"mc_tap_scissors";
        SetDamageRect(16, 16, 64, 8);
        action = 30;
        fightState = 30;
      }
      break;
    // ---- Rock ----
    case 40:
      animation = L"mc_tap_rock";
      SetDamageRect(16, 16, 32, 8);
      slamsLeft = 2;
      action = 30;
      fightState = 41;
      break;
    case 41:
      if (CountDown()) {
        action = easy ? 80 : 40;
        fightState = 42;
      }
      break;
    case 42:
      collision.collidesWithTiles = collision.blockedBySolids = 0;
      vx = 0.0f;
      vy = -4.0f * slow;
      // Out of sight above the top it rises no further (a rise taken with a long count left from
      // another step, such as the rain's 480, would carry it far above the map).
      if (y <= kPressStartY) {
        y = kPressStartY;
        vy = 0.0f;
      }
      if (CountDown()) {
        vy = 0.0f;
        if (const std::shared_ptr<Entity> t = NearestPlayer(*this)) {
          collision.collidesWithTiles = collision.blockedBySolids = 1;
          target = t;
          fightState = 43;
        } else {
          // No player to chase (dead, hidden): it comes back down where it is, as after its
          // drop-in, and takes the next attack there, instead of waiting above the map for good.
          stateAfterEntry = kChoose;
          fightState = kEntryFall;
          entryDelay = 0;
          comingBack = true;
          ClearContacts();
        }
      }
      break;
    case 43: {
      const std::shared_ptr<Entity> t = target.lock();
      if (!TapLive(t)) {
        target = NearestPlayer(*this);
        break;
      }
      bool arrived = std::fabs(t->x - x) <= kTapReach;
      if (!arrived) {
        const bool left = t->x < x;
        vx = (left ? -4.0f : 4.0f) * slow;
        animation = left ? L"mc_tap_rock_l" : L"mc_tap_rock_r";
        SetDamageRect(24, 24, 32, 8);
        const float low = ArenaLow(), high = ArenaHigh();
        x = Hold(x, low, high);
        arrived = (x == low && std::fabs(t->x - low) <= 32.0f) ||
                  (x == high && std::fabs(t->x - high) <= 32.0f);
        // A wall inside the arena's bounds stops it as well: a target in the corner beside the
        // wall is reached there (else the chase would press against the wall for good).
        const bool walled = left ? collision.blockedLeft : collision.blockedRight;
        arrived = arrived || (walled && std::fabs(t->x - x) <= 32.0f);
      }
      if (arrived) {
        animation = L"mc_tap_rock_d";
        SetDamageRect(16, 16, 40, 8);
        action = 60;
        fightState = 44;
      }
      break;
    }
    case 44:
      prevX = x;
      CountDown();
      if (action > 20) {
        const std::shared_ptr<Entity> t = target.lock();
        if (!TapLive(t)) {
          fightState = 43;
          break;
        }
        x = t->x;
        vx = vy = 0.0f;
      }
      x = Hold(x, ArenaLow(), ArenaHigh());
      if (action == 0) fightState = 45;
      break;
    case 45:
      vy = 8.0f * slow;
      vx = 0.0f;
      if (collision.blockedBottom) {
        TwoWindShields();
        Debris();
        Quake();
        action = 30;
        fightState = 46;
      }
      break;
    case 46:
      if (CountDown()) {
        animation = L"mc_tap_rock";
        SetDamageRect(16, 16, 32, 8);
        if (slamsLeft < 1) {
          fightState = 47;
        } else {
          --slamsLeft;
          fightState = 41;
        }
      }
      break;
    case 47:
      action = 60;
      fightState = 48;
      break;
    case 48: {
      collision.collidesWithTiles = collision.blockedBySolids = 0;
      vx = 0.0f;
      vy = -4.0f * slow;
      const std::shared_ptr<Entity> bat = chainBat.lock();
      if (CountDown() && !TapLive(bat)) {
        if (const std::shared_ptr<Entity> t = NearestPlayer(*this)) {
          target = t;
          chainBat = BF_AmChainBat::Spawn(weak_from_this().lock(), t, x, y);
          SpawnSmogBurst(weak_from_this().lock(), x, y, 3);
        }
      }
      if (y < 0.0f) {
        Quake();
        action = 480;
        fightState = 49;
      }
      break;
    }
    case 49:
      RainOfRocks();
      fightState = 50;
      break;
    case 50:
      // Out of sight above the top it waits at the height the press starts from, instead of
      // rising on for the whole rain (far outside the map).
      if (y <= kPressStartY) {
        y = kPressStartY;
        vy = 0.0f;
      }
      if (CountDown()) {
        const std::shared_ptr<Entity> bat = chainBat.lock();
        if (TapLive(bat)) {
          x = bat->x;
        } else if (const std::shared_ptr<Entity> t = NearestPlayer(*this)) {
          x = t->x;
        }
        y = kPressStartY;
        vy = 0.0f;
        animation = L"mc_tap_rock_d";
        SetDamageRect(16, 16, 40, 8);
        x = prevX = Hold(x, arenaLeft + 40.0f, arenaRight - 40.0f);
        const std::shared_ptr<Entity> self = weak_from_this().lock();
        if (self && HostCanSpawn(*self)) {
          auto p = MakeEntity<BF_Boss_TapPress>(self);
          press = p;
          SpawnAt(self, p, x, y);
        }
        fightState = 51;
      }
      break;
    case 51: {
      const std::shared_ptr<Entity> p = press.lock();
      if (TapLive(p)) {
        x = p->x;
        prevX = p->prevX;
        y = p->y - p->collision.boxTop;
        prevY = p->prevY - p->collision.boxTop;
        collision.collidesWithTiles = collision.blockedBySolids = 0;
        collision.ignoreSolidEntities = 1;
      } else {
        collision.collidesWithTiles = collision.blockedBySolids = 1;
        collision.ignoreSolidEntities = 0;
        ClearContacts();
        fightState = 52;
      }
      break;
    }
    case 52:
      vy = 8.0f * slow;
      vx = 0.0f;
      if (collision.blockedBottom) {
        TwoWindShields();
        if (const std::shared_ptr<Entity> bat = chainBat.lock()) bat->Command(L"release", 0);
        Debris();
        Quake();
        action = 30;
        fightState = 53;
      }
      break;
    case 53:
      if (CountDown()) {
        animation = L"mc_tap_rock";
        SetDamageRect(16, 16, 32, 8);
        fightState = 54;
      }
      break;
    case 54:
      if (CountDown()) fightState = kChoose;
      break;
    case kDefeated:
      animation = L"mc_tap_defeated";
      LandOnTheMap();
      gravity.Step();
      vx = std::fabs(vx) < 0.001f ? 0.0f : vx / 1.05f;
      break;
    default:
      break;
  }
}

// ---- Damage rectangle ------------------------------------------------------------------------

BF_Boss_TapDmgRect::BF_Boss_TapDmgRect(const std::shared_ptr<BF_Boss_Tap>& tap)
    : Entity(kGroupEnemy), boss(tap) {
  owner = tap;
  if (tap) {
    direction = tap->direction;
    x = prevX = drawX = tap->x;
    y = prevY = drawY = tap->y;
  }
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
}

bool BF_Boss_TapDmgRect::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                    bool flag, int kind, float speed, float second, int& dealt) {
  const std::shared_ptr<BF_Boss_Tap> tap = boss.lock();
  if (!tap || !tap->alive) return false;
  tap->directHitsBlocked = 0;
  const bool taken =
      tap->TakeDamage(std::move(attacker), damage, angle, flag, kind, speed, second, dealt);
  tap->directHitsBlocked = 1;
  return taken;
}

void BF_Boss_TapDmgRect::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                   int& kind, float& speed, float& second) {
  const std::shared_ptr<BF_Boss_Tap> tap = boss.lock();
  if (!tap || !tap->alive || !tap->vulnerable || tap->life <= 0) return;
  damage = kDamage;
  angle = tap->direction != 0 ? 315.0f : 225.0f;
  flag = true;
  kind = 0;
  speed = 3.0f;
  second = 2.0f;
}

std::shared_ptr<Entity> BF_Boss_TapDmgRect::TryCatch(std::weak_ptr<Entity>) {
  return boss.lock();
}
