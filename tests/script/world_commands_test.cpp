// The player, event-entity, creation and party commands on a running game: a room whose main
// layers, a background layer and the player list hold recording entities, driven by script
// chunks run in the map's state. Positions are tile centres: column c is at c × 16 + 8.
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/world/entity_res.h"
#include "game/ui/game_ui.h"
#include "tests/script/script_fixture.h"

namespace {

// Records every numbered action and named command it is given ("A<n>,<lr>", "C<name>,<value>").
class Recorder : public game_test::StepCounter {
 public:
  void SetAction(int action, int lr) override {
    calls.push_back("A" + std::to_string(action) + "," + std::to_string(lr));
    direction = lr;
  }
  void Command(const std::wstring& name, int value) override {
    calls.push_back("C" + std::string(name.begin(), name.end()) + "," + std::to_string(value));
    direction = value;
  }
  std::vector<std::string> calls;
};

std::shared_ptr<Entity> MakeRecorder(const wchar_t* type) {
  auto e = std::make_shared<Recorder>();
  e->load.name = type != nullptr ? type : L"";
  if (e->load.name == L"curly_t") e->maxLife = e->life = 16;
  return e;
}

Recorder& Rec(const std::shared_ptr<Entity>& e) { return static_cast<Recorder&>(*e); }

constexpr wchar_t kWorldMap[] =
    L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\">"
    L"<Layer Visiable=\"true\" Name=\"main\" LayerType=\"0\" Order=\"100\">"
    L"<ENT name=\"gate_t\" x=\"3\" y=\"4\" eid=\"g1\" event=\"gate\" arg=\"a1\" tCheck=\"true\" "
    L"lr=\"true\"/>"
    L"<ENT name=\"gate_t\" x=\"6\" y=\"4\" eid=\"g2\" event=\"gate\"/>"
    L"<ENT name=\"npc_t\" x=\"8\" y=\"2\" eid=\"n12\" event=\"12\"/>"
    L"<ENT name=\"boss_t\" x=\"10\" y=\"5\" event=\"boss\"/>"
    L"<ENT name=\"lamp_t\" x=\"1\" y=\"1\" event=\"lamp\"/>"
    L"<ENT name=\"a_t\" x=\"12\" y=\"1\" eid=\"ea\" event=\"a\"/>"
    L"<ENT name=\"b_t\" x=\"13\" y=\"1\" eid=\"eb\" event=\"b\" arg2=\"x2\" tTouch=\"true\"/>"
    L"<ENT name=\"mark_t\" x=\"20\" y=\"3\" event=\"mark\" lr=\"true\"/>"
    L"</Layer>"
    L"<Layer Visiable=\"true\" Name=\"main2\" LayerType=\"1\" Order=\"90\">"
    L"<ENT name=\"lamp_t\" x=\"2\" y=\"1\" event=\"lamp\"/>"
    L"</Layer>"
    L"<Layer Visiable=\"true\" Name=\"back\" LayerType=\"1\" Order=\"80\">"
    L"<ENT name=\"gate_t\" x=\"4\" y=\"9\" event=\"gate\"/>"
    L"</Layer></Pxm>";

class WorldCommandsTest : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    game->services.CreateEntityByName = MakeRecorder;
    WriteMap(L"room",
             "function Probe() if TGR() == 'tCheck' then FLP('tgr') end "
             "if EID() == 'g1' then FLP('eid') end if WET() then FLP('wet') end end\n"
             "function Leave() TRA('room', 'Nothing', 2, 2) end\n"
             "function Nothing() end\n",
             kWorldMap);
    game->StartStage(L"Room");
    ASSERT_EQ(BoxCount(), 0u) << Caption(0) << " " << Text(0);
    hero = game->player1.lock().get();
    ASSERT_NE(hero, nullptr);
  }
  void Run(const std::string& chunk) {
    lua_State* L = State();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  // The entities of a map layer with that event name, in list order.
  std::vector<std::shared_ptr<Entity>> Events(const wchar_t* layerName, const wchar_t* event) {
    std::vector<std::shared_ptr<Entity>> out;
    for (const auto& [mapLayer, layer] : game->entities.Layers()) {
      if (mapLayer->Name != layerName) continue;
      for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
        for (const auto& e : *list) {
          if (e->load.event == event) out.push_back(e);
        }
      }
    }
    return out;
  }
  std::shared_ptr<Entity> One(const wchar_t* event, const wchar_t* layerName = L"main") {
    auto all = Events(layerName, event);
    return all.empty() ? nullptr : all.front();
  }
  std::shared_ptr<Entity> Hero() { return game->player1.lock(); }
  // A second member of the player list, registered as the global entity "pal".
  std::shared_ptr<Entity> AddPal(float x, float y) {
    auto pal = MakeRecorder(L"pal_t");
    pal->x = pal->prevX = x;
    pal->y = pal->prevY = y;
    pal->OnAdded(pal);
    pal->globalId = L"pal";
    game->playerList.push_back(pal);
    game->globalEntities.insert_or_assign(L"pal", pal);
    return pal;
  }
  // Only the hero and "pal" in the player list; player 2's slot empty.
  std::shared_ptr<Entity> TwoPlayers(float heroX, float heroY, float palX, float palY) {
    auto h = Hero();
    game->playerList.clear();
    game->playerList.push_back(h);
    game->player2.reset();
    h->x = h->prevX = heroX;
    h->y = h->prevY = heroY;
    return AddPal(palX, palY);
  }
  std::string Eval(const std::string& expression) { return ScriptFixture::Eval(expression); }
};

struct Pos {
  float x, y, prevX, prevY;
};
void ExpectPos(const Entity& e, Pos p) {
  EXPECT_FLOAT_EQ(e.x, p.x);
  EXPECT_FLOAT_EQ(e.y, p.y);
  EXPECT_FLOAT_EQ(e.prevX, p.prevX);
  EXPECT_FLOAT_EQ(e.prevY, p.prevY);
}

TEST_F(WorldCommandsTest, PlayerPlacementForms) {
  struct Case {
    const char* chunk;
    Pos hero, pal;
  } cases[] = {
      // Offset from row 3 (centre 56) kept: 60 − 56 = 4 below row 5's centre 88.
      {"MOV(10, 5, 1, 3)", {168, 92, 168, 88}, {168, 88 + (30 - 56), 168, 88}},
      // Horizontal axis, column 2 (centre 40): 45 is 5 right of it.
      {"MOV(10, 5, 0, 2)", {168 + 5, 88, 168, 88}, {168 + (100 - 40), 88, 168, 88}},
      {"MOV(10, 5, 0, 2, 0)", {173, 88, 168, 88}, {100, 30, 100, 30}},
      {"MOV(10, 5, 1, 3, 'pal')", {45, 60, 45, 60}, {168, 62, 168, 88}},
      {"MOV(3, 4)", {56, 72, 56, 72}, {56, 72, 56, 72}},
      {"MOV(3, 4, 0)", {56, 72, 56, 72}, {100, 30, 100, 30}},
      {"MOV(3, 4, 'pal')", {45, 60, 45, 60}, {56, 72, 56, 72}},
      {"MOV(3, 4, 7)", {45, 60, 45, 60}, {100, 30, 100, 30}},
      // Text first with three arguments: nothing.
      {"MOV('door', 1, 2)", {45, 60, 45, 60}, {100, 30, 100, 30}},
      {"MOV(0)", {45, 60, 45, 60}, {45, 60, 45, 60}},
      {"MOV(1)", {45, 60, 45, 60}, {100, 30, 100, 30}},
      {"MOV('mark')", {328, 56, 328, 56}, {328, 56, 328, 56}},
      {"MOV('mark', 0)", {328, 56, 328, 56}, {100, 30, 100, 30}},
      {"MOV('nowhere')", {45, 60, 45, 60}, {100, 30, 100, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    auto pal = TwoPlayers(45, 60, 100, 30);
    Run(c.chunk);
    ExpectPos(*Hero(), c.hero);
    ExpectPos(*pal, c.pal);
  }
}

TEST_F(WorldCommandsTest, PlayerFacingSpeedsVisibilityAndDrawLevel) {
  struct Case {
    const char* chunk;
    std::function<void(Entity& hero, Entity& pal)> check;
  } cases[] = {
      {"SLR('1')", [](Entity& h, Entity& p) { EXPECT_EQ(h.direction, 1); EXPECT_EQ(p.direction, 1); }},
      {"SLR(7, 0)", [](Entity& h, Entity& p) { EXPECT_EQ(h.direction, 7); EXPECT_EQ(p.direction, 0); }},
      // The boss stands at x 168: the hero at 168 faces right, pal at 300 left.
      {"SLR('boss')", [](Entity& h, Entity& p) { EXPECT_EQ(h.direction, 1); EXPECT_EQ(p.direction, 0); }},
      // Player 2's slot is empty.
      {"SLR('boss', 1)", [](Entity& h, Entity& p) { EXPECT_EQ(h.direction, 0); EXPECT_EQ(p.direction, 0); }},
      // A global entity: everyone but itself turns toward it.
      {"SLR('pal')", [](Entity& h, Entity& p) { EXPECT_EQ(h.direction, 1); EXPECT_EQ(p.direction, 0); }},
      {"MM0('x')", [](Entity& h, Entity& p) { EXPECT_EQ(h.vx, 0.0f); EXPECT_EQ(h.vy, 2.0f); EXPECT_EQ(p.vx, 2.0f); }},
      {"MV0()", [](Entity& h, Entity& p) { EXPECT_EQ(h.vy, 0.0f); EXPECT_EQ(p.vx, 0.0f); EXPECT_EQ(p.vy, 0.0f); }},
      {"MYB(1, 0)", [](Entity& h, Entity& p) { EXPECT_EQ(h.vx, -1.0f); EXPECT_EQ(h.vy, -1.0f); EXPECT_EQ(p.vx, 2.0f); }},
      {"MYB(0)", [](Entity& h, Entity& p) { EXPECT_EQ(h.vx, 1.0f); EXPECT_EQ(p.vx, 1.0f); EXPECT_EQ(p.vy, -1.0f); }},
      {"HMC('pal')", [](Entity& h, Entity& p) { EXPECT_EQ(h.hidden, 0); EXPECT_EQ(p.hidden, 1); }},
      {"HMC(0)", [](Entity& h, Entity& p) { EXPECT_EQ(h.hidden, 1); EXPECT_EQ(p.hidden, 0); }},
      {"HMC() SMC('pal')", [](Entity& h, Entity& p) { EXPECT_EQ(h.hidden, 1); EXPECT_EQ(p.hidden, 0); }},
      {"TMC(0)", [](Entity& h, Entity& p) { EXPECT_EQ(h.drawLevel, 1); EXPECT_EQ(p.drawLevel, 1); }},
      {"TMC(0) TMC(false, 0)", [](Entity& h, Entity& p) { EXPECT_EQ(h.drawLevel, 0); EXPECT_EQ(p.drawLevel, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    auto pal = TwoPlayers(168, 60, 300, 60);
    for (Entity* e : {Hero().get(), pal.get()}) {
      e->direction = 0;
      e->vx = e->vy = 2.0f;
      e->hidden = 0;
      e->drawLevel = 0;
    }
    Run(c.chunk);
    c.check(*Hero(), *pal);
  }
}

TEST_F(WorldCommandsTest, LifeMeterActionsAndQuestions) {
  struct Case {
    const char* chunk;
    bool heroHidden;
    int heroLife, heroMax, palLife, palMax, heroMeter;
    std::vector<std::string> heroCalls, palCalls;
  } cases[] = {
      {"LIP(-200)", false, -150, 60, -150, 60, 3, {}, {}},
      {"LIP(20, 0)", false, 60, 60, 50, 60, 3, {}, {}},
      {"LIP(5, 2)", false, 50, 60, 50, 60, 3, {}, {}},
      // The hidden hero's maximum stays; its life rises to it.
      {"MLP(15)", true, 60, 60, 65, 75, 3, {}, {}},
      {"MLP(15, 0)", false, 65, 75, 50, 60, 3, {}, {}},
      {"MIP(5)", false, 50, 60, 50, 60, 6, {}, {}},
      {"MIP(-5, 0)", false, 50, 60, 50, 60, -2, {}, {}},
      {"AMC(3)", true, 50, 60, 50, 60, 3, {}, {"A3,0"}},
      {"AMC(3, 0, 0)", true, 50, 60, 50, 60, 3, {}, {}},
      {"AMC(3, 1)", false, 50, 60, 50, 60, 3, {"A3,1"}, {"A3,1"}},
      {"AMC(3, 'pal_t')", false, 50, 60, 50, 60, 3, {}, {"A3,0"}},
      {"AMC(4, 1, 'pal')", false, 50, 60, 50, 60, 3, {}, {"A4,1"}},
      {"AMC('wave')", false, 50, 60, 50, 60, 3, {"Cwave,0"}, {"Cwave,0"}},
      {"AMC('wave', 9, 0)", false, 50, 60, 50, 60, 3, {"Cwave,9"}, {}},
      {"AMC('wave', 'hero')", false, 50, 60, 50, 60, 3, {"Cwave,0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    auto pal = TwoPlayers(10, 10, 20, 10);
    auto hero = Hero();
    for (Entity* e : {hero.get(), pal.get()}) {
      e->life = 50;
      e->maxLife = 60;
      e->meter = 3;
      e->maxMeter = 6;
      e->direction = 0;
      Rec(e->weakSelf.lock()).calls.clear();
    }
    hero->hidden = c.heroHidden ? 1 : 0;
    Run(c.chunk);
    EXPECT_EQ(hero->life, c.heroLife);
    EXPECT_EQ(hero->maxLife, c.heroMax);
    EXPECT_EQ(pal->life, c.palLife);
    EXPECT_EQ(pal->maxLife, c.palMax);
    EXPECT_EQ(hero->meter, c.heroMeter);
    EXPECT_EQ(Rec(hero).calls, c.heroCalls);
    EXPECT_EQ(Rec(pal).calls, c.palCalls);
  }
  // The results: an empty slot gives 0 and the empty text; MCI gives 0 for no match too.
  auto pal = TwoPlayers(10, 10, 20, 10);
  Hero()->direction = 1;
  EXPECT_EQ(Eval("GLR(0)"), "1");
  EXPECT_EQ(Eval("GLR(1)"), "0");
  EXPECT_EQ(Eval("MCN(0)"), "hero");
  EXPECT_EQ(Eval("MCN(1) == ''"), "true");
  EXPECT_EQ(Eval("MCI('x')"), "0");
  EXPECT_EQ(Eval("MCI('hero')"), "0");
  game->player2 = pal;
  EXPECT_EQ(Eval("MCI('pal_t')"), "1");
}

// Life, maximum life and meter sums hold at the 32-bit range: a huge heal fills up to the
// maximum (never wraps to a deadly negative), a huge loss stops at the range's end; the
// maximum still bounds life and meter, and losses still go below 0.
TEST_F(WorldCommandsTest, LifeAndMeterSumsHoldTheirRange) {
  constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
  struct Case {
    const char* chunk;
    int life, maxLife, meter;  // the hero's before the chunk
    int heroLife, heroMax, heroMeter;
  } cases[] = {
      {"LIP(2147483647)", 3, 60, 3, 60, 60, 3},
      {"LIP(2147483647, 0)", 3, 60, 3, 60, 60, 3},
      {"LIP(2147483647)", 3, kMax, 3, kMax, kMax, 3},
      {"LIP(-2147483648)", -5, 60, 3, kMin, 60, 3},
      {"LIP(-2147483648, 0)", -5, 60, 3, kMin, 60, 3},
      {"LIP(-200)", 50, 60, 3, -150, 60, 3},
      {"MLP(2147483647)", 3, 60, 3, kMax, kMax, 3},
      {"MLP(2147483647, 0)", 3, 60, 3, kMax, kMax, 3},
      {"MLP(1)", 3, kMax, 3, 4, kMax, 3},
      {"MLP(-2147483648)", 3, -5, 3, kMin, kMin, 3},
      {"MIP(2147483647)", 3, 60, 3, 3, 60, 6},
      {"MIP(2147483647, 0)", 3, 60, 3, 3, 60, 6},
      {"MIP(-2147483648)", 3, 60, -5, 3, 60, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    TwoPlayers(10, 10, 20, 10);
    auto hero = Hero();
    hero->life = c.life;
    hero->maxLife = c.maxLife;
    hero->meter = c.meter;
    hero->maxMeter = 6;
    Run(c.chunk);
    EXPECT_EQ(hero->life, c.heroLife);
    EXPECT_EQ(hero->maxLife, c.heroMax);
    EXPECT_EQ(hero->meter, c.heroMeter);
  }
}

// The six-argument TRA keeps the offset from a tile line of any number: the line is worked out
// in floats (tile × 16 never overflows an integer).
TEST_F(WorldCommandsTest, MapChangeKeepingAnOffsetFromAnyTileLine) {
  struct Case {
    const char* chunk;
    float x, y;  // the hero's, from (45, 60)
  } cases[] = {
      {"TRA('room', 'Nothing', 2, 2, 0, 2)", 40 + 5, 40},
      {"TRA('room', 'Nothing', 2, 2, 0, 2147483647)", 40.0f + (37.0f - 2147483647.0f * 16.0f), 40},
      {"TRA('room', 'Nothing', 2, 2, 1, -2147483648)", 40, 40.0f + (52.0f + 2147483648.0f * 16.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    TwoPlayers(45, 60, 100, 30);
    game->lastCheckPlayer = 0;
    Run(c.chunk);
    EXPECT_FLOAT_EQ(Hero()->x, c.x);
    EXPECT_FLOAT_EQ(Hero()->y, c.y);
  }
}

// A command that names entities or events refuses nil, a boolean or a table as that name (a
// script error, raised before it acts): an unnamed entity, and the players, stay as they were.
TEST_F(WorldCommandsTest, NilNamesAreScriptErrorsAndReachNoUnnamedEntity) {
  auto unnamed = One(L"lamp");
  ASSERT_TRUE(unnamed);
  unnamed->load.event.clear();
  unnamed->sheet = L"sheet";
  const std::vector<std::string> calls = Rec(unnamed).calls;
  const char* chunks[] = {
      "DNP(nil)",           "DNP(undefinedName)",   "CNP(nil, 'door_t', 1)", "CNP(nil, 'b')",
      "CNP('a', nil)",      "SLR(nil)",             "SLR(false, 0)",         "MOV(nil, 0)",
      "MOV(nil)",           "MOV(1, 2, {})",        "ANP(nil, 2)",           "ANP(nil)",
      "ANP('gate', nil)",   "TNP(nil, true)",       "MNP(nil, 1, 2, 0)",     "MNP('gate', nil)",
      "ATP(nil, 'wave')",   "HMC(nil)",             "SMC(true)",             "AMC(nil)",
      "AMC('wave', nil)",   "AMC(3, 1, nil)",       "ELT(nil)",              "ELT('lamp_t', nil)",
      "SNP(nil, 1, 1, 0)",  "TRA(nil, 'x', 1, 1)",  "TRA('room', nil, 1, 1)", "KIL(nil)",
      "BSL(nil)",           "FON(nil)",             "LAY(nil, true)",        "RST('a', nil)",
  };
  const float heroX = Hero()->x;
  for (const char* chunk : chunks) {
    SCOPED_TRACE(chunk);
    lua_State* L = State();
    ASSERT_NE(luaL_dostring(L, chunk), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("个参数须为名称（文本或数字），不能是"),
              std::string::npos)
        << lua_tostring(L, -1);
    lua_settop(L, 0);
    EXPECT_EQ(unnamed->alive, 1);
    EXPECT_EQ(unnamed->sheet, L"sheet");
    EXPECT_EQ(unnamed->drawLevel, 0);
    EXPECT_EQ(Rec(unnamed).calls, calls);
    EXPECT_EQ(Hero()->x, heroX);
    EXPECT_EQ(Hero()->hidden, 0);
  }
  EXPECT_EQ(Events(L"main", L"").size(), 1u);
  EXPECT_FALSE(game->events.mapChangePending);
}

// CNP repeated before the layer drops what it removed replaces each entity once: the entities
// the earlier calls removed are not replaced again, so n calls leave one new entity per
// original (not 2^(n-1)).
TEST_F(WorldCommandsTest, RepeatedReplacementReplacesEachEntityOnce) {
  struct Case {
    const char* event;
    int calls;
    size_t originals;
  } cases[] = {{"boss", 1, 1}, {"boss", 2, 1}, {"boss", 10, 1}, {"gate", 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " x" + std::to_string(c.calls));
    game->StartStage(L"Room");
    const std::wstring event(c.event, c.event + std::strlen(c.event));
    Run("for i = 1, " + std::to_string(c.calls) + " do CNP('" + c.event + "', 'door_t', i) end");
    size_t alive = 0, listed = 0;
    for (const auto& e : Events(L"main", event.c_str())) {
      ++listed;
      if (e->alive) {
        ++alive;
        EXPECT_EQ(e->load.name, L"door_t");
        EXPECT_EQ(Rec(e).calls.back(), "A" + std::to_string(c.calls) + "," +
                                           std::to_string(e->direction));
      }
    }
    EXPECT_EQ(alive, c.originals);
    EXPECT_EQ(listed, c.originals * size_t(c.calls + 1));
    // After the step the removed ones are dropped, and a new call replaces the new ones.
    Frames(1);
    Run("CNP('" + std::string(c.event) + "', 'door_t', 0)");
    alive = 0;
    for (const auto& e : Events(L"main", event.c_str())) alive += e->alive;
    EXPECT_EQ(alive, c.originals);
  }
}

TEST_F(WorldCommandsTest, EventEntityActionsByNameTypeAndTrigger) {
  auto gate1 = One(L"gate");
  auto npc = One(L"12");
  ASSERT_TRUE(gate1 && npc);
  game->events.triggerEntity = gate1;
  gate1->hidden = 1;
  struct Case {
    const char* chunk;
    std::shared_ptr<Entity> who;
    std::vector<std::string> calls;
  } cases[] = {
      // '12' is the event name; 3 reads as an action number.
      {"ANP('12', 3)", npc, {"A3,0"}},
      {"ANP('12', '5', 1)", npc, {"A5,1"}},
      {"ANP('12', 'open', 1)", npc, {"Copen,1"}},
      // One argument: the trigger entity, hidden or not; '7' reads as a number.
      {"ANP('7')", gate1, {"A7,1"}},
      {"ANP('open')", gate1, {"Copen,1"}},
      // A hidden gate is reached by the event-name forms too.
      {"ANP('gate', 'open')", gate1, {"Copen,1"}},
      {"ATP('gate_t', 'shut')", gate1, {"Cshut,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    Rec(c.who).calls.clear();
    Run(c.chunk);
    EXPECT_EQ(Rec(c.who).calls, c.calls);
  }
  // ATP reaches every layer, main layers first.
  auto lamp1 = One(L"lamp"), lamp2 = One(L"lamp", L"main2");
  Run("ATP('lamp_t', 'glow')");
  EXPECT_EQ(Rec(lamp1).calls.back(), "Cglow,0");
  EXPECT_EQ(Rec(lamp2).calls.back(), "Cglow,0");
  // ANP skips removed entities; nothing happens without a trigger entity.
  npc->Remove();
  Rec(npc).calls.clear();
  Run("ANP('12', 3)");
  game->events.triggerEntity.reset();
  Rec(gate1).calls.clear();
  Run("ANP(4)");
  EXPECT_TRUE(Rec(npc).calls.empty());
  EXPECT_TRUE(Rec(gate1).calls.empty());
}

TEST_F(WorldCommandsTest, DrawLevelAndPositionsOfEventEntities) {
  auto lamp1 = One(L"lamp"), lamp2 = One(L"lamp", L"main2");
  Run("TNP('lamp', 0)");
  EXPECT_EQ(lamp1->drawLevel, 1);
  EXPECT_EQ(lamp2->drawLevel, 0);
  Run("TNP('lamp', false)");
  EXPECT_EQ(lamp1->drawLevel, 0);

  // Both MNP forms move removed gates too, on every layer.
  auto gates = Events(L"main", L"gate");
  auto backGate = One(L"gate", L"back");
  ASSERT_EQ(gates.size(), 2u);
  gates[1]->Remove();
  Run("MNP('gate', 'mark')");
  for (const auto& g : {gates[0], gates[1], backGate}) {
    EXPECT_FLOAT_EQ(g->x, 328.0f);
    EXPECT_FLOAT_EQ(g->y, 56.0f);
    EXPECT_EQ(g->direction, 1);
  }
  ExpectPos(*gates[1], {328, 56, 104, 72});
  ExpectPos(*backGate, {328, 56, 72, 152});
  Run("MNP('gate', 2, 3, 0)");
  for (const auto& g : {gates[0], gates[1], backGate}) {
    ExpectPos(*g, {40, 56, 40, 56});
    EXPECT_EQ(g->direction, 0);
  }
  // ECJ: false once the entity was removed, in the same frame.
  EXPECT_EQ(Eval("ECJ('a')"), "true");
  One(L"a")->Remove();
  EXPECT_EQ(Eval("ECJ('a')"), "false");
  EXPECT_EQ(Eval("ECJ('nobody')"), "false");
}

TEST_F(WorldCommandsTest, BossBarTargetAndTriggerQuestions) {
  BossLifeBar& bar = game->ui.bossLifeBar;
  auto boss = One(L"boss");
  boss->life = 300;
  Run("BSL('boss')");
  EXPECT_EQ(bar.target.lock(), boss);
  EXPECT_EQ(bar.hpPerLine, 300);
  Run("BSL('nobody')");  // absent: the bar stays
  EXPECT_EQ(bar.target.lock(), boss);
  Run("BSL('nobody', 100)");  // absent with a line size: the bar empties
  EXPECT_TRUE(bar.target.expired());
  EXPECT_EQ(bar.hpPerLine, 100);
  Run("BSL('boss', 50)");
  EXPECT_EQ(bar.target.lock(), boss);
  EXPECT_EQ(bar.hpPerLine, 50);

  // EID, WET and TGR inside an event started with the trigger kind "tCheck".
  auto gate1 = One(L"gate");
  gate1->collision.inWater = 1;
  game->events.triggerEntity = gate1;
  game->events.QueueEvent(L"Probe", L"tCheck");
  Frames(1);
  EXPECT_TRUE(Flag(L"tgr"));
  EXPECT_TRUE(Flag(L"eid"));
  EXPECT_TRUE(Flag(L"wet"));
  game->events.triggerEntity.reset();
  EXPECT_EQ(Eval("EID() == '' and WET() == false"), "true");
}

TEST_F(WorldCommandsTest, CreationOnTilesAndLayers) {
  struct Case {
    const char* chunk;
    const wchar_t* layer;  // where the new entity lands; null: nowhere
  } cases[] = {
      {"SNP('npc2', 5, 3, 1)", L"main"},
      {"SNP('npc2', 5, 3, 1, '')", L"main"},
      {"SNP('npc2', 5, 3, 1, 'nolayer')", nullptr},
      {"SNP('npc2', 5, 3, 1, 'back', 'made')", L"back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    for (const auto& [mapLayer, layer] : game->entities.Layers()) {
      for (const auto& e : layer->objects) {
        if (e->load.name != L"npc2") continue;
        e->load.name = L"npc2_old";
        e->load.event.clear();
        e->Remove();
      }
    }
    Run(c.chunk);
    std::shared_ptr<Entity> made;
    std::wstring where;
    for (const auto& [mapLayer, layer] : game->entities.Layers()) {
      for (const auto& e : layer->objects) {
        if (e->load.name == L"npc2") {
          made = e;
          where = mapLayer->Name;
        }
      }
    }
    if (c.layer == nullptr) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(where, c.layer);
    ExpectPos(*made, {88, 56, 88, 56});
    EXPECT_EQ(made->direction, 1);
    EXPECT_EQ(Rec(made).calls.back(), "A0,1");
  }
  EXPECT_EQ(One(L"made", L"back")->load.name, L"npc2");
}

TEST_F(WorldCommandsTest, ReplacementAndHandOverOfEventSetups) {
  auto gates = Events(L"main", L"gate");
  auto backGate = One(L"gate", L"back");
  gates[1]->hidden = 1;
  Run("CNP('gate', 'door_t', 2)");
  EXPECT_EQ(gates[0]->alive, 0);
  EXPECT_EQ(gates[1]->alive, 0);
  EXPECT_EQ(backGate->alive, 1);
  std::vector<std::shared_ptr<Entity>> doors;
  for (const auto& e : Events(L"main", L"gate")) {
    if (e->load.name == L"door_t") doors.push_back(e);
  }
  ASSERT_EQ(doors.size(), 2u);
  ExpectPos(*doors[0], {56, 72, 56, 72});
  ExpectPos(*doors[1], {104, 72, 104, 72});
  EXPECT_EQ(Rec(doors[0]).calls.back(), "A2,1");
  EXPECT_EQ(Rec(doors[1]).calls.back(), "A2,0");
  EXPECT_EQ(doors[0]->load.eid, L"g1");
  EXPECT_EQ(doors[0]->load.arg, L"a1");
  EXPECT_TRUE(doors[0]->load.Has(kFlagTCheck));
  EXPECT_EQ(doors[0]->hidden, 0);
  EXPECT_EQ(doors[1]->load.eid, L"g2");
  EXPECT_EQ(doors[1]->hidden, 1);
  Run("CNP('gate', 'door_t', 3, 0)");
  for (const auto& e : Events(L"main", L"gate")) {
    if (e->alive) {
      EXPECT_EQ(Rec(e).calls.back(), "A3,0");
    }
  }

  // Hand-over: 'a' takes b's event setup once; then no entity is named 'a'.
  auto a = One(L"a");
  Run("CNP('a', 'b')");
  EXPECT_EQ(a->load.event, L"b");
  EXPECT_EQ(a->load.eid, L"eb");
  EXPECT_EQ(a->load.arg2, L"x2");
  EXPECT_TRUE(a->load.Has(kFlagTTouch));
  EXPECT_EQ(a->load.name, L"a_t");
  EXPECT_FLOAT_EQ(a->x, 200.0f);
  EXPECT_EQ(Eval("ECJ('a')"), "false");
}

TEST_F(WorldCommandsTest, DeletionReachesRemovedEntitiesAndNeedsATrigger) {
  auto gates = Events(L"main", L"gate");
  for (const auto& g : gates) g->sheet = L"sheet";
  gates[1]->Remove();
  game->events.triggerEntity.reset();
  Run("DNP()");
  EXPECT_EQ(gates[0]->alive, 1);
  Run("DNP('gate')");
  for (const auto& g : gates) {
    EXPECT_EQ(g->alive, 0);
    EXPECT_TRUE(g->sheet.empty());
  }
  EXPECT_EQ(One(L"gate", L"back")->alive, 0);
  auto npc = One(L"12");
  game->events.triggerEntity = npc;
  Run("DNP()");
  EXPECT_EQ(npc->alive, 0);
}

TEST_F(WorldCommandsTest, TemplatesReachSpawnedEntitiesOnly) {
  struct Case {
    const char* chunk;
    const wchar_t* event;                // the spawned bullet's event name
    std::vector<EntityLoadFlag> flags;   // its only flags
  } cases[] = {
      {"ELT('bullet', 'hit', 'tTouch')", L"hit", {kFlagTTouch}},
      {"ELT('bullet', 'hit', 'tDamage')", L"hit", {kFlagTDamage}},
      {"ELT('bullet', 'hit', 'ttouch')", L"hit", {}},
      {"ELT('bullet', 'hit', 'tBoot')", L"hit", {}},
      {"ELT('bullet', 'hit')", L"hit", {}},
      {"ELT('bullet', 'hit', 'tTouch') ELT('bullet')", L"own", {kFlagTCheck, kFlagLr}},
      {"ELT('bullet', 'hit', 'tTouch') ELT()", L"own", {kFlagTCheck, kFlagLr}},
      {"ELT('other', 'hit', 'tTouch')", L"own", {kFlagTCheck, kFlagLr}},
  };
  auto parent = One(L"12");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    Run("ELT()");
    Run(c.chunk);
    auto bullet = MakeRecorder(L"bullet");
    bullet->load.event = L"own";
    bullet->load.arg = L"arg";
    bullet->load.flags[kFlagTCheck] = bullet->load.flags[kFlagLr] = 1;
    game->services.SpawnEntity(parent, bullet);
    Frames(1);
    EXPECT_EQ(bullet->load.event, c.event);
    for (int f = 0; f < kEntityLoadFlagCount; ++f) {
      const bool expected =
          std::find(c.flags.begin(), c.flags.end(), EntityLoadFlag(f)) != c.flags.end();
      EXPECT_EQ(bullet->load.flags[f] != 0, expected) << f;
    }
    EXPECT_EQ(bullet->load.arg.empty(), std::wstring(c.event) == L"hit");
  }
  // SNP-made entities get no template.
  Run("ELT('bullet', 'hit', 'tTouch') SNP('bullet', 1, 1, 0)");
  Frames(1);
  std::shared_ptr<Entity> made;
  for (const auto& e : Events(L"main", L"")) {
    if (e->load.name == L"bullet") made = e;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->load.Has(kFlagTTouch));
  made.reset();
  // A map change leaves no template.
  ASSERT_FALSE(game->entities.Templates().empty());
  Queue(L"Leave");
  Frames(2);
  EXPECT_EQ(game->map.GetFileName(), L"room");
  EXPECT_TRUE(game->entities.Templates().empty());
}

}  // namespace

namespace {

// A change to a map that does not load leaves the room as the event left it: the entities it
// did not touch are the same ones, the one it removed stays gone, the one it made stays, and the
// templates and the flag it set stay; only the loader's box is shown.
TEST_F(WorldCommandsTest, AMapThatDoesNotLoadLeavesTheRoomAsTheEventLeftIt) {
  Run("function Wreck() DNP('a') SNP('bullet', 5, 5, 0) ELT('bullet', 'hit') FLP('wrecked') "
      "TRA('nowhere', 'Nothing', 2, 2) end");
  // Held weakly: a strong reference over the steps would fail the game's reference check.
  const std::weak_ptr<Entity> gate = One(L"gate"), boss = One(L"boss"), b = One(L"b");
  const std::weak_ptr<Entity> lamp = One(L"lamp", L"main2");
  ASSERT_NE(One(L"a"), nullptr);
  Queue(L"Wreck");
  Frames(2);
  ASSERT_EQ(BoxCount(), 1u) << Text(0);
  EXPECT_EQ(Text(0).rfind(L"地图文件./data/map/nowhere.pxm无法载入或丢失", 0), 0u) << Text(0);
  EXPECT_EQ(game->map.GetFileName(), L"room");
  for (const auto& [kept, event, layer] :
       {std::tuple{gate, L"gate", L"main"}, std::tuple{boss, L"boss", L"main"},
        std::tuple{b, L"b", L"main"}, std::tuple{lamp, L"lamp", L"main2"}}) {
    ASSERT_FALSE(kept.expired()) << testing::PrintToString(std::wstring(event));
    EXPECT_EQ(One(event, layer), kept.lock());
  }
  EXPECT_EQ(One(L"a"), nullptr) << "placed again";
  size_t bullets = 0;
  for (const auto& e : Events(L"main", L"")) bullets += e->load.name == L"bullet";
  EXPECT_EQ(bullets, 1u);
  EXPECT_EQ(game->entities.Templates().count(L"bullet"), 1u);
  EXPECT_TRUE(Flag(L"wrecked"));
  EXPECT_TRUE(game->events.queue.empty());
}

}  // namespace

namespace {

// An event queued while a door's event runs belongs to the room it was queued in, however it
// came: it runs to its end in that room's script before the change (its wait of 30 frames cut;
// only the room's script defines it, so running it anywhere else would show a script error),
// and the arrival then runs in the new room. When the new map does not load, the room stays and
// so does the event, which runs there with its wait.
// Where an event of the room left last saw player 1 (its script's SeenX()).
float seenX = -1.0f;

TEST_F(WorldCommandsTest, AnEventOfTheRoomLeftRunsInItsScriptBeforeTheChange) {
  using Queuer = std::function<void(MyGame&)>;
  const struct Way {
    const char* name;
    Queuer queue;
    bool beforeTheDoor;  // queued in the frame the door's event was, before it
  } ways[] = {
      {"an entity's death",
       [](MyGame& g) { g.services.QueueEvent(g.services.EventRunnerContext, L"Old", L"tDeath"); },
       false},
      {"an event the room may leave out",
       [](MyGame& g) {
         g.services.QueueEvent(g.services.EventRunnerContext, L"Old", kBootIfDefined);
       },
       false},
      {"a player's touch", [](MyGame& g) { g.events.QueueEvent(L"Old", L"tTouch"); }, false},
      {"queued before the door", [](MyGame& g) { g.events.QueueEvent(L"Old", L"tCheck"); }, true},
  };
  WriteMap(L"next", "function Arrive() FLP('arrived') end\n");
  for (const char* target : {"next", "nowhere"}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(target) + ", " + way.name);
      game->StartStage(L"Room");
      const size_t boxes = BoxCount();
      Entity* quote = Hero().get();
      ASSERT_NE(quote, nullptr);
      lua_pushlightuserdata(State(), quote);
      lua_pushcclosure(
          State(),
          [](lua_State* L) {
            seenX = static_cast<Entity*>(lua_touserdata(L, lua_upvalueindex(1)))->x;
            return 0;
          },
          1);
      lua_setglobal(State(), "SeenX");
      quote->x = quote->prevX = 120.0f;
      seenX = -1.0f;
      Run("function Old() WAI(30) SeenX() FLP('old') end\n"
          "function Door() WAI(3) TRA('" + std::string(target) + "', 'Arrive', 2, 2) end");
      if (way.beforeTheDoor) way.queue(*game);
      Queue(L"Door");
      Frames(2);  // the door's event waits
      ASSERT_EQ(game->events.RunningEvent()->name, L"Door");
      if (!way.beforeTheDoor) way.queue(*game);
      ASSERT_EQ(game->events.queue.size(), 2u);
      Frames(5);
      if (std::string(target) == "next") {
        EXPECT_EQ(BoxCount(), boxes) << Caption(BoxCount() - 1) << " " << Text(BoxCount() - 1);
        EXPECT_EQ(game->map.GetFileName(), L"next");
        EXPECT_TRUE(Flag(L"old"));
        // It ran where Quote stood in the room (x 120); the change then put him on its tile (2, 2).
        EXPECT_EQ(seenX, 120.0f);
        EXPECT_EQ(quote->x, 2 * 16.0f + 8);
        EXPECT_TRUE(Flag(L"arrived"));
        EXPECT_TRUE(game->events.queue.empty());
      } else {
        ASSERT_EQ(BoxCount(), boxes + 1);
        EXPECT_EQ(Text(boxes).rfind(L"地图文件./data/map/nowhere.pxm无法载入或丢失", 0), 0u);
        EXPECT_EQ(game->map.GetFileName(), L"room");
        EXPECT_FALSE(Flag(L"old")) << "its wait was cut";
        Frames(30);
        EXPECT_TRUE(Flag(L"old"));
        EXPECT_EQ(BoxCount(), boxes + 1);
        EXPECT_TRUE(game->events.queue.empty());
      }
    }
  }
}

// A character swapped in for Quote at a door (SWC: it joins the player list only at the next
// step) arrives where the change put the party, the door's tile (2, 2): not where Quote stood in
// the room (x 120), which may lie outside the next map. The swap comes from an event of the room
// left, run during the change, or from the door's own event just before its TRA. The test's
// characters do not move by themselves: it stays on the tile's centre (40, 40).
TEST_F(WorldCommandsTest, ACharacterSwappedInAtADoorArrivesWhereTheChangePutTheParty) {
  WriteMap(L"next", "function Arrive() FLP('arrived') end\n");
  const struct Way {
    const char* name;
    const char* door;  // the door's event
    bool roomEvent;    // an event of the room, queued while the door's event waits, swaps
  } ways[] = {
      {"by an event of the room left", "function Door() WAI(3) TRA('next', 'Arrive', 2, 2) end",
       true},
      {"by the door's event", "function Door() WAI(3) SWC(0, 'curly_t', 'curly') FLP('old') "
       "TRA('next', 'Arrive', 2, 2) end", false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    game->StartStage(L"Room");
    const size_t boxes = BoxCount();
    Entity* quote = Hero().get();  // no strong reference here: the game checks it holds the only one
    ASSERT_NE(quote, nullptr);
    quote->x = quote->prevX = 120.0f;
    Run(std::string("function Old() SWC(0, 'curly_t', 'curly') FLP('old') end\n") + way.door);
    Queue(L"Door");
    Frames(2);
    if (way.roomEvent) game->events.QueueEvent(L"Old", L"tTouch");
    Frames(5);
    EXPECT_EQ(BoxCount(), boxes) << Caption(BoxCount() - 1) << " " << Text(BoxCount() - 1);
    EXPECT_EQ(game->map.GetFileName(), L"next");
    EXPECT_TRUE(Flag(L"old"));
    EXPECT_TRUE(Flag(L"arrived"));
    const std::shared_ptr<Entity> curly = game->player1.lock();
    ASSERT_NE(curly, nullptr);
    ASSERT_NE(curly.get(), quote);
    ExpectPos(*curly, {2 * 16 + 8, 2 * 16 + 8, 2 * 16 + 8, 2 * 16 + 8});
  }
}

// A partner made (SGP) by an event of the room left, run while the door's change is carried out,
// joins the party on the door's tile (2, 2), centre (40, 40): not on the tile (7, 3) of the old
// room it was made on, centre (120, 56). Both forms of the change, and a partner made by the
// door's own event before its TRA, which the change places itself.
TEST_F(WorldCommandsTest, APartnerMadeAtADoorArrivesWithTheParty) {
  WriteMap(L"next", "function Arrive() FLP('arrived') end\n");
  const struct Way {
    const char* name;
    const char* door;
    bool roomEvent;
  } ways[] = {
      {"by an event of the room left, TRA with a tile",
       "function Door() WAI(3) TRA('next', 'Arrive', 2, 2) end", true},
      {"by an event of the room left, TRA with an axis",
       "function Door() WAI(3) TRA('next', 'Arrive', 2, 2, 1, 4) end", true},
      {"by the door's event", "function Door() WAI(3) SGP('pal_t', 7, 3, 1, 'pal') FLP('old') "
       "TRA('next', 'Arrive', 2, 2) end", false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    game->StartStage(L"Room");
    const size_t boxes = BoxCount();
    Run(std::string("function Old() SGP('pal_t', 7, 3, 1, 'pal') FLP('old') end\n") + way.door);
    Queue(L"Door");
    Frames(2);
    if (way.roomEvent) game->events.QueueEvent(L"Old", L"tTouch");
    Frames(5);
    EXPECT_EQ(BoxCount(), boxes) << Caption(BoxCount() - 1) << " " << Text(BoxCount() - 1);
    EXPECT_EQ(game->map.GetFileName(), L"next");
    EXPECT_TRUE(Flag(L"old"));
    EXPECT_TRUE(Flag(L"arrived"));
    const auto found = game->globalEntities.find(L"pal");
    ASSERT_NE(found, game->globalEntities.end());
    const std::shared_ptr<Entity> pal = found->second.lock();
    ASSERT_NE(pal, nullptr);
    ExpectPos(*pal, {2 * 16 + 8, 2 * 16 + 8, 2 * 16 + 8, 2 * 16 + 8});
  }
}

// A change asked while no event ran (an item screen's TRA): the events queued before it are the
// room's and run there first; a change one of them asks for is dropped, the one under way wins.
TEST_F(WorldCommandsTest, AChangeAskedWhileNoEventRanLetsTheRoomsEventsRunFirst) {
  WriteMap(L"next", "function Arrive() FLP('arrived') end\n");
  WriteMap(L"other", "function Elsewhere() FLP('elsewhere') end\n");
  game->StartStage(L"Room");
  const size_t boxes = BoxCount();
  Run("function Old() FLP('old') end\n"
      "function Astray() TRA('other', 'Elsewhere', 5, 5) end");
  Queue(L"Old");
  Queue(L"Astray");
  game->events.RequestMapChange(L"next", L"Arrive");
  testing::internal::CaptureStderr();
  Frames(2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(BoxCount(), boxes);
  EXPECT_EQ(game->map.GetFileName(), L"next");
  EXPECT_TRUE(Flag(L"old"));
  EXPECT_TRUE(Flag(L"arrived"));
  EXPECT_FALSE(Flag(L"elsewhere"));
  // The line names the event that asked, not the one its change would have started.
  EXPECT_NE(err.find("event \"Astray\" of the room left for map \"next\": its change to "
                     "\"other\" is dropped"),
            std::string::npos)
      << err;
  EXPECT_TRUE(game->events.queue.empty());
}

}  // namespace
