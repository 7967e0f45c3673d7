// The framework's shared ground of the shots: the host-service layer's neutral answers, the
// attack records, the fade tint, the jittered shapes and thick polylines; and the sample data
// the shots name (animations of the sample sheet, sounds of the sound table with their files).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entity/bosses/shot_assets.h"
#include "entity/framework/combat_bodies.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "entity/framework/shot_kit.h"
#include "entity/framework/vertex_shapes.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/sample_sheet.h"

namespace {

struct Calls {
  int nearest = 0, quake = 0, flash = 0, number = 0, looped = 0, events = 0;
};
Calls g_calls;
std::shared_ptr<Entity> g_found;

// A table with every slot the tests use filled, and its context words set.
EngineServiceTable FullTable() {
  EngineServiceTable t;
  ClearServiceTable(t);
  static int context = 0;
  static int difficulty = 0;
  t.GameContext = &context;
  t.DamageNumberContext = &context;
  t.ScreenFlashContext = &context;
  t.EventRunnerContext = &context;
  t.MapSizeContext = &context;
  t.FindNearestGlobalEntity = [](void*, float, float) -> std::weak_ptr<Entity> {
    ++g_calls.nearest;
    return g_found;
  };
  t.SetCameraQuake = [](void*, int, bool) { ++g_calls.quake; };
  t.StartScreenFlash = [](void*, int) { ++g_calls.flash; };
  t.AddDamageNumber = [](void*, int, float, float, int, std::weak_ptr<Entity>) {
    ++g_calls.number;
  };
  t.PlaySoundLooped = [](const wchar_t*) {
    ++g_calls.looped;
    return 7;
  };
  t.QueueEvent = [](void*, const wchar_t*, const wchar_t*) { ++g_calls.events; };
  t.GetMapSize = [](void*, int* w, int* h) {
    *w = 20;
    *h = 10;
  };
  t.DifficultyPointer = &difficulty;
  return t;
}

// What every call answers, in one record.
struct Answers {
  bool nearest;
  int channel;
  bool mapSize;
  int width;
  int difficulty;
  bool easy;
  bool spawned;
};

Answers Ask(const std::shared_ptr<Entity>& e) {
  Answers a{};
  a.nearest = HostNearestGlobal(*e, 0, 0) != nullptr;
  HostQuake(*e, 10, true);
  HostScreenFlash(*e, 5);
  HostDamageNumber(*e, 3, 0, 0);
  a.channel = HostPlaySoundLooped(*e, L"loop");
  HostQueueEvent(*e, L"event", L"tBoot");
  HostQueueEvent(*e, L"", L"tBoot");  // never: an empty name
  int h = 0;
  a.mapSize = HostMapSize(*e, a.width, h);
  a.difficulty = HostDifficulty(*e, 1);
  a.easy = HostIsEasy(*e);
  a.spawned = HostSpawn(e, std::make_shared<Entity>());
  a.nearest = a.nearest && HostGlobalEntities(*e).empty();
  return a;
}

}  // namespace

// Without a table, a slot or the slot's context word, the layer calls nothing and answers
// neutrally; with everything filled it calls each service once.
TEST(HostServices, NeutralWithoutTableSlotOrContext) {
  g_found = std::make_shared<Entity>(kGroupPlayer);
  struct Case {
    const char* name;
    void (*change)(EngineServiceTable&);
    bool none;  // every answer neutral
  } cases[] = {
      {"full", [](EngineServiceTable&) {}, false},
      {"no context words (nor the slots without one)",
       [](EngineServiceTable& t) {
         t.GameContext = t.DamageNumberContext = t.ScreenFlashContext = nullptr;
         t.EventRunnerContext = t.MapSizeContext = nullptr;
         t.PlaySoundLooped = nullptr;
         t.DifficultyPointer = nullptr;
       },
       true},
      {"no slots", [](EngineServiceTable& t) { ClearServiceTable(t); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineServiceTable t = FullTable();
    c.change(t);
    auto e = std::make_shared<Entity>();
    e->services = &t;
    g_calls = {};
    const Answers a = Ask(e);
    EXPECT_EQ(a.nearest, !c.none);
    EXPECT_EQ(g_calls.nearest, c.none ? 0 : 1);
    EXPECT_EQ(g_calls.quake, c.none ? 0 : 1);
    EXPECT_EQ(g_calls.flash, c.none ? 0 : 1);
    EXPECT_EQ(g_calls.number, c.none ? 0 : 1);
    EXPECT_EQ(g_calls.events, c.none ? 0 : 1);
    EXPECT_EQ(a.channel, c.none ? -1 : 7);
    EXPECT_EQ(a.mapSize, !c.none);
    EXPECT_EQ(a.width, c.none ? 0 : 20);
    EXPECT_EQ(a.difficulty, c.none ? 1 : 0);
    EXPECT_EQ(a.easy, !c.none);
    EXPECT_FALSE(a.spawned);  // no spawn service in any of them
  }
  // No table at all.
  auto bare = std::make_shared<Entity>();
  g_calls = {};
  const Answers a = Ask(bare);
  EXPECT_FALSE(a.nearest);
  EXPECT_EQ(a.channel, -1);
  EXPECT_EQ(a.difficulty, 1);
  EXPECT_FALSE(a.easy);
  EXPECT_FALSE(HostCanSpawn(*bare));
  EXPECT_EQ(HostEntityTable(*bare), nullptr);
  EXPECT_FALSE(HostSightIsClear(*bare, 0, 0, 1, 1));
  EXPECT_EQ(HostPathCell(*bare, 0, 0, 1, 1), nullptr);
  g_found.reset();
}

// The standard record by the victim's facing (the angle left alone without a victim), the
// own-facing one by the attacker's.
TEST(ShotKit, AttackRecords) {
  struct Case {
    int victimFacing;  // -1: no victim
    float angle;
  } cases[] = {{0, 315.0f}, {1, 225.0f}, {-1, 42.0f}};
  for (const Case& c : cases) {
    std::shared_ptr<Entity> victim;
    if (c.victimFacing >= 0) {
      victim = std::make_shared<Entity>();
      victim->direction = c.victimFacing;
    }
    int damage = 0, kind = 9;
    float angle = 42.0f, speed = 0, second = 0;
    bool flag = false;
    ContactAttack(7, victim, damage, angle, flag, kind, speed, second);
    EXPECT_EQ(damage, 7);
    EXPECT_EQ(angle, c.angle);
    EXPECT_TRUE(flag);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(second, 2.0f);
  }
  Entity self;
  for (int facing : {0, 1}) {
    self.direction = facing;
    int damage = 0, kind = 9;
    float angle = 0, speed = 0, second = 0;
    bool flag = false;
    OwnFacingAttack(self, 5, 3.0f, damage, angle, flag, kind, speed, second);
    EXPECT_EQ(angle, facing ? 315.0f : 225.0f);
    EXPECT_EQ(speed, 3.0f);
    EXPECT_EQ(second, 2.0f);
    EXPECT_EQ(damage, 5);
  }
  int dealt = 5;
  EXPECT_TRUE(AbsorbTakeDamage(3, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_FALSE(AbsorbTakeDamage(0, dealt));
  EXPECT_FALSE(RefuseTakeDamage());
}

TEST(ShotKit, FadeTintAndGrace) {
  EXPECT_EQ(FadeTint(30, 30), 0xFFFFFFFFu);
  EXPECT_EQ(FadeTint(15, 30), 0x7FFFFFFFu);  // 15 * 255 / 30 = 127
  EXPECT_EQ(FadeTint(0, 100), 0x00FFFFFFu);
  EXPECT_EQ(FadeTint(1, 0), 0xFFFFFFFFu);
  Entity e;
  e.collision.blockedBySolids = 1;
  EXPECT_TRUE(TakeFirstUpdateGrace(e));
  EXPECT_FALSE(e.collision.blockedBySolids);
  EXPECT_FALSE(TakeFirstUpdateGrace(e));
  EXPECT_FALSE(AnyContact(e));
  e.collision.blockedTop = 1;
  EXPECT_TRUE(AnyContact(e));
}

// A ring of radius 8: 2r = 16 segments, 17 points, each r + sin t + (d / 100 - 0.5) * 16 from the
// centre for the draw d; closed, 17 thick lines of 6 vertices. A jagged line of 4 segments keeps
// its ends; open, 4 thick lines. Fewer than two points draw nothing.
TEST(VertexShapes, RingLineAndPolyline) {
  win32::CrtSrand(11);
  std::vector<int> draws;
  for (int i = 0; i < 17; ++i) draws.push_back(win32::CrtRand() % 100);
  win32::CrtSrand(11);
  std::vector<ShapePoint> points;
  BuildJitteredRing(points, 8.0f);
  ASSERT_EQ(points.size(), 17u);
  for (size_t i = 0; i < points.size(); ++i) {
    const float t = float(i) * 6.2831853f / 16.0f;
    const float r = 8.0f + std::sin(t) + (float(draws[i]) / 100.0f - 0.5f) * 16.0f;
    EXPECT_NEAR(points[i].x, std::cos(t) * r, 1e-4) << i;
    EXPECT_NEAR(points[i].y, std::sin(t) * r, 1e-4) << i;
  }
  Entity e;
  std::vector<ColorVertex> v(500);
  EXPECT_EQ(DrawThickPolyline(e, v, points, true, 0xff0000ffu, 1.0f), 17 * 6);
  EXPECT_EQ(v.size(), 102u);
  EXPECT_EQ(v[0].color, 0xff0000ffu);

  BuildJaggedLine(points, {-96, 0}, {96, 0}, 4);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points.front().x, -96.0f);
  EXPECT_EQ(points.back().x, 96.0f);
  EXPECT_EQ(points.back().y, 0.0f);
  EXPECT_NEAR(points[2].x, 0.0f, 0.5f);
  EXPECT_NEAR(points[2].y, 0.0f, 8.0f);
  EXPECT_EQ(DrawThickPolyline(e, v, points, false, 0xffffffffu, 1.0f), 4 * 6);
  EXPECT_EQ(v.size(), 24u);

  points.resize(1);
  EXPECT_EQ(DrawThickPolyline(e, v, points, true, 0, 1.0f), 0);
  EXPECT_EQ(v.size(), 24u);
  BuildJitteredRing(points, 0.25f);
  EXPECT_TRUE(points.empty());
}

// Every animation the shots name is in the sample sheet with its frames and layers, and every
// sound they request is in the sound table with a file.
TEST(ShotData, SampleSheetAndSoundTable) {
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  for (const ShotAnimation& want : kShotAnimations) {
    const std::string name = win32::WideToUtf8(want.name);
    auto it = sheet.animations.find(want.name);
    ASSERT_NE(it, sheet.animations.end()) << name;
    ASSERT_GE(int(it->second.layers.size()), want.layers) << name;
    for (const auto& layer : it->second.layers) {
      EXPECT_GE(int(layer.size()), want.minFrames) << name;
      for (const PidFrame& frame : layer) EXPECT_TRUE(sheet.rects.count(frame.id)) << name;
    }
  }
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/data/soundTable.lua");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  for (const wchar_t* wide : kShotSounds) {
    const std::string name = win32::WideToUtf8(wide);
    const std::string row = "AddSoundTable(\"" + name + "\", \"" + name + "\")";
    EXPECT_NE(text.str().find(row), std::string::npos) << name;
    EXPECT_TRUE(std::filesystem::exists(std::string(root) + "/data/wav/" + name + ".pxt")) << name;
  }
}
