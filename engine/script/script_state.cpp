/*
 * Builds Lua states and runs chunks in them under a watch. Both run functions only load their
 * chunk and pass the load status to one shared finisher, which calls it and turns either kind of
 * failure into text. Results of a successful run stay on the stack, so the caller has to clear
 * them.
 */
#include "engine/script/script_state.h"

#include <lua.hpp>

#include "engine/script/script_watch.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

bool FinishRun(lua_State* L, int loadStatus, std::wstring* error) {
  int status = loadStatus;
  if (status == LUA_OK) {
    ScriptRunWatch watch;  // a chunk that never returns is stopped
    status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status == LUA_OK && (watch.TimedOut() || watch.Stopped())) {
      // Only a coroutine of the chunk was stopped, and the chunk returned: it failed all the same.
      lua_settop(L, 0);
      // The results were dropped first, so this text is the only value left and the shared error
      // path below can read and pop it.
      lua_pushstring(L, watch.Text());
      status = LUA_ERRRUN;
    }
  }
  if (status == LUA_OK) return true;
  if (error != nullptr) {
    error->clear();
    // An error value such as a table leaves the text empty.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
      size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      *error = win32::Utf8ToWide(std::string_view(text, length));
    }
  }
  lua_pop(L, 1);
  return false;
}

}  // namespace

lua_State* NewScriptState() {
  lua_State* L = luaL_newstate();
  if (L == nullptr) return nullptr;
  InstallScriptWatch(L);
  static const luaL_Reg kStandard[] = {
      {"_G", luaopen_base},           {LUA_LOADLIBNAME, luaopen_package},
      {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io},    {LUA_OSLIBNAME, luaopen_os},
      {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},
      {LUA_UTF8LIBNAME, luaopen_utf8}, {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& lib : kStandard) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  return L;
}

void RegisterScriptModule(lua_State* L, const char* name, LuaOpenFunction open,
                          const std::vector<const char*>& functions) {
  // The last argument 0 sets no global; the chunk's first line does that.
  luaL_requiref(L, name, open, 0);
  lua_pop(L, 1);
  std::string chunk = std::string(name) + " = require(\"" + name + "\");\n";
  // For module "tsc" and function "F" this adds "F = tsc.F;". A repeated name just assigns again.
  // One name that is not valid Lua syntax stops the whole chunk from loading, so no global is set.
  for (const char* fn : functions) chunk += std::string(fn) + " = " + name + "." + fn + ";\n";
  if (luaL_loadbuffer(L, chunk.data(), chunk.size(), chunk.c_str()) == LUA_OK) {
    if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) lua_pop(L, 1);
  } else {
    lua_pop(L, 1);
  }
  // This empties the whole stack, including anything the caller had on it.
  lua_settop(L, 0);
}

bool RunScriptFile(lua_State* L, const std::wstring& path, std::wstring* error) {
  win32::NoteFileRead(path);
  return FinishRun(L, luaL_loadfile(L, win32::NativePath(path).c_str()), error);
}

bool RunScriptText(lua_State* L, const std::string& text, std::wstring* error) {
  return FinishRun(L, luaL_loadbuffer(L, text.data(), text.size(), text.c_str()), error);
}
