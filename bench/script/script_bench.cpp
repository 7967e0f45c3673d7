// Event scripts on a running game without window or plug-ins (every type name makes a plain
// entity):
//  - BM_EventFrame: one EventRunner::Step of a running event: one resume and ten commands that
//    do not wait, then WAI(0) (µs; a frame of play has 16.7 ms);
//  - BM_CreateEventScriptState: a new state with the 114 "tsc" entries published by their chunk,
//    then a small map script run in it, then closed;
//  - BM_MapChange: TRA from the sample room to the sample room from the run folder's data: the
//    map file, its new script state and scripts, the entity layers and the start event (ms).
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/resource/packed_data.h"
#include "engine/script/event_script_state.h"
#include "game/script/tsc_library.h"
#include "game/stage/my_game.h"
#include "game/stage/service_table.h"
#include "platform/win32/message_box.h"

namespace {

std::shared_ptr<Entity> MakePlain(const wchar_t* type) {
  auto e = std::make_shared<Entity>();
  e->load.name = type != nullptr ? type : L"";
  return e;
}

// A game on the stage `stage` of the current folder's "./data/setting.xml".
struct BenchGame {
  explicit BenchGame(const wchar_t* stage) {
    InstallTscLibrary();
    ClearServiceTable(table);
    FillServiceTable(table);
    table.CreateEntityByName = MakePlain;
    table.PlayerCountPointer = &playerCount;
    table.DifficultyPointer = &difficulty;
    shell::SetViewSize(view, 1280.0f, 720.0f);
    game.Init(nullptr, nullptr, nullptr, &view, table);
    game.StartStage(stage);
  }
  lua_State* State() {
    auto* state = dynamic_cast<LuaMapScriptState*>(game.map.ScriptState());
    return state != nullptr ? state->State() : nullptr;
  }
  win32::MessageBoxCapture boxes;
  EngineServiceTable table{};
  int playerCount = 1, difficulty = 0;
  shell::ViewInfo view;
  MyGame game;
};

constexpr char kMapScript[] =
    "function Start() MSG('hello') NOD() YNJ() if YES() then FLP('yes') end end\n"
    "function Loop()\n"
    "  while true do\n"
    "    FLP('a') FLJ('a') FLS('a') SKP('b') SKJ('b') ITC('x') YES() PRI() KEY(false) STY('s')\n"
    "    WAI(0)\n"
    "  end\n"
    "end\n";

// A scratch folder with one small map and its script.
struct ScratchData {
  ScratchData() {
    namespace fs = std::filesystem;
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("tazzo_script_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "data" / "map");
    fs::current_path(dir);
    std::ofstream("data/setting.xml")
        << "<SysNull/>\n<Room map=\"room\" mychar_player1=\"hero\" fadeLight=\"true\"/>\n";
    std::ofstream("data/global.lua") << "";
    std::ofstream("data/map/room.lua") << kMapScript;
    PackedXmlFile::Write(L"./data/map/room.pxm",
                         L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\"><Layer Name=\"main\" "
                         L"LayerType=\"0\" Order=\"100\"/></Pxm>");
  }
  ~ScratchData() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir, old;
};

void BM_EventFrame(benchmark::State& state) {
  ScratchData data;
  BenchGame bench(L"Room");
  bench.game.events.QueueEvent(L"Loop", L"tBoot");
  bench.game.events.Step();  // started, waiting on WAI(0)
  for (auto _ : state) bench.game.events.Step();
  if (!bench.game.events.running) state.SkipWithError("the event does not run");
}
BENCHMARK(BM_EventFrame)->Unit(benchmark::kMicrosecond);

void BM_CreateEventScriptState(benchmark::State& state) {
  InstallTscLibrary();
  for (auto _ : state) {
    lua_State* L = CreateEventScriptState(nullptr);
    if (luaL_dostring(L, kMapScript) != LUA_OK) state.SkipWithError("the map script fails");
    lua_close(L);
  }
}
BENCHMARK(BM_CreateEventScriptState)->Unit(benchmark::kMicrosecond);

void BM_MapChange(benchmark::State& state) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(TAZZO_BENCH_RUN_DIR);
  {
    BenchGame bench(L"NewGameStage");
    for (auto _ : state) {
      luaL_dostring(bench.State(), "function BenchGo() TRA('sample_room', 'Start', 3, 9) end");
      bench.game.events.QueueEvent(L"BenchGo", L"tBoot");
      bench.game.events.Step();
    }
    if (bench.game.map.GetFileName() != L"sample_room") state.SkipWithError("no map change");
  }
  std::filesystem::current_path(old);
}
BENCHMARK(BM_MapChange)->Unit(benchmark::kMillisecond);

}  // namespace
