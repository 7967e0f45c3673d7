// Camera, banner and map-layer commands: the camera's followed entities, divisor and look-ahead
// (FON, FOM), the room-name banner (MNA), a layer's visibility (LAY) and the copy of one layer's
// tiles onto another with an effect on every copied cell (CMP).
#include <lua.hpp>

#include <cmath>
#include <vector>

#include "engine/script/script_args.h"
#include "engine/world/camera.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/map_layer.h"
#include "game/script/tsc_library.h"
#include "game/script/world_targets.h"
#include "game/stage/my_game.h"

namespace tsc {

namespace {

constexpr float kDefaultFocusTimes = 16.0f;

// The focus speed argument at `index`: the default when absent or not a finite number (a NaN
// divisor would carry the camera, and everything placed by it, to NaN).
float FocusTimes(lua_State* L, int index) {
  if (lua_gettop(L) < index) return kDefaultFocusTimes;
  const float value = float(ScriptArgNumber(L, index));
  return std::isfinite(value) ? value : kDefaultFocusTimes;
}

std::weak_ptr<Entity> SlotRef(const ScriptContext& c, int index) {
  return SlotCharacter(c, index);
}

}  // namespace

// FON: the camera follows the event entity alone, centred; a focus speed of 0 jumps onto it and
// keeps the divisor (as any speed not above 0 does). No entity of that event: nothing changes.
int FON(lua_State* L, ScriptContext* c) {
  const std::wstring eventName = ScriptArgText(L, 1);
  const float focusTimes = FocusTimes(L, 2);
  if (c->entities == nullptr || c->camera == nullptr) return 0;
  std::shared_ptr<Entity> target = c->entities->FindEntityByEvent(eventName);
  if (!target) return 0;
  Camera& camera = *c->camera;
  camera.SetLookAhead(false);
  camera.SetTarget(std::weak_ptr<Entity>(target), focusTimes);
  camera.SetSecondTarget(Camera::Handle());
  if (focusTimes == 0.0f) camera.Snap();
  return 0;
}

// FOM: back to the players. Without an index: player 1 with look-ahead, and the midpoint with
// player 2 while that character is present and not of type "null". With an index: that slot's
// character alone; the look-ahead flag keeps its value.
int FOM(lua_State* L, ScriptContext* c) {
  const int n = lua_gettop(L);
  const float focusTimes = FocusTimes(L, 1);
  if (c->camera == nullptr) return 0;
  Camera& camera = *c->camera;
  if (n >= 2) {
    const int index = ScriptArgInt(L, 2);
    camera.SetSecondTarget(Camera::Handle());
    camera.SetTarget(SlotRef(*c, index), focusTimes);
  } else {
    camera.SetLookAhead(true);
    camera.SetTarget(SlotRef(*c, 0), focusTimes);
    std::shared_ptr<Entity> second = SlotCharacter(*c, 1);
    if (second && second->load.name != L"null") {
      camera.SetSecondTarget(std::weak_ptr<Entity>(second));
    } else {
      camera.SetSecondTarget(Camera::Handle());
    }
  }
  if (focusTimes == 0.0f) camera.Snap();
  return 0;
}

// MNA: starts the banner's fade-in. While it fades in nothing changes; while it holds, the
// fade-in step finds it at full alpha and starts the hold again; while it fades out, it fades in
// again from the alpha it has reached.
int MNA(lua_State*, ScriptContext* c) {
  if (c->game == nullptr) return 0;
  RoomNameBanner& banner = c->game->banner;
  banner.fadingOut = false;
  banner.fadingIn = true;
  return 0;
}

// LAY: the layer's visibility; a name the map lacks changes nothing. 0 is true (script truth).
int LAY(lua_State* L, ScriptContext* c) {
  const std::wstring name = ScriptArgText(L, 1);
  const bool visible = ScriptArgBool(L, 2);
  if (c->map == nullptr) return 0;
  if (MapLayer* layer = c->map->FindLayer(name)) layer->Visiable = visible;
  return 0;
}

// CMP: copies the non-empty tiles; with an effect type, one effect centred on every copied cell
// joins player 1's layer (dropped when there is no player 1).
int CMP(lua_State* L, ScriptContext* c) {
  const std::wstring from = ScriptArgText(L, 1);
  const std::wstring to = ScriptArgText(L, 2);
  const bool withEffect = lua_gettop(L) >= 3;
  const std::wstring effectType = withEffect ? ScriptArgText(L, 3) : std::wstring();
  if (c->map == nullptr) return 0;
  std::vector<int32_t> cells;
  c->map->CopyLayerTiles(from, to, withEffect ? &cells : nullptr);
  if (!withEffect || c->game == nullptr) return 0;
  const EngineServiceTable& services = c->game->services;
  if (services.CreateEntityByName == nullptr) return 0;
  for (const int32_t key : cells) {
    std::shared_ptr<Entity> effect = services.CreateEntityByName(effectType.c_str());
    if (!effect) continue;
    const uint32_t k = uint32_t(key);
    const float x = float(k & 0xffffu) * 16.0f + 8.0f;
    const float y = float(k >> 16) * 16.0f + 8.0f;
    effect->x = effect->prevX = x;
    effect->y = effect->prevY = y;
    std::shared_ptr<Entity> parent = SlotCharacter(*c, 0);
    if (parent && services.SpawnEntity != nullptr) services.SpawnEntity(parent, effect);
  }
  return 0;
}

}  // namespace tsc
