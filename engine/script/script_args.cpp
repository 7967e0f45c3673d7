/*
 * Checks how many arguments a script passed and reads them from the Lua stack. The list form of
 * the count check builds a bit mask for the mask form, which returns only on an accepted count.
 * The readers turn a wrong type into a default value instead of a Lua error.
 */
#include "engine/script/script_args.h"

#include <cstdio>
#include <cstdlib>
#include <lua.hpp>

#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

int CheckScriptArgCount(lua_State* L, const char* name, const char* signature,
                        std::initializer_list<int> accepted) {
  uint32_t mask = 0;
  // Counts {1, 3} give mask 10 (binary 1010); a count outside 0 to 31 is dropped, as its shift
  // would be undefined.
  for (int n : accepted) mask |= n >= 0 && n < 32 ? 1u << n : 0u;
  return CheckScriptArgCountMask(L, name, signature, mask);
}

int CheckScriptArgCountMask(lua_State* L, const char* name, const char* signature,
                            uint32_t acceptedMask) {
  const int count = lua_gettop(L);
  if (count < 32 && (acceptedMask >> count) & 1u) return count;
  std::wstring text = win32::FormatWide(L"%ls\n实际收到参数数量为：%d",
                                        win32::Utf8ToWide(signature).c_str(), count);
  if (text.size() > 259) text.resize(259);
  const std::wstring caption = L"脚本函数" + win32::Utf8ToWide(name) + L"参数数量错误";
  win32::ShowMessageBox(text, caption, win32::MsgButtons::Ok, win32::MsgIcon::Warning);
  // A script that calls a function wrongly cannot go on meaningfully: end the process.
  std::fflush(nullptr);
  // _Exit runs no destructors or exit handlers, hence the explicit flush before it.
  std::_Exit(1);
}

int32_t ScriptArgInt(lua_State* L, int index) {
  int isInteger = 0;
  const lua_Integer value = lua_tointegerx(L, index, &isInteger);
  // The cast keeps the low 32 bits: 4294967297 becomes 1.
  return isInteger ? static_cast<int32_t>(value) : 0;
}

double ScriptArgNumber(lua_State* L, int index) {
  int isNumber = 0;
  const lua_Number value = lua_tonumberx(L, index, &isNumber);
  return isNumber ? value : 0.0;
}

bool ScriptArgBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

std::string ScriptArgUtf8(lua_State* L, int index) {
  const int type = lua_type(L, index);
  // Other types must stop here, since lua_tolstring gives null for them.
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return std::string();
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return std::string(text, length);
}

std::wstring ScriptArgText(lua_State* L, int index) {
  return win32::Utf8ToWide(ScriptArgUtf8(L, index));
}
