// The trap cage and the rainbow bubbles with the test player: the cage's lurk, fall, catch, solid
// landing and breaking, the captive's settings held and given back; the blower's timing, the empty
// bubble's grace and burst, steering by keys and stick, the jump that bursts it, who is caught,
// the level reset; and the objects on a sparse table and in awkward places.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world/nav_grid.h"
#include "entity/bosses/bubble_beam.h"
#include "entity/bosses/jack_shots.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/objects/capturing.h"
#include "platform/win32/crt_rand.h"
#include "tests/player_shots/shots_world.h"

namespace {

// 30 x 14 cells, a ceiling row 0 and a floor row 13 (the floor's top at y 208).
std::vector<std::string> Hall() {
  std::vector<std::string> rows = OpenStage(30, 14);
  rows.front() = rows.back() = std::string(30, '#');
  return rows;
}

void UseSight(EnemyWorld& w) {
  w.UseGlobalMap();
  w.table.IsSightBlocked = ::IsSightBlocked;
}

// The cage at cell (10, 2), x 168, y 40; a player standing on the floor at x, life 10.
struct CageScene {
  explicit CageScene(const std::vector<std::string>& rows, float playerX = 100.0f) : w(rows) {
    w.plainForUnknownKeys = true;
    UseSight(w);
    player = AddPlayer(w, playerX, 200.0f, 1);
    player->life = 10;
    player->hitMemoryFrames = 5;
    player->attackRearmFrames = 9;
    cage = w.Place<BF_TrapCage>(L"BF_trapcage", 10, 2);
  }
  EnemyWorld w;
  std::shared_ptr<TestTarget> player;
  std::shared_ptr<BF_TrapCage> cage;
};

TEST(TrapCage, LurksUnseenUntilAPlayerPassesBelowInSight) {
  CageScene s(Hall());
  ASSERT_TRUE(s.cage);
  EXPECT_TRUE(s.cage->sheet.empty());
  EXPECT_EQ(s.cage->animation, L"ls_trapcage");
  EXPECT_EQ(s.cage->life, 60);
  EXPECT_EQ(s.cage->collision.boxLeft, 24.0f);
  EXPECT_EQ(s.cage->collision.boxBottom, 8.0f);
  s.w.Run(10);  // the player 68 px to the side: nothing
  EXPECT_TRUE(s.cage->lurking);
  EXPECT_EQ(s.cage->y, 40.0f);
  s.player->x = 168.0f + 24.0f;  // at the edge of the 24 px
  s.w.Step();
  EXPECT_FALSE(s.cage->lurking);
  EXPECT_EQ(s.cage->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(s.w.SpawnsOf<BF_PeSmoke>().size(), 4u);
  EXPECT_EQ(s.cage->y, 40.0f);  // it starts falling on the next frame
}

TEST(TrapCage, ACageBehindAWallIsNotSprung) {
  std::vector<std::string> rows = Hall();
  rows[6] = std::string(30, '#');  // between the cage (row 2) and the player (row 12)
  CageScene s(rows, 168.0f);
  s.w.Run(120);
  EXPECT_TRUE(s.cage->lurking);
  EXPECT_TRUE(s.cage->sheet.empty());
  EXPECT_EQ(s.cage->y, 40.0f);
}

// Sprung, the cage falls and shuts in the player it lands on: pinned under it, contact attack off,
// drawn behind, skipping solids, immune to other catchers. Landed, it is a solid block that takes
// hits (and not before): 60 life; broken, it gives the player every setting back.
TEST(TrapCage, FallsCatchesThePlayerAndBreaksFreeingHim) {
  CageScene s(Hall(), 168.0f);
  s.w.Step();
  ASSERT_FALSE(s.cage->lurking);
  int dealt = 0;
  EXPECT_FALSE(s.cage->TakeDamage(s.player, 10, 0.0f, false, 0, 0.0f, 0.0f, dealt));  // in the air
  for (int i = 0; i < 120 && s.cage->captive.expired(); ++i) s.w.Step();
  ASSERT_EQ(s.cage->captive.lock(), s.player);
  EXPECT_EQ(s.w.SoundFrames(L"BF_110").size(), 1u);
  EXPECT_EQ(s.player->attackArmed, 0);
  EXPECT_EQ(s.player->drawBefore, 1);
  EXPECT_EQ(s.player->collision.ignoreSolidEntities, 1);
  EXPECT_EQ(s.player->catchImmunityTimer, 2147483647);
  s.w.Run(60);
  EXPECT_EQ(s.cage->y, 200.0f);  // on the floor
  EXPECT_EQ(s.cage->collision.blockedBottom, 1);
  EXPECT_EQ(s.cage->collision.solid, 1);
  EXPECT_EQ(s.cage->collision.solidToPlayers, 1);
  EXPECT_EQ(s.player->x, 168.0f);
  EXPECT_EQ(s.player->y, 200.0f);
  EXPECT_EQ(s.player->hitMemoryFrames, -1);
  EXPECT_EQ(s.player->attackRearmFrames, -1);
  // Nothing else catches him.
  auto shot = Enter(s.w, s.player, std::make_shared<BF_JackCatcherBlade>(s.player, 1));
  EXPECT_FALSE(TryCatchTarget(*shot, s.player));
  // Hits on the ground: 0 is refused; 10 five times leaves 10; the sixth breaks it.
  EXPECT_FALSE(s.cage->TakeDamage(s.player, 0, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(s.cage->TakeDamage(s.player, 10, 0.0f, false, 0, 0.0f, 0.0f, dealt));
    EXPECT_EQ(dealt, 10);
    EXPECT_EQ(s.cage->life, 60 - 10 * i);
    EXPECT_EQ(s.cage->hurtTimer, 30);
  }
  EXPECT_EQ(s.w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 5u);
  EXPECT_EQ(s.w.numbers.size(), 5u);
  EXPECT_TRUE(s.cage->alive);
  EXPECT_TRUE(s.cage->TakeDamage(s.player, 10, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_FALSE(s.cage->alive);
  EXPECT_EQ(s.cage->life, 0);
  EXPECT_EQ(s.w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_EQ(s.w.SpawnsOf<BF_PeSmoke>().size(), 4u + 16u);
  EXPECT_EQ(s.cage->collision.solid, 0);
  EXPECT_EQ(s.cage->collision.solidToPlayers, 0);
  EXPECT_EQ(s.player->attackArmed, 1);
  EXPECT_EQ(s.player->drawBefore, 0);
  EXPECT_EQ(s.player->collision.ignoreSolidEntities, 0);
  EXPECT_EQ(s.player->catchImmunityTimer, 0);
  EXPECT_EQ(s.player->hitMemoryFrames, 5);
  EXPECT_EQ(s.player->attackRearmFrames, 9);
}

// A cage landing on nothing alive is a solid block all the same and can be shot apart.
TEST(TrapCage, LandingOnNothingItIsASolidBlock) {
  CageScene s(Hall(), 168.0f);
  s.player->life = 0;  // not a living thing
  s.w.Run(100);
  EXPECT_TRUE(s.cage->captive.expired());
  EXPECT_EQ(s.cage->collision.solid, 1);
  int dealt = 0;
  EXPECT_TRUE(s.cage->TakeDamage(s.player, 60, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_FALSE(s.cage->alive);
}

// Over a pit (no floor under columns 7 to 13) the cage catches the player in mid-air and falls on;
// once its whole box is below the map's bottom edge (y 224 + 24) it lets him go with every
// setting back and is gone.
TEST(TrapCage, FallingOutOfTheMapItFreesItsCaptiveAndGoes) {
  std::vector<std::string> rows = Hall();
  rows.back().replace(7, 7, ".......");
  CageScene s(rows, 168.0f);
  for (int i = 0; i < 120 && s.cage->captive.expired(); ++i) s.w.Step();
  ASSERT_EQ(s.cage->captive.lock(), s.player);
  EXPECT_EQ(s.player->catchImmunityTimer, 2147483647);
  bool seenBelow = false;
  for (int i = 0; i < 300 && s.cage->alive; ++i) {
    s.w.Step();
    seenBelow |= s.cage->y > 224.0f;
  }
  EXPECT_TRUE(seenBelow);
  EXPECT_FALSE(s.cage->alive);
  EXPECT_GT(s.cage->y, 224.0f + 24.0f);
  EXPECT_LT(s.cage->y, 224.0f + 24.0f + 3.0f);  // the frame it passed the edge (2.5 px a frame)
  EXPECT_EQ(s.player->attackArmed, 1);
  EXPECT_EQ(s.player->catchImmunityTimer, 0);
  EXPECT_EQ(s.player->collision.ignoreSolidEntities, 0);
  EXPECT_EQ(s.player->hitMemoryFrames, 5);
  EXPECT_EQ(s.player->attackRearmFrames, 9);
}

// ---- Rainbow bubbles --------------------------------------------------------------------------
// ---- Rainbow bubbles --------------------------------------------------------------------------

// The blower sits 9 px above its cell; its first bubble comes after its rand() % 301 wait, then
// one every 300 frames; the growing bubble shows for the last 60 frames of each wait.
TEST(RainbowBubbleBase, FirstBubbleWithinThreeHundredFramesThenEveryThreeHundred) {
  for (const uint32_t seed : {1u, 77u, 4242u}) {
    SCOPED_TRACE(seed);
    EnemyWorld w(OpenStage(30, 40));
    win32::CrtSrand(seed);
    auto base = w.Place<BF_RainbowBubbleBase>(L"BF_rainbowbubble_base", 10, 30);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->y, 30 * 16 + 8 - 9.0f);
    const int wait = base->action;
    ASSERT_GE(wait, 0);
    ASSERT_LE(wait, 300);
    // Placed entities are stepped from the first frame: the bubble comes in update max(wait, 1).
    const int first = wait > 0 ? wait - 1 : 0;
    w.Run(first + 601);
    std::vector<int> frames;
    for (const auto& sp : w.SpawnsOf<BF_RainbowBubble>()) frames.push_back(sp.frame);
    EXPECT_EQ(frames, (std::vector<int>{first, first + 300, first + 600}));
    const auto bubbles = w.SpawnsOf<BF_RainbowBubble>();
    EXPECT_EQ(bubbles[0].x, base->x);
    EXPECT_EQ(bubbles[0].y, base->y);
  }
  EnemyWorld w(OpenStage(30, 40));
  auto base = w.Place<BF_RainbowBubbleBase>(L"BF_rainbowbubble_base", 10, 30);
  base->action = 100;
  w.Step();  // 99
  EXPECT_EQ(base->animation, L"");
  w.Run(40);  // 59
  EXPECT_EQ(base->animation, L"ls_rainbow_bubble_grow1");
  w.Run(30);  // 29
  EXPECT_EQ(base->animation, L"ls_rainbow_bubble_grow2");
}

// An empty bubble passes through tiles for its first 60 updates: rising from y 150 under a
// ceiling at row 7 (y 112 to 127) it touches it from about its 36th update and flies on into it.
// From then on it is blocked: rising under a ceiling at row 6 (y 96 to 111) it meets it after
// its 60th update and bursts with spray on the next.
TEST(RainbowBubble, EmptyItPassesTilesSixtyFramesThenBurstsOnContact) {
  for (const int ceiling : {7, 6}) {
    SCOPED_TRACE(ceiling);
    std::vector<std::string> rows = OpenStage(30, 20);
    rows[size_t(ceiling)] = std::string(30, '#');
    EnemyWorld w(rows);
    w.plainForUnknownKeys = true;
    auto player = AddPlayer(w, 400.0f, 300.0f, 1);
    auto bubble = EnterAt(w, player, std::make_shared<BF_RainbowBubble>(), 128.0f, 150.0f);
    EXPECT_EQ(bubble->load.name, L"resetlevel_delete");
    int touched = 0;
    for (int i = 0; i < 60; ++i) {
      w.Step();
      touched += bubble->collision.blockedTop;
    }
    EXPECT_TRUE(bubble->alive);
    EXPECT_EQ(bubble->collision.blockedBySolids, 1);
    if (ceiling == 7) {
      EXPECT_GT(touched, 10);
      continue;
    }
    EXPECT_EQ(touched, 0);
    int burst = -1;
    for (int i = 61; i <= 90 && burst < 0; ++i) {
      const bool touching = bubble->collision.blockedTop != 0;
      w.Step();
      if (!bubble->alive) {
        burst = i;
        EXPECT_TRUE(touching);  // the contact of the update before
      }
    }
    EXPECT_GT(burst, 61);
    EXPECT_GE(SpawnedNamed(w, L"pe_spray"), 2);
    EXPECT_LE(bubble->y - 12.0f, 112.0f);
  }
}

// A bubble ready to catch at the player's place in open air.
std::shared_ptr<BF_RainbowBubble> ReadyBubble(EnemyWorld& w, const std::shared_ptr<Entity>& at) {
  auto bubble = std::make_shared<BF_RainbowBubble>();
  bubble->solidDelay = 0;
  return EnterAt(w, at, bubble, at->x, at->y);
}

// Held, the player steers: a key is a full deflection (toward 1.5859375 in the air, 0.0625 a
// frame), the stick's size is the deflection (its left and up values are negative). After the
// first update vx = -0.0625 / 1.05; vy = -0.0625 - 1/64 with up, -1/64 without.
TEST(RainbowBubble, ACaughtPlayerSteersWithKeysAndStick) {
  struct Row {
    const char* name;
    uint32_t keys;
    float stickLeft, stickRight, stickUp;
    float vx1, vy1;
    float animationSpeed;
  };
  const Row rows[] = {
      {"left key", 0x4, 0, 0, 0, -0.0625f / 1.05f, -0.015625f, 1.0f},
      {"right key", 0x8, 0, 0, 0, 0.0625f / 1.05f, -0.015625f, 1.0f},
      {"stick half left", 0, -0.5f, 0, 0, -0.0625f / 1.05f, -0.015625f, 0.5f},
      {"stick up", 0, 0, 0, -1.0f, 0.0f, -0.078125f, 1.0f},
      {"up key", 0x1, 0, 0, 0, 0.0f, -0.078125f, 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EnemyWorld w(OpenStage(60, 60));
    auto player = AddPlayer(w, 480.0f, 600.0f, 1);
    player->life = 10;
    player->animationSpeed = 0.25f;
    auto bubble = ReadyBubble(w, player);
    player->inputBits = r.keys;
    player->analogInput[2] = r.stickLeft;
    player->analogInput[3] = r.stickRight;
    player->analogInput[0] = r.stickUp;
    const float x0 = bubble->x, y0 = bubble->y;
    w.Step();
    ASSERT_EQ(bubble->captive.lock(), player);
    EXPECT_FLOAT_EQ(bubble->vx, r.vx1);
    EXPECT_FLOAT_EQ(bubble->vy, r.vy1);
    EXPECT_EQ(player->animationSpeed, r.animationSpeed);
    w.Run(100);
    if (r.vx1 < 0) {
      EXPECT_LT(bubble->x, x0 - 40.0f);
    }
    if (r.vx1 > 0) {
      EXPECT_GT(bubble->x, x0 + 40.0f);
    }
    if (r.vx1 == 0) {
      EXPECT_EQ(bubble->x, x0);
    }
    EXPECT_LT(bubble->y, y0);
    // Half the key's speed at most.
    if (r.stickLeft != 0) {
      EXPECT_GT(bubble->vx, -0.79296875f);
    }
    EXPECT_EQ(player->x, bubble->prevX);
    EXPECT_EQ(player->attackArmed, 0);
    EXPECT_EQ(player->catchImmunityTimer, 2147483647);
  }
}

// Jump held from before the catch does not burst the bubble; released and pressed again it does:
// the player stands (blocked below) to jump off, with his settings back.
TEST(RainbowBubble, JumpMustBeReleasedAndPressedAgainToBurst) {
  EnemyWorld w(OpenStage(60, 60));
  w.plainForUnknownKeys = true;
  auto player = AddPlayer(w, 480.0f, 600.0f, 1);
  player->life = 10;
  player->inputBits = 0x40;
  auto bubble = ReadyBubble(w, player);
  w.Run(10);
  ASSERT_EQ(bubble->captive.lock(), player);
  EXPECT_TRUE(bubble->alive);
  player->inputBits = 0;
  w.Step();
  EXPECT_TRUE(bubble->alive);
  player->inputBits = 0x40;
  const int frame = w.frame;
  w.Step();
  EXPECT_FALSE(bubble->alive);
  EXPECT_EQ(player->collision.blockedBottom, 1);
  EXPECT_EQ(player->attackArmed, 1);
  EXPECT_EQ(player->catchImmunityTimer, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_021_bubble").back(), frame);
  EXPECT_GE(SpawnedNamed(w, L"pe_spray", frame), 2);
}

// Enemies are caught even at life 0; players only with life above 0.
TEST(RainbowBubble, EnemiesAtLifeZeroPlayersOnlyAlive) {
  struct Row {
    const char* name;
    bool enemy;
    int life;
    bool caught;
  };
  const Row rows[] = {{"enemy life 0", true, 0, true},
                      {"player life 0", false, 0, false},
                      {"player life 1", false, 1, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EnemyWorld w(OpenStage(60, 60));
    auto player = AddPlayer(w, 480.0f, 600.0f, 1);
    std::shared_ptr<Entity> who = player;
    if (r.enemy) {
      player->x = 100.0f;
      who = EnterAt(w, player, std::make_shared<DummyEnemy>(), 480.0f, 600.0f);
    }
    who->life = r.life;
    auto bubble = ReadyBubble(w, who);
    w.Step();
    EXPECT_EQ(bubble->captive.lock() == who, r.caught);
  }
}

// A bubble never takes a trap cage that lurks unseen, nor one holding a captive (which would
// hang in two captors); an empty sprung cage is a thing like any other.
TEST(RainbowBubble, NeverCatchesALurkingCageOrACageWithACaptive) {
  {
    CageScene s(Hall());
    ASSERT_TRUE(s.cage->lurking);
    auto bubble = ReadyBubble(s.w, s.cage);
    s.w.Step();
    EXPECT_TRUE(bubble->captive.expired());
    EXPECT_EQ(s.cage->catchImmunityTimer, 0);
    EXPECT_EQ(s.cage->y, 40.0f);
  }
  {
    CageScene s(Hall(), 168.0f);
    for (int i = 0; i < 120 && s.cage->captive.expired(); ++i) s.w.Step();
    ASSERT_EQ(s.cage->captive.lock(), s.player);
    auto bubble = ReadyBubble(s.w, s.cage);
    s.w.Step();
    EXPECT_TRUE(bubble->captive.expired());
    EXPECT_EQ(s.cage->catchImmunityTimer, 0);
  }
  {
    CageScene s(Hall(), 168.0f);
    s.player->life = 0;  // nothing alive to catch: the cage lands empty
    s.w.Run(100);
    ASSERT_TRUE(s.cage->captive.expired());
    auto bubble = ReadyBubble(s.w, s.cage);
    s.w.Step();
    EXPECT_EQ(bubble->captive.lock(), s.cage);
  }
}

// A hit on a carrying bubble bursts it (accepted); an empty bubble lets it through. The level
// reset with "resetlevel_delete" removes bubbles, freeing their captives.
TEST(RainbowBubble, HitsBurstOnlyACarryingBubbleAndTheLevelResetRemovesThem) {
  EnemyWorld w(OpenStage(60, 60));
  auto player = AddPlayer(w, 480.0f, 600.0f, 1);
  player->life = 10;
  auto empty = EnterAt(w, player, std::make_shared<BF_RainbowBubble>(), 100.0f, 100.0f);
  int dealt = 0;
  EXPECT_FALSE(empty->TakeDamage(player, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_TRUE(empty->alive);
  auto carrying = ReadyBubble(w, player);
  w.Step();
  ASSERT_EQ(carrying->captive.lock(), player);
  w.res.ResetEntityTypes({L"resetlevel_delete"});
  EXPECT_FALSE(empty->alive);
  EXPECT_FALSE(carrying->alive);
  EXPECT_EQ(player->attackArmed, 1);
  EXPECT_EQ(player->catchImmunityTimer, 0);

  auto again = ReadyBubble(w, player);
  w.Step();
  ASSERT_EQ(again->captive.lock(), player);
  EXPECT_TRUE(again->TakeDamage(player, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(dealt, 3);
  EXPECT_FALSE(again->alive);
}

// ---- Bad input --------------------------------------------------------------------------------

// On the editor canvas's table the cage never finds a player and nothing crashes in 600 frames;
// a cage inside a wall and a blower on the top row step as well.
TEST(CapturingObjects, SparseTableAndAwkwardPlacesStepWithoutACrash) {
  for (const bool sparse : {true, false}) {
    SCOPED_TRACE(sparse);
    std::vector<std::string> rows = Hall();
    rows[5].replace(20, 3, "###");
    EnemyWorld w(rows);
    w.plainForUnknownKeys = true;
    UseSight(w);
    auto player = AddPlayer(w, 168.0f, 200.0f, 1);
    player->life = 10;
    if (sparse) w.UsePreviewTable();
    auto cage = w.Place<BF_TrapCage>(L"BF_trapcage", 10, 2);
    auto walled = w.Place<BF_TrapCage>(L"BF_trapcage", 21, 5);
    auto base = w.Place<BF_RainbowBubbleBase>(L"BF_rainbowbubble_base", 4, 0);
    auto bubble = w.Place<BF_RainbowBubble>(L"BF_rainbow_bubble", 6, 10);
    ASSERT_TRUE(cage && walled && base && bubble);
    EXPECT_EQ(bubble->load.name, L"resetlevel_delete");
    w.Run(600);
    EXPECT_EQ(cage->lurking, sparse);
    EXPECT_LT(base->y, 0.0f);
  }
}

}  // namespace

namespace {

// Every shot class on the editor canvas's table, fired by a player into a closed room with an
// enemy to catch and walls to meet: 600 frames without a crash.
TEST(CapturingObjects, EveryShotClassStepsOnTheSparseTable) {
  EnemyWorld w(Hall());
  w.plainForUnknownKeys = true;
  auto player = AddPlayer(w, 100.0f, 200.0f, 1);
  player->life = 10;
  player->inputBits = 0x80;
  w.UsePreviewTable();
  EnterAt(w, player, std::make_shared<DummyEnemy>(), 160.0f, 200.0f);
  for (int level = 0; level < 3; ++level) {
    HostSpawn(player, std::make_shared<BF_JackBubblerBlade>(player, 0x80, level));
  }
  HostSpawn(player, std::make_shared<BF_JackCatcherBlade>(player, 0));
  HostSpawn(player, std::make_shared<BF_JackCatcherBlade>(player, 1));
  HostSpawn(player, std::make_shared<BF_JackCatcherBomb>(player));
  HostSpawn(player, std::make_shared<BF_AmBubbleBeamCharge>(player, 0x80, 2, nullptr, nullptr));
  w.Run(80);
  player->inputBits = 0;
  w.Run(520);
  EXPECT_FALSE(w.SpawnsOf<BF_JackCatcherBombBlaster>().empty());
  EXPECT_FALSE(w.SpawnsOf<BF_AmBubbleBeam>().empty());
}

}  // namespace
