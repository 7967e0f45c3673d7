// The "tsc" library: its 114 entries, their argument counts (a wrong count ends the process after
// its box), argument conversions, results, the DBG and SUB commands, and the libraries the
// script states open.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/script/data/config_script_state.h"
#include "engine/script/script_context.h"
#include "game/stage/mini_script_system.h"
#include "platform/win32/text.h"
#include "tests/script/script_fixture.h"

namespace {

// The table in its order: name and accepted argument counts ("*" for commands with no check).
struct Expected {
  const char* name;
  const char* counts;
};
constexpr Expected kTable[] = {
    {"TRA", "46"},   {"DBG", "1"},    {"WAI", "1"},    {"WAS", "*"},    {"STY", "01"},
    {"MSG", "12"},   {"MS2", "12"},   {"MS3", "12"},   {"MS4", "12"},   {"MSS", "01"},
    {"TUR", "01"},   {"NOD", "*"},    {"CAT", "12"},   {"CLR", "*"},    {"CLO", "*"},
    {"FCL", "01234"}, {"FNT", "01"},  {"FSZ", "01"},   {"FAC", "01"},   {"CMU", "012"},
    {"PMU", "01"},   {"RMU", "01"},   {"SOU", "1"},    {"CMU2", "012"}, {"PMU2", "01"},
    {"RMU2", "01"},  {"PRI", "*"},    {"KEY", "01"},   {"MM0", "01"},   {"MV0", "01"},
    {"MOV", "12345"}, {"SLR", "12"},  {"GLR", "1"},    {"MYB", "12"},   {"FON", "12"},
    {"FOM", "012"},  {"MNA", "*"},    {"FAI", "01"},   {"FAO", "01"},   {"HMC", "01"},
    {"SMC", "01"},   {"ANP", "123"},  {"AMC", "123"},  {"ATP", "2"},    {"TMC", "12"},
    {"TNP", "2"},    {"CNP", "234"},  {"MNP", "24"},   {"BSL", "12"},   {"SAV", "*"},
    {"LAY", "2"},    {"FLP", "1"},    {"FLS", "1"},    {"FLJ", "1"},    {"YNJ", "*"},
    {"YES", "*"},    {"INI", "*"},    {"ESC", "*"},    {"W99", "*"},    {"MAP", "*"},
    {"PLY", "*"},    {"SNP", "456"},  {"DNP", "01"},   {"MLP", "12"},   {"ECJ", "1"},
    {"LIP", "12"},   {"MIP", "12"},   {"TGR", "*"},    {"ELT", "0123"}, {"SPL", "2"},
    {"SGP", "5"},    {"CGP", "2"},    {"DGP", "1"},    {"AGP", "23"},   {"P2A", "01"},
    {"WET", "*"},    {"EID", "*"},    {"RGI", "5"},    {"ITP", "12"},   {"ITS", "012"},
    {"ITJ", "12"},   {"ITC", "1"},    {"RGM", "5"},    {"MSA", "1"},    {"MSD", "01"},
    {"MSR", "2"},    {"MSJ", "1"},    {"SUB", "01"},   {"LOC", "01"},   {"GIT", "012"},
    {"DBG", "1"},    {"IMM", "*"},    {"SKP", "1"},    {"SKS", "1"},    {"SKJ", "1"},
    {"POS", "01"},   {"CMP", "23"},   {"QUA", "12"},   {"SWC", "34"},   {"SWP", "*"},
    {"MCN", "1"},    {"MCI", "1"},    {"GOP", "*"},    {"FLA", "01"},   {"KIL", "12"},
    {"STA", "3"},    {"ZAM", "01"},   {"RST", "*"},    {"CRE", "01"},   {"KEN", "2"},
    {"DIF", "*"},    {"TIM", "2"},    {"STC", "*"},    {"LTC", "*"},
};
constexpr int kMaxTriedCount = 7;

const std::set<std::string> kSuspending = {"WAI", "WAS", "MSG", "MS2", "MS3", "MS4",
                                           "NOD", "CAT", "FAI", "FAO", "YNJ"};

// The arguments that name an entity, an event, a map, a layer or a stage: nil, a boolean or a
// table there is a script error. Each command's positions (from 1); 0 stands for "the last
// argument, with the counts listed after it"; "*" (-1) for every argument.
struct NameArgs {
  std::vector<int> always;
  std::vector<int> lastAtCounts;
};
const std::map<std::string, NameArgs> kNameArgs = {
    {"TRA", {{1, 2}, {}}},  {"MOV", {{1}, {3, 5}}}, {"SLR", {{1}, {}}},    {"FON", {{1}, {}}},
    {"HMC", {{1}, {}}},     {"SMC", {{1}, {}}},     {"ANP", {{1, 2}, {}}}, {"AMC", {{1}, {2, 3}}},
    {"ATP", {{1, 2}, {}}},  {"TNP", {{1}, {}}},     {"CNP", {{1, 2}, {}}}, {"MNP", {{1}, {2}}},
    {"BSL", {{1}, {}}},     {"LAY", {{1}, {}}},     {"SNP", {{1}, {}}},    {"DNP", {{1}, {}}},
    {"ECJ", {{1}, {}}},     {"ELT", {{1, 2}, {}}},  {"SPL", {{2}, {}}},    {"SGP", {{1, 5}, {}}},
    {"CGP", {{1, 2}, {}}},  {"DGP", {{1}, {}}},     {"AGP", {{1, 3}, {}}}, {"CMP", {{1, 2, 3}, {}}},
    {"SWC", {{2, 3}, {}}},  {"MCI", {{1}, {}}},     {"KIL", {{1}, {}}},    {"STA", {{1}, {}}},
    {"RST", {{-1}, {}}},    {"CRE", {{1}, {}}},
};

bool IsNameArg(const std::string& name, int index, int count) {
  const auto it = kNameArgs.find(name);
  if (it == kNameArgs.end()) return false;
  const NameArgs& a = it->second;
  if (std::find(a.always.begin(), a.always.end(), -1) != a.always.end()) return true;
  if (std::find(a.always.begin(), a.always.end(), index) != a.always.end()) return true;
  return index == count &&
         std::find(a.lastAtCounts.begin(), a.lastAtCounts.end(), count) != a.lastAtCounts.end();
}

// nil for every argument, but a text where the command takes a name.
std::string CallWithNils(const char* name, int count) {
  std::string args;
  for (int i = 0; i < count; ++i) {
    if (i > 0) args += ", ";
    args += IsNameArg(name, i + 1, count) ? "'x'" : "nil";
  }
  // Inside a coroutine, so that the suspending commands may yield.
  return std::string("coroutine.wrap(function() ") + name + "(" + args + ") end)()";
}

bool ExitedNonZero(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

TEST(TscTable, EntriesInOrderWithTheirSuspendMarks) {
  const std::vector<TscEntry>& entries = TscEntries();
  ASSERT_EQ(entries.size(), std::size(kTable));
  ASSERT_EQ(entries.size(), 114u);
  std::set<std::string> distinct;
  std::set<TscCommand> commands;
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(kTable[i].name);
    EXPECT_STREQ(entries[i].name, kTable[i].name);
    EXPECT_EQ(entries[i].suspends, kSuspending.count(entries[i].name) != 0);
    EXPECT_NE(entries[i].command, nullptr);
    distinct.insert(entries[i].name);
    commands.insert(entries[i].command);
  }
  EXPECT_EQ(distinct.size(), 113u);
  EXPECT_EQ(commands.size(), 113u) << "every name its own function";
  EXPECT_EQ(entries[1].command, entries[90].command);  // "DBG" twice, one function
}

// Every accepted count runs (a state without a game: the commands check their count and do
// nothing else); every other count up to one above the largest accepted one shows the box and
// ends the process non-zero (each in a child process); commands with no check take 0 to 7.
TEST(TscTable, EveryEntryAcceptsItsCountsAndRefusesTheOthers) {
  testing::FLAGS_gtest_death_test_style = "fast";
  InstallTscLibrary();
  lua_State* L = CreateEventScriptState(nullptr);
  for (const Expected& e : kTable) {
    SCOPED_TRACE(e.name);
    const std::string counts = e.counts;
    const int last = counts == "*" ? kMaxTriedCount : counts.back() - '0' + 1;
    for (int n = 0; n <= last; ++n) {
      const std::string chunk = CallWithNils(e.name, n);
      const bool accepted = counts == "*" || counts.find(char('0' + n)) != std::string::npos;
      if (std::string(e.name) == "DBG" && accepted) continue;  // its box is tested apart
      if (accepted) {
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << n << ": " << lua_tostring(L, -1);
        lua_settop(L, 0);
      } else {
        const std::string caption = std::string("脚本函数") + e.name + "参数数量错误";
        EXPECT_EXIT(luaL_dostring(L, chunk.c_str()), ExitedNonZero, caption) << n;
      }
    }
  }
  lua_close(L);
}

// Where a command takes a name, nil, a boolean or a table is a script error that names the
// command, the argument and what it got, raised before the command acts; a text or a number
// there is accepted. Every accepted count of every command that takes names is tried.
TEST(TscTable, NameArgumentsRefuseNilBooleansAndTables) {
  InstallTscLibrary();
  lua_State* L = CreateEventScriptState(nullptr);
  struct Bad {
    const char* value;
    const char* type;
  };
  const Bad kBad[] = {{"nil", "nil"}, {"true", "boolean"}, {"false", "boolean"}, {"{}", "table"}};
  int tried = 0;
  for (const Expected& e : kTable) {
    if (kNameArgs.count(e.name) == 0) continue;
    SCOPED_TRACE(e.name);
    const std::string counts = std::string(e.counts) == "*" ? "123" : e.counts;
    for (const char countDigit : counts) {
      const int n = countDigit - '0';
      for (int at = 1; at <= n; ++at) {
        if (!IsNameArg(e.name, at, n)) continue;
        auto call = [&](const std::string& value) {
          std::string args;
          for (int i = 1; i <= n; ++i) {
            if (i > 1) args += ", ";
            args += i == at ? value : IsNameArg(e.name, i, n) ? "'x'" : "1";
          }
          return std::string(e.name) + "(" + args + ")";
        };
        for (const Bad& bad : kBad) {
          const std::string chunk = call(bad.value);
          ASSERT_NE(luaL_dostring(L, chunk.c_str()), LUA_OK) << chunk;
          const std::string message = lua_tostring(L, -1);
          EXPECT_NE(message.find(std::string(e.name) + "的第" + std::to_string(at) +
                                 "个参数须为名称（文本或数字），不能是" + bad.type),
                    std::string::npos)
              << chunk << ": " << message;
          lua_settop(L, 0);
          ++tried;
        }
        for (const char* good : {"'gate'", "12"}) {
          const std::string chunk = call(good);
          EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << chunk << ": " << lua_tostring(L, -1);
          lua_settop(L, 0);
        }
      }
    }
  }
  EXPECT_GT(tried, 150);
  // Texts shown to the player keep "anything else is the empty text".
  for (const char* chunk : {"coroutine.wrap(function() MSG(nil) end)()", "FAC(nil)", "FNT(nil)",
                            "SNP('x', 1, 2, 0, nil, nil)", "FLP(nil)", "MSS(nil)"}) {
    EXPECT_EQ(luaL_dostring(L, chunk), LUA_OK) << chunk << ": " << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  lua_close(L);
}

TEST(TscTable, AWrongCountShowsTheSignatureAndTheCount) {
  testing::FLAGS_gtest_death_test_style = "fast";
  InstallTscLibrary();
  lua_State* L = CreateEventScriptState(nullptr);
  EXPECT_EXIT(luaL_dostring(L, "WAI(1, 2)"), ExitedNonZero,
              "\\[脚本函数WAI参数数量错误\\] WAI\\(times\\)\n实际收到参数数量为：2");
  // A signature of several lines keeps its line feeds.
  EXPECT_EXIT(luaL_dostring(L, "FCL(1, 2, 3, 4, 5)"), ExitedNonZero,
              "\\[脚本函数FCL参数数量错误\\] FCL\\(colorID\\)\nFCL\\(colorID,a\\)\nFCL\\(r,g,b\\)\n"
              "FCL\\(r,g,b,a\\)\n实际收到参数数量为：5");
  lua_close(L);
}

TEST(TscTable, DebugCancelEndsTheProcessNormally) {
  testing::FLAGS_gtest_death_test_style = "fast";
  InstallTscLibrary();
  lua_State* L = CreateEventScriptState(nullptr);
  EXPECT_EXIT(
      {
        setenv("TAZZO_MSGBOX", "cancel", 1);
        luaL_dostring(L, "DBG('stop here')");
        std::exit(3);
      },
      testing::ExitedWithCode(0), "\\[调试\\] stop here");
  lua_close(L);
}

TEST(ScriptStates, BothKindsOpenExactlyTheTenLibrariesAndNoBit32) {
  InstallTscLibrary();
  const std::string check =
      "local names = {} for k in pairs(package.loaded) do names[#names+1] = k end "
      "table.sort(names) return table.concat(names, ',') .. ';' .. tostring(bit32)";
  struct Case {
    const char* name;
    lua_State* L;
    const char* loaded;
  } cases[] = {
      {"event", CreateEventScriptState(nullptr),
       "_G,coroutine,debug,io,math,os,package,string,table,tsc,utf8;nil"},
      {"config", CreateConfigScriptState(),
       "_G,coroutine,debug,io,math,mylib,os,package,string,table,utf8;nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(luaL_dostring(c.L, check.c_str()), LUA_OK);
    EXPECT_STREQ(lua_tostring(c.L, -1), c.loaded);
    ASSERT_EQ(luaL_dostring(c.L, "return type(coroutine) .. type(utf8) .. type(debug) .. "
                                 "type(io) .. type(os)"),
              LUA_OK);
    EXPECT_STREQ(lua_tostring(c.L, -1), "tabletabletabletabletable");
    lua_close(c.L);
  }
}

class TscBindingTest : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    StartRoom("function Nothing() end\n");
  }
  void Run(const std::string& chunk) {
    lua_State* L = State();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
};

TEST_F(TscBindingTest, EveryNameIsAGlobalAndAFieldOfTsc) {
  for (const Expected& e : kTable) {
    SCOPED_TRACE(e.name);
    const std::string name = e.name;
    EXPECT_EQ(Eval("type(tsc." + name + ") == 'function' and _G." + name + " == tsc." + name),
              "true");
  }
  EXPECT_EQ(Eval("DBG == tsc.DBG and _G['DBG'] == tsc['DBG']"), "true");
}

TEST_F(TscBindingTest, IntegerNumberBooleanAndTextArguments) {
  struct Case {
    const char* chunk;
    const char* expression;  // read in the game afterwards
    std::string expected;
  } cases[] = {
      // Integers (the typing interval): integral values and texts that read as one.
      {"MSS(2.5)", "interval", "0"},
      {"MSS('x')", "interval", "0"},
      {"MSS('12')", "interval", "12"},
      {"MSS(3.0)", "interval", "3"},
      {"MSS('3.0')", "interval", "3"},
      {"MSS(nil)", "interval", "0"},
      {"MSS()", "interval", "5"},
      // Booleans (instant text): only nil and false are false; absent takes the default.
      {"TUR(0)", "instant", "1"},
      {"TUR('')", "instant", "1"},
      {"TUR({})", "instant", "1"},
      {"TUR(nil)", "instant", "0"},
      {"TUR(false)", "instant", "0"},
      {"TUR()", "instant", "1"},
      // Texts (the style name): numbers as their text; nil, booleans and tables are empty, never
      // the previous command's text.
      {"STY('old') STY(nil)", "style", ""},
      {"STY('old') STY(true)", "style", ""},
      {"STY('old') STY({})", "style", ""},
      {"STY(12)", "style", "12"},
      {"STY(3.5)", "style", "3.5"},
      {"STY('old') STY()", "style", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    Run(c.chunk);
    const std::string what = c.expression;
    std::string got;
    if (what == "interval") got = std::to_string(game->msgbox.typeDelay);
    if (what == "instant") got = std::to_string(int(game->msgbox.instantText));
    if (what == "style") got = win32::WideToUtf8(game->msgbox.skinName);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(TscBindingTest, ResultsHaveTheirTypes) {
  struct Case {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"math.type(ITC('none'))", "integer"},
      {"ITC('none')", "0"},
      {"type(YES())", "boolean"},
      {"type(FLJ('x'))", "boolean"},
      {"type(SKJ('x'))", "boolean"},
      {"select('#', FLP('x'))", "0"},
      {"select('#', FLJ('x'))", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Eval(c.expression), c.expected);
  }
}

TEST_F(TscBindingTest, DebugBoxShowsNumbersAsFloatsAndTextsAsThemselves) {
  struct Case {
    const char* chunk;
    const wchar_t* text;
  } cases[] = {{"DBG(1)", L"1.000000"},
               {"tsc.DBG('2')", L"2.000000"},
               {"DBG(0.1)", L"0.100000"},
               {"DBG('你好')", L"你好"},
               {"DBG(nil)", L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    const size_t before = BoxCount();
    Run(c.chunk);
    ASSERT_EQ(BoxCount(), before + 1);
    EXPECT_EQ(Text(before), c.text);
    EXPECT_EQ(Caption(before), L"调试");
    EXPECT_EQ(Box(before).buttons, win32::MsgButtons::OkCancel);
  }
}

TEST_F(TscBindingTest, AWaitAtAScriptsTopLevelIsAnError) {
  WriteMap(L"room", "WAI(1)\nfunction Nothing() end\n");
  const size_t before = BoxCount();
  game->StartStage(L"Room");
  ASSERT_EQ(BoxCount(), before + 1);
  EXPECT_EQ(Caption(before), L"在./data/map/room.lua脚本发生错误");
  EXPECT_NE(Text(before).find(L"attempt to yield from outside a coroutine"), std::wstring::npos)
      << Text(before);
  EXPECT_EQ(Eval("type(Nothing)"), "nil");  // the script stopped there
}

TEST_F(TscBindingTest, SubRedirectsAnItemScriptToTheMainGame) {
  MyGame* sub = game->items.SubGames()[0];
  ASSERT_NE(sub, nullptr);
  sub->map.Load(L"room");  // the sub-instance's own state, with its own context
  auto* state = dynamic_cast<LuaMapScriptState*>(sub->map.ScriptState());
  ASSERT_NE(state, nullptr);
  ScriptContext* previous = MainScriptContext;
  MainScriptContext = &game->script;
  struct Case {
    const char* chunk;
    const wchar_t* mainStyle;
    const wchar_t* subStyle;
  } cases[] = {
      {"STY('own')", L"", L"own"},
      {"SUB(true) STY('main')", L"main", L"own"},
      {"STY('still main')", L"still main", L"own"},  // the flag stays until the next SUB
      {"SUB() STY('own again')", L"still main", L"own again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    ASSERT_EQ(luaL_dostring(state->State(), c.chunk), LUA_OK);
    EXPECT_EQ(game->msgbox.skinName, c.mainStyle);
    EXPECT_EQ(sub->msgbox.skinName, c.subStyle);
  }
  MainScriptContext = previous;
}

}  // namespace
