#include "engine/script/event_script_state.h"

#include <lua.hpp>

#include "engine/script/data/config_script_state.h"
#include "engine/script/script_context.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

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

std::unique_ptr<MapScriptState> LuaMapScriptHost::CreateRehearsalScriptState() {
  lua_State* L = NewScriptState();
  if (L == nullptr) return nullptr;
  // Unknown globals (the commands, and whatever the scripts read before they set it) are one
  // function that does nothing; what the scripts define is stored in the table itself.
  static const char kAnyGlobal[] =
      "local function nothing() end\n"
      "setmetatable(_G, {__index = function() return nothing end})\n";
  if (luaL_loadbuffer(L, kAnyGlobal, sizeof kAnyGlobal - 1, "rehearsal") != LUA_OK ||
      lua_pcall(L, 0, 0, 0) != LUA_OK) {
    lua_close(L);
    return nullptr;
  }
  return std::make_unique<LuaMapScriptState>(L);
}

MapScriptHost& EventScriptHost() {
  static LuaMapScriptHost host;
  return host;
}
