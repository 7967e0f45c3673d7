/*
 * Tests the pickups, crystals and hearts, and the sources that drop them. A source or drop helper
 * turns an amount into entities, which the host collects; a pickup then launches on its first
 * update, moves, ages and removes itself. Random choices are pinned either by searching for a seed
 * with the wanted first draw or by replaying a seed, so the number and order of draws matter.
 * SetAction and the falling flags select the way a pickup starts, so they have to be set before
 * its first Update.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "effects_host.h"
#include "entity/framework/effects/pickup_sources.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"

namespace {

// The first seed from `from` whose first draw % 5 is (or is not) 0.
uint32_t SeedWhereFirstDraw(bool heart, uint32_t from = 1) {
  // The loop has no upper bound, but it soon ends, as roughly one seed in five gives a heart. The
  // callers rely on the heart decision being the first draw after CrtSrand.
  for (uint32_t seed = from;; ++seed) {
    if ((ReplayFrom(seed).Next() % 5 == 0) == heart) return seed;
  }
}

std::vector<int> ExpOf(const std::vector<std::shared_ptr<BF_Exp>>& crystals) {
  std::vector<int> out;
  for (const auto& c : crystals) out.push_back(c->exp);
  return out;
}

}  // namespace

TEST(Pickups, DropExpSplitsTheAmountSmallFirst) {
  struct Case {
    int amount;
    std::vector<int> crystals;
  } cases[] = {
      {47, {1, 1, 5, 20, 20}}, {4, {1, 1, 1, 1}}, {25, {5, 20}}, {0, {}}, {-7, {}},
  };
  // The amount is split into as few crystals of 20, 5 and 1 as possible: 47 is 20 + 20 + 5 + 1 +
  // 1, spawned in reverse from small to large. Zero and negative amounts drop nothing.
  for (const Case& c : cases) {
    EffectsHost host;
    auto source = host.MakeSource(10.0f, 20.0f);
    DropExp(source, 10.0f, 20.0f, c.amount);
    auto crystals = host.SpawnedOf<BF_Exp>();
    EXPECT_EQ(ExpOf(crystals), c.crystals) << c.amount;
    for (const auto& crystal : crystals) {
      // The box grows with the worth of the crystal: 4, 5 or 7 pixels from the centre for 1, 5 or
      // 20.
      const float extent = crystal->exp == 1 ? 4.0f : crystal->exp == 5 ? 5.0f : 7.0f;
      EXPECT_EQ(crystal->collision.boxLeft, extent);
      EXPECT_EQ(crystal->collision.boxBottom, extent);
      EXPECT_EQ(crystal->animation, crystal->exp == 1   ? L"ls_exp_small"
                                    : crystal->exp == 5 ? L"ls_exp_medium"
                                                        : L"ls_exp_large");
      EXPECT_EQ(crystal->load.name, L"BF_exp");
      EXPECT_EQ(crystal->x, 10.0f);
      EXPECT_EQ(crystal->splash.owner.lock(), crystal);  // attached when added
    }
  }
}

TEST(Pickups, DropPickupLeavesCrystalsOrAHeartByOneDraw) {
  struct Case {
    int amount;
    bool heart;
    // An amount of 6 still gives the small heart with life 2, while 7 gives the large one with
    // life 6. Without a heart, 7 becomes the crystals 1, 1 and 5. An amount of 0 can still yield a
    // heart, but no crystals.
    int life;  // of the heart
    size_t crystals;
  } cases[] = {
      {6, true, 2, 0}, {7, true, 6, 0}, {0, true, 2, 0}, {7, false, 0, 3}, {0, false, 0, 0},
  };
  for (const Case& c : cases) {
    EffectsHost host;
    auto source = host.MakeSource();
    // Puts the generator where the coming draw decides the way the case asks for.
    win32::CrtSrand(SeedWhereFirstDraw(c.heart));
    DropPickup(source, 1.0f, 2.0f, c.amount);
    auto hearts = host.SpawnedOf<BF_Heart>();
    EXPECT_EQ(hearts.size(), c.heart ? 1u : 0u) << c.amount;
    if (c.heart && !hearts.empty()) {
      EXPECT_EQ(hearts[0]->life, c.life);
      EXPECT_EQ(hearts[0]->large, c.life == 6);
      EXPECT_EQ(hearts[0]->load.name, L"BF_heart");
    }
    EXPECT_EQ(host.SpawnedOf<BF_Exp>().size(), c.crystals) << c.amount;
  }
  EffectsHost host;
  auto source = host.MakeSource();
  win32::CrtSrand(SeedWhereFirstDraw(true));
  DropPickupFallingLeft(source, 0.0f, 0.0f, 3);
  // Seeded again for the opposite outcome, so the left call yields the one heart and the right
  // call the crystals, and the two flags can be told apart by type.
  win32::CrtSrand(SeedWhereFirstDraw(false));
  DropPickupFallingRight(source, 0.0f, 0.0f, 3);
  ASSERT_EQ(host.SpawnedOf<BF_Heart>().size(), 1u);
  EXPECT_TRUE(host.SpawnedOf<BF_Heart>()[0]->fallsLeft);
  for (const auto& crystal : host.SpawnedOf<BF_Exp>()) EXPECT_TRUE(crystal->fallsRight);
}

TEST(Pickups, CrystalLaunchDrawsFrameSpeedsAndSpinInOrder) {
  EffectsHost host;
  auto crystal = host.Add(BF_Exp::Create());
  auto& exp = static_cast<BF_Exp&>(*crystal);
  // Seeding after Add works because the launch draws are made in the first Update and not when the
  // crystal is created or added.
  win32::CrtSrand(31);
  win32::CrtRandom replay = ReplayFrom(31);
  exp.Update();
  const int frame = replay.Next() % 5;
  // With the factor 1/512 the sideways speed lies between -1 and 1.
  const float vx = float(replay.Next() % 1025 - 512) * 0.001953125f;
  // The launch speed lies between -2 and 0, and the same update already adds one step of gravity,
  // 0.08203125. Each draw has its own statement here, which keeps the order of the draws fixed.
  const float vy = float(replay.Next() % 1025 - 1024) * 0.001953125f + 0.08203125f;
  const int spin = replay.Next() % 2 == 0 ? 2 : 0;
  EXPECT_EQ(exp.frame, frame);
  EXPECT_FLOAT_EQ(exp.vx, vx);
  EXPECT_FLOAT_EQ(exp.vy, vy);
  EXPECT_EQ(exp.spin, spin);
  EXPECT_EQ(win32::CrtRand(), replay.Next());  // nothing else drawn
}

TEST(Pickups, CrystalBouncesOffTheGroundAndKeepsItsSpeedLimit) {
  EffectsHost host;
  host.floorY = 108.0f;
  auto crystal = std::static_pointer_cast<BF_Exp>(host.Add(BF_Exp::Create(), true));
  crystal->SetAction(1, 0);  // not launched
  crystal->y = 104.0f;       // standing
  crystal->vx = 1.5f;
  crystal->vy = 1.9f;
  // Set by hand, as if an earlier update had already found the floor, so that the very next update
  // is the bounce.
  crystal->collision.blockedBottom = 1;
  crystal->Update();
  EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_045_xp_bounce"});
  EXPECT_FLOAT_EQ(crystal->vy, -1.25f);
  EXPECT_FLOAT_EQ(crystal->vx, 1.0f);
  // The crystal moves by its new speed within the same update: 104 - 1.25 = 102.75.
  EXPECT_FLOAT_EQ(crystal->y, 102.75f);

  for (bool unlimited : {false, true}) {
    EffectsHost air;
    auto falling = std::static_pointer_cast<BF_Exp>(air.Add(BF_Exp::Create(), true));
    falling->SetAction(1, 0);
    if (unlimited) falling->Command(L"unlimit_speed", 0);
    // Sixty steps of gravity would add up to 4.921875, well past the limit of 2.998046875, which
    // is reached in the 37th update. So the two variants must differ by the end.
    for (int i = 0; i < 60; ++i) falling->Update();
    if (unlimited) {
      EXPECT_GT(falling->vy, 2.998046875f);
    } else {
      EXPECT_FLOAT_EQ(falling->vy, 2.998046875f);
    }
  }
}

TEST(Pickups, UnlaunchedCrystalStartsStillAndSpinsForward) {
  EffectsHost host;
  auto crystal = std::static_pointer_cast<BF_Exp>(host.Add(BF_Exp::Create()));
  crystal->SetAction(1, 0);
  std::vector<int> frames;
  for (int i = 0; i < 21; ++i) {
    crystal->Update();
    frames.push_back(crystal->frame);
  }
  EXPECT_EQ(crystal->vx, 0.0f);
  // Index 2 is the third update. A step every three updates makes a full turn of six frames take
  // 18 updates, hence the 0 at index 17.
  EXPECT_EQ(frames[2], 1);
  EXPECT_EQ(frames[17], 0);  // 5 wraps to 0
  // A crystal that isn't launched gets no start speed, so vy is gravity alone: 21 * 0.08203125 =
  // 1.72265625.
  EXPECT_FLOAT_EQ(crystal->vy, 21 * 0.08203125f);
}

TEST(Pickups, CrystalBlinksFromAge401AndEndsAfter500AtFrameFive) {
  EffectsHost host;
  auto crystal = std::static_pointer_cast<BF_Exp>(host.Add(BF_Exp::Create()));
  crystal->SetAction(1, 0);
  // Each update adds one to the age. From 401 on, the sheet is emptied while age / 2 is odd, which
  // hides the crystal for two updates and shows it for two.
  for (int i = 0; i < 400; ++i) crystal->Update();
  EXPECT_FALSE(crystal->sheet.empty());
  crystal->Update();  // age 401: (401 / 2) even
  EXPECT_FALSE(crystal->sheet.empty());
  crystal->Update();  // age 402: 201 odd
  EXPECT_TRUE(crystal->sheet.empty());
  crystal->Update();  // age 403
  EXPECT_TRUE(crystal->sheet.empty());
  crystal->Update();  // age 404
  EXPECT_FALSE(crystal->sheet.empty());
  EffectsHost::StepUntilRemoved(*crystal, 1000);
  EXPECT_GT(crystal->age, 500);
  // Past age 500 the crystal waits for the last tick of frame 5 before it goes. One turn of the
  // animation takes 18 updates, so the end comes at 518 at the latest.
  EXPECT_LE(crystal->age, 518);
  EXPECT_EQ(crystal->frame, 5);
  EXPECT_EQ(crystal->tick, 2);
}

TEST(Pickups, HeartAgesOnlyFacingLeft) {
  EffectsHost host;
  auto heart = std::static_pointer_cast<BF_Heart>(host.Add(BF_Heart::Create()));
  auto permanent = std::static_pointer_cast<BF_Heart>(host.Add(BF_Heart::Create()));
  // The second argument is the direction, and 1 stops the ageing, which makes this heart
  // permanent.
  permanent->SetAction(0, 1);
  for (int i = 0; i < 547; ++i) heart->Update();
  EXPECT_TRUE(heart->alive);
  EXPECT_NE(heart->frame, 2);
  heart->Update();
  EXPECT_EQ(heart->frame, 2);
  // 547 updates, the one that switches to frame 2 and three more make 551.
  EXPECT_EQ(EffectsHost::StepUntilRemoved(*heart, 100), 3);  // removed at age 551
  EXPECT_EQ(heart->x, 0.0f);  // nobody pushed it
  for (int i = 0; i < 2000; ++i) permanent->Update();
  EXPECT_TRUE(permanent->alive);
  EXPECT_EQ(permanent->animation, L"ls_heart_small");
  EXPECT_EQ(permanent->frame, 0);
  // The heart hands back itself as the thing caught, even when the catcher is an empty pointer.
  EXPECT_EQ(permanent->TryCatch(std::weak_ptr<Entity>()), permanent);
}

TEST(Pickups, OnlyLivePlayersCollect) {
  auto crystal = BF_Exp::Create();
  auto heart = BF_Heart::Create();
  for (const auto& pickup : {crystal, heart}) {
    for (int group : {kGroupObject, kGroupPlayer, kGroupEnemy, kGroupEffect}) {
      auto toucher = std::make_shared<Entity>(group);
      EXPECT_EQ(pickup->IsCollectableBy(toucher), group == kGroupPlayer);
    }
    // The temporary shared_ptr dies at the end of this statement, so the weak pointer is already
    // expired when it is passed on, and an expired toucher must be refused even though it was a
    // player.
    std::weak_ptr<Entity> gone = std::make_shared<Entity>(kGroupPlayer);
    EXPECT_FALSE(pickup->IsCollectableBy(gone));
  }
}

TEST(PickupSources, HiddenItemBurstsOnTheThirdHitOfFour) {
  EffectsHost host;
  auto item = host.Add(std::make_shared<BF_HiddenItem>());
  item->x = 40.0f;
  int dealt = 0;
  // A hit without damage is refused and leaves no trace: the sound list below holds just the three
  // real hits.
  EXPECT_FALSE(item->TakeDamage({}, 0, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  for (int hit = 0; hit < 3; ++hit) {
    EXPECT_TRUE(item->TakeDamage({}, 4, 0.0f, false, 0, 0.0f, 0.0f, dealt));
    // The full 4 is reported for every hit, the last one included.
    EXPECT_EQ(dealt, 4);
  }
  EXPECT_EQ(host.sounds,
            (std::vector<std::wstring>{L"BF_104", L"BF_104", L"BF_070_expl_small"}));
  EXPECT_FALSE(item->alive);
  EXPECT_EQ(item->life, 0);
  EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 8u);
  EXPECT_EQ(host.SpawnedOf<BF_PeFlash>().size(), 1u);
  auto hearts = host.SpawnedOf<BF_Heart>();
  ASSERT_EQ(hearts.size(), 1u);
  EXPECT_EQ(hearts[0]->direction, 1);  // permanent
  EXPECT_EQ(hearts[0]->x, 40.0f);
  // The heart is spawned after the smoke and the flash, so it is the last entry.
  EXPECT_EQ(host.spawned.back(), hearts[0]);
}

TEST(PickupSources, ExpCapsuleDropsTheFirstNumberOfItsArg) {
  struct Case {
    const wchar_t* arg;
    // The leading number is used and the rest ignored: "25 3" gives 25 and "2x" gives 2. Text
    // without a leading number counts as 0, and the capsule then bursts without crystals.
    std::vector<int> crystals;
  } cases[] = {{L"25 3", {5, 20}}, {L"", {}}, {L"abc", {}}, {L"2x", {1, 1}}};
  for (const Case& c : cases) {
    EffectsHost host;
    auto capsule = host.Add(std::make_shared<BF_ExpCapsule>());
    capsule->load.arg = c.arg;
    capsule->SetAction(0, 1);
    // The direction passed to SetAction is ignored; the capsule stays at 0.
    EXPECT_EQ(capsule->direction, 0);
    int dealt = 0;
    EXPECT_TRUE(capsule->TakeDamage({}, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
    EXPECT_FALSE(capsule->alive);
    EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_025_funny_explode"});
    EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 8u);
    EXPECT_EQ(ExpOf(host.SpawnedOf<BF_Exp>()), c.crystals);
  }
}

TEST(PickupSources, ExpPlacerDropsOnceOnItsFirstUpdate) {
  for (int amount : {47, 0, -1}) {
    EffectsHost host;
    auto placer = host.Add(std::make_shared<BF_ExpPlacer>());
    // The first argument carries the amount to drop. With 0 or a negative amount the placer still
    // removes itself, but drops nothing.
    placer->SetAction(amount, 1);
    placer->Update();
    EXPECT_FALSE(placer->alive);
    int total = 0;
    for (const auto& crystal : host.SpawnedOf<BF_Exp>()) total += crystal->exp;
    EXPECT_EQ(total, std::max(amount, 0));
  }
}

TEST(PickupSources, PicturesBlinkInRandomSpellsAndFall) {
  EffectsHost host;
  auto picture = host.Add(std::make_shared<BF_LevelReset>());
  EXPECT_EQ(picture->animation, L"ls_levelreset");
  EXPECT_EQ(picture->gravity.owner.lock(), picture);
  win32::CrtSrand(17);
  win32::CrtRandom replay = ReplayFrom(17);
  picture->Update();
  const int r = replay.Next() % 31;
  // Of the 31 possible values, 10 choose mode 2, 15 choose mode 3 and 6 choose mode 4. The length
  // of the spell is drawn second and lies between 16 and 64 updates.
  const int mode = r < 10 ? 2 : r < 25 ? 3 : 4;
  const int timer = replay.Next() % 49 + 16;
  EXPECT_EQ(picture->mode, mode);
  EXPECT_EQ(picture->modeTimer, timer);
  std::vector<int> frames;
  // Exactly as many updates as the timer says use up the spell and bring the picture back to mode
  // 1.
  for (int i = 0; i < timer; ++i) {
    picture->Update();
    frames.push_back(picture->frame);
  }
  EXPECT_EQ(picture->mode, 1);
  EXPECT_EQ(frames[0], mode == 4 ? 1 : 0);  // a blinking spell starts on frame 0
  if (timer > 1) {
    // The first two frames tell the modes apart: mode 2 shows 0 and 0, mode 3 shows 0 and 1, mode
    // 4 shows 1 and 1.
    EXPECT_EQ(frames[1], mode == 2 ? 0 : 1);
  }
  EXPECT_GT(picture->y, 0.0f);  // gravity pulls it down
  BF_LifeCapsule life;
  std::vector<int> lifeFrames;
  for (int i = 0; i < 6; ++i) {
    life.Update();
    lifeFrames.push_back(life.frame);
  }
  // The capsule needs no host here. Its frame flips on every third update: 0 to 1 on update 3 and
  // back on update 6.
  EXPECT_EQ(lifeFrames, (std::vector<int>{0, 0, 1, 1, 1, 0}));
}

TEST(Pickups, SidewaysFallersLaunchAwayThenArePushedBack) {
  struct Case {
    bool heart, left;
    int ySpread;
  } cases[] = {{false, true, 128}, {false, false, 128}, {true, true, 32}, {true, false, 32}};
  for (const Case& c : cases) {
    EffectsHost host;
    std::shared_ptr<Entity> pickup = host.Add(c.heart ? BF_Heart::Create() : BF_Exp::Create());
    if (c.heart) {
      // The flag has to be set before the first Update, because it decides which launch is drawn.
      static_cast<BF_Heart&>(*pickup).fallsLeft = c.left;
      static_cast<BF_Heart&>(*pickup).fallsRight = !c.left;
    } else {
      static_cast<BF_Exp&>(*pickup).fallsLeft = c.left;
      static_cast<BF_Exp&>(*pickup).fallsRight = !c.left;
    }
    win32::CrtSrand(40);
    win32::CrtRandom replay = ReplayFrom(40);
    pickup->Update();
    // vy is drawn before vx, the other way round from the normal launch, and gets no gravity. It
    // stays within 0.25 either way for a crystal and 0.0625 for a heart.
    const float vy = float(replay.Next() % (2 * c.ySpread + 1) - c.ySpread) * 0.001953125f;
    // A left faller starts to the right, with 127 to 256 steps of 1/512, and a right faller
    // mirrors that with -256 to -127. The first push of 0.015625 towards its own side is already
    // included in the checked speed.
    const float vx = float(replay.Next() % 130 + (c.left ? 127 : -256)) * 0.001953125f;
    EXPECT_FLOAT_EQ(pickup->vy, vy);
    EXPECT_FLOAT_EQ(pickup->vx, vx + (c.left ? -0.015625f : 0.015625f));
    // 400 pushes of 0.015625 make 6.25, more than the 3.5 needed to turn a start speed of 0.5 into
    // 3 the other way. The pickup is then 401 updates old, still short of the age at which either
    // kind removes itself.
    for (int i = 0; i < 400; ++i) pickup->Update();
    EXPECT_EQ(pickup->vx, c.left ? -3.0f : 3.0f);  // pushed back, no faster than 3
  }
}
