// The fighting partner AIs of Jack, Puppy and Santa stepped by hand on the AI host against
// dummies: the registry rows, the zones, the target choice, Jack's aim, fire rhythm and hazards,
// the puppy's bite, Santa's zone, the threat measure and answers, and the two boss modes with the
// boss bar, the flag "AIBossFight" and the control core.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai_test_host.h"
#include "entity/bosses/bf_boss_controlcore.h"
#include "entity/characters/ai/ai_partner.h"
#include "entity/characters/ai/bf_actioncopy_ai.h"
#include "entity/characters/ai/bf_fight_ai.h"
#include "entity/characters/bf_jack.h"
#include "entity/characters/bf_puppy.h"
#include "entity/characters/bf_santa.h"

namespace {

constexpr uint32_t kAiFightUp = 0x1, kDown = 0x2, kAiFightLeft = 0x4, kAiFightRight = 0x8, kAiFightJump = 0x40,
                   kAttack = 0x80, kAiFightSwitch = 0x2000;

// The AI host with the fighting services: path distances by target column (no entry: 1 cell;
// a negative entry: the all-zero record of an unreachable cell), a wall column that blocks sight
// across it, the boss bar and player 2.
struct FightHost : AiTestHost {
  FightHost() {
    fight = this;
    table.FindPathCell = [](std::weak_ptr<Entity>, float tc, float, float, float) -> const PathCell* {
      ++fight->pathCalls;
      static PathCell record;
      const auto it = fight->pathCells.find(int(std::floor(tc)));
      const float d = it == fight->pathCells.end() ? 1.0f : it->second;
      record = d < 0.0f ? PathCell{0.0f, 0.0f, 0.0f} : PathCell{-1.0f, 0.0f, d};
      return &record;
    };
    table.IsSightBlocked = [](std::weak_ptr<Entity>, float x0, float, float x1, float) {
      const float w = fight->wallColumn;
      return w >= 0.0f && ((x0 < w && w <= x1) || (x1 < w && w <= x0));
    };
    table.IsBossLifeBarActive = [](void*) { return fight->bossBar; };
    table.GetPlayer2Entity = [](void*) { return fight->player2; };
  }
  ~FightHost() { fight = nullptr; }

  // A character made by its registry creator, placed like AddCharacter's.
  template <class C>
  std::shared_ptr<C> AddMade(const wchar_t* typeKey, const std::wstring& id, float x, float y) {
    std::shared_ptr<Entity> made;
    BfEntityRegistry().Create(typeKey, made);
    auto c = std::dynamic_pointer_cast<C>(made);
    c->services = &table;
    c->entityLayer = mainLayer;
    c->globalId = id;
    c->x = c->prevX = x;
    c->y = c->prevY = y;
    c->OnAdded(c);
    c->collision.blockedBottom = 1;
    globals.insert_or_assign(id, c);
    owned.push_back(c);
    return c;
  }

  // A dummy enemy with life 5 and an 8-pixel box.
  std::shared_ptr<Entity> AddEnemy(float x, float y, const std::wstring& name = L"dummy") {
    auto e = AddObject(mainLayer, name, x, y);
    e->group = kGroupEnemy;
    e->life = e->maxLife = 5;
    return e;
  }

  static inline FightHost* fight = nullptr;
  std::map<int, float> pathCells;
  float wallColumn = -1.0f;
  bool bossBar = false;
  std::weak_ptr<Entity> player2;
  int pathCalls = 0;
};

// A fighting AI on a character at (100, 100) facing right, player 1 at (p1x, 100).
template <class C, class Ai>
struct Fight {
  FightHost host;
  std::shared_ptr<MyCharEntity> p1;
  std::shared_ptr<C> c;
  std::shared_ptr<Ai> ai;
  std::shared_ptr<Entity> zone;

  Fight(const wchar_t* charKey, const wchar_t* aiKey, float p1x = 300.0f) {
    p1 = host.AddCharacter(L"p1", p1x, 100.0f);
    host.player1 = p1;
    c = host.AddMade<C>(charKey, L"partner", 100.0f, 100.0f);
    c->direction = 1;
    c->life = c->maxLife;
    c->meter = c->maxMeter;
    ai = host.AttachAi<Ai>(c, aiKey);
    zone = ai->zone.lock();
    zone->x = c->x;  // as the AI's previous update would have left it
    zone->y = c->y;
  }

  // A skill command of the character; the facing it also sets stays right.
  void Give(const wchar_t* command) {
    c->Command(command, 0);
    c->direction = 1;
  }

  // One frame: the word cleared as the input reader of an AI-driven character leaves it, the
  // zone's sensing step (it runs before the AI reads it), then the AI.
  uint32_t Frame(uint32_t keep = 0) {
    c->inputBits = keep;
    zone->Update();
    ai->Update();
    return c->inputBits;
  }
  // Frames 1..n; the frames in which `bit` was pressed.
  std::vector<int> FramesWith(int n, uint32_t bit) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) {
      if (Frame() & bit) out.push_back(i);
    }
    return out;
  }
};

using JackFight = Fight<BF_Jack, BF_JackAi>;
using SantaFight = Fight<BF_Santa, BF_SantaAi>;
using PuppyFight = Fight<BF_Puppy, BF_PuppyAi>;

// ---- registry and zones -------------------------------------------------------------------

TEST(FightAi, RegistryRowsMakeTheAisWithTheirNamesZonesAndPeriods) {
  struct Row {
    const wchar_t* key;
    const wchar_t* character;
    float left, top, right, bottom;
    int period;
  };
  const Row rows[] = {
      {L"BF_jack_ai", L"BF_mychar_jack", 80, 224, 80, 80, 60},
      {L"BF_puppy_ai", L"BF_mychar_puppy", 80, 32, 80, 32, 8},
      {L"BF_santa_ai", L"BF_mychar_santa", 80, 160, 80, 80, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key, r.key + std::wcslen(r.key)));
    FightHost host;
    auto c = host.AddMade<MyCharEntity>(r.character, L"partner", 100.0f, 100.0f);
    EXPECT_EQ(c->aiTypeKey, r.key);
    auto ai = host.AttachAi<BF_FightAi>(c, r.key);
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->load.name, r.key);
    EXPECT_EQ(ai->firePeriod, r.period);
    EXPECT_EQ(ai->fireTimer, 0);
    auto zones = host.SpawnedOf<BF_Ai_AtkZone>();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(ai->zone.lock(), zones[0]);
    EXPECT_EQ(zones[0]->collision.boxLeft, r.left);
    EXPECT_EQ(zones[0]->collision.boxTop, r.top);
    EXPECT_EQ(zones[0]->collision.boxRight, r.right);
    EXPECT_EQ(zones[0]->collision.boxBottom, r.bottom);
    EXPECT_EQ(ai->owner.lock(), c);

    // The zone follows the character; the AI stands 16 pixels above it. Removal takes the zone.
    c->x = 140.0f;
    c->prevX = 137.0f;
    c->y = c->prevY = 60.0f;
    ai->Update();
    EXPECT_EQ(zones[0]->x, 140.0f);
    EXPECT_EQ(zones[0]->prevX, 137.0f);
    EXPECT_EQ(zones[0]->y, 60.0f);
    EXPECT_EQ(ai->x, 140.0f);
    EXPECT_EQ(ai->y, 44.0f);
    ai->Remove();
    EXPECT_FALSE(zones[0]->alive);
    EXPECT_FALSE(ai->alive);
    EXPECT_TRUE(ai->zone.expired());
  }
}

TEST(FightAi, ClearingAiEnabledRemovesTheAiWithItsZoneAndIcon) {
  JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
  auto icon = f.ai->icon.lock();
  f.c->aiEnabled = 0;
  f.Frame();
  EXPECT_FALSE(f.ai->alive);
  EXPECT_FALSE(f.zone->alive);
  EXPECT_FALSE(icon->alive);
}

TEST(FightAi, SantasZoneReaches80PixelsUpUntilGhostFireThen160) {
  SantaFight f(L"BF_mychar_santa", L"BF_santa_ai");
  EXPECT_EQ(f.zone->collision.boxTop, 160.0f);  // as made
  auto high = f.host.AddEnemy(100.0f, -20.0f);  // 120 above
  f.Frame();
  EXPECT_EQ(f.zone->collision.boxTop, 80.0f);
  f.Frame();
  EXPECT_TRUE(f.ai->targets.empty());
  f.Give(L"ghostfire_get");
  ASSERT_NE(f.c->ghostFire.keyBit, 0u);
  f.Frame();
  EXPECT_EQ(f.zone->collision.boxTop, 160.0f);
  f.Frame();
  ASSERT_EQ(f.ai->targets.size(), 1u);
  EXPECT_EQ(f.ai->targets[0].lock(), high);
}

// ---- targets ------------------------------------------------------------------------------

TEST(FightAi, TargetsAreLiveReachableVisibleEnemiesNotOwnedByPlayers) {
  enum Change { kPlain, kPlayerOwned, kEnemyOwned, kLifeZero, kHazard, kObjectGroup, kDead,
                kBehindWall, kPath11, kPath10, kUnreachable };
  const struct {
    Change change;
    bool target;
  } cases[] = {
      {kPlain, true},       {kPlayerOwned, false}, {kEnemyOwned, true}, {kLifeZero, false},
      {kHazard, false},     {kObjectGroup, false}, {kDead, false},      {kBehindWall, false},
      {kPath11, false},     {kPath10, true},       {kUnreachable, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k.change));
    JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
    auto e = f.host.AddEnemy(140.0f, 100.0f);  // cell column 8; Jack's is 6
    switch (k.change) {
      case kPlain: break;
      case kPlayerOwned: e->owner = f.p1; break;
      case kEnemyOwned: e->owner = f.host.AddEnemy(400.0f, 100.0f); break;
      case kLifeZero: e->life = 0; break;
      case kHazard: e->hazardAttack = 1; break;
      case kObjectGroup: e->group = kGroupObject; break;
      case kDead: e->alive = 0; break;
      case kBehindWall: f.host.wallColumn = 7.5f; break;
      case kPath11: f.host.pathCells[8] = 11.0f; break;
      case kPath10: f.host.pathCells[8] = 10.0f; break;
      case kUnreachable: f.host.pathCells[8] = -1.0f; break;
    }
    f.zone->Update();
    EXPECT_EQ(f.ai->SelectTargets(), k.target);
    EXPECT_EQ(f.ai->targets.size(), k.target ? 1u : 0u);
  }
}

TEST(FightAi, TargetsKeepTheZonesOrderAndOnlyTheZoneSensesThem) {
  JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
  auto a = f.host.AddEnemy(150.0f, 100.0f);
  auto outside = f.host.AddEnemy(100.0f, 190.0f);  // 90 below: beyond the bottom extent of 80
  auto b = f.host.AddEnemy(60.0f, 100.0f);
  f.zone->Update();
  ASSERT_TRUE(f.ai->SelectTargets());
  ASSERT_EQ(f.ai->targets.size(), 2u);
  EXPECT_EQ(f.ai->targets[0].lock(), a);
  EXPECT_EQ(f.ai->targets[1].lock(), b);
  // Without its zone an AI has no targets, not even those of the last frame.
  f.zone->Remove();
  EXPECT_FALSE(f.ai->SelectTargets());
  EXPECT_TRUE(f.ai->targets.empty());
  (void)outside;
}

// ---- Jack ---------------------------------------------------------------------------------

TEST(FightAi, JacksAimAndFireRhythmByStrength) {
  // Jack at (100, 100) facing right, player 1 far right; one enemy placed relative to him.
  const struct {
    int strength;
    float dx, dy;
    bool up;                   // up pressed every frame
    std::vector<int> attack;   // frames (of 130) with attack
    bool walks;                // Think walks right toward player 1
    uint32_t face;             // the facing key
  } cases[] = {
      // 30 above, 20 aside: off the 8-pixel column at strength 0: Think keeps walking.
      {0, 20, -30, false, {1, 61, 121}, true, 0},
      // At strength 1 the column is 32 wide: up, and the attack held but for one frame in 60.
      {1, 20, -30, true, {}, false, 0},
      // Straight above at strength 0.
      {0, 5, -30, true, {1, 61, 121}, false, 0},
      // Level, behind him: he turns.
      {0, -40, 0, false, {1, 61, 121}, false, kAiFightLeft},
      // Slightly above (within 20): fires without turning, Think walks.
      {0, -40, -10, false, {1, 61, 121}, true, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.strength << " " << k.dx << " " << k.dy);
    JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
    f.c->bubbler.strength = k.strength;
    f.host.AddEnemy(100.0f + k.dx, 100.0f + k.dy);
    std::vector<int> attack, released;
    for (int i = 1; i <= 130; ++i) {
      const uint32_t w = f.Frame();
      EXPECT_EQ((w & kAiFightUp) != 0, k.up) << i;
      EXPECT_EQ((w & kAiFightRight) != 0, k.walks) << i;
      EXPECT_EQ(w & kAiFightLeft, k.face) << i;
      (w & kAttack ? attack : released).push_back(i);
    }
    if (k.strength == 0) {
      EXPECT_EQ(attack, k.attack);
    } else {
      EXPECT_EQ(released, (std::vector<int>{1, 61, 121}));
    }
  }
}

TEST(FightAi, JackStopsFiringWhenTheBubblerRunsDryAndResumesAt20) {
  JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
  f.host.AddEnemy(140.0f, 100.0f);
  f.c->bubbler.ammo = 5;
  std::vector<int> attack;
  for (int i = 1; i <= 200; ++i) {
    if (i == 30) f.c->bubbler.ammo = 0;
    if (i == 70) f.c->bubbler.ammo = 19;
    if (i == 150) f.c->bubbler.ammo = 20;
    if (f.Frame() & kAttack) attack.push_back(i);
    if (i == 30 || i == 149) {
      EXPECT_FALSE(f.ai->mayFire) << i;
    }
  }
  // Dry from frame 30 on; refilled to 20 at frame 150, pressed again from the next frame (the
  // timer ran out long ago).
  EXPECT_EQ(attack, (std::vector<int>{1, 151}));
}

TEST(FightAi, JackCatchesHazardsWhenNoEnemyIsATarget) {
  enum Hazard { kFireflyAbove, kFireflyAhead, kFireflyBehind, kFireflyAboveBlocked, kSpikeAbove,
                kLandedSpikeFirst, kNoCatcher };
  const struct {
    Hazard hazard;
    bool catcher;
    bool up;
  } cases[] = {
      {kFireflyAbove, true, true},   {kFireflyAhead, true, false},
      {kFireflyBehind, false, false}, {kFireflyAboveBlocked, false, false},
      {kSpikeAbove, true, true},     {kLandedSpikeFirst, false, false},
      {kNoCatcher, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k.hazard));
    JackFight f(L"BF_mychar_jack", L"BF_jack_ai", 110.0f);  // player 1 close: Think rests
    if (k.hazard != kNoCatcher) f.Give(L"catcher_get");
    const uint32_t catcherKey = f.c->catcher.keyBit;
    ASSERT_EQ(catcherKey != 0, k.hazard != kNoCatcher);
    switch (k.hazard) {
      case kFireflyAbove:
      case kNoCatcher: f.host.AddObject(f.host.mainLayer, L"BF_enemy_firefly", 104, 40); break;
      case kFireflyAhead: f.host.AddObject(f.host.mainLayer, L"BF_enemy_firefly", 150, 104); break;
      case kFireflyBehind: f.host.AddObject(f.host.mainLayer, L"BF_enemy_firefly", 50, 104); break;
      case kFireflyAboveBlocked:
        f.host.AddObject(f.host.mainLayer, L"BF_enemy_firefly", 104, 40);
        f.host.wallColumn = 6.4f;  // between Jack's column 6.25 and the firefly's 6.5
        break;
      case kSpikeAbove: f.host.AddObject(f.host.mainLayer, L"BF_fallingspike", 96, 20); break;
      case kLandedSpikeFirst: {
        auto spike = f.host.AddObject(f.host.mainLayer, L"BF_fallingspike", 160, 100);
        spike->collision.blockedBottom = 1;
        f.host.AddObject(f.host.mainLayer, L"BF_enemy_firefly", 104, 40);
        break;
      }
    }
    const uint32_t w = f.Frame();
    EXPECT_TRUE(f.ai->targets.empty());
    EXPECT_EQ((w & catcherKey) != 0, k.catcher && catcherKey != 0);
    EXPECT_EQ((w & kAiFightUp) != 0, k.up);
    EXPECT_EQ(w & kAttack, 0u);
  }
}

// ---- the puppy ----------------------------------------------------------------------------

TEST(FightAi, PuppyBitesEvery8FramesAndThinkMovesItOnlyWhenTheEnemyIsAbove) {
  const struct {
    float dy;
    bool walks;
  } cases[] = {{10.0f, false}, {-25.0f, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.dy);
    PuppyFight f(L"BF_mychar_puppy", L"BF_puppy_ai");
    f.host.AddEnemy(120.0f, 100.0f + k.dy);
    std::vector<int> bites;
    for (int i = 1; i <= 20; ++i) {
      const uint32_t w = f.Frame();
      if (w & kAttack) bites.push_back(i);
      EXPECT_EQ((w & kAiFightRight) != 0, k.walks) << i;
    }
    EXPECT_EQ(bites, (std::vector<int>{1, 9, 17}));
    // Its AI shows no icon.
    auto icon = f.ai->icon.lock();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->animation, L"");
  }
}

TEST(FightAi, PuppyTurnsToAnEnemyBehindIt) {
  PuppyFight f(L"BF_mychar_puppy", L"BF_puppy_ai");
  f.host.AddEnemy(80.0f, 110.0f);
  EXPECT_EQ(f.Frame() & (kAiFightLeft | kAiFightRight | kAttack), kAiFightLeft | kAttack);
}

// ---- threats ------------------------------------------------------------------------------

TEST(FightAi, ThreatMeasureOfMovingEntities) {
  // The character at (100, 100).
  const struct {
    float x, y, vx, vy;
    std::optional<float> measure;
  } cases[] = {
      {300, 100, -2, 0, 140.0f},        // straight at it from 200 at speed 2: 30 frames ahead
      {300, 60, -2, 0, std::nullopt},   // passing 40 px from it
      {300, 132, -2, 0, std::nullopt},  // 32 px: still no threat
      {300, 131, -2, 0, std::hypot(140.0f, 31.0f)},  // 31 px: measured 30 frames ahead
      {130, 80, -2, 0, 20.0f},          // passes 20 px from it within 30 frames
      {160, 100, -2, 0, 0.0f},          // reaches it in exactly 30 frames: the line's distance
      {300, 100, 2, 0, 260.0f},         // flying away
      {190, -20, -1.5f, 2, 75.0f},      // diagonal at speed 2.5: (145, 40) in 30 frames
      {300, 100, 0.0005f, -0.0005f, std::nullopt},  // standing still
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << " " << k.y << " " << k.vx << " " << k.vy);
    Entity t;
    t.x = k.x;
    t.y = k.y;
    t.vx = k.vx;
    t.vy = k.vy;
    const std::optional<float> m = BF_BossFightAi::ThreatMeasure(100.0f, 100.0f, t);
    ASSERT_EQ(m.has_value(), k.measure.has_value());
    if (m) {
      EXPECT_NEAR(*m, *k.measure, 1e-3f);
    }
  }
}

TEST(FightAi, PickThreatTakesTheClosestMeasureOrOneWithin8PixelsAtOnce) {
  JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
  auto slow = f.host.AddEnemy(160.0f, 100.0f);  // 60 away at speed 1: (130, 100) in 30 frames
  slow->vx = -1.0f;
  auto passing = f.host.AddEnemy(130.0f, 80.0f);  // passes 20 from it within 30 frames
  passing->vx = -2.0f;
  f.host.AddEnemy(60.0f, 100.0f);  // standing: no threat
  f.zone->Update();
  ASSERT_TRUE(f.ai->SelectTargets());
  EXPECT_EQ(f.ai->PickThreat().lock(), passing);
  passing->y = 60.0f;  // 40 from the line now
  EXPECT_EQ(f.ai->PickThreat().lock(), slow);
  // A standing one within 8 pixels is taken at once, though listed last.
  auto close = f.host.AddEnemy(106.0f, 94.0f);
  f.zone->Update();
  ASSERT_TRUE(f.ai->SelectTargets());
  EXPECT_EQ(f.ai->targets.back().lock(), close);
  EXPECT_EQ(f.ai->PickThreat().lock(), close);
}

// ---- boss modes ---------------------------------------------------------------------------

// The boss fight: Jack (or Santa) with player 1 80 px to the right.
template <class F>
void AddCore(F& f, std::shared_ptr<BF_Boss_ControlCore>& core, std::shared_ptr<Entity>& part,
             bool honeycomb, float partX, float partY) {
  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(L"BF_boss_controlcore", made);
  core = std::dynamic_pointer_cast<BF_Boss_ControlCore>(made);
  f.host.Place(f.host.mainLayer, core, L"BF_boss_controlcore", 400.0f, 0.0f);
  part = f.host.AddEnemy(partX, partY, honeycomb ? L"BF_boss_honeycomb" : L"BF_boss_demonflower");
  (honeycomb ? core->honeycomb : core->demonFlower) = part;
}

TEST(FightAi, BossBarEntersTheCoreModeWithACoreAndTheDelayedCopyWithout) {
  for (bool santa : {false, true}) {
    for (bool withCore : {true, false}) {
      SCOPED_TRACE(testing::Message() << santa << withCore);
      FightHost host;
      auto p1 = host.AddCharacter(L"p1", 180.0f, 100.0f);
      host.player1 = p1;
      auto c = host.AddMade<MyCharEntity>(santa ? L"BF_mychar_santa" : L"BF_mychar_jack",
                                          L"partner", 100.0f, 100.0f);
      auto ai = host.AttachAi<BF_BossFightAi>(c, santa ? L"BF_santa_ai" : L"BF_jack_ai");
      std::shared_ptr<Entity> core;
      if (withCore) {
        BfEntityRegistry().Create(L"BF_boss_controlcore", core);
        host.Place(host.mainLayer, core, L"BF_boss_controlcore", 400.0f, 0.0f);
      }
      ai->Update();
      EXPECT_EQ(ai->fightMode, 0);
      host.bossBar = true;
      ai->Update();
      EXPECT_EQ(ai->fightMode, withCore ? 1 : 2);
      EXPECT_EQ(ai->boss.lock(), core);
      ai->Update();
      EXPECT_EQ(ai->fightMode, withCore ? 1 : 2);
      host.bossBar = false;
      ai->Update();
      EXPECT_EQ(ai->fightMode, 0);
      // A control core gone ends mode 1; with the bar still up the next frame picks mode 2.
      if (withCore) {
        host.bossBar = true;
        ai->Update();
        EXPECT_EQ(ai->fightMode, 1);
        core->alive = 0;
        host.mainLayer->objects.remove(core);
        ai->Update();
        EXPECT_EQ(ai->fightMode, 0);
        ai->Update();
        EXPECT_EQ(ai->fightMode, 2);
      }
    }
  }
}

TEST(FightAi, AiBossFightFlagWithoutTheBarHoldsTheMode) {
  JackFight f(L"BF_mychar_jack", L"BF_jack_ai", 180.0f);
  f.host.flags.insert(L"AIBossFight");
  for (int i = 0; i < 5; ++i) {
    f.Frame();
    EXPECT_EQ(f.ai->fightMode, 2) << i;
  }
  f.host.flags.erase(L"AIBossFight");
  f.Frame();
  EXPECT_EQ(f.ai->fightMode, 0);
  // Without the boss-bar service the AI never changes its mode by itself.
  f.host.table.IsBossLifeBarActive = nullptr;
  f.host.flags.insert(L"AIBossFight");
  f.Frame();
  EXPECT_EQ(f.ai->fightMode, 0);
}

TEST(FightAi, ModeCommandsSetTheMode) {
  const struct {
    const wchar_t* name;
    int mode;
  } cases[] = {{L"fightboss_controlcore", 1}, {L"fightboss_puu&tala", 2}, {L"normal", 0},
               {L"fight", 0}, {L"Normal", 0}};
  for (bool santa : {false, true}) {
    FightHost host;
    auto c = host.AddMade<MyCharEntity>(santa ? L"BF_mychar_santa" : L"BF_mychar_jack",
                                        L"partner", 100.0f, 100.0f);
    auto ai = host.AttachAi<BF_BossFightAi>(c, santa ? L"BF_santa_ai" : L"BF_jack_ai");
    ai->fightMode = 0;
    for (const auto& k : cases) {
      ai->Command(k.name, 7);
      EXPECT_EQ(ai->fightMode, k.mode) << santa;
    }
  }
}

TEST(FightAi, ModeTwoRepeatsTheLeadersKeys19FramesLateWithin96Pixels) {
  JackFight f(L"BF_mychar_jack", L"BF_jack_ai", 180.0f);  // 80 px away
  f.host.bossBar = true;
  ASSERT_TRUE(f.c->owner.expired());
  // Enters mode 2; without a leader player 1 becomes it and nothing else happens.
  EXPECT_EQ(f.Frame(kAiFightSwitch), kAiFightSwitch);
  ASSERT_EQ(f.ai->fightMode, 2);
  EXPECT_EQ(f.c->owner.lock(), f.p1);
  // The leader's word of copy frame t: a direction, plus ok, menu-range and page bits that
  // never pass, plus skill bits that do.
  auto leaderWord = [](int t) -> uint32_t {
    const uint32_t dir[] = {kAiFightLeft, kAiFightRight, kAiFightUp, kDown | kAiFightJump, kAttack};
    return dir[t % 5] | 0x10u | 0x20u | 0x100u << (t % 6) | 0x4000u << (t % 7) | 0x100000u;
  };
  for (int t = 1; t <= 60; ++t) {
    f.p1->inputBits = leaderWord(t);
    const uint32_t w = f.Frame(t % 2 ? kAiFightSwitch : 0);
    const uint32_t keep = t % 2 ? kAiFightSwitch : 0;
    if (t < 20) {
      EXPECT_EQ(w, keep) << t;
    } else {
      EXPECT_EQ(w, keep | (leaderWord(t - 19) & 0xFC0CFu)) << t;
    }
  }
  // Beyond 96 px the base step runs instead: it walks to the leader and copies nothing.
  f.p1->x = 197.0f;
  f.p1->inputBits = kAiFightLeft;
  EXPECT_EQ(f.Frame() & (kAiFightLeft | kAiFightRight), kAiFightRight);
  EXPECT_EQ(f.ai->copyQueue.size(), 19u);
}

TEST(FightAi, JackOnTheControlCore) {
  const struct {
    bool open;
    float partX;
    uint32_t keys;  // the whole input word
  } cases[] = {
      // Closed: to the other player (player 1 at 300).
      {false, 130.0f, kAiFightRight},
      // Open, far: toward the honeycomb only.
      {true, 200.0f, kAiFightRight},
      // Open, within 32: fire and up (and still toward it while more than 16 away).
      {true, 120.0f, kAiFightRight | kAiFightUp | kAttack},
      {true, 90.0f, kAiFightUp | kAttack},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.open << " " << k.partX);
    JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
    std::shared_ptr<BF_Boss_ControlCore> core;
    std::shared_ptr<Entity> comb;
    AddCore(f, core, comb, true, k.partX, 20.0f);
    core->honeycombOpen = k.open;
    f.host.bossBar = true;
    f.c->jump.airborne = 1;
    f.c->jump.keyLatch = 1;
    EXPECT_EQ(f.Frame(kDown | kAiFightSwitch), k.keys);
    EXPECT_EQ(f.ai->fightMode, 1);
    EXPECT_EQ(f.c->jump.airborne, 0);
    EXPECT_EQ(f.c->jump.keyLatch, 0);
  }
}

TEST(FightAi, JackAnswersAThreatAtTheCoreByFiringAndJumpingAway) {
  JackFight f(L"BF_mychar_jack", L"BF_jack_ai");
  std::shared_ptr<BF_Boss_ControlCore> core;
  std::shared_ptr<Entity> comb;
  AddCore(f, core, comb, true, 300.0f, 20.0f);
  f.host.bossBar = true;
  auto shot = f.host.AddEnemy(160.0f, 100.0f, L"shot");
  shot->vx = -2.0f;
  // Closed and the first target is the shot, not the honeycomb: no walk; the shot: fire, up and
  // away from it.
  EXPECT_EQ(f.Frame(), kAttack | kAiFightUp | kAiFightLeft);
  // Dry: he runs to the other player instead.
  f.c->bubbler.ammo = 0;
  EXPECT_EQ(f.Frame(), kAiFightRight);
  // The demon flower is never Jack's threat.
  f.c->bubbler.ammo = 100;
  shot->alive = 0;
  auto flower = f.host.AddEnemy(104.0f, 100.0f, L"BF_boss_demonflower");
  core->demonFlower = flower;
  f.Frame();
  EXPECT_TRUE(f.ai->PickThreat().expired());
}

TEST(FightAi, SantaOnTheControlCoreJumpsAtTheFlowersAimAndFires) {
  // The flower at x 150 with extents 8 and 24: aim x 166.
  const struct {
    float santaX, flowerY;
    uint32_t keys;
  } cases[] = {
      {100, 100, kAiFightRight},                     // 66 from the aim
      {140, 100, kAiFightRight | kAiFightJump | kAiFightUp | kAttack},  // within 32 of the aim; the flower level
      {140, 60, kAiFightRight | kAiFightJump},              // the flower 40 above: no shot
      {180, 100, kAiFightJump | kAiFightUp | kAttack},      // within 16 of the aim, 30 from the flower
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.santaX);
    SantaFight f(L"BF_mychar_santa", L"BF_santa_ai");
    f.c->x = f.c->prevX = f.zone->x = k.santaX;
    std::shared_ptr<BF_Boss_ControlCore> core;
    std::shared_ptr<Entity> flower;
    AddCore(f, core, flower, false, 150.0f, k.flowerY);
    flower->collision.boxLeft = 8.0f;
    flower->collision.boxRight = 24.0f;
    core->flowerOpen = true;
    f.host.bossBar = true;
    f.c->jump.airborne = 1;
    EXPECT_EQ(f.Frame(), k.keys);
    EXPECT_EQ(f.c->jump.airborne, (k.keys & kAiFightJump) ? 0 : 1);
  }
}

TEST(FightAi, SantasAnswersToAThreat) {
  // Santa at (100, 100) with the ghost fire; player 1 at 300.
  const struct {
    float x, y;
    int timer;  // fireTimer before the answer
    uint32_t keys;  // without the ghost-fire key, which every answer presses
  } cases[] = {
      {110, 100, 0, kDown | kAttack},  // low and close
      {110, 100, 5, 0},
      {130, 40, 0, kAiFightUp | kAttack},     // above, within 64
      {180, 40, 0, kAiFightRight | kAttack},  // above, 80 to the right
      {20, 40, 0, kAiFightLeft | kAttack},
      {130, 40, 5, kAiFightLeft},             // timer running: away from it
      {103, 40, 5, kAiFightRight},            // overhead: to the other player
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << " " << k.y << " " << k.timer);
    SantaFight f(L"BF_mychar_santa", L"BF_santa_ai");
    f.Give(L"ghostfire_get");
    const uint32_t ghost = f.c->ghostFire.keyBit;
    auto t = f.host.AddEnemy(k.x, k.y);
    f.ai->fireTimer = k.timer;
    f.c->inputBits = 0;
    f.ai->RespondToThreat(t);
    EXPECT_EQ(f.c->inputBits, k.keys | ghost);
    EXPECT_EQ(f.ai->fireTimer, k.timer != 0 ? k.timer : 8);
  }
  // Overhead with no other player: away from the shot.
  SantaFight f(L"BF_mychar_santa", L"BF_santa_ai");
  f.host.player1.reset();
  auto t = f.host.AddEnemy(103.0f, 40.0f);
  f.ai->fireTimer = 5;
  f.c->inputBits = 0;
  f.ai->RespondToThreat(t);
  EXPECT_EQ(f.c->inputBits & (kAiFightLeft | kAiFightRight), kAiFightLeft);
}

TEST(FightAi, SantaAimsTheGhostFireAndAttacksEvery8Frames) {
  const struct {
    float dx, dy;
    uint32_t held;  // pressed every frame besides the ghost fire
    bool returns;
  } cases[] = {
      {5, -30, kAiFightUp, true},    // high in her column
      {-30, 0, kAiFightLeft, true},  // level behind her: she turns
      {30, -10, 0, false},    // slightly above: Think walks on
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.dx << " " << k.dy);
    SantaFight f(L"BF_mychar_santa", L"BF_santa_ai");
    f.Give(L"ghostfire_get");
    const uint32_t ghost = k.returns ? f.c->ghostFire.keyBit : 0;
    auto t = f.host.AddEnemy(100.0f + k.dx, 100.0f + k.dy);
    std::vector<int> attacks;
    for (int i = 1; i <= 17; ++i) {
      f.c->inputBits = 0;
      if (f.ai->fireTimer > 0) --f.ai->fireTimer;
      EXPECT_EQ(f.ai->AttackTarget(t), k.returns);
      if (f.c->inputBits & kAttack) attacks.push_back(i);
      EXPECT_EQ(f.c->inputBits & ~kAttack, k.held | ghost) << i;
    }
    EXPECT_EQ(attacks, (std::vector<int>{1, 9, 17}));
  }
}

}  // namespace
