// Jack's skills and their shots stepped by hand on the character host: the Bubbler's presses,
// level-0 limit, cool-down, refill, empty gauge and ready bar, before and after the Catcher; the
// Catcher's shot or bomb by the meter; the level reset's event; the shots' placement, life and
// wall rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/script/event_runner.h"
#include "entity/bosses/jack_shots.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/pe_ready_bar.h"
#include "jack_test_host.h"

namespace {

const uint32_t kAttack = SkillKeyBit(0);
const uint32_t kSkill1 = SkillKeyBit(1);
const uint32_t kSkill2 = SkillKeyBit(2);

// Frames 1..n with `keys` on the frames that `down` says.
template <class Down>
void Frames(JackTestHost& host, BF_Jack& j, int frames, uint32_t keys, Down down) {
  for (int f = 1; f <= frames; ++f) host.Step(j, down(f) ? keys : 0u);
}

TEST(JackBubbler, BeforeTheCatcherOneLevel0BubblePerPressAtMostFourAlive) {
  JackTestHost host;
  auto j = host.MakeJack();
  // Held for 10 frames: one bubble, the key latched.
  Frames(host, *j, 10, kAttack, [](int) { return true; });
  auto bubbles = host.LiveOf<BF_JackBubblerBlade>();
  ASSERT_EQ(bubbles.size(), 1u);
  EXPECT_EQ(bubbles[0]->level, 0);
  EXPECT_EQ(j->bubbler.ammo, 99);
  // Pressed on every other frame: three more, then a fifth press makes nothing while four fly.
  Frames(host, *j, 10, kAttack, [](int f) { return f % 2 == 0; });
  EXPECT_EQ(host.LiveOf<BF_JackBubblerBlade>().size(), 4u);
  EXPECT_EQ(host.SpawnedOf<BF_JackBubblerBlade>().size(), 4u);
  EXPECT_EQ(j->bubbler.ammo, 96);
  EXPECT_EQ(j->bubbler.LiveBubbles(), 4);
  EXPECT_EQ(host.SoundCount(L"BF_048_bubbler"), 4);
}

TEST(JackBubbler, AFifthBubbleLeavesOnceOneOfFourHasGone) {
  JackTestHost host;
  auto j = host.MakeJack();
  // Presses on frames 1, 3, 5 and 7; a level-0 bubble lives 41 updates from the frame after it
  // was made, so the first ends in frame 42 and a press held from frame 9 fires in frame 43.
  Frames(host, *j, 8, kAttack, [](int f) { return f % 2 == 1; });
  int frame = 8;
  while (++frame <= 42) {
    host.Step(*j, kAttack);
    ASSERT_EQ(host.SpawnedOf<BF_JackBubblerBlade>().size(), 4u) << "frame " << frame;
  }
  EXPECT_EQ(host.LiveOf<BF_JackBubblerBlade>().size(), 3u);
  host.Step(*j, kAttack);  // frame 43
  EXPECT_EQ(host.SpawnedOf<BF_JackBubblerBlade>().size(), 5u);
  // The ended bubble took itself off the Bubbler's list.
  EXPECT_EQ(j->bubbler.bubbles.size(), 4u);
}

TEST(JackBubbler, RefillsOneUnitPer20FramesAfter16WithoutTheKey) {
  JackTestHost host;
  auto j = host.MakeJack();
  // Shots in frames 1, 3 and 5 (ammunition 97); the key is up from frame 6 on.
  Frames(host, *j, 5, kAttack, [](int f) { return f % 2 == 1; });
  EXPECT_EQ(j->bubbler.ammo, 97);
  struct Check {
    int frame;
    int ammo;
  };
  const Check checks[] = {{20, 97}, {21, 98}, {40, 98}, {41, 99}, {60, 99}, {61, 100}, {90, 100}};
  int frame = 5;
  for (const Check& c : checks) {
    while (frame < c.frame) {
      host.Step(*j, 0);
      ++frame;
    }
    EXPECT_EQ(j->bubbler.ammo, c.ammo) << "frame " << c.frame;
  }
}

TEST(JackBubbler, KeyInTheInputWordStopsTheRefill) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->meter = 10;
  host.Step(*j, 0);  // the strength follows the meter from the next trigger on
  // Level 1 is not latched: the held key stays in the input word, shots every 7 frames
  // (frames 1, 8, ..., 36) and nothing comes back.
  Frames(host, *j, 40, kAttack, [](int) { return true; });
  EXPECT_EQ(host.SpawnedOf<BF_JackBubblerBlade>().size(), 6u);
  EXPECT_EQ(j->bubbler.ammo, 94);
  // A level-0 shot latches the key: the held key is out of the input word and the refill runs.
  JackTestHost host0;
  auto j0 = host0.MakeJack();
  Frames(host0, *j0, 17, kAttack, [](int) { return true; });
  EXPECT_EQ(host0.SpawnedOf<BF_JackBubblerBlade>().size(), 1u);
  EXPECT_EQ(j0->bubbler.ammo, 100);  // the unit came back in frame 17, 16 frames after the shot
}

TEST(JackBubbler, ShotsAndRefillByStrengthAndCatcher) {
  struct Row {
    const char* name;
    int meter;
    bool catcher;
    int level;            // of the bubbles
    int shotsIn22Frames;  // holding the key
    int refillFrame;     // the frame after the last shot at which a unit comes back
    int interval;        // then one unit per
  };
  // Held: shots in frames 1, 8, 15 and 22 (cool-down 7); level 0 is in the refill test.
  const Row rows[] = {
      {"meter 10", 10, false, 1, 4, 16, 2},
      {"meter 30", 30, false, 2, 4, 16, 2},
      {"catcher at meter 0", 0, true, 2, 4, 16, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    JackTestHost host;
    auto j = host.MakeJack();
    j->meter = r.meter;
    if (r.catcher) j->Command(L"catcher_get", 1);
    host.Step(*j, 0);  // the strength follows the meter from the next trigger on
    Frames(host, *j, 22, kAttack, [](int) { return true; });
    const auto made = host.SpawnedOf<BF_JackBubblerBlade>();
    ASSERT_EQ(static_cast<int>(made.size()), r.shotsIn22Frames);
    for (const auto& b : made) EXPECT_EQ(b->level, r.level);
    const int ammo = j->bubbler.ammo;
    EXPECT_EQ(ammo, 100 - r.shotsIn22Frames);
    // The last shot was in frame 22; the key is up from frame 23.
    Frames(host, *j, r.refillFrame - 1, 0, [](int) { return true; });
    EXPECT_EQ(j->bubbler.ammo, ammo);
    host.Step(*j, 0);
    EXPECT_EQ(j->bubbler.ammo, ammo + 1);
    Frames(host, *j, r.interval - 1, 0, [](int) { return true; });
    EXPECT_EQ(j->bubbler.ammo, ammo + 1);
    host.Step(*j, 0);
    EXPECT_EQ(j->bubbler.ammo, ammo + 2);
  }
}

TEST(JackBubbler, EmptyGaugeClicksAndSignsAtMostOncePer60Frames) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->bubbler.ammo = 0;
  Frames(host, *j, 130, kAttack, [](int) { return true; });
  // Frames 1, 61 and 121.
  EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 3);
  EXPECT_EQ(host.SpawnedOf<BF_PeOutOfAmmo>().size(), 3u);
  EXPECT_TRUE(host.SpawnedOf<BF_JackBubblerBlade>().empty());
  EXPECT_EQ(j->bubbler.ammo, 0);
}

TEST(JackBubbler, OneReadyBarWhileTheGaugeIsNotFull) {
  JackTestHost host;
  auto j = host.MakeJack();
  host.Step(*j, 0);
  EXPECT_TRUE(host.SpawnedOf<PeReadyBar>().empty());
  host.Step(*j, kAttack);
  Frames(host, *j, 3, kAttack, [](int f) { return f != 2; });
  auto bars = host.SpawnedOf<PeReadyBar>();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->tintColor, 0xFFFFFFFFu);
  EXPECT_EQ(bars[0]->dy, -16.0f);
  EXPECT_FLOAT_EQ(*bars[0]->ratio, 0.98f);
  // Full again in frame 4 + 16 + 20: the bar fades out and goes; no second bar follows.
  Frames(host, *j, 80, 0, [](int) { return true; });
  EXPECT_EQ(j->bubbler.ammo, 100);
  EXPECT_FALSE(bars[0]->alive);
  EXPECT_EQ(host.SpawnedOf<PeReadyBar>().size(), 1u);
}

TEST(JackCatcher, ShotOrBombByTheMeterWhichStaysTheSame) {
  struct Row {
    int meter;
    const wchar_t* type;
    int kind;  // of the shot; -1 for the bomb
    float vx;
  };
  const Row rows[] = {{0, L"BF_JackCatcherBlade", 0, 3.0f},  {9, L"BF_JackCatcherBlade", 0, 3.0f},
                      {10, L"BF_JackCatcherBlade", 1, 5.0f}, {29, L"BF_JackCatcherBlade", 1, 5.0f},
                      {30, L"BF_JackCatcherBomb", -1, 3.0f}, {50, L"BF_JackCatcherBomb", -1, 3.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "meter " << r.meter);
    JackTestHost host;
    auto j = host.MakeJack();
    j->direction = 1;
    j->meter = r.meter;
    j->Command(L"catcher_get", 1);
    Frames(host, *j, 5, kSkill1, [](int) { return true; });  // held: one shot (latched)
    std::vector<std::shared_ptr<Entity>> shots;
    for (const auto& e : host.spawned) {
      if (e->load.name == L"BF_JackCatcherBlade" || e->load.name == L"BF_JackCatcherBomb") {
        shots.push_back(e);
      }
    }
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->load.name, r.type);
    // The start speed (a kind-0 shot slows down from its first update on).
    if (r.kind >= 0) {
      auto blade = std::dynamic_pointer_cast<BF_JackCatcherBlade>(shots[0]);
      ASSERT_NE(blade, nullptr);
      EXPECT_EQ(blade->kind, r.kind);
      EXPECT_EQ(blade->speed, r.vx);
    } else {
      auto bomb = std::dynamic_pointer_cast<BF_JackCatcherBomb>(shots[0]);
      ASSERT_NE(bomb, nullptr);
      EXPECT_EQ(bomb->speed, r.vx);
    }
    EXPECT_EQ(j->meter, r.meter);
    EXPECT_EQ(j->catcher.cooldownCount, 60 - 5);
    EXPECT_TRUE(host.SpawnedOf<BF_JackBubblerBlade>().empty());
  }
}

TEST(JackCatcher, BlockedAndKeylessUntilCatcherGet) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->meter = 30;
  Frames(host, *j, 5, kSkill1, [](int) { return true; });
  EXPECT_TRUE(host.SpawnedOf<BF_JackCatcherBomb>().empty());
  // The next press after the cool-down of 60 fires again.
  j->Command(L"catcher_get", 1);
  host.Step(*j, kSkill1);
  Frames(host, *j, 59, kSkill1, [](int f) { return f % 2 == 0; });
  EXPECT_EQ(host.SpawnedOf<BF_JackCatcherBomb>().size(), 1u);
  host.Step(*j, 0);
  host.Step(*j, kSkill1);
  EXPECT_EQ(host.SpawnedOf<BF_JackCatcherBomb>().size(), 2u);
}

TEST(JackLevelReset, TwoPressesBeforeTheEventRunsQueueItOnce) {
  JackTestHost host;
  EventRunner runner;  // the game's runner, with no script state: its queue is all that counts
  host.table.EventRunnerContext = &runner;
  host.table.QueueEvent = &EventRunner::ServiceQueueEvent;
  auto j = host.MakeJack();
  for (int key = 1; key <= 6; ++key) host.Step(*j, SkillKeyBit(key));  // blocked and keyless
  EXPECT_TRUE(runner.queue.empty());
  j->Command(L"levelreset_get", 1);
  EXPECT_EQ(j->levelReset.keyBit, kSkill1);  // the first free key: the Catcher has none yet
  Frames(host, *j, 4, kSkill1, [](int f) { return f % 2 == 1; });
  ASSERT_EQ(runner.queue.size(), 1u);
  EXPECT_EQ(runner.queue[0].name, L"LevelReset_Skill");
  EXPECT_EQ(runner.queue[0].trigger, L"tSkill");
  // Taken off the bar, the key does nothing more.
  runner.Clear();
  j->Command(L"levelreset_lose", 1);
  Frames(host, *j, 4, kSkill1, [](int f) { return f % 2 == 1; });
  EXPECT_TRUE(runner.queue.empty());
}

TEST(JackLevelReset, OnePerPressWhileHeld) {
  JackTestHost host;
  int queued = 0;
  static int* counter = nullptr;
  counter = &queued;
  host.table.QueueEvent = [](void*, const wchar_t*, const wchar_t*) { ++*counter; };
  auto j = host.MakeJack();
  j->Command(L"catcher_get", 1);
  j->Command(L"levelreset_get", 1);
  EXPECT_EQ(j->levelReset.keyBit, kSkill2);
  Frames(host, *j, 10, kSkill2, [](int) { return true; });
  EXPECT_EQ(queued, 1);
  host.Step(*j, 0);
  Frames(host, *j, 4, kSkill2, [](int f) { return f % 2 == 1; });  // two presses
  EXPECT_EQ(queued, 3);
}

TEST(JackShots, PlacedByTheAim) {
  struct Row {
    const char* name;
    int look;
    int facing;
    int which;  // 0 bubble, 1 catcher shot kind 1, 2 bomb
    float x, y, vx, vy;
  };
  // Jack at (100, 100). A bubble is given its speed on its first update, not when it is made.
  const Row rows[] = {
      {"bubble level right", 0, 1, 0, 107.0f, 100.0f, 0.0f, 0.0f},
      {"bubble level left", 0, 0, 0, 93.0f, 100.0f, 0.0f, 0.0f},
      {"bubble up", -1, 1, 0, 100.0f, 92.0f, 0.0f, 0.0f},
      {"bubble down", 1, 0, 0, 100.0f, 108.0f, 0.0f, 0.0f},
      {"shot up", -1, 0, 1, 100.0f, 88.0f, 0.0f, -5.0f},
      {"shot down", 1, 1, 1, 100.0f, 110.0f, 0.0f, 5.0f},
      {"bomb left", 0, 0, 2, 93.0f, 100.0f, -3.0f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    JackTestHost host;
    auto j = host.MakeJack();
    j->lookDirection = r.look;
    j->direction = r.facing;
    std::shared_ptr<Entity> shot;
    if (r.which == 0) shot = std::make_shared<BF_JackBubblerBlade>(j, kAttack, 0);
    if (r.which == 1) shot = std::make_shared<BF_JackCatcherBlade>(j, 1);
    if (r.which == 2) shot = std::make_shared<BF_JackCatcherBomb>(j);
    EXPECT_EQ(shot->x, r.x);
    EXPECT_EQ(shot->y, r.y);
    EXPECT_EQ(shot->vx, r.vx);
    EXPECT_EQ(shot->vy, r.vy);
    EXPECT_EQ(shot->group, kGroupEnemy);
    EXPECT_EQ(shot->owner.lock(), j);
    EXPECT_EQ(host.SoundCount(L"BF_048_bubbler"), 1);
    EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().size(), 1u);
  }
}

TEST(JackShots, LifeByKind) {
  struct Row {
    const char* name;
    int which;  // 0..2 bubble levels, 3 and 4 catcher kinds, 5 bomb
    int updates;  // the shot ends in this update
  };
  const Row rows[] = {{"bubble 0", 0, 41}, {"bubble 1", 1, 61}, {"bubble 2 held", 2, 101},
                      {"shot 0", 3, 100},  {"shot 1", 4, 60},   {"bomb", 5, 100}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    JackTestHost host;
    auto j = host.MakeJack();
    j->inputBits = kAttack;  // the level-2 bubble lives while the key is held
    std::shared_ptr<Entity> shot;
    if (r.which <= 2) shot = std::make_shared<BF_JackBubblerBlade>(j, kAttack, r.which);
    if (r.which == 3 || r.which == 4) shot = std::make_shared<BF_JackCatcherBlade>(j, r.which - 3);
    if (r.which == 5) shot = std::make_shared<BF_JackCatcherBomb>(j);
    shot->OnAdded(shot);
    for (int u = 1; u < r.updates; ++u) shot->Update();
    EXPECT_TRUE(shot->alive);
    shot->Update();
    EXPECT_FALSE(shot->alive);
  }
}

TEST(JackShots, AHeldLevel2BubbleEndsWhenTheKeyIsLetGo) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->inputBits = kAttack;
  auto bubble = std::make_shared<BF_JackBubblerBlade>(j, kAttack, 2);
  bubble->OnAdded(bubble);
  bubble->Update();
  EXPECT_TRUE(bubble->alive);
  j->inputBits = 0;
  bubble->Update();
  EXPECT_FALSE(bubble->alive);
}

// A catcher shot whose every collision pass meets a wall on its right.
class WalledShot : public BF_JackCatcherBlade {
 public:
  using BF_JackCatcherBlade::BF_JackCatcherBlade;
  void CollideWithMap() override {
    BF_JackCatcherBlade::CollideWithMap();
    collision.blockedRight = 1;
  }
};

TEST(JackShots, AShotInAWallSurvivesItsFirstUpdateOnly) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->direction = 1;
  auto shot = std::make_shared<WalledShot>(j, 0);
  shot->OnAdded(shot);
  shot->Update();
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(shot->vx, 3.0f / 1.05f);  // walls do not stop it; a kind-0 shot slows by 1.05
  EXPECT_TRUE(host.SpawnedOf<BF_PePhoton>().empty());
  shot->Update();
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(host.SpawnedOf<BF_PePhoton>().size(), 1u);
}

TEST(JackShots, BubbleDamageByLevelAndAHitSpendsTheShot) {
  JackTestHost host;
  auto j = host.MakeJack();
  const int expected[] = {1, 2, 4};
  for (int level = 0; level < 3; ++level) {
    auto bubble = std::make_shared<BF_JackBubblerBlade>(j, kAttack, level);
    int damage = -1, a = -1;
    float angle = 0.0f, b = 1.0f, c = 1.0f;
    bool flag = true;
    bubble->GetAttack({}, damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, expected[level]);
    EXPECT_EQ(angle, 270.0f);
    EXPECT_EQ(a, 2);
    bubble->OnHit({});
    EXPECT_FALSE(bubble->alive);
  }
  // The catcher shot leaves the exchange's zero values as they are.
  auto shot = std::make_shared<BF_JackCatcherBlade>(j, 1);
  int damage = 0, a = 0;
  float angle = 0.0f, b = 0.0f, c = 0.0f;
  bool flag = false;
  shot->GetAttack({}, damage, angle, flag, a, b, c);
  EXPECT_EQ(damage, 0);
}

}  // namespace
