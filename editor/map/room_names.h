// The room-name table: every distinct "MapName" of the map files under "./data/map/" (subfolders
// included) as one line "AddRoomNameTable(\"<name>\",\"\");" of "roomName.lua" in the working
// folder, UTF-8 without a byte-order mark, the names in ascending order of their UTF-16 code
// units and written as Lua string literals. Map files that do not read (damaged, not a packed map,
// not XML) or have no name add nothing; the table is written from the rest. An empty set gives an
// empty file. The command names the map files it could not read, then a table it could not write.
// Thread: the user-interface thread.
#pragma once

#include <set>
#include <string>
#include <vector>

// The names of the map files at these paths, each once, ordered by their UTF-16 form. A path
// that does not read goes to `unread` (when given) as "<path>：<reason>", in the paths' order.
std::set<std::u16string> CollectMapNames(const std::vector<std::wstring>& mapPaths,
                                         std::vector<std::wstring>* unread = nullptr);
// The table's text for those names.
std::string RoomNameTableText(const std::set<std::u16string>& names);
// Collects the names under `mapFolder` and writes the table to `outputPath`; false, with the
// system's reason in `why`, when the file could not be written. The map files that did not read
// go to `unread` as CollectMapNames gives them.
bool BuildRoomNameTable(const std::wstring& mapFolder, const std::wstring& outputPath,
                        std::vector<std::wstring>* unread = nullptr, std::string* why = nullptr);
