// What a map needs of the event-script engine: making the map's event-script state and a
// data-script state, and running a file or a text in them. The script engine implements it
// (with Lua); world code never sees Lua. A map without a host runs no scripts.
//
// Errors: Run* return false with the script engine's error text (UTF-8); the state stays usable.
// Ownership: states are owned by whoever made them through the host. Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct ScriptContext;  // what the map's script functions act on (the script engine's)

class MapScriptState {
 public:
  virtual ~MapScriptState() = default;
  virtual bool RunFile(const std::wstring& path, std::string& error) = 0;
  virtual bool RunText(std::string_view utf8Chunk, std::string& error) = 0;
  // Reads and compiles a file without running it: false with the reason when it does not open
  // or does not parse. A state that cannot tell answers true.
  virtual bool CompileFile(const std::wstring& path, std::string& error) {
    (void)path;
    (void)error;
    return true;
  }
  // The state holds a global function of that name. A state that cannot tell answers true.
  virtual bool DefinesFunction(const std::string& utf8Name) {
    (void)utf8Name;
    return true;
  }
  // A rehearsal ran out of the steps it may take (what it ran after that failed): what the
  // scripts define cannot be told.
  virtual bool OutOfSteps() const { return false; }
};

class MapScriptHost {
 public:
  virtual ~MapScriptHost() = default;
  // A map's event-script state with the script functions bound to `context`.
  virtual std::unique_ptr<MapScriptState> CreateEventScriptState(ScriptContext* context) = 0;
  // A data-script state (for the room-name table); the caller closes it after one script.
  virtual std::unique_ptr<MapScriptState> CreateConfigScriptState() = 0;
  // A rehearsal state: what a map's scripts define can be seen in it before the map is taken.
  // Its commands act on nothing and answer a value that stands for anything; the libraries that
  // reach outside the state act on nothing either; its runs are bounded by steps (OutOfSteps).
  // Null when the host has none.
  virtual std::unique_ptr<MapScriptState> CreateRehearsalScriptState() { return nullptr; }
};
