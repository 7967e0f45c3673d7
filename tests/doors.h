// The doors of the sample's rooms, read as the game reads the scripts: every map change (TRA
// call) of data/map/*.lua, with the room whose script makes it and the event it is made from.
//
// Each script runs, after data/global.lua as the game loads them, in a Lua state whose commands
// only record what they are asked: TRA notes its room, event, tile and the event function it was
// called from; every other command does nothing and returns false or true. Every function the
// script defines is then called, once for each way its commands' answers can turn its branches
// (a bounded number of runs). The TRA calls Lua's own lexing finds in the file (any quotes, any
// spelling of the arguments) are then compared with the calls recorded: a call the runs never
// made with a room name, an event name and two whole numbers is a problem, named by file and
// line, never a door skipped.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace doors {

struct Door {
  std::string from;     // the room whose script makes the change (its file's stem)
  std::string event;    // the script's function it was made from ("" while the script loads)
  std::string to;       // the room it leads to
  std::string arrival;  // the event queued there
  int x = 0, y = 0;     // the tile Quote arrives on
  int line = 0;         // of the TRA call in the script
  bool operator<(const Door& other) const;
  bool operator==(const Door& other) const;
};

struct Reading {
  std::vector<Door> doors;            // each once, in file order of the scripts, then by line
  std::vector<std::string> problems;  // "party_room.lua:37: ..." for each call not placed
};

// Every door of the scripts of `mapFolder` (each *.lua file), each script run after
// `globalScript` (empty: none). The shared script's own calls are read too, as room "".
Reading Read(const std::filesystem::path& mapFolder, const std::filesystem::path& globalScript);

// The TRA call sites of a Lua source, by Lua's lexical rules (strings of either quote and long
// brackets, comments skipped): the line of each call of the global TRA.
std::vector<int> CallSites(const std::string& source, const std::string& name = "TRA");

}  // namespace doors
