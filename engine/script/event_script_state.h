// Event script states: the Lua state of one loaded map, with the command library "tsc" and the
// ScriptContext of the game that loaded the map in the state's extra space.
//
// The command library lives above the game program's shell (its commands act on the running
// game), so the program installs it once at start-up with SetEventScriptLibrary; states made
// before that, or in programs that never install it, have only the standard libraries.
// Thread: the game thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/script_state.h"
#include "engine/world/map_script_host.h"

struct ScriptContext;
struct RehearsalBudget;

// The "tsc" opener and its entry names in table order (a name may stand twice). Both must live
// for the whole run.
void SetEventScriptLibrary(LuaOpenFunction open, const std::vector<const char*>* names);

// A new event script state: the ten standard libraries, "tsc" registered as a loaded module and
// published by the chunk "tsc = require(\"tsc\");\n" plus one "NAME = tsc.NAME;\n" per entry,
// and `context` stored in the extra space before any thread of the state exists.
lua_State* CreateEventScriptState(ScriptContext* context);
// The context an event script state was made for (null for other states).
ScriptContext* OwnScriptContext(lua_State* L);

// A map's event script state. Each state has a serial number that no later state repeats, so a
// holder of a thread can tell whether the state it came from still exists.
class LuaMapScriptState final : public MapScriptState {
 public:
  explicit LuaMapScriptState(lua_State* L);
  ~LuaMapScriptState() override;
  LuaMapScriptState(const LuaMapScriptState&) = delete;
  LuaMapScriptState& operator=(const LuaMapScriptState&) = delete;

  bool RunFile(const std::wstring& path, std::string& error) override;
  bool RunText(std::string_view utf8Chunk, std::string& error) override;
  bool CompileFile(const std::wstring& path, std::string& error) override;
  bool DefinesFunction(const std::string& utf8Name) override;
  bool OutOfSteps() const override;

  lua_State* State() const { return L_; }
  uint64_t Serial() const { return serial_; }

 private:
  friend class LuaMapScriptHost;
  lua_State* L_;
  uint64_t serial_;
  std::unique_ptr<RehearsalBudget> budget_;  // a rehearsal's steps (null for other states)
};

// The maps' script host: event states by CreateEventScriptState, data states with "mylib".
class LuaMapScriptHost final : public MapScriptHost {
 public:
  std::unique_ptr<MapScriptState> CreateEventScriptState(ScriptContext* context) override;
  std::unique_ptr<MapScriptState> CreateConfigScriptState() override;
  std::unique_ptr<MapScriptState> CreateRehearsalScriptState() override;
};

// The one host of the program.
MapScriptHost& EventScriptHost();
