// Argument rules shared by the script functions: the count check with its box, and reading
// integers, numbers, booleans and texts the way the scripts expect.
// Thread: the game thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

struct lua_State;

// The number of values the script passed. When it is not one of `accepted`, shows the warning box
// "<signature>\n实际收到参数数量为：<count>" captioned "脚本函数<name>参数数量错误" and ends the
// process with a non-zero exit code.
int CheckScriptArgCount(lua_State* L, const char* name, const char* signature,
                        std::initializer_list<int> accepted);
// The same with the accepted counts as bits (bit n: n arguments).
int CheckScriptArgCountMask(lua_State* L, const char* name, const char* signature,
                            uint32_t acceptedMask);

// Integer: an integer, an integral float or a text that converts to one; else 0. Cut to 32 bits.
int32_t ScriptArgInt(lua_State* L, int index);
// Number: integers, floats and numeric texts; else 0.
double ScriptArgNumber(lua_State* L, int index);
// Boolean: false for nil, false and a missing argument; everything else true.
bool ScriptArgBool(lua_State* L, int index);
// Text: a string, or a number as its text; anything else gives an empty text.
std::string ScriptArgUtf8(lua_State* L, int index);
std::wstring ScriptArgText(lua_State* L, int index);
