// Lua 5.3 states of the game: making a state with the ten standard libraries, registering a
// native library as a module, and running chunks with their errors taken as text.
// Thread: the game thread (a state is used by one thread only).
#pragma once

#include <string>
#include <vector>

struct lua_State;
using LuaOpenFunction = int (*)(lua_State*);

// A new state with the standard allocator and panic handler and the ten standard libraries
// (basic, package, coroutine, table, io, os, string, math, utf8, debug), each loaded and a global,
// watched for scripts that never yield (script_watch.h).
lua_State* NewScriptState();
// Registers `open` as the loaded module `name` (require finds it), without setting a global, then
// runs `name = require("name");` and one line "fn = name.fn;" per function so that every function
// is also a global. A failure of that chunk is ignored.
void RegisterScriptModule(lua_State* L, const char* name, LuaOpenFunction open,
                          const std::vector<const char*>& functions);

// Loads a file (UTF-8 path) or a text and calls it with no arguments, all results kept. On
// failure returns false with the error value's text (a string, or a number as text; anything
// else gives an empty text) and pops the error value. A chunk that runs past the time limit
// without returning fails (script_watch.h).
bool RunScriptFile(lua_State* L, const std::wstring& path, std::wstring* error);
bool RunScriptText(lua_State* L, const std::string& text, std::wstring* error);
