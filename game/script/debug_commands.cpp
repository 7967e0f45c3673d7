// DBG (a debugging box) and SUB (an item script's commands act on the main game).
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>

#include "engine/script/event_script_state.h"
#include "engine/script/script_args.h"
#include "engine/script/script_context.h"
#include "game/script/tsc_library.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace tsc {

int DBG(lua_State* L, ScriptContext*) {
  std::wstring text;
  if (lua_isnumber(L, 1)) {
    text = win32::FormatWide(L"%f", double(float(lua_tonumber(L, 1))));
  } else {
    text = ScriptArgText(L, 1);
  }
  const win32::MsgAnswer answer =
      win32::ShowMessageBox(text, L"调试", win32::MsgButtons::OkCancel, win32::MsgIcon::None);
  if (answer == win32::MsgAnswer::Cancel) {
    // The user chose to stop the game here: a normal end.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}

int SUB(lua_State* L, ScriptContext* c) {
  // SUB changes the calling state's own context, also while it is redirected.
  ScriptContext* own = OwnScriptContext(L);
  (own != nullptr ? own : c)->redirectToMain = lua_gettop(L) == 1 && ScriptArgBool(L, 1) ? 1 : 0;
  return 0;
}

}  // namespace tsc
