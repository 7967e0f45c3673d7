// The release setter, the countdown, the skullhead setter and the torches with their trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/enemies/skulls.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_lights.h"
#include "entity/objects/triggers.h"
#include "platform/win32/crt_rand.h"
#include "tests/gates/gate_world.h"

namespace {

// How many live entities of the layer were created by key `key`.
size_t LiveOfKey(GateWorld& world, const std::wstring& key) {
  size_t n = 0;
  EntityLayer& l = world.Layer();
  for (const auto* list : {&l.objects, &l.enemies, &l.effects}) {
    for (const auto& e : *list) n += (e && e->alive && e->load.name == key) ? 1 : 0;
  }
  return n;
}

// With the generator started from 1 and nothing else drawing, "set_npc_interval" 60 draws
// 41 % 61 = 41: the first release comes in the 41st update after "start", the next two 60
// updates apart (updates 101 and 161). When all three are gone the setter removes itself at
// life 0 and the host raises its "tDeath" event once.
TEST(SetNumNpc, ReleasesThreeAtTheIntervalThenReportsOnce) {
  GateWorld world(kWalledRoom);
  world.plainForUnknownKeys = true;
  auto setter = world.PutAs<BF_SetNumNpc>(
      {.key = L"BF_setnumnpc", .column = 5, .row = 7, .event = L"AllGone", .tDeath = true});
  ASSERT_TRUE(setter);
  EXPECT_EQ(setter->life, 100);
  win32::CrtSrand(1);
  for (const auto& [name, value] : std::vector<std::pair<std::wstring, int>>{
           {L"set_npc_type", 0}, {L"test_released", 0}, {L"set_npc_num", 3},
           {L"set_npc_interval", 60}}) {
    setter->Command(name, value);
  }
  EXPECT_EQ(setter->npcType, L"test_released");
  EXPECT_EQ(setter->spawnTimer, 41);
  world.Run(50);  // not started yet
  EXPECT_EQ(LiveOfKey(world, L"test_released"), 0u);
  setter->Command(L"start", 0);
  std::vector<int> releases;
  for (int update = 1; update <= 200; ++update) {
    const size_t before = setter->released.size();
    world.Step();
    if (setter->released.size() > before) releases.push_back(update);
  }
  EXPECT_EQ(releases, (std::vector<int>{41, 101, 161}));
  EXPECT_EQ(setter->remaining, 0);
  for (const auto& ref : setter->released) {
    const auto e = ref.lock();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->x, setter->x);
    EXPECT_EQ(e->y, setter->y);
  }
  world.Run(5);
  EXPECT_TRUE(setter->alive);
  for (const auto& ref : std::vector<std::weak_ptr<Entity>>(setter->released)) {
    if (auto e = ref.lock()) e->Remove();
  }
  world.Run(5);
  EXPECT_FALSE(setter->alive);
  EXPECT_EQ(setter->life, 0);
  EXPECT_EQ(world.EventCount(L"AllGone tDeath"), 1u);
}

// Started with nothing to release it goes at once; an unstarted setter with its default of one
// waits.
TEST(SetNumNpc, StartedWithNoneLeftItRemovesItselfAtOnce) {
  GateWorld world(kWalledRoom);
  auto none = world.PutAs<BF_SetNumNpc>(
      {.key = L"BF_setnumnpc", .column = 3, .row = 7, .event = L"Empty", .tDeath = true});
  auto waiting = world.PutAs<BF_SetNumNpc>({.key = L"BF_setnumnpc", .column = 6, .row = 7});
  none->Command(L"set_npc_num", 0);
  none->Command(L"start", 0);
  world.Step();
  EXPECT_FALSE(none->alive);
  EXPECT_EQ(world.EventCount(L"Empty tDeath"), 1u);
  world.Run(100);
  EXPECT_TRUE(waiting->alive);
  EXPECT_EQ(world.EventCount(L"Empty tDeath"), 1u);
}

// Hostile values: the first delay of a negative interval is 0 and the stored interval keeps the
// setter from releasing again; 2147483647 draws a delay in the wide range (the draw itself:
// 41); a huge count releases one per interval; an unknown type releases what the host makes of
// it, nothing here.
TEST(SetNumNpc, ExtremeValuesReleaseAtMostOncePerInterval) {
  struct Row {
    const char* name;
    int interval;
    int firstDelay;
    int expectedInFirst300;
  };
  const Row rows[] = {
      {"interval -1", -1, 0, 1},
      {"interval -5", -5, 0, 1},
      {"interval 2147483647", 2147483647, 41, 1},
      {"interval 0", 0, 0, 300},
      {"interval 100", 100, 41, 3},  // updates 41, 141, 241
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GateWorld world(kWalledRoom);
    world.plainForUnknownKeys = true;
    auto setter = world.PutAs<BF_SetNumNpc>({.key = L"BF_setnumnpc", .column = 5, .row = 7});
    win32::CrtSrand(1);
    setter->Command(L"set_npc_type", 0);
    setter->Command(L"test_released", 0);
    setter->Command(L"set_npc_num", 2147483647);
    setter->Command(L"set_npc_interval", r.interval);
    EXPECT_EQ(setter->interval, r.interval);
    EXPECT_EQ(setter->spawnTimer, r.firstDelay);
    setter->Command(L"start", 0);
    int released = 0;
    for (int update = 1; update <= 300; ++update) {
      const size_t before = setter->released.size();
      world.Step();
      released += setter->released.size() > before ? 1 : 0;
    }
    EXPECT_EQ(released, r.expectedInFirst300);
    EXPECT_TRUE(setter->alive);
  }
}

TEST(Countdown, RaisesItsDeathEventAfterTheGivenFrames) {
  struct Row {
    int value;
    int firesInUpdate;  // 0: never within 20
  };
  for (const Row& r : {Row{1, 1}, Row{5, 5}, Row{0, 0}, Row{-5, 0}}) {
    SCOPED_TRACE(r.value);
    GateWorld world(kWalledRoom);
    auto c = world.PutAs<BF_Countdown_Trigger>(
        {.key = L"BF_countdown", .column = 5, .row = 7, .event = L"TimeUp", .tDeath = true});
    EXPECT_EQ(c->life, 100);
    world.Run(3);
    c->Command(L"countdown", r.value);
    c->Command(L"count", 9);  // not its name
    int fired = 0;
    for (int update = 1; update <= 20 && fired == 0; ++update) {
      world.Step();
      if (world.EventCount(L"TimeUp tDeath") > 0) fired = update;
    }
    EXPECT_EQ(fired, r.firesInUpdate);
    world.Run(5);
    EXPECT_EQ(world.EventCount(L"TimeUp tDeath"), r.firesInUpdate ? 1u : 0u);
    EXPECT_EQ(c->alive != 0, r.firesInUpdate == 0);
  }
}

// The setter on (9, 5) (centre (152, 88)) with the area "9 10 5 5" (144 px left, 160 right, 80
// up and down: the whole room, so the hopping skull stays in it) makes a skullhead at its centre
// and eight puffs inside the area in its first update. A skull that goes 5 updates later is
// replaced when 30 updates have passed since it was made (update 31); one that leaves the area
// more than 30 updates after it was made is replaced at once, though it lives on.
TEST(SkullheadSetter, KeepsOneSkullheadInItsAreaByThe30FrameRule) {
  {
    GateWorld world(kWalledRoom);
    auto plain = world.PutAs<BF_SkullheadSetter>(
        {.key = L"BF_skullhead_setter", .column = 2, .row = 2, .arg = L"1 2 3"});
    EXPECT_EQ(plain->collision.boxLeft, 80.0f);  // no four numbers: 80 px every way
    EXPECT_EQ(plain->collision.boxBottom, 80.0f);
  }
  GateWorld world(kWalledRoom);
  auto setter = world.PutAs<BF_SkullheadSetter>(
      {.key = L"BF_skullhead_setter", .column = 9, .row = 5, .arg = L"9 10 5 5"});
  ASSERT_TRUE(setter);
  EXPECT_EQ(setter->collision.boxLeft, 144.0f);
  EXPECT_EQ(setter->collision.boxRight, 160.0f);
  auto skulls = [&] { return world.SpawnsOf<BF_Enemy_Skullhead>(); };
  world.Step();
  ASSERT_EQ(skulls().size(), 1u);
  EXPECT_EQ(skulls()[0].x, setter->x);
  EXPECT_EQ(skulls()[0].y, setter->y);
  const auto puffs = world.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 8u);
  for (const auto& p : puffs) {
    EXPECT_GE(p.x, setter->x - 144.0f);
    EXPECT_LE(p.x, setter->x + 160.0f);
    EXPECT_GE(p.y, setter->y - 80.0f);
    EXPECT_LE(p.y, setter->y + 80.0f);
  }
  world.Run(4);  // updates 2 .. 5; the skull stays near the centre
  EXPECT_EQ(skulls().size(), 1u);
  auto first = skulls()[0].child;
  first->Remove();  // gone 5 updates after it was made
  world.Run(25);    // updates 6 .. 30
  EXPECT_EQ(skulls().size(), 1u);
  world.Step();  // update 31
  ASSERT_EQ(skulls().size(), 2u);
  EXPECT_EQ(skulls()[1].frame, 30);
  world.Run(40);  // the second skull is 40 updates old
  auto second = skulls()[1].child;
  ASSERT_TRUE(second->alive);
  second->x = second->prevX = setter->x + 400.0f;  // out of the area, still alive
  // The setter steps before the enemies, so in the first update it still finds the skull where
  // the skull's last step filed it; the next update finds it gone and replaces it.
  world.Step();
  EXPECT_EQ(skulls().size(), 2u);
  world.Step();
  ASSERT_EQ(skulls().size(), 3u);
  EXPECT_TRUE(second->alive);
}

// An area without width or height, or with a negative extent, never holds the skull made at its
// centre: it is refused with one line on stderr and the 80 px kept on every side. The skull made
// at the centre in the first update is then inside the area: 60 updates later there is still
// one (a refused area would add one every 30 updates).
TEST(SkullheadSetter, RefusesADegenerateAreaWithOneLineAndKeepsOneSkull) {
  const wchar_t* const args[] = {L"0 0 0 0", L"0 0 2 2", L"2 2 0 0", L"-1 -1 -1 -1",
                                 L"2 -1 1 1", L"1 1 -3 1"};
  for (const wchar_t* arg : args) {
    SCOPED_TRACE(win32::WideToUtf8(arg));
    GateWorld world(kWalledRoom);
    testing::internal::CaptureStderr();
    auto setter = world.PutAs<BF_SkullheadSetter>(
        {.key = L"BF_skullhead_setter", .column = 9, .row = 5, .arg = arg});
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(setter);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("BF_skullhead_setter"), std::string::npos) << err;
    for (float extent : {setter->collision.boxLeft, setter->collision.boxTop,
                         setter->collision.boxRight, setter->collision.boxBottom}) {
      EXPECT_EQ(extent, 80.0f);
    }
    world.Run(60);
    EXPECT_EQ(LiveOfKey(world, L"BF_enemy_skullhead"), 1u);
  }
}

// Three mechanisms each hit once while out burn 180 updates; the trigger fires with "tBoot" in
// the first update in which all three burn, once; a hit on a burning torch is refused and does
// not extend it.
TEST(TorchTrigger, FiresOnceWhenEveryTorchBurnsAtOnce) {
  GateWorld world(kWalledRoom);
  std::vector<std::shared_ptr<BF_Torch_Mechanism>> torches;
  for (int column : {3, 8, 13}) {
    torches.push_back(world.PutAs<BF_Torch_Mechanism>(
        {.key = L"BF_torch_mechanism", .column = column, .row = 5}));
  }
  world.Put({.key = L"BF_torch_trigger", .column = 1, .row = 1, .event = L"Lit"});
  auto hit = [](BF_Torch_Mechanism& t) {
    int dealt = 0;
    return t.TakeDamage({}, 2, 0.0f, false, 0, 0.0f, 0.0f, dealt);
  };
  world.Run(2);
  for (const auto& t : torches) {
    EXPECT_EQ(t->animation, L"");  // out
    const auto glow = t->glow.lock(), haze = t->haze.lock(), torch = t->torch.lock();
    ASSERT_TRUE(glow && haze && torch);
    EXPECT_TRUE(glow->hidden && haze->hidden);
    EXPECT_EQ(torch->y, t->y + 16.0f);
    EXPECT_EQ(glow->x, t->x);
    EXPECT_TRUE(glow->isLight);
    EXPECT_FALSE(haze->isLight);
    EXPECT_EQ(haze->tintColor, 0x100098FFu);
    EXPECT_EQ(glow->animation, L"r5x5");
  }
  EXPECT_TRUE(hit(*torches[0]));
  EXPECT_EQ(world.SoundFrames(L"BF_070_expl_small").size(), 1u);
  world.Run(100);
  EXPECT_FALSE(hit(*torches[0]));  // burning: refused, not extended
  EXPECT_EQ(torches[0]->burnTimer, 80);
  EXPECT_TRUE(hit(*torches[1]));
  EXPECT_TRUE(world.events.empty());
  EXPECT_TRUE(hit(*torches[2]));
  world.Step();
  EXPECT_EQ(world.events, std::vector<std::wstring>{L"Lit tBoot"});
  EXPECT_EQ(torches[0]->animation, L"ls_fireplace");
  world.Run(79);  // the first goes out; the trigger has fired already
  EXPECT_EQ(torches[0]->burnTimer, 0);
  EXPECT_EQ(torches[0]->animation, L"");
  for (const auto& t : torches) hit(*t);
  world.Run(3);
  EXPECT_EQ(world.EventCount(L"Lit tBoot"), 1u);
}

// Beside a mechanism placed with "lr" (burning for ever, its timer at 0) the trigger never fires;
// a removed mechanism takes its torch along and leaves its two lights.
TEST(TorchTrigger, NeverFiresBesideAnEverBurningTorchAndRemovalKeepsTheLights) {
  GateWorld world(kWalledRoom);
  auto lit = world.PutAs<BF_Torch_Mechanism>(
      {.key = L"BF_torch_mechanism", .column = 3, .row = 5, .lr = true});
  auto plain = world.PutAs<BF_Torch_Mechanism>(
      {.key = L"BF_torch_mechanism", .column = 8, .row = 5});
  world.Put({.key = L"BF_torch_trigger", .column = 1, .row = 1, .event = L"Lit"});
  world.Step();
  EXPECT_EQ(lit->animation, L"ls_fireplace");
  int dealt = 0;
  EXPECT_FALSE(lit->TakeDamage({}, 2, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_TRUE(plain->TakeDamage({}, 2, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  world.Run(300);
  EXPECT_TRUE(world.events.empty());
  EXPECT_EQ(lit->burnTimer, 0);

  auto torch = plain->torch.lock();
  auto glow = plain->glow.lock(), haze = plain->haze.lock();
  ASSERT_TRUE(torch && glow && haze);
  plain->Remove();
  EXPECT_FALSE(torch->alive);
  EXPECT_TRUE(plain->torch.expired());
  world.Step();
  EXPECT_TRUE(glow->alive);
  EXPECT_TRUE(haze->alive);
  for (const auto& list : {&world.Layer().effects, &world.Layer().objects}) {
    for (const auto& e : *list) EXPECT_NE(e, torch);
  }
}

}  // namespace
