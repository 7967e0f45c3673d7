// Kanpa's fishing rod stepped by hand on the character host: casting and its refusals, the hook
// in the air, on dry ground and in water, steering, the bite bar's window and timing, the catch
// of a fish needing two good bites, misses, hearts, the easy difficulty, the shield while
// something bites, and the hook that has no direction to be pushed in.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "entity/framework/effects/water_effects.h"
#include "entity/framework/pe_smog.h"
#include "kanpa_test_host.h"
#include "platform/win32/crt_rand.h"
#include "test_fish.h"

namespace {

constexpr uint32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kJump = 0x40,
                   kRodKey = 0x4000;

using Hook = BF_KanpaFishingBlade;
using Bar = BF_KanpaFishingBladeHitbox;

// Kanpa at (100, 100) facing right, seated with his hook out.
struct Cast {
  KanpaTestHost host;
  std::shared_ptr<BF_Kanpa> k;
  std::shared_ptr<Hook> hook;

  Cast() {
    k = host.MakeKanpa();
    k->direction = 1;
    KanpaTestHost::Frame(*k, kRodKey);
    auto hooks = host.SpawnedOf<Hook>();
    if (!hooks.empty()) hook = hooks[0];
  }
  // One hook update in water.
  void Wet(uint32_t keys = 0) {
    k->inputBits = keys;
    hook->collision.inWater = 1;
    hook->Update();
  }
  // A fish taking the hook, with the bite bar drawn from seed 1 (window 0.485 .. 0.735 for the
  // fish's resistance 0.5).
  std::shared_ptr<Bar> Bite(const std::shared_ptr<Entity>& fish) {
    if (fish->services == nullptr) fish->services = &host.table;
    win32::CrtSrand(1);
    int damage = 0, a = 0;
    float angle = 0.0f, b = 0.0f, c = 0.0f;
    bool flag = false;
    hook->GetAttack(fish, damage, angle, flag, a, b, c);
    auto bars = host.SpawnedOf<Bar>();
    return bars.empty() ? nullptr : bars.back();
  }
  // Bar updates without a press until the cursor passes `at`, then one with jump down.
  void PressAt(Bar& bar, float at) {
    k->inputBits = 0;
    while (bar.cursor + bar.cursorSpeed < at) bar.Update();
    k->inputBits = kJump;
    bar.Update();
    k->inputBits = 0;
  }
};

}  // namespace

TEST(KanpaFishing, CastSeatsKanpaAndPutsTheHook16PxAhead) {
  for (int facing : {1, 0}) {
    SCOPED_TRACE(facing);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->direction = facing;
    KanpaTestHost::Frame(*k, kRodKey | kJump);
    auto hooks = host.SpawnedOf<Hook>();
    ASSERT_EQ(hooks.size(), 1u);
    EXPECT_EQ(hooks[0]->x, facing ? 116.0f : 84.0f);
    EXPECT_EQ(hooks[0]->y, 100.0f);
    EXPECT_EQ(hooks[0]->owner.lock(), k);
    EXPECT_EQ(hooks[0]->group, kGroupEnemy);
    EXPECT_EQ(hooks[0]->load.name, L"fishhook");
    EXPECT_EQ(k->fishing.hook.lock(), hooks[0]);
    EXPECT_EQ(k->animation, facing ? L"mc_kanpa_sit_r" : L"mc_kanpa_sit_l");
    EXPECT_EQ(k->frame, 1);
    EXPECT_EQ(k->action, INT_MAX - 1);  // the limit, counted down at the end of the frame
    EXPECT_EQ(k->fishing.cooldownCount, 60);
    EXPECT_EQ(k->heldBits & (kRodKey | kJump | 0x80), kRodKey | kJump | 0x80);
    EXPECT_EQ(k->vy, 0.0f);  // the jump pressed with the cast did not jump
    // The cool-down waits while he sits.
    KanpaTestHost::Frame(*k, 0);
    EXPECT_EQ(k->fishing.cooldownCount, 60);
    // The camera follows the hook.
    float x = 0.0f, y = 0.0f;
    hooks[0]->x = 130.0f;
    hooks[0]->y = 140.0f;
    k->GetPosition(x, y);
    EXPECT_EQ(x, 130.0f);
    EXPECT_EQ(y, 140.0f);
  }
}

TEST(KanpaFishing, CastRefusedWithoutShakeWhenNotFree) {
  struct Row {
    const char* name;
    bool inWater;
    bool onGround;
    int busy;
  };
  const Row rows[] = {{"in water", true, true, 0}, {"in the air", false, false, 0},
                      {"busy", false, true, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->collision.blockedBottom = r.onGround;
    k->actionValue = r.busy;
    k->inputBits = kRodKey;
    k->collision.inWater = r.inWater;
    k->fishing.PostStep();
    EXPECT_TRUE(host.SpawnedOf<Hook>().empty());
    EXPECT_FALSE(k->fishing.IsEnabled());
    EXPECT_EQ(k->hurtTimer, 0);
    EXPECT_TRUE(k->fishing.panelFlag);
  }
}

TEST(KanpaFishing, PressesDuringTheCoolDownShakeOncePerPress) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->fishing.cooldownCount = 10;
  const uint32_t presses[] = {kRodKey, kRodKey, kRodKey, 0, kRodKey, kRodKey};
  int shakes = 0;
  for (uint32_t keys : presses) {
    const int before = k->hurtTimer;
    KanpaTestHost::Frame(*k, keys);
    shakes += k->hurtTimer > before ? 1 : 0;
  }
  EXPECT_EQ(shakes, 2);
  EXPECT_EQ(k->fishing.cooldownCount, 4);
  EXPECT_TRUE(host.SpawnedOf<Hook>().empty());
}

TEST(KanpaFishing, HookOnDryGroundVanishesWithASmogPuff) {
  Cast cast;
  ASSERT_TRUE(cast.hook);
  cast.hook->x = 120.0f;
  cast.hook->y = 110.0f;
  cast.hook->collision.blockedBottom = 1;
  cast.hook->Update();
  EXPECT_FALSE(cast.hook->alive);
  auto puffs = cast.host.SpawnedOf<PeSmog>();
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs[0]->x, 120.0f);
  EXPECT_EQ(puffs[0]->y, 110.0f);
  // The seat ends: the rod's step finds no hook, then the control state stands him up.
  KanpaTestHost::Frame(*cast.k, 0);
  EXPECT_EQ(cast.k->action, 0);
  KanpaTestHost::Frame(*cast.k, 0);
  EXPECT_FALSE(cast.k->fishing.IsEnabled());
  EXPECT_TRUE(cast.k->stand.IsEnabled());
}

TEST(KanpaFishing, HookFallsThenSplashesOnceIntoWater) {
  Cast cast;
  cast.hook->Update();  // in the air: gravity 0.140625
  EXPECT_FLOAT_EQ(cast.hook->vy, 0.140625f);
  EXPECT_TRUE(cast.hook->leftWater);
  EXPECT_EQ(cast.host.SoundCount(L"BF_056_splash"), 0);
  for (int i = 0; i < 3; ++i) cast.Wet();
  EXPECT_EQ(cast.host.SoundCount(L"BF_056_splash"), 1);
  EXPECT_EQ(cast.host.SpawnedOf<BF_PeWaterDrop>().size(), 8u);
  EXPECT_FALSE(cast.hook->leftWater);
  EXPECT_TRUE(cast.hook->alive);
}

TEST(KanpaFishing, SteeringInWater) {
  struct Row {
    const char* name;
    uint32_t keys;
    float startVx, startVy;
    bool wallLeft;
    float vx, vy;
    const wchar_t* animation;
  };
  const Row rows[] = {
      {"up", kUp, 0.0f, 0.0f, false, 0.0f, -0.375f, L"am_fishhook_270"},
      {"down", kDown, 0.0f, 0.0f, false, 0.0f, 0.375f, L"am_fishhook_90"},
      {"left up", kLeft | kUp, 0.0f, 0.0f, false, -0.375f, -0.375f, L"am_fishhook_225"},
      {"right up", kRight | kUp, 0.0f, 0.0f, false, 0.375f, -0.375f, L"am_fishhook_315"},
      {"left down", kLeft | kDown, 0.0f, 0.0f, false, -0.375f, 0.375f, L"am_fishhook_135"},
      {"right down", kRight | kDown, 0.0f, 0.0f, false, 0.375f, 0.375f, L"am_fishhook_45"},
      {"right", kRight, 0.0f, 0.0f, false, 0.375f, 0.0f, L"am_fishhook_0"},
      {"left", kLeft, 0.0f, 0.0f, false, -0.375f, 0.0f, L"am_fishhook_180"},
      {"top speed", kRight, 1.3f, 0.0f, false, 1.498046875f, 0.0f, L"am_fishhook_0"},
      {"wall on the left", kLeft, 0.0f, 0.0f, true, -0.7490234375f, 0.0f, L"am_fishhook_180"},
      {"nothing held", 0, 1.1f, 2.2f, false, 1.0f, 2.0f, L"am_fishhook_90"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Cast cast;
    cast.hook->vx = r.startVx;
    cast.hook->vy = r.startVy;
    cast.hook->collision.blockedLeft = r.wallLeft;
    cast.Wet(r.keys);
    EXPECT_FLOAT_EQ(cast.hook->vx, r.vx);
    EXPECT_FLOAT_EQ(cast.hook->vy, r.vy);
    EXPECT_EQ(cast.hook->animation, r.animation);
  }
}

TEST(KanpaFishing, AnalogSteeringScalesTheTarget) {
  Cast cast;
  cast.k->analogInput[2] = -0.5f;  // left at half
  cast.hook->vx = -0.5f;
  cast.Wet();
  EXPECT_FLOAT_EQ(cast.hook->vx, -0.7490234375f);  // max(-0.875, -1.498046875 x 0.5)
  EXPECT_EQ(cast.hook->direction, 0);
}

TEST(KanpaFishing, BiteBarWindowFromTwoDraws) {
  struct Row {
    unsigned seed;
    float resistance;
    float start, end;
  };
  // Seed 1 draws 41 and 18467: centre 0.61, half width 0.5 x (1 - r) x 0.5. Seed 7 draws 61 and
  // 17422 (centre 0.2, 0.49); seed 44 draws 182 and 21897 (centre 0.8, 0.5).
  const Row rows[] = {
      {1, 0.5f, 0.485f, 0.735f}, {1, 0.8f, 0.56f, 0.66f}, {1, 0.4f, 0.46f, 0.76f},
      {7, 0.0f, 0.0f, 0.445f},   {44, 0.0f, 0.55f, 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "seed " << r.seed << " resistance " << r.resistance);
    win32::CrtSrand(r.seed);
    Bar bar(nullptr, r.resistance);
    EXPECT_NEAR(bar.windowStart, r.start, 1e-6f);
    EXPECT_NEAR(bar.windowEnd, r.end, 1e-6f);
    EXPECT_EQ(bar.cursor, -1.0f);
    EXPECT_EQ(bar.drawLevel, 1);
    EXPECT_EQ(bar.group, kGroupObject);
  }
}

TEST(KanpaFishing, PressExactlyOnEitherEdgeCounts) {
  struct Row {
    const char* name;
    int edge;       // 0 start, 1 end
    int step;       // 0 on the edge, -1 one float below, +1 one float above
    bool success;
  };
  const Row rows[] = {{"on start", 0, 0, true},  {"below start", 0, -1, false},
                      {"on end", 1, 0, true},    {"above end", 1, 1, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Cast cast;
    auto fish = std::make_shared<TestFish>();
    fish->x = cast.hook->x;
    fish->y = cast.hook->y + 3.0f;
    auto bar = cast.Bite(fish);
    ASSERT_TRUE(bar);
    const float edge = r.edge == 0 ? bar->windowStart : bar->windowEnd;
    bar->cursor = r.step == 0 ? edge : std::nextafter(edge, r.step < 0 ? -2.0f : 2.0f);
    bar->cursorSpeed = 0.0f;
    cast.k->inputBits = kJump;
    bar->Update();
    EXPECT_TRUE(bar->done);
    EXPECT_TRUE(bar->stopped);
    EXPECT_EQ(bar->result, r.success);
    EXPECT_EQ(cast.hook->success, r.success);
    EXPECT_TRUE(cast.hook->decided);
  }
}

TEST(KanpaFishing, NoPressLetsTheCatchGoWhenTheCursorLeavesTheBar) {
  Cast cast;
  auto fish = std::make_shared<TestFish>();
  auto bar = cast.Bite(fish);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(fish->caught);
  EXPECT_EQ(cast.host.SoundCount(L"BF_055_enemy_squeak2"), 1);
  // 50 updates reach the bar, 50 more its far end; 100 additions of 0.02 in float end just
  // below 1.0, so the cursor leaves on the 101st.
  for (int i = 0; i < 100; ++i) bar->Update();
  EXPECT_FALSE(cast.hook->decided);
  EXPECT_GT(bar->visibility, 0.99f);
  bar->Update();
  EXPECT_TRUE(cast.hook->decided);
  EXPECT_FALSE(cast.hook->success);
  cast.Wet();
  EXPECT_EQ(cast.host.SoundCount(L"BF_056_splash"), 1);
  EXPECT_FALSE(fish->caught);
  EXPECT_EQ(fish->countdown, 180);
  EXPECT_FALSE(cast.hook->bitten);
  EXPECT_TRUE(cast.hook->biteBar.expired() || !cast.hook->biteBar.lock());
  // The bar fades out by 0.02 an update; 50 subtractions in float leave a little above 0, so the
  // 51st removes it.
  for (int i = 0; i < 50; ++i) bar->Update();
  EXPECT_TRUE(bar->alive);
  bar->Update();
  EXPECT_FALSE(bar->alive);
}

TEST(KanpaFishing, StrongCatchNeedsTwoGoodBitesAndIsReeledIn) {
  Cast cast;
  auto& k = cast.k;
  auto fish = std::make_shared<TestFish>();
  fish->services = &cast.host.table;
  fish->x = cast.hook->x + 3.0f;
  fish->y = cast.hook->y;
  auto bar = cast.Bite(fish);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(cast.hook->bitten);
  cast.Wet();  // undecided: Kanpa strains, the hook stays
  EXPECT_EQ(k->faceLayer, 1);
  EXPECT_TRUE(k->sweating);
  // Kanpa takes no hit while something is on the hook.
  int dealt = 0;
  EXPECT_FALSE(k->TakeDamage({}, 1, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(k->life, 3);

  cast.PressAt(*bar, 0.6f);
  EXPECT_TRUE(bar->result);
  cast.Wet();
  // Life 30 above 20: 20 damage, released; the hook is to the left of the fish.
  EXPECT_EQ(fish->life, 10);
  EXPECT_FALSE(fish->caught);
  EXPECT_EQ(fish->countdown, 180);
  EXPECT_EQ(cast.host.SoundCount(L"BF_018_menu_select"), 1);
  EXPECT_FALSE(cast.hook->bitten);
  EXPECT_EQ(k->faceLayer, 0);
  EXPECT_FALSE(k->sweating);
  // Hits come through again (a hit would also end the fishing: the hurt state takes over).
  bool taken = true;
  int damage = 1, a = 0;
  float angle = 0.0f, b = 0.0f, c = 0.0f;
  bool flag = false;
  EXPECT_FALSE(k->fishing.FilterDamage({}, damage, angle, flag, a, b, c, dealt, taken));

  // While the fish's countdown runs it pushes the hook away: 2 px a frame from the fish.
  auto second = cast.Bite(fish);
  EXPECT_EQ(second, bar);
  EXPECT_FLOAT_EQ(cast.hook->vx, -2.0f);
  EXPECT_FLOAT_EQ(cast.hook->vy, 0.0f);
  EXPECT_EQ(cast.hook->hurtTimer, 30);
  for (int i = 0; i < 180; ++i) fish->Update();
  bar = cast.Bite(fish);
  ASSERT_NE(bar, second);
  cast.PressAt(*bar, 0.6f);
  cast.Wet();
  // Life 10, maximum 100: 20 more damage, then the reeling.
  EXPECT_EQ(fish->life, -10);
  EXPECT_TRUE(cast.hook->reeling);
  EXPECT_TRUE(cast.hook->bitten);
  EXPECT_TRUE(bar->done);
  EXPECT_EQ(cast.host.SoundCount(L"BF_018_menu_select"), 2);

  // The hook starts 16 px below Kanpa's grip (y - 16) and closes 1/16 of the way a frame:
  // 16 x (15/16)^n drops below 1 at n = 43.
  cast.hook->x = 100.0f;
  cast.hook->y = 100.0f;
  for (int i = 0; i < 42; ++i) cast.hook->Update();
  EXPECT_TRUE(cast.hook->alive);
  EXPECT_EQ(fish->x, cast.hook->x);
  EXPECT_EQ(fish->y, cast.hook->y);
  EXPECT_EQ(fish->drawLevel, 1);
  EXPECT_FALSE(k->TakeDamage({}, 1, 0.0f, false, 0, 0.0f, 0.0f, dealt));  // shielded while reeling
  cast.hook->Update();
  EXPECT_FALSE(cast.hook->alive);
  EXPECT_FALSE(fish->caught);
  EXPECT_EQ(fish->drawLevel, 0);
  EXPECT_TRUE(k->heldBits & kJump);
  KanpaTestHost::Frame(*k, 0);
  EXPECT_EQ(k->action, 0);
  KanpaTestHost::Frame(*k, 0);
  EXPECT_FALSE(k->fishing.IsEnabled());
}

TEST(KanpaFishing, WeakCatchIsReeledInWithoutDamage) {
  Cast cast;
  auto fish = std::make_shared<TestFish>();
  fish->life = 2;
  fish->maxLife = 2;
  auto bar = cast.Bite(fish);
  cast.PressAt(*bar, 0.6f);
  cast.Wet();
  EXPECT_EQ(fish->life, 2);
  EXPECT_TRUE(cast.hook->reeling);
}

TEST(KanpaFishing, CatchGoneWhileReelingStillEndsTheSkill) {
  Cast cast;
  auto fish = std::make_shared<TestFish>();
  fish->life = 2;
  auto bar = cast.Bite(fish);
  cast.PressAt(*bar, 0.6f);
  cast.Wet();
  ASSERT_TRUE(cast.hook->reeling);
  fish->alive = 0;
  cast.hook->x = 100.0f;
  cast.hook->y = 100.0f;
  for (int i = 0; i < 43; ++i) cast.hook->Update();
  EXPECT_FALSE(cast.hook->alive);
  EXPECT_FALSE(cast.hook->bitten);
  EXPECT_TRUE(cast.k->heldBits & kJump);
  KanpaTestHost::Frame(*cast.k, 0);
  EXPECT_EQ(cast.k->action, 0);
}

TEST(KanpaFishing, MissedPressSplashesAndReleases) {
  Cast cast;
  auto fish = std::make_shared<TestFish>();
  auto bar = cast.Bite(fish);
  cast.PressAt(*bar, 0.2f);  // before the window (0.485)
  EXPECT_FALSE(bar->result);
  cast.Wet();
  EXPECT_EQ(cast.host.SoundCount(L"BF_056_splash"), 1);
  EXPECT_FALSE(fish->caught);
  EXPECT_EQ(fish->life, 30);
  EXPECT_FALSE(cast.hook->bitten);
}

TEST(KanpaFishing, HeartsAndTheDeadAreNeverAsked) {
  for (const char* what : {"heart", "dead"}) {
    SCOPED_TRACE(what);
    Cast cast;
    auto fish = std::make_shared<TestFish>();
    if (std::string(what) == "heart") {
      fish->load.name = L"BF_heart";
    } else {
      fish->life = 0;
    }
    EXPECT_FALSE(cast.Bite(fish));
    EXPECT_FALSE(fish->caught);
    EXPECT_FALSE(cast.hook->bitten);
    EXPECT_EQ(cast.hook->hurtTimer, 0);
  }
}

TEST(KanpaFishing, EasyDifficultyHalvesTheResistance) {
  for (int difficulty : {0, 1}) {
    SCOPED_TRACE(difficulty);
    Cast cast;
    cast.host.difficulty = difficulty;
    auto fish = std::make_shared<TestFish>();
    fish->catchDifficulty = 0.8f;
    auto bar = cast.Bite(fish);
    ASSERT_TRUE(bar);
    // 0.8 counts as 0.4 on the easiest difficulty: a window of 0.3 instead of 0.1.
    EXPECT_NEAR(bar->windowEnd - bar->windowStart, difficulty == 0 ? 0.3f : 0.1f, 1e-6f);
  }
}

TEST(KanpaFishing, RefusingVictimOnTheHookOnlyShakesIt) {
  Cast cast;
  auto rock = std::make_shared<Entity>(kGroupEnemy);
  rock->life = 5;
  rock->x = cast.hook->x;
  rock->y = cast.hook->y;
  cast.hook->vx = 0.25f;
  EXPECT_FALSE(cast.Bite(rock));
  EXPECT_EQ(cast.hook->vx, 0.25f);
  EXPECT_EQ(cast.hook->vy, 0.0f);
  EXPECT_EQ(cast.hook->hurtTimer, 30);
}

TEST(KanpaFishing, SecondPressEndsFishingWhileNothingBites) {
  Cast cast;
  KanpaTestHost::Frame(*cast.k, 0);
  KanpaTestHost::Frame(*cast.k, kRodKey);
  EXPECT_EQ(cast.k->action, 0);
  EXPECT_TRUE(cast.k->fishing.hook.expired() || !cast.k->fishing.hook.lock());
  KanpaTestHost::Frame(*cast.k, 0);  // the control state stands him up
  EXPECT_FALSE(cast.k->fishing.IsEnabled());
  cast.hook->Update();  // the hook sees the rod put away
  EXPECT_FALSE(cast.hook->alive);
  EXPECT_EQ(cast.host.SpawnedOf<PeSmog>().size(), 1u);
}

TEST(KanpaFishing, SecondPressDoesNothingWhileSomethingBites) {
  Cast cast;
  auto fish = std::make_shared<TestFish>();
  cast.Bite(fish);
  KanpaTestHost::Frame(*cast.k, 0);
  KanpaTestHost::Frame(*cast.k, kRodKey);
  EXPECT_GT(cast.k->action, 0);
  EXPECT_TRUE(cast.hook->alive);
}

TEST(KanpaFishing, KanpaInWaterEndsTheHook) {
  Cast cast;
  cast.k->collision.inWater = 1;
  cast.Wet();
  EXPECT_FALSE(cast.hook->alive);
  EXPECT_EQ(cast.host.SpawnedOf<PeSmog>().size(), 1u);
}

TEST(KanpaFishing, BarGeometryFollowsTheWindowAndCursor) {
  win32::CrtSrand(1);
  Bar bar(nullptr, 0.5f);
  bar.cursor = 0.5f - 0.02f;
  bar.Update();  // geometry first, then the cursor moves to 0.5
  bar.Update();
  ASSERT_EQ(bar.filled.size(), 30u);
  ASSERT_EQ(bar.outline.size(), bar.previousOutline.size());
  // The window's rectangle: 64 x 0.485 - 32 = -0.96 to 64 x 0.735 - 32 = 15.04.
  EXPECT_NEAR(bar.filled[18].x, -0.96f, 1e-4f);
  EXPECT_NEAR(bar.filled[19].x, 15.04f, 1e-4f);
  EXPECT_EQ(bar.filled[18].color, 0xFF1CAEAEu);
  // The cursor at 0.5: (0.495 x 64 - 32, -28) to (0.505 x 64 - 32, -4), white.
  EXPECT_NEAR(bar.filled[24].x, -0.32f, 1e-4f);
  EXPECT_NEAR(bar.filled[25].x, 0.32f, 1e-4f);
  EXPECT_EQ(bar.filled[24].y, -28.0f);
  EXPECT_EQ(bar.filled[24].color, 0xFFFFFFFFu);
  // The fading ends: clear on the outside.
  EXPECT_EQ(bar.filled[6].color, 0x00000080u);
  EXPECT_EQ(bar.filled[7].color, 0xFF000080u);
  bar.Interpolate(0.5f);
  EXPECT_EQ(bar.triangleVertices.size(), 30u);
  EXPECT_EQ(bar.lineVertices.size(), bar.outline.size());
}
