// Configuration script states and the data-table scripts run at start-up.
// Thread: the game thread.
#pragma once

#include <string>

struct lua_State;

// A new state with the standard libraries and "mylib" (a loaded module, the global `mylib`, and
// every function also a global). The caller runs its data script in it and closes it.
lua_State* CreateConfigScriptState();

// Runs a data script in a fresh configuration state. On a load or run error shows the warning
// box with Lua's message captioned "在<path>脚本发生错误" and returns false; what the script
// filled before the error stays.
bool RunDataTableScript(const std::wstring& path);
// "./data/fontTable.lua", "./data/faceTable.lua", "./data/soundTable.lua".
bool RunFontTableScript();
bool RunFaceTableScript();
bool RunSoundTableScript();
