// The bubble beam and its charge with the test player as owner: the charge's hold and release,
// the volley of a full charge, the beams' types, hits, walls and life, and an owner that goes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entity/bosses/bubble_beam.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "tests/player_shots/shots_world.h"

namespace {

constexpr uint32_t kKey = 0x80;

struct Notes {
  std::vector<std::weak_ptr<Entity>> fired;
  std::vector<std::weak_ptr<Entity>> removed;
};

std::shared_ptr<BF_AmBubbleBeamCharge> MakeCharge(const std::shared_ptr<Entity>& owner, int type,
                                                  const std::shared_ptr<Notes>& notes) {
  auto onFired = [notes](std::weak_ptr<Entity>, std::weak_ptr<Entity> beam) {
    notes->fired.push_back(beam);
  };
  auto onRemoved = [notes](std::weak_ptr<Entity>, std::weak_ptr<Entity> beam) {
    notes->removed.push_back(beam);
  };
  return std::make_shared<BF_AmBubbleBeamCharge>(owner, kKey, type, onFired, onRemoved);
}

std::vector<int> BeamFrames(const EnemyWorld& w) {
  std::vector<int> frames;
  for (const auto& s : w.SpawnsOf<BF_AmBubbleBeam>()) frames.push_back(s.frame);
  return frames;
}

// Held for 59 of its updates the charge is not full: one beam. Held 60 or more: the straight
// beam on the release, the one 15 degrees up 4 updates later and the one 15 degrees down 9
// updates later (4 * cos 15 = 3.8637033, 4 * sin 15 = 1.0352762), each with "BF_bubblebeam" and
// one notification, and the charge ends with the third.
TEST(BubbleBeamCharge, FiresOneBeamBeforeFullChargeAndThreeAfter) {
  struct Row {
    int held;
    std::vector<int> afterRelease;  // frames of the beams, counted from the release
    int chargeOn;                   // "BF_bubblebeam_charge_on" requests
  };
  const Row rows[] = {{1, {0}, 0}, {59, {0}, 0}, {60, {0, 4, 9}, 1}, {90, {0, 4, 9}, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.held);
    EnemyWorld w(OpenStage(60, 12));
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    auto notes = std::make_shared<Notes>();
    player->inputBits = kKey;
    auto charge = Enter(w, player, MakeCharge(player, 0, notes));
    const int firstUpdate = w.frame;
    EXPECT_EQ(charge->x, 108.0f);
    EXPECT_EQ(charge->y, 100.0f);
    EXPECT_EQ(charge->group, kGroupEffect);
    w.Run(r.held);
    EXPECT_TRUE(BeamFrames(w).empty());
    EXPECT_EQ(charge->animation,
              r.held >= 60 ? L"pe_bubblebeam_charge_end" : L"pe_bubblebeam_charge_begin");
    player->inputBits = 0;
    const int release = w.frame;
    w.Run(12);
    std::vector<int> expected;
    for (int f : r.afterRelease) expected.push_back(release + f);
    EXPECT_EQ(BeamFrames(w), expected);
    EXPECT_EQ(w.SoundFrames(L"BF_bubblebeam"), expected);
    EXPECT_EQ(int(w.SoundFrames(L"BF_bubblebeam_charge_on").size()), r.chargeOn);
    if (r.chargeOn == 1) {
      EXPECT_EQ(w.SoundFrames(L"BF_bubblebeam_charge_on")[0], firstUpdate + 59);
    }
    EXPECT_EQ(notes->fired.size(), expected.size());
    EXPECT_FALSE(charge->alive);
    const auto beams = w.SpawnsOf<BF_AmBubbleBeam>();
    ASSERT_EQ(beams.size(), expected.size());
    EXPECT_EQ(beams[0].x, 108.0f);
    EXPECT_EQ(beams[0].vx, 4.0f);
    EXPECT_EQ(beams[0].vy, 0.0f);
    if (beams.size() == 3) {
      EXPECT_NEAR(beams[1].vx, 3.8637033f, 1e-5f);
      EXPECT_NEAR(beams[1].vy, -1.0352762f, 1e-5f);
      EXPECT_NEAR(beams[2].vx, 3.8637033f, 1e-5f);
      EXPECT_NEAR(beams[2].vy, 1.0352762f, 1e-5f);
    }
    // Every beam reports its end once.
    w.Run(40);
    EXPECT_EQ(notes->removed.size(), expected.size());
  }
}

// Facing left the straight beam flies at -4 and the volley leans at 195 and 165 degrees.
TEST(BubbleBeamCharge, FacingLeftFiresLeftward) {
  EnemyWorld w(OpenStage(60, 12));
  auto player = AddPlayer(w, 400.0f, 100.0f, 0);
  auto notes = std::make_shared<Notes>();
  player->inputBits = kKey;
  auto charge = Enter(w, player, MakeCharge(player, 1, notes));
  EXPECT_EQ(charge->x, 392.0f);
  w.Run(60);
  player->inputBits = 0;
  w.Run(10);
  const auto beams = w.SpawnsOf<BF_AmBubbleBeam>();
  ASSERT_EQ(beams.size(), 3u);
  EXPECT_EQ(beams[0].vx, -4.0f);
  EXPECT_NEAR(beams[1].vx, -3.8637033f, 1e-5f);
  EXPECT_NEAR(beams[1].vy, -1.0352762f, 1e-5f);
  EXPECT_NEAR(beams[2].vy, 1.0352762f, 1e-5f);
}

TEST(BubbleBeamCharge, OwnerGoneWhileChargingRemovesTheChargeWithoutABeam) {
  EnemyWorld w(OpenStage(40, 12));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto notes = std::make_shared<Notes>();
  player->inputBits = kKey;
  auto charge = Enter(w, player, MakeCharge(player, 0, notes));
  w.Run(30);
  w.RemoveTargets();
  player.reset();
  w.Step();
  EXPECT_FALSE(charge->alive);
  w.Run(5);
  EXPECT_TRUE(w.SpawnsOf<BF_AmBubbleBeam>().empty());
  EXPECT_TRUE(notes->fired.empty());
}

// A beam made by hand at (108, 100) flying right at 4 px per update.
std::shared_ptr<BF_AmBubbleBeam> Beam(EnemyWorld& w, const std::shared_ptr<Entity>& owner,
                                      int type, const std::shared_ptr<Notes>& notes) {
  auto beam = std::make_shared<BF_AmBubbleBeam>(
      owner, type, [notes](std::weak_ptr<Entity>, std::weak_ptr<Entity> b) {
        notes->removed.push_back(b);
      });
  beam->vx = 4.0f;
  return EnterAt(w, owner, beam, 108.0f, 100.0f);
}

// Type 0 (and unknown types), 1, 2: damage 2, 3, 4 with the standard contact attack; the hit box
// is 4 when made and the type's flying size (5, 6, 7) after an update.
TEST(BubbleBeam, DamageAndBoxByType) {
  struct Row {
    int type;
    int damage;
    float box;
    const wchar_t* animation;
  };
  const Row rows[] = {{0, 2, 5.0f, L"am_bubblebeam1"},
                      {1, 3, 6.0f, L"am_bubblebeam2"},
                      {2, 4, 7.0f, L"am_bubblebeam3"},
                      {7, 2, 5.0f, L"am_bubblebeam1"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EnemyWorld w(OpenStage(40, 12));
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    auto beam = Beam(w, player, r.type, std::make_shared<Notes>());
    EXPECT_EQ(beam->collision.boxLeft, 4.0f);
    EXPECT_EQ(beam->animation, r.animation);
    EXPECT_EQ(beam->isProjectile, 1);
    w.Step();
    EXPECT_EQ(beam->collision.boxLeft, r.box);
    EXPECT_EQ(beam->collision.boxBottom, r.box);
    auto facingRight = std::make_shared<DummyEnemy>();
    facingRight->direction = 1;
    int damage = 0, kind = -1;
    float angle = 0.0f, speed = 0.0f, second = 0.0f;
    bool flag = false;
    beam->GetAttack(facingRight, damage, angle, flag, kind, speed, second);
    EXPECT_EQ(damage, r.damage);
    EXPECT_EQ(angle, 225.0f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(second, 2.0f);
    facingRight->direction = 0;
    beam->GetAttack(facingRight, damage, angle, flag, kind, speed, second);
    EXPECT_EQ(angle, 315.0f);
  }
}

// An enemy that takes the hit but has nothing dealt: the beam bounces off ("BF_031_shot_bounce")
// and ends, reporting its end once. One that takes the damage loses it.
TEST(BubbleBeam, AHitEndsTheBeamAndNothingDealtBounces) {
  for (const auto hits : {DummyEnemy::Hits::kAbsorb, DummyEnemy::Hits::kTake}) {
    EnemyWorld w(OpenStage(40, 12));
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    auto enemy = std::make_shared<DummyEnemy>();
    enemy->hits = hits;
    EnterAt(w, player, enemy, 140.0f, 100.0f);
    auto notes = std::make_shared<Notes>();
    auto beam = Beam(w, player, 2, notes);
    w.Run(10);
    EXPECT_FALSE(beam->alive);
    EXPECT_EQ(enemy->hitsTaken, 1);
    EXPECT_EQ(notes->removed.size(), 1u);
    const bool bounced = hits == DummyEnemy::Hits::kAbsorb;
    EXPECT_EQ(w.SoundFrames(L"BF_031_shot_bounce").size(), bounced ? 1u : 0u);
    EXPECT_EQ(w.SpawnsOf<BF_PeBubbleBeamHit>().size(), bounced ? 1u : 0u);
    EXPECT_EQ(enemy->life, bounced ? 20 : 16);
    EXPECT_TRUE(w.SpawnsOf<BF_PeBubbleBeamSpark>().empty());
  }
}

// Meeting nothing, a beam flies 30 updates (to x = 108 + 30 * 4) and ends there with a spark.
TEST(BubbleBeam, MeetingNothingItEndsWithASparkAfterThirtyUpdates) {
  EnemyWorld w(OpenStage(40, 12));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto notes = std::make_shared<Notes>();
  auto beam = Beam(w, player, 0, notes);
  w.Run(29);
  EXPECT_TRUE(beam->alive);
  EXPECT_TRUE(notes->removed.empty());
  w.Step();
  EXPECT_FALSE(beam->alive);
  const auto sparks = w.SpawnsOf<BF_PeBubbleBeamSpark>();
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0].x, 228.0f);
  EXPECT_EQ(sparks[0].y, 100.0f);
  EXPECT_EQ(notes->removed.size(), 1u);
}

// A wall ahead: the beam bursts on it ("BF_bubblebeam_hit") well before its 30 updates.
TEST(BubbleBeam, BurstsOnAWall) {
  std::vector<std::string> stage = OpenStage(40, 12);
  for (auto& row : stage) row[10] = '#';  // x 160 to 175
  EnemyWorld w(stage);
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto beam = Beam(w, player, 0, std::make_shared<Notes>());
  w.Run(20);
  EXPECT_FALSE(beam->alive);
  EXPECT_EQ(w.SoundFrames(L"BF_bubblebeam_hit").size(), 1u);
  EXPECT_EQ(w.SpawnsOf<BF_PeBubbleBeamHit>().size(), 1u);
  EXPECT_TRUE(w.SpawnsOf<BF_PeBubbleBeamSpark>().empty());
}

}  // namespace
