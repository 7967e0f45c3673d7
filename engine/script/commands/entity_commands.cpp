// Entity commands: DNP removes entities of the map.
#include <lua.hpp>

#include "engine/script/commands/tsc_library.h"
#include "engine/script/event_runner.h"
#include "engine/script/script_args.h"
#include "engine/script/script_context.h"
#include "engine/world/entity_res.h"

namespace tsc {

// DNP(): the trigger entity; DNP(eventName): every entity of that event name, alive or not.
int DNP(lua_State* L, ScriptContext* c) {
  if (lua_gettop(L) == 0) {
    EntityRes::DeleteEntity(c->runner->triggerEntity);
  } else {
    c->entities->DeleteEventEntities(ScriptArgText(L, 1));
  }
  return 0;
}

}  // namespace tsc
