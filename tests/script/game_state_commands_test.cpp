// The game-state commands on a running game: a room whose main layer and two other layers hold
// entities that record the hits they take.
#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "engine/world/camera.h"
#include "engine/world/entity_res.h"
#include "game/input/game_config.h"
#include "game/script/tsc_library.h"
#include "game/ui/item_system.h"
#include "game/ui/play_timer.h"
#include "tests/script/script_fixture.h"

namespace {

struct Hit {
  bool attacker;
  int damage;
};

class Target : public game_test::StepCounter {
 public:
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float, bool, int, float, float,
                  int& dealt) override {
    hits.push_back({!attacker.expired(), damage});
    dealt = damage;
    return true;
  }
  std::vector<Hit> hits;
};

std::vector<std::wstring> g_game_state_commands_created;

std::shared_ptr<Entity> MakeTarget(const wchar_t* type) {
  auto e = std::make_shared<Target>();
  e->load.name = type != nullptr ? type : L"";
  g_game_state_commands_created.push_back(e->load.name);
  return e;
}

constexpr wchar_t kStateMap[] =
    L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\">"
    L"<Layer Visiable=\"true\" Name=\"main\" LayerType=\"0\" Order=\"100\">"
    L"<ENT name=\"bat_t\" x=\"3\" y=\"4\"/><ENT name=\"npc_t\" x=\"5\" y=\"4\"/>"
    L"<ENT name=\"bat_t\" x=\"7\" y=\"4\"/>"
    L"</Layer>"
    L"<Layer Visiable=\"true\" Name=\"main2\" LayerType=\"1\" Order=\"90\">"
    L"<ENT name=\"bat_t\" x=\"2\" y=\"1\"/>"
    L"</Layer>"
    L"<Layer Visiable=\"true\" Name=\"back\" LayerType=\"1\" Order=\"80\">"
    L"<ENT name=\"bat_t\" x=\"4\" y=\"9\"/>"
    L"</Layer></Pxm>";

KeyboardBindings g_keys1, g_keys2;

class GameStateCommandsTest : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    game->services.CreateEntityByName = MakeTarget;
    WriteMap(L"room", "", kStateMap);
    game->StartStage(L"Room");
    ASSERT_EQ(BoxCount(), 0u) << Caption(0) << " " << Text(0);
    g_game_state_commands_created.clear();
  }
  void Run(const std::string& chunk) {
    lua_State* L = State();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  // The entities of a type in the lists of the named map layer.
  std::vector<std::shared_ptr<Entity>> OfType(const wchar_t* layerName, const wchar_t* type) {
    std::vector<std::shared_ptr<Entity>> out;
    for (const auto& [mapLayer, layer] : game->entities.Layers()) {
      if (mapLayer->Name != layerName) continue;
      for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
        for (const auto& e : *list) {
          if (e->load.name == type) out.push_back(e);
        }
      }
    }
    return out;
  }
  static std::vector<Hit>& Hits(const std::shared_ptr<Entity>& e) {
    return static_cast<Target&>(*e).hits;
  }
};

TEST_F(GameStateCommandsTest, KillHitsTheTypeOnTheFirstMainLayerOnly) {
  auto bats = OfType(L"main", L"bat_t");
  ASSERT_EQ(bats.size(), 2u);
  auto npc = OfType(L"main", L"npc_t").at(0);
  auto other = OfType(L"main2", L"bat_t").at(0);
  auto back = OfType(L"back", L"bat_t").at(0);
  struct Case {
    const char* chunk;
    int count;
    int damage;  // 0: no bat is hit
  } cases[] = {
      {"return KIL('bat_t')", 2, 9999},
      {"return KIL('bat_t', 5)", 2, 5},
      {"return KIL('nobody')", 0, 0},
      {"return KIL('bat')", 0, 0},  // the whole type name, not a part of it
      // Entities subtract the damage from their life: it is held at ±1,000,000,000, so no
      // life of a sane size wraps around.
      {"return KIL('bat_t', 2147483647)", 2, 1000000000},
      {"return KIL('bat_t', -2147483648)", 2, -1000000000},
      {"return KIL('bat_t', 1000000000)", 2, 1000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    for (const auto& e : {bats[0], bats[1], npc, other, back}) Hits(e).clear();
    EXPECT_EQ(Eval(std::string("(function() ") + c.chunk + " end)()"), std::to_string(c.count));
    for (const auto& bat : bats) {
      if (c.damage == 0) {
        EXPECT_TRUE(Hits(bat).empty());
      } else {
        ASSERT_EQ(Hits(bat).size(), 1u);
        EXPECT_FALSE(Hits(bat)[0].attacker);
        EXPECT_EQ(Hits(bat)[0].damage, c.damage);
      }
    }
    EXPECT_TRUE(Hits(npc).empty());
    EXPECT_TRUE(Hits(other).empty());
    EXPECT_TRUE(Hits(back).empty());
  }
}

// MAP opens the overview and marks the players' ok and map keys held; its arguments are ignored.
TEST_F(GameStateCommandsTest, MapOpensTheOverview) {
  ASSERT_FALSE(game->mapSystem.open);
  Run("MAP('ignored', 3)");
  EXPECT_TRUE(game->mapSystem.open);
}

TEST_F(GameStateCommandsTest, QuakesAndFlashes) {
  Camera& camera = game->camera;
  struct Case {
    const char* chunk;
    int weak, strong;
  } cases[] = {
      {"QUA(30)", 30, 9},
      {"QUA(30, 1)", 7, 30},
      {"QUA(12, -1)", 7, 12},  // any mode but 0 is strong
      {"QUA(0)", 0, 9},
  };
  for (const Case& c : cases) {
    camera.SetQuake(7, false);
    camera.SetQuake(9, true);
    Run(c.chunk);
    EXPECT_EQ(camera.WeakQuake(), c.weak) << c.chunk;
    EXPECT_EQ(camera.StrongQuake(), c.strong) << c.chunk;
  }

  Run("FLA(5)");
  EXPECT_EQ(game->flash.counter, 5);
  Run("FLA()");  // 20 frames
  EXPECT_EQ(game->flash.counter, 20);
  for (int i = 0; i < 19; ++i) game->flash.Step();
  EXPECT_EQ(game->flash.counter, 1);
  game->flash.Step();
  EXPECT_EQ(game->flash.counter, 0);
}

TEST_F(GameStateCommandsTest, PlayerIndexCountAndDifficulty) {
  struct Case {
    int lastCheck, count, difficulty;
  } cases[] = {{0, 1, 0}, {1, 2, 1}, {0, 2, 2}};
  for (const Case& c : cases) {
    game->lastCheckPlayer = c.lastCheck;
    playerCount = c.count;
    difficulty = c.difficulty;
    EXPECT_EQ(Eval("PLY()"), std::to_string(c.lastCheck));
    EXPECT_EQ(Eval("GOP()"), std::to_string(c.count));
    EXPECT_EQ(Eval("DIF()"), std::to_string(c.difficulty));
  }
}

TEST_F(GameStateCommandsTest, BrokenTileSmokeSettings) {
  EXPECT_EQ(game->entities.BreakSmokeCount(), 4);
  Run("STA('smoke_t', 6.9, 'crash')");
  EXPECT_EQ(game->entities.BreakSmokeType(), L"smoke_t");
  EXPECT_EQ(game->entities.BreakSmokeCount(), 6);
  EXPECT_EQ(game->entities.BreakSound(), L"crash");
  // Counts out of range hold at 0..64 (every broken tile spawns that many); one that is no
  // number keeps the count set before. Type and sound are set in every case.
  struct Case {
    const char* chunk;
    int count;
  } cases[] = {
      {"STA('s2', 0/0, 'c2')", 6},       {"STA('s2', 1e12, 'c2')", 64},
      {"STA('s2', math.huge, 'c2')", 64}, {"STA('s2', -math.huge, 'c2')", 0},
      {"STA('s2', -7, 'c2')", 0},        {"STA('s2', 64.5, 'c2')", 64},
      {"STA('s2', 'x', 'c2')", 0},       {"STA('s2', 3, 'c2')", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    Run("STA('smoke_t', 6, 'crash')");
    Run(c.chunk);
    EXPECT_EQ(game->entities.BreakSmokeCount(), c.count);
    EXPECT_EQ(game->entities.BreakSmokeType(), L"s2");
    EXPECT_EQ(game->entities.BreakSound(), L"c2");
  }
}

TEST_F(GameStateCommandsTest, MetersOfOneSlotOrEveryPlayer) {
  auto p1 = game->player1.lock();
  auto p2 = game_test::MakePlain(L"pal");
  game->player2 = p2;
  game->playerList.push_back(p2);
  auto extra = game_test::MakePlain(L"pet");
  game->playerList.push_back(extra);
  struct Case {
    const char* chunk;
    int p1, p2, extra;
  } cases[] = {
      {"ZAM(0)", 0, 6, 7},
      {"ZAM(1)", 5, 0, 7},
      {"ZAM(2)", 5, 6, 7},  // no such slot
      {"ZAM()", 0, 0, 0},
  };
  for (const Case& c : cases) {
    p1->meter = 5;
    p2->meter = 6;
    extra->meter = 7;
    Run(c.chunk);
    EXPECT_EQ(p1->meter, c.p1) << c.chunk;
    EXPECT_EQ(p2->meter, c.p2) << c.chunk;
    EXPECT_EQ(extra->meter, c.extra) << c.chunk;
  }
}

// RST: the main layer's objects whose type name contains one of the texts are made again from
// their placements ("" is in every name); every other object stays.
TEST_F(GameStateCommandsTest, ResetOfEntityTypes) {
  auto npc = OfType(L"main", L"npc_t").at(0);
  auto oldBat = OfType(L"main", L"bat_t").at(0);
  auto back = OfType(L"back", L"bat_t").at(0);
  Run("RST('bat')");
  EXPECT_EQ(g_game_state_commands_created, (std::vector<std::wstring>{L"bat_t", L"bat_t"}));
  EXPECT_FALSE(oldBat->alive);
  EXPECT_TRUE(npc->alive);
  EXPECT_TRUE(back->alive) << "a background layer is left alone";

  g_game_state_commands_created.clear();
  Run("RST('')");
  EXPECT_EQ(g_game_state_commands_created, (std::vector<std::wstring>{L"bat_t", L"npc_t", L"bat_t"}));
  EXPECT_FALSE(npc->alive);
}

TEST_F(GameStateCommandsTest, KeyNamesOfBothPlayers) {
  for (int i = 0; i < shell::kActionCount; ++i) {
    g_keys1.keys[i] = 100 + i;
    g_keys2.keys[i] = 200 + i;
  }
  game->services.GetPlayer1KeyboardBindings = [] { return &g_keys1; };
  game->services.GetPlayer2KeyboardBindings = [] { return &g_keys2; };
  game->services.GetKeyName = [](std::wstring* out, int scancode) {
    *out = L"K" + std::to_wstring(scancode);
  };
  struct Case {
    const char* chunk;
    const char* name;
  } cases[] = {
      {"KEN(0, 4)", "K104"},   // player 1's OK
      {"KEN(1, 25)", "K219"},  // out of range: index 19
      {"KEN(1, -1)", "K219"},
      {"KEN(0, 0)", "K100"},
      {"KEN(5, 3)", "K203"},  // any index but 0 is player 2
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.chunk), c.name) << c.chunk;
}

// TIM(visible, start): a start zeroes the count and its digits and runs the timer; without one
// the count is kept and the timer pauses. From a stopped, hidden timer at 600 steps (0:10.0).
TEST_F(GameStateCommandsTest, TimerShowsHidesStartsAndPauses) {
  PlayTimer& timer = game->playTimer;
  struct Case {
    const char* chunk;
    int count, minutes, seconds, tenths;
    bool visible, stopped;
  } cases[] = {
      {"TIM(true, true)", 0, 0, 0, 0, true, false},
      {"TIM(false, true)", 0, 0, 0, 0, false, false},  // runs hidden
      {"TIM(true, false)", 600, 0, 10, 0, true, true},
      {"TIM(false, false)", 600, 0, 10, 0, false, true},
  };
  std::vector<TimerQuad> quads;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    timer.count = 600;
    timer.SetDigits();
    timer.visible = false;
    timer.stopped = true;
    Run(c.chunk);
    EXPECT_EQ(timer.count, c.count);
    EXPECT_EQ(timer.minutes, c.minutes);
    EXPECT_EQ(timer.seconds, c.seconds);
    EXPECT_EQ(timer.tenths, c.tenths);
    EXPECT_EQ(timer.visible, c.visible);
    EXPECT_EQ(timer.stopped, c.stopped);
    timer.Quads(false, quads);
    EXPECT_EQ(quads.empty(), !c.visible);
  }
}

// A started timer counts one step per frame and shows the count before the step: after 61
// frames it has counted 61 and shows 60 steps, 0:01.0. A stop keeps count and digits.
TEST_F(GameStateCommandsTest, TimerRunsFromZeroAndStopsWithoutReset) {
  PlayTimer& timer = game->playTimer;
  timer.count = 600;
  timer.SetDigits();
  ASSERT_FALSE(game->events.HasQueuedEvents());
  Run("TIM(true, true)");
  Frames(60);
  EXPECT_EQ(timer.count, 60);
  EXPECT_EQ(timer.seconds * 10 + timer.tenths, 9);  // 59 steps: 0:00.9
  Frames(1);
  EXPECT_EQ(timer.count, 61);
  EXPECT_EQ(timer.minutes, 0);
  EXPECT_EQ(timer.seconds, 1);
  EXPECT_EQ(timer.tenths, 0);

  Run("TIM(false, false)");
  Frames(30);
  EXPECT_EQ(timer.count, 61);
  EXPECT_EQ(timer.seconds, 1);
  EXPECT_EQ(timer.tenths, 0);
  EXPECT_FALSE(timer.visible);
  EXPECT_TRUE(timer.stopped);
}

// CRE(stage) replaces the credits instance with a new one on that stage, stepped after its
// owner in a view whose camera stands at 0, 0; CRE() and the owner's reset remove it. An item
// script's instance acts on its owner's credits.
TEST_F(GameStateCommandsTest, CreditsInstanceMadeReplacedAndRemoved) {
  Run("CRE('Plain')");
  ASSERT_NE(game->credits, nullptr);
  const MyGame* first = game->credits.get();
  EXPECT_EQ(first->stageName, L"Plain");
  EXPECT_EQ(first->view, &game->creditsView);
  view.cameraX = 50.0f;
  view.cameraY = 30.0f;
  const uint64_t updates = first->counters.updates;
  Frames(2);
  EXPECT_EQ(first->counters.updates, updates + 2);
  EXPECT_EQ(game->creditsView.cameraX, 0.0f);
  EXPECT_EQ(game->creditsView.cameraY, 0.0f);
  // After the owner: its update is the frame's last step, its drawing follows the owner's
  // entities in front.
  std::vector<std::string> log;
  game->callLog = &log;
  const uint64_t draws = first->counters.draws;
  Frames(1);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Credits::Update");
  log.clear();
  game->Draw(1.0f);
  game->callLog = nullptr;
  EXPECT_EQ(first->counters.draws, draws + 1);
  const auto front = std::find(log.begin(), log.end(), "DrawLevel1");
  EXPECT_NE(std::find(front, log.end(), "Credits::Draw"), log.end());

  Run("CRE('Bare')");
  ASSERT_NE(game->credits, nullptr);
  EXPECT_EQ(game->credits->stageName, L"Bare");
  Run("CRE()");
  EXPECT_EQ(game->credits, nullptr);
  Run("CRE('Plain')");
  game->Reset();
  EXPECT_EQ(game->credits, nullptr);

  MyGame* sub = game->items.SubGames()[0];
  ASSERT_NE(sub, nullptr);
  lua_State* L = luaL_newstate();
  lua_pushstring(L, "Plain");
  tsc::CRE(L, &sub->script);
  lua_close(L);
  ASSERT_NE(game->credits, nullptr);
  EXPECT_EQ(game->credits->stageName, L"Plain");
  EXPECT_EQ(sub->credits, nullptr);
}

// SAV: while the shell writes the save, every global entity stands at the character of the
// player who started the event (position only); afterwards each is back where it stood, previous
// position included, also when the save failed or no shell took it. It returns whether the save
// was written.
TEST_F(GameStateCommandsTest, SaveShowsTheGlobalEntitiesAtTheSavingPlayer) {
  auto p1 = game->player1.lock();
  auto p2 = game_test::MakePlain(L"pal");
  game->player2 = p2;
  p1->x = 40.0f, p1->y = 40.0f;
  p2->x = 300.0f, p2->y = 20.0f;
  auto g1 = game_test::MakePlain(L"pet");
  auto g2 = game_test::MakePlain(L"pet");
  auto gone = game_test::MakePlain(L"pet");
  g1->globalId = L"g1";
  g2->globalId = L"g2";
  game->globalEntities.insert_or_assign(L"g1", g1);
  game->globalEntities.insert_or_assign(L"g2", g2);
  game->globalEntities.insert_or_assign(L"gone", gone);
  gone.reset();  // its entry stays, its entity does not
  struct Place {
    float x, y, prevX, prevY;
  };
  const Place g1Place{100.0f, 50.0f, 98.0f, 49.0f}, g2Place{200.0f, 60.0f, 201.0f, 61.0f};
  struct Case {
    const char* name;
    int lastCheck;
    bool withPlayer2, hook, saved;
    float atX, atY;  // where the save shows both (NaN: where they stood)
  } cases[] = {
      {"player 1 saves", 0, true, true, true, 40.0f, 40.0f},
      {"player 2 saves", 1, true, true, true, 300.0f, 20.0f},
      {"the save fails", 1, true, true, false, 300.0f, 20.0f},
      {"player 2's slot is empty", 1, false, true, true, NAN, NAN},
      {"no shell", 0, true, false, true, NAN, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [e, p] : {std::pair{g1, g1Place}, std::pair{g2, g2Place}}) {
      e->x = p.x, e->y = p.y, e->prevX = p.prevX, e->prevY = p.prevY;
    }
    game->lastCheckPlayer = c.lastCheck;
    game->player2 = c.withPlayer2 ? p2 : nullptr;
    std::vector<Place> seen;
    int saves = 0;
    ShellRequests requests;
    if (c.hook) {
      requests.saveGame = [&] {
        ++saves;
        for (const auto& e : {g1, g2}) seen.push_back({e->x, e->y, e->prevX, e->prevY});
        return c.saved;
      };
    }
    SetShellRequests(std::move(requests));
    Run("savedResult = SAV('ignored')");
    SetShellRequests({});
    // The script learns whether the slot was written: no shell writes nothing.
    lua_getglobal(State(), "savedResult");
    EXPECT_TRUE(lua_isboolean(State(), -1));
    EXPECT_EQ(lua_toboolean(State(), -1) != 0, c.hook && c.saved);
    lua_settop(State(), 0);
    if (c.hook) {
      ASSERT_EQ(saves, 1);
      ASSERT_EQ(seen.size(), 2u);
      const Place* before[] = {&g1Place, &g2Place};
      for (size_t i = 0; i < 2; ++i) {
        const bool moved = !std::isnan(c.atX);
        EXPECT_EQ(seen[i].x, moved ? c.atX : before[i]->x) << i;
        EXPECT_EQ(seen[i].y, moved ? c.atY : before[i]->y) << i;
        EXPECT_EQ(seen[i].prevX, before[i]->prevX) << i;
        EXPECT_EQ(seen[i].prevY, before[i]->prevY) << i;
      }
    }
    for (auto [e, p] : {std::pair{g1, g1Place}, std::pair{g2, g2Place}}) {
      EXPECT_EQ(e->x, p.x);
      EXPECT_EQ(e->y, p.y);
      EXPECT_EQ(e->prevX, p.prevX);
      EXPECT_EQ(e->prevY, p.prevY);
    }
    EXPECT_EQ(p1->x, 40.0f);
    EXPECT_EQ(p2->x, 300.0f);
  }
}

// INI and ESC only ask the shell; they need no game and take any arguments.
TEST_F(GameStateCommandsTest, RestartAndTitleRequestsReachTheShell) {
  int restarts = 0, titles = 0;
  ShellRequests requests;
  requests.restart = [&] { ++restarts; };
  requests.backToTitle = [&] { ++titles; };
  SetShellRequests(std::move(requests));
  Run("INI() INI(1, 'x')");
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(titles, 0);
  Run("ESC('now')");
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(titles, 1);
  SetShellRequests({});
  Run("INI() ESC()");  // without a shell nothing happens
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(titles, 1);
}

}  // namespace
