// The process-wide table from a map's MapName to its room name, filled by the language's
// "roomName.lua" (one AddRoomNameTable call per map; the last call for a name wins).
// Thread: game thread only.
#pragma once

#include <map>
#include <string>

class RoomNameTable {
 public:
  static RoomNameTable& Instance();
  // Removes any entry of that map name, then adds the pair.
  void Add(const std::wstring& mapName, const std::wstring& roomName);
  void Clear();
  // The room name of a map, or null when the table has none.
  const std::wstring* Find(const std::wstring& mapName) const;
  size_t Size() const { return names_.size(); }

 private:
  std::map<std::wstring, std::wstring> names_;
};
