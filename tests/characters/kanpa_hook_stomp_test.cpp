// Kanpa's grappling hook and stomp stepped by hand on the character host: the throw, the rise
// under an open sky, the hold on a ceiling, the swing, climb and jump on the rope, the releases,
// the rope without a direction, and the stomp plate by move mode, level, landing and water.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/pe_spark.h"
#include "kanpa_test_host.h"

namespace {

constexpr uint32_t kKanpaHookStompUp = 0x1, kKanpaHookStompDown = 0x2, kKanpaHookStompJump = 0x40, kHookKey = 0x8000;

using KanpaHookStompHook = BF_KanpaGrapplingHookBlade;
using Plate = BF_KanpaStepOnBlade;

// Kanpa at (100, 100) with the grappling hook on skill key 2, the hook thrown.
struct Thrown {
  KanpaTestHost host;
  std::shared_ptr<BF_Kanpa> k;
  std::shared_ptr<KanpaHookStompHook> hook;

  explicit Thrown(int moveMode = 0) {
    k = host.MakeKanpa();
    k->moveMode = moveMode;
    k->Command(L"grappling_hook", 1);  // the value is the facing: right
    KanpaTestHost::Frame(*k, kHookKey | kKanpaHookStompJump);
    auto hooks = host.SpawnedOf<KanpaHookStompHook>();
    if (!hooks.empty()) hook = hooks[0];
  }
  // The hook held on a ceiling at (hx, hy); Kanpa's grip (y - 18) placed (dx, dy) from the
  // hook's eye (1 px right of and 4 px below its centre), in the air.
  void Hang(float hx, float hy, float dx, float dy) {
    hook->x = hx;
    hook->y = hy;
    hook->hooked = 1;
    k->x = hx + 1.0f + dx;
    k->y = hy + 4.0f + 18.0f + dy;
    k->collision.blockedBottom = 0;
    k->vx = k->vy = 0.0f;
    k->heldBits = 0;  // the keys of the throw were let go
  }
};

}  // namespace

TEST(KanpaGrapplingHook, ThrowStartsAtKanpaRisingAtHalfGravity) {
  Thrown t;
  ASSERT_TRUE(t.hook);
  EXPECT_EQ(t.hook->x, 100.0f);
  EXPECT_EQ(t.hook->y, 100.0f);
  EXPECT_EQ(t.hook->vy, -4.0f);
  EXPECT_EQ(t.hook->gravity.scale, 0.5f);
  EXPECT_EQ(t.hook->animation, L"am_fishhook_270");
  EXPECT_TRUE(t.hook->collision.collidesWithTiles);
  EXPECT_FALSE(t.hook->collision.blockedBySolids);
  EXPECT_EQ(t.k->action, INT_MAX - 1);  // the limit, counted down at the end of the frame
  EXPECT_EQ(t.k->grapplingHook.cooldownCount, 30);
  EXPECT_EQ(t.k->heldBits & (kHookKey | kKanpaHookStompJump), kHookKey | kKanpaHookStompJump);
  EXPECT_EQ(t.k->animation, L"mc_kanpa_hooked_r");
}

TEST(KanpaGrapplingHook, OpenSkyReleasesInTheFrameItStartsToFall) {
  Thrown t;
  // vy after n updates: -4 + n x 0.0703125; the 56th leaves -0.0625 and a rise of
  // 4 x 56 - 0.0703125 x 56 x 57 / 2 = 111.78125 px.
  for (int i = 0; i < 56; ++i) t.hook->Update();
  EXPECT_TRUE(t.hook->alive);
  EXPECT_FLOAT_EQ(t.hook->vy, -0.0625f);
  EXPECT_FLOAT_EQ(t.hook->y, 100.0f - 111.78125f);
  EXPECT_TRUE(t.host.SpawnedOf<PeSmog>().empty());
  t.hook->Update();
  EXPECT_FALSE(t.hook->alive);
  auto puffs = t.host.SpawnedOf<PeSmog>();
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_FLOAT_EQ(puffs[0]->y, 100.0f - 111.78125f);
  EXPECT_EQ(t.k->action, 0);
  EXPECT_TRUE(t.k->grapplingHook.hook.expired() || !t.k->grapplingHook.hook.lock());
}

TEST(KanpaGrapplingHook, HoldsOnATileCeilingButNotUnderALiveEntity) {
  for (bool entityAbove : {false, true}) {
    SCOPED_TRACE(entityAbove);
    Thrown t;
    auto platform = std::make_shared<Entity>();
    for (int i = 0; i < 10; ++i) t.hook->Update();
    t.hook->collision.blockedTop = 1;
    if (entityAbove) t.hook->collision.neighbourTop = platform;
    const float y = t.hook->y;
    t.hook->Update();
    EXPECT_EQ(t.hook->hooked, entityAbove ? 0 : 1);
    auto smoke = t.host.SpawnedOf<BF_PeSmoke>();
    EXPECT_EQ(t.host.SoundCount(L"BF_012_block_destroy"), entityAbove ? 0 : 1);
    if (entityAbove) {
      EXPECT_TRUE(smoke.empty());
      continue;
    }
    ASSERT_EQ(smoke.size(), 3u);
    for (const auto& s : smoke) {
      EXPECT_LE(std::fabs(s->x - t.hook->x), 4.0f);
      EXPECT_LE(std::fabs(s->y - y), 4.0f);
    }
    EXPECT_EQ(t.hook->vy, 0.0f);
    EXPECT_EQ(t.hook->y, y);
    // Held, it stays while the skill lasts.
    for (int i = 0; i < 100; ++i) t.hook->Update();
    EXPECT_TRUE(t.hook->alive);
    EXPECT_EQ(t.hook->ropeX, t.k->x - t.hook->x);
    EXPECT_EQ(t.hook->ropeY, t.k->y - t.hook->y);
  }
}

TEST(KanpaGrapplingHook, SwingAndClimbOnTheRope) {
  struct Row {
    const char* name;
    float dx, dy;  // grip minus eye
    uint32_t keys;
    float vx, vy;
  };
  // a = 0.166015625 on land. Straight below: no pull, climb 4a = 0.6640625. At (30, 40):
  // theta = acos(0.6), sin(g) = -0.6 and cos(g) = 0.8: vx = -0.6a / 1.05, climb 3.2a = 0.53125.
  const Row rows[] = {
      {"below, up", 0.0f, 38.0f, kKanpaHookStompUp, 0.0f, -0.6640625f},
      {"below, down", 0.0f, 38.0f, kKanpaHookStompDown, 0.0f, 0.6640625f},
      {"below, nothing", 0.0f, 38.0f, 0, 0.0f, 0.0f},
      {"right, up", 30.0f, 40.0f, kKanpaHookStompUp, -0.6f * 0.166015625f / 1.05f, -0.53125f},
      {"left, down", -30.0f, 40.0f, kKanpaHookStompDown, 0.6f * 0.166015625f / 1.05f, 0.53125f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Thrown t;
    t.Hang(100.0f, 40.0f, r.dx, r.dy);
    const float y = t.k->y;
    KanpaTestHost::Frame(*t.k, r.keys);
    EXPECT_NEAR(t.k->vx, r.vx, 1e-6f);
    EXPECT_FLOAT_EQ(t.k->vy, r.vy);
    EXPECT_FLOAT_EQ(t.k->y, y + r.vy);
    EXPECT_TRUE(t.hook->alive);
  }
}

TEST(KanpaGrapplingHook, AboveTheEyeGravityPullsKanpaBack) {
  Thrown t;
  t.Hang(100.0f, 40.0f, 0.0f, -10.0f);
  KanpaTestHost::Frame(*t.k, kKanpaHookStompUp);
  EXPECT_FLOAT_EQ(t.k->vy, 0.15625f);  // gravity alone: no hold, no climb
}

TEST(KanpaGrapplingHook, GripOnTheEyeAddsNoPull) {
  Thrown t;
  t.Hang(100.0f, 40.0f, 0.0f, 0.0f);
  t.k->vx = 1.05f;
  KanpaTestHost::Frame(*t.k, kKanpaHookStompUp);
  EXPECT_TRUE(std::isfinite(t.k->vx));
  EXPECT_TRUE(std::isfinite(t.k->vy));
  EXPECT_FLOAT_EQ(t.k->vx, 1.0f);
}

TEST(KanpaGrapplingHook, JumpFromTheRopeUsesTheNormalJumpSpeed) {
  for (int moveMode : {0, 1}) {
    SCOPED_TRACE(moveMode);
    Thrown t(moveMode);
    t.Hang(100.0f, 40.0f, 0.0f, 38.0f);
    KanpaTestHost::Frame(*t.k, kKanpaHookStompJump);
    EXPECT_FLOAT_EQ(t.k->vy, moveMode ? -2.6875f : -2.5f);
    EXPECT_EQ(t.host.SoundCount(L"jumpNormal"), 1);
    EXPECT_FALSE(t.hook->alive);
    EXPECT_EQ(t.host.SpawnedOf<PeSmog>().size(), 1u);
    EXPECT_EQ(t.k->action, 0);
  }
}

TEST(KanpaGrapplingHook, SecondPressReleases) {
  Thrown t;
  KanpaTestHost::Frame(*t.k, 0);
  EXPECT_TRUE(t.hook->alive);
  KanpaTestHost::Frame(*t.k, kHookKey);
  EXPECT_FALSE(t.hook->alive);
  EXPECT_EQ(t.host.SpawnedOf<PeSmog>().size(), 1u);
  EXPECT_EQ(t.k->action, 0);
  EXPECT_TRUE(t.k->heldBits & kHookKey);
  // The next frame the control state takes Kanpa back; the cool-down then runs.
  KanpaTestHost::Frame(*t.k, 0);
  EXPECT_FALSE(t.k->grapplingHook.IsEnabled());
  EXPECT_EQ(t.k->grapplingHook.cooldownCount, 29);
}

TEST(KanpaGrapplingHook, PressDuringTheCoolDownShakes) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->Command(L"grappling_hook", 0);
  k->grapplingHook.cooldownCount = 5;
  KanpaTestHost::Frame(*k, kHookKey);
  EXPECT_EQ(k->hurtTimer, 29);  // 30, then the frame's own count-down
  EXPECT_TRUE(host.SpawnedOf<KanpaHookStompHook>().empty());
  EXPECT_EQ(k->grapplingHook.cooldownCount, 4);
}

TEST(KanpaGrapplingHook, BlockedWithoutTheWord) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  for (uint32_t key : {0x8000u, 0x10000u, 0x20000u}) KanpaTestHost::Frame(*k, key);
  EXPECT_TRUE(host.SpawnedOf<KanpaHookStompHook>().empty());
  EXPECT_EQ(k->hurtTimer, 0);
}

TEST(KanpaGrapplingHook, RopeDrawnFromTheEyeToTheGrip) {
  Thrown t;
  t.hook->x = 100.0f;
  t.hook->y = 40.0f;
  t.hook->previousRopeX = 0.0f;
  t.hook->previousRopeY = 50.0f;
  t.hook->ropeX = 10.0f;
  t.hook->ropeY = 70.0f;
  t.hook->Interpolate(0.5f);
  ASSERT_EQ(t.hook->triangleVertices.size(), 6u);
  // From (1, 4) to (5, 60 - 18), one px wide: the first vertex is half a pixel off the line.
  float sx = 0.0f, sy = 0.0f;
  for (const auto& v : t.hook->triangleVertices) {
    sx += v.x;
    sy += v.y;
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
  }
  // Two vertices at each end of the first triangle and one more at each end of the second.
  EXPECT_NEAR(sx / 6.0f, 3.0f, 1e-4f);
  EXPECT_NEAR(sy / 6.0f, 23.0f, 1e-4f);
}

TEST(KanpaStomp, PlateUnderTheFeetOnlyInTheSecondPose) {
  for (int moveMode : {0, 1}) {
    SCOPED_TRACE(moveMode);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->moveMode = moveMode;
    k->collision.blockedBottom = 0;
    k->vy = 1.0f;
    KanpaTestHost::Frame(*k, 0);
    auto plates = host.SpawnedOf<Plate>();
    ASSERT_EQ(plates.size(), moveMode ? 1u : 0u);
    if (!moveMode) continue;
    EXPECT_TRUE(k->stepOn.active);
    EXPECT_FALSE(k->stepOn.armed);
    EXPECT_EQ(plates[0]->owner.lock(), k);
    EXPECT_EQ(plates[0]->group, kGroupEnemy);
    EXPECT_EQ(plates[0]->collision.boxLeft, 8.0f);
    EXPECT_EQ(plates[0]->collision.boxTop, 0.0f);
    EXPECT_EQ(plates[0]->collision.boxBottom, 4.0f);
    EXPECT_FALSE(plates[0]->collision.collidesWithTiles);
    plates[0]->Update();
    EXPECT_EQ(plates[0]->x, k->x);
    EXPECT_EQ(plates[0]->y, k->y + 8.0f);
    EXPECT_EQ(plates[0]->tintColor >> 24, 12u);  // alpha 0.05 after its first update
    // One plate per fall.
    KanpaTestHost::Frame(*k, 0);
    EXPECT_EQ(host.SpawnedOf<Plate>().size(), 1u);
  }
}

TEST(KanpaStomp, DamageAndLookFollowTheLevel) {
  struct Row {
    int meter;
    int damage;
    const wchar_t* animation;
  };
  const Row rows[] = {{0, 1, L"am_stepon_l1"}, {4, 1, L"am_stepon_l1"}, {5, 2, L"am_stepon_l2"},
                      {9, 2, L"am_stepon_l2"}, {10, 4, L"am_stepon_l3"}, {12, 4, L"am_stepon_l3"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.meter);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->meter = r.meter;
    k->collision.blockedBottom = 0;
    k->vy = 1.0f;
    Plate plate(k, [](Entity&) { return false; });
    plate.Update();
    EXPECT_EQ(plate.animation, r.animation);
    EXPECT_EQ(plate.sheet, L"BF_BrackenfellMod");
    int damage = 0, a = 1;
    float angle = 0.0f, b = 0.0f, c = 0.0f;
    bool flag = false;
    plate.GetAttack({}, damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, r.damage);
    EXPECT_EQ(angle, 90.0f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, 2.0f);
  }
}

TEST(KanpaStomp, LandingOnNothingRaisesDustAndRearms) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->moveMode = 1;
  k->collision.blockedBottom = 0;
  k->vy = 1.0f;
  KanpaTestHost::Frame(*k, 0);
  auto plate = host.SpawnedOf<Plate>().at(0);
  plate->Update();
  EXPECT_TRUE(plate->alive);
  k->collision.blockedBottom = 1;
  KanpaTestHost::Frame(*k, 0);
  EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), 2u);
  EXPECT_FALSE(k->stepOn.active);
  EXPECT_TRUE(k->stepOn.armed);
  plate->Update();
  EXPECT_FALSE(plate->alive);
}

TEST(KanpaStomp, FallingIntoWaterEndsWithoutDust) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->moveMode = 1;
  k->collision.blockedBottom = 0;
  k->vy = 1.0f;
  KanpaTestHost::Frame(*k, 0);
  auto plate = host.SpawnedOf<Plate>().at(0);
  k->collision.inWater = 1;
  KanpaTestHost::Frame(*k, 0);
  EXPECT_FALSE(k->stepOn.active);
  plate->Update();
  EXPECT_FALSE(plate->alive);
  k->collision.blockedBottom = 1;
  KanpaTestHost::Frame(*k, 0);
  EXPECT_TRUE(host.SpawnedOf<PeSmog>().empty());
  EXPECT_EQ(host.SpawnedOf<Plate>().size(), 1u);
}

TEST(KanpaStomp, HitBouncesKanpaWithSparks) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->moveMode = 1;
  k->meter = 12;
  k->collision.blockedBottom = 0;
  k->vy = 1.0f;
  for (int i = 0; i < 2; ++i) KanpaTestHost::Frame(*k, 0);
  auto plate = host.SpawnedOf<Plate>().at(0);
  auto dummy = std::make_shared<Entity>(kGroupEnemy);
  dummy->life = 10;
  plate->OnHitAt(dummy, 50.0f, 60.0f, 4);
  plate->OnHit(dummy);
  const auto sparks = host.SpawnedOf<PeSpark>();
  EXPECT_GE(sparks.size(), 1u);
  EXPECT_LE(sparks.size(), 3u);
  EXPECT_EQ(host.SpawnedOf<BF_PeHurt>().size(), 3u);
  EXPECT_EQ(k->vy, -2.6875f);
  EXPECT_EQ(host.SoundCount(L"jumpNormal"), 1);
  // A hit that deals nothing bounces off with a click.
  plate->OnHitAt(dummy, 50.0f, 60.0f, 0);
  EXPECT_EQ(host.SoundCount(L"BF_031_shot_bounce"), 1);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotHit>().size(), 1u);
}

TEST(KanpaStomp, PlateOfAGoneKanpaRemovesItself) {
  KanpaTestHost host;
  std::shared_ptr<Plate> plate;
  {
    auto k = std::static_pointer_cast<BF_Kanpa>(BF_Kanpa::Create());
    plate = std::make_shared<Plate>(k, [](Entity&) { return false; });
  }
  plate->Update();
  EXPECT_FALSE(plate->alive);
  int damage = 0, a = 0;
  float angle = 0.0f, b = 0.0f, c = 0.0f;
  bool flag = false;
  plate->GetAttack({}, damage, angle, flag, a, b, c);
  EXPECT_EQ(damage, 0);
}
