// Magic ball, energy particles, magic thunder, lightning strike and its marker.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/scene/bf_giant_magic_ball.h"
#include "entity/framework/scene/bf_lightning_strike.h"
#include "entity/framework/scene/bf_lightning_strike_target.h"
#include "entity/framework/scene/bf_magic_thunder.h"
#include "entity/framework/scene/bf_pe_energy_charge.h"
#include "entity/framework/scene/scene_colors.h"
#include "scene_test_host.h"

namespace {

// Checks the magic ball and the particles it draws in, the thunder bolt between two entities, and
// the lightning marker with the strike it spawns. Ball and thunder are driven by text commands,
// some of which only arm the entity so that its next Command or SetAction is read as a name or an
// offset. The other entities run on their own update counts, so the tests step them and compare
// state at exact updates. Links between entities are weak, and several tests drop every owner of
// one end to see how the other copes.
struct BallCase {
  const char* name;
  int chargeUpdates;  // -1: never charged
  int updatesAfterStop;
  float radius;
};

TEST(GiantMagicBall, RadiusAfterChargeAndStop) {
  // The ball starts at radius 16 and grows 0.25 per update. After a stop the growth runs on, but
  // not without end: in the first row only 60 of the 100 later updates count, giving 16 + 0.25 *
  // 90 = 38.5. With 20 later updates it is still growing, at 28.5.
  const BallCase cases[] = {
      {"charged 30 then stopped", 30, 100, 16.0f + 0.25f * (30 + 60)},
      {"still growing after stop", 30, 20, 16.0f + 0.25f * (30 + 20)},
      {"stopped without charge", -1, 100, 16.0f},
      {"charged only", 12, 0, 16.0f + 0.25f * 12},
  };
  for (const BallCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTestHost host;
    auto ball = host.Add<BF_GiantMagicBall>(100.0f, 100.0f);
    if (c.chargeUpdates >= 0) ball->Command(L"charge", 0);
    // The clamp turns -1 into no steps at all, so the uncharged ball goes straight to the stop.
    for (int i = 0; i < std::max(c.chargeUpdates, 0); ++i) SceneTestHost::Step(*ball);
    // Sent in every row. Without a charge before it, it must not start any growth, and in the last
    // row it must not change the radius by itself.
    ball->Command(L"stop", 0);
    for (int i = 0; i < c.updatesAfterStop; ++i) SceneTestHost::Step(*ball);
    EXPECT_FLOAT_EQ(ball->radius, c.radius);
    EXPECT_EQ(ball->x, 100.0f);
  }
}

TEST(GiantMagicBall, ChargeDrawsParticlesFromAroundAndFromTheSource) {
  SceneTestHost host;
  auto ball = host.Add<BF_GiantMagicBall>(100.0f, 100.0f);
  auto source = host.Add<Entity>(300.0f, 40.0f);
  // The ball finds its source by this event name among the objects of the map layers, so the
  // entity also has to be put into a layer below.
  source->load.event = L"staff";
  MapLayer main;
  host.layers.Insert(&main).objects.push_back(source);

  // This command only arms the ball: the text of the next command is taken as a name. The arming
  // lasts for one name, so it is sent again before the second lookup.
  ball->Command(L"set_charge_energy_target", 0);
  ball->Command(L"staff", 0);  // a name, not a command
  EXPECT_EQ(ball->energySource.lock(), source);
  ball->Command(L"set_charge_energy_target", 0);
  ball->Command(L"nobody", 0);  // not found: the previous source stays
  EXPECT_EQ(ball->energySource.lock(), source);

  ball->Command(L"charge", 0);
  // Sixteen updates give particles from around at counts 2, 4 and so on up to 16, and particles
  // from the source at 8 and 16.
  for (int i = 0; i < 16; ++i) SceneTestHost::Step(*ball);
  EXPECT_EQ(host.SpawnedOf<BF_PeEnergyCharge>().size(), 8u);  // every even count
  auto from = host.SpawnedOf<BF_PeEnergyChargeFrom>();
  ASSERT_EQ(from.size(), 2u);  // counts 8 and 16
  EXPECT_EQ(from[0]->x, 300.0f);
  EXPECT_EQ(from[0]->owner.lock(), ball);
  // The ball's own geometry: a pink glow disc, then the white core.
  ASSERT_FALSE(ball->currentTriangles.empty());
  // The mask leaves out alpha, so that only the colour of the glow is compared.
  EXPECT_EQ(ball->currentTriangles.front().color & 0x00FFFFFFu, kScenePink & 0x00FFFFFFu);
  EXPECT_EQ(ball->currentTriangles.back().color, kSceneWhite);
}

TEST(GiantMagicBall, DownFallsAndInterpolationBlendsTheBuffers) {
  SceneTestHost host;
  auto ball = host.Add<BF_GiantMagicBall>(0.0f, 0.0f);
  ball->Interpolate(0.5f);
  EXPECT_TRUE(ball->triangleVertices.empty());  // nothing before the first update
  ball->Command(L"down", 0);
  // Two updates fill both the previous and the current vertex buffer, which interpolation needs.
  SceneTestHost::Step(*ball);
  SceneTestHost::Step(*ball);
  EXPECT_FLOAT_EQ(ball->vy, 0.0625f);
  ball->Interpolate(1.0f);
  ASSERT_EQ(ball->triangleVertices.size(), ball->currentTriangles.size());
  // A factor of 1 must land exactly on the current buffer.
  EXPECT_EQ(ball->triangleVertices[0].x, ball->currentTriangles[0].x);
}

TEST(EnergyCharge, FliesToTheBallAndEnds) {
  SceneTestHost host;
  auto ball = host.Add<BF_GiantMagicBall>(100.0f, 100.0f);
  auto p = host.Add<BF_PeEnergyCharge>(0.0f, 0.0f, ball, 80.0f);
  // Measured from where the particle really starts, which is scattered around the ball.
  const float startDistance = std::hypot(p->x - 100.0f, p->y - 100.0f);
  EXPECT_LE(std::fabs(p->x - 100.0f), 800.0f);
  EXPECT_GE(p->radius, 2.0f);
  EXPECT_LE(p->radius, 8.0f);
  const int removedAt = SceneTestHost::StepUntilRemoved(*p, 2000);
  EXPECT_GT(removedAt, 0);
  EXPECT_LT(std::hypot(p->x - 100.0f, p->y - 100.0f), startDistance);
  // The disc fades in as the timer runs down.
  EXPECT_GT(p->triangleVertices.front().color >> 24, 0u);

  // Without the ball it ends once its timer is spent.
  auto lone = host.Add<BF_PeEnergyCharge>(0.0f, 0.0f, ball, 5.0f);
  ball.reset();
  // The ball was the first entity added, so this drops the host's reference to it. Together with
  // the reset above no owner is left and the particle's link expires. Its timer, the last argument
  // above, then ends it at the fifth update.
  host.owned.erase(host.owned.begin(), host.owned.begin() + 1);
  EXPECT_EQ(SceneTestHost::StepUntilRemoved(*lone, 100), 5);
}

TEST(EnergyChargeFrom, ArrivesAndEndsWithoutTheBall) {
  SceneTestHost host;
  auto ball = host.Add<BF_GiantMagicBall>(100.0f, 0.0f);
  auto source = host.Add<Entity>(0.0f, 0.0f);
  auto p = host.Add<BF_PeEnergyChargeFrom>(0.0f, 0.0f, ball, *source);
  SceneTestHost::Step(*p);
  EXPECT_FLOAT_EQ(p->x, 4.4f);
  EXPECT_GT(SceneTestHost::StepUntilRemoved(*p, 30), 0);
  // The particle ends no more than 4 px short of the ball's x of 100.
  EXPECT_GE(p->x, 96.0f);

  // The temporary owner dies at the end of this statement and the particle holds it only weakly,
  // so the first update already finds it gone.
  auto orphan = host.Add<BF_PeEnergyChargeFrom>(0.0f, 0.0f, std::make_shared<Entity>(), *source);
  EXPECT_EQ(SceneTestHost::StepUntilRemoved(*orphan, 1), 1);
}

TEST(MagicThunder, OffsetsNeedTheirPendingFlag) {
  SceneTestHost host;
  auto thunder = host.Add<BF_MagicThunder>(0.0f, 0.0f);
  thunder->SetAction(3, 1);  // nothing pending: ignored, the direction too
  EXPECT_EQ(thunder->fromDx, 0.0f);
  EXPECT_EQ(thunder->direction, 0);
  // Each of the two commands makes the next SetAction an offset instead of an action. One call
  // uses the flag up, which is why the final (5, 5) changes nothing.
  thunder->Command(L"set_from_dxdy", 0);
  thunder->SetAction(8, -4);
  EXPECT_EQ(thunder->fromDx, 8.0f);
  EXPECT_EQ(thunder->fromDy, -4.0f);
  thunder->Command(L"set_target_dxdy", 0);
  thunder->SetAction(-2, 6);
  EXPECT_EQ(thunder->targetDx, -2.0f);
  EXPECT_EQ(thunder->targetDy, 6.0f);
  thunder->SetAction(5, 5);
  EXPECT_EQ(thunder->targetDx, -2.0f);
}

TEST(MagicThunder, LookupSearchesTheFirstMainLayerOnly) {
  SceneTestHost host;
  auto thunder = host.Add<BF_MagicThunder>(0.0f, 0.0f);
  MapLayer back, main1, main2;
  // The parallax layer is inserted first, so the lookup has to choose by layer type and cannot
  // simply take the first layer. The other two keep the default type and count as main layers.
  back.LayerType = kParallaxLayer;
  auto inBack = host.Add<Entity>(0.0f, 0.0f);
  inBack->load.event = L"back_one";
  auto inMain = host.Add<Entity>(0.0f, 0.0f);
  inMain->load.event = L"caster";
  auto inSecondMain = host.Add<Entity>(0.0f, 0.0f);
  inSecondMain->load.event = L"second";
  auto global = host.Add<Entity>(0.0f, 0.0f);
  global->load.name = L"BF_mychar_quote";
  host.layers.Insert(&back).objects.push_back(inBack);
  host.layers.Insert(&main1).objects.push_back(inMain);
  host.layers.Insert(&main2).objects.push_back(inSecondMain);
  // The key differs from the name searched for below: a global entity is found by its load.name,
  // not by its key in this map.
  host.globals[L"p1"] = global;

  struct Case {
    const wchar_t* name;
    std::shared_ptr<Entity> found;
  } cases[] = {{L"caster", inMain},  {L"BF_mychar_quote", global}, {L"back_one", nullptr},
               {L"second", nullptr}, {L"", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(thunder->FindTarget(c.name), c.found) << std::wstring(c.name).size();
  }
  // A name that is not found empties the reference; the name is consumed either way.
  thunder->Command(L"set_target", 0);
  // Taken as a name because the command before it set targetPending. The failed lookup further
  // down must clear that flag too, or the next real command would be swallowed as a name.
  thunder->Command(L"caster", 0);
  EXPECT_EQ(thunder->target.lock(), inMain);
  thunder->Command(L"set_target", 0);
  thunder->Command(L"nobody", 0);
  EXPECT_TRUE(thunder->target.expired());
  EXPECT_EQ(thunder->targetPending, 0);
}

TEST(MagicThunder, BoltRunsFromOffsetToTarget) {
  // The direction changes only the colour here; the geometry must be the same for both values.
  for (int direction : {0, 1}) {
    SceneTestHost host;
    auto thunder = host.Add<BF_MagicThunder>(0.0f, 0.0f);
    auto from = host.Add<Entity>(50.0f, 60.0f);
    auto to = host.Add<Entity>(250.0f, 10.0f);
    thunder->from = from;
    thunder->target = to;
    thunder->fromDx = 8.0f;
    thunder->fromDy = -4.0f;
    thunder->targetDx = 3.0f;
    thunder->targetDy = 2.0f;
    thunder->direction = direction;
    SceneTestHost::Step(*thunder);
    // The thunder moves to its starting entity, and the bolt points are relative to that position.
    EXPECT_EQ(thunder->x, 50.0f);
    ASSERT_EQ(thunder->boltPoints.size(), 21u);
    EXPECT_EQ(thunder->boltPoints.front(), std::make_pair(8.0f, -4.0f));
    // The end is the target minus the start plus the target offset: 250 - 50 + 3 = 203 and 10 - 60
    // + 2 = -48.
    EXPECT_EQ(thunder->boltPoints.back(), std::make_pair(203.0f, -48.0f));
    // Inner points stay within 8 px of the straight line on each axis.
    const auto& mid = thunder->boltPoints[10];
    // Point 10 of 0 to 20 is the middle, so the straight line passes through (105.5, -26) there.
    EXPECT_LE(std::fabs(mid.first - (8.0f + 195.0f / 2)), 8.0f);
    EXPECT_LE(std::fabs(mid.second - (-4.0f - 44.0f / 2)), 8.0f);
    // 21 points make 20 segments, each drawn as two triangles of three vertices.
    ASSERT_EQ(thunder->triangleVertices.size(), 20u * 6u);
    EXPECT_EQ(thunder->triangleVertices[0].color, direction ? kScenePink : kSceneWhite);

    // A missing end leaves the last bolt as it was.
    const auto before = thunder->boltPoints;
    to.reset();
    // The target was added last, so this removes the host's reference to it. Both references must
    // go before the thunder's weak link expires.
    host.owned.pop_back();
    SceneTestHost::Step(*thunder);
    EXPECT_EQ(thunder->boltPoints, before);
  }
}

TEST(LightningStrikeTarget, BeepsStrikesOnceAndEnds) {
  SceneTestHost host;
  auto marker = host.Add<BF_LightningStrikeTarget>(120.0f, 80.0f);
  std::vector<int> frames;
  int strikeUpdate = 0;
  int removedAt = 0;
  // The limit of 45 leaves room beyond the expected end at update 41, so a marker that lives too
  // long fails the check instead of looping on.
  for (int update = 1; update <= 45 && !removedAt; ++update) {
    SceneTestHost::Step(*marker);
    if (update == 1) {
      EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_103_curly_charge_gun"});
    }
    // Keeps only the first update with a spawn. The marker lives 21 updates longer, and the count
    // of strikes below shows that it does not strike again.
    if (!strikeUpdate && !host.spawned.empty()) strikeUpdate = update;
    if (update <= 4) frames.push_back(marker->frame);
    if (!marker->alive) removedAt = update;
  }
  // The marker blinks, changing its frame every two updates.
  EXPECT_EQ(frames, (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(strikeUpdate, 20);
  EXPECT_EQ(removedAt, 41);
  EXPECT_EQ(host.sounds.size(), 1u);
  auto strikes = host.SpawnedOf<BF_LightningStrike>();
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0]->x, 120.0f);
  EXPECT_EQ(strikes[0]->y, 80.0f);
  EXPECT_EQ(strikes[0]->direction, 0);
}

// The spawn function places an unnamed marker and the marker an unnamed strike: map templates
// attach by type name, and these two carry none.
TEST(LightningStrikeTarget, SpawnedMarkerAndStrikeCarryNoPlacementName) {
  SceneTestHost host;
  auto boss = host.Add<Entity>(0.0f, 0.0f);
  SpawnLightningStrikeTarget(boss, 64.0f, 32.0f);
  ASSERT_EQ(host.spawned.size(), 1u);
  auto marker = std::dynamic_pointer_cast<BF_LightningStrikeTarget>(host.spawned[0]);
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->x, 64.0f);
  EXPECT_EQ(marker->y, 32.0f);
  EXPECT_EQ(marker->load.name, L"");
  // The strike comes on the 20th update, so this stops right after it has been spawned.
  for (int update = 1; update <= 20; ++update) SceneTestHost::Step(*marker);
  auto strikes = host.SpawnedOf<BF_LightningStrike>();
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0]->load.name, L"");
}

TEST(LightningStrike, WarnsStrikesAndVanishes) {
  SceneTestHost host;
  auto strike = host.Add<BF_LightningStrike>(40.0f, 200.0f);
  EXPECT_EQ(strike->group, kGroupEnemy);
  EXPECT_EQ(strike->collision.boxTop, 232.0f);
  EXPECT_EQ(strike->collision.boxBottom, 8.0f);
  EXPECT_EQ(strike->ignoresGuard, 1);

  // update -> (state, frame, damage)
  struct Row {
    int update, state, frame, damage;
  } rows[] = {{1, 1, 0, 0},  {10, 1, 0, 0},  {11, 2, 0, 0},  {13, 2, 0, 0},
              {14, 2, 1, 0},  {16, 2, 1, 0},  {17, 2, 2, 10}, {25, 2, 4, 10}};
  // One strike runs through all the rows, so they must be in ascending order of update. State 1 is
  // the harmless warning up to update 10. From update 11 the frame advances every three updates: 0
  // at 11, 1 at 14, 2 at 17, 3 at 20, 4 at 23. Damage begins with frame 2.
  int update = 0;
  for (const Row& r : rows) {
    while (update < r.update) {
      SceneTestHost::Step(*strike);
      ++update;
    }
    SCOPED_TRACE(r.update);
    EXPECT_EQ(strike->state, r.state);
    EXPECT_EQ(strike->frame, r.frame);
    EXPECT_EQ(strike->damage, r.damage);
    EXPECT_TRUE(strike->alive);
  }
  EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_101_lightning_strike"});
  // The smoke belongs to the ending, so nothing may have been spawned up to update 25.
  EXPECT_TRUE(host.spawned.empty());
  EXPECT_EQ(SceneTestHost::StepUntilRemoved(*strike, 10), 1);  // the 26th update: frame 5
  EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 8u);  // the closing smoke burst
  EXPECT_EQ(strike->x, 40.0f);
  EXPECT_TRUE(host.flashes.empty());  // direction 0 never flashes

  auto victim = std::make_shared<Entity>();
  // Values the strike does not deal, so the checks prove that GetAttack wrote its output
  // parameters.
  int damage = -1, a = -1;
  float angle = 0, b = 0, c = 0;
  bool flag = false;
  strike->GetAttack(victim, damage, angle, flag, a, b, c);
  EXPECT_EQ(damage, 10);
  EXPECT_EQ(angle, 315.0f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(c, 2.0f);
  victim->direction = 1;
  strike->GetAttack(victim, damage, angle, flag, a, b, c);
  // The attack angle follows the way the victim faces: 315 for direction 0 and its left-right
  // mirror image, 540 - 315 = 225, for direction 1.
  EXPECT_EQ(angle, 225.0f);
}

TEST(LightningStrike, DirectionFlashesTheScreenOnce) {
  SceneTestHost host;
  auto strike = host.Add<BF_LightningStrike>(0.0f, 0.0f);
  // Set after the strike is added but before its first update, so the flash has to come from
  // updating. Five updates must give a single flash.
  strike->direction = 1;
  for (int i = 0; i < 5; ++i) SceneTestHost::Step(*strike);
  EXPECT_EQ(host.flashes, std::vector<int>{20});
  host.table.StartScreenFlash = nullptr;  // the editor's table: no flash, no failure
  auto quiet = host.Add<BF_LightningStrike>(0.0f, 0.0f);
  quiet->direction = 1;
  SceneTestHost::Step(*quiet);
  // Still the one flash of the first strike; the second added none.
  EXPECT_EQ(host.flashes.size(), 1u);
}

}  // namespace
