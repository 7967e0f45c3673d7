// The player list, the players' triggers, the exchange of the players and the nearest-global
// queries of a running game.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace game_test {
namespace {

EntityLoad Placed(const wchar_t* type, int x, int y, const wchar_t* event, EntityLoadFlag flag) {
  EntityLoad r;
  r.name = type;
  r.x = x;
  r.y = y;
  r.event = event;
  r.flags[flag] = 1;
  return r;
}

TEST_F(GameFixture, TouchTriggerQueuesOnceAndAgainAfterTheEventEnds) {
  AddMainLayer(20, 10, {Placed(L"sign", 5, 5, L"Touched", kFlagTTouch)});
  auto p = AddPlayer(L"hero", 5 * 16 + 8, 5 * 16 + 8);
  game->player1 = p;
  std::vector<std::wstring> queued;
  game->events.onEventQueued = [&queued](const QueuedEvent& e) {
    queued.push_back(e.name + L"/" + e.trigger);
  };
  game->Update();
  ASSERT_EQ(queued, std::vector<std::wstring>{L"Touched/tTouch"});
  EXPECT_EQ(game->lastCheckPlayer, 0);
  // While it is queued (the runner waits for the players to stand), standing there queues
  // nothing more.
  game->events.waitStanding = 1;
  game->Update();
  game->Update();
  EXPECT_EQ(queued.size(), 1u);
  // Once the runner has ended it, the next step queues it again.
  game->events.waitStanding = 0;
  game->Update();
  EXPECT_EQ(queued.size(), 2u);
  // Walking away ends the touching.
  game->events.Clear();
  p->x = p->prevX = 15 * 16 + 8;
  game->Update();
  game->Update();
  EXPECT_EQ(queued.size(), 2u);
  // Dead on the sign (a character's death hides it), the player sets it off no more; shown again,
  // it does.
  p->x = p->prevX = 5 * 16 + 8;
  p->life = 0;
  p->hidden = 1;
  for (int i = 0; i < 3; ++i) game->Update();
  EXPECT_EQ(queued.size(), 2u);
  p->life = 3;
  p->hidden = 0;
  game->Update();
  EXPECT_EQ(queued.size(), 3u);
}

TEST_F(GameFixture, CheckTriggerNeedsTheCheckActionAndTheIdleCheckShowsOneBubblePerPress) {
  AddMainLayer(20, 10, {Placed(L"sign", 5, 5, L"Read", kFlagTCheck)});
  auto p = AddPlayer(L"hero", 12 * 16 + 8, 5 * 16 + 8);  // beside nothing
  game->player1 = p;
  std::vector<std::wstring> queued;
  game->events.onEventQueued = [&queued](const QueuedEvent& e) { queued.push_back(e.trigger); };
  // check pressed: held two steps, released, pressed again
  const uint8_t presses[] = {0, 1, 1, 0, 1};
  size_t bubbles = 0;
  for (uint8_t pressed : presses) {
    p->checkActive = pressed;
    game->Update();
    bubbles += game->damageNumbers.marks.size();
    game->damageNumbers.marks.clear();
  }
  EXPECT_EQ(bubbles, 2u);
  EXPECT_TRUE(queued.empty());
  // Standing on the sign without checking queues nothing; checking queues "tCheck".
  p->x = p->prevX = 5 * 16 + 8;
  p->checkActive = 0;
  game->Update();
  EXPECT_TRUE(queued.empty());
  p->checkActive = 1;
  game->Update();
  EXPECT_EQ(queued, std::vector<std::wstring>{L"tCheck"});
  // The press that started the event is spent: held on after the event (as through a door into
  // the next room) it shows no mark, away from the sign too; a new press does.
  game->events.Clear();
  p->x = p->prevX = 12 * 16 + 8;
  game->Update();
  EXPECT_TRUE(game->damageNumbers.marks.empty());
  p->checkActive = 0;
  game->Update();
  p->checkActive = 1;
  game->Update();
  EXPECT_EQ(game->damageNumbers.marks.size(), 1u);
}

TEST_F(GameFixture, DeadPlayerListEntitiesLeaveTheListAndTheGlobalMap) {
  AddMainLayer(20, 10);
  auto a = AddPlayer(L"partner", 40, 40);
  auto b = AddPlayer(L"other", 60, 40);
  a->globalId = L"pal";
  game->globalEntities[L"pal"] = a;
  game->globalEntities[L"keep"] = b;
  a->Remove();
  game->Update();
  ASSERT_EQ(game->playerList.size(), 1u);
  EXPECT_EQ(game->playerList[0], b);
  EXPECT_EQ(game->globalEntities.count(L"pal"), 0u);
  EXPECT_EQ(game->globalEntities.count(L"keep"), 1u);
  // Registered globals join the list at the next main-layer step, last registered first.
  auto g1 = MakePlain(L"g1");
  auto g2 = MakePlain(L"g2");
  game->services.RegisterGlobalEntity(game->services.GameContext, g1, L"one");
  game->services.RegisterGlobalEntity(game->services.GameContext, g2, L"two");
  EXPECT_EQ(g1->services, &game->services);
  EXPECT_EQ(game->services.FindGlobalEntity(game->services.GameContext, L"two").lock(), g2);
  game->Update();
  ASSERT_EQ(game->playerList.size(), 3u);
  EXPECT_EQ(game->playerList[1], g2);
  EXPECT_EQ(game->playerList[2], g1);
}

TEST_F(GameFixture, NearestGlobalEntityQueries) {
  struct Global {
    const wchar_t* id;
    const wchar_t* type;
    float x, y;
    bool hidden;
  };
  const Global globals[] = {{L"a", L"pal", 100, 0, false},  {L"b", L"pal", 120, 0, false},
                            {L"c", L"pal", 80, 0, false},   {L"h", L"pal", 101, 0, true},
                            {L"n", L"null", 100, 1, false}};
  std::vector<std::shared_ptr<Entity>> keep;
  for (const Global& g : globals) {
    auto e = MakePlain(g.type);
    e->x = g.x;
    e->y = g.y;
    e->hidden = g.hidden ? 1 : 0;
    game->globalEntities[g.id] = e;
    keep.push_back(e);
  }
  auto at = [&](std::weak_ptr<Entity> r) { return r.lock() ? r.lock()->x : -1.0f; };
  struct Case {
    float x;
    int side;  // -1: no side
    float expected;
  };
  const Case cases[] = {{100, -1, 100}, {100, 0, 100}, {100, 1, 100}, {110, 1, 120},
                        {90, 0, 80},    {70, 0, -1},   {130, 1, -1},  {130, 7, 120}};
  for (const Case& c : cases) {
    const float got = c.side < 0 ? at(game->FindNearestGlobalEntity(c.x, 0))
                                 : at(game->FindNearestGlobalEntityOnSide(c.x, 0, c.side));
    EXPECT_EQ(got, c.expected) << c.x << " side " << c.side;
  }
  // Equal distances: the first entity met in the map's order wins.
  const float midpoint = 110.0f;
  float first = -1.0f;
  for (const auto& [id, ref] : game->globalEntities) {
    auto e = ref.lock();
    if (e->load.name == L"pal" && !e->hidden && (e->x == 100.0f || e->x == 120.0f)) {
      first = e->x;
      break;
    }
  }
  EXPECT_EQ(at(game->FindNearestGlobalEntity(midpoint, 0)), first);
  // The sight test filters.
  game->services.IsSightBlocked = [](std::weak_ptr<Entity> e, float, float, float, float) {
    return e.lock()->x == 100.0f;
  };
  // b (120) and c (80) are equally near; b was registered first.
  EXPECT_EQ(at(game->FindNearestVisibleGlobalEntity(100, 0)), 120.0f);
  EXPECT_EQ(at(game->FindNearestVisibleGlobalEntityOnSide(100, 0, 1)), 120.0f);
}

TEST_F(GameFixture, SwappingExchangesPlayersCameraTargetsAndPanels) {
  AddMainLayer(20, 10);
  auto a = AddPlayer(L"hero", 40, 40);
  auto b = AddPlayer(L"friend", 80, 40);
  game->player1 = a;
  game->player2 = b;
  game->ui.player1Panel.uiName = L"A";
  game->ui.player2Panel.uiName = L"B";
  b->aiEnabled = 1;
  game->SwapPlayers();
  EXPECT_EQ(game->player1.lock(), b);
  EXPECT_EQ(game->player2.lock(), a);
  EXPECT_EQ(game->ui.player1Panel.uiName, L"B");
  EXPECT_EQ(game->GetPlayerIndex(a), 1);
  EXPECT_EQ(game->GetPlayerIndex(b), 0);
  EXPECT_EQ(game->GetPlayerIndex(std::weak_ptr<Entity>()), -1);
  // The AI goes with the second place.
  EXPECT_EQ(b->aiEnabled, 0);
  EXPECT_EQ(a->aiEnabled, 1);
}

TEST_F(GameFixture, SwitchBitHandsPlayerTwoBetweenAiAndHuman) {
  AddMainLayer(20, 10);
  auto a = AddPlayer(L"hero", 40, 40);
  auto b = AddPlayer(L"friend", 80, 40);
  game->player1 = a;
  game->player2 = b;
  b->aiEnabled = 1;
  b->aiTypeKey = L"friend_ai";
  game->Update();  // the partner is made and filed beside its character
  auto partner = b->aiController.lock();
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(partner->load.name, L"friend_ai");
  b->inputBits = 0x2000u;
  game->UpdatePartners();
  EXPECT_EQ(b->aiEnabled, 0);
  EXPECT_EQ(partner->alive, 0);
  EXPECT_EQ(playerCount, 2);
  b->heldBits = 0;
  game->UpdatePartners();
  EXPECT_EQ(b->aiEnabled, 1);
  EXPECT_EQ(playerCount, 1);
  // Without the script's permission the bit does nothing.
  b->inputBits = 0x2000u;
  game->enablePlayer2AISwitch = 0;
  game->UpdatePartners();
  EXPECT_EQ(b->aiEnabled, 1);
}

// Creation as the plug-in binding does it: a known type comes back unnamed (the game names it),
// an unknown one as the plug-in's "null" entity, which names itself.
std::vector<std::shared_ptr<Entity>> g_created;  // kept, so weak references can be read

TEST_F(GameFixture, AnAiTypeThatNoPluginKnowsTurnsTheAiOff) {
  game->services.CreateEntityByName = [](const wchar_t* name) {
    auto e = std::make_shared<Entity>();
    if (std::wstring(name) != L"friend_ai") e->load.name = L"null";
    g_created.push_back(e);
    return e;
  };
  struct Case {
    const wchar_t* aiType;
    const wchar_t* partnerName;
    uint8_t aiAfter;
  } cases[] = {
      {L"friend_ai", L"friend_ai", 1},
      {L"no_such_ai", L"null", 0},
      {L"null", L"null", 0},
  };
  AddMainLayer(20, 10);
  for (const Case& c : cases) {
    game->playerList.clear();
    auto b = AddPlayer(L"friend", 80, 40);
    b->aiEnabled = 1;
    b->aiTypeKey = c.aiType;
    game->UpdatePartners();
    auto partner = b->aiController.lock();
    ASSERT_NE(partner, nullptr) << c.aiType;
    EXPECT_EQ(partner->load.name, c.partnerName) << c.aiType;
    EXPECT_EQ(b->aiEnabled, c.aiAfter) << c.aiType;
  }
  g_created.clear();
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// Records the damage it takes.
class DamageRecorder : public Entity {
 public:
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    taken += damage;
    dealt = damage;
    return true;
  }
  int taken = 0;
};

TEST_F(GameFixture, DebugKillHitsOnlyMainLayerEnemiesByTypeName) {
  table.CreateEntityByName = [](const wchar_t* type) -> std::shared_ptr<Entity> {
    auto e = std::make_shared<DamageRecorder>();
    e->load.name = type;
    return e;
  };
  game = std::make_unique<MyGame>();
  game->Init(nullptr, nullptr, nullptr, &view, table);
  EntityLoad fuzz, plain, exact;
  fuzz.name = L"BF_enemy_fuzz";
  plain.name = L"BF_crate";
  exact.name = L"enemy";
  fuzz.x = plain.x = exact.x = 2;
  AddMainLayer(20, 10, {fuzz, plain, exact});
  game->Update();  // places the layer's entities
  game->debugKillRequest = 1;
  game->Update();
  EXPECT_EQ(game->debugKillRequest, 0);
  std::map<std::wstring, int> taken;
  for (const auto& [mapLayer, layer] : game->entities.Layers()) {
    for (EntityList* list : {&layer->objects, &layer->enemies}) {
      for (const auto& e : *list) taken[e->load.name] = static_cast<DamageRecorder&>(*e).taken;
    }
  }
  EXPECT_EQ(taken[L"BF_enemy_fuzz"], 9999);
  EXPECT_EQ(taken[L"BF_crate"], 0);
  EXPECT_EQ(taken[L"enemy"], 0);
}

TEST_F(GameFixture, LandingWaitAndConfirmKeysFollowTheStandingPlayers) {
  auto a = MakePlain(L"hero");
  auto b = MakePlain(L"friend");
  game->player1 = a;
  game->player2 = b;
  struct Case {
    bool p1Stands, p2Stands, p2Null, released;
  };
  const Case cases[] = {{false, true, false, false}, {true, false, false, false},
                        {true, true, false, true},   {true, false, true, true}};
  for (const Case& c : cases) {
    a->collision.blockedBottom = c.p1Stands;
    b->collision.blockedBottom = c.p2Stands;
    b->load.name = c.p2Null ? L"null" : L"friend";
    game->events.waitStanding = true;
    game->ReleaseLandingWait();
    EXPECT_EQ(!game->events.waitStanding, c.released)
        << c.p1Stands << c.p2Stands << c.p2Null;
  }
  a->collision.blockedBottom = 1;
  b->collision.blockedBottom = 0;
  a->heldBits = b->heldBits = 0;
  game->HoldConfirmKeys();
  EXPECT_EQ(a->heldBits, 0x50u);  // ok, and jump while standing
  EXPECT_EQ(b->heldBits, 0x10u);
}

}  // namespace
}  // namespace game_test
