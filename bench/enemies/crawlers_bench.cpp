// The ant crawler's surface following.
//
// AntCrawlFrame: one layer step of 100 ants crawling round the floors, walls and ceilings of a
// 128 x 64-tile map (floors with gaps every eighth row). Counters: time per ant per frame
// and collision probes per ant per frame.
// AntLoopBound: the worst case of one update: an ant clinging to a wall on a map that puts it
// back wherever it climbs, so the wall loop runs to its bound every update before the ant lets
// go (it is set clinging again outside the timing). Counter: probes per update.
// RollRockFrame: one layer step of 100 rocks rolling through valleys of steep slopes (seven bands
// of V-shaped valleys on a 128 x 64-tile map); every 240 frames the rocks are put back on the
// peaks outside the timing, so they keep rolling. Counters: time per rock per frame, and the
// share of rock-frames (one untimed cycle) in which a rock moves at 0.2 px per frame or more.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/tile_collision.h"
#include "entity/enemies/ants.h"
#include "entity/enemies/roll_rocks.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kAntMapW = 128, kAntMapH = 64;

struct AntStage : BrokenFloorsStage {
  AntStage() : BrokenFloorsStage(kAntMapW, kAntMapH) {}
  std::shared_ptr<BF_Enemy_Ant> Place(int column, int row, bool lr) {
    return std::static_pointer_cast<BF_Enemy_Ant>(
        BrokenFloorsStage::Place(L"BF_enemy_ant", column, row, lr));
  }
};

void AntCrawlFrame(benchmark::State& state) {
  win32::CrtSrand(1);
  AntStage stage;
  std::vector<std::shared_ptr<BF_Enemy_Ant>> ants;
  for (int i = 0; i < 100; ++i) {
    ants.push_back(stage.Place(2 + (i * 13) % (kAntMapW - 4), 7 + 8 * (i % 7), i % 2 == 0));
  }
  for (int i = 0; i < 60; ++i) stage.Frame();  // every ant has found its surface
  int64_t probes0 = 0;
  for (const auto& a : ants) probes0 += a->probeCount;
  int64_t frames = 0;
  for (auto _ : state) {
    stage.Frame();
    ++frames;
  }
  int64_t probes = -probes0;
  for (const auto& a : ants) probes += a->probeCount;
  const double antFrames = double(frames) * double(ants.size());
  state.counters["timePerAntFrame"] =
      benchmark::Counter(antFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["probesPerAntFrame"] = frames ? double(probes) / antFrames : 0.0;
}

constexpr float kAntPinnedY = 100.0f;
void AntPinEverything(std::weak_ptr<Entity> e, const std::vector<int>*, const int*, ChangedTiles*,
                      int, int) {
  if (const std::shared_ptr<Entity> s = e.lock()) s->y = kAntPinnedY;
}

void AntLoopBound(benchmark::State& state) {
  AntStage stage;
  auto ant = stage.Place(20, 6, true);
  stage.Frame();
  stage.res.SetTileCollisionCallback(AntPinEverything);
  stage.res.AttachTileCollision(stage.layer, stage.links);
  int64_t updates = 0, probes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ant->attached = true;
    ant->y = kAntPinnedY;
    ant->ApplyOrientationBox(3);
    const int before = ant->probeCount;
    state.ResumeTiming();
    ant->Update();
    state.PauseTiming();
    probes += ant->probeCount - before;
    ++updates;
    state.ResumeTiming();
  }
  state.counters["probesPerUpdate"] = updates ? double(probes) / double(updates) : 0.0;
}

// Seven bands of valleys, 8 rows each: slopes down to the right (13) over five rows, then up
// again (14), ten columns a valley, solid underneath; the peaks have two rows of air above.
struct ValleyStage : BenchStage {
  static constexpr int kPeriod = 10;
  ValleyStage() : BenchStage(128, 64) {
    WallIn();
    for (int b = 0; b < 7; ++b) {
      const int floorRow = 8 * b + 8;
      for (int c = 1; c < width - 1; ++c) {
        const int k = (c - 1) % kPeriod;
        const int row = k < 5 ? 8 * b + 3 + k : 8 * b + 7 - (k - 5);
        Tile(c, row) = k < 5 ? 13 : 14;
        for (int r = row + 1; r <= floorRow; ++r) Tile(c, r) = 2;
      }
    }
  }
};

void RollRockFrame(benchmark::State& state) {
  win32::CrtSrand(1);
  ValleyStage stage;
  struct Start {
    std::shared_ptr<BF_Enemy_RollRock> rock;
    float x, y;
  };
  std::vector<Start> rocks;
  for (int i = 0; i < 100; ++i) {
    const int band = i % 7, valley = (i / 7) % 12;
    auto rock = std::static_pointer_cast<BF_Enemy_RollRock>(
        stage.Place(L"BF_enemy_rollrock", 1 + valley * ValleyStage::kPeriod, 8 * band + 2));
    rocks.push_back({rock, rock->x + float(i / 84) * 3.0f, rock->y});
  }
  auto putBack = [&rocks] {
    for (Start& s : rocks) {
      s.rock->x = s.rock->prevX = s.x;
      s.rock->y = s.rock->prevY = s.y;
      s.rock->vx = s.rock->vy = s.rock->lastVx = 0.0f;
    }
  };
  putBack();
  int64_t frames = 0;
  for (auto _ : state) {
    if (frames % 240 == 0) {
      state.PauseTiming();
      putBack();
      state.ResumeTiming();
    }
    stage.Frame();
    ++frames;
  }
  state.counters["timePerRockFrame"] = benchmark::Counter(
      double(frames) * double(rocks.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Untimed: the share of rocks moving at 0.2 px per frame or more over one cycle.
  putBack();
  int64_t moving = 0;
  for (int f = 0; f < 240; ++f) {
    stage.Frame();
    for (const Start& s : rocks) moving += s.rock->attackArmed ? 1 : 0;
  }
  state.counters["movingShare"] = double(moving) / (240.0 * double(rocks.size()));
}

}  // namespace

BENCHMARK(AntCrawlFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(AntLoopBound)->Unit(benchmark::kNanosecond);
BENCHMARK(RollRockFrame)->Unit(benchmark::kMicrosecond);
