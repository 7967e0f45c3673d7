// Hits and touches: sides, limits, memory, the triggers and the box edge rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "world_entity_fixture.h"

namespace {

using WorldHitsEvents = std::vector<std::pair<std::wstring, std::wstring>>;

// A player stand-in in the main layer's quadtree, as the game's player step puts it there.
std::shared_ptr<Probe> AddPlayer(World& w, float x, float y) {
  auto p = std::static_pointer_cast<Probe>(World::Create(L"player"));
  p->x = x;
  p->y = y;
  p->entityLayer = &w.res.GetEntityLayer(w.main);
  p->mapLayer = &w.main;
  p->services = &w.table;
  p->collision.tileGrid = &w.main.tileGrid;
  p->OnAdded(p);
  w.res.InsertEntityIntoQuadtree(*p);
  return p;
}

TEST(HitsTest, Sides) {
  // Attacker: an enemy-list entity with an owner (or none); victim by group and owner.
  struct Case {
    const char* what;
    int ownerGroup;  // -1: no owner
    const wchar_t* victimType;
    bool hazard, hits;
  } cases[] = {
      {"player's shot vs enemy", kGroupPlayer, L"enemy", false, true},
      {"player's shot vs object", kGroupPlayer, L"obj", false, true},
      {"enemy vs enemy", -1, L"enemy", false, false},
      {"enemy vs object", -1, L"obj", false, true},
      {"enemy's shot vs enemy", kGroupEnemy, L"enemy", false, false},
      {"enemy's shot vs object", kGroupEnemy, L"obj", false, true},
      {"hazard vs own side", -1, L"enemy", true, true},
  };
  for (const auto& c : cases) {
    World w;
    auto victim = w.Add(c.victimType, 100, 100);
    victim->damage = 0;
    auto shot = w.Add(L"enemy_shot", 104, 100);
    shot->damage = 3;
    shot->hazardAttack = c.hazard;
    std::shared_ptr<Entity> owner;
    if (c.ownerGroup >= 0) {
      owner = std::make_shared<Probe>(c.ownerGroup);
      shot->owner = owner;
    }
    w.Step();
    EXPECT_EQ(victim->takeCalls > 0, c.hits) << c.what;
  }
}

TEST(HitsTest, PlayersAreHitByEnemiesNotByTheirOwnShots) {
  World w;
  auto player = AddPlayer(w, 100, 100);
  w.player1 = player;
  auto own = w.Add(L"enemy_shot", 100, 100);
  own->owner = player;
  own->damage = 1;
  auto foe = w.Add(L"enemy", 300, 100);
  foe->damage = 1;
  w.Step();
  EXPECT_EQ(player->takeCalls, 0);
  foe->x = 104;
  foe->onUpdate = nullptr;
  w.Step();
  EXPECT_EQ(player->takeCalls, 1);
}

TEST(HitsTest, HazardSparesTheGuarded) {
  struct Case {
    bool victimHazard, victimProof;
    int cooldown;
    bool hits;
  } cases[] = {{false, false, 0, true}, {true, false, 0, false}, {false, true, 0, false},
               {false, false, 5, false}};
  for (const auto& c : cases) {
    World w;
    auto victim = w.Add(L"enemy", 100, 100);
    victim->hazardAttack = c.victimHazard;
    victim->hazardProof = c.victimProof;
    victim->hazardImmunityTimer = c.cooldown + 1;  // the victim's update counts down once
    victim->attackArmed = 0;
    auto spikes = w.Add(L"enemy", 300, 300);
    spikes->hazardAttack = 1;
    spikes->damage = 1;
    spikes->x = 104;
    spikes->y = 100;
    w.Step();
    EXPECT_EQ(victim->takeCalls > 0, c.hits) << c.victimHazard << c.victimProof << c.cooldown;
  }
}

TEST(HitsTest, LimitsAndMemory) {
  struct Case {
    int limit, memory, steps, takes;
  } cases[] = {
      {1, -1, 5, 1},    // limit 1: the exchange stops after one hit
      {0, -1, 40, 1},   // remembered for good
      {0, 30, 30, 1},   // not again before 30 steps
      {0, 30, 32, 2},   // again after them
      {3, 0, 1, 3},     // memory 0: the remaining limit at once
  };
  for (const auto& c : cases) {
    World w;
    auto victim = w.Add(L"obj", 100, 100);
    victim->life = 1000;
    auto a = w.Add(L"enemy", 104, 100);
    a->damage = 1;
    a->maxHits = c.limit;
    a->hitMemoryFrames = c.memory;
    for (int i = 0; i < c.steps; ++i) w.Step();
    EXPECT_EQ(victim->takeCalls, c.takes) << c.limit << " " << c.memory << " " << c.steps;
  }
}

TEST(HitsTest, HitLandsAtTheCentreOfTheOverlap) {
  World w;
  auto victim = w.Add(L"obj", 100, 100);  // [92, 108] x [92, 108]
  victim->dealtValue = 3;
  auto a = w.Add(L"enemy", 104, 90);       // [96, 112] x [82, 98]
  a->damage = 7;
  w.Step();
  EXPECT_EQ(a->hitCalls, 1);
  EXPECT_FLOAT_EQ(a->hitX, 102.0f);
  EXPECT_FLOAT_EQ(a->hitY, 95.0f);
  EXPECT_EQ(a->hitDealt, 3);
  EXPECT_EQ(victim->life, 7);
}

TEST(HitsTest, LimitReachedStopsAtTheNextCandidate) {
  World w;
  auto first = w.Add(L"obj", 100, 100);
  auto second = w.Add(L"obj", 102, 100);
  auto a = w.Add(L"enemy", 104, 100);
  a->damage = 1;
  a->maxHits = 1;
  w.Step();
  EXPECT_EQ(first->takeCalls + second->takeCalls, 1);
  EXPECT_TRUE(w.res.ExchangeHit(a, second));
}

TEST(HitsTest, HurtAndDamageTriggers) {
  struct Case {
    bool victimIsPlayer;
    int dealt;
    WorldHitsEvents events;
    int eventPlayer;
  } cases[] = {
      {true, 2, {{L"v", L"tHurt"}, {L"a", L"tDamage"}}, 1},
      {true, 0, {{L"v", L"tHurt"}}, -1},  // tHurt even without damage; tDamage needs 1
      {false, 5, {{L"v", L"tHurt"}}, -1},
  };
  for (const auto& c : cases) {
    World w;
    std::shared_ptr<Probe> victim;
    if (c.victimIsPlayer) {
      victim = AddPlayer(w, 100, 100);
      w.player2 = victim;
    } else {
      victim = w.Add(L"obj", 100, 100);
    }
    victim->load.event = L"v";
    victim->load.flags[kFlagTHurt] = 1;
    victim->dealtValue = c.dealt;
    auto a = w.Add(L"enemy", 104, 100);
    a->damage = 5;
    a->hitMemoryFrames = 1;
    a->load.event = L"a";
    a->load.flags[kFlagTDamage] = 1;
    w.Step();
    EXPECT_EQ(w.TakeEvents(), c.events);
    EXPECT_EQ(w.eventPlayer, c.eventPlayer);
    for (int i = 0; i < 4; ++i) w.Step();  // raised once: the flags are cleared
    EXPECT_TRUE(w.TakeEvents().empty());
    EXPECT_GT(victim->takeCalls, 1);
  }
}

TEST(HitsTest, SharedEdgesAndOutsideBoxes) {
  World w;
  // Boxes sharing the edge x = 108: they touch for hits and the touching query, not for the
  // touch pass.
  auto victim = w.Add(L"obj", 100, 100);
  auto a = w.Add(L"enemy", 116, 100);
  a->damage = 1;
  auto item = w.Add(L"obj_item", 132, 100);  // shares x = 124 with the enemy's box
  item->touchTest = 1;
  item->collectable = true;
  // Outside the map: neither hits nor is hit.
  auto outsideFoe = w.Add(L"enemy", -30, 100);
  outsideFoe->damage = 1;
  auto outsideVictim = w.Add(L"obj", -36, 100);
  w.Step();
  EXPECT_EQ(victim->takeCalls, 1);
  EXPECT_EQ(a->collected, 0);
  EXPECT_EQ(outsideVictim->takeCalls, 0);
  victim->touching.clear();
  w.res.QueryTouching(victim, nullptr);
  ASSERT_EQ(victim->touching.size(), 1u);
  EXPECT_EQ(victim->touching[0].lock(), a);
  // Overlapping by a little, the item is offered to every toucher.
  item->x = 131;
  w.Step();
  EXPECT_EQ(a->collected, 1);
}

TEST(HitsTest, InvertedBoxesMeetNothing) {
  World w;
  auto victim = w.Add(L"obj", 100, 100);
  auto a = w.Add(L"enemy", 100, 100);
  a->damage = 1;
  a->collision.boxLeft = -9;  // extents sum to -1: an empty box
  w.Step();
  EXPECT_EQ(victim->takeCalls, 0);
  victim->touching.clear();
  w.res.QueryTouching(a, nullptr);
  EXPECT_TRUE(a->touching.empty());
  // A negative extent that still leaves a box shifts it: [102, 110] hits the box [92, 108].
  a->collision.boxLeft = -2;
  a->collision.boxRight = 10;
  w.Step();
  EXPECT_EQ(victim->takeCalls, 1);
}

}  // namespace

namespace {

// An attacker whose attack values the test sets, and a victim that keeps what it was handed.
struct SetAttacker : Probe {
  SetAttacker() : Probe(kGroupEnemy) { load.name = L"enemy_set"; }
  int setDamage = 1;
  float setAngle = 0, setStrength = 0, setSecond = 0;
  void GetAttack(std::weak_ptr<Entity>, int& d, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    d = setDamage;
    angle = setAngle;
    flag = false;
    a = 0;
    b = setStrength;
    c = setSecond;
  }
};
struct KeptVictim : Probe {
  KeptVictim() : Probe(kGroupObject) {}
  int gotDamage = -1;
  float gotAngle = -1, gotStrength = -1, gotSecond = -1;
  bool TakeDamage(std::weak_ptr<Entity>, int d, float angle, bool, int, float b, float c,
                  int& dealt) override {
    gotDamage = d;
    gotAngle = angle;
    gotStrength = b;
    gotSecond = c;
    dealt = d;
    return true;
  }
};

}  // namespace

// Attack values that are not finite numbers in range (as a map, a script or a save can give an
// entity) reach the victim bounded: no NaN, no flinging, no healing; each refusal is one line on
// stderr, once per attacker type and value.
TEST(HitsTest, AttackValuesOutOfRangeAreBounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    int damage;
    float angle, strength, second;
    int gotDamage;
    float gotAngle, gotStrength, gotSecond;
    const char* line;  // expected on stderr, empty: nothing
  } cases[] = {
      {"in range", 3, 225, 2, 2, 3, 225, 2, 2, ""},
      {"largest strength", 3, 90, 16, 0, 3, 90, 16, 0, ""},
      {"NaN angle", 3, nan, 2, 0, 3, 0, 0, 0, "knock-back angle nan"},
      {"infinite angle", 3, -inf, 2, 0, 3, 0, 0, 0, "knock-back angle -inf"},
      {"strength 1e7", 3, 270, 1e7f, 0, 3, 270, 16, 0, "knock-back strength 1e+07"},
      {"NaN strength", 3, 270, nan, 0, 3, 270, 0, 0, "knock-back strength nan"},
      {"negative strength", 3, 270, -4, 0, 3, 270, 0, 0, "knock-back strength -4"},
      {"negative damage", -5, 270, 1, 0, 0, 270, 1, 0, "damage -5"},
      {"NaN last value", 3, 270, 1, nan, 3, 270, 1, 0, "attack value nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto victim = std::make_shared<KeptVictim>();
    auto attacker = std::make_shared<SetAttacker>();
    for (const std::shared_ptr<Probe>& e : {std::shared_ptr<Probe>(victim),
                                            std::shared_ptr<Probe>(attacker)}) {
      e->x = 100;
      e->y = 100;
      e->entityLayer = &w.res.GetEntityLayer(w.main);
      e->mapLayer = &w.main;
      e->services = &w.table;
      e->OnAdded(e);
      w.res.InsertEntityIntoQuadtree(*e);
    }
    attacker->setDamage = c.damage;
    attacker->setAngle = c.angle;
    attacker->setStrength = c.strength;
    attacker->setSecond = c.second;
    testing::internal::CaptureStderr();
    w.res.ExchangeHit(attacker, victim);
    attacker->hitMemory.clear();
    w.res.ExchangeHit(attacker, victim);  // the same refusal again: no second line
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(victim->gotDamage, c.gotDamage);
    EXPECT_EQ(victim->gotAngle, c.gotAngle);
    EXPECT_EQ(victim->gotStrength, c.gotStrength);
    EXPECT_EQ(victim->gotSecond, c.gotSecond);
    if (*c.line == '\0') {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(c.line), std::string::npos) << err;
      EXPECT_NE(err.find("enemy_set"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

TEST(HitsTest, AnEnemyMeetsWhatItsEarlierNeighboursLeft) {
  // Enemy a hits v1 first, and v1's reaction changes what enemy b, next in the list, meets:
  // b's query is made with b's box and the tree as they are after a's exchange.
  enum Reaction { kNothing, kV2LeavesTheTree, kBMovesOntoV3 };
  struct Case {
    const char* what;
    Reaction reaction;
    int v2Takes, v3Takes;
  } cases[] = {
      {"no reaction: b hits its neighbour v2", kNothing, 1, 0},
      {"v2 left the tree before b's turn", kV2LeavesTheTree, 0, 0},
      {"b stands by v3 when its turn comes", kBMovesOntoV3, 0, 1},
  };
  for (const auto& c : cases) {
    World w;
    auto a = w.Add(L"enemy", 104, 100);  // [96, 112] x [92, 108], over v1
    auto b = w.Add(L"enemy", 204, 100);  // over v2; at x 300 over v3
    a->damage = b->damage = 1;
    auto v2 = w.Add(L"obj", 200, 100);
    auto v3 = w.Add(L"obj", 296, 100);
    // More enemies after b, away from everyone, so that b is not the list's last.
    for (int i = 0; i < 6; ++i) w.Add(L"enemy", 20.0f + 30.0f * float(i), 40);
    auto v1 = w.Add(L"obj", 100, 100);
    v1->onTakeDamage = [&, reaction = c.reaction](Probe&) {
      if (reaction == kV2LeavesTheTree) EntityRes::RemoveEntityFromQuadtree(*v2);
      if (reaction == kBMovesOntoV3) b->x = 300;
    };
    w.Step();
    EXPECT_EQ(v1->takeCalls, 1) << c.what;
    EXPECT_EQ(v2->takeCalls, c.v2Takes) << c.what;
    EXPECT_EQ(v3->takeCalls, c.v3Takes) << c.what;
  }
}

TEST(HitsTest, ASideChangedByAHitCountsForTheNextAttackers) {
  // Enemy a first meets c, a minion of the boss (its side worked out and refused), then hits v,
  // whose reaction may move the boss to the players' side. Minion b, next in the list, then
  // attacks as the boss's side is now: it hits the lone enemy e beside it only after the move.
  struct Case {
    const char* what;
    bool bossChangesSides;
    int eTakes;
  } cases[] = {
      {"the boss stays an enemy: b spares e", false, 0},
      {"the boss joins the players: b hits e", true, 1},
  };
  for (const auto& c : cases) {
    World w;
    auto boss = std::make_shared<Probe>(kGroupEnemy);
    auto a = w.Add(L"enemy", 104, 100);
    auto b = w.Add(L"enemy", 244, 100);
    b->owner = boss;
    auto minion = w.Add(L"enemy", 90, 100);  // boxes: a [96, 112], the minion [82, 98]
    minion->owner = boss;
    auto e = w.Add(L"enemy", 240, 100);
    auto v = w.Add(L"obj", 116, 100);  // [108, 124]: a's only
    a->damage = b->damage = 1;
    v->onTakeDamage = [&boss, change = c.bossChangesSides](Probe&) {
      if (change) boss->group = kGroupPlayer;
    };
    w.Step();
    EXPECT_EQ(v->takeCalls, 1) << c.what;
    EXPECT_EQ(e->takeCalls, c.eTakes) << c.what;
  }
}
