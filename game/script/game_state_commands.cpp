// Game-state commands: saving, restarting and leaving the game, the players' count, index and
// key names, the difficulty, camera quakes, screen flashes, damage to every entity of a type, the
// broken-tile smoke, the reset of entity types, the players' meters, the map overview and the
// credits instance.
#include <lua.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/script/script_args.h"
#include "engine/world/camera.h"
#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "game/input/game_config.h"
#include "game/script/tsc_library.h"
#include "game/script/world_targets.h"
#include "game/stage/mini_script_system.h"
#include "game/stage/my_game.h"
#include "platform/win32/saturating.h"

namespace {

constexpr int kMaxBreakSmoke = 64;
constexpr int kMaxScriptDamage = 1000000000;

ShellRequests& Requests() {
  static ShellRequests requests;
  return requests;
}

// Where a global entity stood when the save began.
struct SavedPlace {
  std::wstring globalId;
  float x, y, prevX, prevY;
};

}  // namespace

void SetShellRequests(ShellRequests requests) { Requests() = std::move(requests); }

namespace tsc {

// SAV: the save shows every global entity at the character of the player whose check or touch
// started the event; afterwards each stands where it stood, also when the save failed (the
// shell reports that).
int SAV(lua_State* L, ScriptContext* c) {
  std::vector<SavedPlace> places;
  if (c->globalEntityMap != nullptr) {
    for (const auto& [id, ref] : *c->globalEntityMap) {
      if (auto e = ref.lock()) places.push_back({e->globalId, e->x, e->y, e->prevX, e->prevY});
    }
    const int32_t index = c->lastCheckPlayer != nullptr ? *c->lastCheckPlayer : 0;
    std::weak_ptr<Entity>* slot = index == 0 ? c->player1 : c->player2;
    if (auto saver = slot != nullptr ? slot->lock() : nullptr) {
      const float x = saver->x, y = saver->y;
      for (const auto& [id, ref] : *c->globalEntityMap) {
        if (auto e = ref.lock()) {
          e->x = x;
          e->y = y;
        }
      }
    }
  }
  // The script learns whether the slot was written (a failure has shown its box already).
  const bool saved = Requests().saveGame ? Requests().saveGame() : false;
  if (!places.empty()) {
    for (const auto& [id, ref] : *c->globalEntityMap) {
      auto e = ref.lock();
      if (!e) continue;
      for (const SavedPlace& p : places) {
        if (p.globalId != e->globalId) continue;
        e->x = p.x;
        e->y = p.y;
        e->prevX = p.prevX;
        e->prevY = p.prevY;
        break;
      }
    }
  }
  lua_pushboolean(L, saved ? 1 : 0);
  return 1;
}

int INI(lua_State*, ScriptContext*) {
  if (Requests().restart) Requests().restart();
  return 0;
}

int ESC(lua_State*, ScriptContext*) {
  if (Requests().backToTitle) Requests().backToTitle();
  return 0;
}

int PLY(lua_State* L, ScriptContext* c) {
  lua_pushinteger(L, c->lastCheckPlayer != nullptr ? *c->lastCheckPlayer : 0);
  return 1;
}

// GOP and DIF read the process-wide words the host's service table points at.
int GOP(lua_State* L, ScriptContext* c) {
  const int* count = c->game != nullptr ? c->game->services.PlayerCountPointer : nullptr;
  lua_pushinteger(L, count != nullptr ? *count : 1);
  return 1;
}

int DIF(lua_State* L, ScriptContext* c) {
  const int* difficulty = c->game != nullptr ? c->game->services.DifficultyPointer : nullptr;
  lua_pushinteger(L, difficulty != nullptr ? *difficulty : 0);
  return 1;
}

// QUA: mode 0 sets the normal quake's frames, any other mode the strong quake's.
int QUA(lua_State* L, ScriptContext* c) {
  const int frames = ScriptArgInt(L, 1);
  const int mode = lua_gettop(L) >= 2 ? ScriptArgInt(L, 2) : 0;
  if (c->camera != nullptr) c->camera->SetQuake(frames, mode != 0);
  return 0;
}

int FLA(lua_State* L, ScriptContext* c) {
  const int frames = lua_gettop(L) >= 1 ? ScriptArgInt(L, 1) : 20;
  if (c->game != nullptr) c->game->flash.counter = frames;
  return 0;
}

// KIL: every entity of the type in the first main layer's object, enemy and effect lists, in
// that order, takes the damage with no attacker; the result is their number. The damage is held
// at ±kMaxScriptDamage: entities subtract it from their life, which must not wrap around. The lists are read
// before the hits, so what a hit spawns or removes does not disturb the walk.
int KIL(lua_State* L, ScriptContext* c) {
  const std::wstring typeName = ScriptArgText(L, 1);
  const int damage =
      lua_gettop(L) >= 2 ? std::clamp(ScriptArgInt(L, 2), -kMaxScriptDamage, kMaxScriptDamage) : 9999;
  int hits = 0;
  EntityLayer* mainLayer = nullptr;
  if (c->entities != nullptr) {
    for (const auto& [mapLayer, layer] : c->entities->Layers()) {
      if (mapLayer->LayerType == kMainLayer) {
        mainLayer = layer;
        break;
      }
    }
  }
  if (mainLayer != nullptr) {
    std::vector<std::shared_ptr<Entity>> targets;
    for (EntityList* list : {&mainLayer->objects, &mainLayer->enemies, &mainLayer->effects}) {
      for (const auto& e : *list) {
        if (e->load.name == typeName) targets.push_back(e);
      }
    }
    for (const auto& e : targets) {
      int dealt = 0;
      e->TakeDamage(std::weak_ptr<Entity>(), damage, 0.0f, false, 0, 0.0f, 0.0f, dealt);
      ++hits;
    }
  }
  lua_pushinteger(L, hits);
  return 1;
}

// STA: the count is cut to an integer and held at 0..kMaxBreakSmoke (every broken tile spawns
// that many smoke entities); a count that is not a number keeps the one set before.
int STA(lua_State* L, ScriptContext* c) {
  const std::wstring smokeType = ScriptArgText(L, 1);
  const std::wstring sound = ScriptArgText(L, 3);
  if (c->entities == nullptr) return 0;
  const int count = win32::ClampedInt(ScriptArgNumber(L, 2), 0, kMaxBreakSmoke,
                                      c->entities->BreakSmokeCount());
  c->entities->SetBreakSettings(smokeType, count, sound);
  return 0;
}

// ZAM: the meter of slot 0 or 1 (another index, like an empty slot, changes nothing); with no
// argument every member of the player list.
int ZAM(lua_State* L, ScriptContext* c) {
  if (lua_gettop(L) >= 1) {
    if (auto e = SlotCharacter(*c, ScriptArgInt(L, 1))) e->meter = 0;
  } else {
    ForEachPlayer(*c, [](Entity& e) { e.meter = 0; });
  }
  return 0;
}

int RST(lua_State* L, ScriptContext* c) {
  std::vector<std::wstring> texts;
  for (int i = 1; i <= lua_gettop(L); ++i) texts.push_back(ScriptArgText(L, i));
  if (c->entities != nullptr) c->entities->ResetEntityTypes(texts);
  return 0;
}

// KEN: the name of the key bound to action keyIndex (outside 0..19: 19) of player 1 (index 0) or
// player 2 (any other index); an empty text when the host offers no bindings or key names.
// MAP opens the main game's map overview; an item script's instance opens its owner's.
int MAP(lua_State*, ScriptContext* c) {
  MyGame* game = c->game;
  if (auto* mini = dynamic_cast<MiniScriptSystem*>(game); mini != nullptr && mini->owner != nullptr)
    game = mini->owner;
  if (game != nullptr) game->mapSystem.Open();
  return 0;
}

// CRE: the old credits instance goes; with a stage name a new one starts on that stage. An item
// script's instance never steps or draws a credits instance, so it acts on its owner's.
int CRE(lua_State* L, ScriptContext* c) {
  MyGame* game = c->game;
  if (auto* mini = dynamic_cast<MiniScriptSystem*>(game); mini != nullptr && mini->owner != nullptr)
    game = mini->owner;
  if (game == nullptr) return 0;
  game->StartCredits(lua_gettop(L) >= 1 ? ScriptArgText(L, 1) : std::wstring());
  return 0;
}

int KEN(lua_State* L, ScriptContext* c) {
  const int player = ScriptArgInt(L, 1);
  int key = ScriptArgInt(L, 2);
  if (key < 0 || key >= shell::kActionCount) key = shell::kActionCount - 1;
  std::wstring name;
  if (c->game != nullptr) {
    const EngineServiceTable& s = c->game->services;
    auto* get = player == 0 ? s.GetPlayer1KeyboardBindings : s.GetPlayer2KeyboardBindings;
    KeyboardBindings* bindings = get != nullptr ? get() : nullptr;
    if (bindings != nullptr && s.GetKeyName != nullptr) s.GetKeyName(&name, bindings->keys[key]);
  }
  PushText(L, name);
  return 1;
}

}  // namespace tsc
