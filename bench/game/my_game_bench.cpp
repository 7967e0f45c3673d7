// MyGame::Update on an in-memory room of 64 × 24 tiles: a floor, `range(0)` placed entities that
// walk back and forth, and a player list of two characters, two keyboard entities and four global
// entities, one of them standing on a touch trigger (so the trigger check queues and the runner
// ends an event every other step). Counters: entities stepped per update.
#include <benchmark/benchmark.h>

#include <memory>

#include "entity/framework/engine_service_table.h"
#include "game/stage/my_game.h"
#include "game/stage/service_table.h"
#include "platform/win32/message_box.h"

namespace {

class Pacer : public Entity {
 public:
  void Update() override {
    if (++steps % 120 == 0) vx = -vx;
    Entity::Update();
  }
  int steps = 0;
};

std::shared_ptr<Entity> MakePacer(const wchar_t* type) {
  auto e = std::make_shared<Pacer>();
  e->load.name = type != nullptr ? type : L"";
  e->vx = 0.5f;
  return e;
}

void BM_MyGameUpdate(benchmark::State& state) {
  win32::MessageBoxCapture boxes;  // the missing "./data/setting.xml" of the item scripts
  EngineServiceTable table;
  ClearServiceTable(table);
  FillServiceTable(table);
  table.CreateEntityByName = MakePacer;
  int playerCount = 1, difficulty = 0;
  table.PlayerCountPointer = &playerCount;
  table.DifficultyPointer = &difficulty;
  shell::ViewInfo view;
  shell::SetViewSize(view, 1920.0f, 1080.0f);
  MyGame game;
  game.Init(nullptr, nullptr, nullptr, &view, table);
  game.mapWidth = 64;
  game.mapHeight = 24;
  game.services.MapSizeContext = &game;
  game.services.GetMapSize = [](void* g, int* w, int* h) {
    *w = static_cast<MyGame*>(g)->mapWidth;
    *h = static_cast<MyGame*>(g)->mapHeight;
  };
  MapLayer& layer = game.map.Layers().emplace_back();
  layer.LayerType = kMainLayer;
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    EntityLoad r;
    r.name = L"pacer";
    r.x = 1 + i % 62;
    r.y = 2 + (i / 62) % 18;
    if (i == 0) {
      r.event = L"Touched";
      r.flags[kFlagTTouch] = 1;
    }
    layer.placements.push_back(r);
  }
  for (int i = 0; i < 8; ++i) {
    auto e = MakePacer(i < 2 ? L"hero" : L"global");
    e->x = e->prevX = 24.0f + 16.0f * float(i);
    e->y = e->prevY = 40.0f;
    e->services = &game.services;
    e->OnAdded(e);
    game.playerList.push_back(e);
    if (i >= 4) game.globalEntities[std::to_wstring(i)] = e;
  }
  game.player1 = game.playerList[0];
  game.player2 = game.playerList[1];
  game.Update();
  const uint64_t before = game.entities.Counters().stepped;
  for (auto _ : state) game.Update();
  state.counters["stepped/update"] = benchmark::Counter(
      double(game.entities.Counters().stepped - before) / double(state.iterations()));
}
BENCHMARK(BM_MyGameUpdate)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
