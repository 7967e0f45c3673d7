// The entity commands on a main layer of `range(0)` placed entities: ANP by event name (one
// entity, the last placed, carries it, so the search walks the whole layer), ATP by type (every
// entity gets the command) and DNP by event name. Each command is called as its library entry
// calls it, on the game's script context. Time per command; "entities" is the layer's size.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <memory>

#include "entity/framework/engine_service_table.h"
#include "game/script/tsc_library.h"
#include "game/stage/my_game.h"
#include "game/stage/service_table.h"
#include "platform/win32/message_box.h"

namespace {

std::shared_ptr<Entity> MakePlain(const wchar_t* type) {
  auto e = std::make_shared<Entity>(kGroupObject);
  e->load.name = type != nullptr ? type : L"";
  return e;
}

struct Room {
  explicit Room(int count) {
    ClearServiceTable(table);
    FillServiceTable(table);
    table.CreateEntityByName = MakePlain;
    table.PlayerCountPointer = &playerCount;
    table.DifficultyPointer = &difficulty;
    game.Init(nullptr, nullptr, nullptr, &view, table);
    MapLayer& layer = game.map.Layers().emplace_back();
    layer.LayerType = kMainLayer;
    for (int i = 0; i < count; ++i) {
      EntityLoad r;
      r.name = L"walker";
      r.x = i % 200;
      r.y = i / 200;
      r.event = i == count - 1 ? L"target" : L"other";
      layer.placements.push_back(r);
    }
    game.entities.GetEntityLayer(layer);
    L = luaL_newstate();
  }
  ~Room() { lua_close(L); }

  win32::MessageBoxCapture boxes;
  EngineServiceTable table{};
  int playerCount = 1, difficulty = 0;
  shell::ViewInfo view;
  MyGame game;
  lua_State* L = nullptr;
};

void BM_AnpByEventName(benchmark::State& state) {
  Room room(int(state.range(0)));
  for (auto _ : state) {
    lua_settop(room.L, 0);
    lua_pushstring(room.L, "target");
    lua_pushinteger(room.L, 3);
    tsc::ANP(room.L, &room.game.script);
  }
  state.counters["entities"] = double(state.range(0));
}
BENCHMARK(BM_AnpByEventName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AtpByType(benchmark::State& state) {
  Room room(int(state.range(0)));
  for (auto _ : state) {
    lua_settop(room.L, 0);
    lua_pushstring(room.L, "walker");
    lua_pushstring(room.L, "turn");
    tsc::ATP(room.L, &room.game.script);
  }
  state.counters["entities"] = double(state.range(0));
}
BENCHMARK(BM_AtpByType)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DnpByEventName(benchmark::State& state) {
  Room room(int(state.range(0)));
  for (auto _ : state) {
    lua_settop(room.L, 0);
    lua_pushstring(room.L, "target");
    tsc::DNP(room.L, &room.game.script);
  }
  state.counters["entities"] = double(state.range(0));
}
BENCHMARK(BM_DnpByEventName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
