/*
 * Turns calls from data scripts into entries of process-wide tables. Each binding checks its
 * argument count first, then converts the arguments by position and stores them at once, returning
 * no value to the script. Fonts and offsets are plain assignments, so the last call wins, while
 * faces are kept from the first call. One static array pairs script names with bindings and feeds
 * both the library opener and the name list.
 */
#include "engine/script/data/wrap_mylib.h"

#include <lua.hpp>

#include "engine/audio/sound_tables.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/script_args.h"
#include "engine/world/room_name_table.h"

namespace {

int AddRoomNameTable(lua_State* L) {
  CheckScriptArgCount(L, "AddRoomNameTable", "AddRoomNameTable(mapName,roomName)", {2});
  RoomNameTable::Instance().Add(ScriptArgText(L, 1), ScriptArgText(L, 2));
  return 0;
}

int AddSoundTable(lua_State* L) {
  CheckScriptArgCount(L, "AddSoundTable", "AddSoundTable(soundName,soundFile)", {2});
  AddSoundTableEntry(ScriptArgText(L, 1), ScriptArgText(L, 2));
  return 0;
}

int AddDrumTable(lua_State* L) {
  CheckScriptArgCount(L, "AddDrumTable", "AddDrumTable(index,drumName)", {2});
  AddDrumTableEntry(ScriptArgInt(L, 1), ScriptArgText(L, 2));
  return 0;
}

int SetPixelFontSize12(lua_State* L) {
  CheckScriptArgCount(L, "SetPixelFont_Size12", "SetPixelFont_Size12(fontName,fontSize)", {2});
  GetConfigTables().pixelFont12 = {ScriptArgUtf8(L, 1), ScriptArgInt(L, 2)};
  return 0;
}

int SetPixelFontSize14(lua_State* L) {
  CheckScriptArgCount(L, "SetPixelFont_Size14", "SetPixelFont_Size14(fontName,fontSize)", {2});
  GetConfigTables().pixelFont14 = {ScriptArgUtf8(L, 1), ScriptArgInt(L, 2)};
  return 0;
}

int SetHQFont(lua_State* L) {
  CheckScriptArgCount(L, "SetHQFont", "SetHQFont(fontName)", {1});
  GetConfigTables().hqFont = ScriptArgUtf8(L, 1);
  return 0;
}

int SetMsgboxTextOffY(lua_State* L) {
  CheckScriptArgCount(L, "SetMsgboxTextOffY", "SetMsgboxTextOffY(y)", {1});
  // Lua numbers are doubles by default, so the value is narrowed to the float the table holds.
  GetConfigTables().msgboxTextOffY = static_cast<float>(ScriptArgNumber(L, 1));
  return 0;
}

int SetMsgboxTextOffYScale1(lua_State* L) {
  CheckScriptArgCount(L, "SetMsgboxTextOffY_scale_x1", "SetMsgboxTextOffY_scale_x1(y)", {1});
  GetConfigTables().msgboxTextOffYScale1 = static_cast<float>(ScriptArgNumber(L, 1));
  return 0;
}

int SetFaceFile(lua_State* L) {
  const int count =
      CheckScriptArgCount(L, "SetFaceFile", "SetFaceFile(faceFile,bInterArea=false)", {1, 2});
  // The count is tested first, so argument 2 is read only when given; a call with the file alone
  // stores false.
  const bool interArea = count >= 2 && ScriptArgBool(L, 2);
  GetConfigTables().faceFiles.emplace(ScriptArgText(L, 1), interArea);  // the first call wins
  return 0;
}

int SetFaceID(lua_State* L) {
  CheckScriptArgCount(L, "SetFaceID", "SetFaceID(faceID,faceFile,x,y,w,h])", {6});
  const float x = static_cast<float>(ScriptArgNumber(L, 3));
  const float y = static_cast<float>(ScriptArgNumber(L, 4));
  const float w = static_cast<float>(ScriptArgNumber(L, 5));
  const float h = static_cast<float>(ScriptArgNumber(L, 6));
  // The script's width and height become far edges: x 96, w 48 gives left 96, right 144. emplace
  // leaves an id that is already present untouched, so a repeated id keeps its first rectangle.
  GetConfigTables().faces.emplace(ScriptArgText(L, 1),
                                  FaceRect{ScriptArgText(L, 2), x, x + w, y, y + h, 1.0f});
  return 0;
}

// The names here are the keys scripts see; a binding without a row is unreachable from Lua.
const luaL_Reg kMylib[] = {
    {"AddRoomNameTable", AddRoomNameTable},
    {"AddSoundTable", AddSoundTable},
    {"AddDrumTable", AddDrumTable},
    {"SetPixelFont_Size12", SetPixelFontSize12},
    {"SetPixelFont_Size14", SetPixelFontSize14},
    {"SetHQFont", SetHQFont},
    {"SetMsgboxTextOffY", SetMsgboxTextOffY},
    {"SetMsgboxTextOffY_scale_x1", SetMsgboxTextOffYScale1},
    {"SetFaceFile", SetFaceFile},
    {"SetFaceID", SetFaceID},
};

}  // namespace

int OpenMylibLibrary(lua_State* L) {
  luaL_checkversion(L);
  // Presizes the hash part only, since every key is a string.
  lua_createtable(L, 0, static_cast<int>(std::size(kMylib)));
  for (const luaL_Reg& entry : kMylib) {
    lua_pushcfunction(L, entry.func);
    // The pushed function is on top, so the table is at -2; the call pops the function, leaving
    // the table on top for the next round.
    lua_setfield(L, -2, entry.name);
  }
  return 1;
}

const std::vector<const char*>& MylibFunctionNames() {
  // Built once, on the first call; the pointers stay valid because they point to string literals.
  static const std::vector<const char*> names = [] {
    std::vector<const char*> list;
    for (const luaL_Reg& entry : kMylib) list.push_back(entry.name);
    return list;
  }();
  return names;
}
