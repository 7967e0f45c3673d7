/*
 * Lookups hand out pointers into the map's own nodes, which stay valid while other names are added
 * and dangle after Clear.
 */
#include "engine/world/room_name_table.h"

RoomNameTable& RoomNameTable::Instance() {
  static RoomNameTable table;
  return table;
}

void RoomNameTable::Add(const std::wstring& mapName, const std::wstring& roomName) {
  names_.insert_or_assign(mapName, roomName);
}

void RoomNameTable::Clear() { names_.clear(); }

const std::wstring* RoomNameTable::Find(const std::wstring& mapName) const {
  auto it = names_.find(mapName);
  return it == names_.end() ? nullptr : &it->second;
}
