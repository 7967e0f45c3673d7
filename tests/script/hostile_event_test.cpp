// Hostile events in a running game: scripts that never yield, exceptions of command bodies,
// memory errors, failing lookups under an "error on undefined globals" metatable, and map changes
// that never end. Each one gives its box (or its stderr line), and the next event runs.
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>

#include "engine/script/script_watch.h"
#include "platform/win32/stop_signals.h"
#include "tests/script/script_fixture.h"

namespace {

using script_test::ScriptFixture;

// Short limits keep these tests quick; the default (5 s) is the environment's or the program's.
class HostileEventTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    SetScriptTimeLimit(0.5);
  }
  void TearDown() override {
    SetScriptTimeLimit(0);
    win32::RequestStop(false);
    ScriptFixture::TearDown();
  }
  // The event "Good" runs after whatever went before.
  void ExpectTheNextEventRuns() {
    EXPECT_TRUE(game->events.queue.empty());
    game->flags.erase(L"good");
    Queue(L"Good");
    Frames(1);
    EXPECT_TRUE(Flag(L"good"));
  }
};

constexpr char kGood[] = "function Good() FLP('good') end\n";

TEST_F(HostileEventTest, AScriptThatNeverYieldsIsStoppedWithABoxNamingMapAndEvent) {
  struct Case {
    const char* name;
    const char* body;
  } cases[] = {
      {"an endless loop", "while true do end"},
      {"a loop that catches every error", "while true do pcall(function() while true do end end) end"},
      {"a loop with an error handler", "while true do xpcall(function() while true do end end, "
                                       "function(e) while true do end end) end"},
      {"a loop in a coroutine", "coroutine.wrap(function() while true do end end)()"},
      {"a loop after a wait", "WAI(0) FLP('waited') while true do end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartRoom(std::string("function Spin() ") + c.body + " end\n" + kGood);
    Queue(L"Spin");
    Frames(2);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(Caption(0), L"脚本发生错误room");
    EXPECT_EQ(Text(0).rfind(L"事件Spin运行了0.5秒仍未让出，已被停止。\n", 0), 0u) << Text(0);
    EXPECT_NE(Text(0).find(L"without yielding"), std::wstring::npos) << Text(0);
    ExpectTheNextEventRuns();
    EXPECT_EQ(BoxCount(), 1u) << Text(1);
    boxes.Clear();
    base_ = 0;
  }
}

TEST_F(HostileEventTest, EachResumeHasItsOwnTime) {
  // A hundred resumes of 12.5 ms of processor time each: 1.25 s in all, more than the limit of
  // 1 s, and each resume far under it however little of a core the machine gives the game.
  SetScriptTimeLimit(1.0);
  StartRoom(
      "function Busy() for i = 1, 100 do local t = os.clock() while os.clock() - t < 0.0125 do "
      "end WAI(0) end FLP('done') end\n");
  Queue(L"Busy");
  Frames(101);
  EXPECT_TRUE(Flag(L"done"));
  EXPECT_EQ(BoxCount(), 0u) << Text(0);
}

// The watch counts what the script spends, not the time the game thread does not run (asleep
// here, as it waits for a core on a busy machine): a resume that sleeps longer than the limit
// runs on.
int Nap(lua_State*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return 0;
}

TEST_F(HostileEventTest, TimeTheGameThreadDoesNotRunDoesNotCount) {
  SetScriptTimeLimit(0.2);
  StartRoom(std::string("function Doze() NAP() FLP('after') end\n") + kGood);
  lua_register(State(), "NAP", Nap);
  Queue(L"Doze");
  Frames(1);
  EXPECT_TRUE(Flag(L"after"));
  EXPECT_EQ(BoxCount(), 0u) << Text(0);
  ExpectTheNextEventRuns();
}

TEST_F(HostileEventTest, TimeInAMessageBoxDoesNotCount) {
  // The box stays up 0.8 s, longer than the limit; the script's own time is far less.
  StartRoom(std::string("function Ask() DBG('wait') FLP('asked') end\n") + kGood);
  boxes.WhileShown([](const win32::MessageBoxRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  });
  Queue(L"Ask");
  Frames(1);
  EXPECT_TRUE(Flag(L"asked"));
  ASSERT_EQ(BoxCount(), 1u);
  EXPECT_EQ(Caption(0), L"调试");
}

TEST_F(HostileEventTest, AnEndlessLoopAtTheTopOfAMapScriptStopsOnlyTheScript) {
  WriteMap(L"room", std::string(kGood) + "while true do end\nfunction Late() end\n");
  game->StartStage(L"Room");
  ASSERT_EQ(BoxCount(), 1u);
  EXPECT_EQ(Caption(0), L"在./data/map/room.lua脚本发生错误");
  EXPECT_NE(Text(0).find(L"without yielding"), std::wstring::npos) << Text(0);
  hero = game->player1.lock().get();
  ExpectTheNextEventRuns();
  EXPECT_EQ(Eval("Late"), "nil");
}

TEST_F(HostileEventTest, AStopRequestEndsTheRunningScriptWithoutABox) {
  // The limit is long here: only the stop request ends the loop. It arrives while the script
  // runs (during the box of DBG, as a signal would).
  SetScriptTimeLimit(1000);
  StartRoom("function Spin() DBG('go') while true do end end\n");
  boxes.WhileShown([](const win32::MessageBoxRequest&) { win32::RequestStop(); });
  Queue(L"Spin");
  Frames(1);
  EXPECT_EQ(BoxCount(), 1u) << Text(1);  // DBG's only
  EXPECT_TRUE(game->events.queue.empty());
  // Nothing starts while the stop is pending.
  Queue(L"Spin");
  Frames(1);
  EXPECT_EQ(game->events.queue.size(), 1u);
  EXPECT_EQ(BoxCount(), 1u);
}

// Command bodies that throw: the test's own entry "THR" runs a body through the library's
// binding, as every "tsc" command does.
int g_throwKind = 0;
int Throwing(lua_State*, ScriptContext*) {
  switch (g_throwKind) {
    case 0: throw std::bad_alloc();
    case 1: throw std::length_error("basic_string::_M_create");
    default: throw 42;
  }
}
const TscEntry kThrowing{"THR", "THR()", kNoCountCheck, false, Throwing, false};
int CallThrowing(lua_State* L) { return RunTscEntry(L, kThrowing); }

TEST_F(HostileEventTest, ACommandsExceptionIsTheEventsScriptError) {
  struct Case {
    int kind;
    const wchar_t* text;
  } cases[] = {{0, L"THR: not enough memory"},
               {1, L"THR: basic_string::_M_create"},
               {2, L"THR: unknown failure"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    StartRoom(std::string("function Boom() THR() FLP('after') end\n"
                          "function Caught() local ok = pcall(THR) FLP(ok and 'ok' or 'caught') end\n") +
              kGood);
    lua_register(State(), "THR", CallThrowing);
    g_throwKind = c.kind;
    Queue(L"Boom");
    Frames(1);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(Caption(0), L"脚本发生错误room");
    EXPECT_NE(Text(0).find(c.text), std::wstring::npos) << Text(0);
    EXPECT_FALSE(Flag(L"after"));
    // A script may catch it like any error.
    Queue(L"Caught");
    Frames(1);
    EXPECT_TRUE(Flag(L"caught"));
    ExpectTheNextEventRuns();
    EXPECT_EQ(BoxCount(), 1u) << Text(1);
    boxes.Clear();
    base_ = 0;
  }
}

// An allocator that refuses to let the state grow past a budget.
struct Budget {
  lua_Alloc base = nullptr;
  void* baseData = nullptr;
  size_t used = 0;
  size_t limit = 0;
};
void* BudgetAlloc(void* data, void* block, size_t oldSize, size_t newSize) {
  auto* b = static_cast<Budget*>(data);
  const size_t old = block != nullptr ? oldSize : 0;
  if (newSize > old && b->used + (newSize - old) > b->limit) return nullptr;
  void* out = b->base(b->baseData, block, oldSize, newSize);
  if (out != nullptr || newSize == 0) b->used = b->used - old + newSize;
  return out;
}

TEST_F(HostileEventTest, AfterAMemoryErrorTheStatesGarbageIsCollected) {
  StartRoom(std::string("function Hog() local t = {} for i = 1, 1e8 do t[i] = {i} end end\n") +
            kGood);
  SetScriptTimeLimit(60);  // a loaded machine may take long to fill the budget
  lua_State* L = State();
  Budget budget;
  budget.base = lua_getallocf(L, &budget.baseData);
  budget.used = size_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + size_t(lua_gc(L, LUA_GCCOUNTB, 0));
  budget.limit = budget.used + (8u << 20);
  lua_setallocf(L, BudgetAlloc, &budget);
  const int before = lua_gc(L, LUA_GCCOUNT, 0);
  Queue(L"Hog");
  Frames(1);
  ASSERT_EQ(BoxCount(), 1u);
  EXPECT_NE(Text(0).find(L"not enough memory"), std::wstring::npos) << Text(0);
  // The table the event filled is gone (it was within a few kilobytes of the 8 MB budget).
  EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), before + 1024);
  ExpectTheNextEventRuns();
  lua_setallocf(L, budget.base, budget.baseData);
}

TEST_F(HostileEventTest, AFailingLookupIsTheEventsScriptError) {
  struct Case {
    const char* name;
    const char* guard;  // what the map script sets up for undefined globals
    const wchar_t* text;
  } cases[] = {
      {"error on undefined globals",
       "setmetatable(_G, {__index = function(_, k) error('undefined global ' .. k, 2) end})",
       L"undefined global Missing"},
      {"an error value whose text fails",
       "setmetatable(_G, {__index = function() error(setmetatable({}, {__tostring = "
       "function() error('no text') end})) end})",
       L""},
      {"a lookup that never ends", "setmetatable(_G, {__index = function() while true do end end})",
       L"without yielding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartRoom(std::string(kGood) + c.guard + "\n");
    Queue(L"Missing");
    Frames(1);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(Caption(0), L"脚本发生错误room");
    EXPECT_NE(Text(0).find(c.text), std::wstring::npos) << Text(0);
    ExpectTheNextEventRuns();
    EXPECT_EQ(BoxCount(), 1u) << Text(1);
    boxes.Clear();
    base_ = 0;
  }
}

// Map changes that would never end: the rooms "room" and "hall" send each other's players on.
class EndlessMapChangeTest : public HostileEventTest {
 protected:
  // Both rooms with a visible main layer, whose world step puts the players on it.
  void Bounce(const std::string& body) {
    const std::string script = "function Bounce() " + body + " end\n" + kGood;
    WriteMap(L"hall", ReplaceAll(script, "OTHER", "room"), kVisibleRoom);
    WriteMap(L"room", ReplaceAll(script, "OTHER", "hall"), kVisibleRoom);
    game->StartStage(L"Room");
    ASSERT_EQ(BoxCount(), 0u) << Caption(0) << " " << Text(0);
    hero = game->player1.lock().get();
  }
  static constexpr wchar_t kVisibleRoom[] =
      L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\"><Layer Name=\"main\" LayerType=\"0\" "
      L"Visiable=\"true\" Order=\"100\"/></Pxm>";
  static std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
      s.replace(at, from.size(), to);
    }
    return s;
  }
};

TEST_F(EndlessMapChangeTest, TheStepEndsAndTheLastChangeIsDroppedWithOneLine) {
  constexpr int kCap = EventRunner::kMaxResumesAfterMapChange;
  struct Case {
    const char* name;
    const char* body;
    const wchar_t* map;  // where the players are left
    int lines;           // lines on stderr
  } cases[] = {
      // Every round one change: 10,000 of them (an even number: back in the room), then the
      // room's Bounce asks for the hall, which is dropped.
      {"arrivals that change maps at once", "TRA('OTHER', 'Bounce', 10, 5)", L"room", 1},
      // Two rounds a change (the yield, then the end of the event after its wait): 5,000
      // changes, back in the room; there the yield after TRA is one round too many, so the
      // event's thread is dropped and the map changes once more, to the hall, whose Bounce then
      // asks for the room: dropped.
      {"arrivals that change maps after a wait", "TRA('OTHER', 'Bounce', 10, 5) WAI(1)", L"hall",
       2},
      // The first event keeps yielding: dropped after 10,000 resumes and the map changes once;
      // the hall's Bounce then yields after its change too, which is dropped.
      {"arrivals that never end", "TRA('OTHER', 'Bounce', 10, 5) while true do WAI(1) end",
       L"hall", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bounce(c.body);
    Queue(L"Bounce");
    testing::internal::CaptureStderr();
    Frames(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->map.GetFileName(), c.map);
    size_t lines = 0;
    for (size_t at = err.find('\n'); at != std::string::npos; at = err.find('\n', at + 1)) ++lines;
    EXPECT_EQ(lines, size_t(c.lines)) << err;
    const std::string dropped = "event \"Bounce\": more than " + std::to_string(kCap) +
                                " rounds of map changes in one step: the change to map \"";
    EXPECT_NE(err.find(dropped), std::string::npos) << err;
    EXPECT_EQ(BoxCount(), 0u) << Text(0);
    // The players are on the map they were left on, at the last change's tile.
    EXPECT_NE(hero->entityLayer, nullptr);
    EXPECT_NE(hero->mapLayer, nullptr);
    EXPECT_EQ(hero->x, 168.0f);
    EXPECT_EQ(game->events.mapChangePending, 0);
    ExpectTheNextEventRuns();
  }
}

}  // namespace

namespace {

TEST_F(EndlessMapChangeTest, AMapThatDoesNotLoadEndsTheEventWithTheLoadersBox) {
  // Without the end, the arrival event would start in the room again and ask again, a box
  // each round.
  Bounce("TRA('nowhere', 'Bounce', 10, 5)");
  Queue(L"Bounce");
  const float x = hero->x;
  ASSERT_NE(x, 168.0f);
  testing::internal::CaptureStderr();
  Frames(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(BoxCount(), 1u);
  EXPECT_EQ(Text(0), L"地图文件./data/map/nowhere.pxm无法载入或丢失：cannot open");
  EXPECT_EQ(game->map.GetFileName(), L"room");
  // The players stay where they stood, not on the tile of the map that did not load.
  EXPECT_NE(hero->entityLayer, nullptr);
  EXPECT_EQ(hero->x, x);
  ExpectTheNextEventRuns();

  // Faded out before the change, as doors do: the room they stay in is shown again.
  boxes.Clear();
  base_ = 0;
  Bounce("FAO(5) TRA('nowhere', 'Bounce', 10, 5)");
  Queue(L"Bounce");
  Frames(40);
  EXPECT_EQ(BoxCount(), 1u);
  EXPECT_EQ(game->map.GetFileName(), L"room");
  EXPECT_TRUE(game->fade.StageVisible());
  EXPECT_FALSE(game->fade.fadingOut);
}

}  // namespace
