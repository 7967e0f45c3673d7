#include "engine/script/event_script_state.h"

#include <lua.hpp>

#include "engine/script/data/config_script_state.h"
#include "engine/script/script_context.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

// The steps a rehearsal may take over all its runs (and its coroutines'): far more than any room's
// top-level code takes, few enough that a loop the rehearsal's commands never end costs little.
constexpr long kRehearsalSteps = 2'000'000;
constexpr int kStepsPerCheck = 1000;

struct RehearsalBudget {
  long left = kRehearsalSteps;
  bool spent = false;
};

namespace {

LuaOpenFunction g_tscOpen = nullptr;
const std::vector<const char*>* g_tscNames = nullptr;
uint64_t g_nextSerial = 1;

bool RunIn(lua_State* L, bool ok, std::wstring& wideError, std::string& error) {
  if (!ok) error = win32::WideToUtf8(wideError);
  lua_settop(L, 0);
  return ok;
}

}  // namespace

ScriptContext* MainScriptContext = nullptr;

void SetEventScriptLibrary(LuaOpenFunction open, const std::vector<const char*>* names) {
  g_tscOpen = open;
  g_tscNames = names;
}

lua_State* CreateEventScriptState(ScriptContext* context) {
  lua_State* L = NewScriptState();
  if (L == nullptr) return nullptr;
  if (g_tscOpen != nullptr && g_tscNames != nullptr) {
    RegisterScriptModule(L, "tsc", g_tscOpen, *g_tscNames);
  }
  *static_cast<ScriptContext**>(lua_getextraspace(L)) = context;
  return L;
}

ScriptContext* OwnScriptContext(lua_State* L) {
  return *static_cast<ScriptContext**>(lua_getextraspace(L));
}

LuaMapScriptState::LuaMapScriptState(lua_State* L) : L_(L), serial_(g_nextSerial++) {}

LuaMapScriptState::~LuaMapScriptState() {
  if (L_ != nullptr) lua_close(L_);
}

bool LuaMapScriptState::RunFile(const std::wstring& path, std::string& error) {
  std::wstring wide;
  return RunIn(L_, RunScriptFile(L_, path, &wide), wide, error);
}

bool LuaMapScriptState::RunText(std::string_view utf8Chunk, std::string& error) {
  std::wstring wide;
  return RunIn(L_, RunScriptText(L_, std::string(utf8Chunk), &wide), wide, error);
}

bool LuaMapScriptState::CompileFile(const std::wstring& path, std::string& error) {
  win32::NoteFileRead(path);
  const int status = luaL_loadfile(L_, win32::NativePath(path).c_str());
  if (status != LUA_OK) {
    const char* text = lua_tostring(L_, -1);
    error = text != nullptr ? text : "";
  }
  lua_settop(L_, 0);
  return status == LUA_OK;
}

bool LuaMapScriptState::DefinesFunction(const std::string& utf8Name) {
  lua_pushglobaltable(L_);
  lua_pushlstring(L_, utf8Name.data(), utf8Name.size());
  const bool defined = lua_rawget(L_, -2) == LUA_TFUNCTION;
  lua_settop(L_, 0);
  return defined;
}

std::unique_ptr<MapScriptState> LuaMapScriptHost::CreateEventScriptState(ScriptContext* context) {
  lua_State* L = ::CreateEventScriptState(context);
  if (L == nullptr) return nullptr;
  return std::make_unique<LuaMapScriptState>(L);
}

std::unique_ptr<MapScriptState> LuaMapScriptHost::CreateConfigScriptState() {
  lua_State* L = ::CreateConfigScriptState();
  if (L == nullptr) return nullptr;
  return std::make_unique<LuaMapScriptState>(L);
}

namespace {

void RehearsalHook(lua_State* L, lua_Debug*) {
  auto* budget = *static_cast<RehearsalBudget**>(lua_getextraspace(L));
  budget->left -= kStepsPerCheck;
  if (budget->left < 0) {
    budget->spent = true;
    luaL_error(L, "rehearsal: out of steps");
  }
}

// The rehearsal's world. Every command stands for one value, "anything": called, indexed by a
// name, counted with or joined to, it gives itself again, so top-level code that uses what a
// command answered runs on; compared it is false, counted it is empty, and indexed by a number
// it is nil (a loop over its items ends). The libraries that reach outside the state (files,
// processes, the clock) are "anything" too, and print says nothing. Globals the scripts neither
// define nor get from the commands are nil, as in the room's own state, so a script that calls
// what does not exist fails here as it would there. Without the command names (a program that
// installed no commands), every unknown global is "anything".
const char kRehearsalWorld[] = R"(
local commands = ...
local anything = {}
local function same() return anything end
local function no() return false end
setmetatable(anything, {
  __index = function(_, key) if type(key) == "number" then return nil end return anything end,
  __newindex = function() end,
  __call = same, __add = same, __sub = same, __mul = same, __div = same, __mod = same,
  __pow = same, __unm = same, __idiv = same, __band = same, __bor = same, __bxor = same,
  __shl = same, __shr = same, __bnot = same, __concat = same,
  __lt = no, __le = no, __len = function() return 0 end,
  __pairs = function() return next, {}, nil end,
  __tostring = function() return "" end,
})
io, os, print = anything, anything, function() end
package.loaded.io, package.loaded.os = anything, anything
if commands then
  tsc = anything
  package.loaded.tsc = anything
  for _, name in ipairs(commands) do _G[name] = anything end
else
  setmetatable(_G, {__index = same})
end
)";

}  // namespace

std::unique_ptr<MapScriptState> LuaMapScriptHost::CreateRehearsalScriptState() {
  lua_State* L = NewScriptState();
  if (L == nullptr) return nullptr;
  auto state = std::make_unique<LuaMapScriptState>(L);
  state->budget_ = std::make_unique<RehearsalBudget>();
  *static_cast<RehearsalBudget**>(lua_getextraspace(L)) = state->budget_.get();
  // Steps, not time, bound it (the scripts' threads inherit the hook): the watch's hook goes.
  lua_sethook(L, RehearsalHook, LUA_MASKCOUNT, kStepsPerCheck);
  if (luaL_loadbuffer(L, kRehearsalWorld, sizeof kRehearsalWorld - 1, "rehearsal") != LUA_OK) {
    return nullptr;
  }
  if (g_tscNames != nullptr) {
    lua_createtable(L, int(g_tscNames->size()), 0);
    lua_Integer i = 1;
    for (const char* name : *g_tscNames) {
      lua_pushstring(L, name);
      lua_rawseti(L, -2, i++);
    }
  } else {
    lua_pushnil(L);
  }
  if (lua_pcall(L, 1, 0, 0) != LUA_OK) return nullptr;
  return state;
}

bool LuaMapScriptState::OutOfSteps() const { return budget_ != nullptr && budget_->spent; }

MapScriptHost& EventScriptHost() {
  static LuaMapScriptHost host;
  return host;
}
