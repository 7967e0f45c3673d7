/*
 * Builds Lua states for data scripts and runs each table script in a state of its own. That state
 * is closed after the run, so Lua globals set by one script do not reach the next.
 */
#include "engine/script/data/config_script_state.h"

#include <lua.hpp>

#include "engine/script/data/wrap_mylib.h"
#include "engine/script/script_state.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

lua_State* CreateConfigScriptState() {
  lua_State* L = NewScriptState();
  if (L == nullptr) return nullptr;
  RegisterScriptModule(L, "mylib", OpenMylibLibrary, MylibFunctionNames());
  return L;
}

bool RunDataTableScript(const std::wstring& path) {
  lua_State* L = CreateConfigScriptState();
  if (L == nullptr) return false;
  std::wstring error;
  const bool ok = RunScriptFile(L, path, &error);
  // `error` owns its text, so the state can be closed before the box shows it.
  lua_close(L);
  if (!ok) {
    win32::ShowMessageBox(error, win32::FormatWide(L"在%ls脚本发生错误", path.c_str()),
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
  }
  return ok;
}

bool RunFontTableScript() { return RunDataTableScript(L"./data/fontTable.lua"); }
bool RunFaceTableScript() { return RunDataTableScript(L"./data/faceTable.lua"); }
bool RunSoundTableScript() { return RunDataTableScript(L"./data/soundTable.lua"); }
