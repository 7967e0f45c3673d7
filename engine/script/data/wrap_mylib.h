// The data-script library "mylib": ten functions that fill the sound, drum, font, face and
// room-name tables. Each checks its argument count (a wrong count ends the process with a box).
#pragma once

#include <vector>

struct lua_State;

// The library opener: leaves the table of the ten functions on the stack.
int OpenMylibLibrary(lua_State* L);
// The function names in table order.
const std::vector<const char*>& MylibFunctionNames();
