// The two fights' heaviest frames on the enemy benchmarks' stage (bench/enemies/bench_stage.h).
//
// SoapKingCollisionPass: µs for one collision pass (contacts cleared, tiles and solid entities)
// of the king and two players standing among 90 magic floor solids: 86 resting pieces in rows and
// the 4 of the floating floor the king rides.
// SoapKingWorldStep: µs per world step of the same scene (the players fall and stand on pieces).
// TapScissorsRain: µs per world step while the Tap's scissors rain falls from six markers (told
// again every 150 frames, outside the timing) with a tornado out (a new one when it has faded).
// Counters: entities in the layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "engine/world/pid_data.h"
#include "entity/fights/soapking_boss.h"
#include "entity/fights/soapking_floors.h"
#include "entity/fights/tap_boss.h"
#include "entity/fights/tap_objects.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 60, kMapH = 24;

// A player stand-in that falls under a fixed pull and stands on what it meets.
class BenchPlayer : public Entity {
 public:
  BenchPlayer() : Entity(kGroupPlayer) {
    collision.boxLeft = collision.boxRight = 6.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
    collision.collidesWithTiles = collision.blockedBySolids = 1;
  }
  void Update() override {
    RemoveCarrierVelocity();
    vx = 0.0f;
    vy = vy + 0.25f > 4.0f ? 4.0f : vy + 0.25f;
    AddCarrierVelocity();
    ClearContacts();
    Entity::Update();
    CollideWithMap();
  }
};

struct FightStage : BenchStage {
  FightStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    // The smog puff's animation as the sample sheet has it (5 pictures of 5 frames), so that
    // the puffs of the landings end as they do in play; every other animation is left to the code.
    smog.Speed = 5;
    smog.layers.assign(1, std::vector<PidFrame>(5));
    res.SetAnimationLookup([this](const std::wstring&, std::wstring& name) -> const PidAnimation* {
      return name == L"smog" || name == L"smog_climb" ? &smog : nullptr;
    });
  }
  PidAnimation smog;
  std::shared_ptr<BenchPlayer> AddPlayer(float x, float y) {
    auto p = std::make_shared<BenchPlayer>();
    p->services = &table;
    p->x = p->prevX = x;
    p->y = p->prevY = y;
    res.AttachTileLinks(*p, layer, links);
    p->OnAdded(p);
    res.InsertEntityIntoQuadtree(*p);
    targets.push_back(p);
    globals[L"player" + std::to_wstring(targets.size())] = p;
    return p;
  }
  // The players stepped as the game steps them, then the layer.
  void Step() {
    for (const auto& t : targets) {
      EntityRes::RemoveEntityFromQuadtree(*t);
      res.AttachTileLinks(*t, layer, links);
      t->Update();
      res.InsertEntityIntoQuadtree(*t);
    }
    res.AttachTileCollision(layer, links);
    res.UpdateLayer(layer);
  }
  size_t Entities() {
    EntityLayer& l = res.GetEntityLayer(layer);
    return l.objects.size() + l.enemies.size() + l.effects.size();
  }
};

struct SoapKingScene {
  SoapKingScene() {
    win32::CrtSrand(1);
    king = std::static_pointer_cast<BF_Boss_SoapKing>(stage.Place(L"BF_boss_soapking", 30, 21));
    king->homeY = king->y;
    // 86 pieces: rows of 43 at two heights, the players above them.
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < 43; ++i) {
        SpawnMagicFloor(king, 16.0f * float(8 + i) + 8.0f, 16.0f * float(16 - 5 * row) + 8.0f);
      }
    }
    king->floatFloor = SpawnFloatFloor(king, king->x, king->homeY - 96.0f);
    players.push_back(stage.AddPlayer(16.0f * 12, 16.0f * 14));
    players.push_back(stage.AddPlayer(16.0f * 40, 16.0f * 9));
    for (int f = 0; f < 60; ++f) stage.Step();
    king->ridingFloor = true;
    stage.Step();
  }
  FightStage stage;
  std::shared_ptr<BF_Boss_SoapKing> king;
  std::vector<std::shared_ptr<BenchPlayer>> players;
};

void SoapKingCollisionPass(benchmark::State& state) {
  SoapKingScene scene;
  for (auto _ : state) {
    for (const auto& p : scene.players) {
      p->ClearContacts();
      p->CollideWithMap();
    }
    scene.king->ClearContacts();
    scene.king->CollideWithMap();
    benchmark::DoNotOptimize(scene.players.front()->y);
  }
  state.counters["entities"] = double(scene.stage.Entities());
}
BENCHMARK(SoapKingCollisionPass)->Unit(benchmark::kMicrosecond);

void SoapKingWorldStep(benchmark::State& state) {
  SoapKingScene scene;
  for (auto _ : state) scene.stage.Step();
  state.counters["entities"] = double(scene.stage.Entities());
}
BENCHMARK(SoapKingWorldStep)->Unit(benchmark::kMicrosecond);

void TapScissorsRain(benchmark::State& state) {
  win32::CrtSrand(1);
  FightStage stage;
  for (int i = 0; i < 6; ++i) stage.Place(L"BF_tapscissorsrain_locater", 6 + 8 * i, 3);
  auto tap = std::static_pointer_cast<BF_Boss_Tap>(stage.Place(L"BF_boss_tap", 30, 21));
  tap->load.arg = L"1 58";
  stage.AddPlayer(16.0f * 20, 16.0f * 21);
  stage.AddPlayer(16.0f * 40, 16.0f * 21);
  std::weak_ptr<Entity> tornado;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 150 == 0) {
      state.PauseTiming();
      tap->SetAction(23, 1);
      tap->action = 1;
      if (!tornado.lock() || !tornado.lock()->alive) {
        tornado = BF_AmTornado::Spawn(tap, tap->x, tap->y);
      }
      state.ResumeTiming();
    }
    stage.Step();
  }
  state.counters["entities"] = double(stage.Entities());
}
BENCHMARK(TapScissorsRain)->Unit(benchmark::kMicrosecond);

}  // namespace
